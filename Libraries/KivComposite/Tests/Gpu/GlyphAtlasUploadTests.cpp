/*
 * Checks that the glyph atlas's texture on the Metal back end holds the same bytes as the atlas's
 * own pixels in memory. The fixture starts the back end first and the fonts second, and takes them
 * down in reverse. The test requests glyphs of a loaded font, records the atlas's upload into a
 * render frame, runs it, waits, and then reads the texture back.
 */
#include "../FontFixture.h"

#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/Metal/Tests/MetalBackendFixture.h"
#include "Platform/Metal/MTLTexture.h"

#include <vector>

namespace {

using namespace Kiv::Composite;
using Kiv::Composite::Testing::FontTest;
using Kiv::Platform::MTLRegionMake2D;

// The Metal back end bound and started, then the font files and manager.
class GlyphAtlasUploadTest : public Kiv::Rasterizer::Testing::MetalBackendTest {
protected:
    class Fonts : public FontTest {
    public:
        // The test framework leaves TestBody pure virtual, so it needs a body before the fixture
        // can be held as a plain member.
        void TestBody() override {}
        void start() { SetUp(); }
        void stop() { TearDown(); }
        using FontTest::loadFile;
        using FontTest::sans;
    };

    void SetUp() override
    {
        MetalBackendTest::SetUp();
        mFonts.start();
    }
    void TearDown() override
    {
        mFonts.stop();
        waitIdle();
        MetalBackendTest::TearDown();
    }

    Fonts mFonts;
};

TEST_F(GlyphAtlasUploadTest, TheTextureReadsBackAsTheCpuCopy)
{
    const uint8_t index = mFonts.loadFile("build://UI/Upload.font", Fonts::sans(), 32);
    ASSERT_NE(index, kNoFontSet);
    GlyphAtlas::create(1024);
    Kiv::Rasterizer::Texture* texture = GlyphAtlas::getTexture();
    ASSERT_TRUE(texture && texture->mpTexture);
    EXPECT_EQ(texture->getFormat(), GlyphAtlas::kPixelFormat);
    EXPECT_EQ(texture->getTextureWidth(), 1024u);

    FontSet* set = getFontSet(index);
    std::vector<GlyphRef> refs;
    for (const char* c = "Hamburgefonstiv"; *c; ++c)
        refs.push_back(set->findGlyph(uint8_t(*c)));
    // The last argument is the stride between references, here those of fifteen distinct letters.
    GlyphAtlas::requestGlyphs(index, refs.data(), uint32_t(refs.size()), sizeof(GlyphRef));
    Kiv::Rasterizer::FrameArenas arenas;
    Kiv::Rasterizer::RenderFrame frame(&arenas, nullptr, nullptr);
    GlyphAtlas::prepare();
    GlyphAtlas::flush(frame);
    frame.prepare();
    frame.execute();
    waitIdle();

    ASSERT_TRUE(texture->mpTexture);
    // Filled with 0x5a so that bytes the read left untouched could not pass for an empty atlas's
    // zeros.
    std::vector<uint8_t> read(size_t(1024) * 1024, 0x5a);
    texture->mpTexture->getBytes(read.data(), 1024, MTLRegionMake2D(0, 0, 1024, 1024), 0);
    const uint8_t* pixels = GlyphAtlas::get()->pixels();
    EXPECT_TRUE(std::equal(read.begin(), read.end(), pixels));
    // Two blank images would compare equal too, so the glyphs must have left real coverage.
    EXPECT_GT(std::count_if(read.begin(), read.end(), [](uint8_t v) { return v != 0; }), 1000);
}

} // namespace
