// The texture kind: sources drawn into texture data, read back by the
// renderer's own reader and texture manager; the shipped fog vignette.
#include "KivBase/DataMgr/FileRead.h"
#include "KivBase/Math/ColorCube.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivRasterizer/FrontEnd/TextureManager.h"
#include "KivRasterizer/Textures/PixelFormats.h"
#include "KivVFS/FileSystem.h"
#include "Testing/LogCapture.h"
#include "Testing/RecordingBackend.h"
#include "Testing/ShippedData.h"
#include "Testing/SourceTree.h"
#include "Testing/TextureFileLoader.h"
#include "Tools/kivdata/ContentBuild.h"
#include "Tools/kivdata/TextureSource.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace Kiv::Tools;
namespace R = Kiv::Rasterizer;

namespace {

struct Pixel {
    uint8_t r, g, b, a;
    bool operator==(const Pixel&) const = default;
};

// The one level of texture data as the renderer lays it out.
struct Picture {
    std::string mBytes;
    uint32_t mWidth = 0;
    uint32_t mHeight = 0;
    const uint8_t* mpPixels = nullptr;

    explicit Picture(std::string bytes) : mBytes(std::move(bytes))
    {
        R::TextureLevel levels[R::kMaxTextureLevels];
        const auto* data = reinterpret_cast<const uint8_t*>(mBytes.data());
        if (R::readTextureHeader(data, mBytes.size(), levels) != 1 ||
            levels[0].mByteSize != levels[0].mWidth * levels[0].mHeight * 4)
            return;
        mWidth = levels[0].mWidth;
        mHeight = levels[0].mHeight;
        mpPixels = levels[0].mpData;
    }
    Pixel at(uint32_t x, uint32_t y) const
    {
        const uint8_t* p = mpPixels + (size_t(y) * mWidth + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
};

std::string compiled(const std::string& source)
{
    std::string bytes;
    std::string error;
    EXPECT_TRUE(compileTexture(source, "t.tga", bytes, error)) << error;
    return bytes;
}

// The texture manager over texture files held in memory, on the recording
// back end.
class TextureKind : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        manager().reset();
        manager().setLoader(&mLoader);
    }
    void TearDown() override
    {
        manager().reset();
        manager().setLoader(nullptr);
        Kiv::Base::TaskSystem::destroy();
    }
    static R::ResourceManager& manager() { return *R::ResourceManager::getInstance(); }

    // The record of the bytes loaded under a path of their own.
    R::TextureRecord* load(const std::string& bytes)
    {
        const std::string path = "t" + std::to_string(mLoader.mFiles.size()) + ".tex";
        mLoader.mFiles[path] = bytes;
        manager().requestTexture(path.c_str(), 0);
        return manager().findRecord(path.c_str());
    }

    Kiv::Testing::RecordingBackend mBackend;
    Kiv::Testing::TextureFileLoader mLoader;
};

} // namespace

TEST_F(TextureKind, ASourceLoadsWithItsSizeRegionsAndPixels)
{
    const std::string bytes = compiled("# a picture\n"
                                       "size 8 4\n"
                                       "colour 10 20 30 40\n"
                                       "region Default\n"
                                       "region corner 6 2 2 2  # bottom right\n");
    R::TextureRecord* record = load(bytes);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->mState.load(), R::kTextureReady);
    EXPECT_EQ(record->mTexture.mWidth, 8u);
    EXPECT_EQ(record->mTexture.mHeight, 4u);
    // Region names are found whatever their case.
    const R::TextureRegion* whole = R::ResourceManager::findRegion(record, R::ResourceManager::regionNameHash("default"));
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ((std::vector<int>{whole->x(), whole->y(), whole->width(), whole->height()}),
              (std::vector<int>{0, 0, 8, 4}));
    const R::TextureRegion* corner = R::ResourceManager::findRegion(record, R::ResourceManager::regionNameHash("CORNER"));
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ((std::vector<int>{corner->x(), corner->y(), corner->width(), corner->height()}),
              (std::vector<int>{6, 2, 2, 2}));
    EXPECT_EQ(R::ResourceManager::findRegion(record, R::ResourceManager::regionNameHash("other")), nullptr);

    // Without a falloff every pixel has the colour.
    const Picture picture(bytes);
    ASSERT_NE(picture.mpPixels, nullptr);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            ASSERT_EQ(picture.at(x, y), (Pixel{10, 20, 30, 40})) << x << "," << y;
    // White by default.
    EXPECT_EQ(Picture(compiled("size 1 1")).at(0, 0), (Pixel{255, 255, 255, 255}));
}

