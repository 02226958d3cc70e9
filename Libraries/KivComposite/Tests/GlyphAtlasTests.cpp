/*
 * Exercises the shared glyph atlas through its static calls, mostly one simulated frame at a time.
 * Requests gather glyph references, then prepare and flush give new glyphs a place in the texture
 * and record an upload command list, so the number of lists tells whether a frame brought anything
 * new. The atlas is global state: the fixture creates one of 1024 by 1024 before a test body runs,
 * and some tests replace or destroy it. Fonts come from a real font file or from documents written
 * on the spot with chosen glyph sizes, which makes the expected rectangles and counts computable
 * by hand.
 */
#include "FontFixture.h"

#include "KivRasterizer/Frame/RenderFrame.h"
#include "Platform/Metal/PngWriter.h"
#include "Testing/ImageGolden.h"
#include "Testing/SourceTree.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using namespace Kiv::Composite;
using Kiv::Composite::Testing::FontTest;
using Kiv::Rasterizer::CommandList;
using Kiv::Rasterizer::FrameArenas;
using Kiv::Rasterizer::RenderFrame;
using Writer = Kiv::Testing::FontDocumentWriter;

// Holds the frame that uploads are recorded into, and helpers that build fonts, collect references
// and request them. A test calls request first and runFrame after it.
class GlyphAtlasTest : public FontTest {
protected:
    void SetUp() override
    {
        FontTest::SetUp();
        GlyphAtlas::create(1024);
        ASSERT_TRUE(GlyphAtlas::exists());
    }

    // Prepare and flush of one frame; the number of command lists it
    // recorded. The frame then runs and starts empty again.
    uint32_t runFrame()
    {
        // Prepare has to come first: a flush without it records nothing.
        GlyphAtlas::prepare();
        GlyphAtlas::flush(mFrame);
        // The count is taken before execute, after which the frame is empty.
        const uint32_t lists = mFrame.commandLists().mCount;
        mFrame.prepare();
        mFrame.execute();
        return lists;
    }
    // Repeated letters stay repeated here, so the atlas has to fold them itself. The uint8_t cast
    // keeps a negative char from turning into a huge code point.
    std::vector<GlyphRef> refsOf(FontSet* set, const char* text)
    {
        std::vector<GlyphRef> refs;
        for (const char* c = text; *c; ++c)
            refs.push_back(set->findGlyph(uint8_t(*c)));
        return refs;
    }
    void request(uint8_t set, const std::vector<GlyphRef>& refs)
    {
        // The references are packed, so the stride is the size of one reference.
        GlyphAtlas::requestGlyphs(set, refs.data(), uint32_t(refs.size()), sizeof(GlyphRef));
    }
    // A kind-1 set of count square glyphs of the side at U+0100 on.
    uint8_t squares(const char* name, uint32_t count, float side, uint8_t kind = 1)
    {
        std::vector<Writer::GlyphRecord> glyphs(count);
        for (uint32_t i = 0; i < count; ++i) {
            // Consecutive code points let firstRefs find the glyphs by index. The largest set
            // here, 701 glyphs, ends at 0x3bc, well inside uint16_t.
            glyphs[i].codepoint = uint16_t(0x100 + i);
            glyphs[i].advance = side;
            glyphs[i].width = side;
            glyphs[i].height = side;
        }
        Writer::Metrics metrics;
        metrics.pixelSize = 20;
        put(name, Writer::tableDocument(kind, metrics, "NOSUCHFACE", glyphs, {}));
        return loadFontSet(name);
    }
    // Expects a set whose glyphs start at U+0100 without gaps, as squares writes them; Huge.font
    // follows the same layout.
    std::vector<GlyphRef> firstRefs(uint8_t set, uint32_t count)
    {
        std::vector<GlyphRef> refs;
        for (uint32_t i = 0; i < count; ++i)
            refs.push_back(getFontSet(set)->findGlyph(0x100 + i));
        return refs;
    }

