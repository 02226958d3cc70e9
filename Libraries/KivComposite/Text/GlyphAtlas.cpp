/*
 * Keeps one glyph texture filled: keys requested during the frame are packed into free rectangles,
 * rasterised into a byte buffer and uploaded as a whole. The static functions forward to a single
 * instance when there is one. Requests collect in one hash table; prepare copies those not yet
 * resident to the pending list, packs them and writes their texture coordinates into the glyph
 * records. flush then draws the pending list and queues the upload. prepare leaves the mutex
 * locked and flush unlocks it, so the two must be called as a pair on one thread.
 */
#include "KivComposite/Text/GlyphAtlas.h"

#include "KivBase/Hash/Lookup2.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Memory/Memory.h"
#include "KivComposite/Text/FontManager.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/Textures/PixelFormats.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace Kiv::Composite {

using Kiv::Base::HashPair;
using Kiv::Base::HashRegistry;
using Kiv::Rasterizer::gBackendTable;

namespace {

// Replaced by create and destroy without taking a lock, so no other thread may be inside the atlas
// while either runs.
GlyphAtlas* gpAtlas = nullptr;

// The packed side of a glyph: its scaled size rounded (halves away from
// zero) plus the pixel that keeps glyphs apart. Sizes that are no number or
// larger than the texture come out larger than the texture, so they do not
// fit.
int rectangleSide(float scale, float retry, float side, uint32_t size)
{
    // With both scales 1, a side of 20.4 rounds to 20 and is packed as 21; a side of 0.4 rounds to
    // 0 and is packed as 1, which leaves nothing to draw.
    const double scaled = std::round(double(scale) * double(retry) * double(side));
    // The negated comparison catches NaN as well as negative values, since every comparison with
    // NaN is false.
    if (!(scaled >= 0.0))
        return int(size) + 1;
    // Tested before the cast, because converting a double that int cannot hold is undefined. A
    // side equal to the texture's also ends up one too large, through the added pixel.
    if (scaled > double(size))
        return int(size) + 1;
    return int(scaled) + 1;
}

const Glyph* glyphOf(const GlyphAtlas::Key& key)
{
    const FontSet* set = getFontSet(key.mFontSet);
    return set ? set->getGlyph(key.mRef) : nullptr;
}

Glyph* writableGlyphOf(const GlyphAtlas::Key& key)
{
    FontSet* set = getFontSet(key.mFontSet);
    return set ? set->getGlyph(key.mRef) : nullptr;
}

} // namespace

// Runs later than the flush that queued it and reads the pixels through a pointer, so the atlas
// and its buffer must still exist at that time.
void GlyphAtlasUploadTask::execute()
{
    if (!mpTexture || !mpPixels || !gBackendTable.mpTextureCreate)
        return;
    mpTexture->create(mpPixels, size_t(mSize) * mSize, mSize, mSize, 1, GlyphAtlas::kPixelFormat, 0, 0);
}

uint32_t GlyphAtlas::keyHash(const Key& key)
{
    // Packed by hand because Key has padding after mFontSet, and hashing the struct itself would
    // take in those undefined bytes. The height takes part, so a glyph whose record gets another
    // height counts as not resident and is packed again.
    uint8_t bytes[9];
    bytes[0] = key.mFontSet;
    std::memcpy(bytes + 1, &key.mRef, 4);
    std::memcpy(bytes + 5, &key.mHeight, 4);
    return Kiv::Base::hashLookup2(bytes, sizeof bytes, kKeySeed);
}

GlyphAtlas::GlyphAtlas(uint32_t size) : mSize(size)
{
    mpPixels = static_cast<uint8_t*>(Kiv::Base::memAllocArray(size_t(size) * size));
    if (mpPixels)
        std::memset(mpPixels, 0, size_t(size) * size);
    // One node for each pixel of width lets the packer place rectangles at whole pixels without
    // rounding their widths up. The packer keeps pointers into this array, so it must not grow or
    // move afterwards.
    mNodes.reserve(size);
    for (uint32_t i = 0; i < size; ++i)
        mNodes.add(stbrp_node{});
    stbrp_init_target(&mPacker, int(size), int(size), mNodes.data(), int(mNodes.count()));
    if (gBackendTable.mpTextureConstruct) {
        mTexture.construct();
        mTexture.create(mpPixels, size_t(size) * size, size, size, 1, kPixelFormat, 0, 0);
    }
}

GlyphAtlas::~GlyphAtlas()
{
    if (gBackendTable.mpTextureDestroy)
        mTexture.destroy();
    Kiv::Base::memFreeArray(mpPixels);
}

