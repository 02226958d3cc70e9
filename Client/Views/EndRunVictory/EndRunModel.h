#pragma once
// What the two end-of-run screens share (the victory and the arena's): one
// record per player actor, the local one shown first, its pages and the
// players turning round, the profile's run and lifetime statistics pushed
// by name, a new best time (the local player's run) and best streak saved,
// and close, back and the global back leaving the menu pause, dismissing
// the view and telling the close callback. Under authority the game pauses
// while it shows and the shown player stays the local one. Each record
// keeps its own actor, so the stats and the best time read the shown and
// the local player. What a record holds and how it is shown is the
// screen's. Frame thread only.
#include "Client/Helpers/RunDetailsEntries.h"
#include "Client/Views/EndRunVictory/EndRunListener.h"
#include "Client/Views/EndRunVictory/RunSummary.h"
#include "Client/Views/Screens/EndScreenMC.h"
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"
#include "KivGameplay/Common/Actions/ActorReference.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Kiv::Solvane {

class EndRunVictoryVC;

// One player of the finished run.
struct EndRunPlayerRecord {
    bool mbLocalPlayer = false;
    int32_t mStats[RunSummary::kStatCount] = {};
    uint32_t mHeroIndex = 0;
    uint32_t mPlatformFamily = 3;
    Kiv::Base::String mTimeText;
    Kiv::Base::WString mDisplayName;
    std::vector<RunDetailsPowerEntry> mPowers;
    std::vector<std::vector<RunDetailsPowerEntry>> mPowerPages;
    size_t mCurrentPowerPage = 0;
    std::vector<RunDetailsModifierEntry> mModifiers;
    std::vector<std::vector<RunDetailsModifierEntry>> mModifierPages;
    size_t mCurrentModifierPage = 0;
    // The first power found for each slot 0 to 3.
    std::map<int32_t, RunDetailsPowerEntry> mPowerSlots;
    RunDetailsModifierEntry mArtifact;
    // The player's actor and its run time.
    Kiv::Gameplay::ActorReference mActor;
    float mRunTime = 0.0f;
    // The arena's player level (the arena screen only).
    uint32_t mArenaLevel = 1;
};

class EndRunModel : public EndScreenMC, public EndRunListener {
public:
    static constexpr const char* kScreenName = "End_Run_Victory";
    static constexpr uint32_t kStatisticCount = 354;
    // The statistics the screens keep by number.
    static constexpr uint32_t kCurrentStreakStat = 13;
    static constexpr uint32_t kBestStreakStat = 14;
    static constexpr uint32_t kBestTimeStat = 15;

    ~EndRunModel() override;

    // The opener: refreshes the screen for local player 0.
    void start();
    // Opens the screen for the actor (the requested player).
    void show(Kiv::Gameplay::CActor* actor);

    void refreshView() override;
    void close() override;
    void previousPowerPage() override { turnPowerPage(-1); }
    void nextPowerPage() override { turnPowerPage(1); }
    void previousModifierPage() override { turnModifierPage(-1); }
    void nextModifierPage() override { turnModifierPage(1); }
    void previousPlayer() override { turnPlayer(-1); }
    void nextPlayer() override { turnPlayer(1); }
    void refreshStats() override;
    void statsClosed() override {}
    void back() override { close(); }
    void onGlobalBackClicked() { close(); }

    // "%ld h ", "%ld min " and "%ld s" of the whole seconds (hours and
    // minutes only when reached); a negative or unknown time is 0 s.
    static Kiv::Base::String formatRunTime(float seconds);

    const std::vector<EndRunPlayerRecord>& records() const { return mRecords; }
    // The shown record; null for none.
    const EndRunPlayerRecord* current() const { return mCurrent < mRecords.size() ? &mRecords[mCurrent] : nullptr; }
    bool isAuthority() const { return mbAuthority; }
    int32_t bestTime() const { return mBestTime; }

protected:
    // The screen's view (this becomes its listener) and its name on the
    // game event bus.
    EndRunModel(uint32_t colour, std::unique_ptr<EndRunVictoryVC> view, const char* subscriber);

    // The screen's part of a record (its hero, actor and local mark are
    // set, the widgets cleared).
    virtual void fillPlayer(EndRunPlayerRecord& record, Kiv::Gameplay::CActor* actor) = 0;
    // The record's counts from its actor's player info.
    virtual void fillStats(EndRunPlayerRecord& record) = 0;
    // The record's counts, hero, name and time on the view.
    virtual void showRecord(const EndRunPlayerRecord& record) = 0;
    // After the records are shown.
    virtual void onShown() {}

    void fillIdentity(EndRunPlayerRecord& record, Kiv::Gameplay::CActor* actor);
    void collectPowers(EndRunPlayerRecord& record, Kiv::Gameplay::CActor* actor);
    static void computeRunTime(EndRunPlayerRecord& record);
    EndRunVictoryVC* baseView() const { return mpView; }
    // The last player gathered.
    Kiv::Gameplay::CActor* lastGathered() { return mRecords.empty() ? nullptr : mRecords.back().mActor.resolve(); }

    bool mbLogsMissingPlayer = true;

private:
    void gatherPlayers(Kiv::Gameplay::CActor* requested);
    void updatePlayerData();
    void pushStatistics();
    void refreshBestTime(const EndRunPlayerRecord& local);
    void refreshBestStreak();
    void turnPowerPage(int step);
    void turnModifierPage(int step);
    void turnPlayer(int step);
    bool viewIsActive() const;

    EndRunVictoryVC* mpView = nullptr;
    const char* mpSubscriber = nullptr;
    bool mbAuthority = false;
    std::vector<EndRunPlayerRecord> mRecords;
    size_t mCurrent = 0;
    int32_t mBestTime = 0;
    int32_t mCurrentStreak = 0;
    int32_t mBestStreak = 0;
    Kiv::Base::String mBestStreakKey;
};

} // namespace Kiv::Solvane
