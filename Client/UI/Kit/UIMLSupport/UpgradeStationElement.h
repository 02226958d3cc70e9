#pragma once
// The markup element of an upgrade station button (tag
// "UpgradeStationWidget"). The button is the upgrade station screens'
// widget, which registers the element's creator at start-up (the kit does
// not link the screens); without it the element makes nothing. Applied to a
// new button, the element lets it lay out while hidden whatever the layout
// said and hands it state, currency, icon, level, price, price state (true
// is affordable), badge and show badge, each setter refreshing the button;
// last the tag as the button layout's "ButtonTag", only while that layout
// is loaded. Afterwards each member's setter passes a bound value on (the
// tag's publishes it and stores nothing); one that does not convert is
// refused and the button keeps its value.
#include "Client/UI/Kit/MarkupProperty.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "KivBase/Strings/String.h"
#include "KivUIML/Elements/LayoutElements.h"

#include <cstdint>

namespace Kiv::Solvane {

// What the element fills in a button; the button implements it.
class UpgradeStationCard {
public:
    virtual ~UpgradeStationCard() = default;
    virtual void setState(UpgradeStationWidgetState state) = 0;
    virtual void setCurrencyState(UpgradeStationWidgetCurrencyState state) = 0;
    virtual void setIcon(const Kiv::Base::String& icon) = 0;
    virtual void setLevel(int32_t level) = 0;
    virtual void setPrice(int32_t price) = 0;
    virtual void setPriceState(bool affordable) = 0;
    virtual void setBadge(const Kiv::Base::String& badge) = 0;
    virtual void setShowBadge(bool on) = 0;
};

class UpgradeStationElement : public Kiv::UI::LayoutNodeElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Each member's setter, then the member, in the table's order.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
    void setupLayoutItem(Kiv::UI::ViewController* view, Kiv::Composite::LayoutNode* node) override;

    MarkupProperty<UpgradeStationWidgetState> mState{UpgradeStationWidgetState::LOCKED};
    MarkupProperty<UpgradeStationWidgetCurrencyState> mCurrencyState{UpgradeStationWidgetCurrencyState::DRAGON_COIN};
    MarkupProperty<Kiv::Base::String> mUpgradeIcon;
    MarkupProperty<Kiv::Base::String> mTag;
    MarkupProperty<Kiv::Base::String> mBadge;
    MarkupProperty<int32_t> mLevel{0};
    MarkupProperty<int32_t> mPrice{0};
    MarkupProperty<bool> mPriceState{false};
    MarkupProperty<bool> mShowBadge{false};
};

} // namespace Kiv::Solvane

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::Solvane::UpgradeStationElement>();
} // namespace Kiv::RTTI
