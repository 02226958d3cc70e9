#pragma once
// The in-game HUD's view of the match state that no single widget owns: the
// match is over, every local hero is down, every hero is down. One instance
// lives for a run of the in-game view (created when absent, destroyed after
// the announcer); the HUD's model controller listens to it and updates it
// once per frame, and a change reaches the listeners at the next update.
// This is its least form: the match end comes from the game bus, the down
// flags are handed in. Frame thread only.
#include "Client/Models/CallbackList.h"

#include <cstdint>

namespace Kiv::Solvane {

class HUDModel {
public:
    using Listener = CallbackList::Callback;

    // The instance, made (and subscribed to "gameEvent_onMatchStatePost" on
    // the game bus) when there is none.
    static HUDModel* instance();
    // Unsubscribes and frees the instance; nothing without one.
    static void destroy();
    // The instance, or null.
    static HUDModel* get();

    // Each record is listed once; called with a null argument.
    bool addListener(const Listener& listener) { return mListeners.add(listener); }
    bool removeListener(const Listener& listener) { return mListeners.remove(listener); }
    uint32_t listenerCount() const { return mListeners.count(); }

    // Once per frame: after a change, every listener once.
    void update();

    // Set by the first "gameEvent_onMatchStatePost"; never cleared.
    bool isMatchOver() const { return mbMatchOver; }
    // At least one local hero exists and none is alive.
    bool isEveryLocalHeroDown() const { return mbLocalHeroesDown; }
    // No hero is alive (also when there is none).
    bool isEveryHeroDown() const { return mbAllHeroesDown; }
    // The down flags, as the hero walk found them.
    void setHeroesDown(bool everyLocalHeroDown, bool everyHeroDown);

    HUDModel(const HUDModel&) = delete;
    HUDModel& operator=(const HUDModel&) = delete;

private:
    HUDModel();
    ~HUDModel();
    static void onMatchStatePost(void* self);

    CallbackList mListeners;
    bool mbDirty = false;
    bool mbMatchOver = false;
    bool mbLocalHeroesDown = false;
    bool mbAllHeroesDown = false;
};

} // namespace Kiv::Solvane
