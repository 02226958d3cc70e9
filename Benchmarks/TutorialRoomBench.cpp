// The rooftops tutorial's first room as the game starts it (the program's
// start-up types, the host role, the shipped data, the game's local session
// delegate for one player), simulated headless on one core: the hero, the
// training dummy and the room's three soldiers (a shuriken thrower and two
// swords at the room's own spawn spots), for 30 s of game time from the
// moment the dummy stands. The baseline is the same room and the same
// actors with the tutorial taken out: the first room's step logics stopped
// and every tutorial buff the steps put on the actors cancelled. The goal is
// at most 1.2 times the baseline, and at least 100 times real time at 60 Hz.
// Checked once before timing: the tutorial room runs a step logic and its
// hero carries tutorial buffs, the baseline runs none and carries none, and
// both rooms hold the same actors.
#include "Benchmarks/LiveCensus.h"
#include "Benchmarks/LocalSessionWorld.h"
#include "Benchmarks/RoomTiming.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_Tutorial.h"
#include "Common/Helpers/Archetypes.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/LiveInstances.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

namespace G = Kiv::Gameplay;
namespace S = Kiv::Solvane;
using Kiv::Base::hashFnv1a;

constexpr uint32_t kFramesPerSecond = Kiv::Bench::LocalSessionWorld::kFramesPerSecond;
constexpr float kFrameTime = Kiv::Bench::LocalSessionWorld::kFrameTime;
constexpr uint32_t kRoomFrames = 30 * kFramesPerSecond;
// The dummy stands a few seconds after the start; this bounds the wait.
constexpr uint32_t kStartFramesAtMost = 20 * kFramesPerSecond;
constexpr char kTutorialMode[] = "*GameMode_Rogue_Tutorial*";
constexpr char kDummy[] = "*TutorialDummy*";

// The room's soldiers where its own steps spawn them once the dummy falls.
struct Soldier {
    const char* mpDefinition;
    float mX;
    float mZ;
};
constexpr Soldier kSoldiers[] = {
    {"*ThornSoldier_Shuriken*", 0.0f, -48.0f},
    {"*ThornSoldier_Sword*", 5.0f, -51.0f},
    {"*ThornSoldier_Sword*", -5.0f, -51.0f},
};

// What the tutorial's steps put on the room's actors.
bool isTutorialBuff(const char* name)
{
    static constexpr const char* kPrefixes[] = {"Buff_Tutorial", "Buff_PlayerFacing_Disable"};
    static constexpr const char* kNames[] = {"Buff_LockMovement", "Buff_ForceSevereWeather", "Buff_PointToBestower",
                                             "Buff_Rogue_GuideToBestower"};
    if (!name)
        return false;
    for (const char* prefix : kPrefixes)
        if (std::strncmp(name, prefix, std::strlen(prefix)) == 0)
            return true;
    for (const char* known : kNames)
        if (std::strcmp(name, known) == 0)
            return true;
    return false;
}

bool isRoomStep(uint32_t definition)
{
    for (const char* step : S::TutorialRoom1::kSteps)
        if (hashFnv1a(step) == definition)
            return true;
    return false;
}

class TutorialRoom {
public:
    explicit TutorialRoom(bool baseline) : mWorld(kTutorialMode, {0})
    {
        if (!mWorld.session())
            return;
        for (uint32_t n = 0; n < kStartFramesAtMost && !(G::ActorHelpers::getLocalPlayerActor(0) && countOf(kDummy));
             ++n)
            frame();
        if (!G::ActorHelpers::getLocalPlayerActor(0) || countOf(kDummy) == 0)
            return;
        G::ArchetypeRegistry* registry = G::getArchetypeRegistry();
        for (const Soldier& soldier : kSoldiers) {
            const G::ActorSpawnParams params{{soldier.mX, 0.0f, soldier.mZ}, {0.0f, 0.0f, -1.0f},
                                             hashFnv1a(soldier.mpDefinition)};
            if (!registry || !registry->spawn(S::Archetype::kAIActor, &params, nullptr))
                return;
        }
        G::ActionQueue::flush();
        frame();
        if (baseline)
            takeTheTutorialOut();
        mbReady = true;
    }
    TutorialRoom(const TutorialRoom&) = delete;
    TutorialRoom& operator=(const TutorialRoom&) = delete;