TEST_F(TextureKind, AFalloffBlendsFromTheCentreToTheEdges)
{
    // 1 at the middle of each side of a picture wider than it is tall.
    const std::string bytes = compiled("size 64 32\ncolour 0 0 0 0\nfalloff 0.5 1 200 100 50 255\n");
    const Picture picture(bytes);
    ASSERT_NE(picture.mpPixels, nullptr);
    // Inside the inner distance: the colour; at the corners: the edge colour.
    EXPECT_EQ(picture.at(32, 16), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(picture.at(20, 16), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(picture.at(0, 0), (Pixel{200, 100, 50, 255}));
    EXPECT_EQ(picture.at(63, 31), (Pixel{200, 100, 50, 255}));
    // An ellipse over the picture: the middles of the long and the short
    // sides are past the inner distance alike.
    EXPECT_GT(picture.at(63, 16).a, 100);
    EXPECT_GT(picture.at(32, 31).a, 100);
    // The alpha rises steadily from the centre out along a row, and the
    // picture is symmetric.
    for (uint32_t x = 33; x < 64; ++x) {
        EXPECT_GE(picture.at(x, 16).a, picture.at(x - 1, 16).a) << x;
        EXPECT_EQ(picture.at(x, 16), picture.at(63 - x, 16)) << x;
    }
    // Half-way between inner and outer: half-way between the colours.
    const Picture halfway(compiled("size 200 1\ncolour 0 0 0 0\nfalloff 0 1 0 0 0 255\n"));
    ASSERT_NE(halfway.mpPixels, nullptr);
    EXPECT_NEAR(halfway.at(150, 0).a, 128, 2);
    EXPECT_LT(halfway.at(175, 0).a, 255 * 0.85 + 2) << "a smooth blend, not a straight one";
    EXPECT_GT(halfway.at(175, 0).a, 255 * 0.80);
}

// A lookup draws the table the grading reads: red across a slice, green
// down it, blue by slice; saturation and tint grade every entry.
TEST_F(TextureKind, ALookupLaysOutItsTableAndGradesIt)
{
    const struct {
        const char* mpSource;
        uint32_t mX, mY;
        Pixel mExpected;
    } cases[] = {
        {"size 16 4\nlookup 1 255 255 255", 0, 0, {0, 0, 0, 255}},
        {"size 16 4\nlookup 1 255 255 255", 3, 0, {255, 0, 0, 255}},
        {"size 16 4\nlookup 1 255 255 255", 1, 2, {85, 170, 0, 255}},
        {"size 16 4\nlookup 1 255 255 255", 12, 0, {0, 0, 255, 255}},
        {"size 16 4\nlookup 1 255 255 255", 15, 3, {255, 255, 255, 255}},
        // Saturation 0: the entry's grey; 0.5: half-way to it.
        {"size 16 4\nlookup 0 255 255 255", 3, 0, {76, 76, 76, 255}},
        {"size 16 4\nlookup 0.5 255 255 255", 3, 0, {166, 38, 38, 255}},
        // The tint multiplies; colour and falloff are not drawn.
        {"size 16 4\ncolour 9 9 9 9\nfalloff 0 1 1 1 1 1\nlookup 1 255 128 0", 15, 3, {255, 128, 0, 255}},
        {"size 4 2\nlookup 2 255 255 255", 1, 0, {255, 0, 0, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mpSource) + " at " + std::to_string(c.mX) + "," + std::to_string(c.mY));
        const Picture picture(compiled(c.mpSource));
        ASSERT_NE(picture.mpPixels, nullptr);
        EXPECT_EQ(picture.at(c.mX, c.mY), c.mExpected);
    }
}

// A lookup with full saturation and a white tint shifts nothing: it is the
// neutral table the grading starts from, byte for byte.
TEST_F(TextureKind, ALookupWithoutShiftIsTheIdentityCube)
{
    for (uint32_t edge : {2u, 4u, 16u}) {
        SCOPED_TRACE(edge);
        const std::string source =
            "size " + std::to_string(edge * edge) + " " + std::to_string(edge) + "\nlookup 1 255 255 255\n";
        const Picture picture(compiled(source));
        ASSERT_NE(picture.mpPixels, nullptr);
        ASSERT_EQ(picture.mWidth, edge * edge);
        std::vector<uint8_t> identity(size_t(edge) * edge * edge * 4, 255);
        ASSERT_NE(Kiv::Base::makeIdentityColorCube(identity.data(), edge, 4, false), nullptr);
        EXPECT_EQ(std::vector<uint8_t>(picture.mpPixels, picture.mpPixels + identity.size()), identity);
    }
}

TEST(KivdataTexture, BadSources)
{
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"", "t.tga: no size"},
        {"colour 1 2 3 4", "t.tga: no size"},
        {"size 0 4", "t.tga:1: size takes a width and a height of 1 to 1024"},
        {"size 4 1025", "size takes a width"},
        {"size 4", "size takes a width"},
        {"size 4 4 4", "size takes a width"},
        {"size 4.5 4", "size takes a width"},
        {"size 4 4\nsize 4 4", "t.tga:2: the size is given twice"},
        {"size 4 4\ncolour 1 2 3", "t.tga:2: colour takes four whole numbers of 0 to 255"},
        {"size 4 4\ncolour 1 2 3 256", "colour takes four"},
        {"size 4 4\ncolour 1 2 3 -1", "colour takes four"},
        {"size 4 4\ncolour 1 2 3 x", "colour takes four"},
        {"size 4 4\ncolour 1 2 3 nan", "colour takes four"},
        {"size 4 4\nfalloff 0.5 1 1 2 3", "falloff takes inner and outer"},
        {"size 4 4\nfalloff 1 1 1 2 3 4", "t.tga:2: falloff needs 0 <= inner < outer"},
        {"size 4 4\nfalloff -0.1 1 1 2 3 4", "falloff needs 0 <= inner < outer"},
        {"size 4 4\nregion", "t.tga:2: region needs a name"},
        {"size 4 4\nregion a 0 0 2", "region takes a name, then x, y, width and height or nothing"},
        {"size 4 4\nregion a x", "region takes a name"},
        {"size 4 4\nregion a 0 0 2 2\nregion A", "t.tga:3: region \"A\" is given twice"},
        {"size 4 4\nregion a 3 0 2 2", "t.tga:2: region \"a\" is empty or lies outside the picture"},
        {"size 4 4\nregion a 0 0 0 2", "region \"a\" is empty"},
        {"region a 0 0 8 8\nsize 4 4", "t.tga:1: region \"a\" is empty or lies outside"},
        {"size 4 4\npixels 1", "t.tga:2: unknown line \"pixels\""},
        {"size 16 4\nlookup 1 2 3", "t.tga:2: lookup takes a saturation of 0 to 2 and three whole numbers"},
        {"size 16 4\nlookup 2.5 1 2 3", "lookup takes a saturation"},
        {"size 16 4\nlookup -0.1 1 2 3", "lookup takes a saturation"},
        {"size 16 4\nlookup 1 1 2 256", "lookup takes a saturation"},
        {"size 16 4\nlookup 1 1 2 3.5", "lookup takes a saturation"},
        {"size 16 4\nlookup 1 1 2 3\nlookup 1 1 2 3", "t.tga:3: the lookup is given twice"},
        {"size 16 8\nlookup 1 1 2 3", "t.tga:2: a lookup needs a height of at least 2 and a width of the height"},
        {"size 1 1\nlookup 1 1 2 3", "a lookup needs a height of at least 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string bytes;
        std::string error;
        EXPECT_FALSE(compileTexture(c.text, "t.tga", bytes, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(KivdataTexture, TheManifestKindTakesNoOptions)
{
    std::vector<ManifestEntry> entries;
    std::string error;
    ASSERT_TRUE(parseManifest("texture Ui/Picture.tga\n", "m", entries, error)) << error;
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].kind, ContentKind::Texture);
    for (const char* line : {"texture a.tga key=3", "texture a.tga zlib"}) {
        EXPECT_FALSE(parseManifest(line, "m", entries, error)) << line;
        EXPECT_NE(error.find("does not apply to texture"), std::string::npos) << error;
    }
    // A bad source names the entry.
    std::string bytes;
    EXPECT_FALSE(contentBytes(ManifestEntry{ContentKind::Texture, "Ui/Picture.tga"}, "size 2", bytes, error));
    EXPECT_EQ(error.rfind("Ui/Picture.tga:1: ", 0), 0u) << error;
}

// The world view's vignette, as the build packed it: a picture the renderer
// loads, clear in the middle and darkest in the corners, with the region the
// view's image shows.
TEST_F(TextureKind, TheShippedFogVignetteLoads)
{
    ASSERT_TRUE(Kiv::Testing::mountShippedData());
    const Kiv::DataMgr::FileBytes file = Kiv::DataMgr::readWholeHashedFile("build://FogVignette.tga");
    ASSERT_NE(file.mpAddress, nullptr);
    const std::string bytes(static_cast<const char*>(file.mpAddress), size_t(file.mSize));
    Kiv::VFS::freeBuffer(file.mpAddress);
    Kiv::Testing::unmountShippedData();

    Kiv::Testing::LogCapture log;
    R::TextureRecord* record = load(bytes);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->mState.load(), R::kTextureReady);
    for (const Kiv::Testing::LoggedMessage& message : log.messages())
        EXPECT_LT(message.level, Kiv::Base::kLogWarning) << message.text;
    const uint32_t width = record->mTexture.mWidth;
    const uint32_t height = record->mTexture.mHeight;
    EXPECT_GE(width, 16u);
    EXPECT_GE(height, 16u);
    const R::TextureRegion* region = R::ResourceManager::findRegion(record, R::ResourceManager::regionNameHash("default"));
    ASSERT_NE(region, nullptr);
    EXPECT_EQ((std::vector<uint32_t>{region->x(), region->y(), region->width(), region->height()}),
              (std::vector<uint32_t>{0, 0, width, height}));
    const Picture picture(bytes);
    ASSERT_NE(picture.mpPixels, nullptr);
    EXPECT_EQ(picture.at(width / 2, height / 2).a, 0);
    EXPECT_GT(picture.at(0, 0).a, picture.at(0, height / 2).a);
    EXPECT_GT(picture.at(0, height / 2).a, 0);
}

// The respawn grading as the build packed it: an opaque look-up table of
// edge 16 that loads without a warning, nearly grey and shifted toward red.
TEST_F(TextureKind, TheShippedRespawnLookupLoads)
{
    ASSERT_TRUE(Kiv::Testing::mountShippedData());
    const Kiv::DataMgr::FileBytes file = Kiv::DataMgr::readWholeHashedFile("build://LUT_Respawn.tga");
    ASSERT_NE(file.mpAddress, nullptr);
    const std::string bytes(static_cast<const char*>(file.mpAddress), size_t(file.mSize));
    Kiv::VFS::freeBuffer(file.mpAddress);
    Kiv::Testing::unmountShippedData();

    Kiv::Testing::LogCapture log;
    R::TextureRecord* record = load(bytes);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->mState.load(), R::kTextureReady);
    for (const Kiv::Testing::LoggedMessage& message : log.messages())
        EXPECT_LT(message.level, Kiv::Base::kLogWarning) << message.text;
    const Picture picture(bytes);
    ASSERT_NE(picture.mpPixels, nullptr);
    ASSERT_EQ(picture.mHeight, 16u);
    ASSERT_EQ(picture.mWidth, 256u);
    EXPECT_EQ(picture.at(0, 0), (Pixel{0, 0, 0, 255}));
    // Pure red loses most of its strength; white, green and blue all lean
    // toward red, so the whole world reads drained and reddened.
    const Pixel red = picture.at(15, 0);
    EXPECT_LT(red.r, 160);
    EXPECT_GT(red.g, 20);
    EXPECT_GT(red.r, red.g);
    const Pixel white = picture.at(255, 15);
    EXPECT_EQ(white.r, 255);
    EXPECT_GT(white.r, white.g);
    EXPECT_GT(white.g, white.b);
    const Pixel green = picture.at(0, 15);
    EXPECT_LT(green.g, 160);
    EXPECT_GT(green.r, green.b);
    const Pixel blue = picture.at(240, 0);
    EXPECT_LT(blue.b, 100);
    EXPECT_GT(blue.r, blue.g);
}

// The atlas kind: shaped regions packed in rows, each read back with its
// rectangle and its centre colour (premultiplied by its cover: a ring's
// centre is its hole).
TEST_F(TextureKind, AnAtlasPacksShapedRegionsInRows)
{
    std::string bytes;
    std::string error;
    ASSERT_TRUE(compileAtlas("size 64 48\n"
                             "colour 0 0 0 0\n"
                             "region ring 32 32 ring 200 100 50 255\n"
                             "region disc 16 16 disc 10 20 30 255\n"
                             "region tall 20 16 square 255 255 255 255\n" // does not fit: the next row
                             "region glow 8 8 glow 100 200 0 200\n"
                             "region plain 60 44 4 4\n",
                             "a.atlas", bytes, error))
        << error;
    const Picture picture(bytes);
    ASSERT_EQ(picture.mWidth, 64u);
    R::TextureRecord* record = load(bytes);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->mState.load(), R::kTextureReady);
    const struct {
        const char* mpName;
        int mX, mY, mWidth, mHeight;
        Pixel mCentre;
    } cases[] = {
        {"ring", 0, 0, 32, 32, {0, 0, 0, 0}},
        {"disc", 32, 0, 16, 16, {10, 20, 30, 255}},
        {"tall", 0, 32, 20, 16, {255, 255, 255, 255}},
        {"glow", 20, 32, 8, 8, {68, 136, 0, 136}},
        {"plain", 60, 44, 4, 4, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpName);
        const R::TextureRegion* region = R::ResourceManager::findRegion(record, R::ResourceManager::regionNameHash(c.mpName));
        ASSERT_NE(region, nullptr);
        EXPECT_EQ((std::vector<int>{region->x(), region->y(), region->width(), region->height()}),
                  (std::vector<int>{c.mX, c.mY, c.mWidth, c.mHeight}));
        const Pixel centre = picture.at(uint32_t(c.mX + c.mWidth / 2), uint32_t(c.mY + c.mHeight / 2));
        EXPECT_EQ(centre, c.mCentre) << int(centre.r) << " " << int(centre.g) << " " << int(centre.b) << " "
                                     << int(centre.a);
    }
    // On the ring itself, the ring's colour; outside the ring nothing.
    EXPECT_EQ(picture.at(16, 2), (Pixel{200, 100, 50, 255}));
    EXPECT_EQ(picture.at(0, 0), (Pixel{0, 0, 0, 0}));
}

