// A fixed script-node sequence appended through the sequence builder,
// against the same five nodes created and linked by hand.
#include "Common/Helpers/ScriptNodeLists.h"
#include "KivBase/Arena/LinearArena.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Kiv::Solvane::ScriptNodeLists;

// Times 64 five-node sequences per iteration, built by appendSequence9 in one benchmark and by
// separate create and append calls in the other. Each benchmark owns a Setup, which maps the five
// node types to a stub with an empty update and holds a scratch arena open for the whole run. Each
// list lives for one pass of the inner loop, so it is gone before the arena is reset.
class NodeStub : public Kiv::Gameplay::TimelineElement {
public:
    void update(Kiv::Gameplay::TimelineContext&) override {}
};

struct Setup {
    Setup()
    {
        // Clearing first keeps earlier registrations out of the run. The destructor clears again
        // and does not restore them, so later code has to register its own types.
        Kiv::Gameplay::clearTimelineElementFactories();
        for (uint32_t type : {kNodeC, kNodeIf, kNodeG, kNodeB, kNodeBehaviorList})
            Kiv::Gameplay::registerTimelineElement(type, &Kiv::Gameplay::makeTimelineElement<NodeStub>);
        Kiv::Gameplay::ScratchArena::open(&mScope, &mArena);
    }
    ~Setup()
    {
        Kiv::Gameplay::ScratchArena::close(&mScope);
        Kiv::Gameplay::clearTimelineElementFactories();
        // The arena hands its blocks back only when told to.
        mArena.reset(false);
    }
    Kiv::Base::LinearArena mArena{&Kiv::Base::LinearArena::growHeap, 1 << 16};
    Kiv::Gameplay::ScratchArena mScope{};
};

constexpr int kSequencesPerRound = 64;

void BM_ScriptNodes_Sequence9(benchmark::State& state)
{
    Setup setup;
    for (auto _ : state) {
        for (int i = 0; i < kSequencesPerRound; ++i) {
            Kiv::Gameplay::Timeline list;
            benchmark::DoNotOptimize(appendSequence9(list, nullptr, nullptr, nullptr, nullptr, nullptr));
        }
        // This reset is timed as well, but it runs once per 64 sequences, so little of it falls on
        // each. The reported time covers the whole round, not one sequence.
        setup.mArena.reset(true);
    }
}
BENCHMARK(BM_ScriptNodes_Sequence9);

void BM_ScriptNodes_ByHand(benchmark::State& state)
{
    Setup setup;
    for (auto _ : state) {
        for (int i = 0; i < kSequencesPerRound; ++i) {
            Kiv::Gameplay::Timeline list;
            list.append(Kiv::Gameplay::createTimelineElement(kNodeC, nullptr));
            list.append(Kiv::Gameplay::createTimelineElement(kNodeIf, nullptr));
            list.append(Kiv::Gameplay::createTimelineElement(kNodeG, nullptr));
            list.append(Kiv::Gameplay::createTimelineElement(kNodeB, nullptr));
            Kiv::Gameplay::TimelineElement* last = Kiv::Gameplay::createTimelineElement(kNodeBehaviorList, nullptr);
            list.append(last);
            benchmark::DoNotOptimize(last);
        }
        setup.mArena.reset(true);
    }
}
BENCHMARK(BM_ScriptNodes_ByHand);

} // namespace
