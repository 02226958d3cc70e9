/*
 * Carries effect instances from scene requests to backend draws, one frame at a time. beginFrame
 * opens a stream, buildDraw unpacks a request for drawInstance, and drawInstance reserves a vertex
 * range, fills in a draw record and has the vertices written directly or through postVertexJob.
 * endFrame waits for those jobs before it closes the stream, and ParticleDrawRecord::execute
 * issues one draw per non-empty entry. Recording calls share the atomic vertex counter, while the
 * job counter is shared by the whole process.
 */
#include "KivParticles/ParticleGeometryEngine.h"

#include "KivBase/Dispatch/DispatchQueue.h"
#include "KivBase/Log/Log.h"
#include "KivParticles/EffectInstance.h"
#include "KivParticles/Emitter.h"
#include "KivParticles/ParticleSystem.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Backend/RenderState.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/RenderTask.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/FrontEnd/ShaderResources.h"
#include "KivRasterizer/Geometry/EngineDispatch.h"
#include "KivRasterizer/Metal/MetalBuffers.h"

#include <cmath>
#include <cstring>
#include <thread>

namespace Kiv::Particles {

namespace {

namespace R = Kiv::Rasterizer;

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// The default camera record: the world axes at the origin.
constexpr float kDefaultCamera[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// Vertex layout usage: a vertex buffer the CPU writes every frame.
constexpr uint32_t kStreamUsage = 6;

// Jobs posted but not yet finished, across all engines. The release on the decrement pairs with
// the acquire load in waitForVertexJobs, so a waiter that reads 0 also sees the vertices those
// jobs wrote.
std::atomic<int32_t> gVertexJobs{0};

void runVertexJob(void* argument)
{
    auto* job = static_cast<VertexJob*>(argument);
    job->mpInstance->writeVertices(*job->mpStore, job->mpOut, job->mCamera);
    gVertexJobs.fetch_sub(1, std::memory_order_acq_rel);
}

// The blend factors (source, destination) of blend modes 0 to 2:
// premultiplied alpha, additive and multiply.
constexpr uint32_t kBlendFactors[3][2] = {
    {R::kBlendOne, R::kBlendOneMinusSourceAlpha},
    {R::kBlendSourceAlpha, R::kBlendOne},
    {R::kBlendDestColor, R::kBlendZero},
};

void applyBlend(uint32_t mode)
{
    if (mode > 2)
        return; // 3 keeps the current state
    R::Backend::setBlendOperation(R::kBlendOpAdd, R::kBlendOpAdd);
    R::Backend::setBlendFactors(0, kBlendFactors[mode][0], kBlendFactors[mode][1], kBlendFactors[mode][0],
                                kBlendFactors[mode][1]);
}

// The particles' depth state: tested, not written, both faces drawn.
void applyParticleState()
{
    R::Backend::setDepthCompare(R::kCompareLessEqual);
    R::Backend::setDepthWrite(false);
    R::Backend::setCullMode(0);
}

} // namespace

// The counter goes up before the job is queued; otherwise a waiter could read 0 while the job is
// still pending. Without a queue, or when the queue refuses the job, it runs here on the calling
// thread, and runVertexJob lowers the counter in either case.
void postVertexJob(VertexJob* job)
{
    ParticleSystem* system = ParticleSystem::getInstance();
    Kiv::Base::DispatchQueue* queue = system ? system->updateQueue() : nullptr;
    gVertexJobs.fetch_add(1, std::memory_order_acq_rel);
    if (!queue || !queue->async(runVertexJob, job))
        runVertexJob(job);
}

void waitForVertexJobs()
{
    while (gVertexJobs.load(std::memory_order_acquire) > 0)
        std::this_thread::yield();
}

void ParticleDrawRecord::execute()
{
    for (uint32_t i = 0; i < mEntryCount; ++i) {
        const ParticleDrawEntry& entry = mpEntries[i];
        if (entry.mVertexCount == 0)
            continue;
        const Emitter& emitter = *entry.mpEmitter;
        const uint32_t kind = emitter.renderKind();
        uint32_t primitive;
        uint32_t count = entry.mVertexCount;
        switch (kind) {
        case 0:
        case 1:
        case 7:
        case 8: primitive = R::kPrimitiveTriangles; break;
        case 4:
        case 5:
        case 6: {
            primitive = R::kPrimitiveTriangleStrip;
            // Strips drop the unwritten tail of their reservation: 100 reserved vertices with 12
            // unwritten draw 88. A negative value counts as 0, and a tail longer than the
            // reservation leaves nothing to draw.
            const uint32_t unwritten = emitter.mUnwrittenVertices > 0 ? uint32_t(emitter.mUnwrittenVertices) : 0u;
            count = count > unwritten ? count - unwritten : 0u;
            break;
        }
        case 2: primitive = R::kPrimitivePoints; break;
        default: continue;
        }
        if (count == 0)
            continue;
        applyBlend(emitter.blend());
        // An emitter with this flag draws with whatever depth and cull state is already set.
        if (!(emitter.mRenderFlags & Emitter::kSkipState7))
            applyParticleState();
        R::Backend::setMatrix(0, emitter.space() != 0 ? mWorld : kIdentity);
        // The built-in white program stands in when there is no material, when the slot is 255
        // (the record's default) or when bindProgram fails, so the emitter is still drawn.
        if (!emitter.mpMaterial || mForwardHighSlot == 255 || !R::bindProgram(emitter.mpMaterial, mForwardHighSlot)) {
            static constexpr float kWhite[4] = {1, 1, 1, 1};
            R::Backend::useBuiltinProgram(kDefaultParticleProgram);
            R::Backend::setConstantVec4(0, kWhite);
            R::Backend::bindTexture(0, R::Backend::getBuiltinTexture(0)); // white
        }
        R::Backend::draw(primitive, mpStream, entry.mFirstVertex, count, kVertexAttributes, 0);
    }
}

ParticleGeometryEngine::ParticleGeometryEngine(R::FrameArenas* arenas, ParticleSystem* system)
    : GeometryEngine(arenas), mpSystem(system)
{
    setDeferred(true);
    makeStreams();
}

// Jobs hold raw pointers into the streams, so they must finish before anything is freed. A stream
// still open because endFrame has not run is unlocked before its release.
ParticleGeometryEngine::~ParticleGeometryEngine()
{
    waitForVertexJobs();
    for (R::VertexLayout*& stream : mpStreams) {
        if (!stream)
            continue;
        if (mbStreams && R::gBackendTable.mpLayoutRelease) {
            if (mpVertices && stream == mpStreams[mRingIndex])
                stream->unlock();
            stream->release();
            stream->destroy();
        }
        delete stream;
        stream = nullptr;
    }
    mpVertices = nullptr;
}

// Called by the constructor and again by each beginFrame, so streams appear once the back end
// offers the layout functions; after that it returns at once. The offsets follow the 36-byte
// vertex: 12 bytes of position, 16 of colour from 12, 8 of texture coordinate from 28.
bool ParticleGeometryEngine::makeStreams()
{
    if (mbStreams)
        return true;
    if (!R::gBackendTable.mpLayoutConstruct || !R::gBackendTable.mpLayoutAddBuffer)
        return false;
    for (R::VertexLayout*& stream : mpStreams) {
        stream = new R::VertexLayout();
        stream->construct();
        stream->reset(kVertexBudget);
        stream->addBuffer(nullptr, kStreamBytes, kStreamUsage, uint32_t(sizeof(ParticleVertex)));
        stream->addAttribute(0, 0, R::kAttributeFloat, 3, 0, false);
        stream->addAttribute(4, 0, R::kAttributeFloat, 4, 12, false);
        stream->addAttribute(5, 0, R::kAttributeFloat, 2, 28, false);
    }
    mbStreams = true;
    return true;
}

void ParticleGeometryEngine::beginFrame()
{
    GeometryEngine::beginFrame();
    mVerticesUsed.store(0, std::memory_order_relaxed);
    mDrawn.store(0, std::memory_order_relaxed);
    // The index starts at 0 and advances before use, so the first frame writes stream 1 and the
    // fourth wraps to stream 0.
    mRingIndex = (mRingIndex + 1) % kStreamCount;
    if (makeStreams()) {
        R::VertexLayout* stream = mpStreams[mRingIndex];
        stream->lock();
        mpVertices = static_cast<ParticleVertex*>(stream->bufferContents(0));
    }
    if (mpSystem && mpSystem->isThreaded())
        mpSystem->waitForUpdateJobs();
}

void ParticleGeometryEngine::endFrame()
{
    GeometryEngine::endFrame();
    // Clearing mpVertices makes any later drawInstance return null, while running jobs keep their
    // own output pointers. The unlock has to come after the wait, since those jobs still write
    // into the stream.
    const bool open = mpVertices != nullptr;
    mpVertices = nullptr;
    waitForVertexJobs();
    if (open)
        mpStreams[mRingIndex]->unlock();
}

// Nearer instances get larger keys within a layer: a distance of 12.345 gives 100000 - 1234 =
// 98766, and from 1000 units on the distance part is 0. For distances of 0 or more that part is at
// most 100000, well below the layer bits at 32, so the layer outweighs distance.
uint64_t ParticleGeometryEngine::sortKey(float distance, uint32_t layer)
{
    const double scaled = std::floor(100.0 * double(distance));
    const double near = double(kDistanceKeyBase) - scaled;
    const uint64_t distancePart = near > 0.0 ? uint64_t(near) : 0u; // NaN too
    return distancePart | uint64_t(layer & 0xfu) << kLayerShift | kKeyBit;
}

ParticleDrawRecord* ParticleGeometryEngine::drawInstance(EffectInstance* instance, const float* world,
                                                         const float* camera, uint32_t layer,
                                                         R::DrawList& drawList)
{
    if (!instance || !instance->firstEmitter() || !arenas() || !mpSystem)
        return nullptr;
    uint32_t sum = 0;
    uint32_t emitters = 0;
    for (const Emitter* emitter = instance->firstEmitter(); emitter; emitter = emitter->mpNext, ++emitters)
        sum += vertexReservation(*emitter);
    if (sum == 0)
        return nullptr; // only empty emitters: nothing to draw
    // The add returns the previous total, so concurrent callers get disjoint ranges [old, old +
    // sum) without a lock. With 24000 used, a request for 600 reaches 24600, passes the budget of
    // 24576 and is refused.
    const uint32_t old = mVerticesUsed.fetch_add(sum, std::memory_order_acq_rel);
    if (old + sum > kVertexBudget || !mpVertices)
        return nullptr; // the reservation stays: later instances of the frame are skipped too
    float distance = 0.0f;
    const float* cameraRecord = camera ? camera : kDefaultCamera;
    if (camera) {
        // Elements 12 to 14 hold the translation in both matrices, so this is the distance from
        // the camera to the instance's origin, not to its particles.
        const float* at = world ? world + 12 : instance->mTransform + 12;
        const float d[3] = {at[0] - camera[12], at[1] - camera[13], at[2] - camera[14]};
        distance = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    }
    auto* record = arenas()->make<ParticleDrawRecord>();
    std::memcpy(record->mWorld, world ? world : instance->mTransform, sizeof record->mWorld);
    record->mpStream = mpStreams[mRingIndex];
    // Without a view the key has no distance part.
    record->mSortKey = int64_t(camera ? sortKey(distance, layer) : (uint64_t(layer & 0xfu) << kLayerShift | kKeyBit));
    record->mpPassState = nullptr;
    record->mForwardHighSlot = mpSystem->forwardHighSlot();
    record->mpEntries = static_cast<ParticleDrawEntry*>(
        arenas()->allocate(emitters * sizeof(ParticleDrawEntry), alignof(ParticleDrawEntry)));
    record->mEntryCount = emitters;
    uint32_t start = old;
    uint32_t i = 0;
    for (Emitter* emitter = instance->firstEmitter(); emitter; emitter = emitter->mpNext, ++i) {
        // vertexReservation must return the same count here as in the summing loop above, or the
        // entries would run past the reserved range. The narrowing to 16 bits loses nothing,
        // because the budget check keeps start + count within 24576.
        const uint32_t count = vertexReservation(*emitter);
        record->mpEntries[i] = {emitter, uint16_t(start), uint16_t(count)};
        start += count;
    }
    ParticleVertex* out = mpVertices + old;
    const ParticleStore& store = mpSystem->store();
    if (mbAsynchronousVertices && mpSystem && mpSystem->updateQueue()) {
        // The job copies the camera, as the caller's record is only borrowed for this call.
        // Instance and store go by pointer and must stay alive until waitForVertexJobs returns.
        auto* job = arenas()->make<VertexJob>();
        job->mpInstance = instance;
        job->mpStore = &store;
        job->mpOut = out;
        std::memcpy(&job->mCamera, cameraRecord, sizeof job->mCamera);
        postVertexJob(job);
    } else {
        CameraFrame frame;
        std::memcpy(&frame, cameraRecord, sizeof frame);
        instance->writeVertices(store, out, frame);
    }
    drawList.append(record);
    mDrawn.fetch_add(1, std::memory_order_relaxed);
    return record;
}

void ParticleGeometryEngine::buildDraw(R::RenderFrame*, R::RenderPass*, R::RenderTask* task, void* item,
                                       R::DrawList* drawList)
{
    if (!item || !drawList || !mpSystem)
        return;
    // The void pointer must hold a GeometryItem address; casting through that base first lets the
    // second cast adjust it to the derived item. A task without a view passes a null camera, which
    // selects the default camera and a key without distance.
    auto* request = static_cast<ParticleDrawItem*>(static_cast<R::GeometryItem*>(item));
    const R::RenderCamera* view = task ? task->mpView : nullptr;
    drawInstance(request->getGeometry(), request->getTransform(), view ? view->getInverseViewMatrix() : nullptr,
                 (request->mFlags >> R::GeometryItem::kLayerShift) & 0xfu, *drawList);
}

void ParticleGeometryEngine::flushPending() { R::dispatchRecorded(*this); }

} // namespace Kiv::Particles
