#pragma once
// The glyph atlas: one single-channel texture shared by every glyph of the
// font-file faces. Text requests the glyphs it is about to draw every frame;
// once a frame the atlas packs the ones it lacks into free space (skyline
// packing), writes their texture rectangles into their glyph records,
// rasterises them into a CPU copy and records an upload of the copy at the
// front of the render frame. When the texture is full it starts over with
// this frame's glyphs, at smaller and smaller scales until they fit.
//
// requestGlyphs runs on the frame thread before prepare; prepare takes the
// mutex and flush (called right after it, on the same thread) releases it.
// setGlyphScale, reset and forgetInstance take the mutex too.
#include "KivBase/Containers/Array.h"
#include "KivBase/Hash/HashRegistry.h"
#include "KivComposite/Text/FontScratch.h"
#include "KivComposite/Text/Glyph.h"
#include "KivRasterizer/Frame/RenderCommand.h"
#include "KivRasterizer/Metal/MetalTextures.h"

#include <stb/stb_rect_pack.h>

#include <cstdint>
#include <mutex>

namespace Kiv::Rasterizer {
class RenderFrame;
}

namespace Kiv::Composite {

// Uploads the atlas's whole CPU copy into its texture when the frame runs.
class GlyphAtlasUploadTask : public Kiv::Rasterizer::RenderCommand {
public:
    GlyphAtlasUploadTask(Kiv::Rasterizer::Texture* texture, const uint8_t* pixels, uint32_t size)
        : mpTexture(texture), mpPixels(pixels), mSize(size)
    {
    }

    RenderCommand* clone(Kiv::Rasterizer::FrameArenas& arenas) const override { return arenas.allocateCopy(*this); }
    void execute() override;

    Kiv::Rasterizer::Texture* texture() const { return mpTexture; }

private:
    Kiv::Rasterizer::Texture* mpTexture;
    const uint8_t* mpPixels;
    uint32_t mSize;
};

class GlyphAtlas {
public:
    // One glyph as the atlas knows it; its hash covers the nine packed bytes
    // (set, reference, height).
    struct Key {
        uint8_t mFontSet;
        GlyphRef mRef;
        float mHeight;
    };

    // The pixel format of the texture: one byte of coverage a pixel.
    static constexpr uint32_t kPixelFormat = 23;
    static constexpr uint32_t kKeySeed = 0xfacefeedu;
    static constexpr float kRetryScales[] = {1.0f, 0.75f, 0.5f, 0.25f, 0.125f, 0.0625f};

    // The process's atlas: create makes it with a texture of size x size
    // (a second create replaces the first); destroy frees it. The others do
    // nothing, or answer null or false, while none exists.
    static void create(uint32_t size);
    static void destroy();
    static bool exists();
    static GlyphAtlas* get();
    static Kiv::Rasterizer::Texture* getTexture();
    static void setGlyphScale(float sx, float sy);
    static void reset();
    // refs: the first reference; stride: bytes from one reference to the
    // next. Takes no lock.
    static void requestGlyphs(uint8_t fontSet, const GlyphRef* refs, uint32_t count, uint32_t stride);
    // Drops every key of the instance's glyphs; their space stays taken
    // until the next reset.
    static void forgetInstance(uint16_t instance);
    static void prepare();
    static void flush(Kiv::Rasterizer::RenderFrame& frame);

    static uint32_t keyHash(const Key& key);

    explicit GlyphAtlas(uint32_t size);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    uint32_t size() const { return mSize; }
    const uint8_t* pixels() const { return mpPixels; }
    Kiv::Rasterizer::Texture& texture() { return mTexture; }
    float retryScale() const { return mRetryScale; }
    bool clearPending() const { return mbClear; }
    uint32_t residentCount() const { return mResident.usedCount(); }
    uint32_t requestedCount() const { return mRequested.usedCount(); }
    uint32_t pendingCount() const { return mPending.count(); }
    const Key& pendingKey(uint32_t index) const { return mPending[index]; }
    bool isResident(const Key& key) const { return mResident.find(keyHash(key)) != Kiv::Base::HashRegistry::kNone; }
    // The packer's last output for a pending key (index into the pending list).
    const stbrp_rect& rectangle(uint32_t index) const { return mRects[index]; }

private:
    void doSetGlyphScale(float sx, float sy);
    void doReset();
    void doRequest(uint8_t fontSet, const GlyphRef* refs, uint32_t count, uint32_t stride);
    void doForgetInstance(uint16_t instance);
    void doPrepare();
    void doFlush(Kiv::Rasterizer::RenderFrame& frame);
    void resetLocked();
    bool packPending();
    // Whether the key's glyph fits the texture at the smallest retry scale.
    bool fitsAtAll(const Key& key) const;
    struct DrawPair {
        uint16_t mInstance;
        uint16_t mSlot;
    };
    void drawPending(const DrawPair* pairs, uint32_t count);
    static void addKey(Kiv::Base::HashRegistry& table, const Key& key);
    static void dropInstance(Kiv::Base::HashRegistry& table, uint16_t instance);

    Kiv::Base::HashRegistry mResident{sizeof(Key)};
    Kiv::Base::HashRegistry mRequested{sizeof(Key)};
    Kiv::Base::Array<Key> mPending;
    stbrp_context mPacker = {};
    Kiv::Base::Array<stbrp_node> mNodes;
    Kiv::Base::Array<stbrp_rect> mRects;
    Kiv::Rasterizer::Texture mTexture = {};
    uint8_t* mpPixels = nullptr;
    uint32_t mSize = 0;
    float mRetryScale = 1.0f;
    float mGlyphScale[2] = {1.0f, 1.0f};
    bool mbClear = true;
    bool mbPrepared = false;
    std::mutex mMutex;
    FontScratch mScratch;
};

} // namespace Kiv::Composite
