/*
 * Packs the quads of drawable items into one mapped vertex buffer per frame and plays them back as
 * few draws. The single instance builds its blend table and buffers once; after that a frame runs
 * beginFrame, then addDraw per item, then endFrame. A non-null mpWrite means the frame's buffer is
 * mapped, and addDraw does nothing without it. addDraw writes vertices at mVerticesUsed and either
 * lengthens the newest batch or makes a CompositeBatch in the frame arenas, which sets its state
 * from its stored key when executed.
 */
#include "KivComposite/Render/QuadRenderer.h"

#include "KivBase/Log/Log.h"
#include "KivComposite/Root/CompositeQueue.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Backend/RenderState.h"
#include "KivRasterizer/Frame/DrawList.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/Frame/RenderTask.h"
#include "KivRasterizer/Metal/MetalBuffers.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Kiv::Composite {

using namespace Kiv::Rasterizer;

namespace {

QuadRenderer* gpRenderer = nullptr;

constexpr uint32_t kUsageWriteCombined = 6;

// Colour writes on, depth and stencil tests pass, no culling, and the
// blend factors of the mode for colour and alpha.
BlendState makeBlendState(uint32_t source, uint32_t destination)
{
    const uint64_t first = kStateWriteRed | kStateWriteGreen | kStateWriteBlue | kStateWriteAlpha |
                           (uint64_t(kCompareAlways) << kStateDepthCompareShift) |
                           (uint64_t(kCompareAlways) << kStateStencilCompareShift) |
                           (uint64_t(source) << kStateSourceColorShift) |
                           (uint64_t(destination) << kStateDestColorShift) |
                           (uint64_t(source) << kStateSourceAlphaShift) |
                           (uint64_t(destination) << kStateDestAlphaShift);
    return BlendState{first, 0};
}

// Keys are compared as bytes; their sizes are whole multiples of four and
// equal here, so eight bytes at a time with a last four.
bool sameKeyBytes(const void* a, const void* b, uint32_t size)
{
    const auto* left = static_cast<const uint8_t*>(a);
    const auto* right = static_cast<const uint8_t*>(b);
    // A key with one texture and three parameters is 16 + 8 + 12 = 36 bytes: four rounds of eight,
    // then four bytes left for memcmp. Copying into x and y avoids reading through a pointer of
    // another type.
    uint32_t offset = 0;
    for (; offset + 8 <= size; offset += 8) {
        uint64_t x, y;
        std::memcpy(&x, left + offset, 8);
        std::memcpy(&y, right + offset, 8);
        if (x != y)
            return false;
    }
    return offset == size || std::memcmp(left + offset, right + offset, size - offset) == 0;
}

// If one of these entries is missing no buffer is made, so mpWrite stays null and addDraw returns
// at once.
bool layoutsAvailable()
{
    return gBackendTable.mpLayoutConstruct && gBackendTable.mpLayoutReset && gBackendTable.mpLayoutAddBuffer &&
           gBackendTable.mpLayoutAddAttribute && gBackendTable.mpLayoutLock && gBackendTable.mpLayoutUnlock &&
           gBackendTable.mpLayoutBufferContents && gBackendTable.mpLayoutRelease && gBackendTable.mpLayoutDestroy;
}

} // namespace

// One draw of a run of vertices with one render state; made in the frame
// arenas and never destroyed.
class CompositeBatch : public DrawRecord {
public:
    CompositeBatch(const RenderKey* key, const QuadRenderer* renderer, VertexLayout* buffer, uint16_t first, uint16_t count,
                   const PassTarget* target)
        : mpKey(key), mpRenderer(renderer), mpBuffer(buffer), mFirst(first), mCount(count), mpTarget(target)
    {
    }
    // mCount is read here, not when the batch is appended, so items merged into the batch after
    // the append are drawn too.
    void execute() override
    {
        const RenderKey& key = *mpKey;
        // A mode outside the blend table leaves the current render state as it is.
        if (key.mBlendMode < kBlendModeCount) {
            const BlendState& blend = mpRenderer->blendState(key.mBlendMode);
            Backend::setRenderState(blend.mFirst, blend.mSecond);
        }
        if (key.mpShader)
            Backend::useProgram(key.mpShader);
        // A null texture leaves its slot untouched, and the textures after it keep their own slot
        // numbers.
        for (uint32_t slot = 0; slot < key.mTextureCount; ++slot) {
            if (Texture* texture = key.textures()[slot])
                Backend::bindTexture(slot, texture);
        }
        float block[QuadRenderer::kMaxBatchParams];
        QuadRenderer::batchConstants(key, block);
        // The sixteen floats go out as constants 0 to 3, four floats each.
        for (uint32_t vector = 0; vector < QuadRenderer::kMaxBatchParams / 4; ++vector)
            Backend::setConstantVec4(vector, block + vector * 4);
        Backend::draw(kPrimitiveTriangles, mpBuffer, mFirst, mCount, QuadRenderer::kAttributeMask, 0);
    }

