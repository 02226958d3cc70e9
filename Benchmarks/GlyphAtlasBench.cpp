// The cost of new text on screen: prepare and flush of the glyph atlas for
// 200 DejaVuSans glyphs at 32 px that it does not hold (packing, drawing
// into its buffer and recording the upload), against rasterising the same
// glyphs with the same scratch allocator into a plain buffer (expected
// within 1.3x). Before timing, every glyph the atlas drew is checked to be
// byte for byte the plain rasterisation.
#include "KivComposite/Text/FontManager.h"
#include "KivComposite/Text/FontScratch.h"
#include "KivComposite/Text/GlyphAtlas.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivVFS/FileSystem.h"
#include "Testing/FontDocumentWriter.h"
#include "Testing/TempDir.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

using namespace Kiv::Composite;
using Kiv::Testing::FontDocumentWriter;

namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kFontUrl = "build://Fonts/DejaVuSans.ttf";
constexpr const char* kSetName = "build://UI/Bench.font";
constexpr uint32_t kGlyphCount = 200;
constexpr uint32_t kSize = 1024;

// A build folder with DejaVuSans and a set of it at 32 px, a font manager,
// an atlas and the references of 200 glyphs.
class TextWorld {
public:
    bool start()
    {
        std::ifstream file(kFontPath, std::ios::binary);
        mFont.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        if (mFont.empty())
            return false;
        Kiv::VFS::createFileSystem(false);
        if (!Kiv::VFS::mount("build", mDir.path().c_str(), false))
            return false;
        FontDocumentWriter::FaceRecord face;
        face.metrics.pixelSize = 32;
        face.fileName = FontDocumentWriter::hashedName(kFontUrl);
        face.ranges = {{0, 0xffff}};
        if (!FontDocumentWriter::putHashed(mDir.path(), kFontUrl, mFont) ||
            !FontDocumentWriter::putHashed(mDir.path(), kSetName, FontDocumentWriter::rangesDocument(face.metrics, {face})))
            return false;
        createFontManager();
        GlyphAtlas::create(kSize);
        mSet = loadFontSet(kSetName);
        FontSet* set = getFontSet(mSet);
        if (!set)
            return false;
        for (uint32_t c = 0x21; mRefs.size() < kGlyphCount && c < 0x2000; ++c) {
            const GlyphRef ref = set->findGlyph(c);
            const Glyph* glyph = set->getGlyph(ref);
            if (glyph && glyph->mWidth > 1.5f && glyph->mHeight > 1.5f)
                mRefs.push_back(ref);
        }
        return mRefs.size() == kGlyphCount;
    }
    ~TextWorld()
    {
        GlyphAtlas::destroy();
        destroyFontManager();
        Kiv::VFS::destroyFileSystem();
    }

    // One frame in which all 200 glyphs are new to the atlas; true when it
    // recorded an upload.
    bool newGlyphsFrame()
    {
        GlyphAtlas::reset();
        GlyphAtlas::requestGlyphs(mSet, mRefs.data(), uint32_t(mRefs.size()), sizeof(GlyphRef));
        GlyphAtlas::prepare();
        GlyphAtlas::flush(mFrame);
        const bool uploaded = mFrame.commandLists().mCount == 1;
        mFrame.prepare();
        mFrame.execute();
        return uploaded;
    }

    // The placed area of a glyph in the atlas.
    struct Area {
        const Glyph* mpGlyph;
        int mX, mY, mWidth, mHeight;
    };
    Area areaOf(GlyphRef ref)
    {
        const Glyph* glyph = getFontSet(mSet)->getGlyph(ref);
        const int x = int(glyph->mLeft * kSize);
        const int y = int(glyph->mTop * kSize);
        return {glyph, x, y, int(glyph->mRight * kSize) - x, int(glyph->mBottom * kSize) - y};
    }

    std::vector<GlyphRef> mRefs;
    uint8_t mSet = kNoFontSet;

private:
    Kiv::Testing::TempDir mDir;
    std::string mFont;
    Kiv::Rasterizer::FrameArenas mArenas;
    Kiv::Rasterizer::RenderFrame mFrame{&mArenas, nullptr, nullptr};
};

