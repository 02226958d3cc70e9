/*
 * Turns game happenings into named analytics events, each with a fixed set of parameter keys, and
 * passes them to the Analytics facade under one constant mask. Public functions fill a parameter
 * set and send it; those with a single text or a reward go through shared helpers that drop the
 * event when its main id is null or empty. Coin tallies are flattened through one key table, which
 * the public tally lookups also read. The only state is a clock mark: it is set before start-up is
 * measured, read and then moved by sessionStart, and read again by sessionEnd.
 */
#include "Client/Analytics/AnalyticsEvents.h"

#include "Client/Analytics/Analytics.h"
#include "Client/App/Settings/ClientSettings.h"
#include "KivBase/Loc/Language.h"
#include "KivBase/Time/Clock.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameEntry/Input/GamepadQueries.h"
#include "KivGameEntry/Input/InputTypes.h"
#include "KivGameEntry/Input/KeyboardQueries.h"
#include "KivGameEntry/Input/PointerQueries.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace Kiv::Solvane::AnalyticsEvents {

using Kiv::Services::AnalyticsLiteralParams;
using Kiv::Services::AnalyticsParams;
using Kiv::Services::AnalyticsValue;

namespace {

// Every send here uses this mask, so without the uploader bit the facade would discard all of
// these events.
constexpr uint32_t kMask = Analytics::kProviderUploader;
constexpr int64_t kSecondsPerDay = 86400;

// Tick count of the latest mark. Until markSessionStart first runs it is 0, and elapsed times then
// count from the clock's own zero.
uint64_t gSessionMark = 0;

// Ties an event key to one cell of the tally: mRow is the first index into mCounts and mSource the
// second.
struct TallyKey {
    const char* mpKey;
    uint32_t mRow;
    uint32_t mSource;
};

using T = AnalyticsCoinTally;
// The position in this table is the index taken by tallyKey and tallyValue, so reordering entries
// changes what an index means. Index 9, for example, is dark_coins_earned_reward, the first after
// the nine plain coin entries. Dark and light coins have no entry for enemies, destructibles or
// the running start. kTallyKeyCount must match the number of entries: a larger count would leave
// null keys at the end for addTally to use, and a smaller one does not compile.
constexpr TallyKey kTallyKeys[kTallyKeyCount] = {
    {"coins_earned_reward", T::kCoins, T::kReward},
    {"coins_earned_reward_bonus", T::kCoins, T::kRewardBonus},
    {"coins_earned_enemy", T::kCoins, T::kEnemy},
    {"coins_earned_veteran", T::kCoins, T::kVeteran},
    {"coins_earned_champion", T::kCoins, T::kChampion},
    {"coins_earned_miniboss", T::kCoins, T::kMiniboss},
    {"coins_earned_boss", T::kCoins, T::kBoss},
    {"coins_earned_destructible", T::kCoins, T::kDestructible},
    {"coins_earned_running_start", T::kCoins, T::kRunningStart},
    {"dark_coins_earned_reward", T::kDarkCoins, T::kReward},
    {"dark_coins_earned_reward_bonus", T::kDarkCoins, T::kRewardBonus},
    {"dark_coins_earned_veteran", T::kDarkCoins, T::kVeteran},
    {"dark_coins_earned_champion", T::kDarkCoins, T::kChampion},
    {"dark_coins_earned_miniboss", T::kDarkCoins, T::kMiniboss},
    {"dark_coins_earned_boss", T::kDarkCoins, T::kBoss},
    {"light_coins_earned_reward", T::kLightCoins, T::kReward},
    {"light_coins_earned_reward_bonus", T::kLightCoins, T::kRewardBonus},
    {"light_coins_earned_veteran", T::kLightCoins, T::kVeteran},
    {"light_coins_earned_champion", T::kLightCoins, T::kChampion},
    {"light_coins_earned_miniboss", T::kLightCoins, T::kMiniboss},
    {"light_coins_earned_boss", T::kLightCoins, T::kBoss},
};

bool isEmpty(const char* text) { return !text || !*text; }

// Goes through a signed 32-bit integer, so counts up to 2147483647 keep their value and larger
// ones come out negative: 4294967295 becomes -1.
AnalyticsValue count(uint32_t value) { return AnalyticsValue(int32_t(value)); }

AnalyticsValue text(const char* value) { return AnalyticsValue(value); }

// Writes every key of the table, zero counts included, so an event with a tally has the same keys
// whatever was earned.
void addTally(AnalyticsLiteralParams& params, const AnalyticsCoinTally& tally)
{
    for (uint32_t i = 0; i < kTallyKeyCount; ++i)
        params.set(kTallyKeys[i].mpKey, count(tallyValue(tally, i)));
}

// The same walk for the other parameter type, which is filled by index instead of set. Both
// overloads read the one table, so a new entry reaches both kinds of event.
void addTally(AnalyticsParams& params, const AnalyticsCoinTally& tally)
{
    for (uint32_t i = 0; i < kTallyKeyCount; ++i)
        params[kTallyKeys[i].mpKey] = count(tallyValue(tally, i));
}

// A null or empty value drops the whole event; it is not sent with a blank parameter. Callers rely
// on this and pass their text on unchecked.
void sendTextEvent(const char* name, const char* key, const char* value)
{
    if (isEmpty(value))
        return;
    AnalyticsParams params;
    params[key] = text(value);
    Analytics::sendEventParams(name, params, kMask);
}

// Only the reward id decides whether the event is sent; a chapter or phase of 0 still goes out as
// 0.
void sendRewardEvent(const char* name, const char* rewardId, uint32_t chapterId, uint32_t chapterPhase)
{
    if (isEmpty(rewardId))
        return;
    AnalyticsParams params;
    params["reward_id"] = text(rewardId);
    params["chapter_id"] = count(chapterId);
    params["chapter_phase"] = count(chapterPhase);
    Analytics::sendEventParams(name, params, kMask);
}

// The id text of the artifact definition (its first field), or null.
const char* artifactId(uint32_t artifactKey)
{
    // Missing pools and an unknown key both end in null, which sendTextEvent turns into no event
    // at all.
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    if (!pools)
        return nullptr;
    const void* definition = pools->find(0, artifactKey, nullptr);
    if (!definition)
        return nullptr;
    const char* id = nullptr;
    // Reads the pointer stored in the definition's first bytes, so this depends on the id staying
    // the first field of that type. Only the pointer is copied: the text still belongs to the
    // definition and must not be freed.
    std::memcpy(&id, definition, sizeof id);
    return id;
}

void sendArtifactEvent(const char* name, uint32_t artifactKey)
{
    sendTextEvent(name, "artifact_id", artifactId(artifactKey));
}

// Month, day and four-digit year of a UTC time; "1970/01/01" when the time
// has no calendar date.
void formatInstallDate(int64_t seconds, char (&out)[32])
{
    const time_t time = time_t(seconds);
    std::tm date{};
    // The round trip through time_t catches a platform where it is narrower than 64 bits, and
    // gmtime_r returns null when the year does not fit. Either case takes the fallback text.
    if (int64_t(time) != seconds || !gmtime_r(&time, &date)) {
        std::snprintf(out, sizeof out, "1970/01/01");
        return;
    }
    // tm_mon counts from 0 and tm_year from 1900, hence the two corrections: 86400 seconds gives
    // month 0, day 2, year 70 and so "01/02/1970".
    std::snprintf(out, sizeof out, "%02d/%02d/%04d", date.tm_mon + 1, date.tm_mday, date.tm_year + 1900);
}

// All flags start true because a first run ever is also the first of its day, week and month.
struct FirstSessionFlags {
    bool mbEver = true;
    bool mbDay = true;
    bool mbWeek = true;
    bool mbMonth = true;
};

// Compares the last run with the UTC starts of the day, week and month that contain now; a last
// run before a start makes this the first session of that period. A last run later than now leaves
// every flag false, provided now has a calendar date.
FirstSessionFlags firstSessionFlags(int64_t lastRunTime, int64_t now)
{
    FirstSessionFlags flags;
    // Zero stands for no earlier run, so all four flags stay true.
    if (lastRunTime == 0)
        return flags;
    flags.mbEver = false;
    const time_t time = time_t(now);
    std::tm date{};
    // Without a calendar date for now, only mbEver has been cleared; the day, week and month flags
    // keep their true default.
    if (int64_t(time) != now || !gmtime_r(&time, &date))
        return flags;
    // Takes off the time of day. For now = 1700000000, a Tuesday the 14th at 22:13:20, that is
    // 80000 seconds, giving 1699920000.
    const int64_t startOfDay = now - (int64_t(date.tm_hour) * 3600 + int64_t(date.tm_min) * 60 + date.tm_sec);
    // tm_wday is 0 on Sunday, so weeks begin on Sunday. In the same example Tuesday is 2, giving
    // 1699747200.
    const int64_t startOfWeek = startOfDay - int64_t(date.tm_wday) * kSecondsPerDay;
    // tm_mday starts at 1, so the 14th goes back 13 days, to 1698796800.
    const int64_t startOfMonth = startOfDay - int64_t(date.tm_mday - 1) * kSecondsPerDay;
    // The comparison is strict: a run exactly at midnight belongs to the new day. With the starts
    // above, a last run at 1699800000 sets the day flag but not week or month. The month flag can
    // also be set without the week flag, when a month begins in the middle of a week.
    flags.mbDay = lastRunTime < startOfDay;
    flags.mbWeek = lastRunTime < startOfWeek;
    flags.mbMonth = lastRunTime < startOfMonth;
    return flags;
}

// The order decides when several devices are present: a connected pad wins over a pointer, and a
// pointer over a keyboard. The devices are queried at the moment of the call.
const char* controlScheme()
{
    if (Kiv::Input::isGamepadConnected(Kiv::Input::kAnyPad))
        return "controller";
    if (Kiv::Input::hasPointer())
        return "touch";
    if (Kiv::Input::hasKeyboard())
        return "keyboard";
    return "unknown";
}

} // namespace

