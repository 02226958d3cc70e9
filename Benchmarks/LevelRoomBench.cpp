// The fixture level of the level scenario built through the game's level
// archetype (its presentation: meshes, effects, glare, camera, sounds,
// banks, reverb zones, light), then the plaque room of PlaqueRoom.h in it:
// 64 actors with plaques, text overlays and buff counters fighting for
// 60 s at 60 Hz, simulated headless on one core. Reported as a multiple of
// real time ("x_realtime", goal at least 100); the level's build time is
// printed ("level_build_us", the mean over the rooms built).
//
// The baseline builds the same level and does the plaques' work in the
// plain loop of PlaqueRoom.h. Checked once before timing: both rooms'
// levels hold the same presentation (children by type) and their widgets
// stand at the same points with the same health over a first second.
#include "Benchmarks/PlaqueRoom.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Client/Presentation/CLevelRep.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivRasterizer/Lighting/LightManager.h"
#include "Testing/Scenarios/FixtureLevel.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

namespace G = Kiv::Gameplay;

// What a built level holds, by child type; empty when nothing was built.
std::vector<uint32_t> presentationOf(const G::CLevel* level)
{
    std::vector<uint32_t> types;
    const auto* rep = level ? G::findChild<G::CLevelRep>(level) : nullptr;
    if (!rep)
        return types;
    for (const G::Component* child = rep->firstChild(); child; child = child->nextSibling())
        types.push_back(child->type()->mNameHash);
    types.push_back(rep->groupCount());
    return types;
}

// The level of each room: built before the actors and kept for the room's
// life (the room's world frees it with the rest). The light manager is made
// as the renderer's start makes it, for the level's light.
struct LevelBuilds {
    LevelBuilds() : mbLightManager(!Kiv::Rasterizer::getLightManager())
    {
        if (mbLightManager)
            Kiv::Rasterizer::createLightManager();
    }
    ~LevelBuilds()
    {
        if (mbLightManager)
            Kiv::Rasterizer::destroyLightManager();
    }
    LevelBuilds(const LevelBuilds&) = delete;
    LevelBuilds& operator=(const LevelBuilds&) = delete;

    bool mbLightManager;
    std::vector<std::unique_ptr<Kiv::Testing::FixtureLevel>> mFixtures;
    std::vector<std::vector<uint32_t>> mPresentations;
    double mSeconds = 0.0;

    bool build()
    {
        mFixtures.push_back(std::make_unique<Kiv::Testing::FixtureLevel>());
        const auto start = std::chrono::steady_clock::now();
        G::CLevel* level = mFixtures.back()->spawn();
        mSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        mPresentations.push_back(presentationOf(level));
        return !mPresentations.back().empty();
    }
};

void runLevelRoom(benchmark::State& state, bool presented)
{
    LevelBuilds builds;
    Kiv::Bench::PlaqueRoom::runRoom(state, presented, [&builds] { return builds.build(); });
    if (state.error_occurred())
        return;
    // The check's two rooms come first: the presented one, then the baseline.
    if (builds.mPresentations.size() < 2 || builds.mPresentations[0] != builds.mPresentations[1]) {
        state.SkipWithError("the two rooms' levels differ");
        return;
    }
    state.counters["level_build_us"] = builds.mSeconds * 1e6 / double(builds.mPresentations.size());
    state.counters["level_children"] = double(builds.mPresentations[0].size() - 1);
}

void BM_LevelRoom(benchmark::State& state) { runLevelRoom(state, true); }
void BM_LevelRoomBaseline(benchmark::State& state) { runLevelRoom(state, false); }
BENCHMARK(BM_LevelRoom)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_LevelRoomBaseline)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
