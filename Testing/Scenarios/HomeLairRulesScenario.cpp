// The home lair's rule set on the shipped data ("home-lair-rules"), a table
// of lair visits started in a lair mode on the game's local co-op session,
// its player standing still and hearing each line out. Every visit plays
// the welcome with its lines: the first step's line, and each later step
// once the line before it has ended, then the welcome's end (the zone's
// announcement and the closing line). The rows: the furnishing deferred by
// the front end (nothing furnished, as the flow has not started); a hero
// picked on the game's in-game character selection once the welcome is over
// (another hero: the swap to Praxton where Zevrakin stood, the heroes
// present still one, Praxton's greeting and Praxton local player 0's hero,
// then a visit that starts as any other; a second swap, back to Zevrakin
// where Praxton stood, the heroes present still one; the hero being
// played: nothing fires, swaps or greets); the welcome's artifact table over
// the profile's owned artifacts (nothing owned: every unlocked welcome
// artifact's interaction offered again and nothing granted; the first five
// welcome artifacts owned: only the sixth's, which has no line, and the
// bonus artifacts granted; the Mysterious Gofu (026) owned: no Clan Tarvik
// Seal (027), the Cybernetics alone).
// The HUD's announcer hears the visit as the client's does: each banner it
// shows is written with its text keys and timing.
// Each row keeps the lines that tell it apart, each after the second it came
// in, and ends with what the welcome left: the interactions offered again
// (with the log's success lines counted) and the hero's artifacts by number.
#include "Testing/Scenarios/ScenarioTrace.h"

#include "Common/Behaviors/LevelLogic/LevelLogic_LairRuleSet.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_Room_Lair.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/Artifacts.h"
#include "Common/Helpers/LairHelpers.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Models/GameStateRecord.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CResponseManager.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "Client/Models/Announcer.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/InGameSelection.h"
#include "Testing/Scenarios/LevelLogicWatch.h"
#include "Testing/UiHarness.h"

#include <algorithm>
#include <optional>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace S = Kiv::Solvane;
namespace Lair = Kiv::Solvane::LairSetup;

constexpr const char* kLairMode = "*GameMode_HomeLair_0*";
// A visit ends once its welcome is over (the zone's announcement, the
// chain's last step), or after this many seconds.
constexpr int kSecondsAtMost = 20;
constexpr const char* kWelcomeEndLine = "  announcement ZoneEntry_HomeLair";
// The seconds the line queued at the welcome's end takes to be said.
constexpr int kLinesSeconds = 2;

constexpr KeyedName kKeyedVariables[] = {
    {Lair::kScriptVar_FlowStarted, "kScriptVar_FlowStarted"},
    {0xACC3D910u, "kScriptVar_HeroesPresent"},
    {0xF789C4B3u, "kScriptVar_LairWelcomePending"},
};
constexpr const char* kAnnouncements[] = {"ZoneEntry_HomeLair"};
constexpr const char* kActorNames[] = {
    Lair::kCombatStation, Lair::kFortuneStation, Lair::kArtifactStation, Lair::kPortal, "*Zevrakin*", "*Praxton*",
};
constexpr KeyedName kKeyedEvents[] = {
    {0xFEC43151u, "LogicEvent_LairWelcomeStep1Done"},
    {0xCC26769Cu, "LogicEvent_LairWelcomeStep2Done"},
    {0x6FA1594Fu, "LogicEvent_LairWelcomeStep3Done"},
    {0x94111CE2u, "LogicEvent_OnLairWelcomeDone"},
};
constexpr const char* kEvents[] = {"Skin_Hero_Praxton", "Skin_Hero_Zevrakin"};
// The captions of the lines a visit can say, by their text keys.
constexpr const char* kCaptions[] = {
    "Caption_HomeLair_WelcomeStep1",  "Caption_HomeLair_WelcomeStep2",  "Caption_HomeLair_WelcomeStep3",
    "Caption_HomeLair_WelcomeStage1", "Caption_HomeLair_WelcomeStage2", "Caption_HomeLair_WelcomeEnd",
    "Caption_Tutorial_LairSwapPraxton", "Caption_Tutorial_LairSwapZevrakin",
};
// The line the row writes at the end of each second it played.
constexpr const char* kSecondMark = "second over: ";
constexpr const char* kKept[] = {"  spawns: *",          "  step starts: HomeLair", "  announcement",
                                 "  variable kScript",   "  the character selection", "  voice line",
                                 "  level event: Logic", "  level event: Skin",      "  welcome artifacts",
                                 "  the hero's artifacts", "  local player 0",         "  banner shown"};