void GlyphAtlas::create(uint32_t size)
{
    // The old atlas goes first, so a refused size leaves no atlas at all.
    destroy();
    if (size == 0 || size > Kiv::Rasterizer::kMaxTextureDimension) {
        KIV_LOG(Kiv::Base::kLogError, "Glyph atlas: no texture of side %u", size);
        return;
    }
    gpAtlas = new GlyphAtlas(size);
}

void GlyphAtlas::destroy()
{
    delete gpAtlas;
    gpAtlas = nullptr;
}

bool GlyphAtlas::exists() { return gpAtlas != nullptr; }

GlyphAtlas* GlyphAtlas::get() { return gpAtlas; }

Kiv::Rasterizer::Texture* GlyphAtlas::getTexture() { return gpAtlas ? &gpAtlas->mTexture : nullptr; }

void GlyphAtlas::setGlyphScale(float sx, float sy)
{
    if (gpAtlas)
        gpAtlas->doSetGlyphScale(sx, sy);
}

void GlyphAtlas::reset()
{
    if (gpAtlas)
        gpAtlas->doReset();
}

void GlyphAtlas::requestGlyphs(uint8_t fontSet, const GlyphRef* refs, uint32_t count, uint32_t stride)
{
    if (gpAtlas)
        gpAtlas->doRequest(fontSet, refs, count, stride);
}

void GlyphAtlas::forgetInstance(uint16_t instance)
{
    if (gpAtlas)
        gpAtlas->doForgetInstance(instance);
}

void GlyphAtlas::prepare()
{
    if (gpAtlas)
        gpAtlas->doPrepare();
}

void GlyphAtlas::flush(Kiv::Rasterizer::RenderFrame& frame)
{
    if (gpAtlas)
        gpAtlas->doFlush(frame);
}

// Affects glyphs packed from now on. Resident glyphs keep the size they were packed at until a
// reset makes them be packed again.
void GlyphAtlas::doSetGlyphScale(float sx, float sy)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mGlyphScale[0] = sx;
    mGlyphScale[1] = sy;
}

void GlyphAtlas::doReset()
{
    std::lock_guard<std::mutex> lock(mMutex);
    resetLocked();
}

// The caller holds the mutex. The pixels are not cleared here but by the next drawPending, which
// sees mbClear; old glyph records keep their rectangles until they are packed again.
void GlyphAtlas::resetLocked()
{
    stbrp_init_target(&mPacker, int(mSize), int(mSize), mNodes.data(), int(mNodes.count()));
    mResident.empty();
    mbClear = true;
}

// Stores the key under its hash. A hash already present has its stored key overwritten, so
// repeated requests for one glyph take one entry; if the table cannot insert, the key is dropped.
void GlyphAtlas::addKey(HashRegistry& table, const Key& key)
{
    HashPair* pair = table.insert(keyHash(key));
    if (!pair)
        return;
    if (pair->index == HashRegistry::kNone)
        pair->index = table.append(&key);
    else if (void* value = table.value(pair->index))
        std::memcpy(value, &key, sizeof key);
}

// Rebuilds the table from the keys of the other instances: they are copied out first, because
// emptying the table discards the stored values.
void GlyphAtlas::dropInstance(HashRegistry& table, uint16_t instance)
{
    Kiv::Base::Array<Key> kept;
    const HashPair* pairs = table.pairs();
    for (uint32_t i = 0; i < table.capacity(); ++i) {
        if (pairs[i].index == HashRegistry::kNone)
            continue;
        const Key* key = static_cast<const Key*>(table.value(pairs[i].index));
        if (key && glyphInstance(key->mRef) != instance)
            kept.add(*key);
    }
    table.empty();
    for (const Key& key : kept)
        addKey(table, key);
}

void GlyphAtlas::doRequest(uint8_t fontSet, const GlyphRef* refs, uint32_t count, uint32_t stride)
{
    const FontSet* set = getFontSet(fontSet);
    if (!set || !refs)
        return;
    // The references may sit inside larger records, so the walk goes by bytes and copies each one
    // out. TextLayout passes the size of its TextGlyph as the stride.
    const uint8_t* at = reinterpret_cast<const uint8_t*>(refs);
    for (uint32_t i = 0; i < count; ++i, at += stride) {
        GlyphRef ref;
        std::memcpy(&ref, at, sizeof ref);
        if (ref == kNoGlyph)
            continue;
        const Glyph* glyph = set->getGlyph(ref);
        // Glyphs without a box, such as spaces, have nothing to rasterise and would only take up a
        // padding pixel.
        if (!glyph || glyph->mWidth == 0.0f || glyph->mHeight == 0.0f)
            continue;
        addKey(mRequested, Key{fontSet, ref, glyph->mHeight});
    }
}

