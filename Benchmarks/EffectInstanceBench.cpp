// The update of 512 playing instances with eight parameters and two
// transform kernels each (their emitters hold no particles) against a plain
// loop doing the same parameter copies, kernel calls and matrix products:
// "ratio" is the instances' time over the loop's (the goal is at most 1.5).
#include "KivBase/Math/Matrix4.h"
#include "KivParticles/EffectInstance.h"
#include "KivParticles/LocalTransform.h"
#include "KivParticles/ParticleStore.h"
#include "KivParticles/ParticleSystem.h"
#include "Testing/FakeEffectCatalogue.h"
#include "Testing/SourceTree.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

using Kiv::Particles::EffectInstance;
using Kiv::Particles::ParticleSystem;

constexpr uint32_t kInstances = 512;
constexpr float kStep = 1.0f / 60.0f;

// The instance's work done plainly: the block from the parameters, the two
// kernels, the local matrix and its product with the world matrix.
float plainUpdate(const EffectInstance& instance, float systemTime, float* out)
{
    Kiv::Particles::ParameterBlock block;
    // Only slots that have a parameter are written below, so the rest must be cleared first.
    Kiv::Particles::ParameterBlock::clear(&block);
    uint32_t slot = 0;
    // A parameter's slot is its place in the list, so the third one goes to slot 2. Reordering the
    // list would feed the kernels different values.
    for (const Kiv::Particles::EffectParameter* parameter = instance.firstParameter(); parameter;
         parameter = parameter->mpNext, ++slot)
        Kiv::Particles::ParameterBlock::set(slot, parameter->mValue, parameter->count(), &block);
    // Only the position and rotation kernels are handed on. The third entry is null, so the scale
    // is used without a kernel.
    const Kiv::Particles::ParticleKernel kernels[3] = {instance.mPositionKernel, instance.mRotationKernel, nullptr};
    float local[16];
    Kiv::Particles::composeAnimatedTransform(local, kernels, instance.mPosition, instance.mRotation, instance.mScale,
                                             &block, systemTime, instance.time());
    // The local matrix is the left factor and the instance's world matrix the right one; swapping
    // them would give a different transform.
    Kiv::Math::Matrix4 a, b, product;
    std::memcpy(a.m, local, sizeof a.m);
    std::memcpy(b.m, instance.mTransform, sizeof b.m);
    Kiv::Math::Matrix4::multiply(product, a, b);
    std::memcpy(out, product.m, sizeof product.m);
    // One element is returned for the caller to add up, so the compiler can't drop the work as
    // unused.
    return product.m[12];
}

void BM_EffectInstanceUpdate(benchmark::State& state)
{
    ParticleSystem::init(nullptr, nullptr, true);
    ParticleSystem* system = ParticleSystem::getInstance();
    std::ifstream in(Kiv::Testing::sourcePath("Testing/Effects/BenchInstance.fx.json"), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Stays empty if the source fails to register, and the size test below then reports the error.
    std::vector<EffectInstance*> instances;
    if (Kiv::Testing::registerFakeEffectSource("bench", text.str()))
        for (uint32_t i = 0; i < kInstances; ++i) {
            EffectInstance* instance = system->getEffect("bench");
            instance->start();
            // Gives each instance its own world x, from 0 to 511.
            instance->mTransform[12] = float(i);
            instances.push_back(instance);
        }
    // The size is tested first, because the other conditions read the first instance. The rest
    // make sure that the kernels and parameters being compared are really there.
    if (instances.size() != kInstances || !instances[0]->mPositionKernel || !instances[0]->mRotationKernel ||
        instances[0]->parameterCount() != 8) {
        state.SkipWithError("the instances with eight parameters and two kernels could not be made");
        ParticleSystem::shutdown();
        return;
    }
    Kiv::Particles::ParticleStore& store = system->store();
    float systemTime = 0.0f;
    // Checked once: the loop composes the matrix the instance composes.
    instances[3]->update(store, systemTime, 0.0f);
    float matrix[16];
    // Uses the same system time as the update just above, whose step was zero, so both sides
    // evaluate the kernels for the same moment.
    plainUpdate(*instances[3], systemTime, matrix);
    // Elements 12 to 14, the translation, are left out: the loop's matrix includes the world
    // transform, whose x is 3 for this instance, while the other side is the local matrix alone.
    // The remaining elements must match exactly.
    for (int i = 0; i < 16; ++i)
        if (instances[3]->localTransform()[i] != matrix[i] && i != 12 && i != 13 && i != 14)
            state.SkipWithError("the loop's matrix differs from the instance's");
    double instanceSeconds = 0.0, loopSeconds = 0.0, sink = 0.0;
    // Each side does 20 x 512 = 10,240 updates between clock readings, so the cost of reading the
    // clock hardly counts.
    constexpr int kRounds = 20;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int round = 0; round < kRounds; ++round) {
            systemTime += kStep;
            for (EffectInstance* instance : instances)
                instance->update(store, systemTime, kStep);
        }
        const auto middle = std::chrono::steady_clock::now();
        // The system time is not advanced here: every round uses the time that the instances have
        // just reached.
        for (int round = 0; round < kRounds; ++round)
            for (const EffectInstance* instance : instances)
                sink += plainUpdate(*instance, systemTime, matrix);
        const auto end = std::chrono::steady_clock::now();
        // Times are summed over all iterations, and the ratio is taken from the totals, so a
        // single noisy iteration weighs little.
        instanceSeconds += std::chrono::duration<double>(middle - start).count();
        loopSeconds += std::chrono::duration<double>(end - middle).count();
    }
    benchmark::DoNotOptimize(sink);
    state.counters["ratio"] = loopSeconds > 0.0 ? instanceSeconds / loopSeconds : 0.0;
    // Seconds to microseconds, per single update: 0.01024 s for one iteration of 10,240 updates
    // gives 1.
    state.counters["instanceUs"] = 1e6 * instanceSeconds / (double(state.iterations()) * kRounds * kInstances);
    ParticleSystem::shutdown();
}
// The benchmark's own time covers both halves of an iteration; the counters keep them apart.
BENCHMARK(BM_EffectInstanceUpdate)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
