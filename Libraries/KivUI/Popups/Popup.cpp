#include "KivUI/Popups/Popup.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivUI/Popups/PopupManager.h"

namespace Kiv::UI {

Popup::Popup()
{
    mpBackground = new Kiv::Composite::LayoutNode();
    mpContentLayer = new Kiv::Composite::LayoutNode();
    // The layers and the content view go with the popup.
    mpBackground->setFlag(Kiv::Composite::kNodeOwnedByParent, true);
    mpContentLayer->setFlag(Kiv::Composite::kNodeOwnedByParent, true);
    addChild(mpBackground, true);
    addChild(mpContentLayer, true);
}

Popup::~Popup() { delete mpContent; }

void Popup::bindCloseHandler(Kiv::Composite::LayoutNode* contentView)
{
    mStyleName = kStyleName;
    if (contentView && contentView != mpContentView) {
        mpContentView = contentView;
        contentView->setFlag(Kiv::Composite::kNodeOwnedByParent, true);
        mpContentLayer->addChild(contentView, true);
    }
    mCloseEvent = Kiv::Base::hashFnv1a(kCloseEvent);
}

void Popup::onCloseClicked()
{
    if (mpManager)
        mpManager->dismissPopup(this);
}

void Popup::setContent(PopupContent* content)
{
    if (content == mpContent)
        return;
    delete mpContent;
    mpContent = content;
}

} // namespace Kiv::UI
