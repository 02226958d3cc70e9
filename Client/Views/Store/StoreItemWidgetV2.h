#pragma once
// One item card of the store and reward screens: a view of
// "build://UI/Layouts/Store/StoreItemWidgetV2.xaml" whose node "Button" is
// styled "StoreItemWidgetV2BtnStyle", or "StoreItemWidgetV2BtnStyle_Selected"
// while the card is selected. The field setters only store; refresh
// publishes the fields to the layout by name (the name, description and
// category only while the card is unlocked). The constructor refreshes
// once. Frame thread only.
#include "Client/UI/Kit/UIMLSupport/StoreItemV2Element.h"
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"
#include "KivUIML/Elements/ViewController.h"

#include <cstdint>

namespace Kiv::Solvane {

class StoreItemWidgetV2 : public Kiv::UI::ViewController, public StoreItemCardFields {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/Store/StoreItemWidgetV2.xaml";
    static constexpr const char* kButtonName = "Button";
    static constexpr const char* kButtonStyle = "StoreItemWidgetV2BtnStyle";
    static constexpr const char* kSelectedButtonStyle = "StoreItemWidgetV2BtnStyle_Selected";

    StoreItemWidgetV2();

    void setItemName(const Kiv::Base::WString& text) override { mItemName = text; }
    void setItemDescription(const Kiv::Base::WString& text) override { mItemDescription = text; }
    void setItemCategory(const Kiv::Base::WString& text) override { mItemCategory = text; }
    void setIconSource(const Kiv::Base::String& source) override { mIconSource = source; }
    void setLocked(const bool& on) override { mLocked = on ? 1 : 0; }
    void setButtonTag(const Kiv::Base::String& tag) override { mButtonTag = tag; }
    // The button's style follows.
    void setSelected(bool on);
    // Publishes the fields while the layout is shown.
    void refresh();

    // The layout's button; null when the layout has none.
    Kiv::Composite::LayoutNode* button() const { return mpButton; }

    // The kit's fields.
    Kiv::Base::WString mItemName;
    Kiv::Base::WString mItemDescription;
    Kiv::Base::WString mItemCategory;
    Kiv::Base::String mIconSource;
    Kiv::Base::String mButtonTag;
    uint8_t mLocked = 0;
    // The store screens' fields.
    Kiv::Base::String mItemSlotSource;
    Kiv::Base::WString mGateReason;
    Kiv::Base::String mGateReasonIcon;
    bool mbAvailable = true;
    bool mbGateEnabled = false;
    bool mbButtonEnabled = true;
    bool mbSelected = false;
    float mSaturation = 1.0f;
    int32_t mRarity = 0;
    int32_t mLevel = 0;
    int32_t mBonusType = 0;
    int32_t mBonusValue = 0;
    float mBoostDuration = 0.0f;
    int32_t mPrice = -1;

private:
    template <class T>
    void publish(const char* name, const T& value);

    Kiv::Composite::LayoutNode* mpButton = nullptr;
};

// Registers the card as the store item element's layout item (kept when
// one is registered); true once one is.
bool registerStoreItemWidgetMarkup();

} // namespace Kiv::Solvane
