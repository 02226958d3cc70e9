/*
 * Drives the artifacts screen: it turns the design data's artifact list and the player's data into
 * records, gives them to the view and sends the player's choices to the game. Buying and equipping
 * change nothing here directly. Each remembers the artifact and its card as pending and executes
 * an action, and the matching game event later rebuilds all records and lets the view react if the
 * ids agree. Opening and closing are a pair around this, taking and giving back the input context
 * and, when asked for, the menu pause.
 */
#include "Client/Views/Artifacts/ArtifactsMC.h"

#include "Client/Helpers/TextTokens.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Common/Actions/HudActions.h"
#include "Common/Actions/RewardArtifactActions.h"
#include "Common/Actions/RewardStoreActions.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_Room_Lair.h"
#include "Common/Behaviors/SharedBuffs/GuidanceBuffs.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/CSolvaneRoomRewardsManager.h"
#include "Common/Helpers/Artifacts.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/MenuPause.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Helpers/UpgradeValues.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Hash/Lookup2.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"

#include <algorithm>
#include <memory>

namespace Kiv::Solvane {

using Kiv::Base::hashFnv1a;

namespace {

constexpr uint32_t kScreenEnter = hashFnv1a("clientevent_AnalyticsScreenEnter");
constexpr uint32_t kScreenClosed = hashFnv1a("clientevent_AnalyticsScreenClosed");
constexpr uint32_t kAnalyticsPurchased = hashFnv1a("clientevent_AnalyticsArtifactPurchased");
constexpr uint32_t kAnalyticsEquipped = hashFnv1a("clientevent_AnalyticsArtifactEquipped");
constexpr uint32_t kCurrencyModelUpdated = 0xbc5eb966u;
constexpr uint32_t kArtifactsClosed = hashFnv1a("clientevent_OnArtifactsClosed");

// A binary search, so it relies on the player's artifact ids being sorted in ascending order.
// Without player info nothing counts as owned.
bool owns(const CPlayerInfo* info, uint32_t artifact)
{
    if (!info)
        return false;
    const uint32_t* begin = info->mArtifactIds.data();
    const uint32_t* end = begin + info->mArtifactIds.count();
    return std::binary_search(begin, end, artifact);
}

// The artifact's id as the player's data and the rewards manager hold it:
// the artifact table's symbol for the record's buff, which for some
// artifacts is not the hash of the record's name; the name's hash for an
// artifact the table does not know.
uint32_t artifactIdOf(const char* name, const char* buff)
{
    if (const ArtifactSymbol* known = artifactByBuff(hashFnv1a(buff ? buff : "")))
        return known->mSymbol;
    return hashFnv1a(name ? name : "");
}

// The record's field holds a text key, not the text itself; the key's hash finds the localized
// string.
Kiv::Base::WString localized(const DesignRecord& record, uint32_t offset)
{
    return Kiv::Base::getLocalizedText(hashFnv1a(record.readText(offset)));
}

} // namespace

ArtifactsMC::ArtifactsMC()
{
    setViewController(std::make_unique<ArtifactsVC>(this));
    Kiv::Base::EventBus& game = Kiv::Base::gGameEventBus;
    // The bus keeps a plain pointer to this controller, so the destructor must unsubscribe before
    // the object is gone.
    game.subscribe(this, kOnArtifactPurchased, &onPurchasedEvent, 0, "ArtifactsMC", "gameEvent_onArtifactPurchased");
    game.subscribe(this, kOnArtifactChosen, &onChosenEvent, 0, "ArtifactsMC", "gameEvent_onArtifactChosen");
    Kiv::Base::gClientEventBus.publish(kScreenEnter, kScreenName);
}

ArtifactsMC::~ArtifactsMC()
{
    // Switched off here as well as in close, so the context does not stay active when the
    // controller is destroyed while still open.
    InputMap::setContextActive(kInputContext, false);
    Kiv::Base::gGameEventBus.unsubscribeAll(this);
    Kiv::Base::gClientEventBus.publish(kScreenClosed, kScreenName);
}

// Uses the same lookup as buildRecords, so the pending id can be compared with the id a game event
// carries.
uint32_t ArtifactsMC::artifactId(const ArtifactInfo& record)
{
    return artifactIdOf(record.mId.c_str(), record.mBuffName.c_str());
}

// The cast holds because the constructor installs an ArtifactsVC as the view controller.
ArtifactsVC* ArtifactsMC::view() const { return static_cast<ArtifactsVC*>(viewController()); }

void ArtifactsMC::setActor(Kiv::Gameplay::CActor* actor)
{
    // The actor is kept twice: close reads this reference, while refresh, buy and toggleEquip ask
    // the view for its actor.
    mActor = Kiv::Gameplay::ActorReference(actor);
    view()->setActor(actor);
}

// Builds one record per listed definition, in list order. The result is empty when the player, the
// pools or the list is missing. With hideEquipped no record is marked as equipped, whatever buff
// the player still has.
std::vector<ArtifactInfo> ArtifactsMC::buildRecords(Kiv::Gameplay::CActor* player, bool hideEquipped)
{
    std::vector<ArtifactInfo> records;
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    // A null-terminated array of the listed definitions, each starting with
    // its own name.
    const auto* entries = player && pools ? static_cast<const void* const*>(pools->find(0, kArtifactList, nullptr))
                                          : nullptr;
    if (!entries)
        return records;
    const CPlayerInfo* info = PlayerInfo::find(player);
    for (; *entries; ++entries) {
        const DesignRecord definition(*entries, PermaUpgradeLayout::kSize);
        const char* id = definition.readText(PermaUpgradeLayout::kName);
        ArtifactInfo r;
        r.mId = id ? id : "";
        const uint32_t hash = artifactIdOf(id, definition.readText(PermaUpgradeLayout::kBuffName));
        r.mLevel = RewardHelpers::artifactLevel(player, hash);
        r.mMaxLevel = int32_t(definition.listCount(PurchaseLayout::kPermaUpgradeLevels));
        // The price is for the level after the stored one: an artifact at level 2 gets the cost of
        // level 3.
        r.mPrice = UpgradeValues::getLevelCost(definition, r.mLevel + 1);
        // Preset to no gate and value 0, which the record keeps if getLevelGate writes nothing.
        uint32_t gateKind = ArtifactInfo::kNoGate;
        uint32_t gateValue = 0;
        r.mbGateActive = UpgradeValues::getLevelGate(definition, r.mLevel, gateKind, gateValue);
        r.mGateKind = int32_t(gateKind);
        r.mGateValue = int32_t(gateValue);
        r.mName = localized(definition, PermaUpgradeLayout::kTitleKey);
        r.mDescription = localized(definition, PermaUpgradeLayout::kDescriptionKey);
        // Copied before expansion, because expandUpgradeVariables changes the text in place and
        // both descriptions need the raw variables. At level 3 they are expanded for 3 and 4; at
        // level 0 both are expanded for 1.
        r.mNextDescription = r.mDescription;
        expandUpgradeVariables(r.mDescription, definition.data(), std::max(r.mLevel, 1));
        expandUpgradeVariables(r.mNextDescription, definition.data(), r.mLevel + 1);
        const char* atlas = definition.readText(PermaUpgradeLayout::kIconAtlas);
        const char* icon = definition.readText(PermaUpgradeLayout::kIconName);
        // Both parts are needed; if either is missing or empty the icon source stays empty instead
        // of becoming half an address.
        if (atlas && *atlas && icon && *icon)
            r.mIconSource = Kiv::Base::String(atlas) + ":" + icon;
        const char* buff = definition.readText(PermaUpgradeLayout::kBuffName);
        r.mBuffName = buff ? buff : "";
        r.mNodeId = uint16_t(Kiv::Base::hashLookup2(r.mId.data(), uint32_t(r.mId.size()), 0x1234u) & 0xffffu);
        r.mbNew = Artifacts::isUnseen(hash, 0);
        // Keyed by the hash of the buff name, unlike the unseen mark and the ownership test, which
        // use the artifact id.
        r.mbPreviouslyEquipped = PlayerInfo::isArtifactEquippedThisRun(player, hashFnv1a(r.mBuffName.c_str()));
        r.mbNotOwned = !owns(info, hash);
        r.mbValid = true;
        // An owned artifact shows at least level 1; its price stays that of
        // its stored level.
        if (!r.mbNotOwned) {
            // Raised only now, after price, gate and texts were worked out from the stored level.
            // A stored level of 0 shows as 1 here, while mNextDescription still describes level 1.
            r.mbOwned = true;
            r.mLevel = std::max(r.mLevel, 1);
        }
        records.push_back(std::move(r));
    }
    Kiv::Gameplay::CBuff* equipped = hideEquipped ? nullptr : equippedArtifactBuff(player);
    // The equipped artifact is recognised by its buff's name; 0 stands for none and matches no
    // record.
    const uint32_t equippedHash = equipped ? hashFnv1a(equipped->getName()) : 0;
    for (ArtifactInfo& r : records)
        if (equippedHash != 0 && hashFnv1a(r.mBuffName.c_str()) == equippedHash) {
            r.mbEquipped = true;
            // One artifact at most is marked, so the search ends at the first match.
            break;
        }
    return records;
}

// Rebuilds everything from current data instead of patching single records. After a request to
// unequip, mbPendingWasEquipped keeps the equipped mark off in each refresh until toggleEquip is
// used on an artifact that is not equipped. Without a player the view gets an empty list and a
// balance of 0.
void ArtifactsMC::refresh()
{
    Kiv::Gameplay::CActor* player = view()->actor();
    view()->setTutorialPending(LevelVariables::getInt(GuidanceBuffs::kArtifactStep, 0) == 1);
    view()->setArtifacts(buildRecords(player, mbPendingWasEquipped), player ? PlayerInfo::lightCoinBalance(player) : 0);
}

void ArtifactsMC::open(bool pause)
{
    ++mOpenCalls;
    InputMap::setContextActive(kInputContext, true);
    if (pause)
        MenuPause::enter();
    // Remembered so that close leaves the pause only if this call entered it.
    mbPause = pause;
    mbOpen = true;
    // Filled before the view is activated, so it does not become active with old records.
    refresh();
    view()->setActive(true);
}

void ArtifactsMC::close()
{
    // An open currency popup closes first, and only it.
    if (mInfoPopup.dismiss())
        return;
    // Reached only when the screen really closes; dismissing the popup leaves the new marks alone.
    Artifacts::markAllSeen(0);
    InputMap::setContextActive(kInputContext, false);
    if (mbOpen && mbPause)
        MenuPause::leave();
    // Cleared after the pause is left, so a second close cannot leave it twice.
    mbOpen = false;
    view()->setActive(false);
    ActionCloseHUDElement(kHudElement, ActorRef()).execute(false);
    // Read into a local now, because the event published after the callback still needs it.
    Kiv::Gameplay::CActor* player = actor();
    // The callback may delete this controller: nothing is touched after it
    // but the bus.
    const Kiv::Composite::Callable callback = mCloseCallback;
    // Invoked through the local copy, since the member would be destroyed along with the
    // controller.
    callback.invoke(this);
    Kiv::Base::gClientEventBus.publish(kArtifactsClosed, player);
}

// Tells whether the press was used up. An open detail takes the first press and the screen takes
// the next; when neither is open the result is false.
bool ArtifactsMC::handleBack()
{
    ++mBackCalls;
    if (mbDetailOpen) {
        mbDetailOpen = false;
        return true;
    }
    if (!mbOpen)
        return false;
    // During the tutorial's step the screen stays; otherwise the press is
    // the view's back action, which closes the screen through this
    // controller (the seen marks, the pause left, the close callback).
    if (!isBackBlocked())
        view()->onBackAction();
    return true;
}

void ArtifactsMC::buy(const ArtifactInfo& record)
{
    // The pending values are stored before the action executes, so they are in place even if the
    // purchase event arrives during that call.
    mPendingNodeId = record.mNodeId;
    mPendingArtifact = artifactId(record);
    mbPurchasePending = true;
    ActionClaimReward(ActorRef(view()->actor()), kClaimType, kItemCategory, int32_t(mPendingArtifact), record.mLevel)
        .execute(false);
}

void ArtifactsMC::toggleEquip(const ArtifactInfo& record)
{
    Kiv::Gameplay::CActor* player = view()->actor();
    const uint32_t artifact = artifactId(record);
    // Ownership is checked against the player's current data and not the record's flag, because
    // the record is a snapshot from the last refresh.
    if (!player || !owns(PlayerInfo::find(player), artifact) || !record.mbValid)
        return;
    mPendingNodeId = record.mNodeId;
    mPendingArtifact = artifact;
    mbPendingWasEquipped = record.mbEquipped;
    // Only equipping is reported; taking an artifact off sends no analytics event.
    if (!record.mbEquipped)
        Kiv::Base::gClientEventBus.publish(kAnalyticsEquipped, mPendingArtifact);
    // Id 0 asks for no artifact, which is how the equipped one is taken off.
    ActionChooseArtifact(ActorRef(player), mbPendingWasEquipped ? 0u : mPendingArtifact, 0).execute(false);
}

void ArtifactsMC::reportActivity() { ActionNotifyPlayerActivity(ActorRef(view()->actor())).execute(false); }

// The bus calls a plain function with the subscriber as its first argument; this one passes the
// call on to the object.
void ArtifactsMC::onPurchasedEvent(void* self, uint32_t artifact)
{
    static_cast<ArtifactsMC*>(self)->onArtifactPurchased(artifact);
}

void ArtifactsMC::onChosenEvent(void* self, uint32_t artifact)
{
    static_cast<ArtifactsMC*>(self)->onArtifactChosen(artifact);
}

void ArtifactsMC::onArtifactPurchased(uint32_t artifact)
{
    // Runs for any purchase, and before the view is told, so the card that reacts already shows
    // the new level and price.
    refresh();
    if (artifact == mPendingArtifact) {
        // Counted when the game made the purchase asked for, once.
        if (mbPurchasePending)
            Kiv::Base::gClientEventBus.publish(kAnalyticsPurchased, mPendingArtifact);
        // A repeated event for the same artifact still reaches the view but is no longer counted
        // as a purchase.
        mbPurchasePending = false;
        view()->onPurchased(mPendingNodeId);
    }
    Kiv::Base::gClientEventBus.publish(kCurrencyModelUpdated);
}

void ArtifactsMC::onArtifactChosen(uint32_t artifact)
{
    // Taken before refresh, so the comparison at the end uses the id that was pending when the
    // event arrived.
    const uint32_t pending = mPendingArtifact;
    refresh();
    if (LevelVariables::getInt(GuidanceBuffs::kArtifactStep, 0) == 1) {
        // Setting the step back to 0 makes the level event fire for the first choice only, until
        // something sets the step to 1 again.
        LevelVariables::setInt(GuidanceBuffs::kArtifactStep, 0);
        Kiv::Gameplay::LevelEventArgs arguments;
        Kiv::Gameplay::CLevelLogic::fireOnAll(LairSetup::LogicEvent_OnAdditionalTutorialStep, &arguments);
        // Needed because the refresh above still read the step as 1 and told the view that the
        // tutorial was pending.
        view()->setTutorialPending(false);
    }
    if (artifact == pending)
        view()->onChosen(mPendingNodeId);
}

} // namespace Kiv::Solvane
