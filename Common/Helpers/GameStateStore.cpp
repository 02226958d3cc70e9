/*
 * Turns the live components of the loaded players into save records. saveAll gathers the buff
 * lists once and walks the player infos: the primary player goes into the store's own run and
 * lifetime, other local players into the co-op entries by hero, and remote guests through
 * saveGuest, which also sends each its own state. After the walk it drops stale guests and saves a
 * copy of the store locally, so that this last save holds what the walk captured. The lastSeen map
 * ties the two halves together: saveGuest writes it and the pruning reads it.
 */
#include "Common/Helpers/GameStateStore.h"

#include "Common/Actions/GameActions.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/PlayerSlots.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Models/ProgressionStore.h"
#include "Common/Models/ProgressionTransfer.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Time/Clock.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameSessionDelegate.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

#include <vector>

namespace Kiv::Solvane::SavePoint {

namespace {

using Kiv::Gameplay::CActor;
using Kiv::Gameplay::CBuff;

// Buffs split by the record they end in: enhancements go to the run, upgrades and artifacts to the
// lifetime. The pointers are not owned, so the lists serve a single save point.
struct BuffLists {
    std::vector<CBuff*> enhancements;
    std::vector<CBuff*> upgrades;
    std::vector<CBuff*> artifacts;
};

void captureRun(CActor* hero, PlayerRunRecord& run, const BuffLists& buffs)
{
    ProgressionTransfer::captureRun(hero, run, buffs.enhancements.data(), uint32_t(buffs.enhancements.size()));
}

void captureLifetime(CActor* hero, MetaRecord& meta, const BuffLists& buffs)
{
    ProgressionTransfer::captureLifetime(hero, meta, buffs.upgrades.data(), uint32_t(buffs.upgrades.size()),
                                         buffs.artifacts.data(), uint32_t(buffs.artifacts.size()));
}

// Two or more player infos, and no session or a local one.
bool severalLocalPlayers(uint32_t infoCount)
{
    if (infoCount < 2)
        return false;
    Kiv::Gameplay::CGameSession* session = Kiv::Gameplay::CGameSession::findLive();
    const Kiv::Gameplay::GameSessionDelegate* delegate = session ? session->getDelegate() : nullptr;
    // A session without a delegate counts as not local, so its other players are handled as remote
    // guests.
    return !session || (delegate && delegate->isLocalSession());
}

// The info's actor, found again by its world id; null unless its saved data
// has been loaded.
CActor* loadedActor(CPlayerInfo& info)
{
    CActor* owner = Kiv::Gameplay::findActor(&info);
    CActor* actor = owner ? Kiv::Gameplay::findActorByGuid(Kiv::Gameplay::getWorldId(owner)) : nullptr;
    const auto* attributes = actor ? Kiv::Gameplay::findChild<Kiv::Gameplay::CAttributeSet>(actor) : nullptr;
    // A player whose data has not arrived is left out of the save point, so its records in the
    // store stay as they were and a guest's last-seen time is not renewed. The negated comparison
    // also turns away a NaN.
    if (!attributes || !(attributes->getValue(kDataLoadedAttribute) > 0.0f))
        return nullptr;
    return actor;
}

// Stores the guest's run under its peer id and its lifetime in the process-wide cache, then builds
// a new state from just these two, so that the guest is not sent the other players' records.
void saveGuest(CActor* hero, const CPlayerInfo& info, const BuffLists& buffs, uint64_t now, uint8_t option)
{
    GameStateRecord& store = *GameStateRecord::instance();
    RunIdRecord guest;
    guest.mUuid = info.mPeerId;
    captureRun(hero, guest.mRun, buffs);
    store.mGuests[info.mPeerId] = guest;
    // Uses the same time the pruning in saveAll compares with, so a guest captured at this save
    // point cannot be stale at it.
    lastSeen()[info.mPeerId] = now;
    MetaRecord& lifetime = RemoteLifetimeCache::entry(info.mPeerId);
    captureLifetime(hero, lifetime, buffs);

    GameStateRecord state;
    state.mRun.assign(guest.mRun);
    state.mLifetime = lifetime;
    executeSave(hero, state, option);
}

} // namespace

std::map<std::string, uint64_t>& lastSeen()
{
    static std::map<std::string, uint64_t> sLastSeen;
    return sLastSeen;
}

void executeSave(CActor* player, const GameStateRecord& state, uint8_t option)
{
    ActionSaveGameState action(state, 0, option);
    if (player)
        action.mActor = ActorRef(player);
    action.execute(false);
}

void saveAll(uint8_t option)
{
    CActor* primary = PlayerSlots::actor(0);
    if (!primary)
        primary = Kiv::Gameplay::ActorHelpers::getLocalPlayerActor(0);
    if (!primary)
        return;
    const bool captureLevel = LevelVariables::getInt(kCaptureLevelVariable, 0) >= 1;
    // Collected once for all players: the capture functions get the whole lists along with the
    // hero, not lists already narrowed to that hero.
    BuffLists buffs;
    ProgressionTransfer::collectBuffs(ProgressionTransfer::kEnhancementBuffs, 256, buffs.enhancements);
    ProgressionTransfer::collectBuffs(ProgressionTransfer::kUpgradeBuffs, 256, buffs.upgrades);
    ProgressionTransfer::collectBuffs(ProgressionTransfer::kArtifactBuffs, 4, buffs.artifacts);

    std::vector<Kiv::Gameplay::Component*> infos(256);
    const uint32_t count = Kiv::Gameplay::enumerateComponents(infos.data(), uint32_t(infos.size()),
                                                              CPlayerInfo::sTypeIndex, false);
    // Goes by the number of infos, loaded or not, so a second local player who is still loading
    // already counts.
    const bool severalLocal = severalLocalPlayers(count);
    const uint64_t now = static_cast<uint64_t>(Kiv::Base::timeNow());
    GameStateRecord& store = *GameStateRecord::instance();

    for (uint32_t i = 0; i < count; ++i) {
        auto* info = Kiv::Gameplay::componentAs<CPlayerInfo>(infos[i]);
        CActor* hero = info ? loadedActor(*info) : nullptr;
        if (!hero)
            continue;
        const uint32_t heroId = ProgressionTransfer::heroSymbol(hero);
        if (hero == primary) {
            // Tied to the primary player, so that guests and other local players do not trigger a
            // capture of the level.
            if (captureLevel)
                ProgressionStore::captureLevelState();
            captureRun(hero, store.mRun, buffs);
            captureLifetime(hero, store.mLifetime, buffs);
            // The primary player's run is mirrored under its hero id. An entry that already exists
            // is updated in place, and its lifetime is not touched here.
            RunHashRecord& entry = store.mCoop[heroId];
            entry.mHash = heroId;
            entry.mRun.assign(store.mRun);
            entry.mValid = 1;
        } else if (severalLocal) {
            // Built whole and then assigned, so nothing of an earlier entry under this hero id
            // remains. If two players have the same id, the later one in the walk is kept.
            RunHashRecord entry;
            entry.mHash = heroId;
            captureRun(hero, entry.mRun, buffs);
            captureLifetime(hero, entry.mLifetime, buffs);
            entry.mValid = 1;
            store.mCoop[heroId] = entry;
        } else {
            saveGuest(hero, *info, buffs, now, option);
        }
    }

    // With the limit of 300 seconds, a guest last seen at 1000 stays while now is 1300 and goes at
    // 1301. The lastSeen map starts empty with the process, so a stored guest not captured since
    // then goes at once. The loop header has no step because erase already returns the next entry.
    for (auto guest = store.mGuests.begin(); guest != store.mGuests.end();) {
        const auto seen = lastSeen().find(guest->first);
        const bool stale = seen == lastSeen().end() || seen->second + guestExpirySeconds < now;
        guest = stale ? store.mGuests.erase(guest) : std::next(guest);
    }

    // Copied after the pruning, so the local save leaves out the dropped guests.
    GameStateRecord copy;
    copy.assign(store);
    executeSave(nullptr, copy, option);
}

} // namespace Kiv::Solvane::SavePoint
