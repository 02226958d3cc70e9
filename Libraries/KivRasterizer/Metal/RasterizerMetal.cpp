/*
 * Runs a frame from drawable to present: beginFrame takes a frame slot and a drawable and sets up
 * a pass on it, openPassEncoder gives a pass its own command buffer, and endFrame commits the last
 * of these and hands over to present. The state sits in gDevice, which these functions share
 * without a lock, while gFrameSlots limits the frames in flight. Completion blocks gathered during
 * a frame leave gDevice when it is presented and travel with the present's command buffer. A layer
 * has to be attached before a frame can show anything; without a drawable the frame still runs,
 * and its slot is given back at once.
 */
#include "KivRasterizer/Metal/RasterizerMetal.h"

#include "KivBase/Log/Log.h"
#include "KivBase/Strings/BoundedCopy.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Metal/DrawDataRing.h"
#include "KivRasterizer/Metal/MetalBuffers.h"
#include "KivRasterizer/Metal/MetalDrawState.h"
#include "KivRasterizer/Metal/MetalPrograms.h"
#include "KivRasterizer/Metal/MetalTextures.h"
#include "KivRasterizer/Metal/RenderTargets.h"
#include "KivRasterizer/Metal/StateCaches.h"
#include "Platform/Metal/CAMetalLayer.h"
#include "Platform/Metal/MTLCommandBuffer.h"
#include "Platform/Metal/MTLRenderCommandEncoder.h"
#include "Platform/Metal/MTLRenderPass.h"
#include "Platform/Metal/MTLTexture.h"
#include "Platform/Metal/MetalDevice.h"

#include <algorithm>
#include <semaphore>
#include <vector>