struct Row {
    const char* mpLabel;
    bool mbDeferred;
    // The skins of the cards picked on the in-game selection, one every
    // two seconds once the welcome's lines are over.
    std::vector<const char*> mPicks;
    // The Error lines of the selection's spinner dots, which the bench's
    // theme has no image for (one for each frame they are drawn).
    int mSpinnerErrors;
    std::vector<uint32_t> mOwned; // the profile's owned artifacts, level 1 each
};

namespace A = Kiv::Solvane::ArtifactSymbols;

// The lines of the visit that tell the rows apart, each after the second it
// came in, a line's caption by its text key.
void writeKept(ScenarioTrace& trace, const ScenarioTrace& run)
{
    int second = 1;
    for (const std::string& line : run.lines()) {
        if (line.rfind(kSecondMark, 0) == 0) {
            second = std::atoi(line.c_str() + std::strlen(kSecondMark)) + 1;
            continue;
        }
        for (const char* prefix : kKept) {
            if (line.rfind(prefix, 0) != 0)
                continue;
            std::string text = line.substr(2);
            const size_t caption = text.find(" caption ");
            if (caption != std::string::npos) {
                const uint32_t hash = uint32_t(std::strtoul(text.c_str() + caption + 9, nullptr, 16));
                for (const char* key : kCaptions)
                    if (Kiv::Base::hashFnv1a(key) == hash)
                        text = text.substr(0, caption + 9) + key;
            }
            trace.line("  %2d s: %s", second, text.c_str());
            break;
        }
    }
}

// The welcome artifact of the interaction, by its place in the welcome
// (1 to 6), or 0.
int welcomePlace(uint32_t interaction)
{
    int place = 0;
    for (const S::LairRuleSet::WelcomeArtifact& artifact : S::LairRuleSet::kWelcomeArtifacts) {
        ++place;
        if (artifact.mInteraction == interaction)
            return place;
    }
    return 0;
}

// What the welcome left: the level's interactions offered again, and local
// player 0's artifacts by number.
void writeWelcomeEnd(ScenarioTrace& trace, size_t successLines)
{
    std::string offered;
    Kiv::Gameplay::CLevel* level = Kiv::Gameplay::CLevel::findLive();
    auto* manager = level ? Kiv::Gameplay::findChild<Kiv::Gameplay::CResponseManager>(level) : nullptr;
    if (manager)
        for (uint32_t id : manager->history().available())
            if (const int place = welcomePlace(id))
                offered += " " + std::to_string(place) + " (" + hexName(id) + ")";
    trace.line("  welcome artifacts offered again:%s; success lines logged %zu", offered.empty() ? " none" : offered.c_str(),
               successLines);
    std::string owned;
    Kiv::Gameplay::CActor* hero = Kiv::Gameplay::ActorHelpers::getLocalPlayerActor(0);
    const S::CPlayerInfo* info = hero ? S::PlayerInfo::find(hero) : nullptr;
    if (info) {
        const auto& ids = S::PlayerInfo::artifactIds(*info);
        for (uint32_t i = 0; i < ids.count(); ++i) {
            const S::ArtifactSymbol* artifact = S::artifactBySymbol(ids.data()[i]);
            char number[16];
            std::snprintf(number, sizeof number, " %03u", artifact ? unsigned(artifact->mNumber) : 0u);
            owned += number;
        }
    }
    trace.line("  the hero's artifacts:%s", info ? (owned.empty() ? " none" : owned.c_str()) : " (no hero)");
    // The hero local player 0 plays, by its definition among the watched
    // actors.
    std::string played = hero ? hexName(hero->mDefinitionId) : "(no local hero)";
    for (const char* name : kActorNames)
        if (hero && Kiv::Base::hashFnv1a(name) == hero->mDefinitionId)
            played = name;
    trace.line("  local player 0 plays %s", played.c_str());
}

// Each banner the announcer shows: its text keys and timing.
void onBannerShown(void* target, void* argument)
{
    const auto* record = static_cast<const S::AnnouncementRecord*>(argument);
    static_cast<ScenarioTrace*>(target)->line("  banner shown: %s \"%s\" / \"%s\" for %.1f s, gap %.1f s",
                                              record->mName.c_str(), record->mTitleKey.c_str(),
                                              record->mSubtitleKey.c_str(), double(record->mDuration),
                                              double(record->mGap));
}

} // namespace

