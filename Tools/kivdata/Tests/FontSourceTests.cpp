// The font kind: a font source compiled into a ".font" document with its
// faces packed beside it, read back by the engine's own reader and loaded by
// its font manager from the packed folder.
#include "KivComposite/Text/Document/FontDocument.h"
#include "KivComposite/Text/FontManager.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/OpenMode.h"
#include "Testing/PackWriter.h"
#include "Testing/TempDir.h"
#include "Tools/kivdata/ContentBuild.h"
#include "Tools/kivdata/FontSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace Kiv::Tools;
using Kiv::Composite::FontDocument;

namespace {

// Absolute path of an installed system face. It serves as input, named in the font sources, and as
// expected result, read back with nativeFile, so the byte comparisons follow whatever file is
// installed there.
constexpr const char* kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Returns the whole file as raw bytes. A file that cannot be opened gives an empty string rather
// than an error, which is what the first test checks before it relies on the face.
std::string nativeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string hashedName(const std::string& path) { return Kiv::Testing::PackWriter::hashedName("build://" + path); }

// Runs a whole build inside one temporary folder: manifest.txt and src go in, out/Pack and
// out/Data come out. On failure it returns false with the reason in error.
bool build(const Kiv::Testing::TempDir& dir, std::string& error)
{
    return buildContent({dir.file("manifest.txt"), dir.file("src"), dir.file("out/Pack"), dir.file("out/Data")},
                        error);
}

} // namespace

TEST(KivdataFonts, ASourceBecomesADocumentTheEngineReads)
{
    ASSERT_FALSE(nativeFile(kSans).empty()) << "fonts-dejavu-core is not installed";
    // The first face names no ranges and the second names two, with hex digits in both cases, a
    // comment line and a trailing comment, so one source covers both forms of a face line.
    const std::string source = std::string("# body text\nsize 28\nface ") + kSans + "\nface " + kBold +
                               " 0020-007E 00a0-00FF   # Latin in bold\n";
    std::string document;
    std::vector<ContentFile> faces;
    std::string error;
    ASSERT_TRUE(compileFontSource(source, "UI/Fonts/Body.font", document, faces, error)) << error;

    // The faces go beside the document under their own file names.
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_EQ(faces[0].path, "UI/Fonts/DejaVuSans.ttf");
    EXPECT_EQ(faces[0].bytes, nativeFile(kSans));
    EXPECT_EQ(faces[1].path, "UI/Fonts/DejaVuSans-Bold.ttf");
    EXPECT_EQ(faces[1].bytes, nativeFile(kBold));

    FontDocument read;
    ASSERT_TRUE(read.read(reinterpret_cast<const uint8_t*>(document.data()), document.size(), "Body.font"));
    // A header and two fixed-size records, nothing more: the bytes of the faces are not part of
    // the document, which refers to them by file name.
    EXPECT_EQ(document.size(), FontDocument::kHeaderSize + 2 * FontDocument::kFaceRecordSize);
    EXPECT_EQ(read.kind(), 2);
    EXPECT_EQ(read.pixelSize(), 28);
    // DejaVuSans: 2048 units per em, ascender 1901, descender -483, no gap.
    EXPECT_EQ(read.ascent(), std::round(28.0f * 1901.0f / 2048.0f));
    // Metrics are scaled to the pixel size and rounded. 28 * 1901 / 2048 = 25.99 gives an ascent
    // of 26, 28 * -483 / 2048 = -6.6 gives -7, and 1901 + 483 = 2384 units give a line advance of
    // 32.6, so 33.
    EXPECT_EQ(read.descent(), std::round(28.0f * -483.0f / 2048.0f));
    EXPECT_EQ(read.lineAdvance(), std::round(28.0f * 2384.0f / 2048.0f));
    ASSERT_EQ(read.faceCount(), 2u);

    const FontDocument::FaceRecord regular = read.face(0);
    EXPECT_EQ(regular.mPixelSize, 28);
    EXPECT_EQ(regular.mAscent, read.ascent());
    EXPECT_STREQ(regular.mFileName, hashedName("UI/Fonts/DejaVuSans.ttf").c_str());
    // A face without ranges gets a single one from 0000 to FFFF. Range i runs from mFirst[i] to
    // mLast[i], and a last value of 0 ends the list; a range 0-0 would read as that end, and
    // BadSources expects it to be refused.
    EXPECT_EQ(regular.mFirst[0], 0x0000);
    EXPECT_EQ(regular.mLast[0], 0xffff);
    EXPECT_EQ(regular.mLast[1], 0); // the list ends

    const FontDocument::FaceRecord bold = read.face(1);
    EXPECT_STREQ(bold.mFileName, hashedName("UI/Fonts/DejaVuSans-Bold.ttf").c_str());
    EXPECT_EQ(bold.mFirst[0], 0x0020);
    EXPECT_EQ(bold.mLast[0], 0x007e);
    EXPECT_EQ(bold.mFirst[1], 0x00a0);
    EXPECT_EQ(bold.mLast[1], 0x00ff);
    EXPECT_EQ(bold.mLast[2], 0);
}