namespace Kiv::Rasterizer {

namespace {

// GPU families the feature queries ask about.
constexpr uint32_t kAppleFamily3 = 1003;
constexpr uint32_t kAppleFamily4 = 1004;
constexpr uint32_t kHighestInterval = 60;

using CompletionList = std::vector<FrameCompletion>;

// The device and layer are plain pointers that are not freed here, while the queue is owned.
// mpEncoder and mpCommandBuffer are set and cleared together, so a non-null encoder means there is
// a command buffer to commit.
struct DeviceState {
    bool mbProbed = false;
    bool mbAvailable = false;
    Kiv::Platform::MTLDevice* mpDevice = nullptr;
    std::unique_ptr<Kiv::Platform::MTLCommandQueue> mpQueue;
    Kiv::Platform::CAMetalLayer* mpLayer = nullptr;
    uint32_t mBackBufferWidth = 0;
    uint32_t mBackBufferHeight = 0;
    bool mbNothingToPresent = false;
    uint32_t mSwapInterval = 0;
    int32_t mRenderMode = 0;
    std::shared_ptr<CompletionList> mpCompletions;
    std::shared_ptr<Kiv::Platform::CAMetalDrawable> mpDrawable;
    bool mbNoDrawable = false;
    // The frame's command buffer and encoder, opened by the first draw.
    std::shared_ptr<Kiv::Platform::MTLCommandBuffer> mpCommandBuffer;
    Kiv::Platform::MTLRenderCommandEncoder* mpEncoder = nullptr;
    // A frame slot is held from beginFrame until the frame is released.
    bool mbFrameBegun = false;
};

DeviceState gDevice;
// At most three frames in flight; signalled when a frame completes.
std::counting_semaphore<> gFrameSlots(kFramesInFlight);
// The back-buffer target's colour slot 0 points at this one record, so a new drawable is swapped
// in by changing its contents, not its address.
Texture gBackBufferTexture = {};
DrawDataRing* gpDrawDataRing = nullptr;
VertexLayout* gpFullscreenQuad = nullptr;

// Two triangles covering the viewport, v = 1 at the top.
constexpr float kFullscreenQuad[24] = {
    -1, 1, 0, 1, 1, 1, 1, 1, 1, -1, 1, 0, 1, -1, 1, 0, -1, -1, 0, 0, -1, 1, 0, 1,
};
// Attribute slots of the quad and the usage of a vertex buffer.
// Opaque white for each of the six vertices, read as normalised bytes.
constexpr uint8_t kFullscreenQuadColors[24] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                               255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
constexpr uint32_t kPositionSlot = 0;
constexpr uint32_t kColorSlot = 4;
constexpr uint32_t kTexCoordSlot = 5;
constexpr uint32_t kVertexUsage = 4;

// The list is emptied after the run, so a block runs once and what it captured is let go. A null
// list is accepted.
void runCompletions(const std::shared_ptr<CompletionList>& blocks, Kiv::Platform::MTLCommandBuffer* commandBuffer)
{
    if (!blocks)
        return;
    for (FrameCompletion& block : *blocks)
        block(commandBuffer);
    blocks->clear();
}

// Points the back-buffer target at this frame's drawable texture, or empties the record when there
// is none.
void refreshBackBuffer(const std::shared_ptr<Kiv::Platform::MTLTexture>& texture)
{
    RenderTarget* target = getBackBufferTarget();
    target->mbBackBuffer = 1;
    target->mpColor[0] = &gBackBufferTexture;
    if (!target->mpPass)
        target->mpPass = std::make_shared<Kiv::Platform::MTLRenderPassDescriptor>();
    // Only the record is emptied here; the cached back-buffer size stays, so a drawable that
    // returns at the same size keeps the existing pass descriptor.
    if (!texture) {
        gBackBufferTexture.mpTexture.reset();
        gBackBufferTexture.mFormat = 0;
        gBackBufferTexture.mWidth = 0;
        gBackBufferTexture.mHeight = 0;
        return;
    }
    wrapMetalTexture(&gBackBufferTexture, texture);
    // A pass descriptor built for another size is not reused. After attachMetalLayer the cached
    // size is 0 x 0, so the first drawable, say 1920 x 1080, takes this branch and gives the
    // target its size.
    if (texture->width() != gDevice.mBackBufferWidth || texture->height() != gDevice.mBackBufferHeight) {
        gBackBufferTexture.mFlags = 0;
        gDevice.mBackBufferWidth = texture->width();
        gDevice.mBackBufferHeight = texture->height();
        target->mWidth = texture->width();
        target->mHeight = texture->height();
        target->mpPass = std::make_shared<Kiv::Platform::MTLRenderPassDescriptor>();
    }
}

// Every colour attachment cleared to opaque black, no depth or stencil clear.
PassDescription backBufferPass()
{
    PassDescription pass = {};
    // The description starts zeroed, so red, green and blue are already 0 and only alpha needs a
    // value.
    for (PassColor& color : pass.mColor) {
        color.mClear[3] = 1.0f;
        color.mLoad = kLoadClear;
    }
    return pass;
}

void beginFrame(int32_t)
{
    // Blocks while three frames are in flight: a fourth beginFrame waits until an earlier frame
    // releases its slot in present or in its completed handler. Each acquire is matched by one of
    // those two releases.
    gFrameSlots.acquire();
    gDevice.mbFrameBegun = true;
    gDevice.mpCompletions = std::make_shared<CompletionList>();
    std::shared_ptr<Kiv::Platform::MTLTexture> texture;
    gDevice.mpDrawable = gDevice.mpLayer ? gDevice.mpLayer->nextDrawable() : nullptr;
    if (gDevice.mpDrawable) {
        texture = gDevice.mpDrawable->texture();
        texture->setLabel("BackBuffer");
    } else {
        gDevice.mbNoDrawable = true;
    }
    refreshBackBuffer(texture);
    gDevice.mpEncoder = nullptr;
    forgetCurrentRenderTarget();
    const PassDescription pass = backBufferPass();
    // Sets up the pass without opening an encoder. A frame that never draws therefore reaches
    // endFrame with no encoder and presents nothing.
    buildPassDescriptor(nullptr, &pass);
}

void present()
{
    std::shared_ptr<Kiv::Platform::MTLCommandBuffer> commandBuffer =
        gDevice.mpQueue ? gDevice.mpQueue->commandBuffer() : nullptr;
    // Moving the list out separates it from gDevice, so a block that itself calls
    // addFrameCompletion appends to another list and not to the one being walked.
    std::shared_ptr<CompletionList> blocks = std::move(gDevice.mpCompletions);
    if (gDevice.mbNothingToPresent || !gDevice.mpDrawable || gDevice.mbNoDrawable || !commandBuffer) {
        // No completed handler will fire on this path, so the blocks run and the slot is released
        // here. The blocks get a null command buffer when there is no queue.
        runCompletions(blocks, commandBuffer.get());
        gFrameSlots.release();
        gDevice.mpDrawable.reset();
        gDevice.mbNoDrawable = false;
        return;
    }
    const double wait = presentMinimumDuration(gDevice.mSwapInterval);
    if (wait > 0.0)
        commandBuffer->presentDrawable(gDevice.mpDrawable, wait);
    else
        commandBuffer->presentDrawable(gDevice.mpDrawable);
    // The handler has to be added before commit. It captures the list by value, which keeps the
    // blocks alive after this function returns, and the slot is released only after they have run.
    commandBuffer->addCompletedHandler([blocks](Kiv::Platform::MTLCommandBuffer* completed) {
        runCompletions(blocks, completed);
        gFrameSlots.release();
    });
    commandBuffer->commit();
    gDevice.mpDrawable.reset();
}

void endFrame()
{
    // Without a frame begun there is no slot to give back.
    if (!gDevice.mbFrameBegun)
        return;
    gDevice.mbFrameBegun = false;
    // The drawing is committed before present makes and commits its own command buffer; a Metal
    // queue executes buffers in commit order, so the present follows the drawing.
    if (gDevice.mpEncoder) {
        gDevice.mpEncoder->endEncoding();
        gDevice.mpCommandBuffer->commit();
    } else {
        gDevice.mbNothingToPresent = true;
    }
    gDevice.mpEncoder = nullptr;
    gDevice.mpCommandBuffer.reset();
    // Comes before present, which takes the completion list away: a block added up to this point
    // still belongs to this frame.
    if (gpDrawDataRing)
        gpDrawDataRing->advance();
    present();
    gDevice.mbNothingToPresent = false;
    unbindDrawSlots();
}

void prepareSuspend() {}
void suspend() {}
void resume() {}
// Takes effect at the next present, which reads the stored value.
void setSwapInterval(uint32_t interval) { gDevice.mSwapInterval = interval; }
void setParticleHint(void*, int32_t) {}
void storeRenderMode(int32_t mode) { gDevice.mRenderMode = mode; }

bool supportsFeature(uint32_t feature)
{
    switch (feature) {
    case 0:
    case 1:
    case 3:
    case 5:
    case 7:
        return true;
    case 6:
    case 8: {
        // Features 6 and 8 depend on the GPU family; without a device both are reported as
        // unsupported.
        Kiv::Platform::MTLDevice* device = metalDevice();
        return device && device->supportsFamily(feature == 6 ? kAppleFamily4 : kAppleFamily3);
    }
    default:
        return false;
    }
}

// A wanted of 0 returns false and leaves destination untouched. Otherwise the copy is bounded by
// kDeviceNameSize, and a missing device gives an empty name but still true.
bool getDeviceName(char* destination, uint32_t wanted)
{
    if (wanted == 0)
        return false;
    Kiv::Platform::MTLDevice* device = metalDevice();
    Kiv::Base::strCopy(destination, kDeviceNameSize, device ? device->name().c_str() : "");
    return true;
}

void createFullscreenQuad()
{
    gpFullscreenQuad = new VertexLayout();
    gpFullscreenQuad->construct();
    gpFullscreenQuad->reset(6);
    const int32_t buffer = gpFullscreenQuad->addBuffer(kFullscreenQuad, kFullscreenQuadBytes, kVertexUsage, 0);
    // A vertex is four floats, 16 bytes: the position at offset 0 and the texture coordinates at
    // offset 8. Six of them make the 96 bytes of kFullscreenQuadBytes.
    gpFullscreenQuad->addAttribute(kPositionSlot, uint32_t(buffer), kAttributeFloat, 2, 0, true);
    gpFullscreenQuad->addAttribute(kTexCoordSlot, uint32_t(buffer), kAttributeFloat, 2, 8, true);
    // Shaders that tint by the vertex colour see white.
    const int32_t colors = gpFullscreenQuad->addBuffer(kFullscreenQuadColors, sizeof kFullscreenQuadColors, kVertexUsage, 0);
    gpFullscreenQuad->addAttribute(kColorSlot, uint32_t(colors), kAttributeUByteNormalized, 4, 0, true);
}

} // namespace

bool isMetalAvailable()
{
    // A negative answer is remembered too, hence a flag separate from the result.
    if (!gDevice.mbProbed) {
        gDevice.mbAvailable = Kiv::Platform::MTLCreateSystemDefaultDevice() != nullptr;
        gDevice.mbProbed = true;
    }
    return gDevice.mbAvailable;
}

void attachMetalLayer(Kiv::Platform::CAMetalLayer* layer)
{
    gDevice.mpDevice = Kiv::Platform::MTLCreateSystemDefaultDevice();
    gDevice.mpQueue.reset();
    if (gDevice.mpDevice) {
        gDevice.mpQueue = gDevice.mpDevice->newCommandQueue();
        gDevice.mpQueue->setLabel("Main Command Queue");
    }
    gDevice.mpLayer = layer;
    if (layer)
        layer->setDevice(gDevice.mpDevice);
    // Forces refreshBackBuffer to treat the next drawable as a size change.
    gDevice.mBackBufferWidth = 0;
    gDevice.mBackBufferHeight = 0;
}

Kiv::Platform::MTLDevice* getMetalDevice() { return gDevice.mpDevice; }
Kiv::Platform::MTLCommandQueue* getMainCommandQueue() { return gDevice.mpQueue.get(); }
Kiv::Platform::CAMetalLayer* getMetalLayer() { return gDevice.mpLayer; }

Kiv::Platform::MTLDevice* metalDevice()
{
    return gDevice.mpDevice ? gDevice.mpDevice : Kiv::Platform::MTLCreateSystemDefaultDevice();
}
uint32_t getMetalSwapInterval() { return gDevice.mSwapInterval; }
int32_t getMetalRenderMode() { return gDevice.mRenderMode; }

double presentMinimumDuration(uint32_t interval)
{
    if (interval == 0)
        return 0.0;
    // The inner division is on integers: interval 2 gives 60 / 2 = 30 and a wait of 1/30 s, while
    // 7 gives 60 / 7 = 8 and 0.125 s. Capping at 60 keeps the divisor at 1 or more, so the longest
    // wait is one second.
    return 1.0 / double(kHighestInterval / std::min(interval, kHighestInterval));
}

void addFrameCompletion(FrameCompletion block)
{
    if (!gDevice.mpCompletions)
        gDevice.mpCompletions = std::make_shared<CompletionList>();
    gDevice.mpCompletions->push_back(std::move(block));
}

DrawDataRing* getDrawDataRing() { return gpDrawDataRing; }
VertexLayout* getFullscreenQuad() { return gpFullscreenQuad; }
Texture* getBackBufferTexture() { return &gBackBufferTexture; }
uint32_t getBackBufferWidth() { return gDevice.mBackBufferWidth; }
uint32_t getBackBufferHeight() { return gDevice.mBackBufferHeight; }
Kiv::Platform::MTLRenderCommandEncoder* getCurrentEncoder() { return gDevice.mpEncoder; }

Kiv::Platform::MTLRenderCommandEncoder* openBackBufferPass() { return beginPassEncoder(); }

Kiv::Platform::MTLRenderCommandEncoder* openPassEncoder(const Kiv::Platform::MTLRenderPassDescriptor& pass)
{
    if (gDevice.mpEncoder) {
        gDevice.mpEncoder->endEncoding();
        gDevice.mpCommandBuffer->commit();
        gDevice.mpCommandBuffer.reset();
        gDevice.mpEncoder = nullptr;
    }
    // Checked after the previous pass was closed, so a call that returns null has still ended and
    // committed that pass. Outside beginFrame and endFrame no encoder is opened.
    if (!gDevice.mpQueue || !gDevice.mbFrameBegun)
        return nullptr;
    gDevice.mpCommandBuffer = gDevice.mpQueue->commandBuffer();
    if (!gDevice.mpCommandBuffer)
        return nullptr;
    gDevice.mpEncoder = gDevice.mpCommandBuffer->renderCommandEncoderWithDescriptor(pass);
    // Drops the unused buffer, so that encoder and command buffer are again both null.
    if (!gDevice.mpEncoder)
        gDevice.mpCommandBuffer.reset();
    return gDevice.mpEncoder;
}

void initMetalBackend()
{
    // A second init first releases what the earlier one made; on the first there is nothing to
    // free, and shutdown copes with the null pointers.
    shutdownMetalBackend();
    resetDrawState();
    gpDrawDataRing = new DrawDataRing();
    // The ring object stays even when create fails, so a non-null getDrawDataRing does not prove
    // that the ring has buffers.
    if (!gpDrawDataRing->create(kDrawDataBufferCount, kDrawDataBufferSize))
        KIV_LOG(Kiv::Base::kLogError, "Metal: the draw-data ring cannot be made; draws are skipped");
    loadBuiltinLibrary();
    createFullscreenQuad();
}

void shutdownMetalBackend()
{
    // Completion blocks still to run point into the ring; a pipeline still
    // building in the background uses the driver, which may go with the
    // process once the backend is down.
    if (Kiv::Platform::MTLDevice* device = metalDevice()) {
        device->waitForCompiles();
        // Without a ring there is nothing the completion blocks could point into, so the wait for
        // the GPU is skipped.
        if (gpDrawDataRing)
            device->waitIdle();
    }
    if (gpFullscreenQuad) {
        gpFullscreenQuad->destroy();
        delete gpFullscreenQuad;
        gpFullscreenQuad = nullptr;
    }
    releaseBuiltinLibrary();
    delete gpDrawDataRing;
    gpDrawDataRing = nullptr;
    emptyStateCaches();
    forgetCurrentRenderTarget();
    resetDrawState();
}

// shutdownMetalBackend leaves the device, queue and layer in place; they are let go here.
// Afterwards beginFrame gets no drawable and openPassEncoder returns null, until a layer is
// attached again.
void detachMetalLayer()
{
    gDevice.mpLayer = nullptr;
    gDevice.mpDrawable.reset();
    gDevice.mpEncoder = nullptr;
    gDevice.mpCommandBuffer.reset();
    gDevice.mpQueue.reset();
    gDevice.mpDevice = nullptr;
}

// Record methods such as those of Texture call through gBackendTable without a null check, so its
// entries must be filled before a record is used.
void bindMetalBackend(BackendTable& table)
{
    bindMetalBuffers(table);
    bindMetalPrograms(table);
    bindMetalTextures(table);
    bindMetalDrawState(table);
    bindMetalStateCaches(table);
    bindMetalRenderTargets(table);
    table.mpInit = &initMetalBackend;
    table.mpShutdown = &shutdownMetalBackend;
    table.mpBeginFrame = &beginFrame;
    table.mpEndFrame = &endFrame;
    table.mpPrepareSuspend = &prepareSuspend;
    table.mpSuspend = &suspend;
    table.mpResume = &resume;
    table.mpSetSwapInterval = &setSwapInterval;
    table.mpSupportsFeature = &supportsFeature;
    table.mpGetDeviceName = &getDeviceName;
    table.mpSetParticleHint = &setParticleHint;
    table.mpSetRenderMode = &storeRenderMode;
}

} // namespace Kiv::Rasterizer
