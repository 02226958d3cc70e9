// The home lair's rule set on the shipped data ("home-lair-rules"), a table
// of lair visits started in a lair mode and played by local player 0's
// device: the furnishing deferred by the front end (nothing furnished, as
// the flow has not started); a hero picked on the character selection (the
// swap to Praxton where Zevrakin stood, and the heroes present counted
// down by the swap, and Praxton's greeting); the
// welcome's artifact table over the profile's owned artifacts (nothing
// owned: every unlocked welcome artifact's interaction offered again and
// nothing granted; the first five welcome artifacts owned: only the sixth's,
// which has no line, and the bonus artifacts granted; the Mysterious Gofu
// (026) owned: no Clan Tarvik Seal (027), the Cybernetics alone).
// Each row keeps the lines that tell it apart and ends with what the
// welcome left: the interactions offered again (with the log's success
// lines counted) and the hero's artifacts by number.
#include "Testing/Scenarios/ScenarioTrace.h"

#include "Common/Behaviors/LevelLogic/LevelLogic_LairRuleSet.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_Room_Lair.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/ComponentTriggers.h"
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
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/LevelLogicWatch.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace S = Kiv::Solvane;
namespace Lair = Kiv::Solvane::LairSetup;

constexpr const char* kLairMode = "*GameMode_HomeLair_1*";
constexpr int kSeconds = 3;

constexpr KeyedName kKeyedVariables[] = {
    {Lair::kScriptVar_FlowStarted, "kScriptVar_FlowStarted"},
    {0xACC3D910u, "kScriptVar_HeroesPresent"},
    {0xF789C4B3u, "kScriptVar_LairWelcomePending"},
};
constexpr const char* kAnnouncements[] = {"ZoneEntry_HomeLair"};
constexpr const char* kActorNames[] = {
    Lair::kCombatStation, Lair::kFortuneStation, Lair::kArtifactStation, Lair::kPortal, "*Zevrakin*", "*Praxton*",
};
constexpr const char* kKept[] = {"row ",          "  spawns: *",         "  step starts: HomeLair",
                                 "  announcement", "  variable kScript",
                                 "  the character selection", "  voice line", "  welcome artifacts",
                                 "  the hero's artifacts"};

struct Row {
    const char* mpLabel;
    bool mbDeferred;
    const char* mpSkinEvent; // raised by the character selection at 2 s, or null
    std::vector<uint32_t> mOwned; // the profile's owned artifacts, level 1 each
};

namespace A = Kiv::Solvane::ArtifactSymbols;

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
}

} // namespace

void runHomeLairRules(ScenarioTrace& trace)
{
    const Row rows[] = {
        {"the furnishing deferred", true, nullptr, {}},
        {"the welcome with no artifact owned", false, nullptr, {}},
        {"the welcome with the first five welcome artifacts owned", false, nullptr,
         {A::kQuellsynIdCard, A::kAstralCharm, A::kQuarrelite, A::kHeartOfOskel, A::kInsulatedPizzaBox}},
        {"the welcome with the Mysterious Gofu (026) owned and not the Clan Tarvik Seal (027)", false, nullptr,
         {A::kMysteriousGofu}},
        // Last: a lair visit after this one has been seen to start otherwise
        // (another announcement, the hero spawned at (0, -11)). The run's
        // session delegate is the shipped run's, which binds no hero the
        // swap spawns to local player 0 (the game's local co-op delegate
        // does), so the row ends with no local hero.
        {"Praxton picked on the character selection", false, "Skin_Hero_Praxton", {}},
    };
    for (const Row& row : rows) {
        trace.line("row %s", row.mpLabel);
        ScenarioTrace run;
        LevelLogicWatch* watch = nullptr;
        const LevelLogicNames names{{}, kKeyedVariables, kAnnouncements, kActorNames};
        const auto perFrame = [&run, &watch, &names] {
            if (!watch)
                watch = new LevelLogicWatch(run, names);
            watch->frame();
        };
        Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
        int seconds = 0;
        const auto goal = [&]() -> const char* {
            ++seconds;
            if (seconds == 2 && row.mpSkinEvent) {
                run.line("  the character selection raises %s", row.mpSkinEvent);
                S::ComponentTriggers::raiseOnAll(Kiv::Base::hashFnv1a(row.mpSkinEvent), nullptr);
                Kiv::Gameplay::ActionQueue::flush();
            }
            if (seconds < kSeconds)
                return nullptr;
            size_t successLines = 0;
            for (const Kiv::Testing::LoggedMessage& message : log.messages())
                if (message.text.find("[ARTIFACT REINSTATE SUCCESS]") != std::string::npos)
                    ++successLines;
            writeWelcomeEnd(run, successLines);
            return "the visit's first seconds";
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
        playModeRun(run, kLairMode, nullptr, perFrame, goal, false, beforeStart);
        delete watch;
        S::LairHelpers::setLairSetupDeferred(false);
        for (const std::string& line : run.lines())
            for (const char* prefix : kKept)
                if (line.rfind(prefix, 0) == 0) {
                    trace.line("%s", line.c_str());
                    break;
                }
    }
}

} // namespace Kiv::Testing
