// The capture of a hero's run and lifetime (all 354 statistics in three
// contexts in both sets, 128 enhancement buffs) against copying the same
// values between two attribute sets with setValue, in the same run.
#include "Common/Components/CPlayerInfo.h"
#include "Common/Models/ProgressionTransfer.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "Testing/Scenarios/ProgressionSetup.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace Kiv::Solvane;

namespace {

// Both fill and the baseline's copy loop walk this list, so a context added here lengthens both
// sides of the comparison alike.
constexpr uint32_t kContexts[] = {0, 0x1111, 0x2222};

void fill(AttributeSet& stats)
{
    // The low three bits of the contexts are 0, 1 and 2, so id 0 gets 1, 2 and 3, and id 9 under
    // 0x2222 gets 12. No value written is zero.
    for (uint32_t id = 0; id < kAttributeCount; ++id)
        for (uint32_t context : kContexts)
            stats.setValue(id, context, float(id + 1) + float(context & 7));
}

void BM_ProgressionCapture(benchmark::State& state)
{
    Kiv::Testing::ProgressionSetup setup;
    if (!setup.ready()) {
        // SkipWithError only marks the run as failed; the return is what keeps the code below from
        // using the hero.
        state.SkipWithError("world not ready");
        return;
    }
    CPlayerInfo* info = Kiv::Gameplay::findChild<CPlayerInfo>(setup.mpHero);
    fill(info->mRunStats);
    fill(info->mLifetimeStats);
    for (int i = 0; i < 128; ++i)
        setup.grant(setup.mpHero, Kiv::Testing::ProgressionSetup::kEnhancementEach, 1);
    std::vector<Kiv::Gameplay::CBuff*> enhancements;
    ProgressionTransfer::collectBuffs(ProgressionTransfer::kEnhancementBuffs, 256, enhancements);
    // Checked before timing, since a different number of buffs would change the work captureRun is
    // given.
    if (enhancements.size() != 128) {
        state.SkipWithError("expected 128 enhancement buffs");
        return;
    }
    // Both records outlive the iterations, so only the first capture meets fresh ones.
    PlayerRunRecord run;
    MetaRecord meta;
    for (auto _ : state) {
        ProgressionTransfer::captureRun(setup.mpHero, run, enhancements.data(), uint32_t(enhancements.size()));
        // The buffs go to the run capture alone; this call gets null lists with zero counts.
        ProgressionTransfer::captureLifetime(setup.mpHero, meta, nullptr, 0, nullptr, 0);
        benchmark::DoNotOptimize(run.mEnhancements.count());
        benchmark::DoNotOptimize(meta.mStats.entryCount());
    }
}
BENCHMARK(BM_ProgressionCapture);

// The baseline: the same values of both sets copied with setValue.
void BM_ProgressionCaptureBaseline(benchmark::State& state)
{
    AttributeSet run;
    AttributeSet lifetime;
    fill(run);
    fill(lifetime);
    // Made once outside the loop: the first pass fills empty sets, later passes write the same
    // values again.
    AttributeSet runCopy;
    AttributeSet lifetimeCopy;
    for (auto _ : state) {
        for (const AttributeSet* from : {&run, &lifetime}) {
            // The source's address picks its destination, so run and lifetime values never mix.
            AttributeSet& to = from == &run ? runCopy : lifetimeCopy;
            for (uint32_t id = 0; id < kAttributeCount; ++id)
                for (uint32_t context : kContexts)
                    to.setValue(id, context, from->getValue(id, context));
        }
        benchmark::DoNotOptimize(runCopy.entryCount());
        benchmark::DoNotOptimize(lifetimeCopy.entryCount());
    }
}
BENCHMARK(BM_ProgressionCaptureBaseline);

} // namespace
