#pragma once
// The in-game HUD's view of the match state that no single widget owns: the
// level being played and its display name, the two teams and which one is
// the local player's, seven per-team counters kept in the teams' script
// memory, whether the match state was posted, whether the local player is
// down and whether every player is down. It hears game events on the game
// bus; the HUD's model controller ticks it once per frame, and a change
// reaches the state listeners at the next tick. One instance lives for a run
// of the in-game view (created when absent, destroyed after the announcer).
// Frame thread only; no lock.
#include "Client/Models/CallbackList.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Text/WString.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
class CTeam;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

class HUDModel {
public:
    using Listener = CallbackList::Callback;

    // The seven team counters by their script-memory keys: counters 0 to 2
    // tell team group 1's listeners, 3 to 5 group 2's, 6 group 3's.
    static constexpr uint32_t kCounterCount = 7;
    static constexpr uint32_t kCounterKeys[kCounterCount] = {0xd22f9095u, 0x9736b349u, 0x27effb13u, 0x6ba53433u,
                                                             0xd80136dbu, 0xb47085c9u, 0x4433b037u};
    // The local team slot while the local player is on neither team.
    static constexpr int32_t kNoTeamSlot = 2;

    // "gameEvent_onModifyTeamScriptMemoryInt" (uint8_t team, uint32_t key,
    // int32_t value, uint32_t operation, uint8_t flag): a team's counter may
    // have changed; the value is read back from the team's script memory and
    // the flag is handed to the group's listeners.
    static constexpr const char* kModifyTeamCounterEvent = "gameEvent_onModifyTeamScriptMemoryInt";

    // The instance, made when there is none and subscribed (as "HUDModel")
    // to the level creation, the match state post, the revive, death and
    // hero-ready events and the team counter event.
    static HUDModel* instance();
    // Unsubscribes and frees the instance; nothing without one.
    static void destroy();
    // The instance, or null.
    static HUDModel* get();

    // The state listeners, each record listed once; called with a null
    // argument at the tick after a change.
    bool addListener(const Listener& listener) { return mListeners.add(listener); }
    bool removeListener(const Listener& listener) { return mListeners.remove(listener); }
    uint32_t listenerCount() const { return mListeners.count(); }
    // Team-group listeners (group 1 to 3), called with a bool*; false for
    // another group.
    bool addTeamGroupListener(uint32_t group, const Listener& listener);
    bool removeTeamGroupListener(uint32_t group, const Listener& listener);

    // Once per frame: follows the local player's team, then after a change
    // calls every state listener once.
    void tick();

    // The level's definition record (null until a level with a definition
    // was created), its id and its localised name.
    const void* levelDefinition() const { return mpLevelDefinition; }
    uint32_t levelId() const { return mLevelId; }
    const Kiv::Base::WString& levelName() const { return mLevelName; }
    // The team of slot 0 (team 1) or slot 1 (team 2), or null (also once
    // that team is gone).
    Kiv::Gameplay::CTeam* team(uint32_t slot) const;
    int32_t teamCount() const { return mTeamCount; }
    // 0 for team 1, 1 for team 2, kNoTeamSlot otherwise.
    int32_t localTeamSlot() const { return mLocalTeamSlot; }
    // Counter 0 to 6 of team slot 0 or 1; 0 outside.
    int32_t counter(uint32_t counter, uint32_t slot) const
    {
        return counter < kCounterCount && slot < 2 ? mCounters[counter][slot] : 0;
    }

    // Set by the first "gameEvent_onMatchStatePost"; never cleared.
    bool isMatchOver() const { return mbMatchOver; }
    // At least one local player's actor exists and none is alive.
    bool isEveryLocalHeroDown() const { return mbLocalHeroesDown; }
    // No player's actor is alive (also when there is none).
    bool isEveryHeroDown() const { return mbAllHeroesDown; }
    // The down flags as given, as if a walk had found them; marks a change.
    void setHeroesDown(bool everyLocalHeroDown, bool everyHeroDown);

    HUDModel(const HUDModel&) = delete;
    HUDModel& operator=(const HUDModel&) = delete;

private:
    HUDModel();
    ~HUDModel();

    static void onLevelCreated(void* self, const uint32_t* levelId);
    static void onMatchStatePost(void* self);
    static void onActorRevive(void* self, Kiv::Gameplay::CActor* actor, uint32_t mode);
    static void onActorDeath(void* self, Kiv::Gameplay::CActor* victim, Kiv::Gameplay::CActor* killer, int32_t kind,
                             float weight, const void* direction, float x, float y, float z);
    static void onHeroReady(void* self, Kiv::Gameplay::CActor* actor);
    static void onTeamCounter(void* self, uint8_t team, uint32_t key, int32_t value, uint32_t operation,
                              uint8_t flag);

    void setUpLevel(const uint32_t* levelId);
    void updateDownFlags();
    void updateCounter(uint8_t team, uint32_t key, uint8_t flag);
    CallbackList* teamGroup(uint32_t group);

    CallbackList mListeners;
    CallbackList mTeamGroups[3];
    const void* mpLevelDefinition = nullptr;
    uint32_t mLevelId = 0;
    Kiv::Base::WString mLevelName;
    mutable Kiv::Gameplay::WeakHandle mTeams[2];
    int32_t mTeamCount = 0;
    int32_t mCounters[kCounterCount][2] = {};
    int32_t mLocalTeamSlot = kNoTeamSlot;
    bool mbDirty = false;
    bool mbMatchOver = false;
    bool mbLocalHeroesDown = false;
    bool mbAllHeroesDown = false;
};

} // namespace Kiv::Solvane