// An index past the table gives null, so a caller can walk from 0 until null to list the keys.
const char* tallyKey(uint32_t index) { return index < kTallyKeyCount ? kTallyKeys[index].mpKey : nullptr; }

// Looks up the cell through the key table, not by position in mCounts: index 10 reads the dark
// coin row at the bonus reward source. Past the end it gives 0, where tallyKey gives null.
uint32_t tallyValue(const AnalyticsCoinTally& tally, uint32_t index)
{
    if (index >= kTallyKeyCount)
        return 0;
    return tally.mCounts[kTallyKeys[index].mRow][kTallyKeys[index].mSource];
}

void markSessionStart() { Kiv::Base::highResTicks(gSessionMark); }

float secondsSinceSessionMark()
{
    uint64_t now = 0;
    Kiv::Base::highResTicks(now);
    // The ticks are unsigned, so subtracting a later mark would wrap to a huge duration; such a
    // case reports 0 instead.
    return now >= gSessionMark ? float(Kiv::Base::ticksToSeconds(now - gSessionMark)) : 0.0f;
}

void multiplayerGameStart() { Analytics::sendEventStrings("multiplayer_game_start", {}, kMask); }

// The caller supplies the duration. The session mark is not consulted, so a game's length is
// independent of when the session began.
void multiplayerGameEnd(float seconds)
{
    AnalyticsLiteralParams params;
    params.set("gameplay_session_time", AnalyticsValue(seconds));
    Analytics::sendEventStrings("multiplayer_game_end", params, kMask);
}

