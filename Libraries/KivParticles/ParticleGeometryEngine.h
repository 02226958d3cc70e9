#pragma once
// The particle geometry engine: turns the effect instances the scene asks
// to draw into vertices and draw records. It owns a ring of four vertex
// streams of 24,576 vertices (36 bytes each: position, colour, texture
// coordinate at attributes 0, 4 and 5); every frame it opens the next one,
// gives each drawn instance one contiguous range of it (one atomic add; an
// instance that would pass the budget is skipped, and so is every later one
// of the frame), has the instance write its vertices there, at once or as
// a job on the particle update queue, and records one draw record per
// instance with one entry per emitter. The buffer written in frame f is
// written again in frame f + 4. Without vertex layouts in the back end it
// draws nothing.
#include "KivParticles/ParticleVertices.h"
#include "KivRasterizer/Frame/DrawList.h"
#include "KivRasterizer/Frame/GeometryEngine.h"

#include <atomic>
#include <cstdint>

namespace Kiv::Rasterizer {
struct FrameArenas;
class RenderCamera;
struct VertexLayout;
} // namespace Kiv::Rasterizer

namespace Kiv::Particles {

class EffectInstance;
struct Emitter;
class ParticleSystem;

// A scene item drawn by the particle engine: the instance it shows and the
// instance's world matrix.
class ParticleDrawItem : public Kiv::Rasterizer::GeometryItem {
public:
    virtual ~ParticleDrawItem() = default;
    virtual EffectInstance* getGeometry() const = 0;
    virtual const float* getTransform() const = 0;
};

// The built-in program of particles without a material: texture 0 (the
// built-in white) times the vertex colour times the tint in constant 0
// (white).
constexpr uint32_t kDefaultParticleProgram = 6;
// Position, colour and texture coordinate.
constexpr uint32_t kVertexAttributes = (1u << 0) | (1u << 4) | (1u << 5);

// One emitter's part of a draw record.
struct ParticleDrawEntry {
    Emitter* mpEmitter;
    uint16_t mFirstVertex;
    uint16_t mVertexCount;
};

// The draw record of one instance: its world matrix, the frame's stream
// and one entry per emitter. Executed on the render thread.
class ParticleDrawRecord : public Kiv::Rasterizer::DrawRecord {
public:
    void execute() override;

    float mWorld[16];
    Kiv::Rasterizer::VertexLayout* mpStream = nullptr;
    ParticleDrawEntry* mpEntries = nullptr;
    uint32_t mEntryCount = 0;
    uint8_t mForwardHighSlot = 255;
};

class ParticleGeometryEngine final : public Kiv::Rasterizer::GeometryEngine {
public:
    static constexpr uint32_t kStreamCount = 4;
    static constexpr uint32_t kVertexBudget = 24576;
    static constexpr uint32_t kStreamBytes = kVertexBudget * uint32_t(sizeof(ParticleVertex));
    // Bit 38 of every key, and the request's layer in bits 32 to 35.
    static constexpr uint64_t kKeyBit = 1ull << 38;
    static constexpr uint32_t kLayerShift = 32;
    static constexpr uint32_t kDistanceKeyBase = 100000;

    ParticleGeometryEngine(Kiv::Rasterizer::FrameArenas* arenas, ParticleSystem* system);
    ~ParticleGeometryEngine() override;
    ParticleGeometryEngine(const ParticleGeometryEngine&) = delete;
    ParticleGeometryEngine& operator=(const ParticleGeometryEngine&) = delete;

    // The next stream of the ring opened for writing, the counter at 0;
    // waits for the particle update jobs when the update is threaded.
    void beginFrame() override;
    // Waits for the vertex jobs, then commits the stream.
    void endFrame() override;
    // One request: a ParticleDrawItem, its view from the task.
    void buildDraw(Kiv::Rasterizer::RenderFrame* frame, Kiv::Rasterizer::RenderPass* pass,
                   Kiv::Rasterizer::RenderTask* task, void* item, Kiv::Rasterizer::DrawList* drawList) override;
    const char* getName() const override { return "ParticleGeometryEngine"; }
    // The collected requests on the engine's queue: fixed ranges when
    // partitioned, else a shared cursor.
    void flushPending() override;

    // The draw record of one instance (null when it has no emitters or only
    // empty ones, the frame has no open stream or the budget is spent). camera is the
    // view's 64-byte record (right, up, forward, position), null for the
    // default one; layer is the request's draw layer.
    ParticleDrawRecord* drawInstance(EffectInstance* instance, const float* world, const float* camera,
                                            uint32_t layer, Kiv::Rasterizer::DrawList& drawList);
    // The sort key of an instance at the distance from the view.
    static uint64_t sortKey(float distance, uint32_t layer);

    uint32_t verticesUsed() const { return mVerticesUsed.load(std::memory_order_relaxed); }
    uint32_t ringIndex() const { return mRingIndex; }
    ParticleVertex* vertexPointer() const { return mpVertices; }
    Kiv::Rasterizer::VertexLayout* stream(uint32_t index) const { return mpStreams[index]; }
    // Draw records made since the frame began.
    uint32_t drawnThisFrame() const { return mDrawn.load(std::memory_order_relaxed); }

    // Vertex generation runs as jobs on the update queue (0: at once).
    bool mbAsynchronousVertices = false;

private:
    bool makeStreams();

    ParticleSystem* mpSystem;
    Kiv::Rasterizer::VertexLayout* mpStreams[kStreamCount] = {};
    std::atomic<uint32_t> mVerticesUsed{0};
    ParticleVertex* mpVertices = nullptr;
    uint32_t mRingIndex = 0;
    std::atomic<uint32_t> mDrawn{0};
    bool mbStreams = false;
};

// One instance's vertex writing as a job on the particle update queue (at
// once without it); the record lives in the frame arenas.
struct VertexJob {
    const EffectInstance* mpInstance;
    const ParticleStore* mpStore;
    ParticleVertex* mpOut;
    CameraFrame mCamera;
};
void postVertexJob(VertexJob* job);
// Until every posted vertex job has run.
void waitForVertexJobs();

} // namespace Kiv::Particles