    // Declared before the frame that points to it, so it is constructed earlier and destroyed
    // later.
    FrameArenas mArenas;
    RenderFrame mFrame{&mArenas, nullptr, nullptr};
};

TEST_F(GlyphAtlasTest, OnlyFramesWithNewGlyphsRecordAnUpload)
{
    const uint8_t index = loadFile("build://UI/Atlas.font", sans(), 32);
    ASSERT_NE(index, kNoFontSet);
    FontSet* set = getFontSet(index);
    EXPECT_EQ(runFrame(), 0u);

    // References inside larger records: the stride steps over the rest.
    struct Quad {
        float mX;
        GlyphRef mRef;
    };
    std::vector<Quad> quads;
    for (GlyphRef ref : refsOf(set, "Hello"))
        quads.push_back({1.0f, ref});
    // A reference to no glyph sits among the real ones and has to be skipped.
    quads.push_back({2.0f, kNoGlyph});
    GlyphAtlas::requestGlyphs(index, &quads[0].mRef, uint32_t(quads.size()), sizeof(Quad));
    // Six references go in; the second l and kNoGlyph add nothing, which leaves four.
    EXPECT_EQ(GlyphAtlas::get()->requestedCount(), 4u); // H, e, l, o
    EXPECT_EQ(runFrame(), 1u);
    EXPECT_EQ(GlyphAtlas::get()->residentCount(), 4u);
    // The frame uses up its requests, so a later frame starts with none.
    EXPECT_EQ(GlyphAtlas::get()->requestedCount(), 0u);
    const Glyph* h = set->getGlyph(set->findGlyph('H'));
    // The texture coordinates are written into the set's own glyph once it has a place.
    EXPECT_GT(h->mRight, h->mLeft);
    EXPECT_GT(h->mBottom, h->mTop);

    // The same four letters in another order are resident already, so there is nothing to upload.
    request(index, refsOf(set, "oleH"));
    EXPECT_EQ(runFrame(), 0u);
    request(index, refsOf(set, "Hi"));
    EXPECT_EQ(runFrame(), 1u);
    // H is resident and i is new. The pending keys can still be read after the flush that uploaded
    // them.
    EXPECT_EQ(GlyphAtlas::get()->pendingCount(), 1u);
    EXPECT_EQ(runFrame(), 0u);
}

TEST_F(GlyphAtlasTest, RectanglesAreTheScaledGlyphRoundedPlusOnePixel)
{
    Writer::GlyphRecord wide;
    wide.codepoint = 'w';
    wide.width = 10.4f;
    wide.height = 5.25f;
    Writer::GlyphRecord empty;
    empty.codepoint = 'e';
    empty.width = 0.0f;
    empty.height = 5.0f;
    Writer::Metrics metrics;
    metrics.pixelSize = 20;
    put("build://UI/Wide.font", Writer::tableDocument(1, metrics, "NOSUCHFACE", {wide, empty}, {}));
    const uint8_t index = loadFontSet("build://UI/Wide.font");
    FontSet* set = getFontSet(index);
    ASSERT_NE(set, nullptr);
    GlyphAtlas::setGlyphScale(2.0f, 2.0f);
    // Three references: one drawable glyph, one of zero width, and an index the set does not have.
    request(index, {set->findGlyph('w'), set->findGlyph('e'), makeGlyphRef(0, 77)});
    // Empty glyphs and references to no glyph are not requested.
    EXPECT_EQ(GlyphAtlas::get()->requestedCount(), 1u);
    EXPECT_EQ(runFrame(), 1u);
    // 10.4 * 2 is 20.8, rounded to 21, plus one spare pixel.
    EXPECT_EQ(GlyphAtlas::get()->rectangle(0).w, 22);
    EXPECT_EQ(GlyphAtlas::get()->rectangle(0).h, 12); // round(10.5) + 1
    const Glyph* glyph = set->getGlyph(set->findGlyph('w'));
    const stbrp_rect& rect = GlyphAtlas::get()->rectangle(0);
    // The coordinates leave out the spare pixel: the right edge is x + 21, although the rectangle
    // is 22 wide. Comparing floats exactly works because dividing these small integers by 1024, a
    // power of two, loses nothing.
    EXPECT_EQ(glyph->mLeft, float(rect.x) / 1024.0f);
    EXPECT_EQ(glyph->mRight, float(rect.x + 21) / 1024.0f);
    EXPECT_EQ(glyph->mBottom, float(rect.y + 11) / 1024.0f);
}

