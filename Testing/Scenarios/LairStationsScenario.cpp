// The lair's small stations on the shipped data ("lair-stations"): the
// shipped run's host started in the lair's ordinary stage with Jexamunde
// chosen, local player 0 standing where the hero is. Once the welcome is
// over the hero is moved as a walk would move him: into the hero-swap
// station and out; into it again while the heroes present go from 1 to 2
// (a stand-in for a second hero's arrival), to 0 and back to 1; then into
// the dojo twice; then the upgrade screen's two purchases, one paid with
// Dreamer coins and one with Dragon coins, with the coins the player's
// save holds. Each step is written with its time; so are the swap button
// (the hero's button buff and HUD element 28) as it comes and goes and
// every voice line by its caption. Besides, each frame prints what the
// lair changed (the level logics, the variables, the hero's buffs, the
// HUD), and every packet the joined peer is sent, in hex; the replay feeds
// the frames into a client world, which ends in the host's state. Then a
// table of the other heroes, each chosen before the mode starts, walks
// into the dojo twice: each hero's own line on each entry.
#include "Testing/Scenarios/ScenarioTrace.h"

#include "Common/Actions/RewardStoreActions.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_LairStations.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_Room_Lair.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/LocalPlayerHandles.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Models/GameStateRecord.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActionTeleport.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "Testing/Scenarios/LevelLogicWatch.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace G = Kiv::Gameplay;
namespace S = Kiv::Solvane;
namespace Lair = Kiv::Solvane::LairSetup;
namespace Stations = Kiv::Solvane::LairStations;
using Kiv::Base::hashFnv1a;

constexpr const char* kLairMode = "*GameMode_HomeLair_0*";
constexpr uint32_t kHeroesPresent = 0xACC3D910u;
constexpr int kFps = 60;
// The welcome is over with the zone's announcement; its closing line takes
// this long to be said.
constexpr const char* kWelcomeEndLine = "  announcement ZoneEntry_HomeLair";
constexpr int kAfterWelcomeFrames = 3 * kFps;
// The frames the lair is watched at most.
constexpr int kFramesAtMost = 60 * kFps;

// Where the stations stand (the level's spots).
constexpr float kSwapX = 6.0f, kSwapZ = 14.0f;
constexpr float kDojoX = 10.0f, kDojoZ = 14.0f;

constexpr KeyedName kKeyedVariables[] = {
    {Lair::kScriptVar_FlowStarted, "kScriptVar_FlowStarted"},
    {kHeroesPresent, "kScriptVar_HeroesPresent"},
    {0xF789C4B3u, "kScriptVar_LairWelcomePending"},
};
constexpr const char* kAnnouncements[] = {"ZoneEntry_HomeLair"};
constexpr const char* kActorNames[] = {
    Lair::kSwapStation, Lair::kDojo, "*Zevrakin*", "*Praxton*", "*Yuskavarin*", "*Jexamunde*",
};
constexpr const char* kStations[] = {Lair::kSwapStation, Lair::kDojo};

// The captions the lair's lines can carry, by their text keys.
constexpr const char* kCaptions[] = {
    "Caption_HomeLair_WelcomeStep1",           "Caption_HomeLair_WelcomeStep2",
    "Caption_HomeLair_WelcomeStep3",           "Caption_HomeLair_WelcomeStage1",
    "Caption_HomeLair_WelcomeStage2",          "Caption_HomeLair_WelcomeEnd",
    "Caption_HomeLair_DojoZevrakin",           "Caption_HomeLair_DojoPraxton",
    "Caption_HomeLair_DojoYuskavarin",         "Caption_HomeLair_DojoJexamunde",
    "Caption_HomeLair_DojoUlveyDorsk",         "Caption_HomeLair_DojoKettlejaw",
    "Caption_HomeLair_DreamerUpgradeZevrakin", "Caption_HomeLair_DreamerUpgradePraxton",
    "Caption_HomeLair_DreamerUpgradeYuskavarin", "Caption_HomeLair_DreamerUpgradeJexamunde",
    "Caption_HomeLair_DreamerUpgradeUlveyDorsk", "Caption_HomeLair_DreamerUpgradeKettlejaw",
    "Caption_HomeLair_DragonUpgradeZevrakin",  "Caption_HomeLair_DragonUpgradePraxton",
    "Caption_HomeLair_DragonUpgradeYuskavarin", "Caption_HomeLair_DragonUpgradeJexamunde",
    "Caption_HomeLair_DragonUpgradeUlveyDorsk", "Caption_HomeLair_DragonUpgradeKettlejaw",
};

