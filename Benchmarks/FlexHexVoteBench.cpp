// The run-choice vote: 64 voters casting (and moving) their votes over 8
// choice actors, then the winner, on the manager's hashed parallel-array
// maps against the same work on std::map keyed by the world ids (expected
// within 1.5x).
#include "Common/Components/CFlexHexChoice.h"
#include "Common/Components/CFlexHexManager.h"
#include "Benchmarks/BenchWorld.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <vector>

using namespace Kiv::Solvane;

namespace {

// Runs identical voting rounds through two tallies, the manager's castVote() and winningChoice()
// and a pair of std::map objects. Both benchmarks build a VoteWorld, whose spawned choice actors
// supply the ids voted for, and skip with an error unless all kChoices exist. Each iteration casts
// one vote per voter and then reads the winner. The tallies live across iterations, so after the
// first round a vote moves an earlier one.
constexpr uint32_t kVoters = 64;
constexpr uint32_t kChoices = 8;

struct VoteWorld {
    VoteWorld()
    {
        using namespace Kiv::Gameplay;
        for (uint32_t i = 0; i < kChoices; ++i) {
            auto* actor = componentAs<CActor>(spawnComponent(CActor::sTypeIndex, nullptr));
            if (actor && createComponent(actor, CFlexHexChoice::sTypeIndex))
                choices.push_back(getWorldId(actor));
        }
        // Voters are bare ids, 0x10000 to 0x1003F, with no actor behind them; only the choices
        // have to exist in the world.
        for (uint32_t i = 0; i < kVoters; ++i)
            voters.push_back(0x10000 + i);
    }
    Kiv::Testing::RoleWorld world{Kiv::Bench::kLocalRole, Kiv::Bench::worldOptions()};
    std::vector<uint64_t> choices;
    std::vector<uint64_t> voters;
};

// The winner over std::map counts, enumerating the choices as the manager does.
uint64_t mapWinner(const std::map<uint64_t, uint8_t>& counts)
{
    Kiv::Gameplay::Component* found[kChoices];
    const uint32_t n = Kiv::Gameplay::enumerateComponents(found, kChoices, CFlexHexChoice::sTypeIndex, false);
    uint32_t best = 0;
    uint64_t winner = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const uint64_t id = Kiv::Gameplay::getWorldId(found[i]->parent());
        const auto at = counts.find(id);
        // The strict comparison gives a tie to the choice enumerated first, and a choice without
        // votes cannot win. With no counts at all the result stays 0.
        if (at != counts.end() && at->second > best) {
            best = at->second;
            winner = id;
        }
    }
    return winner;
}

void BM_FlexHexVotesOnTheManager(benchmark::State& state)
{
    VoteWorld scene;
    if (scene.choices.size() != kChoices) {
        state.SkipWithError("choices not created");
        return;
    }
    CFlexHexManager manager;
    uint32_t round = 0;
    for (auto _ : state) {
        for (uint32_t v = 0; v < kVoters; ++v)
            manager.castVote(scene.voters[v], scene.choices[(v + round) % kChoices]);
        benchmark::DoNotOptimize(manager.winningChoice());
        ++round;
    }
}
BENCHMARK(BM_FlexHexVotesOnTheManager);

void BM_FlexHexVotesOnStdMap(benchmark::State& state)
{
    VoteWorld scene;
    if (scene.choices.size() != kChoices) {
        state.SkipWithError("choices not created");
        return;
    }
    std::map<uint64_t, uint64_t> votes;
    std::map<uint64_t, uint8_t> counts;
    uint32_t round = 0;
    for (auto _ : state) {
        for (uint32_t v = 0; v < kVoters; ++v) {
            // The round shifts the target: voter 9 picks index 1 in round 0 and index 2 in round
            // 1.
            const uint64_t choice = scene.choices[(v + round) % kChoices];
            const auto previous = votes.find(scene.voters[v]);
            // The old vote is withdrawn before the new one is stored, because votes keeps just the
            // latest choice of a voter.
            if (previous != votes.end()) {
                const auto count = counts.find(previous->second);
                if (count != counts.end()) {
                    // A count of 1 leaves the map instead of staying behind as 0.
                    if (count->second < 2)
                        counts.erase(count);
                    else
                        --count->second;
                }
            }
            votes[scene.voters[v]] = choice;
            ++counts[choice];
        }
        benchmark::DoNotOptimize(mapWinner(counts));
        ++round;
    }
}
BENCHMARK(BM_FlexHexVotesOnStdMap);

} // namespace
