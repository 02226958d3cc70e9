#pragma once
// Off-screen targets that follow the size of what they are made from: one
// target with its colour (and optional depth) texture, a ping-pong pair, a
// chain of quarter-size downsample levels, the colour lookup strip, and the
// sets the screen effects use. They wrap the back end's render-target and
// texture records, are re-created only when the wanted size changes, and
// free what they own. Frame-thread only; without a back end nothing is made.
#include <cstdint>

namespace Kiv::Rasterizer {

struct Buffer;
struct FogLayer;
struct RenderTarget;
struct Texture;

// Pixel-format codes the sets use.
enum : uint32_t {
    kTargetFormatColor = 1,
    kTargetFormatDepth = 21,
    kTargetFormatFeatureColor = 23,
    kTargetFormatEffectFirst = 29,
    kTargetFormatEffectSecond = 32,
};

// A texture the back end renders into: made with the given flags (render
// target added), size, format, filter and clamped addressing; and its
// release, which also clears the pointer (null is ignored).
Texture* newTargetTexture(uint32_t width, uint32_t height, uint32_t format, uint32_t flags, uint32_t filter);
void freeTargetTexture(Texture*& texture);

class OffscreenTarget {
public:
    OffscreenTarget() = default;
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;
    virtual ~OffscreenTarget() { destroy(); }

    // A colour texture of the size and format (render-target usage plus
    // extraFlags, linear filters, clamped) attached to a new render target,
    // and with withDepth a depth texture attached as depth. False without
    // a back end.
    bool create(uint32_t width, uint32_t height, uint32_t format, bool withDepth, uint32_t extraFlags);
    // Frees the render target and the textures this target made.
    void destroy();
    // create in format 1 without depth, each side at least 1.
    bool createAtLeastOne(uint32_t width, uint32_t height);
    // The render target's size; 0 without one.
    uint32_t getWidth() const;
    uint32_t getHeight() const;
    // Re-created at the source's size (format 1, no depth) unless it has
    // that size already; nothing for a null source.
    void matchSource(const Texture* source);

    RenderTarget* mpTarget = nullptr;
    Texture* mpColor = nullptr;
    Texture* mpDepth = nullptr;
};

class TargetPair {
public:
    // Nothing when the first colour texture has the size already (the
    // format is not compared); else both re-created without depth.
    void ensure(uint32_t width, uint32_t height, uint32_t format);
    // ensure with the source's size and format; nothing for null.
    void matchTexture(const Texture* source);
    void destroy();

    OffscreenTarget mFirst;
    OffscreenTarget mSecond;
};

class DownsampleChain {
public:
    static constexpr uint32_t kMaxLevels = 4;
    static constexpr uint32_t kNone = 0xffffffffu;

    // Levels of a quarter of the previous size (rounded up) in the source's
    // format, at most four; rebuilt only when the source's size or the
    // level count changes.
    void ensure(const Texture* source, uint32_t levels);
    // Destroys every level and forgets the source.
    void reset();

    OffscreenTarget mLevels[kMaxLevels];
    uint32_t mLevelCount = 0;
    uint32_t mWidth = kNone;
    uint32_t mHeight = kNone;
    // The finest level's colour texture, or the source when no level exists.
    const Texture* mpCurrent = nullptr;
};

// The colour lookup: a 2D strip of s slices of s x s texels side by side.
class ColorLut {
public:
    static constexpr uint32_t kOwned = 1u << 31;
    static constexpr uint32_t kEdgeMask = kOwned - 1;
    static constexpr uint32_t kDefaultEdge = 8;

    // Edge 8, owned, with the identity lookup made at once when a back end
    // is running.
    ColorLut();
    ColorLut(const ColorLut&) = delete;
    ColorLut& operator=(const ColorLut&) = delete;
    ~ColorLut() { release(); }

    // A new texture for the stored edge; with fill the identity lookup.
    bool create(bool fill);
    // Frees an owned texture; edge back to 8, the owned bit kept.
    void release();
    // Frees an owned texture and uses the given one, not owned; its height
    // is the edge.
    void adopt(Texture* texture);
    uint32_t edge() const { return mFlags & kEdgeMask; }
    bool owned() const { return (mFlags & kOwned) != 0; }

    Texture* mpTexture = nullptr;
    uint32_t mFlags = kOwned | kDefaultEdge;
};

// A full-size target over a depth texture it does not own and a half-size
// colour target.
void createHalfResolutionSet(TargetPair& set, uint32_t width, uint32_t height, Texture* depth);

// Two targets and a pair of the size (at least 1 x 1).
struct ViewTargets {
    OffscreenTarget mFirst;
    OffscreenTarget mSecond;
    TargetPair mPair;
};
void createViewTargets(ViewTargets& set, uint32_t width, uint32_t height);

// The three targets of the three-pass view effect and its sample buffer.
constexpr uint32_t kEffectSampleEntries = 128;
constexpr uint32_t kEffectBufferBytes = 2048;
extern const uint16_t kEffectSampleTable[kEffectSampleEntries * 8];

struct EffectTargets {
    OffscreenTarget mTargets[3];
    Buffer* mpBuffer = nullptr;
    ~EffectTargets();
};
void createEffectTargets(EffectTargets& set, uint32_t width, uint32_t height, uint32_t thirdWidth,
                         uint32_t thirdHeight, uint32_t thirdFormat);
void destroyEffectTargets(EffectTargets& set);

// Tears down a fog layer's render objects: the mask target, the chain's
// levels (the chain back in its reset state), the blur pair, then its two
// render targets and its two textures, second ones first.
void destroyFogLayerTargets(FogLayer& layer);

// The back end's pooled depth-only target of the size (depth format 21).
RenderTarget* getDepthTarget(uint32_t width, uint32_t height);

} // namespace Kiv::Rasterizer
