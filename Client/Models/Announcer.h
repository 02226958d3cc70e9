#pragma once
// The announcer model: it paces the game's announcements onto the HUD's
// banner. One instance lives for a run of the in-game view (created when
// absent, destroyed before the HUD model); the HUD's model controller updates
// it once per frame. While a reward ceremony runs the HUD holds it and tells
// its clear listeners to take the banner down. This is its least form: the
// hold, the listeners and the update; the queue of announcements comes with
// the banner. Frame thread only.
#include "Client/Models/CallbackList.h"

namespace Kiv::Solvane {

class Announcer {
public:
    using Listener = CallbackList::Callback;

    // The instance, made when there is none.
    static Announcer* instance();
    // Frees the instance; nothing without one.
    static void destroy();
    // The instance, or null.
    static Announcer* get();

    // Records listed once each; called with a null argument.
    bool addClearListener(const Listener& listener) { return mClearListeners.add(listener); }
    bool removeClearListener(const Listener& listener) { return mClearListeners.remove(listener); }
    uint32_t clearListenerCount() const { return mClearListeners.count(); }
    // Calls the clear listeners: the banner shown is cut short.
    void clearDisplay() { mClearListeners.invokeAll(nullptr); }

    // Set while a ceremony holds the announcements back.
    void setHeld(bool held) { mbHeld = held; }
    bool isHeld() const { return mbHeld; }

    // Once per frame.
    void update() {}

    Announcer(const Announcer&) = delete;
    Announcer& operator=(const Announcer&) = delete;

private:
    Announcer() = default;
    ~Announcer() = default;

    CallbackList mClearListeners;
    bool mbHeld = false;
};

} // namespace Kiv::Solvane
