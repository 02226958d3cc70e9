// The actor graph of the animation fixture on the fake clock: a state
// machine of idle, run (a random pair of clips) and attack, driven by its
// "speed" and "attack" parameters for 120 frames of 1/60 s with a fixed
// draw sequence. Each frame prints the clip list as the player left it.
#include "KivBase/Time/Clock.h"
#include "Testing/AnimGraphFixture.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <cstdio>
#include <memory>
#include <string>

namespace Kiv::Testing {

using namespace Kiv::Rasterizer;

namespace {

constexpr uint32_t kFrames = 120;
constexpr uint64_t kFrameTicks = 16666667; // 1/60 s of nanosecond ticks

const char* stateName(int32_t state)
{
    switch (state) {
    case AnimActorGraph::kIdle:
        return "idle";
    case AnimActorGraph::kRun:
        return "run";
    case AnimActorGraph::kAttackState:
        return "attack";
    default:
        return "none";
    }
}

std::string listText(const AnimClipList& list)
{
    std::string text;
    for (uint32_t i = 0; i < list.mCount; ++i) {
        const AnimClipInstance* instance = list.mpInstances[i];
        char entry[96];
        std::snprintf(entry, sizeof entry, " %08x w=%.4f t=%.4f m=%u", instance->mpResource->mNameHash,
                      instance->mWeight, instance->mTime, instance->mBlendMode);
        text += entry;
    }
    return text;
}

} // namespace

void runAnimGraph(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    ScopedDrawSequence draws({0, 1 << 30, 3 << 29, 1 << 28});
    AnimGraphFixture fixture(16);
    std::unique_ptr<AnimActorGraph> graph = makeActorGraph(fixture);
    AnimGraphPlayer& player = *graph->mpPlayer;
    trace.line("clips idle=%08x run_a=%08x run_b=%08x attack=%08x", AnimationManager::hashClipName("idle"),
               AnimationManager::hashClipName("run_a"), AnimationManager::hashClipName("run_b"),
               AnimationManager::hashClipName("attack"));

    uint64_t last = 0;
    Kiv::Base::highResTicks(last);
    int32_t state = graph->mpMachine->currentState();
    trace.line("start in %s", stateName(state));
    for (uint32_t frame = 0; frame < kFrames; ++frame) {
        // The gameplay side: start running, attack once, stop, run again.
        if (frame == 20)
            player.setParameter(AnimActorGraph::kSpeed, 1.0f);
        player.setParameter(AnimActorGraph::kAttack, frame == 60 ? 1.0f : 0.0f);
        if (frame == 75)
            player.setParameter(AnimActorGraph::kSpeed, 0.0f);
        if (frame == 105)
            player.setParameter(AnimActorGraph::kSpeed, 1.0f);

        timebase.advance(kFrameTicks);
        uint64_t now = 0;
        Kiv::Base::highResTicks(now);
        const auto dt = static_cast<float>(Kiv::Base::ticksToSeconds(now - last));
        last = now;
        graph->frame(dt);
        if (graph->mpMachine->currentState() != state) {
            state = graph->mpMachine->currentState();
            trace.line("frame %u: switch to %s", frame, stateName(state));
        }
        trace.line("frame %u:%s", frame, listText(graph->mList).c_str());
    }
    graph.reset();
    trace.line("instances held by the graph's nodes: %u", fixture.manager()->liveInstances());
}

} // namespace Kiv::Testing
