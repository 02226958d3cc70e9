/*
 * Checks the font manager from document bytes to glyph metrics, mostly by writing a small
 * document, loading it and reading back the set's fields. A load gives a set index; the set's face
 * entries point to instances, which are matched by face and pixel size, and instances point to
 * faces. Use counts tie the three together, so releasing a set can free what it alone was using. A
 * glyph reference holds an instance and a slot, and kerning pairs are kept per set. Where a real
 * font is measured, the expected values come from stb_truetype.
 */
#include "FontFixture.h"

#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Math/Random.h"
#include "KivRasterizer/Metal/MetalTextures.h"
#include "Testing/LogCapture.h"

#include <stb/stb_truetype.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using namespace Kiv::Composite;
using Kiv::Composite::Testing::FontTest;
using Kiv::Testing::FontDocumentWriter;

using Writer = FontDocumentWriter;

Writer::GlyphRecord record(uint16_t codepoint, float advance, float width, float height = 10.0f)
{
    Writer::GlyphRecord glyph;
    glyph.codepoint = codepoint;
    glyph.advance = advance;
    glyph.width = width;
    glyph.height = height;
    glyph.left = 0.25f;
    glyph.top = 0.5f;
    glyph.right = 0.75f;
    glyph.bottom = 1.0f;
    return glyph;
}

Writer::Metrics metrics(uint16_t pixelSize)
{
    Writer::Metrics m;
    m.pixelSize = pixelSize;
    m.ascent = 20.0f;
    m.descent = -5.0f;
    m.lineAdvance = 30.0f;
    return m;
}

TEST_F(FontTest, TheSameNameLoadsIntoOneSlotAndOneReleaseAfterOneRetainFreesIt)
{
    const uint8_t first = loadFile("build://UI/Body.font", sans(), 20);
    ASSERT_NE(first, kNoFontSet);
    EXPECT_EQ(loadFontSet("build://UI/Body.font"), first);
    EXPECT_EQ(loadedSets(), 1u);
    // Loading does not retain, so the count is still 0 after two loads by the same name. One
    // retain takes it to 1 and one release back to 0, which frees the set with its instance and
    // its face.
    EXPECT_EQ(getFontSet(first)->mUseCount, 0u);

    retainFontSet(first);
    releaseFontSet(first);
    EXPECT_EQ(getFontSet(first), nullptr);
    EXPECT_EQ(usedInstances(), 0u);
    EXPECT_EQ(usedFaces(), 0u);
    // The slot is free for the next load.
    EXPECT_EQ(loadFontSet("build://UI/Body.font"), first);
}

TEST_F(FontTest, TwoSetsNamingOneFaceShareItUntilBothAreReleased)
{
    const uint8_t small = loadFile("build://UI/Small.font", sans(), 16);
    const uint8_t large = loadFile("build://UI/Large.font", sans(), 40);
    const uint8_t again = loadFile("build://UI/Again.font", sans(), 16);
    ASSERT_NE(small, kNoFontSet);
    ASSERT_NE(large, kNoFontSet);
    ASSERT_NE(again, kNoFontSet);
    EXPECT_EQ(usedFaces(), 1u);
    // The match is on face and pixel size.
    EXPECT_EQ(usedInstances(), 2u);
    EXPECT_EQ(getFontSet(small)->mFaces[0].mpInstance, getFontSet(again)->mFaces[0].mpInstance);
    FontFace* face = getFontSet(small)->mFaces[0].mpInstance->mpFace;

    for (uint8_t index : {small, large, again})
        retainFontSet(index);
    releaseFontSet(small);
    releaseFontSet(again);
    // Both users of the size-16 instance are gone, yet the size-40 instance still needs the font
    // data. Only the last release frees the data and resets the face.
    EXPECT_NE(face->mpFileData, nullptr);
    EXPECT_NE(getFontSet(large)->findGlyph('A'), kNoGlyph);
    releaseFontSet(large);
    EXPECT_EQ(face->mpFileData, nullptr);
    EXPECT_EQ(face->mUseCount, 0u);
    EXPECT_EQ(face->mKind, uint32_t(kFontEmpty));
}

// A character DejaVuSans has and DejaVuSansMono lacks.
uint32_t sansOnlyCharacter()
{
    const std::string sans = Kiv::Composite::Testing::readNativeFile(Kiv::Composite::Testing::kDejaVuSansPath);
    const std::string mono = Kiv::Composite::Testing::readNativeFile(Kiv::Composite::Testing::kDejaVuMonoPath);
    stbtt_fontinfo sansInfo;
    stbtt_fontinfo monoInfo;
    if (!stbtt_InitFont(&sansInfo, reinterpret_cast<const unsigned char*>(sans.data()), 0) ||
        !stbtt_InitFont(&monoInfo, reinterpret_cast<const unsigned char*>(mono.data()), 0))
        return 0;
    // stb_truetype gives glyph index 0 for a character a font lacks. The search stays within 0x100
    // to 0x2fff, a range the caller gives both faces, and 0 is returned when a font cannot be
    // opened or nothing is found.
    for (uint32_t c = 0x100; c < 0x3000; ++c) {
        if (stbtt_FindGlyphIndex(&sansInfo, int(c)) != 0 && stbtt_FindGlyphIndex(&monoInfo, int(c)) == 0)
            return c;
    }
    return 0;
}

