#pragma once
// The end of a won run: every player's summary (hero, display name,
// platform family, run time, the twenty counts, the powers of the four
// slots and the paged powers and modifiers, the artifact), one player at a
// time in the end-of-run view, with the local profile's run and lifetime
// statistics, and a new best time and best streak saved to the profile.
// Under authority the game pauses while it shows and the shown player
// stays the local one. Each record keeps its own actor, so the stats page
// and the best time read the shown and the local player. Start (the
// opener) refreshes it; close, back and the global back leave the pause,
// dismiss the view and tell the close callback. Frame thread only.
#include "Client/Helpers/RunDetailsEntries.h"
#include "Client/Models/RunDetailsRows.h"
#include "Client/Views/EndRunVictory/EndRunListener.h"
#include "Client/Views/EndRunVictory/RunSummary.h"
#include "Client/Views/Screens/EndScreenMC.h"
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"
#include "KivGameplay/Common/Actions/ActorReference.h"

#include <cstdint>
#include <map>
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
};

class EndRunVictoryMC : public EndScreenMC, public EndRunListener {
public:
    static constexpr uint32_t kColour = 0xff2a8a4au;
    static constexpr const char* kScreenName = "End_Run_Victory";
    static constexpr uint32_t kStatisticCount = 354;
    // The statistics the screen keeps by number.
    static constexpr uint32_t kCurrentStreakStat = 13;
    static constexpr uint32_t kBestStreakStat = 14;
    static constexpr uint32_t kBestTimeStat = 15;

    EndRunVictoryMC();
    ~EndRunVictoryMC() override;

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

    EndRunVictoryVC* view() const { return mpView; }
    const std::vector<EndRunPlayerRecord>& records() const { return mRecords; }
    // The shown record; null for none.
    const EndRunPlayerRecord* current() const { return mCurrent < mRecords.size() ? &mRecords[mCurrent] : nullptr; }
    bool isAuthority() const { return mbAuthority; }
    int32_t bestTime() const { return mBestTime; }

private:
    void gatherPlayers(Kiv::Gameplay::CActor* requested);
    void fillPlayer(EndRunPlayerRecord& record, Kiv::Gameplay::CActor* actor, Kiv::Gameplay::CActor* requested);
    void collectPowers(EndRunPlayerRecord& record, Kiv::Gameplay::CActor* actor);
    void collectPortalModifiers(EndRunPlayerRecord& record, Kiv::Gameplay::CActor* actor);
    void collectArtifact(EndRunPlayerRecord& record, Kiv::Gameplay::CActor* actor);
    static void fillStats(EndRunPlayerRecord& record);
    static void computeRunTime(EndRunPlayerRecord& record);
    void updatePlayerData();
    void pushStatistics();
    void refreshBestTime(const EndRunPlayerRecord& shown);
    void refreshBestStreak();
    void turnPowerPage(int step);
    void turnModifierPage(int step);
    void turnPlayer(int step);
    bool viewIsActive() const;

    EndRunVictoryVC* mpView = nullptr;
    bool mbAuthority = false;
    std::vector<EndRunPlayerRecord> mRecords;
    size_t mCurrent = 0;
    int32_t mBestTime = 0;
    int32_t mCurrentStreak = 0;
    int32_t mBestStreak = 0;
    Kiv::Base::String mBestStreakKey;
};

} // namespace Kiv::Solvane
