// Building an instance of a six-emitter effect (parameters, spawners,
// attractors, kernel lookups, bindings) against a plain loop that reads the
// same records of the same bytes and binary-searches the same identifiers:
// "ratio" is the instance creation's time over the loop's (the goal is at
// most 2).
#include "KivParticles/EffectFormat.h"
#include "KivParticles/EffectInstance.h"
#include "KivParticles/KernelTable.h"
#include "KivParticles/ParticleSystem.h"
#include "Testing/FakeEffectCatalogue.h"
#include "Testing/SourceTree.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

namespace Format = Kiv::Particles::EffectFormat;
using Kiv::Particles::ParticleSystem;

constexpr char kName[] = "six";
constexpr uint32_t kBatch = 16; // six attractors each: the pool of 128 holds 21

// What the loader reads, read straight: every field summed, every
// identifier looked up.
double readRecords(const std::vector<uint8_t>& bytes)
{
    // Everything read is added to this sum and returned, so the compiler can't remove the reads.
    double sum = 0.0;
    Format::EffectCursor cursor(bytes.data(), uint32_t(bytes.size()));
    const uint8_t* header = cursor.header();
    const uint8_t* parameters;
    uint32_t count;
    cursor.parameters(parameters, count);
    // Looks up the 64-bit identifier at the given offset and adds 1 if a kernel is found, which
    // makes the result depend on the search.
    auto kernel = [&sum](const uint8_t* record, uint32_t at) {
        sum += Kiv::Particles::findKernel(Format::readU64(record, at)) ? 1.0 : 0.0;
    };
    // Reads the nine floats at the start of a record, then three kernel identifiers of 8 bytes
    // each, at offsets 0, 8 and 16 from the first. The header, the emitters and the spawners all
    // begin with this layout.
    auto transform = [&](const uint8_t* record) {
        float values[9];
        Format::readFloats(record, 0, values, 9);
        for (float v : values)
            sum += v;
        for (uint32_t k = 0; k < 3; ++k)
            kernel(record, Format::Transform::kPositionKernel + 8 * k);
    };
    // Records are 24 bytes apart: the four floats take the first 16, and the name hash and the
    // count lie behind them. The effect's own parameters and those of each emitter share this
    // form.
    auto parameterRecords = [&](const uint8_t* records, uint32_t n) {
        for (uint32_t i = 0; i < n; ++i) {
            float values[4];
            Format::readFloats(records + 24 * i, 0, values, 4);
            sum += values[0] + Format::readU32(records + 24 * i, Format::Parameter::kNameHash) +
                   Format::readU8(records + 24 * i, Format::Parameter::kCount);
        }
    };
    transform(header);
    parameterRecords(parameters, count);
    Format::EmitterRecords emitter;
    // Ends after the number of emitters given in the header, or earlier if the cursor can't
    // deliver another one. Each call refills the same emitter view, so its pointers must be used
    // before the next round.
    for (uint32_t e = Format::readU8(header, Format::Header::kEmitterCount); e > 0 && cursor.nextEmitter(emitter); --e) {
        transform(emitter.mFixed);
        float light[13];
        Format::readFloats(emitter.mFixed, Format::Emitter::kCameraOffset, light, 5);
        Format::readFloats(emitter.mFixed, Format::Emitter::kLight, light + 4, 9);
        for (float v : light)
            sum += v;
        char material[Format::Emitter::kMaterialBytes];
        // The returned value goes into the sum, so the copying of the name counts as work too.
        sum += Format::readMaterialName(emitter.mFixed, material);
        sum += Format::readF32(emitter.mFixed, Format::Emitter::kStartDelay) +
               Format::readF32(emitter.mFixed, Format::Emitter::kDuration);
        for (uint32_t k = 0; k < Format::Emitter::kStageKernelCount; ++k)
            kernel(emitter.mFixed, Format::Emitter::kStageKernels + 8 * k);
        parameterRecords(emitter.mParameters, emitter.mParameterCount);
        for (uint32_t s = 0; s < emitter.mSpawnerCount; ++s) {
            const uint8_t* spawner = emitter.mSpawners + Format::Spawner::kSize * s;
            transform(spawner);
            // Nine lookups, the last two being neighbouring shape identifiers 8 bytes apart. With
            // the three from the transform, each spawner costs twelve searches.
            for (uint32_t at : {Format::Spawner::kBurstKernel, Format::Spawner::kRateKernel,
                                Format::Spawner::kColourKernel, Format::Spawner::kSpeedKernel,
                                Format::Spawner::kSizeKernel, Format::Spawner::kRotationKernel,
                                Format::Spawner::kLifetimeKernel, Format::Spawner::kShapeKernels,
                                Format::Spawner::kShapeKernels + 8})
                kernel(spawner, at);
        }
        // An attractor record is 20 bytes: three floats of position, 12 bytes, and one 8-byte
        // kernel identifier.
        for (uint32_t a = 0; a < emitter.mAttractorCount; ++a) {
            float position[3];
            Format::readFloats(emitter.mAttractors + 20 * a, 0, position, 3);
            sum += position[1];
            kernel(emitter.mAttractors + 20 * a, Format::Attractor::kStrengthKernel);
        }
    }
    return sum;
}