TEST_F(FontTest, TheFirstCoveringFaceAnswersAndALaterOneServesAsFallback)
{
    const uint32_t fallback = sansOnlyCharacter();
    ASSERT_NE(fallback, 0u);
    // Both faces list the same ranges, so the ranges alone cannot send a character to the second
    // face: the first is asked, has no glyph for it, and the search goes on.
    Writer::FaceRecord monoFace{metrics(20), mono(), {{0x20, 0x7e}, {0x100, 0x2fff}}};
    Writer::FaceRecord sansFace{metrics(24), sans(), {{0x20, 0x7e}, {0x100, 0x2fff}}};
    put("build://UI/Mixed.font", Writer::rangesDocument(metrics(20), {monoFace, sansFace}));
    FontSet* set = getFontSet(loadFontSet("build://UI/Mixed.font"));
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->mFaceCount, 2u);
    const uint16_t monoIndex = getFontManager()->getInstanceIndex(set->mFaces[0].mpInstance);
    const uint16_t sansIndex = getFontManager()->getInstanceIndex(set->mFaces[1].mpInstance);

    const GlyphRef a = set->findGlyph('A');
    EXPECT_EQ(glyphInstance(a), monoIndex);
    EXPECT_EQ(set->findInstance('A'), monoIndex);
    const GlyphRef other = set->findGlyph(fallback);
    EXPECT_EQ(glyphInstance(other), sansIndex);
    ASSERT_NE(set->getGlyph(other), nullptr);
    EXPECT_EQ(set->getGlyph(other)->mCodepoint, fallback);
    // Outside every range, and covered by no face at all.
    EXPECT_EQ(set->findGlyph(0x10), kNoGlyph);
    EXPECT_EQ(set->findInstance(0x10), kNoFontIndex);
    // Both faces' ranges include 0x2fff, so a range that contains a character does not yet promise
    // a glyph.
    EXPECT_EQ(set->findGlyph(0x2fff), kNoGlyph);
    // A found glyph is answered from the table the second time.
    const uint32_t count = set->mFaces[0].mpInstance->mGlyphs.count();
    EXPECT_EQ(set->findGlyph('A'), a);
    EXPECT_EQ(set->mFaces[0].mpInstance->mGlyphs.count(), count);
}

TEST_F(FontTest, TheSpaceOfAFileFaceIsOneScreenPixelAtTheOrigin)
{
    FontSet* set = getFontSet(loadFile("build://UI/Space.font", sans(), 32));
    ASSERT_NE(set, nullptr);
    FontInstance* instance = set->mFaces[0].mpInstance;
    // New instances start at the root's scale; a change reaches them.
    getFontManager()->setDisplayScale(2.0f, 4.0f);
    EXPECT_EQ(instance->mDisplayScale[0], 2.0f);
    const Glyph* space = set->getGlyph(set->findGlyph(' '));
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->mOffsetX, 0.0f);
    EXPECT_EQ(space->mOffsetY, 0.0f);
    // The box is in layout units, where one screen pixel is 1 / scale: 1 / 2 = 0.5 across and 1 /
    // 4 = 0.25 down.
    EXPECT_EQ(space->mWidth, 0.5f);
    EXPECT_EQ(space->mHeight, 0.25f);
    EXPECT_GT(space->mAdvance, 0.0f);
}

TEST_F(FontTest, AScreenScaleThatIsNoPositiveNumberMeasuresAtOne)
{
    FontSet* set = getFontSet(loadFile("build://UI/Zero.font", sans(), 32));
    ASSERT_NE(set, nullptr);
    // Copied and not kept as a pointer, because a change of scale empties the table it points
    // into.
    const Glyph one = *set->getGlyph(set->findGlyph('H'));
    // NaN is among the cases because it fails every ordered comparison, so a test for scale <= 0
    // alone would let it through.
    for (float scale : {0.0f, -2.0f, std::nanf("")}) {
        getFontManager()->setDisplayScale(scale, scale);
        const Glyph* glyph = set->getGlyph(set->findGlyph('H'));
        ASSERT_NE(glyph, nullptr);
        EXPECT_EQ(glyph->mWidth, one.mWidth) << scale;
        EXPECT_EQ(glyph->mHeight, one.mHeight) << scale;
        getFontManager()->setDisplayScale(1.0f, 1.0f);
    }
}

