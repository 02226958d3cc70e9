#include "Client/Views/Store/StoreItemWidgetV2.h"

#include "Client/UI/Kit/UIMLSupport/GameElement.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivUI/Controls/Control.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Elements/LayoutItemValues.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"

namespace Kiv::Solvane {

namespace {

namespace C = Kiv::Composite;
namespace UI = Kiv::UI;

// The card, flagged owned by its parent and placed; refused, the
// add-child error is logged and the card deleted.
C::LayoutItem* createStoreItem(UI::ViewController* view, UI::LayoutNodeElement* element, UI::BaseElement* parent,
                               C::LayoutItem* parentItem)
{
    return placeCard(new StoreItemWidgetV2(), view, element, parent, parentItem);
}

} // namespace

StoreItemWidgetV2::StoreItemWidgetV2()
{
    setLayout(kLayoutPath);
    mpButton = getView()->existingMember(Kiv::Base::hashFnv1a(kButtonName));
    setSelected(false);
    refresh();
}

void StoreItemWidgetV2::setSelected(bool on)
{
    mbSelected = on;
    if (auto* control = dynamic_cast<Kiv::UI::Control*>(mpButton))
        control->setStyleName(on ? kSelectedButtonStyle : kButtonStyle);
}

template <class T>
void StoreItemWidgetV2::publish(const char* name, const T& value)
{
    setValue(name, &value, Kiv::RTTI::typeOf<T>());
}

void StoreItemWidgetV2::refresh()
{
    if (!document())
        return;
    const bool locked = mLocked != 0;
    if (!locked) {
        publish("ItemName", mItemName);
        publish("ItemDescription", mItemDescription);
        publish("ItemCategory", mItemCategory);
        publish("ItemSlotSource", mItemSlotSource);
    }
    publish("ItemSlotVisibility", !locked && !mItemSlotSource.empty());
    publish("IconSource", mIconSource);
    publish("ButtonTag", mButtonTag);
    publish("LockedVisible", locked);
    publish("ShowCategory", !mItemCategory.isEmpty());
    publish("ButtonEnabled", mbButtonEnabled);
    publish("Saturation", mSaturation);
    publish("IsItemAvailable", mbAvailable);
    publish("GateEnabled", mbGateEnabled);
    publish("GateReason", mGateReason);
    publish("GateReasonIcon", mGateReasonIcon);
    publish("ItemRarity", mRarity);
    publish("Level", mLevel);
    publish("NextLevel", mLevel + 1);
    publish("BonusValue", mBonusValue);
    publish("BonusType", mBonusType);
    publish("BonusVisible", mBonusValue != 0);
    publish("BoostDurationVisible", mBoostDuration > 0.0f);
    publish("BoostDuration", mBoostDuration);
    publish("PriceEnabled", mPrice >= 0);
    publish("Price", mPrice);
}

bool registerStoreItemWidgetMarkup()
{
    const Kiv::RTTI::ITypeInfo* type = Kiv::RTTI::typeOf<StoreItemV2Element>();
    if (!UI::findLayoutItemCreator(type))
        UI::registerLayoutItemCreator(type, &createStoreItem);
    return UI::findLayoutItemCreator(type) != nullptr;
}

} // namespace Kiv::Solvane