void singleplayerGameStart() { Analytics::sendEventStrings("singleplayer_game_start", {}, kMask); }

void singleplayerGameEnd(float seconds)
{
    AnalyticsLiteralParams params;
    params.set("gameplay_session_time", AnalyticsValue(seconds));
    Analytics::sendEventStrings("singleplayer_game_end", params, kMask);
}

void couchcoopGameStart(uint32_t players)
{
    AnalyticsLiteralParams params;
    params.set("num_players", count(players));
    Analytics::sendEventStrings("couchcoop_game_start", params, kMask);
}

void couchcoopGameEnd(uint32_t players, float seconds)
{
    AnalyticsLiteralParams params;
    params.set("num_players", count(players));
    params.set("gameplay_session_time", AnalyticsValue(seconds));
    Analytics::sendEventStrings("couchcoop_game_end", params, kMask);
}

// The last parameter is one less than the revives passed in: 3 is sent as 2, and 0 as -1.
void playerDied(uint32_t chapterId, uint32_t chapterPhase, uint32_t attempts, const AnalyticsCoinTally& tally,
                int32_t revives)
{
    AnalyticsLiteralParams params;
    params.set("chapter_id", count(chapterId));
    params.set("chapter_phase", count(chapterPhase));
    params.set("num_attempts", count(attempts));
    addTally(params, tally);
    // Wraps as the signed kind does for the lowest attribute value.
    params.set("ostravel_revives_left", AnalyticsValue(int32_t(uint32_t(revives) - 1u)));
    Analytics::sendEventStrings("player_died", params, kMask);
}