TEST(KivdataAtlas, BadShapedRegionsAreRefusedWithTheirPlace)
{
    const struct {
        const char* mpText;
        const char* mpError;
    } cases[] = {
        {"size 8 8\nregion a 0 8 ring 1 2 3 4", "a.atlas:2: a shaped region takes a width and a height of 1 to 1024"},
        {"size 8 8\nregion a 4 4 disc 1 2 3 256", "a.atlas:2: a shaped region's colour takes four whole numbers"},
        {"size 8 8\nregion a 4 4 disc 1 2 3", "a.atlas:2: region takes a name, then x, y, width and height, or"},
        {"size 8 8\nregion a 4 4 star 1 2 3 4", "a.atlas:2: region takes a name"},
        {"size 8 8\nregion a 9 4 square 1 2 3 4", "a.atlas:2: region \"a\" does not fit in the picture"},
        {"size 8 8\nregion a 8 8 glow 1 2 3 4\nregion b 1 1 glow 1 2 3 4", "a.atlas:3: region \"b\" does not fit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpText);
        std::string bytes;
        std::string error;
        EXPECT_FALSE(compileAtlas(c.mpText, "a.atlas", bytes, error));
        EXPECT_NE(error.find(c.mpError), std::string::npos) << error;
        EXPECT_TRUE(bytes.empty());
    }
    // The texture kind keeps its own regions only.
    std::string bytes;
    std::string error;
    EXPECT_FALSE(compileTexture("size 8 8\nregion a 4 4 disc 1 2 3 4", "t.tga", bytes, error));
    EXPECT_NE(error.find("t.tga:2: a shaped region needs the atlas kind"), std::string::npos) << error;
    // The manifest kind, without options.
    std::vector<ManifestEntry> entries;
    ASSERT_TRUE(parseManifest("atlas Icons.atlas\n", "m", entries, error)) << error;
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].kind, ContentKind::Atlas);
    EXPECT_FALSE(parseManifest("atlas Icons.atlas key=2", "m", entries, error));
    EXPECT_TRUE(contentBytes(ManifestEntry{ContentKind::Atlas, "I.atlas"}, "size 4 4\nregion d 4 4 disc 1 1 1 1",
                             bytes, error))
        << error;
}

