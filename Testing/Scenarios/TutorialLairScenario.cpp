// The lair's tutorial on the shipped data ("tutorial-lair"): the shipped
// run's host started in the lair tutorial's mode, with local player 0's
// device sending only what a device sends (it follows the guide arrow).
// Besides the shipped run's per-second lines, each frame prints what
// changed (the steps as they start and end, the actors they spawn and where,
// the variables, the hero's buffs, the HUD, the lines), and every packet the
// joined peer is sent, in hex. The device opens and closes the
// permanent-upgrade screen its button offers and walks into the run portal
// of the unlocked lair; the run ends at the departure's switch of game mode
// (what the departure left in the saved state and on the hero follows), or
// at its time limit; the replay feeds the frames into a client world, which
// ends in the host's state.
#include "Testing/Scenarios/ScenarioTrace.h"

#include "Common/Behaviors/LevelLogic/LevelLogic_Room_Lair.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_TutorialLair.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/LocalPlayerHandles.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Models/GameStateRecord.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionActorDestroy.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "Testing/Scenarios/InGameSelection.h"
#include "Testing/Scenarios/LevelLogicWatch.h"
#include "Testing/Scenarios/ModeSwitchWatch.h"
#include "Testing/Scenarios/TutorialRuns.h"
#include "Testing/UiHarness.h"

#include <cstdio>
#include <string>