void chapterStart(uint32_t chapterId, uint32_t attempts)
{
    AnalyticsParams params;
    params["chapter_id"] = count(chapterId);
    params["num_attempts"] = count(attempts);
    Analytics::sendEventParams("chapter_start", params, kMask);
}

// The hero name travels under the key current_vonnel, as in the arena events. It is not checked
// for being empty, so it never holds the event back.
void chapterPhaseStart(uint32_t chapterId, uint32_t chapterPhase, uint32_t attempts, const char* heroName,
                       const AnalyticsCoinTally& tally, uint32_t partySize)
{
    AnalyticsParams params;
    params["chapter_id"] = count(chapterId);
    params["chapter_phase"] = count(chapterPhase);
    params["num_attempts"] = count(attempts);
    addTally(params, tally);
    params["party_size"] = count(partySize);
    params["current_vonnel"] = text(heroName);
    Analytics::sendEventParams("chapter_phase_start", params, kMask);
}

void chapterEnd(uint32_t chapterId, uint32_t attempts, const AnalyticsCoinTally& tally)
{
    AnalyticsParams params;
    params["chapter_id"] = count(chapterId);
    params["num_attempts"] = count(attempts);
    addTally(params, tally);
    Analytics::sendEventParams("chapter_end", params, kMask);
}

void minibossChallengeElected(uint32_t roomId, uint32_t chapterId)
{
    AnalyticsParams params;
    params["room_id"] = count(roomId);
    params["chapter_id"] = count(chapterId);
    Analytics::sendEventParams("miniboss_challenge_elected", params, kMask);
}

void mainBossChallengeElected(uint32_t chapterId)
{
    AnalyticsParams params;
    params["chapter_id"] = count(chapterId);
    Analytics::sendEventParams("main_boss_challenge_elected", params, kMask);
}

// The offered count comes before the portal type in the arguments, but the type is filled first
// below. Both are plain unsigned integers, so swapped arguments would compile unnoticed.
void shimmeringPortalChallengeElected(uint32_t portalsOffered, uint32_t portalType, uint32_t chapterId,
                                      uint32_t chapterPhase)
{
    AnalyticsParams params;
    params["portal_type"] = count(portalType);
    params["portals_offered_count"] = count(portalsOffered);
    params["chapter_id"] = count(chapterId);
    params["chapter_phase"] = count(chapterPhase);
    Analytics::sendEventParams("shimmering_portal_challenge_elected", params, kMask);
}