    const RenderKey* mpKey;
    CompositeBatch* mpNextMade = nullptr;
    const QuadRenderer* mpRenderer;
    VertexLayout* mpBuffer;
    uint16_t mFirst;
    uint16_t mCount;
    // execute does not use the target; it is kept for batches().
    const PassTarget* mpTarget;
};

// Each pair is the source factor, then the destination factor, used for colour and alpha alike.
// The premultiplied mode takes the source whole because its colour already carries its alpha.
// Darken scales the source by what lies below.
QuadRenderer::QuadRenderer(RenderFrame* frame) : mpFrame(frame)
{
    mBlendStates[BLEND_MODE_NONE] = makeBlendState(kBlendOne, kBlendZero);
    mBlendStates[BLEND_MODE_PREMULT] = makeBlendState(kBlendOne, kBlendOneMinusSourceAlpha);
    mBlendStates[BLEND_MODE_ADDITIVE] = makeBlendState(kBlendOne, kBlendOne);
    mBlendStates[BLEND_MODE_SCREEN] = makeBlendState(kBlendOne, kBlendOneMinusSourceColor);
    mBlendStates[BLEND_MODE_BRIGHTEN] = makeBlendState(kBlendOne, kBlendOne);
    mBlendStates[BLEND_MODE_DARKEN] = makeBlendState(kBlendDestColor, kBlendZero);
    makeBuffers();
}

void QuadRenderer::makeBuffers()
{
    if (!layoutsAvailable())
        return;
    // One buffer holds 30,720 x 24 = 737,280 bytes. The offsets follow CompositeVertex: three
    // position floats at 0, four colour bytes at 12, two texture floats at 16. A change to that
    // struct has to be matched here and in kVertexBytes.
    for (VertexLayout*& buffer : mpBuffers) {
        buffer = new VertexLayout();
        buffer->construct();
        buffer->reset(kBufferVertices);
        buffer->addBuffer(nullptr, kBufferVertices * kVertexBytes, kUsageWriteCombined, 0);
        buffer->addAttribute(0, 0, kAttributeFloat, 3, 0, true);
        buffer->addAttribute(4, 0, kAttributeUByteNormalized, 4, 12, true);
        buffer->addAttribute(5, 0, kAttributeFloat, 2, 16, true);
    }
    mbBuffersMade = true;
}

QuadRenderer::~QuadRenderer() { destroy(); }

// The destructor calls this too, so it may run twice: the cleared pointers and flags leave the
// second call nothing to do. A mapped buffer is unlocked first, while its layout still exists.
void QuadRenderer::destroy()
{
    if (mpWrite && mbBuffersMade)
        mpBuffers[mBufferIndex]->unlock();
    for (VertexLayout*& buffer : mpBuffers) {
        if (!buffer)
            continue;
        if (layoutsAvailable()) {
            buffer->release();
            buffer->destroy();
        }
        delete buffer;
        buffer = nullptr;
    }
    mbBuffersMade = false;
    mpWrite = nullptr;
    mpFirstMade = mpLastMade = nullptr;
}

QuadRenderer* QuadRenderer::create(RenderFrame* frame)
{
    if (!gpRenderer)
        gpRenderer = new QuadRenderer(frame);
    return gpRenderer;
}

void QuadRenderer::destroyInstance()
{
    delete gpRenderer;
    gpRenderer = nullptr;
}

QuadRenderer* QuadRenderer::getInstance() { return gpRenderer; }

void QuadRenderer::batchConstants(const RenderKey& key, float* block)
{
    // The zero fill covers short lists: three parameters leave floats 3 to 15 at zero. Of twenty
    // parameters the first 16 are copied.
    std::memset(block, 0, kMaxBatchParams * sizeof(float));
    if (key.mParamCount != 0)
        std::memcpy(block, key.params(), std::min<uint32_t>(key.mParamCount, kMaxBatchParams) * 4u);
    else
        block[0] = block[1] = block[2] = block[3] = 1.0f;
}

// The entries point at the keys in the frame arenas instead of copying them.
std::vector<QuadBatch> QuadRenderer::batches() const
{
    std::vector<QuadBatch> out;
    for (const CompositeBatch* batch = mpFirstMade; batch; batch = batch->mpNextMade)
        out.push_back({batch->mpKey, batch->mFirst, batch->mCount, batch->mpTarget});
    return out;
}