TEST_F(GlyphAtlasTest, AGlyphScaleThatIsNoNumberPlacesNothing)
{
    const uint8_t index = squares("build://UI/Odd.font", 2, 10.0f);
    ASSERT_NE(index, kNoFontSet);
    // NaN fails ordinary comparisons, and 10 * 1e30 is far beyond any int, so neither gives a
    // usable rectangle size.
    for (float scale : {std::nanf(""), 1e30f}) {
        GlyphAtlas::setGlyphScale(scale, 1.0f);
        request(index, firstRefs(index, 2));
        EXPECT_EQ(runFrame(), 0u) << scale;
        EXPECT_EQ(GlyphAtlas::get()->residentCount(), 0u);
    }
    // The same glyphs are placed once the scale is usable, so the failed frames left nothing
    // behind that blocks them.
    GlyphAtlas::setGlyphScale(1.0f, 1.0f);
    request(index, firstRefs(index, 2));
    EXPECT_EQ(runFrame(), 1u);
}

// A glyph larger than the texture at every retry scale is left out; the
// glyphs of its frame are placed at full scale, and it does not start the
// atlas over in later frames.
TEST_F(GlyphAtlasTest, AGlyphTooLargeAtEveryScaleLeavesTheOthersPlaced)
{
    std::vector<Writer::GlyphRecord> glyphs(3);
    // Even at 0.0625, the smallest retry scale, a side of 20000 is still 1250 pixels, more than
    // the 1024 of the texture.
    const float sides[] = {10.0f, 20000.0f, 12.0f};
    for (uint32_t i = 0; i < 3; ++i) {
        glyphs[i].codepoint = uint16_t(0x100 + i);
        glyphs[i].width = glyphs[i].height = glyphs[i].advance = sides[i];
    }
    Writer::Metrics metrics;
    metrics.pixelSize = 20;
    put("build://UI/Huge.font", Writer::tableDocument(1, metrics, "NOSUCHFACE", glyphs, {}));
    const uint8_t index = loadFontSet("build://UI/Huge.font");
    ASSERT_NE(index, kNoFontSet);
    const std::vector<GlyphRef> refs = firstRefs(index, 3);
    GlyphAtlas* atlas = GlyphAtlas::get();
    // The second frame requests all three again. Two are resident and the huge one still has no
    // place, so no list is recorded and the scale stays at 1.
    for (int frame = 0; frame < 2; ++frame) {
        request(index, refs);
        EXPECT_EQ(runFrame(), frame == 0 ? 1u : 0u) << frame;
        EXPECT_EQ(atlas->retryScale(), 1.0f) << frame;
        EXPECT_EQ(atlas->residentCount(), 2u) << frame;
        EXPECT_TRUE(atlas->isResident({index, refs[0], 10.0f})) << frame;
        EXPECT_FALSE(atlas->isResident({index, refs[1], 20000.0f})) << frame;
        EXPECT_EQ(getFontSet(index)->getGlyph(refs[2])->mRight - getFontSet(index)->getGlyph(refs[2])->mLeft,
                  12.0f / 1024.0f);
    }
}