void arenaGameStart(uint32_t challengeId, const char* heroName, uint32_t partySize)
{
    AnalyticsParams params;
    params["challenge_id"] = count(challengeId);
    params["current_vonnel"] = text(heroName);
    params["party_size"] = count(partySize);
    Analytics::sendEventParams("arena_game_start", params, kMask);
}

void arenaStageStart(uint32_t challengeId, uint32_t stageIndex, const char* layout, uint32_t playerLevel,
                     const char* heroName, const AnalyticsCoinTally& tally, uint32_t partySize)
{
    AnalyticsParams params;
    params["challenge_id"] = count(challengeId);
    params["stage_index"] = count(stageIndex);
    params["layout"] = text(layout);
    params["player_level"] = count(playerLevel);
    params["current_vonnel"] = text(heroName);
    params["party_size"] = count(partySize);
    addTally(params, tally);
    Analytics::sendEventParams("arena_stage_start", params, kMask);
}

void arenaGameEnd(uint32_t challengeId, const char* reason, uint32_t partySize, const AnalyticsCoinTally& tally)
{
    AnalyticsParams params;
    params["challenge_id"] = count(challengeId);
    params["reason"] = text(reason);
    params["party_size"] = count(partySize);
    addTally(params, tally);
    Analytics::sendEventParams("arena_game_end", params, kMask);
}

// Arguments come as flex and hex pairs, while the keys are filled by kind. The shared number keeps
// a pair together: flex_2 and hex_2 belong to the same offer.
void arenaFlexHexOffered(uint32_t challengeId, uint32_t stageIndex, const char* heroName, const char* flex1,
                         const char* hex1, const char* flex2, const char* hex2, const char* flex3, const char* hex3)
{
    AnalyticsParams params;
    params["challenge_id"] = count(challengeId);
    params["stage_index"] = count(stageIndex);
    params["current_vonnel"] = text(heroName);
    params["flex_1"] = text(flex1);
    params["flex_2"] = text(flex2);
    params["flex_3"] = text(flex3);
    params["hex_1"] = text(hex1);
    params["hex_2"] = text(hex2);
    params["hex_3"] = text(hex3);
    Analytics::sendEventParams("arena_flex_hex_offered", params, kMask);
}

// Reuses the keys flex_1 and hex_1 for the picked pair, so the 1 here does not tell which of the
// three offers it was.
void arenaFlexHexChosen(uint32_t challengeId, uint32_t stageIndex, const char* heroName, const char* flex,
                        const char* hex)
{
    AnalyticsParams params;
    params["challenge_id"] = count(challengeId);
    params["stage_index"] = count(stageIndex);
    params["current_vonnel"] = text(heroName);
    params["flex_1"] = text(flex);
    params["hex_1"] = text(hex);
    Analytics::sendEventParams("arena_flex_hex_chosen", params, kMask);
}

// A missing reward type drops the event, while missing ids only leave out their own keys.
void rewardOffered(const char* rewardType, const char* id1, const char* id2, const char* id3, const char* id4,
                   uint32_t chapterId, uint32_t chapterPhase)
{
    if (isEmpty(rewardType))
        return;
    AnalyticsParams params;
    params["reward_type"] = text(rewardType);
    params["chapter_id"] = count(chapterId);
    params["chapter_phase"] = count(chapterPhase);
    const char* ids[] = {id1, id2, id3, id4};
    const char* keys[] = {"offered_reward_id1", "offered_reward_id2", "offered_reward_id3", "offered_reward_id4"};
    for (size_t i = 0; i < 4; ++i) {
        // Slots are not closed up: with id1 null and id2 set, only offered_reward_id2 is written.
        // The test is for null alone, so an empty string still gets its key.
        if (ids[i])
            params[keys[i]] = text(ids[i]);
    }
    Analytics::sendEventParams("reward_offered", params, kMask);
}

void rewardChosen(const char* rewardId, uint32_t chapterId, uint32_t chapterPhase)
{
    sendRewardEvent("reward_chosen", rewardId, chapterId, chapterPhase);
}