void BM_EffectLoad(benchmark::State& state)
{
    ParticleSystem::init(nullptr, nullptr, true);
    ParticleSystem* system = ParticleSystem::getInstance();
    system->setThreaded(false);
    std::ifstream in(Kiv::Testing::sourcePath("Testing/Effects/BenchSixEmitters.fx.json"), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!Kiv::Testing::registerFakeEffectSource(kName, text.str())) {
        state.SkipWithError("the six-emitter effect does not compile");
        ParticleSystem::shutdown();
        return;
    }
    // A reference into data that the particle system holds, so it must not be used after the
    // shutdown at the end.
    const std::vector<uint8_t>& bytes = system->findEffectData(kName)->mBytes;
    // Checked once: the instance has what the loop reads.
    Kiv::Particles::EffectInstance* check = system->getEffect(kName);
    // The null test comes first because the counts are read through the pointer. A sum of exactly
    // zero is taken to mean that the loop read nothing.
    if (!check || check->emitterCount() != 6 || check->parameterCount() != 9 || readRecords(bytes) == 0.0)
        state.SkipWithError("the instance is not the six-emitter effect");
    if (check)
        check->release();
    // An update with a zero step follows the release, as it does after every batch below, so the
    // timed loop starts with the trial instance already given up.
    system->update(nullptr, 0.0f, 0.0f);
    double createSeconds = 0.0, loopSeconds = 0.0;
    double sink = 0.0;
    // Holds one batch. The pointers are overwritten in each iteration, so every instance must be
    // released before the next one begins.
    Kiv::Particles::EffectInstance* made[kBatch];
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (uint32_t i = 0; i < kBatch; ++i)
            made[i] = system->getEffect(kName);
        const auto middle = std::chrono::steady_clock::now();
        // Reads the records as often as instances were made, 16 times, so the two times can be
        // divided directly.
        for (uint32_t i = 0; i < kBatch; ++i)
            sink += readRecords(bytes);
        const auto end = std::chrono::steady_clock::now();
        createSeconds += std::chrono::duration<double>(middle - start).count();
        loopSeconds += std::chrono::duration<double>(end - middle).count();
        // Released after the last clock reading, so neither total includes it. A batch uses 16 x 6
        // = 96 of the 128 attractors; a second one on top would need 192, so each must be given
        // back before the next.
        for (Kiv::Particles::EffectInstance* instance : made)
            instance->release();
        system->update(nullptr, 0.0f, 0.0f);
    }
    benchmark::DoNotOptimize(sink);
    // Stays at 0 if the loop took no measurable time, which avoids a division by zero.
    state.counters["ratio"] = loopSeconds > 0.0 ? createSeconds / loopSeconds : 0.0;
    // Microseconds per instance: a batch of 16 made in 160 microseconds gives 10.
    state.counters["createUs"] = 1e6 * createSeconds / (double(state.iterations()) * kBatch);
    ParticleSystem::shutdown();
}
// The benchmark's own time also includes the plain reads, the releases and the update, so the cost
// of creation is read from the counters.
BENCHMARK(BM_EffectLoad)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