void runHomeLairRules(ScenarioTrace& trace)
{
    const Row rows[] = {
        {"the furnishing deferred", true, {}, 0, {}},
        // The visits after a swap start as any other: the session is the
        // game's local co-op one, which makes the hero the swap spawns
        // local player 0's.
        {"Praxton picked on the character selection", false, {"Skin_Hero_Praxton"}, 5, {}},
        // A lone hero who swapped is still one hero present: he is offered
        // the swap again and takes it.
        {"Praxton picked, then Zevrakin again", false, {"Skin_Hero_Praxton", "Skin_Hero_Zevrakin"}, 8, {}},
        // The hero being played: the selection fires nothing, and nothing
        // swaps or greets.
        {"Zevrakin, the hero being played, picked on the character selection", false, {"Skin_Hero_Zevrakin"}, 4, {}},
        {"the welcome with no artifact owned", false, {}, 0, {}},
        {"the welcome with the first five welcome artifacts owned", false, {}, 0,
         {A::kQuellsynIdCard, A::kAstralCharm, A::kQuarrelite, A::kHeartOfOskel, A::kInsulatedPizzaBox}},
        {"the welcome with the Mysterious Gofu (026) owned and not the Clan Tarvik Seal (027)", false, {}, 0,
         {A::kMysteriousGofu}},
    };
    for (const Row& row : rows) {
        trace.line("row %s", row.mpLabel);
        ScenarioTrace run;
        LevelLogicWatch* watch = nullptr;
        const LevelLogicNames names{{}, kKeyedVariables, kAnnouncements, kActorNames, kEvents, kKeyedEvents};
        S::Announcer* announcer = S::Announcer::instance();
        announcer->addShowHandler(Kiv::Composite::Callable::fromFunction(&onBannerShown, &run));
        const auto perFrame = [&run, &watch, &names, announcer] {
            if (!watch)
                watch = new LevelLogicWatch(run, names);
            watch->frame();
            announcer->tick();
        };
        Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
        std::optional<UiHarness> harness;
        const int picks = int(row.mPicks.size());
        if (picks > 0)
            harness.emplace(1600, 900);
        if (row.mSpinnerErrors > 0)
            trace.expectError(kSelectionSpinnerError, row.mSpinnerErrors);
        int seconds = 0;
        int welcomeEnd = 0; // the second the welcome's announcement came in
        const auto goal = [&]() -> const char* {
            ++seconds;
            run.line("%s%d", kSecondMark, seconds);
            if (welcomeEnd == 0)
                for (const std::string& line : run.lines())
                    if (line == kWelcomeEndLine)
                        welcomeEnd = seconds;
            // The player opens the selection once the welcome's lines are
            // over.
            const int pick = welcomeEnd > 0 ? seconds - welcomeEnd - kLinesSeconds : -1;
            if (pick >= 0 && pick % 2 == 0 && pick / 2 < picks) {
                pickOnTheSelection(run, *harness, row.mPicks[size_t(pick / 2)]);
                Kiv::Gameplay::ActionQueue::flush();
            }
            const bool over =
                welcomeEnd > 0 && seconds >= welcomeEnd + kLinesSeconds + (picks > 0 ? 2 * picks - 1 : 0);
            if (!over && seconds < kSecondsAtMost)
                return nullptr;
            size_t successLines = 0;
            for (const Kiv::Testing::LoggedMessage& message : log.messages())
                if (message.text.find("[ARTIFACT REINSTATE SUCCESS]") != std::string::npos)
                    ++successLines;
            writeWelcomeEnd(run, successLines);
            return over ? "the welcome is over" : "no welcome end";
        };
        // The front end's choice and the profile's artifacts, both there
        // before the lair starts.
        const auto beforeStart = [&row] {
            S::LairHelpers::setLairSetupDeferred(row.mbDeferred);
            std::vector<uint32_t> symbols = row.mOwned;
            std::sort(symbols.begin(), symbols.end());
            const std::vector<uint8_t> levels(symbols.size(), 1);
            S::GameStateRecord::instance()->mLifetime.mArtifactInventory.fromLevels(symbols.data(), levels.data(),
                                                                                    uint32_t(symbols.size()));
        };
        playModeRun(run, kLairMode, nullptr, perFrame, goal, false, beforeStart, {}, false, {},
                    {.mbLocalCoop = true, .mbStandsStill = true});
        delete watch;
        S::Announcer::destroy();
        S::LairHelpers::setLairSetupDeferred(false);
        writeKept(trace, run);
    }
}

} // namespace Kiv::Testing