TEST_F(FontTest, TheGlyphBoxFollowsTheFontsBitmapBox)
{
    FontSet* set = getFontSet(loadFile("build://UI/Box.font", sans(), 32));
    ASSERT_NE(set, nullptr);
    const Glyph* glyph = set->getGlyph(set->findGlyph('H'));
    ASSERT_NE(glyph, nullptr);

    const std::string bytes = Kiv::Composite::Testing::readNativeFile(Kiv::Composite::Testing::kDejaVuSansPath);
    stbtt_fontinfo info;
    ASSERT_TRUE(stbtt_InitFont(&info, reinterpret_cast<const unsigned char*>(bytes.data()), 0));
    const int index = stbtt_FindGlyphIndex(&info, 'H');
    const float k = stbtt_ScaleForMappingEmToPixels(&info, 32.0f);
    int advance = 0, bearing = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphHMetrics(&info, index, &advance, &bearing);
    // Asked for at scale 1, the box comes back in whole font units, so the rounding to pixels is
    // done below and can be compared with the glyph's own.
    stbtt_GetGlyphBitmapBox(&info, index, 1.0f, 1.0f, &x0, &y0, &x1, &y1);
    EXPECT_FLOAT_EQ(glyph->mAdvance, k * float(advance));
    EXPECT_EQ(glyph->mOffsetX, std::floor(k * float(x0)));
    // In stb_truetype's bitmap box y runs downward, so the top of a letter is negative and the
    // sign is turned to give an offset above the baseline.
    EXPECT_EQ(glyph->mOffsetY, -std::floor(k * float(y0)));
    // The width spans the outward-rounded edges plus one pixel. With scaled edges at 2.3 and 21.6
    // it would be 22 + 1 - 2 = 21.
    EXPECT_EQ(glyph->mWidth, std::ceil(k * float(x1)) + 1.0f - std::floor(k * float(x0)));
    EXPECT_EQ(glyph->mHeight, std::ceil(k * float(y1)) + 1.0f - std::floor(k * float(y0)));
    EXPECT_EQ(glyph->mLeft, 0.0f);
    EXPECT_EQ(glyph->mRight, 0.0f);
}

TEST_F(FontTest, ADisplayScaleChangeEmptiesFileFaceTablesOnly)
{
    put("build://UI/Bitmap.font",
        Writer::tableDocument(0, metrics(18), "BITMAPFACE", {record('A', 9, 8), record('B', 10, 9)}, {}));
    FontSet* bitmap = getFontSet(loadFontSet("build://UI/Bitmap.font"));
    FontSet* file = getFontSet(loadFile("build://UI/File.font", sans(), 18));
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(file, nullptr);
    file->findGlyph('A');
    file->findGlyph('B');
    // The digits were measured at load.
    const uint32_t measured = file->mFaces[0].mpInstance->mGlyphs.count();
    // Ten digits from the load, plus A and B looked up above.
    ASSERT_EQ(measured, 12u);

    getFontManager()->setDisplayScale(1.0f, 1.0f); // unchanged: nothing is emptied
    EXPECT_EQ(file->mFaces[0].mpInstance->mGlyphs.count(), measured);
    getFontManager()->setDisplayScale(2.0f, 2.0f);
    EXPECT_EQ(file->mFaces[0].mpInstance->mGlyphs.count(), 0u);
    // The bitmap instance takes on the new scale but keeps both glyphs: they come from its
    // document, and there is no font data to measure them from again.
    EXPECT_EQ(bitmap->mFaces[0].mpInstance->mGlyphs.count(), 2u);
    EXPECT_EQ(bitmap->mFaces[0].mpInstance->mDisplayScale[1], 2.0f);
    // Looked up again, the glyph is measured at the new scale.
    EXPECT_NE(file->findGlyph('A'), kNoGlyph);
}

TEST_F(FontTest, ABitmapSetKeepsItsDocumentsGlyphTableAndTextureRectangles)
{
    put("build://UI/Bitmap.font",
        Writer::tableDocument(0, metrics(18), "BITMAPFACE", {record('a', 9, 8), record('b', 10, 9)}, {}));
    put("build://UI/Table.font",
        Writer::tableDocument(1, metrics(18), sans(), {record('a', 9, 8), record('b', 10, 9)}, {}));
    FontSet* bitmap = getFontSet(loadFontSet("build://UI/Bitmap.font"));
    FontSet* table = getFontSet(loadFontSet("build://UI/Table.font"));
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(bitmap->mKind, 0u);
    EXPECT_EQ(bitmap->mPixelSize, 18u);
    EXPECT_EQ(bitmap->mAscent, 20.0f);
    EXPECT_EQ(bitmap->mLineAdvance, 30.0f);
    const Glyph* b = bitmap->getGlyph(bitmap->findGlyph('b'));
    ASSERT_NE(b, nullptr);
    // Slots follow the order of the records in the document, so b, the second, has slot 1.
    EXPECT_EQ(glyphSlot(bitmap->findGlyph('b')), 1u);
    EXPECT_EQ(b->mAdvance, 10.0f);
    EXPECT_EQ(b->mLeft, 0.25f);
    EXPECT_EQ(b->mBottom, 1.0f);
    // Kind 1 takes the metrics but not the rectangles, which the atlas fills.
    const Glyph* tableB = table->getGlyph(table->findGlyph('b'));
    ASSERT_NE(tableB, nullptr);
    EXPECT_EQ(tableB->mAdvance, 10.0f);
    EXPECT_EQ(tableB->mLeft, 0.0f);
    EXPECT_EQ(tableB->mBottom, 0.0f);
    // A bitmap face has no font data to add glyphs from; a kind-1 face has.
    EXPECT_EQ(bitmap->findGlyph('c'), kNoGlyph);
    EXPECT_NE(table->findGlyph('c'), kNoGlyph);
    // No texture manager has handed the face a texture.
    EXPECT_EQ(bitmap->getBitmapTexture(), nullptr);
}