TEST_F(GlyphAtlasTest, AFullTextureStartsOverWithThisFramesGlyphsAtShrinkingScales)
{
    // Each count needs exactly its scale. A side of 600 takes 601 pixels with the spare one, so
    // one glyph fits at full scale. At 0.75 it takes 451, two to a row, so 4 fit; at 0.5 it takes
    // 301, so 9 fit; at 0.25 it takes 151, so 36 fit; at 0.125 it takes 76, so 169 fit. At 0.0625,
    // 37.5 rounds to 38 and takes 39, so 26 to a row gives 676: enough for 200 but not for 700.
    const struct {
        uint32_t count;
        float scale; // 0: the glyphs are dropped
    } cases[] = {{1, 1.0f}, {4, 0.75f}, {9, 0.5f}, {16, 0.25f}, {49, 0.125f}, {200, 0.0625f}, {700, 0.0f}};
    // 700 glyphs for the largest case and one more, the last, for the earlier frame.
    const uint8_t index = squares("build://UI/Squares.font", 701, 600.0f);
    ASSERT_NE(index, kNoFontSet);
    const std::vector<GlyphRef> refs = firstRefs(index, 701);
    for (const auto& c : cases) {
        GlyphAtlas::create(1024);
        // Fetched again in each case, since create has just set up a new atlas.
        GlyphAtlas* atlas = GlyphAtlas::get();
        // An earlier frame's glyph takes most of the texture.
        request(index, {refs[700]});
        ASSERT_EQ(runFrame(), 1u);
        ASSERT_EQ(atlas->retryScale(), 1.0f);
        // Even the single glyph of the first case finds no room beside the old one, as two of 601
        // pixels exceed 1024. It starts the atlas over without needing a smaller scale.
        request(index, std::vector<GlyphRef>(refs.begin(), refs.begin() + c.count));
        EXPECT_EQ(runFrame(), c.scale > 0.0f ? 1u : 0u) << c.count;
        const GlyphAtlas::Key old{index, refs[700], 600.0f};
        // The old glyph goes in the last case too, where none of the new ones could be placed.
        EXPECT_FALSE(atlas->isResident(old)) << c.count;
        if (c.scale > 0.0f) {
            EXPECT_EQ(atlas->retryScale(), c.scale) << c.count;
            EXPECT_EQ(atlas->residentCount(), c.count);
            EXPECT_EQ(atlas->pendingCount(), c.count);
        } else {
            EXPECT_EQ(atlas->residentCount(), 0u);
            EXPECT_EQ(atlas->pendingCount(), 0u);
        }
    }
    // After a reset at a reduced scale, new glyphs are drawn at full scale.
    GlyphAtlas::create(1024);
    request(index, std::vector<GlyphRef>(refs.begin(), refs.begin() + 4));
    runFrame();
    ASSERT_EQ(GlyphAtlas::get()->retryScale(), 0.75f);
    // Four glyphs of 451 pixels cover 902 by 902, which leaves room for one of 9. It joins them
    // without a restart, hence five residents below.
    const uint8_t small = squares("build://UI/Small.font", 1, 8.0f);
    request(small, firstRefs(small, 1));
    EXPECT_EQ(runFrame(), 1u);
    EXPECT_EQ(GlyphAtlas::get()->retryScale(), 1.0f);
    EXPECT_EQ(GlyphAtlas::get()->residentCount(), 5u);
}

