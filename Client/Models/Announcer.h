#pragma once
// The announcer model: it paces the game's announcements onto the HUD's
// banner. One instance lives for a run of the in-game view (created when
// absent, destroyed before the HUD model); the HUD's model controller updates
// it once per frame. While a reward ceremony runs the HUD holds it and tells
// its clear listeners to take the banner down. This is its least form: the
// hold, the listeners and the update; the queue of announcements comes with
// the banner. Frame thread only.
#include "Client/Models/CallbackList.h"
#include "KivBase/Text/WString.h"

#include <cstdint>
#include <string>

namespace Kiv::Solvane {

// One announcement as the banner shows it: its name, skin, texts, sound and
// duration, up to two players (each by a literal name or a localisation
// key), the values of "[VAR1]" to "[VAR3]" and whether it counts down.
struct AnnouncementRecord {
    std::string mName;
    int32_t mSkin = 0;
    std::string mTitleKey;
    std::string mSubtitleKey;
    std::string mIntent;
    std::string mSound;
    float mDuration = 0.0f;
    uint8_t mbHasPlayer1 = 0;
    uint8_t mbHasPlayer2 = 0;
    uint8_t mbPlayer1Literal = 0;
    uint8_t mbPlayer2Literal = 0;
    uint8_t mbPlayer1Key = 0;
    uint8_t mbPlayer2Key = 0;
    Kiv::Base::WString mPlayer1Name;
    Kiv::Base::WString mPlayer2Name;
    std::string mPlayer1Key;
    std::string mPlayer2Key;
    int32_t mValues[3] = {0, 0, 0};
    uint8_t mbCountdown = 0;
};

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

    // The show handlers, listed once each, are called with the record
    // shown (an AnnouncementRecord*); the clear listeners above are the hide
    // handlers that cut an announcement short.
    bool addShowHandler(const Listener& handler) { return mShowHandlers.add(handler); }
    bool removeShowHandler(const Listener& handler) { return mShowHandlers.remove(handler); }
    uint32_t showHandlerCount() const { return mShowHandlers.count(); }
    // Calls the show handlers with the record; they copy what they keep.
    void show(const AnnouncementRecord& record) { mShowHandlers.invokeAll(const_cast<AnnouncementRecord*>(&record)); }

    // Copies every field of source into destination.
    static void copyRecord(AnnouncementRecord& destination, const AnnouncementRecord& source);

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
    CallbackList mShowHandlers;
    bool mbHeld = false;
};

} // namespace Kiv::Solvane