TEST_F(FontTest, BitmapFacesAskForTheReducedTextureOnSmallOrLowResolutionDevices)
{
    // The device record is shared by the whole process, so its values are saved here and put back
    // at the end.
    Kiv::Base::DeviceInfo& device = Kiv::Base::gDeviceInfo;
    const uint64_t savedRam = device.mRamBytes;
    const uint8_t savedFlags = device.mFlags;
    // 0x20000000 is 512 MiB and still counts as small, while one byte more does not. The last case
    // has 1 GiB but lacks the high-resolution flag, which is enough for the reduced texture.
    const struct {
        uint64_t ram;
        uint8_t flags;
        bool reduced;
    } cases[] = {
        {0x20000000, Kiv::Base::DeviceInfo::kFlagHighResolution, true},
        {0x20000001, Kiv::Base::DeviceInfo::kFlagHighResolution, false},
        {0x40000000, 0, true},
    };
    for (const auto& c : cases) {
        device.mRamBytes = c.ram;
        device.mFlags = c.flags;
        put("build://UI/Bitmap.font", Writer::tableDocument(0, metrics(18), "BITMAPFACE", {record('a', 9, 8)}, {}));
        const uint8_t index = loadFontSet("build://UI/Bitmap.font");
        ASSERT_NE(index, kNoFontSet);
        EXPECT_EQ(getFontSet(index)->mFaces[0].mpInstance->mpFace->mbReducedTexture, c.reduced) << c.ram;
        // The choice is made when the face is loaded. Without this release the next pass would get
        // the set already loaded under the same name, with the last case's choice.
        releaseFontSet(index);
    }
    device.mRamBytes = savedRam;
    device.mFlags = savedFlags;
}

TEST_F(FontTest, TheCurrentLanguagesCopyOfADocumentIsPreferred)
{
    int32_t japanese = -1;
    for (int32_t i = 0; i < Kiv::Base::kLanguageCount; ++i) {
        if (std::strcmp(Kiv::Base::languageFileName(i), "localization_ja.strings") == 0)
            japanese = i;
    }
    ASSERT_GE(japanese, 0);
    put("build://UI/Title.font", fileDocument(sans(), 20));
    // The copy's name is the document's own URL, a dot and the language's file name. Plain.font
    // has no such copy and falls back to the document itself.
    put("build://UI/Title.font.localization_ja.strings", fileDocument(sans(), 30));
    put("build://UI/Plain.font", fileDocument(sans(), 22));

    Kiv::Base::setLanguage(japanese);
    EXPECT_EQ(getFontSet(loadFontSet("build://UI/Title.font"))->mPixelSize, 30u);
    EXPECT_EQ(getFontSet(loadFontSet("build://UI/Plain.font"))->mPixelSize, 22u);
    // Title.font is already loaded, and a second load by that name would give back the Japanese
    // set, so the manager is made anew before the language changes.
    destroyFontManager();
    createFontManager();
    Kiv::Base::setLanguage(Kiv::Base::kLanguageEnglish);
    EXPECT_EQ(getFontSet(loadFontSet("build://UI/Title.font"))->mPixelSize, 20u);
}