namespace Kiv::Testing {

namespace {

namespace S = Kiv::Solvane;
namespace Lair = Kiv::Solvane::LairSetup;
namespace Tutorial = Kiv::Solvane::TutorialLair;

constexpr const char* kTutorialMode = "*GameMode_HomeLair_Tutorial*";
// At most this long: the arrival, the mentor, the walk, the healing, the
// coin, the upgrade screen and the walk to the portal take about half of it.
constexpr int kSecondsAtMost = 90;

constexpr const char* kVariableNames[] = {
    "RogueVar_CurrentChapter",
};
constexpr KeyedName kKeyedVariables[] = {
    {Lair::kScriptVar_FlowStarted, "kScriptVar_FlowStarted"},
    {Lair::kScriptVar_LairEntered, "kScriptVar_LairEntered"},
    {0xACC3D910u, "kScriptVar_HeroesPresent"},
};

// The level events the steps raise and hear, by name and by key.
constexpr const char* kEventNames[] = {
    "Tutorial_HomeLair_Room_001_Step_001_PlayerSelected",
    "LogicEvent_OnChapterComplete",
    "Skin_Hero_Zevrakin",
    "Skin_Hero_Yuskavarin",
    "Skin_Hero_Praxton",
    "Skin_Hero_Jexamunde",
};
constexpr KeyedName kKeyedEventNames[] = {
    {0x5298aa8fu, "LogicEvent_NarrativeBegin"},     {0x9a3482ecu, "LogicEvent_NarrativeEnd"},
    {0xd2a29df9u, "TutorialEvent_ResponseDone_10"}, {0xcfa29940u, "TutorialEvent_ResponseDone_11"},
    {0xd0a29ad3u, "TutorialEvent_ResponseDone_12"}, {0xd5a2a2b2u, "TutorialEvent_ResponseDone_13"},
    {0xd6a2a445u, "TutorialEvent_ResponseDone_14"}, {0xd3a29f8cu, "TutorialEvent_ResponseDone_15"},
    {0xd4a2a11fu, "TutorialEvent_ResponseDone_16"},
};

constexpr const char* kActorNames[] = {
    Lair::kDummy,
    "*Ilvra*",
    "*Ostravel_Astral*",
    "*Zevrakin*",
    "*Praxton*",
    "*Yuskavarin*",
    "*Jexamunde*",
    "*Zevrakin_TutorialIdle*",
    "*Yuskavarin_TutorialIdle*",
    "*Praxton_TutorialIdle*",
    "*Jexamunde_TutorialIdle*",
    "*LairStoryCharacter_Stage0_4lbgBl*",
    Lair::kDojo,
    Lair::kPortal,
    Lair::kSwapStation,
    Lair::kCombatStation,
};

// The mentor's astral form, once it stands in the lair.
Kiv::Gameplay::CActor* mentor()
{
    namespace G = Kiv::Gameplay;
    G::Component* actors[512];
    const uint32_t count = G::enumerateComponents(actors, 512, G::CActor::sTypeIndex, false);
    for (uint32_t i = 0; i < count; ++i) {
        auto* actor = static_cast<G::CActor*>(actors[i]);
        if (actor->mDefinitionId == Kiv::Base::hashFnv1a("*Ostravel_Astral*"))
            return actor;
    }
    return nullptr;
}

// The shots in flight (in the lair's tutorial only the coin flies).
uint32_t shotsInFlight()
{
    namespace G = Kiv::Gameplay;
    G::Component* shots[64];
    return G::enumerateComponents(shots, 64, G::CShot::sTypeIndex, false);
}

} // namespace

std::string departureRecord()
{
    namespace G = Kiv::Gameplay;
    const S::MetaRecord& lifetime = S::GameStateRecord::instance()->mLifetime;
    const uint32_t tutorial = Kiv::Base::hashFnv1a(Tutorial::kTutorialClearKey);
    char text[256];
    int written = std::snprintf(text, sizeof text, "saved ftue %d, runs_started %g, *Tutorial* clears %g",
                                int(lifetime.mFtue), double(lifetime.mStats.getValue(Tutorial::kStatRunsStarted, 0)),
                                double(lifetime.mStats.getValue(Tutorial::kStatClears, tutorial)));
    const S::CPlayerInfo* info = S::PlayerInfo::find(S::LocalActorHandle::resolve());
    if (info && written > 0 && size_t(written) < sizeof text)
        std::snprintf(text + written, sizeof text - size_t(written), "; the hero's runs_started %g, *Tutorial* clears %g",
                      double(info->mLifetimeStats.getValue(Tutorial::kStatRunsStarted, 0)),
                      double(info->mLifetimeStats.getValue(Tutorial::kStatClears, tutorial)));
    return text;
}

const LevelLogicNames& lairTutorialNames()
{
    static const LevelLogicNames names{kVariableNames, kKeyedVariables, {}, kActorNames, kEventNames, kKeyedEventNames};
    return names;
}

void runTutorialLair(ScenarioTrace& trace)
{
    ModeSwitchWatch switches;
    bool received = false;
    // What the departure left, read in the frame of its switch (the hero
    // still stands).
    std::string kept;
    const auto perFrame = [&trace, &received, &switches, &kept] {
        if (kept.empty() && !switches.first().empty())
            kept = departureRecord();
        // The toss's end: the coin has reached the mentor.
        Kiv::Gameplay::CActor* astral = mentor();
        if (!received && astral &&
            Kiv::Gameplay::getBuffStacks(astral, Kiv::Base::hashFnv1a(Tutorial::kBuffCoinReceived)) > 0) {
            received = true;
            trace.line("  the dragon coin reaches the mentor");
        }
    };
    int seconds = 0;
    std::string left;
    const auto reached = [&]() -> const char* {
        if (!switches.first().empty()) {
            left = "the tutorial switched to " + switches.first();
            return left.c_str();
        }
        return ++seconds >= kSecondsAtMost ? "the time limit" : nullptr;
    };
    playTutorialRun(trace, kTutorialMode, "tutorial-lair", lairTutorialNames(), reached, true, perFrame);
    if (!kept.empty())
        trace.line("at the departure: %s", kept.c_str());
}

void replayTutorialLair(ScenarioTrace& trace, const std::string& frames) { replayShippedRunPeer(trace, frames); }

void runTutorialLairHeroes(ScenarioTrace& trace)
{
    // The heroes other than the toss's own, each chosen before the mode
    // starts (as the character selection does): his spot, the idle doubles
    // of the others, the toss (or none) and the departure.
    constexpr const char* kHeroes[] = {"*Praxton*", "*Yuskavarin*", "*Jexamunde*"};
    constexpr const char* kKept[] = {"seed ",          "  spawns: *",          "  goes: *",  "  step starts: Tutorial_",
                                     "  hero: Buff_Tutorial_", "  the dragon coin", "the run's goal", "at the departure",
                                     "  device: walks to the portal", "  the hero "};
    for (const char* hero : kHeroes) {
        trace.line("hero %s", hero);
        ScenarioTrace run;
        ModeSwitchWatch switches;
        LevelLogicWatch* watch = nullptr;
        std::string kept;
        bool received = false;
        bool placed = false;
        const auto perFrame = [&run, &watch, &switches, &kept, &received, &placed] {
            if (!watch)
                watch = new LevelLogicWatch(run, lairTutorialNames());
            watch->frame();
            // Where the hero first stands in play.
            auto* player = Kiv::Gameplay::componentAs<Kiv::Gameplay::CActor>(S::LocalActorHandle::resolve());
            if (!placed && player && (Kiv::Gameplay::getWorldFlags(player) & Kiv::Gameplay::kActorFlagSpawned)) {
                placed = true;
                run.line("  the hero %08x first stands at (%.1f, %.1f)", unsigned(player->mDefinitionId),
                         double(player->getPosition().x), double(player->getPosition().z));
            }
            if (kept.empty() && !switches.first().empty())
                kept = departureRecord();
            Kiv::Gameplay::CActor* astral = mentor();
            if (!received && astral &&
                Kiv::Gameplay::getBuffStacks(astral, Kiv::Base::hashFnv1a(Tutorial::kBuffCoinReceived)) > 0) {
                received = true;
                run.line("  the dragon coin reaches the mentor");
            }
        };
        int seconds = 0;
        std::string left;
        const auto reached = [&]() -> const char* {
            if (!switches.first().empty()) {
                left = "the tutorial switched to " + switches.first();
                return left.c_str();
            }
            return ++seconds >= kSecondsAtMost ? "the time limit" : nullptr;
        };
        const uint32_t symbol = Kiv::Base::hashFnv1a(hero);
        const auto choose = [symbol] { S::GameStateRecord::instance()->mRun.mHero = symbol; };
        playModeRun(run, kTutorialMode, nullptr, perFrame, reached, false, choose);
        delete watch;
        if (!kept.empty())
            run.line("at the departure: %s", kept.c_str());
        for (const std::string& line : run.lines())
            for (const char* prefix : kKept)
                if (line.rfind(prefix, 0) == 0) {
                    trace.line("%s", line.c_str());
                    break;
                }
    }
}

void runTutorialLairSwaps(ScenarioTrace& trace)
{
    // Zevrakin's visit on the game's local co-op session, which makes the
    // hero a swap spawns local player 0's. Once the lair is unlocked the
    // player stands and picks each other hero on the in-game character
    // selection in turn, two seconds apart, then Zevrakin again; two
    // seconds after the last pick he follows the guide into the run portal
    // (where the hero stands a second later is written), and the run ends
    // at the departure's switch with what it left in the saved state.
    constexpr const char* kPicks[] = {"Skin_Hero_Yuskavarin", "Skin_Hero_Praxton", "Skin_Hero_Jexamunde",
                                      "Skin_Hero_Zevrakin"};
    constexpr size_t kPickCount = sizeof kPicks / sizeof kPicks[0];
    constexpr float kAfterLastPick = 2.0f;
    // The Error lines of the selection's spinner dots, for the four picks.
    constexpr int kSpinnerErrors = 15;
    constexpr const char* kKept[] = {"  level event: Skin",  "  variable kScriptVar_HeroesPresent",
                                     "  the character selection", "  spawns: *", "  goes: *", "  voice line",
                                     "  local player 0",     "  device: walks to the portal", "the run's goal",
                                     "  the hero stands",    "at the departure"};
    ScenarioTrace run;
    ModeSwitchWatch switches;
    LevelLogicWatch* watch = nullptr;
    UiHarness harness(1600, 900);
    trace.expectError(kSelectionSpinnerError, kSpinnerErrors);
    // What the departure left, read in the frame of its switch.
    std::string kept;
    const auto perFrame = [&run, &watch, &switches, &kept] {
        if (!watch)
            watch = new LevelLogicWatch(run, lairTutorialNames());
        watch->frame();
        if (kept.empty() && !switches.first().empty())
            kept = departureRecord();
    };
    const auto unlocked = [] { return S::LevelVariables::getInt(Lair::kScriptVar_FlowStarted, 0) == 1; };
    size_t picked = 0;
    float lastPick = 0.0f;
    const auto standsStill = [&] {
        return unlocked() && (picked < kPickCount || Kiv::Gameplay::getWorldTime() < lastPick + kAfterLastPick);
    };
    int seconds = 0;
    int unlockedAt = 0;
    uint32_t played = 0;
    std::string left;
    const auto reached = [&]() -> const char* {
        ++seconds;
        if (unlockedAt == 0 && unlocked())
            unlockedAt = seconds;
        // Local player 0's hero whenever it changed, with where he stands.
        if (const auto* hero = Kiv::Gameplay::ActorHelpers::getLocalPlayerActor(0);
            hero && hero->mDefinitionId != played) {
            played = hero->mDefinitionId;
            std::string name = hexName(played);
            for (const char* actor : kActorNames)
                if (Kiv::Base::hashFnv1a(actor) == played)
                    name = actor;
            run.line("  local player 0 plays %s at (%.1f, %.1f)", name.c_str(), double(hero->getPosition().x),
                     double(hero->getPosition().z));
        }
        const int pick = unlockedAt > 0 ? seconds - unlockedAt - 1 : -1;
        if (pick >= 0 && pick % 2 == 0 && size_t(pick / 2) < kPickCount) {
            pickOnTheSelection(run, harness, kPicks[pick / 2]);
            Kiv::Gameplay::ActionQueue::flush();
            ++picked;
            lastPick = Kiv::Gameplay::getWorldTime();
        }
        // Three seconds after the last pick: the hero walks off his spot.
        const int walking = unlockedAt > 0 ? unlockedAt + 1 + 2 * int(kPickCount - 1) + 3 : 0;
        if (seconds == walking)
            if (const auto* hero = Kiv::Gameplay::ActorHelpers::getLocalPlayerActor(0))
                run.line("  the hero stands at (%.1f, %.1f), heroes present %d", double(hero->getPosition().x),
                         double(hero->getPosition().z), S::LevelVariables::getInt(0xACC3D910u, -1));
        if (!switches.first().empty()) {
            left = "the tutorial switched to " + switches.first();
            return left.c_str();
        }
        return seconds >= kSecondsAtMost ? "the time limit" : nullptr;
    };
    const auto choose = [] { S::GameStateRecord::instance()->mRun.mHero = Kiv::Base::hashFnv1a("*Zevrakin*"); };
    playModeRun(run, kTutorialMode, nullptr, perFrame, reached, false, choose, {}, false, {},
                {.mbLocalCoop = true, .mStandsStillWhile = standsStill});
    delete watch;
    if (!kept.empty())
        run.line("at the departure: %s", kept.c_str());
    for (const std::string& line : run.lines())
        for (const char* prefix : kKept)
            if (line.rfind(prefix, 0) == 0) {
                trace.line("%s", line.c_str());
                break;
            }
}

void runTutorialLairCoin(ScenarioTrace& trace)
{
    namespace G = Kiv::Gameplay;
    // The toss with each case's hero and mentor: the harness acts once, when
    // the healing starts (before the toss) or when the coin leaves the hero.
    enum class Mentor { kStays, kGoneBeforeToss, kGoneInFlight };
    struct Case {
        const char* mpLabel;
        const char* mpHero;
        uint32_t mSymbolForToss; // 0: the hero's own
        Mentor mMentor;
    };
    const Case kCases[] = {
        {"Zevrakin", "*Zevrakin*", 0, Mentor::kStays},
        {"Zevrakin under his second symbol 92112fde", "*Zevrakin*", 0x92112fdeu, Mentor::kStays},
        {"Praxton", "*Praxton*", 0, Mentor::kStays},
        {"Zevrakin, the mentor gone before the toss", "*Zevrakin*", 0, Mentor::kGoneBeforeToss},
        {"Zevrakin, the mentor gone while the coin flies", "*Zevrakin*", 0, Mentor::kGoneInFlight},
    };
    const uint32_t heal = Kiv::Base::hashFnv1a(Tutorial::kBuffHeal);
    const uint32_t toss = Kiv::Base::hashFnv1a(Tutorial::kBuffShootCoin);
    const uint32_t received = Kiv::Base::hashFnv1a(Tutorial::kBuffCoinReceived);
    for (const Case& entry : kCases) {
        trace.line("case %s", entry.mpLabel);
        ScenarioTrace run;
        ModeSwitchWatch switches;
        bool healed = false;
        bool tossed = false;
        bool receivedSeen = false;
        uint32_t ownSymbol = 0;
        float launched = -1.0f;
        float gone = -1.0f;
        uint32_t coins = 0;
        const auto perFrame = [&] {
            const float now = Kiv::Gameplay::getWorldTime();
            auto* hero = G::componentAs<G::CActor>(S::LocalActorHandle::resolve());
            G::CActor* astral = mentor();
            if (!healed && hero && G::getBuffStacks(hero, heal) > 0) {
                healed = true;
                run.line("  t %.3f: the healing starts, the mentor %s", double(now), astral ? "stands" : "is not there");
                if (entry.mSymbolForToss) {
                    ownSymbol = hero->mDefinitionId;
                    hero->mDefinitionId = entry.mSymbolForToss;
                    run.line("  the hero carries the symbol %08x for the toss", unsigned(entry.mSymbolForToss));
                }
                if (entry.mMentor == Mentor::kGoneBeforeToss && astral) {
                    G::ActionActorDestroy(G::getWorldId(astral), true).execute(false);
                    run.line("  the mentor goes");
                }
            }
            if (!tossed && hero && G::getBuffStacks(hero, toss) > 0) {
                tossed = true;
                run.line("  t %.3f: the toss is applied to the hero", double(now));
            }
            const uint32_t flying = shotsInFlight();
            if (flying > 0 && launched < 0.0f) {
                launched = now;
                coins = flying;
                run.line("  t %.3f: %u coin(s) leave the hero", double(now), unsigned(flying));
                if (entry.mMentor == Mentor::kGoneInFlight && astral) {
                    G::ActionActorDestroy(G::getWorldId(astral), true).execute(false);
                    run.line("  the mentor goes");
                }
            }
            if (flying == 0 && launched >= 0.0f && gone < 0.0f) {
                gone = now;
                run.line("  t %.3f: the coin is gone, %.3f s after it left", double(now), double(gone - launched));
            }
            if (!receivedSeen && astral && G::getBuffStacks(astral, received) > 0) {
                receivedSeen = true;
                run.line("  t %.3f: the mentor shows the coin received", double(now));
            }
            // The hero's own symbol back once the toss is over.
            if (ownSymbol && hero && tossed && (gone >= 0.0f || G::getBuffStacks(hero, toss) == 0)) {
                hero->mDefinitionId = ownSymbol;
                ownSymbol = 0;
            }
        };
        int seconds = 0;
        std::string left;
        const auto reached = [&]() -> const char* {
            if (!switches.first().empty()) {
                left = "the tutorial switched to " + switches.first();
                return left.c_str();
            }
            return ++seconds >= kSecondsAtMost ? "the time limit" : nullptr;
        };
        const uint32_t symbol = Kiv::Base::hashFnv1a(entry.mpHero);
        const auto choose = [symbol] { S::GameStateRecord::instance()->mRun.mHero = symbol; };
        playModeRun(run, kTutorialMode, nullptr, perFrame, reached, false, choose);
        for (const std::string& line : run.lines())
            if (line.rfind("  t ", 0) == 0 || line.rfind("  the ", 0) == 0 || line.rfind("the run's goal", 0) == 0)
                trace.line("%s", line.c_str());
        trace.line("  coins fired %u, the received effect %s", unsigned(coins), receivedSeen ? "shown" : "never shown");
    }
}

} // namespace Kiv::Testing