// Must not be called between prepare and flush on their own thread, which already holds this
// non-recursive mutex; another thread waits until flush is done.
void GlyphAtlas::doForgetInstance(uint16_t instance)
{
    std::lock_guard<std::mutex> lock(mMutex);
    dropInstance(mResident, instance);
    dropInstance(mRequested, instance);
    // Walking backwards keeps the indexes still to be visited valid while entries are removed.
    for (uint32_t i = mPending.count(); i-- > 0;) {
        if (glyphInstance(mPending[i].mRef) == instance)
            mPending.removeAt(i);
    }
}

void GlyphAtlas::doPrepare()
{
    // Locked by hand because the lock outlives this function. The early return below keeps it too;
    // mbPrepared tells doFlush that there is something to unlock.
    mMutex.lock();
    mbPrepared = true;
    mPending.clear();
    if (mRequested.usedCount() == 0)
        return;
    const HashPair* pairs = mRequested.pairs();
    const uint32_t capacity = mRequested.capacity();
    // Rebuilds the pending list from the requests, either without the resident glyphs or with all
    // of them. The captured pairs pointer holds because mRequested does not change until the end
    // of this function.
    auto pendAll = [&](bool onlyNew) {
        mPending.clear();
        for (uint32_t i = 0; i < capacity; ++i) {
            if (pairs[i].index == HashRegistry::kNone)
                continue;
            if (onlyNew && mResident.find(pairs[i].key) != HashRegistry::kNone)
                continue;
            const Key* key = static_cast<const Key*>(mRequested.value(pairs[i].index));
            // A glyph too large for the texture even at the smallest retry
            // scale is never placed, and would make every attempt fail for
            // the glyphs that do fit: it is left out.
            if (key && fitsAtAll(*key))
                mPending.add(*key);
        }
    };
    pendAll(true);
    if (!mPending.empty()) {
        mRetryScale = 1.0f;
        if (!packPending()) {
            bool placed = false;
            // The first attempt shared the texture with older glyphs. These start from an empty
            // one, first at full scale, and need every requested glyph again because the reset
            // also dropped the resident ones. The scales do not multiply up: 0.5 is half of the
            // glyph scale, not of 0.75.
            for (float scale : kRetryScales) {
                resetLocked();
                pendAll(false);
                mRetryScale = scale;
                if (packPending()) {
                    placed = true;
                    break;
                }
            }
            if (!placed)
                mPending.clear();
        }
    }
    mRequested.empty();
}

bool GlyphAtlas::fitsAtAll(const Key& key) const
{
    const Glyph* glyph = glyphOf(key);
    if (!glyph)
        return false;
    // In a texture of side 512 with glyph scale 1, a side of 8000 shrinks to 500 and is packed as
    // 501, which fits; 8192 shrinks to 512, becomes 513 and is left out.
    const float smallest = kRetryScales[std::size(kRetryScales) - 1];
    return uint32_t(rectangleSide(mGlyphScale[0], smallest, glyph->mWidth, mSize)) <= mSize &&
           uint32_t(rectangleSide(mGlyphScale[1], smallest, glyph->mHeight, mSize)) <= mSize;
}

// Places the whole pending list or reports false. On failure no glyph record or resident key has
// been written, but the packer may already have given away space, so the caller resets before it
// tries again.
bool GlyphAtlas::packPending()
{
    // Keys whose glyph went away since the request are not drawn.
    for (uint32_t i = mPending.count(); i-- > 0;) {
        if (!glyphOf(mPending[i]))
            mPending.removeAt(i);
    }
    mRects.clear();
    if (!mRects.reserve(mPending.count()))
        return false;
    for (uint32_t i = 0; i < mPending.count(); ++i) {
        // Not null: the loop above removed the keys without a glyph, which also keeps mRects and
        // mPending in step by index.
        const Glyph* glyph = glyphOf(mPending[i]);
        stbrp_rect rect = {};
        rect.id = int(i);
        rect.w = rectangleSide(mGlyphScale[0], mRetryScale, glyph->mWidth, mSize);
        rect.h = rectangleSide(mGlyphScale[1], mRetryScale, glyph->mHeight, mSize);
        mRects.add(rect);
    }
    if (!stbrp_pack_rects(&mPacker, mRects.data(), int(mRects.count())))
        return false;
    const float size = float(mSize);
    for (uint32_t i = 0; i < mPending.count(); ++i) {
        // The packer hands the rectangles back in the order they were given, so index i still
        // belongs to pending key i.
        const stbrp_rect& rect = mRects[i];
        Glyph* glyph = writableGlyphOf(mPending[i]);
        glyph->mLeft = float(rect.x) / size;
        glyph->mTop = float(rect.y) / size;
        // The padding pixel is left out. A rectangle at x 100 with width 21 in a texture of side
        // 512 runs from 100/512 to 120/512, and drawPending gets back a width of 20.
        glyph->mRight = float(rect.x + rect.w - 1) / size;
        glyph->mBottom = float(rect.y + rect.h - 1) / size;
        addKey(mResident, mPending[i]);
    }
    return true;
}

