/*
 * Keeps two linked tables, the players' heroes and the tracked attackers, so that attackers can be
 * spread over players and held apart. A caller gets a record from findOrTrack, passes it to
 * assignPlayer and stores the answer in the record's mPlayer; the lists in mAssignments hold slot
 * numbers of mTracked. Both arrays stay dense: a removal moves the last entry into the gap, so
 * slot numbers and record pointers can change with it. Death, leave and destroy notifications
 * unlink entries through releasePlayer and removeAt, which rely on mPlayer and the lists agreeing.
 * Position queries work on recorded ground positions and need the mesh slot that the phase-5
 * handler looks up.
 */
#include "Common/Components/CCombatManager.h"

#include "Common/Components/GameComponentHooks.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Actions/SessionEvents.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CNavMesh.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/NavigationManager.h"

#include <cstdarg>
#include <cstdio>

namespace Kiv::Solvane {

using Kiv::Gameplay::CActor;
using Kiv::Gameplay::Component;
using Kiv::Gameplay::WeakHandle;

uint32_t CCombatManager::sTypeIndex = Kiv::Gameplay::kNoTypeIndex;

namespace {

// The player-hero bit the hero factory sets.
constexpr uint64_t kActorFlagPlayerHero = 0x1;

// The handle's actor (the manager's handles are only ever set from actors);
// a stale handle is cleared by resolve.
CActor* resolveActor(WeakHandle& handle)
{
    return static_cast<CActor*>(handle.resolve());
}

// The bus hands back the pointer given at subscription, which the constructor sets to the manager
// itself; the cast here and in the two adapters below depends on that.
void onDeathEvent(void* subscriber, CActor* victim, CActor*, int32_t, float, const void*)
{
    static_cast<CCombatManager*>(subscriber)->onActorDeath(victim);
}

void onHeroReadyEvent(void* subscriber, CActor* hero)
{
    static_cast<CCombatManager*>(subscriber)->onHeroReady(hero);
}

void onPrePlayerLeaveEvent(void* subscriber, const char*, const uint64_t* actorId, uint8_t)
{
    // The id arrives by pointer, and an event without one is dropped because there is no player to
    // look up.
    if (actorId)
        static_cast<CCombatManager*>(subscriber)->onPrePlayerLeave(*actorId);
}

// Leaves out the square root, since comparing squares gives the same order as comparing distances:
// offsets (3, 0, 4) give 25 for a distance of 5. Height counts here, unlike in the ground-plane
// searches below.
float squaredDistance(const Kiv::Math::Vector3& a, const Kiv::Math::Vector3& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

} // namespace

CCombatManager::CCombatManager()
{
    auto& bus = Kiv::Base::gGameEventBus;
    namespace Lifecycle = Kiv::Gameplay::ActorLifecycle;
    bus.subscribe(this, Lifecycle::kOnActorDeath, &onDeathEvent, 0, "CCombatManager", "gameEvent_onActorDeath");
    bus.subscribe(this, Lifecycle::kOnHeroReady, &onHeroReadyEvent, 0, "CCombatManager", "gameEvent_onHeroReady");
    bus.subscribe(this, Kiv::Gameplay::SessionEvents::kOnPrePlayerLeave, &onPrePlayerLeaveEvent, 0, "CCombatManager",
                  "gameEvent_onPrePlayerLeave");
}

CCombatManager::~CCombatManager()
{
    // Takes the manager off the bus before its members go, so that no later event reaches a
    // destroyed object.
    Kiv::Base::gGameEventBus.unsubscribeAll(this);
}

// Compares the stored id first, so a scan resolves the handle of a matching record and skips the
// rest. The live actor's id is then compared as well, because the stored one alone does not show
// that the actor still exists.
bool CCombatManager::holds(TrackedActor& record, uint64_t worldId)
{
    if (record.mWorldId != worldId)
        return false;
    CActor* actor = resolveActor(record.mActor);
    return actor && Kiv::Gameplay::getWorldId(actor) == worldId;
}

TrackedActor* CCombatManager::findOrTrack(CActor* attacker)
{
    // Runs before the search because it may move records; doing it later could leave the returned
    // pointer on a different record.
    dropVanished();
    const uint64_t id = Kiv::Gameplay::getWorldId(attacker);
    for (uint32_t i = 0; i < mTrackedCount; ++i)
        if (holds(mTracked[i], id))
            return &mTracked[i];
    // A new record goes at the end, so its slot number equals the old count. The recorded position
    // is not written here; it still has the zeros that construction or removeAt left there.
    if (mTrackedCount < kMaxTrackedActors) {
        TrackedActor& record = mTracked[mTrackedCount];
        record.mActor.set(attacker);
        record.mWorldId = id;
        record.mIndex = uint8_t(mTrackedCount);
        record.mPlayer = -1;
        ++mTrackedCount;
        return &record;
    }
    std::printf("Ran out of tracked actors in CCombatManager, return last tracked actor. Increase kMaxTrackedActors");
    std::fflush(stdout);
    return &mTracked[kMaxTrackedActors - 1];
}

// Chooses in two passes: the smallest load first, then distance if the loads do not separate the
// candidates. The record's own mPlayer is neither read nor written, so the record must not be in a
// player's list already, and the result has to be stored for removeAt and releasePlayer to stay
// consistent.
int32_t CCombatManager::assignPlayer(TrackedActor* record)
{
    if (!record)
        return -1;
    int32_t candidates[kMaxPlayers];
    CActor* heroes[kMaxPlayers];
    uint32_t candidateCount = 0;
    for (uint32_t i = 0; i < mPlayerCount && i < kMaxPlayers; ++i) {
        CActor* hero = resolveActor(mPlayers[i]);
        // Dead heroes keep their player slot but take no new attackers. The two candidate arrays
        // are packed, so position c in them is not the player number; candidates[c] is.
        if (hero && !(Kiv::Gameplay::getWorldFlags(hero) & Kiv::Gameplay::kActorFlagDead)) {
            heroes[candidateCount] = hero;
            candidates[candidateCount++] = int32_t(i);
        }
    }
    if (candidateCount == 0)
        return -1;
    uint32_t chosen = 0;
    uint32_t largest = mAssignmentCounts[candidates[0]];
    for (uint32_t c = 1; c < candidateCount; ++c) {
        const uint32_t load = mAssignmentCounts[candidates[c]];
        if (load < mAssignmentCounts[candidates[chosen]])
            chosen = c;
        if (load > largest)
            largest = load;
    }
    // Smallest equal to largest means that all candidates carry the same load, and just then
    // distance decides. Loads 2, 2, 2 go to the nearest hero; loads 2, 1, 1 go to the second
    // candidate, the first one found with load 1, without measuring.
    if (mPlayerCount > 1 && candidateCount >= 2 && mAssignmentCounts[candidates[chosen]] == largest) {
        // If the attacker is gone there is no position to measure from, and the first candidate
        // stays chosen.
        if (CActor* attacker = resolveActor(record->mActor)) {
            const Kiv::Math::Vector3 from = attacker->getPosition();
            float best = 0.0f;
            for (uint32_t c = 0; c < candidateCount; ++c) {
                const float distance = squaredDistance(from, heroes[c]->getPosition());
                if (c == 0 || distance < best) {
                    best = distance;
                    chosen = c;
                }
            }
        }
    }
    const int32_t player = candidates[chosen];
    uint32_t& count = mAssignmentCounts[player];
    // The bound protects the fixed-size list. With a full list the player is still returned, but
    // no entry is added.
    if (count < kMaxTrackedActors)
        mAssignments[player][count++] = record->mIndex;
    return player;
}

// Measures on the ground plane, x and z, in squared units. Equal distances keep the lower slot
// because the comparison is strict. When nothing qualifies, outPosition is left untouched, so
// callers must test the result before reading it.
int32_t CCombatManager::nearestOtherTracked(uint64_t worldId, float* outPosition, float x, float z)
{
    int32_t nearest = -1;
    float best = 0.0f;
    for (uint32_t i = 0; i < mTrackedCount; ++i) {
        const float dx = mTracked[i].mRecordedX - x;
        const float dz = mTracked[i].mRecordedZ - z;
        const float distance = dx * dx + dz * dz;
        // The excluded actor is only looked for among the records that
        // would become the nearest.
        if ((nearest < 0 || distance < best) && !holds(mTracked[i], worldId)) {
            best = distance;
            nearest = int32_t(i);
        }
    }
    if (nearest >= 0 && outPosition) {
        outPosition[0] = mTracked[nearest].mRecordedX;
        outPosition[1] = mTracked[nearest].mRecordedZ;
    }
    return nearest;
}

// Runs the arithmetic tests before the mesh query, so a position that is too close never reaches
// the navigation manager. Both limits are squares: to keep 3 units away, pass 9. A distance
// exactly on the limit passes.
bool CCombatManager::isPositionFree(CActor* attacker, float x, float z, float minSquaredToAttacker,
                                    float minSquaredToOthers)
{
    if (!attacker)
        return false;
    const Kiv::Math::Vector3 at = attacker->getPosition();
    const float dx = x - at.x;
    const float dz = z - at.z;
    // Written so that a NaN anywhere fails the comparison.
    if (!(dx * dx + dz * dz >= minSquaredToAttacker))
        return false;
    float other[2];
    if (nearestOtherTracked(Kiv::Gameplay::getWorldId(attacker), other, x, z) >= 0) {
        const float ox = other[0] - x;
        const float oz = other[1] - z;
        if (!(ox * ox + oz * oz >= minSquaredToOthers))
            return false;
    }
    // Until resolveNavMesh has found the mesh, no position counts as free.
    if (mNavMeshSlot < 0)
        return false;
    Kiv::Gameplay::NavigationManager* navigation = Kiv::Gameplay::NavigationManager::current();
    // The caller gives no height, so the attacker's own is used for the mesh search. The polygon
    // found is not used further; the answer is whether the search succeeded.
    const Kiv::Math::Vector3 point{x, at.y, z};
    const Kiv::Math::Vector3 extents = Kiv::Gameplay::NavigationManager::kDefaultHalfExtents;
    uint32_t polygon = 0;
    return navigation && navigation->findNearest(mNavMeshSlot, point, &polygon, nullptr, &extents);
}

int32_t CCombatManager::findPlayer(uint64_t worldId)
{
    for (uint32_t i = 0; i < mPlayerCount && i < kMaxPlayers; ++i) {
        CActor* hero = resolveActor(mPlayers[i]);
        if (hero && Kiv::Gameplay::getWorldId(hero) == worldId)
            return int32_t(i);
    }
    return -1;
}

// Unassigns the player's attackers without untracking them: each listed record gets mPlayer -1, so
// a later removeAt will not search this list for it. Old entries stay in the array but lie beyond
// the zeroed count. The player number must be below kMaxPlayers, as it is not checked.
void CCombatManager::releasePlayer(uint32_t player)
{
    for (uint32_t i = 0; i < mAssignmentCounts[player]; ++i) {
        const int32_t index = mAssignments[player][i];
        if (index >= 0 && uint32_t(index) < kMaxTrackedActors)
            mTracked[index].mPlayer = -1;
    }
    mAssignmentCounts[player] = 0;
}

void CCombatManager::onHeroReady(CActor* hero)
{
    if (!hero || mPlayerCount >= kMaxPlayers)
        return;
    // The slot taken here starts with an empty assignment list, because onPrePlayerLeave empties
    // the last list before lowering the count.
    mPlayers[mPlayerCount++].set(hero);
}

// A dead hero stays in mPlayers and loses its attackers, which become unassigned; another dead
// actor loses its own record instead.
void CCombatManager::onActorDeath(CActor* actor)
{
    if (!actor)
        return;
    if (!(Kiv::Gameplay::getWorldFlags(actor) & kActorFlagPlayerHero)) {
        untrack(actor);
        return;
    }
    const int32_t player = findPlayer(Kiv::Gameplay::getWorldId(actor));
    if (player >= 0)
        releasePlayer(uint32_t(player));
}

void CCombatManager::onPrePlayerLeave(uint64_t worldId)
{
    const int32_t player = findPlayer(worldId);
    if (player < 0)
        return;
    // The last player moves into the freed place, which changes its number. Its attackers still
    // carry the old number, so both lists are emptied before the move and not renumbered. With
    // three players, if player 0 leaves, lists 0 and 2 are emptied, hero 2 becomes player 0 and
    // the count drops to 2.
    const uint32_t last = mPlayerCount - 1;
    releasePlayer(uint32_t(player));
    releasePlayer(last);
    mPlayers[player] = mPlayers[last];
    if (last != uint32_t(player))
        mPlayers[last].reset();
    --mPlayerCount;
}

// Tries both roles, since the actor may be an attacker or a hero; each lookup does nothing when it
// finds no match. Unlike a death, a destroyed hero also gives up its player slot.
void CCombatManager::onActorDestroyed(CActor* actor)
{
    if (!actor)
        return;
    untrack(actor);
    onPrePlayerLeave(Kiv::Gameplay::getWorldId(actor));
}

void CCombatManager::untrack(CActor* actor)
{
    const uint64_t id = Kiv::Gameplay::getWorldId(actor);
    for (uint32_t i = 0; i < mTrackedCount; ++i) {
        if (holds(mTracked[i], id)) {
            removeAt(i);
            return;
        }
    }
}

void CCombatManager::dropVanished()
{
    // From the end: a record moved into a freed slot has been looked at.
    for (uint32_t i = mTrackedCount; i-- > 0;)
        if (!mTracked[i].mActor.resolve())
            removeAt(i);
}

// Keeps three numbers in step for each remaining record: its slot, its mIndex and its entry in a
// player's list. With five records, removing slot 1 moves record 4 there, changes list entry 4 to
// 1 and sets mIndex to 1. Pointers to either slot no longer mean the same record afterwards.
void CCombatManager::removeAt(uint32_t slot)
{
    if (slot >= mTrackedCount)
        return;
    // Out of its player's list: the list's last entry takes its place.
    const auto removeFromList = [this](int32_t player, int32_t index) {
        if (player < 0 || uint32_t(player) >= kMaxPlayers)
            return;
        uint32_t& count = mAssignmentCounts[player];
        for (uint32_t i = 0; i < count; ++i) {
            if (mAssignments[player][i] == index) {
                mAssignments[player][i] = mAssignments[player][count - 1];
                --count;
                return;
            }
        }
    };
    // Must come before the renumbering below. If both records share a player, renumbering first
    // would put the slot number in that list twice, and this search could delete the moved
    // record's entry.
    removeFromList(mTracked[slot].mPlayer, int32_t(slot));
    // The last record moves into the freed slot.
    const uint32_t last = mTrackedCount - 1;
    if (slot != last) {
        TrackedActor& moved = mTracked[last];
        const int32_t player = moved.mPlayer;
        if (player >= 0 && uint32_t(player) < kMaxPlayers)
            for (uint32_t i = 0; i < mAssignmentCounts[player]; ++i)
                if (mAssignments[player][i] == int32_t(last)) {
                    mAssignments[player][i] = int32_t(slot);
                    break;
                }
        mTracked[slot] = moved;
        mTracked[slot].mIndex = uint8_t(slot);
    }
    // Restores the defaults, so the next record appended here does not inherit a position or hold
    // on to the old handle.
    mTracked[last] = TrackedActor();
    --mTrackedCount;
}

void CCombatManager::resolveNavMesh(Component* component)
{
    auto* manager = static_cast<CCombatManager*>(component);
    // A slot of -1 means not found yet, so the lookup repeats on each phase-5 call until a mesh
    // turns up, and the stored slot is then kept.
    if (manager->mNavMeshSlot != -1)
        return;
    if (Kiv::Gameplay::CNavMesh* mesh = Kiv::Gameplay::CNavMesh::findByName(kNavMeshName))
        manager->mNavMeshSlot = mesh->getSlot();
}

void CCombatManager::onMessage(Component* component, uint32_t hash, ...)
{
    // The hash is tested before the arguments are read, because va_arg is valid only if the type
    // named matches what the sender passed for that message.
    if (hash != Kiv::Gameplay::ActorLifecycle::kMsgActorDestroying)
        return;
    va_list arguments;
    va_start(arguments, hash);
    CActor* actor = va_arg(arguments, CActor*);
    va_end(arguments);
    static_cast<CCombatManager*>(component)->onActorDestroyed(actor);
}

void registerCombatManager(Kiv::Gameplay::ComponentRegistry& registry)
{
    registry.setHandler(5, &CCombatManager::resolveNavMesh, false);
    registry.addMessageHandler(Kiv::Gameplay::ActorLifecycle::kMsgActorDestroying, &CCombatManager::onMessage);
}

} // namespace Kiv::Solvane
