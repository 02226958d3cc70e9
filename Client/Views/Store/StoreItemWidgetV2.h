#pragma once
// One item card of the store and reward screens: a view of
// "build://UI/Layouts/Store/StoreItemWidgetV2.xaml" with one node "Button".
// The card holds the values it shows; the setters only store, refresh
// publishes every value to the layout by name (the name, description,
// category and slot only while the card is unlocked; the gate texts only
// while the gate is on). setLevelDisplay publishes at once. The six
// animations play the layout's storyboards of their names on the card,
// appended to what already runs there. Frame thread only.
#include "Client/UI/Kit/UIMLSupport/StoreItemV2Element.h"
#include "KivBase/Math/Color.h"
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Elements/ViewController.h"

#include <cstdint>
#include <utility>

namespace Kiv::Solvane {

// The currency a card's bonus pays, as the card's layout reads it; the card
// publishes 3, which names none, for any other bonus.
enum class BonusType : int32_t {
    BONUS_SCRAP_COIN = 0,
    BONUS_DRAGON_COIN = 1,
    BONUS_DREAMER_COIN = 2,
};

class StoreItemWidgetV2 : public Kiv::UI::ViewController, public StoreItemCardFields {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/Store/StoreItemWidgetV2.xaml";
    static constexpr const char* kButtonName = "Button";
    static constexpr const char* kButtonStyle = "StoreItemWidgetV2BtnStyle";
    static constexpr const char* kSelectedButtonStyle = "StoreItemWidgetV2BtnStyle_Selected";
    // The bonus currencies a card tells apart.
    static constexpr int32_t kBonusScrapCoin = 3;
    static constexpr int32_t kBonusDragonCoin = 4;
    static constexpr int32_t kBonusDreamerCoin = 13;
    // The "BonusType" of a bonus in none of the three.
    static constexpr int32_t kBonusTypeNone = 3;
    // The item type whose boost duration shows.
    static constexpr int32_t kItemTypeBoost = 12;
    // The tint without a "DefaultTint" resource: opaque black.
    static constexpr uint32_t kFallbackTint = 0xFF000000u;

    StoreItemWidgetV2();
    ~StoreItemWidgetV2() override;
    StoreItemWidgetV2(const StoreItemWidgetV2&) = delete;
    StoreItemWidgetV2& operator=(const StoreItemWidgetV2&) = delete;

    // Setters: each stores its value and nothing more.
    void setItemName(const Kiv::Base::WString& text) override { mItemName = text; }
    void setItemDescription(const Kiv::Base::WString& text) override { mItemDescription = text; }
    void setItemCategory(const Kiv::Base::WString& text) override { mItemCategory = text; }
    void setItemSlotSource(const Kiv::Base::String& source) { mItemSlotSource = source; }
    void setIconSource(const Kiv::Base::String& source) override { mIconSource = source; }
    void setButtonTag(const Kiv::Base::String& tag) override { mButtonTag = tag; }
    void setGate(const Kiv::Base::WString& reason, const Kiv::Base::String& icon)
    {
        mGateReason = reason;
        mGateIcon = icon;
    }
    void setItemRarity(int32_t rarity) { mRarity = rarity; }
    void setAvailable(bool on) { mbAvailable = on; }
    void setGateEnabled(bool on) { mbGateEnabled = on; }
    void setLocked(const bool& on) override { mLocked = on; }
    void setButtonEnabled(bool on) { mbButtonEnabled = on; }
    void setLevel(uint32_t level) { mLevel = level; }
    void setBoostDuration(int32_t duration) { mBoostDuration = duration; }
    void setItemType(int32_t type) { mItemType = type; }
    void setPrice(int32_t price) { mPrice = price; }
    // {bonus currency, bonus value}.
    void setBonus(const std::pair<int32_t, int32_t>& bonus)
    {
        mBonusCurrency = bonus.first;
        mBonusValue = bonus.second;
    }
    void clearBonus() { setBonus({0, -1}); }

    // Publishes every value while the layout is shown.
    void refresh();
    // Modes 0 (the level), 1 (the next level, a power-up) and 2 (the level,
    // a power-up) publish their three visibilities and are kept; any other
    // mode changes nothing. Modes 1 and 2 hide the price.
    void setLevelDisplay(int32_t mode);
    // The button's style: selected or plain.
    void setSelectedStyle(bool selected);
    void setSelected(bool selected) { setSelectedStyle(selected); }
    bool isSelectedStyle() const { return mbSelectedStyle; }

    // The focus is the scene's focus node (the hover node the focus engine
    // moves). focus and setFocused(true) give it to the button;
    // setFocused(false) takes it from the button when it has it.
    void focus();
    void setFocused(bool on);
    bool isFocused() const;
    // The button's explicit neighbours of directions 0 and 1: the other
    // card's button, or none.
    void setPreviousWidget(StoreItemWidgetV2* card);
    void setNextWidget(StoreItemWidgetV2* card);
    // Asks the layout to measure the card again.
    void invalidateLayout();

    void playPurchasedAltAnimation() { playAnimation("OnItemPurchasedAlt"); }
    void playPurchasedAnimation() { playAnimation("OnItemPurchased"); }
    void playDrillDownAnimation() { playAnimation("OnItemDrillDown"); }
    void playRestoreAnimation() { playAnimation("OnItemRestore"); }
    void playFadeOutAnimation() { playAnimation("OnItemFadeOut"); }
    void playFadeInAnimation() { playAnimation("OnItemFadeIn"); }

    // After the document was instantiated again: the button again, then
    // everything published.
    void onDocumentReloaded();

    // The layout's button; null when the layout has none.
    Kiv::Composite::LayoutNode* button() const { return mpButton; }

    Kiv::Base::WString mItemName;
    Kiv::Base::WString mItemDescription;
    Kiv::Base::WString mItemCategory;
    Kiv::Base::String mItemSlotSource;
    Kiv::Base::String mIconSource;
    Kiv::Base::String mButtonTag;
    Kiv::Base::WString mGateReason;
    Kiv::Base::String mGateIcon;
    int32_t mRarity = 5;
    bool mbAvailable = true;
    bool mbGateEnabled = false;
    bool mLocked = false;
    // Nothing changes it.
    float mSaturation = 1.0f;
    bool mbButtonEnabled = true;
    // 0: the item has no level.
    uint32_t mLevel = 0;
    int32_t mBoostDuration = 0;
    int32_t mBonusCurrency = 0;
    // Negative: no bonus.
    int32_t mBonusValue = -1;
    int32_t mItemType = 0;
    int32_t mPrice = 0;
    int32_t mLevelDisplayMode = 0;

protected:
    void onAfterReload() override { onDocumentReloaded(); }

private:
    template <class T>
    void publish(const char* name, const T& value)
    {
        setValue(name, &value, Kiv::RTTI::typeOf<T>());
    }
    // The colour of the layout's colour resource of the name; false, the
    // colour as it was, without one.
    bool resourceColor(const char* name, Kiv::Base::Color& color) const;
    void playAnimation(const char* name);
    void findButton();

    Kiv::Composite::LayoutNode* mpButton = nullptr;
    bool mbSelectedStyle = false;
};

// Registers the card as the store item element's layout item (kept when
// one is registered); true once one is.
bool registerStoreItemWidgetMarkup();

} // namespace Kiv::Solvane

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::Solvane::BonusType>();
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::Solvane::BonusType>>();
} // namespace Kiv::RTTI