TEST_F(GlyphAtlasTest, ForgettingAnInstanceDropsItsKeysEverywhere)
{
    const uint8_t first = loadFile("build://UI/First.font", sans(), 20);
    const uint8_t second = loadFile("build://UI/Second.font", sans(), 30);
    FontSet* a = getFontSet(first);
    FontSet* b = getFontSet(second);
    // Keys are forgotten by font instance, not by set, so the test needs the index of the instance
    // behind the first set's face.
    const uint16_t instance = getFontManager()->getInstanceIndex(a->mFaces[0].mpInstance);
    request(first, refsOf(a, "abc"));
    request(second, refsOf(b, "xy"));
    ASSERT_EQ(runFrame(), 1u);
    ASSERT_EQ(GlyphAtlas::get()->pendingCount(), 5u);

    GlyphAtlas::forgetInstance(instance);
    // Three of the five keys belonged to the first set; x and y remain.
    EXPECT_EQ(GlyphAtlas::get()->pendingCount(), 2u);
    for (uint32_t i = 0; i < GlyphAtlas::get()->pendingCount(); ++i)
        EXPECT_NE(glyphInstance(GlyphAtlas::get()->pendingKey(i).mRef), instance);
    EXPECT_EQ(GlyphAtlas::get()->residentCount(), 2u);

    // The first set's letters are no longer resident, so they count as requests again. Forgetting
    // the instance then removes these three and leaves only z.
    request(first, refsOf(a, "abc"));
    request(second, refsOf(b, "z"));
    GlyphAtlas::forgetInstance(instance);
    EXPECT_EQ(GlyphAtlas::get()->requestedCount(), 1u);

    // Releasing a set's last user forgets its instance.
    retainFontSet(second);
    releaseFontSet(second);
    EXPECT_EQ(GlyphAtlas::get()->residentCount(), 0u);
    EXPECT_EQ(GlyphAtlas::get()->requestedCount(), 0u);
    EXPECT_EQ(runFrame(), 0u);
}

TEST_F(GlyphAtlasTest, TheUploadSitsAtTheFrontOfTheFrame)
{
    const uint8_t index = loadFile("build://UI/Front.font", sans(), 20);
    // A list recorded beforehand tells an upload put at the front from one merely appended.
    CommandList* earlier = mFrame.newCommandList(false);
    request(index, refsOf(getFontSet(index), "Front"));
    // Called directly instead of through runFrame, which would empty the frame before its lists
    // could be looked at.
    GlyphAtlas::prepare();
    GlyphAtlas::flush(mFrame);
    ASSERT_EQ(mFrame.commandLists().mCount, 2u);
    EXPECT_EQ(mFrame.commandLists().mpTail, earlier);
    CommandList* front = mFrame.commandLists().mpHead->asCommandList();
    ASSERT_NE(front, nullptr);
    // The cast yields null if the list's first child is some other kind of task.
    auto* task = dynamic_cast<GlyphAtlasUploadTask*>(front->children().mpHead);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->texture(), GlyphAtlas::getTexture());
    EXPECT_FALSE(GlyphAtlas::get()->clearPending());
    mFrame.prepare();
    mFrame.execute();
    // A reset asks for a cleared buffer before the next drawing.
    GlyphAtlas::reset();
    EXPECT_TRUE(GlyphAtlas::get()->clearPending());
    EXPECT_EQ(GlyphAtlas::get()->residentCount(), 0u);
}

TEST_F(GlyphAtlasTest, OnlyGlyphsOfFontFileSetsAreDrawn)
{
    put("build://UI/Bitmap.font", [] {
        Writer::GlyphRecord glyph;
        glyph.codepoint = 'A';
        glyph.width = 20.0f;
        glyph.height = 20.0f;
        Writer::Metrics metrics;
        metrics.pixelSize = 32;
        return Writer::tableDocument(0, metrics, sans(), {glyph}, {});
    }());
    // A bitmap set naming a font file: its glyphs are placed but not drawn.
    const uint8_t index = loadFontSet("build://UI/Bitmap.font");
    ASSERT_NE(index, kNoFontSet);
    request(index, {getFontSet(index)->findGlyph('A')});
    // An upload is recorded because the glyph got a place, even though no pixel of it was drawn.
    EXPECT_EQ(runFrame(), 1u);
    const uint8_t* pixels = GlyphAtlas::get()->pixels();
    // The buffer holds one byte per pixel, and all of them must still be zero.
    EXPECT_EQ(std::count(pixels, pixels + 1024 * 1024, 0), 1024 * 1024);
}