TEST_F(FontTest, TheTablesLimitsAnswerNone)
{
    // 64 sets fill the table; the 65th and a missing document give none.
    put("build://UI/Missing.font", Writer::tableDocument(1, metrics(10), "NOSUCHFACE", {}, {}));
    // No font is stored under this face name, yet each document loads: a set can be there without
    // a usable font.
    for (int i = 0; i < 64; ++i) {
        const std::string name = "build://UI/Set" + std::to_string(i) + ".font";
        put(name, Writer::tableDocument(1, metrics(10), "NOSUCHFACE", {}, {}));
        ASSERT_NE(loadFontSet(name.c_str()), kNoFontSet) << i;
    }
    // This document has been written, so it is the full table alone that turns the load away.
    EXPECT_EQ(loadFontSet("build://UI/Missing.font"), kNoFontSet);
    for (uint32_t i = 0; i < 64; ++i)
        releaseFontSet(i);
    // The table has room again, so these fail for want of a document or a name.
    EXPECT_EQ(loadFontSet("build://UI/NoDocument.font"), kNoFontSet);
    EXPECT_EQ(loadFontSet(""), kNoFontSet);
    EXPECT_EQ(loadFontSet(nullptr), kNoFontSet);
    EXPECT_EQ(usedFaces(), 0u);

    // 32 faces: the 33rd face entry has no instance.
    std::vector<Writer::FaceRecord> faces;
    // Two documents with 16 faces each use up the table. The suffix "B" makes FACE0 to FACE15 into
    // 16 further names, since equal names would share a face.
    for (int i = 0; i < 16; ++i)
        faces.push_back({metrics(10), "FACE" + std::to_string(i), {{0, 0xffff}}});
    put("build://UI/FacesA.font", Writer::rangesDocument(metrics(10), faces));
    for (auto& face : faces)
        face.fileName += "B";
    put("build://UI/FacesB.font", Writer::rangesDocument(metrics(10), faces));
    put("build://UI/FacesC.font", fileDocument("FACEC", 10));
    ASSERT_NE(loadFontSet("build://UI/FacesA.font"), kNoFontSet);
    ASSERT_NE(loadFontSet("build://UI/FacesB.font"), kNoFontSet);
    FontSet* third = getFontSet(loadFontSet("build://UI/FacesC.font"));
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(usedFaces(), 32u);
    // The set itself loads; its one face entry stays without an instance, and lookups pass over it
    // and answer none.
    EXPECT_EQ(third->mFaces[0].mpInstance, nullptr);
    EXPECT_EQ(third->findInstance('A'), kNoFontIndex);
    EXPECT_EQ(third->findGlyph('A'), kNoGlyph);
    // Only three slots are filled, and releasing an empty one does nothing.
    for (uint32_t i = 0; i < 64; ++i)
        releaseFontSet(i);
    EXPECT_EQ(usedFaces(), 0u);

    // 128 instances of one face: the 129th entry has none, and the face
    // is counted once per instance.
    for (int set = 0; set < 9; ++set) {
        // Pixel sizes run from 8 to 8 + 8 * 16 + 15 = 151 without a repeat, so no two entries
        // share an instance. Eight sets of 16 take all 128, and the ninth, in slot 8, gets none.
        std::vector<Writer::FaceRecord> sizes;
        for (int i = 0; i < 16; ++i)
            sizes.push_back({metrics(uint16_t(8 + set * 16 + i)), sans(), {{0, 0xffff}}});
        put("build://UI/Sizes" + std::to_string(set) + ".font", Writer::rangesDocument(metrics(10), sizes));
        ASSERT_NE(loadFontSet(("build://UI/Sizes" + std::to_string(set) + ".font").c_str()), kNoFontSet);
    }
    EXPECT_EQ(usedInstances(), 128u);
    EXPECT_EQ(usedFaces(), 1u);
    FontSet* last = getFontSet(8);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->mFaces[15].mpInstance, nullptr);
    EXPECT_EQ(getFontManager()->getFace(0)->mUseCount, 128u);
    for (uint32_t i = 0; i < 64; ++i)
        releaseFontSet(i);
    EXPECT_EQ(usedInstances(), 0u);
    EXPECT_EQ(usedFaces(), 0u);

    // Indexes outside the table.
    EXPECT_EQ(getFontSet(64), nullptr);
    EXPECT_EQ(getFontSet(255), nullptr);
    retainFontSet(255);
    releaseFontSet(64);
    EXPECT_EQ(getFontManager()->getInstance(128), nullptr);
    EXPECT_EQ(getFontManager()->getFace(32), nullptr);
    FontInstance stranger;
    EXPECT_EQ(getFontManager()->getInstanceIndex(&stranger), kNoFontIndex);
}

TEST_F(FontTest, BadDocumentsFailToLoad)
{
    const std::string good = fileDocument(sans(), 20);
    std::string unknownKind = good;
    // Kinds 0, 1 and 2 are the known ones, so 3 must be refused.
    unknownKind[18] = 3;
    std::string shortTable = Writer::tableDocument(1, metrics(10), sans(), {record('a', 9, 8), record('b', 9, 8)}, {});
    shortTable.resize(shortTable.size() - 1);
    std::string shortPairs = Writer::tableDocument(1, metrics(10), sans(), {record('a', 9, 8)}, {{0, 0, 1.0f}});
    shortPairs.resize(shortPairs.size() - 4);
    std::string shortFaces = good;
    shortFaces.resize(shortFaces.size() - 1);
    // The header takes 52 bytes, so 51 is the longest piece that still cuts it short.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"short header", good.substr(0, 51)},
        {"unknown kind", unknownKind},
        {"short glyph table", shortTable},
        {"short pair table", shortPairs},
        {"short face table", shortFaces},
    };
    for (const auto& c : cases) {
        put("build://UI/Bad.font", c.bytes);
        EXPECT_EQ(loadFontSet("build://UI/Bad.font"), kNoFontSet) << c.what;
    }
    // A refused load leaves nothing behind, not even a face, so the same name can be tried again
    // with other bytes.
    EXPECT_EQ(loadedSets(), 0u);
    EXPECT_EQ(usedFaces(), 0u);

    // A face name of 33 characters without a terminator is cut to 32.
    std::string unterminated = good;
    // The first face record follows the 52-byte header and its name begins 14 bytes in. The loaded
    // set finds no glyph, since the cut name matches no font file.
    std::memset(&unterminated[52 + 14], 'A', 33);
    put("build://UI/Long.font", unterminated);
    FontSet* set = getFontSet(loadFontSet("build://UI/Long.font"));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->findGlyph('A'), kNoGlyph);
}