// The plain rasterisation of the glyphs into buffers of their placed sizes.
struct PlainGlyphs {
    explicit PlainGlyphs(TextWorld& world)
    {
        FontInstance* instance = getFontSet(world.mSet)->mFaces[0].mpInstance;
        mInfo = instance->mpFace->mFontInfo;
        mInfo.userdata = mScratch.get();
        mScale = float(instance->mPixelSize) / float(instance->mpFace->unitsPerEm());
        size_t offset = 0;
        for (GlyphRef ref : world.mRefs) {
            const TextWorld::Area area = world.areaOf(ref);
            mGlyphs.push_back({area.mpGlyph->mCodepoint, area.mWidth, area.mHeight, offset});
            offset += size_t(area.mWidth) * size_t(area.mHeight);
        }
        mPixels.assign(offset, 0);
    }
    void draw()
    {
        for (const Entry& entry : mGlyphs) {
            mScratch->reset();
            const int index = stbtt_FindGlyphIndex(&mInfo, int(entry.mCodepoint));
            stbtt_MakeGlyphBitmap(&mInfo, mPixels.data() + entry.mOffset, entry.mWidth, entry.mHeight, entry.mWidth,
                                  mScale, mScale, index);
        }
    }

    struct Entry {
        uint32_t mCodepoint;
        int mWidth, mHeight;
        size_t mOffset;
    };
    std::unique_ptr<FontScratch> mScratch = std::make_unique<FontScratch>();
    stbtt_fontinfo mInfo = {};
    float mScale = 1.0f;
    std::vector<Entry> mGlyphs;
    std::vector<uint8_t> mPixels;
};

// Every glyph the atlas drew equals its plain rasterisation.
bool atlasMatchesPlain(TextWorld& world, PlainGlyphs& plain)
{
    plain.draw();
    const uint8_t* atlas = GlyphAtlas::get()->pixels();
    for (size_t i = 0; i < world.mRefs.size(); ++i) {
        const TextWorld::Area area = world.areaOf(world.mRefs[i]);
        const PlainGlyphs::Entry& entry = plain.mGlyphs[i];
        for (int row = 0; row < area.mHeight; ++row) {
            if (std::memcmp(atlas + size_t(area.mY + row) * kSize + size_t(area.mX),
                            plain.mPixels.data() + entry.mOffset + size_t(row) * size_t(entry.mWidth),
                            size_t(area.mWidth)) != 0)
                return false;
        }
    }
    return true;
}

void BM_GlyphAtlasPrepareAndFlushOf200NewGlyphs(benchmark::State& state)
{
    TextWorld world;
    if (!world.start()) {
        state.SkipWithError("no DejaVuSans set of 200 glyphs");
        return;
    }
    if (!world.newGlyphsFrame()) {
        state.SkipWithError("the atlas recorded no upload");
        return;
    }
    PlainGlyphs plain(world);
    if (!atlasMatchesPlain(world, plain)) {
        state.SkipWithError("the atlas did not draw the glyphs as the rasteriser does");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(world.newGlyphsFrame());
    state.SetItemsProcessed(int64_t(state.iterations()) * kGlyphCount);
}
BENCHMARK(BM_GlyphAtlasPrepareAndFlushOf200NewGlyphs)->Unit(benchmark::kMicrosecond);

void BM_PlainRasterisationOfTheSame200Glyphs(benchmark::State& state)
{
    TextWorld world;
    if (!world.start() || !world.newGlyphsFrame()) {
        state.SkipWithError("no DejaVuSans set of 200 glyphs");
        return;
    }
    PlainGlyphs plain(world);
    if (!atlasMatchesPlain(world, plain)) {
        state.SkipWithError("the atlas did not draw the glyphs as the rasteriser does");
        return;
    }
    for (auto _ : state) {
        plain.draw();
        benchmark::DoNotOptimize(plain.mPixels.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kGlyphCount);
}
BENCHMARK(BM_PlainRasterisationOfTheSame200Glyphs)->Unit(benchmark::kMicrosecond);

} // namespace
