// The action queue's cost over calling an action's apply and replicate
// directly (a no-op action whose packet goes to a sink that drops it), and
// the arena block pool's take and give against the heap for blocks of the
// pool's size.
#include "KivBase/Arena/LinearArena.h"
#include "KivBase/Memory/Memory.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ArenaBlockPool.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"
#include "KivGameplay/Common/Actions/PacketSink.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Kiv::Gameplay;

class DropSink : public PacketSink {
public:
    void send(int32_t, int32_t, const uint8_t* packet, uint32_t, const char*) override
    {
        benchmark::DoNotOptimize(packet);
    }
};

class NoOpAction : public GameplayAction {
public:
    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override { benchmark::DoNotOptimize(mValue); }
    void replicate() override
    {
        const uint8_t packet[4] = {0xf0, 0x00, uint8_t(mValue), 0};
        sendPacket(-1, packet, sizeof packet, "NoOp");
    }
    uint32_t mValue = 7;
};

// range(0) 0: the packet sink is null, so packets go to the router, which
// frames them and has no connection to write to; 1: a sink that drops them.
void installSink(benchmark::State& state, DropSink& sink)
{
    setPacketSink(state.range(0) ? &sink : nullptr);
    state.SetLabel(state.range(0) ? "dropping sink" : "null sink, router");
}

void BM_ActionExecuteThroughQueue(benchmark::State& state)
{
    DropSink sink;
    installSink(state, sink);
    ActionQueue::create(true);
    NoOpAction action;
    for (auto _ : state)
        action.execute(false);
    ActionQueue::destroy();
    setPacketSink(nullptr);
}

void BM_ActionApplyReplicateDirect(benchmark::State& state)
{
    DropSink sink;
    installSink(state, sink);
    NoOpAction action;
    GameplayAction* base = &action;
    benchmark::DoNotOptimize(base);
    for (auto _ : state) {
        base->apply();
        base->replicate();
    }
    setPacketSink(nullptr);
}

constexpr int kBlocks = 16;

void BM_ArenaBlockTakeGive(benchmark::State& state)
{
    ArenaBlockPool::create();
    Kiv::Base::LinearArena arena(nullptr, 0);
    ArenaBlockPool::initArena(arena);
    for (auto _ : state) {
        for (int i = 0; i < kBlocks; ++i)
            ArenaBlockPool::takeBlock(&arena, kArenaBlockSize);
        benchmark::DoNotOptimize(arena.firstFreeBlock());
        arena.reset(false); // every block goes back through giveBlock
    }
    state.SetItemsProcessed(state.iterations() * kBlocks);
    ArenaBlockPool::destroy();
}

void BM_HeapBlockAllocFree(benchmark::State& state)
{
    void* blocks[kBlocks];
    for (auto _ : state) {
        for (int i = 0; i < kBlocks; ++i)
            blocks[i] = Kiv::Base::memAllocArray(kArenaBlockSize);
        benchmark::DoNotOptimize(blocks);
        benchmark::ClobberMemory();
        for (int i = 0; i < kBlocks; ++i)
            Kiv::Base::memFreeArray(blocks[i]);
    }
    state.SetItemsProcessed(state.iterations() * kBlocks);
}

} // namespace

BENCHMARK(BM_ActionExecuteThroughQueue)->Arg(0)->Arg(1);
BENCHMARK(BM_ActionApplyReplicateDirect)->Arg(0)->Arg(1);
BENCHMARK(BM_ArenaBlockTakeGive);
BENCHMARK(BM_HeapBlockAllocFree);
