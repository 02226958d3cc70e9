#include "Platform/UIKit/RootView.h"

#include "Platform/UIKit/VirtualTextField.h"

#include <algorithm>

namespace Kiv::Platform {

RootView& RootView::shared()
{
    static RootView sView;
    return sView;
}

void RootView::addSubview(VirtualTextField* field)
{
    if (!field || field->mpSuperview == this)
        return;
    field->removeFromSuperview();
    mTextFields.push_back(field);
    field->mpSuperview = this;
}

void RootView::removeSubview(VirtualTextField* field)
{
    if (!field || field->mpSuperview != this)
        return;
    mTextFields.erase(std::remove(mTextFields.begin(), mTextFields.end(), field), mTextFields.end());
    field->mpSuperview = nullptr;
}

VirtualTextField* RootView::topTextField() const { return mTextFields.empty() ? nullptr : mTextFields.back(); }

VirtualTextField* RootView::firstResponderField() const
{
    for (VirtualTextField* field : mTextFields) {
        if (field->isFirstResponder())
            return field;
    }
    return nullptr;
}

void RootView::reset()
{
    for (VirtualTextField* field : mTextFields)
        field->forgetSuperview();
    mTextFields.clear();
    mContentScale = 1.0f;
}

} // namespace Kiv::Platform