// The HUD's atlases as shipped: each compiles and holds the regions the HUD
// and its theme name.
TEST_F(TextureKind, TheShippedHudAtlasesHoldTheirRegions)
{
    const struct {
        const char* mpPath;
        std::vector<const char*> mNames;
    } atlases[] = {
        {"HudImages.atlas",
         {"menu", "SolarRing", "SolarNob", "WhiteCircle_92x92", "pulseGlowAmmo", "pulseGlowPrimal", "pulseGlow",
          "pulseSprites", "HUD_BannerZone_Boss"}},
        {"Icons.atlas", {"DragonCoin", "DreamerCoin", "CURRENCY_SCRAP_MED", "QuellSynID", "Icon_ArtifactChest"}},
        {"MenuImages.atlas", {"InteractIcon", "NoticeIcon_Extra"}},
    };
    for (const auto& atlas : atlases) {
        SCOPED_TRACE(atlas.mpPath);
        std::ifstream in(Kiv::Testing::sourcePath(std::string("Data/") + atlas.mpPath), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string bytes;
        std::string error;
        ASSERT_TRUE(compileAtlas(text.str(), atlas.mpPath, bytes, error)) << error;
        R::TextureRecord* record = load(bytes);
        ASSERT_NE(record, nullptr);
        for (const char* name : atlas.mNames)
            EXPECT_NE(R::ResourceManager::findRegion(record, R::ResourceManager::regionNameHash(name)), nullptr) << name;
    }
}
