#include "Platform/UIKit/UIView.h"

#include "Platform/UIKit/RootView.h"

#include <algorithm>

namespace Kiv::Platform {

void CALayer::setBackgroundColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    mBackground[0] = r;
    mBackground[1] = g;
    mBackground[2] = b;
    mBackground[3] = a;
}

UIView::~UIView() { removeFromSuperview(); }

void UIView::addSublayer(const std::shared_ptr<CALayer>& layer)
{
    if (!layer || std::find(mSublayers.begin(), mSublayers.end(), layer) != mSublayers.end())
        return;
    mSublayers.push_back(layer);
}

void UIView::removeFromSuperview()
{
    if (mpSuperview)
        mpSuperview->removeSubview(this);
}

} // namespace Kiv::Platform
