#pragma once
// The arena's player details: during an arena run a player browses, player
// by player, what each carries in this run. One record per player actor is
// gathered when the screen shows: the hero, the arena level, the run time,
// the currencies, the health (the local player's only), the powers (four
// slots and a paged list) and the arena's modifiers (a paged list); the
// record of the actor asked for is shown first. Under authority the game
// pauses while it shows and the shown player cannot change. Each record
// keeps its own actor and arena level, so the stats page and the level read
// the shown player. A blocked controller ignores its view. Frame thread
// only.
#include "Client/Views/ArenaMode/RunDetailsListener.h"
#include "Client/Views/RunDetails/RunDetailsPlayer.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Scheduler/Callable.h"
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivUIML/Elements/ScreenModelController.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Solvane {

class ArenaRunDetailsVC;

// One player of the arena run: the run details' player data, with the
// player's peer id (its key when it leaves), platform family, display name
// (kept, not shown), arena level and actor.
struct RunDetailsPlayerRecord : RunDetailsPlayer {
    uint32_t mPlatformFamily = 0;
    std::string mPeerId;
    Kiv::Base::WString mDisplayName;
    int32_t mArenaLevel = 1;
    mutable Kiv::Gameplay::ActorReference mActor;
};

class ArenaRunDetailsMC : public Kiv::UI::ScreenModelController, public RunDetailsListener {
public:
    static constexpr const char* kScreenName = "Run_Details";
    static constexpr const char* kSubscriber = "ArenaRunDetailsMC";
    static constexpr const char* kPlayerLeaveEvent = "gameEvent_onPlayerLeave";
    static constexpr uint64_t kPlayerActorFlag = 0x40000;
    // The game mode kind whose players see no health bar.
    static constexpr uint32_t kTutorialKind = 1;
    // The platform family of this device.
    static constexpr uint32_t kDeviceFamily = 2;

    // Makes the view (this is its listener), listens for players leaving and
    // reports the screen entered.
    ArenaRunDetailsMC();
    // Reports the screen closed.
    ~ArenaRunDetailsMC() override;

    // The opener: shows the screen on the actor's record.
    void show(bool authority, Kiv::Gameplay::CActor* actor);
    void setBlocked(bool blocked) { mbBlocked = blocked; }
    bool isBlocked() const { return mbBlocked; }
    // Called with this controller after the screen is dismissed.
    void setCloseCallback(const Kiv::Composite::Callable& callback) { mCloseCallback = callback; }

    void refreshView() override;
    // Leaves the pause (also when show did not enter it), dismisses the view
    // and tells the close callback.
    void close() override;
    void previousPowerPage() override { turnPowerPage(-1); }
    void nextPowerPage() override { turnPowerPage(1); }
    void previousModifierPage() override { turnModifierPage(-1); }
    void nextModifierPage() override { turnModifierPage(1); }
    void previousPlayer() override { turnPlayer(-1); }
    void nextPlayer() override { turnPlayer(1); }
    // The shown player's run time and counts again, from its own actor.
    void refreshStats() override;
    void openInfoPopup() override;
    void statsClosed() override {}
    void back() override { close(); }
    bool canInteract() override;

    // Drops the records of the peer (byte for byte); the first record left
    // becomes current. The view shows the old values until the next change.
    void onPlayerLeave(const char* peerId);

    ArenaRunDetailsVC* view() const { return mpView; }
    const std::vector<RunDetailsPlayerRecord>& records() const { return mRecords; }
    // The shown record; null for none.
    const RunDetailsPlayerRecord* current() const
    {
        return mCurrent < mRecords.size() ? &mRecords[mCurrent] : nullptr;
    }
    bool isAuthority() const { return mbAuthority; }

private:
    void gatherPlayers(Kiv::Gameplay::CActor* requested);
    void fillRecord(RunDetailsPlayerRecord& record, Kiv::Gameplay::CActor* actor);
    void turnPowerPage(int step);
    void turnModifierPage(int step);
    void turnPlayer(int step);

    ArenaRunDetailsVC* mpView = nullptr;
    Kiv::Composite::Callable mCloseCallback;
    std::vector<RunDetailsPlayerRecord> mRecords;
    size_t mCurrent = 0;
    bool mbAuthority = false;
    bool mbBlocked = false;
};

} // namespace Kiv::Solvane