TEST(KivdataFonts, BadSources)
{
    struct Case {
        std::string text;
        const char* error;
    };
    const std::string face = std::string("face ") + kSans;
    std::string seventeenRanges = face;
    for (int i = 0; i < 17; ++i)
        seventeenRanges += " 0041-005A";
    std::string seventeenFaces = "size 10\n";
    for (int i = 0; i < 17; ++i)
        seventeenFaces += face + "\n";
    const Case cases[] = {
        {face, "f: no size"},
        {"size 20", "f: no face"},
        {"size 0\n" + face, "f:1: the size must be 1 to 1024 pixels"},
        {"size 1025\n" + face, "f:1: the size must be 1 to 1024 pixels"},
        {"size twelve\n" + face, "f:1: the size must be 1 to 1024 pixels"},
        {"size\n" + face, "f:1: the size must be 1 to 1024 pixels"},
        {"size 12 14\n" + face, "f:1: \"14\" follows the size"},
        {"size 12\nsize 14\n" + face, "f:2: the size is given twice"},
        {"size 12\nface", "f:2: the face names no file"},
        {"size 12\n" + face + " 41-", "f:2: \"41-\" is no range"},
        {"size 12\n" + face + " 5A-41", "f:2: \"5A-41\" is no range"},
        {"size 12\n" + face + " 0-0", "f:2: \"0-0\" is no range"},
        {"size 12\n" + face + " 10000-10001", "f:2: \"10000-10001\" is no range"},
        {"size 12\n" + face + " g-h", "f:2: \"g-h\" is no range"},
        {"size 12\n" + seventeenRanges, "f:2: a face covers at most 16 ranges"},
        {seventeenFaces, "f:18: a set has at most 16 faces"},
        {"size 12\nkerning on\n" + face, "f:2: unknown word \"kerning\""},
        {"size 12\nface /nonexistent/Sans.ttf", "f:2: cannot read the face /nonexistent/Sans.ttf"},
        {"size 12\nface /etc/hostname", "f:2: /etc/hostname is no font file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string document;
        std::vector<ContentFile> faces;
        std::string error;
        EXPECT_FALSE(compileFontSource(c.text, "f", document, faces, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }

    // Two faces of one file name but other bytes cannot both be packed.
    Kiv::Testing::TempDir dir;
    // The bold face's bytes under the regular face's file name. Faces are packed by file name
    // beside the document, so these two would claim one path with different contents.
    ASSERT_TRUE(dir.write("DejaVuSans.ttf", nativeFile(kBold)));
    std::string document;
    std::vector<ContentFile> faces;
    std::string error;
    EXPECT_FALSE(compileFontSource("size 12\n" + face + "\nface " + dir.file("DejaVuSans.ttf"), "f", document,
                                   faces, error));
    EXPECT_NE(error.find("f:3: two different faces would be packed as DejaVuSans.ttf"), std::string::npos) << error;
}

// Sets sharing a face pack it once; the font manager, on the packed folder,
// finds the face through the document and draws from it.
TEST(KivdataFonts, PackedSetsLoadThroughTheFontManager)
{
    Kiv::Testing::TempDir dir;
    std::filesystem::create_directories(dir.path() + "src/UI/Fonts");
    const std::string face = std::string("face ") + kSans + "\n";
    ASSERT_TRUE(dir.write("src/UI/Fonts/Small.font", "size 16\n" + face));
    ASSERT_TRUE(dir.write("src/UI/Fonts/Large.font", "size 48\n" + face));
    ASSERT_TRUE(dir.write("manifest.txt", "font UI/Fonts/Small.font\nfont UI/Fonts/Large.font\n"));
    std::string error;
    ASSERT_TRUE(build(dir, error)) << error;
    const std::string faceName = hashedName("UI/Fonts/DejaVuSans.ttf");
    EXPECT_EQ(dir.read("out/Data/" + faceName.substr(0, 2) + "/" + faceName), nativeFile(kSans));

    for (bool pack : {true, false}) {
        SCOPED_TRACE(pack ? "pack" : "folder");
        Kiv::VFS::createFileSystem(false);
        ASSERT_TRUE(Kiv::VFS::mount("build", dir.file(pack ? "out/Pack" : "out/Data").c_str(), pack));
        Kiv::Composite::createFontManager();
        const uint8_t small = Kiv::Composite::loadFontSet("build://UI/Fonts/Small.font");
        const uint8_t large = Kiv::Composite::loadFontSet("build://UI/Fonts/Large.font");
        Kiv::Composite::FontSet* smallSet = Kiv::Composite::getFontSet(small);
        Kiv::Composite::FontSet* largeSet = Kiv::Composite::getFontSet(large);
        ASSERT_NE(smallSet, nullptr);
        ASSERT_NE(largeSet, nullptr);
        EXPECT_EQ(smallSet->mPixelSize, 16);
        EXPECT_EQ(largeSet->mLineAdvance, std::round(48.0f * 2384.0f / 2048.0f));
        const Kiv::Composite::Glyph* a = smallSet->getGlyph(smallSet->findGlyph('W'));
        const Kiv::Composite::Glyph* b = largeSet->getGlyph(largeSet->findGlyph('W'));
        ASSERT_NE(a, nullptr) << "the face was not found through the document";
        ASSERT_NE(b, nullptr);
        EXPECT_GT(a->mWidth, 0.0f);
        // 48 / 16 = 3, so the same letter must advance three times as far in the large set. The
        // tolerance is far below one pixel.
        EXPECT_NEAR(b->mAdvance, 3.0f * a->mAdvance, 0.01f);
        // One face behind both sets.
        uint32_t faces = 0;
        // Counts the face slots in use. Two loaded sets that each opened their own copy of the
        // face would give 2 here.
        for (uint32_t i = 0; i < Kiv::Composite::FontManager::kFaceCount; ++i)
            faces += Kiv::Composite::getFontManager()->getFace(i)->mUseCount > 0;
        EXPECT_EQ(faces, 1u);
        // Taken down in the reverse order of creation: the font manager goes while the file system
        // it loaded from still exists.
        Kiv::Composite::destroyFontManager();
        Kiv::VFS::destroyFileSystem();
    }

    // The same path made twice with other bytes stops the build: a face
    // file listed as a plain file that is not the font.
    ASSERT_TRUE(dir.write("src/UI/Fonts/DejaVuSans.ttf", "not the font"));
    ASSERT_TRUE(dir.write("manifest.txt", "font UI/Fonts/Small.font\nfile UI/Fonts/DejaVuSans.ttf\n"));
    EXPECT_FALSE(build(dir, error));
    EXPECT_NE(error.find("manifest.txt:2: UI/Fonts/DejaVuSans.ttf is made again with other bytes"),
              std::string::npos)
        << error;

    std::vector<ManifestEntry> entries;
    EXPECT_FALSE(parseManifest("font UI/a.font key=2", "m", entries, error));
    EXPECT_NE(error.find("option \"key=2\" does not apply to font"), std::string::npos) << error;
}