TEST_F(FontTest, FontFilesAreReadFromTheShippedDataOnly)
{
    // The same folder under a second scheme: its document loads, but the
    // font file it names there is not read.
    ASSERT_TRUE(Kiv::VFS::mount("appdata", mDir.path().c_str(), false));
    put("build://UI/Local.font", fileDocument(sans(), 20));
    put("appdata://UI/Local.font", fileDocument(sans(), 20));
    // Both URLs lead to the same folder and the documents are alike, so the scheme alone decides.
    // The two sets do not share a face either: one has its font data, the other has none.
    FontSet* shipped = getFontSet(loadFontSet("build://UI/Local.font"));
    FontSet* local = getFontSet(loadFontSet("appdata://UI/Local.font"));
    ASSERT_NE(shipped, nullptr);
    ASSERT_NE(local, nullptr);
    EXPECT_NE(shipped->findGlyph('A'), kNoGlyph);
    EXPECT_EQ(local->findGlyph('A'), kNoGlyph);
    EXPECT_EQ(local->mFaces[0].mpInstance->mpFace->mpFileData, nullptr);
}

TEST_F(FontTest, FacesBeyondSixteenAreIgnoredWithOneWarning)
{
    std::vector<Writer::FaceRecord> faces;
    // Each face covers one letter at its own size: face 0 has A, face 15 has P, and faces 16 and
    // 17 have Q and R. P is therefore found and Q is not.
    for (int i = 0; i < 18; ++i)
        faces.push_back({metrics(uint16_t(10 + i)), sans(), {{uint16_t('A' + i), uint16_t('A' + i)}}});
    put("build://UI/Many.font", Writer::rangesDocument(metrics(10), faces));
    // Capturing starts before the load, where the warning is given. Two faces are too many, but
    // they are reported once.
    Kiv::Testing::LogCapture log;
    FontSet* set = getFontSet(loadFontSet("build://UI/Many.font"));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->mFaceCount, 16u);
    EXPECT_EQ(log.count(), 1u);
    EXPECT_TRUE(log.contains("build://UI/Many.font"));
    EXPECT_NE(set->findGlyph('A' + 15), kNoGlyph);
    EXPECT_EQ(set->findGlyph('A' + 16), kNoGlyph);
}

TEST_F(FontTest, KindTwoRangesWithALastOfZeroAreSkipped)
{
    // The entries {'x', 0} and {0, 0} are dropped and the later one moves up, so the range from a
    // to c ends up at index 1.
    Writer::FaceRecord face{metrics(20), sans(), {{'A', 'C'}, {'x', 0}, {0, 0}, {'a', 'c'}}};
    put("build://UI/Ranges.font", Writer::rangesDocument(metrics(20), {face}));
    FontSet* set = getFontSet(loadFontSet("build://UI/Ranges.font"));
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->mFaces[0].mRangeCount, 2u);
    EXPECT_EQ(set->mFaces[0].mRanges[1].mFirst, uint32_t('a'));
    EXPECT_NE(set->findGlyph('b'), kNoGlyph);
    EXPECT_EQ(set->findGlyph('x'), kNoGlyph);
}

// A set's version stamp comes from the manager's own generator: loading and
// reloading sets gives each load a new stamp and leaves the simulation's and
// the presentation's next draws where they were, so a screen that loads its
// fonts never moves the draws a dedicated server makes.
TEST_F(FontTest, LoadsAndReloadsLeaveTheSimulationsNextDrawWhereItWas)
{
    // With no source set, the draws come from the standard generator, so std::srand decides the
    // next one.
    Kiv::Base::setRandomSource(nullptr);
    Kiv::Base::setPresentationRandomSource(nullptr);
    // Seed, draw and seed again: the value drawn is the one that must still come next after the
    // loads. Had a load taken one draw, the comparison at the end would see the second value of
    // the sequence.
    std::srand(4242);
    const int expected = Kiv::Base::drawRandom();
    std::srand(4242);
    Kiv::Base::seedPresentationRandom(4242);
    const int expectedPresentation = Kiv::Base::drawPresentationRandom();
    Kiv::Base::seedPresentationRandom(4242);
    const uint8_t body = loadFile("build://UI/Body.font", sans(), 20);
    const uint8_t title = loadFile("build://UI/Title.font", sans(), 30);
    ASSERT_NE(body, kNoFontSet);
    ASSERT_NE(title, kNoFontSet);
    retainFontSet(body);
    const uint32_t first = getFontSet(body)->mVersion;
    EXPECT_NE(getFontSet(title)->mVersion, first);
    reloadFonts();
    EXPECT_NE(getFontSet(body)->mVersion, first);
    releaseFontSet(body);
    EXPECT_EQ(Kiv::Base::drawRandom(), expected);
    EXPECT_EQ(Kiv::Base::drawPresentationRandom(), expectedPresentation);
}

// Holds each call's listener number and user value in the order of the calls. The listeners are
// plain functions, so they need a global to write to.
std::vector<std::pair<int, uintptr_t>> gReloadCalls;
void firstListener(void* user) { gReloadCalls.push_back({1, uintptr_t(user)}); }
void secondListener(void* user) { gReloadCalls.push_back({2, uintptr_t(user)}); }
void thirdListener(void* user) { gReloadCalls.push_back({3, uintptr_t(user)}); }

