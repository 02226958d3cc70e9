#pragma once
// One upgrade station button: a view of
// "build://UI/Layouts/UpgradeStation/UpgradeStationWidget.xaml" that lays
// out even while hidden. Each setter stores its value and refreshes; the
// constructor does not refresh. The refresh publishes, while the layout is
// shown: "IconSource"; "Level" (the text 0x56C0B3F2 with its first "[VAR0]"
// replaced by the level); "Price"; "ButtonState" (not in state 4);
// "Badge"; "ShowBadge" (the flag, never in state 3); then, with a price of
// 0 or more outside state 3, "PriceState" 0 when affordable, 1 when not,
// and "CurrencyState", else both 2. Frame thread only.
#include "Client/UI/Kit/UIMLSupport/UpgradeStationElement.h"
#include "KivBase/Strings/String.h"
#include "KivUIML/Elements/ViewController.h"

#include <cstdint>

namespace Kiv::Solvane {

class UpgradeStationWidget : public Kiv::UI::ViewController, public UpgradeStationCard {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/UpgradeStation/UpgradeStationWidget.xaml";
    // The localised "Level [VAR0]".
    static constexpr uint32_t kLevelTextId = 0x56C0B3F2u;

    UpgradeStationWidget();

    void setIcon(const Kiv::Base::String& icon) override;
    void setBadge(const Kiv::Base::String& badge) override;
    void setLevel(int32_t level) override;
    void setPrice(int32_t price) override;
    void setShowBadge(bool on) override;
    void setState(int32_t state);
    void setPriceState(bool affordable) override;
    void setCurrencyState(int32_t state);
    // The named states, as the markup element hands them.
    void setState(UpgradeStationWidgetState state) override { setState(int32_t(state)); }
    void setCurrencyState(UpgradeStationWidgetCurrencyState state) override { setCurrencyState(int32_t(state)); }
    void refresh();
    // The markup element's creator over this button; a second call changes
    // nothing. True when it is in place.
    static bool registerMarkup();

    Kiv::Base::String mIcon;
    Kiv::Base::String mBadge;
    int32_t mState = 2;
    int32_t mCurrencyState = 0;
    int32_t mLevel = 0;
    int32_t mPrice = -1;
    bool mbPriceState = false;
    bool mbShowBadge = false;
};

} // namespace Kiv::Solvane
