#pragma once
// One builder per analytics event of the client: each takes the event's
// values as plain arguments, fills its parameter map with fixed keys and
// value kinds and sends it through the facade with the uploader's mask.
// Event names and keys are the collector's vocabulary, sent as written.
// Counts and ids are reported as signed 32-bit integers. Builders that take
// an id text send nothing for a null or empty text. Frame thread, except
// sessionEnd and markSessionStart, which also run on the main thread while
// the frame thread is stopped.
#include <cstdint>

namespace Kiv::Solvane {

// The coins a player earned in the current run, by source: rows coins,
// dark coins, light coins; columns in the source order below.
struct AnalyticsCoinTally {
    enum Row : uint32_t { kCoins = 0, kDarkCoins = 1, kLightCoins = 2, kRowCount = 3 };
    enum Source : uint32_t {
        kReward = 0,
        kRewardBonus,
        kEnemy,
        kVeteran,
        kChampion,
        kMiniboss,
        kBoss,
        kDestructible,
        kRunningStart,
        kSourceCount
    };
    uint32_t mCounts[kRowCount][kSourceCount] = {};
};

namespace AnalyticsEvents {

// The 21 reported tally keys, in report order.
constexpr uint32_t kTallyKeyCount = 21;
const char* tallyKey(uint32_t index);
uint32_t tallyValue(const AnalyticsCoinTally& tally, uint32_t index);

// The session clock: marked at start-up, on return from a hard suspend and
// right after each "session_start".
void markSessionStart();
// Seconds since the mark on the monotonic clock.
float secondsSinceSessionMark();

// Game modes.
void multiplayerGameStart();
void multiplayerGameEnd(float seconds);
void singleplayerGameStart();
void singleplayerGameEnd(float seconds);
void couchcoopGameStart(uint32_t players);
void couchcoopGameEnd(uint32_t players, float seconds);

// Run progress. `revives` is the revive attribute as an integer; the event
// reports one less.
void playerDied(uint32_t chapterId, uint32_t chapterPhase, uint32_t attempts, const AnalyticsCoinTally& tally,
                int32_t revives);
void chapterStart(uint32_t chapterId, uint32_t attempts);
void chapterPhaseStart(uint32_t chapterId, uint32_t chapterPhase, uint32_t attempts, const char* heroName,
                       const AnalyticsCoinTally& tally, uint32_t partySize);
void chapterEnd(uint32_t chapterId, uint32_t attempts, const AnalyticsCoinTally& tally);
void minibossChallengeElected(uint32_t roomId, uint32_t chapterId);
void mainBossChallengeElected(uint32_t chapterId);
void shimmeringPortalChallengeElected(uint32_t portalsOffered, uint32_t portalType, uint32_t chapterId,
                                      uint32_t chapterPhase);

// Arena. The offered choices come interleaved: flex 1, hex 1, flex 2, ...
void arenaGameStart(uint32_t challengeId, const char* heroName, uint32_t partySize);
void arenaStageStart(uint32_t challengeId, uint32_t stageIndex, const char* layout, uint32_t playerLevel,
                     const char* heroName, const AnalyticsCoinTally& tally, uint32_t partySize);
void arenaGameEnd(uint32_t challengeId, const char* reason, uint32_t partySize, const AnalyticsCoinTally& tally);
void arenaFlexHexOffered(uint32_t challengeId, uint32_t stageIndex, const char* heroName, const char* flex1,
                         const char* hex1, const char* flex2, const char* hex2, const char* flex3, const char* hex3);
void arenaFlexHexChosen(uint32_t challengeId, uint32_t stageIndex, const char* heroName, const char* flex,
                        const char* hex);

// Rewards, upgrades, artifacts and screens. "reward_offered" carries each
// offered id that is not null; nothing is sent for a null or empty type.
void rewardOffered(const char* rewardType, const char* id1, const char* id2, const char* id3, const char* id4,
                   uint32_t chapterId, uint32_t chapterPhase);
void rewardChosen(const char* rewardId, uint32_t chapterId, uint32_t chapterPhase);
void shopRewardPurchased(const char* rewardId, uint32_t chapterId, uint32_t chapterPhase);
void permaUpgradePurchased(const char* upgradeId);
// The artifact's definition key (pool 0); nothing without a definition.
void artifactPurchased(uint32_t artifactKey);
void artifactEquipped(uint32_t artifactKey);
void screenEntered(const char* screenId);
void screenLeft(const char* screenId);
void dialogSeen(const char* dialogueId);
void appearanceChanged(const char* appearance);
// An error the player could recover from, by its key text ("connection_error",
// "platform_splash_session_failed_offline_0", ...): "recoverable_error" with
// "error_desc".
void recoverableError(const char* errorKey);

// Session. Times are seconds since 1970, 0 when never stored. "session_start"
// opens a new analytics session, is sent, then marks the session clock.
void sessionStart(bool hasCompletedFtux, int64_t firstRunTime, int64_t lastRunTime);
void sessionEnd();

// Tutorial: what the tutorial analytics level-logic block sends (its mode 0,
// 1 and 2).
void ftuxStepComplete(const char* chapter, const char* stepId, const char* stepStatus, const char* stepVersion);
void ftuxStarted();
void ftuxEnded();

} // namespace AnalyticsEvents

} // namespace Kiv::Solvane