void shopRewardPurchased(const char* rewardId, uint32_t chapterId, uint32_t chapterPhase)
{
    sendRewardEvent("shop_reward_purchased", rewardId, chapterId, chapterPhase);
}

void permaUpgradePurchased(const char* upgradeId)
{
    sendTextEvent("perma_upgrade_purchased", "perma_upgrade_id", upgradeId);
}

// The key is first resolved to the definition's id text; an artifact that cannot be resolved sends
// nothing.
void artifactPurchased(uint32_t artifactKey) { sendArtifactEvent("artifact_purchased", artifactKey); }

void artifactEquipped(uint32_t artifactKey) { sendArtifactEvent("artifact_equipped", artifactKey); }

void screenEntered(const char* screenId) { sendTextEvent("screen_entered", "ui_screen_id", screenId); }

void screenLeft(const char* screenId) { sendTextEvent("screen_left", "ui_screen_id", screenId); }

void dialogSeen(const char* dialogueId) { sendTextEvent("dialog_seen", "dialogue_id", dialogueId); }

void recoverableError(const char* errorKey) { sendTextEvent("recoverable_error", "error_desc", errorKey); }

void appearanceChanged(const char* appearance)
{
    sendTextEvent("appearance_changed", "player_appearance", appearance);
}

// Needs an earlier markSessionStart, since startup_duration is the time from that mark to this
// call.
void sessionStart(bool hasCompletedFtux, int64_t firstRunTime, int64_t lastRunTime)
{
    char installDate[32];
    formatInstallDate(firstRunTime, installDate);
    const FirstSessionFlags flags = firstSessionFlags(lastRunTime, Kiv::Base::timeNow());
    AnalyticsLiteralParams params;
    params.set("startup_duration", AnalyticsValue(secondsSinceSessionMark()));
    params.set("app_install_date", text(installDate));
    params.set("has_completed_FTUX", AnalyticsValue(hasCompletedFtux));
    params.set("first_session_ever", AnalyticsValue(flags.mbEver));
    params.set("first_session_day", AnalyticsValue(flags.mbDay));
    params.set("first_session_week", AnalyticsValue(flags.mbWeek));
    params.set("first_session_month", AnalyticsValue(flags.mbMonth));
    // All parameters are gathered before this, so the flush adds nothing to startup_duration. It
    // must precede the send so that session_start falls in the new session.
    Analytics::newSession(kMask);
    Analytics::sendEventStrings("session_start", params, kMask);
    // Moves the mark only after the start-up time was read; from here it is the origin of
    // session_duration in sessionEnd.
    markSessionStart();
}

// Only records the event: it neither flushes nor moves the mark, so a second call reports a longer
// duration from the same origin. It has to run before Analytics::endSession, which flushes and
// then destroys the client.
void sessionEnd()
{
    AnalyticsLiteralParams params;
    params.set("session_duration", AnalyticsValue(secondsSinceSessionMark()));
    params.set("rendered_language", text(Kiv::Base::languageCode(ClientSettings::playerLanguage())));
    params.set("control_scheme_used", text(controlScheme()));
    Analytics::sendEventStrings("session_end", params, kMask);
}

// Unlike the single-text events, this one is sent even when some of its texts are empty.
void ftuxStepComplete(const char* chapter, const char* stepId, const char* stepStatus, const char* stepVersion)
{
    AnalyticsLiteralParams params;
    params.set("ftux_chapter", text(chapter));
    params.set("ftux_step_id", text(stepId));
    params.set("ftux_step_status", text(stepStatus));
    params.set("ftue_step_version", text(stepVersion));
    Analytics::sendEventStrings("ftux_step_complete", params, kMask);
}

// With no parameters to carry, this and ftuxEnded use sendEvent, which records the name alone.
void ftuxStarted() { Analytics::sendEvent("ftux_started", kMask); }

void ftuxEnded() { Analytics::sendEvent("ftux_ended", kMask); }

} // namespace Kiv::Solvane::AnalyticsEvents
