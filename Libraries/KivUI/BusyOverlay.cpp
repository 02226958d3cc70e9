/*
 * Builds the node tree once in the constructor and then switches it between shown and hidden. show
 * and hide both go through apply, which changes visibility, symbol, text and focus engines
 * together. The dim, label and symbol are members, so they live as long as the overlay.
 */
#include "KivUI/BusyOverlay.h"

#include "KivBase/Text/WString.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivComposite/Layout/LayoutBox.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivUI/Popups/PopupManager.h"

namespace Kiv::UI {

namespace C = Kiv::Composite;

BusyOverlay::BusyOverlay()
{
    setFlag(C::kNodeHittable, true);
    setLayoutFlags(kLayoutFlags);
    mDim.setColor(kDimColour);
    mDim.setFlag(C::kNodeHittable, true);
    mLabel.setStyleName(kLabelStyle);
    mLabel.setWordWrap(true);
    mLabel.setWrappingAlignment(4);
    mLabel.setFlag(C::kNodeVisible, false);
    mSymbol.setFixedWidth(kSymbolWidth);
    mSymbol.stop();
    if (C::LayoutStacked* stack = C::LayoutStacked::create()) {
        setLayout(stack);
        stack->addNode(&mDim, C::ALIGN_CENTER, 0, 0, 0, 0, true, false);
        if (C::LayoutBox* box = C::LayoutBox::createVertical()) {
            box->setSpacing(kSpacing);
            stack->addLayout(box, C::ALIGN_CENTER, 0, 0, 0, 0, true, false);
            // Equal stretches above and below share the spare height, which keeps the label and
            // symbol in the middle.
            box->addStretch(1, 0);
            box->addNode(&mLabel);
            box->addNode(&mSymbol);
            box->addStretch(1, 0);
        }
    }
    // A node is added by hand when no layout gave it a parent, as when a create returned null; one
    // already parented is not added twice.
    if (!mDim.mpParent)
        addChild(&mDim, true);
    if (!mLabel.mpParent)
        addChild(&mLabel, true);
    if (!mSymbol.mpParent)
        addChild(&mSymbol, true);
    setFlag(C::kNodeVisible, false);
}

void BusyOverlay::show(const std::string& message) { apply(true, message); }

void BusyOverlay::hide() { apply(false, std::string()); }

void BusyOverlay::apply(bool show, const std::string& message)
{
    setFlag(C::kNodeVisible, show);
    C::registerFocusEngine(getFocusEngine(), show);
    if (show)
        mSymbol.start();
    else
        mSymbol.stop();
    // Set on hide as well, where the message is empty, so no old text stays.
    mLabel.setText(Kiv::Base::WString(message.c_str()), true);
    const bool labelShown = show && !message.empty();
    mLabel.setFlag(C::kNodeVisible, labelShown);
    C::registerFocusEngine(mLabel.getFocusEngine(), labelShown);
    setFocusEngine(C::createFocusEngine(show ? kShownFocusKind : kHiddenFocusKind));
    bringToFront();
    invalidateLayout(false);
}

BusyOverlay* getBusyOverlay()
{
    PopupManager* manager = PopupManager::get();
    return manager ? manager->busyOverlay() : nullptr;
}

} // namespace Kiv::UI
