#pragma once
// The announcer model: it turns the game's announcements
// ("gameEvent_onAnnouncement") into a paced sequence of banners. An
// announcement is shown at once or queued in a ring of ten (a full ring
// loses its oldest entry); once per frame the HUD's model controller ticks
// it and the next queued one is shown when the previous one's gap has run
// out. It starts paused until the local player's actor spawns (then waits
// two seconds before the first queued one), a narrative pause freezes it,
// and after the match state is posted new announcements are dropped while
// the queue drains. One instance lives for a run of the in-game view
// (created when absent, destroyed before the HUD model). While a reward
// ceremony runs the HUD holds it and tells its clear listeners to take the
// banner down. Frame thread only; no lock.
#include "Client/Models/CallbackList.h"
#include "Common/DesignData/DesignRecord.h"
#include "KivBase/Text/WString.h"

#include <cstdint>
#include <string>

namespace Kiv::Gameplay {
class CActor;
}

namespace Kiv::Solvane {

// One announcement as the banner shows it: its name, skin, texts, glyph,
// sound (empty for none), duration and gap, up to two actors (a player by
// its literal name, another actor by its definition's name key), the values
// of "[VAR1]" to "[VAR3]" and whether it counts down. An empty record has
// empty texts, zero timing, cleared flags and zero numbers.
struct AnnouncementRecord {
    std::string mName;
    int32_t mSkin = 0;
    std::string mTitleKey;
    std::string mSubtitleKey;
    std::string mIntent;
    std::string mSound;
    float mDuration = 0.0f;
    float mGap = 0.0f;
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

    static constexpr uint32_t kQueueSize = 10;
    // The wait before the first queued announcement after the local
    // player's actor spawns.
    static constexpr float kSpawnGap = 2.0f;

    // The instance, made when there is none (paused, nothing queued) and
    // subscribed as "Announcer" to the announcement, its cancellation, the
    // match state post, the local player's spawn and the narrative pause.
    static Announcer* instance();
    // Unsubscribes and frees the instance; nothing without one.
    static void destroy();
    // The instance, or null.
    static Announcer* get();

    // Records listed once each; called with a null argument.
    bool addClearListener(const Listener& listener) { return mClearListeners.add(listener); }
    bool removeClearListener(const Listener& listener) { return mClearListeners.remove(listener); }
    uint32_t clearListenerCount() const { return mClearListeners.count(); }
    // Calls the clear listeners: the banner shown is cut short. The queue
    // stays.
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

    // Once per frame: unless paused, runs the timers down by the frame's
    // delta and shows the next queued announcement once the gap is over
    // (clearing one still on screen first).
    void tick();

    // An announcement as "gameEvent_onAnnouncement" brings it (the team is
    // not read).
    void announce(uint32_t key, Kiv::Gameplay::CActor* first, Kiv::Gameplay::CActor* second, int32_t var1,
                  int32_t var2, int32_t var3, bool immediate);

    uint32_t queuedCount() const { return mCount; }
    bool isPaused() const { return mbPaused; }
    bool isMatchOver() const { return mbMatchOver; }
    float displayTimer() const { return mDisplayTimer; }
    float gapTimer() const { return mGapTimer; }

    Announcer(const Announcer&) = delete;
    Announcer& operator=(const Announcer&) = delete;

private:
    Announcer();
    ~Announcer();

    static void onAnnouncement(void* self, uint32_t key, Kiv::Gameplay::CActor* first,
                               Kiv::Gameplay::CActor* second, int8_t team, uint32_t var1, uint32_t var2,
                               uint32_t var3, uint8_t immediate);
    static void onCancelAnnouncement(void* self);
    static void onMatchStatePost(void* self);
    static void onLocalPlayerSpawn(void* self, Kiv::Gameplay::CActor* actor);
    static void onNarrativePause(void* self, uint8_t paused);

    const void* announcementSet();
    void fill(AnnouncementRecord& record, const void* set, uint32_t key, Kiv::Gameplay::CActor* first,
              Kiv::Gameplay::CActor* second, int32_t var1, int32_t var2, int32_t var3) const;
    void startTimers(const AnnouncementRecord& record);

    CallbackList mClearListeners;
    CallbackList mShowHandlers;
    AnnouncementRecord mQueue[kQueueSize];
    uint32_t mStart = 0;
    uint32_t mCount = 0;
    float mDisplayTimer = 0.0f;
    float mGapTimer = 0.0f;
    bool mbMatchOver = false;
    bool mbPaused = true;
    bool mbHeld = false;
};

} // namespace Kiv::Solvane