// A line with its caption's hash replaced by the caption's text key.
std::string withCaptionKey(const std::string& line)
{
    const size_t at = line.find(" caption ");
    if (at == std::string::npos)
        return line;
    const uint32_t hash = uint32_t(std::strtoul(line.c_str() + at + 9, nullptr, 16));
    for (const char* key : kCaptions)
        if (hashFnv1a(key) == hash)
            return line.substr(0, at + 9) + key;
    return line;
}

G::CActor* localHero() { return G::componentAs<G::CActor>(S::LocalActorHandle::resolve()); }

void teleport(G::CActor* hero, float x, float z)
{
    G::ActionTeleport(G::ActorReference(hero), {x, 0.0f, z}, {0.0f, 0.0f, 1.0f}, -1, 0.0f).execute(false);
}

void setHeroesPresent(int32_t count)
{
    G::CLevel* level = G::CLevel::findLive();
    if (void* cell = level ? level->mVariables.find(kHeroesPresent, true) : nullptr)
        std::memcpy(cell, &count, sizeof count);
}

// One step of the walk, in frames after the welcome is over.
struct Step {
    int mFrame;
    const char* mpText;
    std::function<void(G::CActor* hero, float homeX, float homeZ)> mDo;
};

// A visit of the lair by the hero: the steps once the welcome is over, the
// swap button and every voice line as they come, each with its time.
class Visit {
public:
    Visit(ScenarioTrace& trace, std::vector<Step> steps) : mTrace(trace), mSteps(std::move(steps)) {}

    void frame(LevelLogicWatch& watch)
    {
        ++mFrame;
        watch.frame();
        const std::vector<std::string>& lines = mTrace.lines();
        for (; mScanned < lines.size(); ++mScanned)
            if (mWelcomeEnd < 0 && lines[mScanned] == kWelcomeEndLine)
                mWelcomeEnd = mFrame;
        G::CActor* hero = localHero();
        if (!mbPlaced && hero && (G::getWorldFlags(hero) & G::kActorFlagSpawned)) {
            mbPlaced = true;
            mHomeX = hero->getPosition().x;
            mHomeZ = hero->getPosition().z;
        }
        const bool button = hero && G::getBuffStacks(hero, hashFnv1a(Stations::kSwapButton)) > 0;
        if (button != mbButton) {
            mbButton = button;
            mark(button ? "the swap button is on the hero" : "the swap button is gone");
        }
        if (mWelcomeEnd < 0 || !hero)
            return;
        const int at = mFrame - mWelcomeEnd - kAfterWelcomeFrames;
        while (mNext < mSteps.size() && mSteps[mNext].mFrame <= at) {
            const Step& step = mSteps[mNext++];
            mark(step.mpText);
            step.mDo(hero, mHomeX, mHomeZ);
            G::ActionQueue::flush();
            const auto* buffs = G::findChild<G::CBuffSet>(hero);
            if (const G::CBuff* on = buffs ? buffs->findByTag(hashFnv1a(Stations::kSwapButton), 0) : nullptr)
                mTrace.line("walk: the swap button runs for %.2f s more", double(on->getRemaining()));
        }
    }

    bool over() const { return mNext >= mSteps.size() && mWelcomeEnd >= 0; }

    // The step's time after the welcome's end.
    void mark(const char* text)
    {
        const int at = mWelcomeEnd < 0 ? -1 : mFrame - mWelcomeEnd - kAfterWelcomeFrames;
        if (at < 0)
            mTrace.line("walk: %s (during the welcome)", text);
        else
            mTrace.line("walk at %.2f s: %s", double(at) / kFps, text);
    }

private:
    ScenarioTrace& mTrace;
    std::vector<Step> mSteps;
    int mFrame = 0;
    int mWelcomeEnd = -1;
    size_t mNext = 0;
    size_t mScanned = 0;
    bool mbPlaced = false;
    bool mbButton = false;
    float mHomeX = 0.0f;
    float mHomeZ = 0.0f;
};

void intoSwap(G::CActor* hero, float, float) { teleport(hero, kSwapX, kSwapZ); }
void intoDojo(G::CActor* hero, float, float) { teleport(hero, kDojoX, kDojoZ); }
void home(G::CActor* hero, float x, float z) { teleport(hero, x, z); }

// The upgrade screen's purchase of the upgrade, the balance of its coin
// (statistic 0 the Dragon coins, 1 the Dreamer coins) set first as the
// player's save holds it.
void buy(G::CActor* hero, uint32_t coinAttribute, float balance, const char* upgrade)
{
    if (S::CPlayerInfo* info = G::findChild<S::CPlayerInfo>(hero))
        S::PlayerInfo::setStat(*info, coinAttribute, 1, balance);
    S::ActionClaimReward(S::ActorRef(hero), 8, 0, int32_t(hashFnv1a(upgrade))).execute(false);
}