TEST_F(FontTest, AReloadKeepsSetsWithoutReadableDocumentsAndCallsTheListenersInSlotOrder)
{
    const uint8_t kept = loadFile("build://UI/Kept.font", sans(), 20);
    const uint8_t gone = loadFile("build://UI/Gone.font", sans(), 24);
    const uint8_t broken = loadFile("build://UI/Broken.font", sans(), 26);
    ASSERT_NE(kept, kNoFontSet);
    ASSERT_NE(gone, kNoFontSet);
    ASSERT_NE(broken, kNoFontSet);
    // Two retains, so that the reload can be seen to carry the use count over.
    retainFontSet(kept);
    retainFontSet(kept);
    const uint32_t keptVersion = getFontSet(kept)->mVersion;
    const uint32_t goneVersion = getFontSet(gone)->mVersion;
    const uint32_t brokenVersion = getFontSet(broken)->mVersion;
    const GlyphRef goneGlyph = getFontSet(gone)->findGlyph('Q');

    put("build://UI/Kept.font", fileDocument(sans(), 28));
    // Stored files sit in a subfolder named after the first two characters of the hashed name.
    // With the file gone, the reload finds no document and leaves the set as it was.
    ASSERT_EQ(std::remove((mDir.path() + Writer::hashedName("build://UI/Gone.font").substr(0, 2) + "/" +
                           Writer::hashedName("build://UI/Gone.font"))
                              .c_str()),
              0);
    // Ten bytes are fewer than the 52-byte header, so this document can be read but not used; its
    // set is kept too.
    put("build://UI/Broken.font", std::string(10, '\0'));

    gReloadCalls.clear();
    addFontReloadListener(&firstListener, reinterpret_cast<void*>(11));
    addFontReloadListener(&secondListener, reinterpret_cast<void*>(22));
    removeFontReloadListener(&firstListener);
    addFontReloadListener(&thirdListener, reinterpret_cast<void*>(33)); // takes slot 0
    // With listeners in slots 0 and 1, fourteen more fill slots 2 to 15, which makes 16.
    for (int i = 0; i < 14; ++i)
        addFontReloadListener(&firstListener, reinterpret_cast<void*>(100 + i));
    addFontReloadListener(&secondListener, reinterpret_cast<void*>(99)); // a 17th: dropped

    reloadFonts();
    EXPECT_EQ(getFontSet(kept)->mPixelSize, 28u);
    EXPECT_EQ(getFontSet(kept)->mUseCount, 2u);
    EXPECT_EQ(getFontSet(kept)->mName, "build://UI/Kept.font");
    EXPECT_NE(getFontSet(kept)->mVersion, keptVersion);
    EXPECT_EQ(getFontSet(gone)->mVersion, goneVersion);
    EXPECT_EQ(getFontSet(gone)->findGlyph('Q'), goneGlyph);
    EXPECT_EQ(getFontSet(broken)->mVersion, brokenVersion);
    EXPECT_EQ(getFontSet(broken)->mPixelSize, 26u);

    ASSERT_EQ(gReloadCalls.size(), 16u);
    EXPECT_EQ(gReloadCalls[0], (std::pair<int, uintptr_t>{3, 33}));
    EXPECT_EQ(gReloadCalls[1], (std::pair<int, uintptr_t>{2, 22}));
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(gReloadCalls[size_t(2 + i)], (std::pair<int, uintptr_t>{1, uintptr_t(100 + i)}));
}

TEST_F(FontTest, TextureFormatsOfFaces)
{
    FontFace face;
    // A face without a texture passes; a format is judged only once there is one.
    EXPECT_TRUE(face.testTextureFormat());
    Kiv::Rasterizer::Texture texture = {};
    face.mpTexture = &texture;
    const struct {
        uint32_t format;
        bool coverage;
    } cases[] = {{0, true}, {2, true}, {5, true}, {23, true}, {28, true}, {1, false}, {3, false}, {27, false}};
    for (const auto& c : cases) {
        texture.mFormat = c.format;
        EXPECT_EQ(face.testTextureFormat(), c.coverage) << c.format;
    }
}

TEST_F(FontTest, DigitMetricsHoldTheWidestDigit)
{
    std::vector<Writer::GlyphRecord> digits;
    // 3 has the widest advance and 7 the widest box, so the two maxima must be tracked apart. W,
    // at 30, is wider than both and must not count.
    for (int i = 0; i < 10; ++i)
        digits.push_back(record(uint16_t('0' + i), i == 3 ? 14.0f : 10.0f, i == 7 ? 12.5f : 9.0f));
    digits.push_back(record('W', 30.0f, 30.0f));
    put("build://UI/Digits.font", Writer::tableDocument(0, metrics(18), "BITMAPFACE", digits, {}));
    FontSet* bitmap = getFontSet(loadFontSet("build://UI/Digits.font"));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->mWidestDigitAdvance, 14.0f);
    EXPECT_EQ(bitmap->mWidestDigitWidth, 12.5f);

    FontSet* file = getFontSet(loadFile("build://UI/FileDigits.font", sans(), 32));
    ASSERT_NE(file, nullptr);
    float advance = 0.0f;
    float width = 0.0f;
    for (uint32_t c = '0'; c <= '9'; ++c) {
        const Glyph* glyph = file->getGlyph(file->findGlyph(c));
        ASSERT_NE(glyph, nullptr);
        advance = std::max(advance, glyph->mAdvance);
        width = std::max(width, glyph->mWidth);
    }
    EXPECT_GT(advance, 0.0f);
    EXPECT_EQ(file->mWidestDigitAdvance, advance);
    EXPECT_EQ(file->mWidestDigitWidth, width);
}