TEST_F(GlyphAtlasTest, WithoutAnAtlasTheFacadesDoNothing)
{
    GlyphAtlas::destroy();
    EXPECT_FALSE(GlyphAtlas::exists());
    EXPECT_EQ(GlyphAtlas::getTexture(), nullptr);
    GlyphRef ref = 0;
    // With no atlas these calls must return quietly, whatever set or reference they are given.
    GlyphAtlas::requestGlyphs(0, &ref, 1, 4);
    GlyphAtlas::setGlyphScale(2.0f, 2.0f);
    GlyphAtlas::reset();
    GlyphAtlas::forgetInstance(0);
    EXPECT_EQ(runFrame(), 0u);
    // A flush without its prepare does nothing either.
    GlyphAtlas::create(1024);
    GlyphAtlas::flush(mFrame);
    EXPECT_EQ(mFrame.commandLists().mCount, 0u);
    // A size of zero leaves no atlas at all, even though one existed just before.
    GlyphAtlas::create(0);
    EXPECT_FALSE(GlyphAtlas::exists());
}

// "Hamburgefonstiv" at 32 px from DejaVuSans, drawn by a fresh atlas.
std::vector<uint8_t> drawHamburgefonstiv(uint8_t index)
{
    // A new atlas makes placement start from an empty texture, so two runs can be compared byte
    // for byte.
    GlyphAtlas::create(1024);
    FontSet* set = getFontSet(index);
    std::vector<GlyphRef> refs;
    for (const char* c = "Hamburgefonstiv"; *c; ++c)
        refs.push_back(set->findGlyph(uint8_t(*c)));
    GlyphAtlas::requestGlyphs(index, refs.data(), uint32_t(refs.size()), sizeof(GlyphRef));
    FrameArenas arenas;
    RenderFrame frame(&arenas, nullptr, nullptr);
    GlyphAtlas::prepare();
    GlyphAtlas::flush(frame);
    // The frame is never executed: the pixels are read from the atlas's own buffer after the
    // flush.
    const uint8_t* pixels = GlyphAtlas::get()->pixels();
    // Returned as a copy, because the buffer belongs to the atlas and the next call replaces that
    // atlas.
    return std::vector<uint8_t>(pixels, pixels + 1024 * 1024);
}

TEST_F(GlyphAtlasTest, HamburgefonstivRastersTheSameEveryTimeAndMatchesItsGolden)
{
    const uint8_t index = loadFile("build://UI/Raster.font", sans(), 32);
    ASSERT_NE(index, kNoFontSet);
    const std::vector<uint8_t> first = drawHamburgefonstiv(index);
    const std::vector<uint8_t> second = drawHamburgefonstiv(index);
    EXPECT_TRUE(first == second);
    // Two blank results would also be equal, so more than 100 fully covered pixels are required.
    EXPECT_GT(std::count_if(first.begin(), first.end(), [](uint8_t v) { return v == 255; }), 100);

    Kiv::Testing::RgbaImage image;
    image.width = 1024;
    image.height = 1024;
    image.rgba.resize(size_t(1024) * 1024 * 4);
    for (size_t i = 0; i < first.size(); ++i) {
        // The coverage byte is repeated in red, green and blue, giving an opaque gray image: 128
        // becomes 128, 128, 128, 255.
        std::memset(&image.rgba[i * 4], first[i], 3);
        image.rgba[i * 4 + 3] = 255;
    }
    const std::string path = Kiv::Testing::sourcePath("Testing/Golden/composite/glyph-atlas-hamburgefonstiv.png");
    // With this variable set, the test writes the golden from the current result and returns
    // without comparing, so such a run says nothing about a match.
    if (std::getenv("KIV_WRITE_GOLDENS")) {
        ASSERT_TRUE(Kiv::Platform::writePng(path, 1024, 1024, image.rgba.data(), 1024 * 4));
        return;
    }
    const Kiv::Testing::GoldenMatch match =
        Kiv::Testing::matchGolden(image, path, Kiv::Testing::goldenFailureDir(), true);
    EXPECT_TRUE(match.bMatch) << match.message;
}

} // namespace