void GlyphAtlas::doFlush(Kiv::Rasterizer::RenderFrame& frame)
{
    if (!mbPrepared)
        return;
    const uint32_t count = mPending.count();
    Kiv::Rasterizer::FrameArenas* arenas = frame.arenas();
    if (count > 0 && arenas && mpPixels) {
        auto* pairs = static_cast<DrawPair*>(arenas->allocate(sizeof(DrawPair) * count, alignof(DrawPair)));
        for (uint32_t i = 0; i < count; ++i)
            pairs[i] = {glyphInstance(mPending[i].mRef), glyphSlot(mPending[i].mRef)};
        // Gives a drawing order by instance and slot that does not depend on the order of the hash
        // table.
        std::sort(pairs, pairs + count, [](const DrawPair& a, const DrawPair& b) {
            return a.mInstance != b.mInstance ? a.mInstance < b.mInstance : a.mSlot < b.mSlot;
        });
        drawPending(pairs, count);
        Kiv::Rasterizer::CommandList* list = frame.newCommandList(true);
        if (list)
            Kiv::Rasterizer::RenderFrame::addTask(*list, GlyphAtlasUploadTask(&mTexture, mpPixels, mSize), true);
        mbClear = false;
    }
    // Reached after every prepare, even with nothing pending, since this is where its lock is
    // released.
    mbPrepared = false;
    mMutex.unlock();
}

void GlyphAtlas::drawPending(const DrawPair* pairs, uint32_t count)
{
    // Done once after a reset, so that remains of earlier glyphs do not show around the new ones.
    if (mbClear)
        std::memset(mpPixels, 0, size_t(mSize) * mSize);
    FontManager* manager = getFontManager();
    if (!manager)
        return;
    const float drawX = mGlyphScale[0] * mRetryScale;
    const float drawY = mGlyphScale[1] * mRetryScale;
    const float size = float(mSize);
    for (uint32_t i = 0; i < count; ++i) {
        FontInstance* instance = manager->getInstance(pairs[i].mInstance);
        if (!instance || (instance->mKey.mKind != kFontFileTable && instance->mKey.mKind != kFontFileRanges) ||
            !instance->mpFace || !instance->mpFace->hasFontData())
            continue;
        const Glyph* glyph = instance->glyphAt(pairs[i].mSlot);
        const uint32_t unitsPerEm = instance->mpFace->unitsPerEm();
        if (!glyph || unitsPerEm == 0)
            continue;
        const int x0 = int(glyph->mLeft * size);
        const int y0 = int(glyph->mTop * size);
        const int width = int(glyph->mRight * size) - x0;
        const int height = int(glyph->mBottom * size) - y0;
        if (x0 < 0 || y0 < 0 || width <= 0 || height <= 0 || uint32_t(x0 + width) > mSize ||
            uint32_t(y0 + height) > mSize)
            continue;
        // A copy of the parser's record whose allocations come from this
        // atlas's scratch area.
        stbtt_fontinfo info = instance->mpFace->mFontInfo;
        info.userdata = &mScratch;
        // The rasteriser's free does nothing, so resetting before each glyph is what gives the
        // scratch space back.
        mScratch.reset();
        const int index = stbtt_FindGlyphIndex(&info, int(glyph->mCodepoint));
        // Pixels per font unit: a pixel size of 32 with 2048 units per em gives 0.015625. The
        // display and retry scales are multiplied on top, as they were for the packed size.
        const float k = float(instance->mPixelSize) / float(unitsPerEm);
        stbtt_MakeGlyphBitmap(&info, mpPixels + size_t(y0) * mSize + size_t(x0), width, height, int(mSize), k * drawX,
                              k * drawY, index);
    }
}

} // namespace Kiv::Composite