std::vector<Step> stationSteps()
{
    constexpr int s = kFps;
    return {
        {0, "into the hero-swap station (one hero present)", &intoSwap},
        {s, "out of the hero-swap station", &home},
        {2 * s, "into the hero-swap station again", &intoSwap},
        {3 * s, "the heroes present become 2 (a second hero arrives)", [](G::CActor*, float, float) { setHeroesPresent(2); }},
        {4 * s, "the heroes present become 0", [](G::CActor*, float, float) { setHeroesPresent(0); }},
        {5 * s, "the heroes present become 1", [](G::CActor*, float, float) { setHeroesPresent(1); }},
        {6 * s, "out of the hero-swap station", &home},
        {7 * s, "into the dojo", &intoDojo},
        {8 * s, "out of the dojo", &home},
        {12 * s, "into the dojo again", &intoDojo},
        {13 * s, "out of the dojo", &home},
        {17 * s, "a fortune upgrade bought with 10 Dreamer coins",
         [](G::CActor* hero, float, float) {
             buy(hero, S::StatAttribute::LightCoins, 10.0f, "*PermaUpgrade_Fortune_001_Perchance*");
         }},
        {22 * s, "a combat upgrade bought with 100 Dragon coins",
         [](G::CActor* hero, float, float) {
             buy(hero, S::StatAttribute::DarkCoins, 100.0f, "*PermaUpgrade_Combat_001_Health*");
         }},
        {27 * s, "the walk is over", [](G::CActor*, float, float) {}},
    };
}

std::vector<Step> dojoSteps()
{
    constexpr int s = kFps;
    return {
        {0, "into the dojo", &intoDojo},
        {s, "out of the dojo", &home},
        {5 * s, "into the dojo again", &intoDojo},
        {6 * s, "out of the dojo", &home},
        {10 * s, "the walk is over", [](G::CActor*, float, float) {}},
    };
}

// One visit with the hero chosen before the mode starts; the run's lines go
// to `run`.
void visit(ScenarioTrace& run, const char* hero, const char* name, std::vector<Step> steps)
{
    LevelLogicWatch* watch = nullptr;
    Visit walk(run, std::move(steps));
    const LevelLogicNames names{{}, kKeyedVariables, kAnnouncements, kActorNames, {}, {}, kStations};
    const auto perFrame = [&run, &watch, &names, &walk] {
        if (!watch)
            watch = new LevelLogicWatch(run, names);
        walk.frame(*watch);
    };
    int seconds = 0;
    const auto goal = [&walk, &seconds]() -> const char* {
        if (walk.over())
            return "the walk is over";
        return ++seconds * kFps >= kFramesAtMost ? "the time limit" : nullptr;
    };
    const uint32_t symbol = hashFnv1a(hero);
    const auto choose = [symbol] { S::GameStateRecord::instance()->mRun.mHero = symbol; };
    playModeRun(run, kLairMode, name, perFrame, goal, false, choose, {}, false, {}, {.mbStandsStill = true});
    delete watch;
}

} // namespace

void runLairStations(ScenarioTrace& trace)
{
    trace.line("hero *Jexamunde*");
    ScenarioTrace run;
    run.setRecordPath(trace.recordPath());
    visit(run, "*Jexamunde*", "lair-stations", stationSteps());
    for (const std::string& line : run.lines())
        trace.line("%s", withCaptionKey(line).c_str());
    // The recording is the first visit's.
    if (run.hasPeerState())
        trace.setPeerState(run.peerState());
    trace.setFrameTimes(run.frameTimes(), run.framePoints());
    // The dojo with each other hero: only the walk, the voice lines and
    // the dojo's own logic are kept.
    constexpr const char* kOthers[] = {"*Zevrakin*", "*Praxton*", "*Yuskavarin*"};
    constexpr const char* kKept[] = {"walk", "  voice line", "  spawns: *GenericActor_Dojo*"};
    for (const char* hero : kOthers) {
        trace.line("hero %s", hero);
        ScenarioTrace other;
        visit(other, hero, nullptr, dojoSteps());
        for (const std::string& line : other.lines())
            for (const char* prefix : kKept)
                if (line.rfind(prefix, 0) == 0) {
                    trace.line("%s", withCaptionKey(line).c_str());
                    break;
                }
    }
}

void replayLairStations(ScenarioTrace& trace, const std::string& frames) { replayShippedRunPeer(trace, frames); }

} // namespace Kiv::Testing
