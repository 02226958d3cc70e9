/*
 * Shows one store item as a card whose values are set first and then published to its layout by
 * refresh. The setters inherited by the store element's fields and the card's own only store, so a
 * caller sets what it needs and refreshes once. Level visibilities, button style, focus and
 * animations act at once instead. Most of those work on the button found by findButton, which is
 * looked up again whenever the document is reloaded. Without a document or button, the calls that
 * need one do nothing to the layout.
 */
#include "Client/Views/Store/StoreItemWidgetV2.h"

#include "Client/UI/Kit/UIMLSupport/GameElement.h"
#include "Common/Statics/Palette.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Root/RootServices.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivUI/Controls/Control.h"
#include "KivUIML/Elements/ColorValueElement.h"
#include "KivUIML/Elements/LayoutItemValues.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"

#include <cstdio>

namespace Kiv::Solvane {

namespace {

namespace C = Kiv::Composite;
namespace UI = Kiv::UI;

// The bonus currencies' names as markup writes them. The holder is made
// known before the enumeration.
constexpr GameEnumerator kBonusTypes[] = {
    {"BONUS_SCRAP_COIN", 0}, {"BONUS_DRAGON_COIN", 1}, {"BONUS_DREAMER_COIN", 2}};
GameEnumHolderType<BonusType> sBonusTypeHolderType("Kiv::UI::UIMLProperty<Kiv::Solvane::BonusType>");
GameEnumType<BonusType, kBonusTypes> sBonusTypeType("Kiv::Solvane::BonusType");

// The card, flagged owned by its parent and placed; refused, the
// add-child error is logged and the card deleted.
C::LayoutItem* createStoreItem(UI::ViewController* view, UI::LayoutNodeElement* element, UI::BaseElement* parent,
                               C::LayoutItem* parentItem)
{
    return placeCard(new StoreItemWidgetV2(), view, element, parent, parentItem);
}

// The currency numbers and the published numbers overlap: currency 3 gives 0, 4 gives 1 and 13
// gives 2, while a published 3 means none of them.
int32_t bonusTypeOf(int32_t currency)
{
    switch (currency) {
    case StoreItemWidgetV2::kBonusScrapCoin: return int32_t(BonusType::BONUS_SCRAP_COIN);
    case StoreItemWidgetV2::kBonusDragonCoin: return int32_t(BonusType::BONUS_DRAGON_COIN);
    case StoreItemWidgetV2::kBonusDreamerCoin: return int32_t(BonusType::BONUS_DREAMER_COIN);
    default: return StoreItemWidgetV2::kBonusTypeNone;
    }
}

} // namespace

StoreItemWidgetV2::StoreItemWidgetV2()
{
    // The layout comes first, because the button lookup and the publishing both need the document
    // it brings.
    setLayout(kLayoutPath);
    findButton();
    refresh();
}

StoreItemWidgetV2::~StoreItemWidgetV2()
{
    // Leaves the bus no pointer to the deleted card.
    Kiv::Base::gClientEventBus.unsubscribeAll(this);
    // A store view's pending re-enable of this card.
    C::Scheduler::cancelAllFor(this);
}

void StoreItemWidgetV2::findButton()
{
    auto* view = getView();
    mpButton = view ? view->existingMember(Kiv::Base::hashFnv1a(kButtonName)) : nullptr;
}

void StoreItemWidgetV2::onDocumentReloaded()
{
    // The old pointer belongs to the previous document's nodes, so it is replaced before anything
    // uses it.
    findButton();
    refresh();
}

bool StoreItemWidgetV2::resourceColor(const char* name, Kiv::Base::Color& color) const
{
    if (!document())
        return false;
    // The cast gives null both for a missing resource and for one that is not a colour, so either
    // case returns false.
    const auto* value = dynamic_cast<const UI::ColorValueElement*>(findResource(Kiv::Base::hashFnv1a(name)));
    if (!value)
        return false;
    color = value->mValue;
    return true;
}

void StoreItemWidgetV2::refresh()
{
    // Values set before there is a document are kept in the members and go out with a later
    // refresh.
    if (!document())
        return;
    publish("ItemSlotVisibility", !mItemSlotSource.empty());
    // While locked, these four are not sent; changes made meanwhile reach the layout at the first
    // refresh after unlocking.
    if (!mLocked) {
        publish("ItemName", mItemName);
        publish("ItemDescription", mItemDescription);
        publish("ItemCategory", mItemCategory);
        publish("ItemSlotSource", mItemSlotSource);
    }
    publish("ButtonEnabled", mbButtonEnabled);
    publish("Saturation", mSaturation);
    publish("IsItemAvailable", mbAvailable);

    // resourceColor leaves its argument alone on failure, so each tint is preset with its
    // fallback: black, then "DefaultTint", then the unavailable tint when the card is not
    // available.
    Kiv::Base::Color defaultTint{kFallbackTint};
    resourceColor("DefaultTint", defaultTint);
    Kiv::Base::Color bannerTint = defaultTint;
    Kiv::Base::Color inkTint = defaultTint;
    if (!mbAvailable) {
        resourceColor("BannerUnavailableTint", bannerTint);
        resourceColor("InkUnavailableTint", inkTint);
    }

    publish("GateEnabled", mbGateEnabled);
    if (mbGateEnabled) {
        setStringValue("GateReason", mGateReason.str().c_str());
        publish("GateReasonIcon", mGateIcon);
    }
    publish("BannerTint", bannerTint);
    publish("InkTint", inkTint);
    publish("LockedVisible", mLocked);
    publish("IconSource", mIconSource);
    publish("ButtonTag", mButtonTag);
    publish("ItemRarity", mRarity);
    publish("ShowCategory", !mItemCategory.isEmpty());

    char text[96];
    // Level 3 gives "Lv 3" for the level, and for the next level "Lv 3 > " followed by the palette
    // colour's text and "Lv 4". Level 0 publishes empty texts to clear earlier ones.
    if (mLevel != 0) {
        std::snprintf(text, sizeof text, "Lv %u > %sLv %u{\\}", unsigned(mLevel),
                      Palette::colorText(46).str().c_str(), unsigned(mLevel + 1));
        publish("NextLevel", Kiv::Base::String(text));
        std::snprintf(text, sizeof text, "Lv %u", unsigned(mLevel));
        publish("Level", Kiv::Base::String(text));
    } else {
        publish("NextLevel", Kiv::Base::String(""));
        publish("Level", Kiv::Base::String(""));
    }
    std::snprintf(text, sizeof text, "+ %d", int(mBonusValue));
    publish("BonusValue", Kiv::Base::String(text));
    publish("BonusType", bonusTypeOf(mBonusCurrency));
    // A cleared bonus (currency 0, value -1) still publishes "+ -1" and type 3, but this flag is
    // false for it. A value of 0 with a currency counts as a bonus.
    publish("BonusVisible", mBonusCurrency != 0 && mBonusValue >= 0);
    publish("BoostDurationVisible", mItemType == kItemTypeBoost);
    publish("BoostDuration", mBoostDuration);
    // Reads the mode kept by setLevelDisplay, which does not publish this flag itself, so a
    // refresh must follow a mode change for the price to appear or vanish.
    publish("PriceEnabled", mPrice >= 1 && mLevelDisplayMode == 0);
    publish("PriceState", int32_t(mbAvailable ? 0 : 1));
    publish("Price", mPrice);
}

void StoreItemWidgetV2::setLevelDisplay(int32_t mode)
{
    // {NextLevelVisible, LevelVisible, PowerUpVisible} by mode.
    static constexpr bool kModes[3][3] = {{false, true, false}, {true, false, true}, {false, true, true}};
    // The mode indexes the table, so it is checked first.
    if (mode < 0 || mode > 2)
        return;
    // Kept even without a document, since refresh reads it for the price.
    mLevelDisplayMode = mode;
    if (!document())
        return;
    publish("NextLevelVisible", kModes[mode][0]);
    publish("LevelVisible", kModes[mode][1]);
    publish("PowerUpVisible", kModes[mode][2]);
}

void StoreItemWidgetV2::setSelectedStyle(bool selected)
{
    // Records the request even when there is no button, or it is not a control; isSelectedStyle
    // reports this flag, not the button's real style.
    mbSelectedStyle = selected;
    if (auto* control = dynamic_cast<UI::Control*>(mpButton))
        control->setStyleName(selected ? kSelectedButtonStyle : kButtonStyle);
}

void StoreItemWidgetV2::focus()
{
    if (mpButton && !C::isHoverNode(mpButton))
        C::setHoverNode(mpButton, C::kPointerFocusClick);
}

void StoreItemWidgetV2::setFocused(bool on)
{
    if (on)
        focus();
    else if (mpButton && C::isHoverNode(mpButton))
        C::clearHoverNode(mpButton, C::kPointerFocusClick);
}

bool StoreItemWidgetV2::isFocused() const { return mpButton && C::isHoverNode(mpButton); }

// Links one way only: for cards A and B in a row, A needs setNextWidget(B) and B needs
// setPreviousWidget(A). The other button's pointer is taken at the time of the call and does not
// follow a later reload of that card.
void StoreItemWidgetV2::setPreviousWidget(StoreItemWidgetV2* card)
{
    if (mpButton)
        mpButton->mpFocusNeighbours[0] = card ? card->button() : nullptr;
}

void StoreItemWidgetV2::setNextWidget(StoreItemWidgetV2* card)
{
    if (mpButton)
        mpButton->mpFocusNeighbours[1] = card ? card->button() : nullptr;
}

void StoreItemWidgetV2::invalidateLayout()
{
    if (C::LayoutNode* view = getView())
        view->invalidateLayout(false);
}

void StoreItemWidgetV2::playAnimation(const char* name)
{
    // Without a document the request is dropped, not kept for later.
    if (!document())
        return;
    const uint32_t hash = Kiv::Base::hashFnv1a(name);
    playAction(getView(), &hash, false);
}

bool registerStoreItemWidgetMarkup()
{
    const Kiv::RTTI::ITypeInfo* type = Kiv::RTTI::typeOf<StoreItemV2Element>();
    if (!UI::findLayoutItemCreator(type))
        UI::registerLayoutItemCreator(type, &createStoreItem);
    // Looks the creator up again, so the result reflects what the registry holds.
    return UI::findLayoutItemCreator(type) != nullptr;
}

} // namespace Kiv::Solvane

namespace Kiv::RTTI {
// Defined in this file because the type objects have internal linkage and cannot be named
// elsewhere.
template <> const ITypeInfo* typeOf<Kiv::Solvane::BonusType>() { return &Kiv::Solvane::sBonusTypeType; }
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::Solvane::BonusType>>()
{
    return &Kiv::Solvane::sBonusTypeHolderType;
}
} // namespace Kiv::RTTI
