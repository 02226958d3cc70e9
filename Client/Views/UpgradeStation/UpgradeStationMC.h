#pragma once
// The upgrade station's screen: kind 0, the combat station, sells the
// upgrades of "*PermaUpgradeSet_Combat*" for dragon coins; kind 1, the
// fortune station, those of "*PermaUpgradeSet_Fortune*" for dreamer coins.
// It builds one entry per upgrade of the set for the local player (a name
// without a record is left out with an Error naming it), hands them and
// the spendable amount to its view, turns the view's requests into
// gameplay actions (the purchase, the player's activity), reloads on the
// game's purchase event, advances the station tutorial and reports its
// analytics under "Upgrade_Station" (a purchase when the game reports the
// pending one, once). Open and close keep the form the flows use: the
// close callback hears the kind. Frame thread only.
#include "Client/Views/Popups/CurrencyInfoLink.h"
#include "Client/Views/UpgradeStation/UpgradeStationVC.h"
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivUIML/Elements/ScreenModelController.h"

#include <cstdint>
#include <vector>

namespace Kiv::Composite {
class Node;
}

namespace Kiv::Solvane {

class UpgradeStationMC : public Kiv::UI::ScreenModelController, public UpgradeStationListener {
public:
    enum StationKind : int32_t { kCombat = 0, kFortune = 1 };

    // {object, reserved, function}: called with the object and the kind.
    struct CloseCallback {
        void* mpObject = nullptr;
        void* mpReserved = nullptr;
        void (*mpFunction)(void* object, int32_t stationKind) = nullptr;
    };

    static constexpr const char* kScreenName = "Upgrade_Station";
    static constexpr uint32_t kInputContext = 0xb7613f75u; // "UpgradeStation"
    static constexpr uint32_t kCombatSet = 0x377aaccbu; // *PermaUpgradeSet_Combat*
    static constexpr uint32_t kFortuneSet = 0xe82fd37eu; // *PermaUpgradeSet_Fortune*
    static constexpr uint32_t kCurrencyInfos = 0xb30a0517u; // *CurrencyInfos*
    // The purchase claim: a permanent upgrade of item category 14.
    static constexpr uint8_t kClaimType = 8;
    static constexpr int32_t kItemCategory = 14;

    UpgradeStationMC();
    ~UpgradeStationMC() override;

    void setActor(Kiv::Gameplay::CActor* actor);
    // The actor while it lives, else null.
    Kiv::Gameplay::CActor* actor() const { return mActor.resolve(); }
    void setCloseCallback(const CloseCallback& callback) { mCloseCallback = callback; }

    // Switches the input context on, enters the menu pause when asked,
    // loads the list and shows the view.
    void open(int32_t stationKind, bool pause);
    bool isOpen() const { return mbOpen; }
    // Closes an open station: the input context off, the pause left, the
    // callback called with the kind; nothing when it is not open.
    void close();
    // The back input: nothing while the tutorial's purchase is pending
    // (taken, true); an open currency popup is dismissed first; else the
    // station closes. False, nothing done, when it is not open.
    bool handleBack();
    bool isBackBlocked() const;

    // The view's requests.
    void onBack() override;
    void buy(const UpgradeStationEntry& entry) override;
    void openCurrencyInfo() override;
    void reportActivity() override;

    // The game's report of a purchase (the upgrade's FNV-1a).
    void onPermaUpgradePurchased(int32_t upgradeHash);

    // The entries of a station kind for the player, in set order; empty for
    // another kind or without a set.
    static std::vector<UpgradeStationEntry> loadEntries(int32_t stationKind, Kiv::Gameplay::CActor* player);
    // The spendable coins of the kind: dragon coins for 0, dreamer coins
    // for 1, 0 for any other.
    static int32_t spendableAmount(int32_t stationKind, Kiv::Gameplay::CActor* player);

    UpgradeStationVC* view() const;
    int32_t stationKind() const { return mStationKind; }
    bool isAuthority() const { return mbPause; }
    uint32_t openCalls() const { return mOpenCalls; }
    bool hasInfoPopup() const { return mInfoPopup.isOpen(); }

private:
    void reload();
    static void onPurchasedEvent(void* self, int32_t upgradeHash);

    mutable Kiv::Gameplay::ActorReference mActor;
    CloseCallback mCloseCallback;
    int32_t mStationKind = kCombat;
    uint32_t mOpenCalls = 0;
    // The purchase asked for and not yet reported; 0 for none.
    uint32_t mPendingPurchase = 0;
    CurrencyInfoLink mInfoPopup;
    bool mbPause = false;
    bool mbOpen = false;
};

} // namespace Kiv::Solvane
