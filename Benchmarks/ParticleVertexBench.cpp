// Camera-facing quads for 8,192 particles (32 emitters of 256) written by
// the instance's vertex writer, against a plain loop writing the same six
// vertices per particle from the same arrays with each particle's rotated
// axes precomputed: "ratio" is the writer's time over the loop's (the goal
// is at most 1.5). Both outputs are compared once before timing.
#include "KivParticles/EffectInstance.h"
#include "KivParticles/Emitter.h"
#include "KivParticles/ParticleStore.h"
#include "KivParticles/ParticleSystem.h"
#include "KivParticles/ParticleVertices.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace Kiv::Particles;

// 32 emitters of 256 make 8,192 particles, few enough for the 16-bit store indices that the lists
// hold.
constexpr uint32_t kEmitters = 32;
constexpr uint32_t kPerEmitter = 256;
constexpr uint32_t kParticles = kEmitters * kPerEmitter;

// One particle's right and up directions, already turned by its rotation but not scaled: the loop
// applies width and height itself.
struct Axes {
    float mRight[3];
    float mUp[3];
};

// The loop: centre = position, then the six corners of the quad.
void plainQuads(ParticleVertex* out, const ParticleStore& store, const uint16_t* list, const Axes* axes)
{
    const float (*quad)[2] = quadShape();
    for (uint32_t i = 0; i < kParticles; ++i) {
        const uint16_t index = list[i];
        const float* p = store.mRenderPosition[index];
        const float w = store.mRenderSize[index][0], h = store.mRenderSize[index][1];
        const Axes& a = axes[i];
        // The output pointer advances with each corner, so the quads lie packed in list order and
        // particle i starts at vertex i * kQuadVertexCount.
        for (uint32_t v = 0; v < kQuadVertexCount; ++v, ++out) {
            const float x = quad[v][0], y = quad[v][1];
            for (int k = 0; k < 3; ++k)
                out->mPosition[k] = p[k] + x * w * a.mRight[k] + y * h * a.mUp[k];
            std::memcpy(out->mColour, store.mColour[index], sizeof out->mColour);
            // The texture coordinates are the corner shifted by half: a corner at -0.5 gets 0 and
            // one at 0.5 gets 1.
            out->mU = x + 0.5f;
            out->mV = y + 0.5f;
        }
    }
}

void BM_ParticleQuadVertices(benchmark::State& state)
{
    ParticleSystem::init(nullptr, nullptr, true);
    ParticleStore& store = ParticleSystem::getInstance()->store();
    auto instance = std::make_unique<EffectInstance>();
    instance->reset();
    std::vector<std::unique_ptr<Emitter>> emitters;
    std::vector<uint16_t> list;
    for (uint32_t e = 0; e < kEmitters; ++e) {
        auto& emitter = emitters.emplace_back(std::make_unique<Emitter>());
        emitter->reset();
        // Keeps just the segment bits that reset() left and sets bit 0; every other flag is
        // cleared.
        emitter->mRenderFlags = (emitter->mRenderFlags & Emitter::kSegmentMask) | 1u;
        emitter->mParticleCount = store.take(emitter->mParticles, kPerEmitter);
        for (uint32_t i = 0; i < emitter->mParticleCount; ++i) {
            const uint16_t index = emitter->mParticles[i];
            // Values come from the store index, so particles differ yet repeat from run to run:
            // index 100 gets width 0.6, height 0.25 and rotation 700.
            const float f = float(index);
            const float p[3] = {std::sin(f), std::cos(f * 0.5f), f * 0.001f};
            std::memcpy(store.mRenderPosition[index], p, sizeof p);
            store.mRenderSize[index][0] = 0.5f + 0.001f * f;
            store.mRenderSize[index][1] = 0.25f;
            store.mRotation[index] = f * 7.0f;
            for (int c = 0; c < 4; ++c)
                store.mColour[index][c] = 0.25f * float(c);
            // Filled emitter by emitter, in the order they are added to the instance; the byte
            // comparison depends on both outputs having the same particle order.
            list.push_back(index);
        }
        // The instance is handed a raw pointer; the vector of unique_ptr keeps ownership, and its
        // growth does not move the emitters.
        instance->addEmitter(emitter.get());
    }
    const CameraFrame camera{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, -10, 0}};
    std::vector<Axes> axes(kParticles);
    for (uint32_t i = 0; i < kParticles; ++i) {
        // Sine and cosine come from the particle library's own tables, since values from std::sin
        // could differ in the last bits and fail the exact comparison. With s = 1 and c = 0, right
        // becomes (0, 1, 0) and up (-1, 0, 0).
        const uint32_t at = rotationIndex(store.mRotation[list[i]]);
        const float s = particleSineTable()[at], c = particleCosineTable()[at];
        axes[i] = Axes{{c, s, 0}, {-s, c, 0}};
    }
    // Sized in full beforehand, as both ways write through a bare pointer that cannot grow the
    // vector.
    std::vector<ParticleVertex> written(kParticles * kQuadVertexCount), plain(written.size());
    // Checked once: the same vertices both ways.
    ParticleVertex* end = instance->writeVertices(store, written.data(), camera);
    plainQuads(plain.data(), store, list.data(), axes.data());
    // The returned end pointer must land exactly at the buffer's end, which shows a wrong vertex
    // count even where the bytes agree.
    if (list.size() != kParticles || end != written.data() + written.size() ||
        std::memcmp(written.data(), plain.data(), written.size() * sizeof(ParticleVertex)) != 0)
        state.SkipWithError("the writer and the loop wrote different vertices");
    double writerSeconds = 0.0, loopSeconds = 0.0;
    constexpr int kRounds = 20;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (int round = 0; round < kRounds; ++round) {
            instance->writeVertices(store, written.data(), camera);
            // Makes the compiler treat the buffer as read, so that no round's writes can be
            // dropped as overwritten by the next.
            benchmark::ClobberMemory();
        }
        auto middle = std::chrono::steady_clock::now();
        for (int round = 0; round < kRounds; ++round) {
            plainQuads(plain.data(), store, list.data(), axes.data());
            benchmark::ClobberMemory();
        }
        auto stop = std::chrono::steady_clock::now();
        writerSeconds += std::chrono::duration<double>(middle - start).count();
        loopSeconds += std::chrono::duration<double>(stop - middle).count();
    }
    state.counters["ratio"] = loopSeconds > 0.0 ? writerSeconds / loopSeconds : 0.0;
    // Microseconds for one pass over all the particles, not for a whole iteration of 20 passes.
    state.counters["writerUs"] = writerSeconds * 1e6 / double(state.iterations() * kRounds);
    ParticleSystem::shutdown();
}
// The reported time of an iteration covers both ways together, so the comparison has to be read
// from the counters.
BENCHMARK(BM_ParticleQuadVertices)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