TEST_F(FontTest, FacadesWithoutAManagerDoNothing)
{
    // TearDown destroys the manager once more after this test. The calls below that answer nothing
    // only have to return.
    destroyFontManager();
    EXPECT_EQ(loadFontSet("build://UI/Any.font"), kNoFontSet);
    EXPECT_EQ(getFontSet(0), nullptr);
    retainFontSet(0);
    releaseFontSet(0);
    reloadFonts();
    addFontReloadListener(&firstListener, nullptr);
    removeFontReloadListener(&firstListener);
}

// Kerning.

TEST_F(FontTest, ABitmapSetAnswersItsDocumentsPairs)
{
    put("build://UI/Kern.font",
        Writer::tableDocument(0, metrics(18), "BITMAPFACE", {record('A', 9, 8), record('V', 9, 8)},
                              {{0, 1, -2.5f}, {1, 7, 4.0f}}));
    FontSet* set = getFontSet(loadFontSet("build://UI/Kern.font"));
    ASSERT_NE(set, nullptr);
    // The pair naming slot 7 of a two-glyph table is dropped.
    ASSERT_EQ(set->mKerning.count(), 1u);
    const GlyphRef a = set->findGlyph('A');
    const GlyphRef v = set->findGlyph('V');
    EXPECT_EQ(set->getKerning(a, v), -2.5f);
    // Only the order A then V is in the document. The reversed pair gives 0 and, as the count
    // below shows, is not added to the table.
    EXPECT_EQ(set->getKerning(v, a), 0.0f);
    EXPECT_EQ(set->mKerning.count(), 1u);
}

TEST_F(FontTest, FileKerningIsTheFontsAtTheInstanceSizeAndIsKept)
{
    // The set's own size (10) differs from its face's (32).
    Writer::FaceRecord face{metrics(32), sans(), {{0, 0xffff}}};
    put("build://UI/Kern.font", Writer::rangesDocument(metrics(10), {face}));
    FontSet* set = getFontSet(loadFontSet("build://UI/Kern.font"));
    ASSERT_NE(set, nullptr);
    // Slots in an order other than the font's glyph numbers.
    const GlyphRef v = set->findGlyph('V');
    const GlyphRef a = set->findGlyph('A');

    const std::string bytes = Kiv::Composite::Testing::readNativeFile(Kiv::Composite::Testing::kDejaVuSansPath);
    stbtt_fontinfo info;
    ASSERT_TRUE(stbtt_InitFont(&info, reinterpret_cast<const unsigned char*>(bytes.data()), 0));
    const int units = stbtt_GetGlyphKernAdvance(&info, stbtt_FindGlyphIndex(&info, 'A'), stbtt_FindGlyphIndex(&info, 'V'));
    ASSERT_NE(units, 0);
    const uint32_t unitsPerEm = set->mFaces[0].mpInstance->mpFace->unitsPerEm();
    // Kerning is in font units and is scaled by the instance's size over the em: -128 units at
    // 2048 per em would give -128 * 32 / 2048 = -2. The set's own size of 10 would give -0.625.
    const float expected = float(units) * 32.0f / float(unitsPerEm);
    EXPECT_EQ(set->getKerning(a, v), expected);
    ASSERT_EQ(set->mKerning.count(), 1u);

    // The second query reads the kept entry: with the font taken away it
    // still answers.
    FontFace* fontFace = set->mFaces[0].mpInstance->mpFace;
    fontFace->mbFontInfo = false;
    EXPECT_EQ(set->getKerning(a, v), expected);
    EXPECT_EQ(set->getKerning(v, a), 0.0f); // not kept: no font to ask
    EXPECT_EQ(set->mKerning.count(), 1u);
    // Set back so that teardown meets the face as it was loaded.
    fontFace->mbFontInfo = true;
}

TEST_F(FontTest, GlyphsOfDifferentInstancesDoNotKern)
{
    // Both entries name the same font file but differ in size, so they are two instances. A comes
    // from the first, which covers capitals only, and v from the second. Kerning needs both glyphs
    // in one instance, and nothing is stored for these queries.
    Writer::FaceRecord upper{metrics(20), sans(), {{'A', 'Z'}}};
    Writer::FaceRecord rest{metrics(40), sans(), {{0, 0xffff}}};
    put("build://UI/Two.font", Writer::rangesDocument(metrics(20), {upper, rest}));
    FontSet* set = getFontSet(loadFontSet("build://UI/Two.font"));
    ASSERT_NE(set, nullptr);
    const GlyphRef a = set->findGlyph('A');
    const GlyphRef v = set->findGlyph('v');
    ASSERT_NE(glyphInstance(a), glyphInstance(v));
    EXPECT_EQ(set->getKerning(a, v), 0.0f);
    EXPECT_EQ(set->getKerning(a, kNoGlyph), 0.0f);
    EXPECT_EQ(set->mKerning.count(), 0u);
}

} // namespace