    bool ready() const { return mbReady; }

    void run()
    {
        for (uint32_t n = 0; n < kRoomFrames; ++n)
            frame();
    }

    // The room's step logics that run.
    static uint32_t stepLogics() { return Kiv::Bench::LiveCensus::countLogics(isRoomStep); }
    // The tutorial buffs active on the room's actors.
    static uint32_t tutorialBuffs()
    {
        uint32_t count = 0;
        forEachTutorialBuff([&count](G::CBuff*) { ++count; });
        return count;
    }
    // The definitions of the live actors, sorted.
    static std::vector<uint32_t> actors() { return Kiv::Bench::LiveCensus::actorDefinitions(); }

private:
    void frame() { mWorld.frame(); }
    static uint32_t countOf(const char* definition) { return Kiv::Bench::LiveCensus::countActors(hashFnv1a(definition)); }
    template <class Visit>
    static void forEachTutorialBuff(Visit visit)
    {
        std::vector<G::CBuff*> found;
        G::findLiveInstance<G::CActor>([&found](const G::CActor& actor) {
            if (const G::CBuffSet* set = G::findChild<G::CBuffSet>(&actor))
                for (G::CBuff* buff : set->listBuffs())
                    if (buff->isActive() && isTutorialBuff(buff->getName()))
                        found.push_back(buff);
            return false;
        });
        for (G::CBuff* buff : found)
            visit(buff);
    }
    void takeTheTutorialOut()
    {
        Kiv::Bench::LiveCensus::stopLogics(isRoomStep);
        forEachTutorialBuff([](G::CBuff* buff) { buff->cancel(); });
        G::ActionQueue::flush();
        frame();
    }

    Kiv::Bench::LocalSessionWorld mWorld;
    bool mbReady = false;
};

// Once: both rooms built and compared before any is timed.
bool checkedRooms()
{
    static int checked = -1;
    if (checked >= 0)
        return checked == 1;
    checked = 0;
    std::vector<uint32_t> tutorialActors;
    {
        TutorialRoom room(false);
        if (!room.ready()) {
            std::fprintf(stderr, "tutorial room: not built\n");
            return false;
        }
        const uint32_t steps = TutorialRoom::stepLogics();
        const uint32_t buffs = TutorialRoom::tutorialBuffs();
        tutorialActors = TutorialRoom::actors();
        if (steps == 0 || buffs == 0) {
            std::fprintf(stderr, "tutorial room: %u step logics, %u tutorial buffs\n", steps, buffs);
            return false;
        }
    }
    {
        TutorialRoom baseline(true);
        if (!baseline.ready()) {
            std::fprintf(stderr, "tutorial baseline room: not built\n");
            return false;
        }
        const uint32_t steps = TutorialRoom::stepLogics();
        const uint32_t buffs = TutorialRoom::tutorialBuffs();
        if (steps != 0 || buffs != 0 || TutorialRoom::actors() != tutorialActors) {
            std::fprintf(stderr, "tutorial baseline room: %u step logics, %u tutorial buffs, %zu actors of %zu\n",
                         steps, buffs, TutorialRoom::actors().size(), tutorialActors.size());
            return false;
        }
    }
    checked = 1;
    return true;
}

void runTutorialRoom(benchmark::State& state, bool baseline)
{
    if (!checkedRooms()) {
        state.SkipWithError("the tutorial room's check failed");
        return;
    }
    Kiv::Bench::timeRoomRuns(
        state, double(kRoomFrames) * double(kFrameTime), baseline ? "tutorial baseline room" : "tutorial room",
        [baseline] { return TutorialRoom(baseline); },
        [](TutorialRoom& room) -> const char* {
            room.run();
            return nullptr;
        });
}

void BM_TutorialRoom1(benchmark::State& state) { runTutorialRoom(state, false); }
BENCHMARK(BM_TutorialRoom1)->Unit(benchmark::kMillisecond);

void BM_TutorialRoom1Baseline(benchmark::State& state) { runTutorialRoom(state, true); }
BENCHMARK(BM_TutorialRoom1Baseline)->Unit(benchmark::kMillisecond);

} // namespace
