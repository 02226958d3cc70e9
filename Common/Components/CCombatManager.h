#pragma once
// The level's combat manager: spreads the enemies that attack the players
// over the players and keeps them apart. It lists the players' heroes and
// the tracked attackers; each attacker is assigned to the player with the
// fewest attackers (the nearest on a tie) and carries the ground position it
// last chose, so that others can keep their distance. The AI placement
// behaviours are its callers; game events and the actor-destroy message keep
// the lists current.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
class ComponentRegistry;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

// One tracked attacker.
struct TrackedActor {
    Kiv::Gameplay::WeakHandle mActor;
    uint8_t mIndex = 0;    // its place in the tracked list
    int8_t mPlayer = -1;   // the assigned player, -1 for none
    float mRecordedX = 0.0f; // the ground position last chosen for it
    float mRecordedZ = 0.0f;
    // The actor's world id when it was tracked: scans compare it before
    // they look at the handle.
    uint64_t mWorldId = 0;
};

class CCombatManager : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kMaxPlayers = 4;
    static constexpr uint32_t kMaxTrackedActors = 64;
    // The arena's navigation mesh.
    static constexpr uint32_t kNavMeshName = 0x2cd52ea3;

    // Subscribes to the death, hero-ready and pre-player-leave events.
    CCombatManager();
    ~CCombatManager() override;

    // The attacker's record, appended (unassigned) when it has none. With
    // every record in use, a message goes to standard output and the last
    // record is shared. Records of actors gone without a death or destroy
    // message (a destroy that told no one) are dropped first, so that they
    // neither fill the list nor weigh on their player's load. The answer
    // holds until the next findOrTrack, untrack, death or destroy message.
    TrackedActor* findOrTrack(Kiv::Gameplay::CActor* attacker);
    // The living player with the fewest attackers (the nearest of equally
    // loaded players), the record appended to its list; -1 when no player
    // qualifies. The caller stores the result in the record.
    int32_t assignPlayer(TrackedActor* record);
    // The tracked record (not of the actor with the world id) whose recorded
    // position is nearest to (x, z); -1 when there is none. Its position goes
    // to outPosition when given.
    int32_t nearestOtherTracked(uint64_t worldId, float* outPosition, float x, float z);
    // Whether (x, z) keeps the distances to the attacker and to the nearest
    // other tracked record and lies on the arena's navigation mesh. NaN
    // fails.
    bool isPositionFree(Kiv::Gameplay::CActor* attacker, float x, float z, float minSquaredToAttacker,
                        float minSquaredToOthers);

    // The game events and the destroy message.
    void onActorDeath(Kiv::Gameplay::CActor* actor);
    void onHeroReady(Kiv::Gameplay::CActor* hero);
    void onPrePlayerLeave(uint64_t worldId);
    void onActorDestroyed(Kiv::Gameplay::CActor* actor);
    // Removes the actor's record, keeping the assignment lists consistent.
    void untrack(Kiv::Gameplay::CActor* actor);
    // Phase 5: finds the arena's navigation mesh once.
    static void resolveNavMesh(Kiv::Gameplay::Component* component);
    static void onMessage(Kiv::Gameplay::Component* component, uint32_t hash, ...);

    Kiv::Gameplay::WeakHandle mPlayers[kMaxPlayers];
    uint32_t mPlayerCount = 0;
    int32_t mAssignments[kMaxPlayers][kMaxTrackedActors] = {};
    uint32_t mAssignmentCounts[kMaxPlayers] = {};
    TrackedActor mTracked[kMaxTrackedActors];
    uint32_t mTrackedCount = 0;
    int32_t mNavMeshSlot = -1;

private:
    // Whether the record's actor is live and has the world id; a stale
    // handle is cleared.
    bool holds(TrackedActor& record, uint64_t worldId);
    // The player whose hero has the world id, -1 when none.
    int32_t findPlayer(uint64_t worldId);
    void releasePlayer(uint32_t player);
    // Drops the records whose actor is gone.
    void dropVanished();
    // Removes the record at the slot: out of its player's list (the list's
    // last entry takes its place), the last record moved into the slot.
    void removeAt(uint32_t slot);
};

// Registers the phase-5 mesh lookup and the destroy handler on the type
// being registered.
void registerCombatManager(Kiv::Gameplay::ComponentRegistry& registry);

} // namespace Kiv::Solvane