void QuadRenderer::beginFrame()
{
    // Forgetting the last task and batch makes the first item start a new batch, so nothing is
    // merged into a batch that refers to the previous frame's buffer.
    mVerticesUsed = 0;
    mpLastTask = nullptr;
    mpLastBatch = nullptr;
    mpFirstMade = mpLastMade = nullptr;
    // A frame that did not reach endFrame still has its buffer mapped; it has to be unlocked
    // before the index moves on.
    if (mpWrite && mbBuffersMade)
        mpBuffers[mBufferIndex]->unlock();
    mpWrite = nullptr;
    mBufferIndex = (mBufferIndex + 1) % kBufferCount;
    if (mbBuffersMade) {
        mpBuffers[mBufferIndex]->lock();
        mpWrite = static_cast<CompositeVertex*>(mpBuffers[mBufferIndex]->bufferContents(0));
    }
    // The wait stands outside the test above, so it happens without buffers as well.
    waitForCompositeQueue();
}

void QuadRenderer::endFrame()
{
    if (!mpWrite)
        return;
    mpBuffers[mBufferIndex]->unlock();
    // 600 vertices give 14,400 bytes. mVerticesUsed itself keeps its value until the next
    // beginFrame.
    mLastFlushedBytes = mVerticesUsed * kVertexBytes;
    mpWrite = nullptr;
}

void QuadRenderer::addDraw(RenderFrame* frame, RenderPass*, RenderTask* task, void* item, DrawList* drawList)
{
    if (!mpWrite || !drawList)
        return;
    Drawable* drawable = Drawable::fromItem(static_cast<GeometryItem*>(item));
    if (!drawable || mVerticesUsed >= kBufferVertices)
        return;
    // The drawable writes straight into the mapped buffer and is told what is left: with 30,714
    // vertices used there is room for 6, one quad. The min below bounds the count even if the
    // writer reports more.
    const uint32_t room = kBufferVertices - mVerticesUsed;
    VertexWriter writer{mpWrite + mVerticesUsed, 0, room};
    drawable->emitVertices(writer);
    const uint32_t written = std::min(writer.mWritten, room);
    if (written == 0)
        return;

    // The key on the stack, compared as bytes with the last batch's; the
    // drawable fills its arrays in place.
    alignas(8) uint8_t keyBytes[sizeof(RenderKey) + kMaxDrawableTextures * 8 + kMaxDrawableParams * 4];
    // The braces zero the whole head, mPad included; leftover stack bytes there would make equal
    // keys compare as different.
    auto* key = new (keyBytes) RenderKey{};
    key->mpShader = drawable->getShader();
    key->mBlendMode = uint8_t(drawable->getBlendMode());
    key->mDrawKind = drawable->getDrawKind();
    auto* textures = reinterpret_cast<Texture**>(keyBytes + sizeof(RenderKey));
    // The textures come first because their count decides where the parameters start: two textures
    // put them at byte 16 + 16 = 32, where RenderKey::params() looks for them.
    key->mTextureCount = uint8_t(std::min(drawable->getTextures(textures), kMaxDrawableTextures));
    auto* params = reinterpret_cast<float*>(keyBytes + sizeof(RenderKey) + key->mTextureCount * 8u);
    key->mParamCount = uint8_t(std::min(drawable->getShaderParams(params), kMaxDrawableParams));
    const uint32_t keySize = key->byteSize();

    // Only the newest batch is a candidate, so keys A, B, A give three batches and the drawing
    // order is kept. That batch's run ends exactly at mVerticesUsed, so raising its count is
    // enough to take in the new vertices. The sizes are tested first because sameKeyBytes reads
    // the same length from both keys.
    if (task == mpLastTask && mpLastBatch && mpLastBatch->mpKey->byteSize() == keySize &&
        sameKeyBytes(mpLastBatch->mpKey, keyBytes, keySize)) {
        mpLastBatch->mCount = uint16_t(mpLastBatch->mCount + written);
    } else {
        if (task != mpLastTask) {
            mpLastTask = task;
            mpLastBatch = nullptr;
        }
        FrameArenas* arenas = frame ? frame->arenas() : (mpFrame ? mpFrame->arenas() : nullptr);
        // Leaving before mVerticesUsed moves lets the next item write over these vertices.
        if (!arenas)
            return;
        // The batch is executed after this call returns, so its key has to move from the stack
        // into the arena.
        void* keyCopy = arenas->allocate(keySize, FrameArenas::kObjectAlignment);
        std::memcpy(keyCopy, keyBytes, keySize);
        // The 16-bit casts hold because first and count never exceed the buffer's 30,720 vertices.
        CompositeBatch* batch = arenas->make<CompositeBatch>(static_cast<const RenderKey*>(keyCopy), this, mpBuffers[mBufferIndex],
                                           uint16_t(mVerticesUsed), uint16_t(written),
                                                                   task ? task->mpTarget : nullptr);
        drawList->append(batch);
        mpLastBatch = batch;
        (mpLastMade ? mpLastMade->mpNextMade : mpFirstMade) = batch;
        mpLastMade = batch;
    }
    mVerticesUsed += written;
}

} // namespace Kiv::Composite
