#pragma once
// The fog layers: each covers a rectangle of the ground plane with a square
// texture. Every frame it draws the vision triangles into a visibility
// texture, blends that slowly into a persistent texture (revealed areas
// fade in, fogged areas fade back over many frames) and optionally blurs
// the result with a Gaussian masked to the area near what is visible. The
// texture the materials sample under "FogOfWar.Texture" is the layer's
// texture source. Also the fog system's start and stop at renderer start
// and stop, and its per-frame step after the scene-graph update.
//
// Frame thread only. The tasks are cloned into the frame's arena and run
// when the render frame executes.
#include "KivRasterizer/Frame/RenderCommand.h"
#include "KivRasterizer/FrontEnd/PostProcess.h"
#include "KivRasterizer/FrontEnd/ShaderParams.h"
#include "KivRasterizer/FrontEnd/TargetSets.h"
#include "KivRasterizer/Metal/MetalTextures.h"
#include "KivRasterizer/Metal/RenderTargets.h"

#include <cstdint>

namespace Kiv::Rasterizer {

class RenderFrame;
struct FogLayer;
struct VertexLayout;

constexpr uint32_t kFogLayerCount = 2;
// The accumulation keeps this much of the old fog each frame.
constexpr float kFogBlendWeight = 0.95f;

// What is bound as "FogOfWar.Texture": the layer's texture A or B, by its
// output index.
class FogLayerTextureSource : public ResourceObject {
public:
    void bind(uint32_t slot) override;

    FogLayer* mpLayer = nullptr;
};

struct FogLayer {
    bool mbInUse = false;
    // The persistent, accumulated fog.
    Texture mTextureA = {};
    // This frame's visibility, and the blurred fog when blurring is on.
    Texture mTextureB = {};
    RenderTarget mTargetA = {};
    RenderTarget mTargetB = {};
    BlurParameters mBlur;
    TargetPair mBlurPair;
    uint32_t mLevelCount = 3;
    DownsampleChain mChain;
    OffscreenTarget mMask;
    // Column-major orthographic projection of the world rectangle.
    float mProjection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    FogLayerTextureSource mTextureSource;
    // 0: texture A, 1: texture B.
    uint32_t mOutputIndex = 0;
    // 0 until the first accumulation has cleared texture A.
    uint8_t mAccumulated = 0;
    // 0: the visibility pass clears to white, the whole layer reads visible.
    uint8_t mFogEnabled = 1;
    // False when the layer was claimed without a back end: no GPU objects.
    bool mbObjectsMade = false;
};

// Draws the vision triangles into render target B, keeping the brightest
// value where polygons overlap.
class FogVisionTask : public RenderCommand {
public:
    RenderCommand* clone(FrameArenas& arenas) const override { return arenas.allocateCopy(*this); }
    void execute() override;

    RenderTarget* mpTarget = nullptr;
    // The ring entry written this frame and the following one.
    VertexLayout* mpCurrent = nullptr;
    VertexLayout* mpNext = nullptr;
    float mMatrix[16] = {};
    uint32_t mFirstVertex = 0;
    uint32_t mVertexCount = 0;
    uint8_t mClearToWhite = 0;
};

// Blends the visibility into render target A: A = (1 - w) B + w A; the
// first accumulation clears A to black (everything fogged) first.
class FogAccumulateTask : public RenderCommand {
public:
    RenderCommand* clone(FrameArenas& arenas) const override { return arenas.allocateCopy(*this); }
    void execute() override;

    RenderTarget* mpTarget = nullptr;
    Texture* mpSource = nullptr;
    float mWeight = kFogBlendWeight;
    uint8_t mFirst = 0;
    // Half the target's size, y mirrored on kinds that flip; not read.
    float mRect[4] = {};
};

namespace FogOfWar {

// Makes the global state (context free, the four ring layouts of 12,288
// vertices when a back end exists, ring index 0, slice count 2, phase 0,
// blur on), locks ring layout 0 and creates the concurrent fog queue on
// the default pool (when the dispatch system runs). Resets the jitter.
void start();
// Waits for and destroys the queue, releases the ring and the context's
// sources and layers and frees the state. Nothing without a start, or a
// second time.
void stop();
// Once a frame: waits for this frame's vision and gather jobs; when the
// context has triangles, records every layer's vision, accumulation and
// (with blur on) downsample, mask and blur passes into a new command list
// of the frame and advances the ring.
void update(RenderFrame* frame);
void setBlurEnabled(uint8_t enabled);
// Smoothing of the fog's edges: the blur passes on or off.
void setSmoothing(bool on);

// Claims layer 0, else layer 1, with textures and targets of the size in
// the fog format; -1 when both are in use or the context is not.
int32_t createLayer(int32_t context, uint32_t width, uint32_t height);
// Rebinds "FogOfWar.Texture" to the default texture, frees the layer's
// GPU objects and marks it free.
void destroyLayer(int32_t context, int32_t layer);
// The orthographic projection of the rectangle from origin to origin +
// size (either sign). A rectangle without a finite, non-zero width and
// height is refused with a Warning; the projection stays.
void setLayerWorldRect(int32_t context, int32_t layer, float x, float y, float width, float height);
void setLayerFogEnabled(int32_t context, int32_t layer, uint8_t enabled);
// The object to bind as "FogOfWar.Texture"; null for a layer not in use.
FogLayerTextureSource* getLayerTextureSource(int32_t context, int32_t layer);
// The layer while it and its context are in use, else null.
FogLayer* getLayer(int32_t context, int32_t layer);
// destroyLayer's work on a layer in use (the context's teardown).
void releaseLayer(FogLayer& layer);
// 23 (one 8-bit channel) when the device has feature 0, else 1.
uint32_t getFogPixelFormat();

} // namespace FogOfWar

} // namespace Kiv::Rasterizer
