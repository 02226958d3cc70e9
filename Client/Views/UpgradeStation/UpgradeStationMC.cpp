/*
 * Runs the station between the game and its view. Opening loads the entries and balance for the
 * local player and hands both to the view; the view calls back through the listener methods to
 * buy, go back or open the currency popup. A purchase is sent as an action and changes nothing
 * here until the game's event arrives, which reloads the list and lets the view celebrate. Closing
 * undoes the input context and pause before telling the owner.
 */
#include "Client/Views/UpgradeStation/UpgradeStationMC.h"

#include "Client/Modules/Controls/InputMap.h"
#include "Common/Actions/RewardStoreActions.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_Room_Lair.h"
#include "Common/Behaviors/SharedBuffs/GuidanceBuffs.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/MenuPause.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Helpers/Tutorial.h"
#include "Common/Helpers/UpgradeValues.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

#include <memory>

namespace Kiv::Solvane {

using Kiv::Base::hashFnv1a;

namespace {

constexpr uint32_t kScreenEnter = hashFnv1a("clientevent_AnalyticsScreenEnter");
constexpr uint32_t kScreenClosed = hashFnv1a("clientevent_AnalyticsScreenClosed");
constexpr uint32_t kAnalyticsPurchased = hashFnv1a("clientevent_AnalyticsPermaUpgradePurchased");
constexpr uint32_t kCurrencyModelUpdated = 0xbc5eb966u;
constexpr uint32_t kStationClosed = hashFnv1a("clientevent_OnUpgradeStationClosed");

// Finishes a tutorial step that stands at 1 and does nothing otherwise. Setting it to 0 means a
// later purchase does not fire the event again.
void advanceTutorialStep(uint32_t step)
{
    if (LevelVariables::getInt(step, 0) != 1)
        return;
    if (Tutorial::needsArtifactTutorial())
        LevelVariables::setInt(GuidanceBuffs::kArtifactStep, 1);
    // Both variables are written before the event goes out, so its receivers already read the new
    // state.
    LevelVariables::setInt(step, 0);
    Kiv::Gameplay::LevelEventArgs arguments;
    Kiv::Gameplay::CLevelLogic::fireOnAll(LairSetup::LogicEvent_OnAdditionalTutorialStep, &arguments);
}

} // namespace

UpgradeStationMC::UpgradeStationMC()
{
    setViewController(std::make_unique<UpgradeStationVC>(this));
    Kiv::Base::gGameEventBus.subscribe(this, kEventOnPermaUpgradePurchased, &onPurchasedEvent, 0, "UpgradeStationMC",
                                       "gameEvent_onPermaUpgradePurchased");
    Kiv::Base::gClientEventBus.publish(kScreenEnter, kScreenName);
}

UpgradeStationMC::~UpgradeStationMC()
{
    InputMap::setContextActive(kInputContext, false);
    // The bus was given a raw pointer to this object, so the subscription must end with it.
    Kiv::Base::gGameEventBus.unsubscribeAll(this);
    Kiv::Base::gClientEventBus.publish(kScreenClosed, kScreenName);
    Kiv::Base::gClientEventBus.publish(kStationClosed);
}

UpgradeStationVC* UpgradeStationMC::view() const { return static_cast<UpgradeStationVC*>(viewController()); }

void UpgradeStationMC::setActor(Kiv::Gameplay::CActor* actor)
{
    // Held as a reference that is resolved on use, since the actor may go before the screen does.
    // The entries are built for the local player, whichever actor is set here.
    mActor = Kiv::Gameplay::ActorReference(actor);
    view()->setActor(actor);
}

int32_t UpgradeStationMC::spendableAmount(int32_t stationKind, Kiv::Gameplay::CActor* player)
{
    if (stationKind == kCombat)
        return PlayerInfo::darkCoinBalance(player);
    if (stationKind == kFortune)
        return PlayerInfo::lightCoinBalance(player);
    return 0;
}

std::vector<UpgradeStationEntry> UpgradeStationMC::loadEntries(int32_t stationKind, Kiv::Gameplay::CActor* player)
{
    std::vector<UpgradeStationEntry> list;
    if (stationKind != kCombat && stationKind != kFortune)
        return list;
    for (const char* name : DesignRows::listedNames(0, stationKind == kCombat ? kCombatSet : kFortuneSet)) {
        UpgradeStationEntry entry(name ? name : "", player);
        // The station shows only upgrades it can describe and sell.
        if (!entry.isDefined()) {
            KIV_LOG(Kiv::Base::kLogError, "[UpgradeStationMC] No permanent upgrade %s; left out of the station",
                    name ? name : "");
            continue;
        }
        list.push_back(std::move(entry));
    }
    return list;
}

void UpgradeStationMC::reload()
{
    Kiv::Gameplay::CActor* player = Kiv::Gameplay::ActorHelpers::getLocalPlayerActor(0, false);
    // Without a local player the view keeps the list it has.
    if (!player)
        return;
    // Entries and balance are read together, so prices are compared with the balance of the same
    // moment.
    view()->setUpgrades(loadEntries(mStationKind, player), spendableAmount(mStationKind, player));
}

void UpgradeStationMC::open(int32_t stationKind, bool pause)
{
    ++mOpenCalls;
    InputMap::setContextActive(kInputContext, true);
    if (pause)
        MenuPause::enter();
    // Remembered so that close() leaves the pause only if this open entered it.
    mbPause = pause;
    mStationKind = stationKind;
    mbOpen = true;
    // Reads mStationKind, so the kind must be set first. The view still holds its previous kind
    // during this refresh; the one in resetSelection, after setKind, publishes the states for the
    // new kind.
    reload();
    view()->setKind(stationKind);
    view()->resetSelection(false);
    view()->setVisibleForInput(true);
}

void UpgradeStationMC::close()
{
    if (!mbOpen)
        return;
    // Cleared first, so a second close() arriving during the steps below returns at once.
    mbOpen = false;
    view()->setVisibleForInput(false);
    InputMap::setContextActive(kInputContext, false);
    if (mbPause)
        MenuPause::leave();
    // The callback may delete this controller: nothing is touched after it.
    const CloseCallback callback = mCloseCallback;
    if (callback.mpFunction)
        callback.mpFunction(callback.mpObject, mStationKind);
}

bool UpgradeStationMC::isBackBlocked() const { return view()->isTutorialPurchasePending(); }

bool UpgradeStationMC::handleBack()
{
    if (!mbOpen)
        return false;
    onBack();
    return true;
}

void UpgradeStationMC::onBack()
{
    if (isBackBlocked())
        return;
    // One back input undoes one layer: with the popup open the first dismisses it and the second
    // closes the station.
    if (mInfoPopup.dismiss())
        return;
    close();
}

void UpgradeStationMC::buy(const UpgradeStationEntry& entry)
{
    // Set before the action runs, so a report arriving during execute is already recognised. The
    // hash travels as int32_t and is cast back for the comparison: 0x80000001 goes out as
    // -2147483647 and returns unchanged. A second purchase replaces a pending one.
    mPendingPurchase = hashFnv1a(entry.mName.c_str());
    ActionClaimReward(ActorRef(Kiv::Gameplay::ActorHelpers::getLocalPlayerActor(0, false)), kClaimType, kItemCategory,
                      int32_t(mPendingPurchase), int32_t(entry.mLevel))
        .execute(false);
}

void UpgradeStationMC::onPurchasedEvent(void* self, int32_t upgradeHash)
{
    static_cast<UpgradeStationMC*>(self)->onPermaUpgradePurchased(upgradeHash);
}

void UpgradeStationMC::onPermaUpgradePurchased(int32_t upgradeHash)
{
    Kiv::Base::gClientEventBus.publish(kCurrencyModelUpdated);
    // The analytics hear of a purchase the game made, once, by the name the
    // station shows.
    if (mPendingPurchase != 0 && uint32_t(upgradeHash) == mPendingPurchase) {
        // Searched before the reload below replaces the view's entries.
        for (uint32_t category = 0; category < UpgradeStationVC::kCategoryCount; ++category)
            for (const UpgradeStationEntry& entry : view()->category(category))
                if (hashFnv1a(entry.mName.c_str()) == mPendingPurchase)
                    Kiv::Base::gClientEventBus.publish(kAnalyticsPurchased, entry.mName.c_str());
        mPendingPurchase = 0;
    }
    // The steps are cleared before the reload, whose refresh reads them to show tooltips and the
    // back button.
    advanceTutorialStep(GuidanceBuffs::kDragonStep);
    advanceTutorialStep(GuidanceBuffs::kDreamerStep);
    reload();
    // Comes after the reload because the view picks its animation by the new level.
    view()->onPurchaseCompleted();
}

void UpgradeStationMC::openCurrencyInfo() { mInfoPopup.open(); }

void UpgradeStationMC::reportActivity()
{
    ActionNotifyPlayerActivity(ActorRef(Kiv::Gameplay::ActorHelpers::getLocalPlayerActor(0, false))).post(false, false);
}

} // namespace Kiv::Solvane
