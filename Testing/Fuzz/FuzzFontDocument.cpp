// Font documents: the input is a ".font" document served from memory. It is
// loaded, its glyphs of a few characters are looked up and kerned against
// each other and against references taken from the input, the fonts are
// reloaded, and the set is released. Faces it names by the hashed name of
// kFontFaceUrl find DejaVuSans; any other face is missing. Inputs naming
// the document itself as a face are skipped: font files are trusted data.
#include "FuzzSupport.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivComposite/Text/FontManager.h"
#include "KivComposite/Text/GlyphAtlas.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/MemoryFileDevice.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr const char* kDocument = "build://UI/Fuzz.font";
Kiv::Testing::MemoryFileDevice* gpDevice = nullptr;
std::string gDocumentPath;

// The part of a hashed URL after "://".
std::string hashedPathOf(const char* url)
{
    Kiv::Base::String hashed;
    Kiv::VFS::hashedPath(url, hashed);
    return hashed.substr(hashed.find("://") + 3);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    Kiv::VFS::createFileSystem(false);
    gpDevice = new Kiv::Testing::MemoryFileDevice("build");
    Kiv::VFS::getFileSystem()->addDevice(gpDevice);
    std::ifstream font(Kiv::Fuzz::kFontFacePath, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(font)), std::istreambuf_iterator<char>());
    gpDevice->putFile(hashedPathOf(Kiv::Fuzz::kFontFaceUrl), std::move(bytes));
    gDocumentPath = hashedPathOf(kDocument);
    Kiv::Composite::createFontManager();
    Kiv::Composite::GlyphAtlas::create(256);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Kiv::Composite;
    // Font files are trusted shipped data: a document naming its own stored
    // name as a face would make its bytes a font file.
    const std::string bytes = Kiv::Fuzz::asString(data, size);
    if (bytes.find(gDocumentPath.substr(3)) != std::string::npos)
        return 0;
    gpDevice->putFile(gDocumentPath, std::vector<uint8_t>(data, data + size));
    const uint8_t index = loadFontSet(kDocument);
    FontSet* set = getFontSet(index);
    if (!set)
        return 0;
    retainFontSet(index);
    std::vector<GlyphRef> refs;
    for (uint32_t c : {0x20u, 0x30u, 0x41u, 0x56u, 0x61u, 0xe9u, 0xffffu, 0x10000u})
        refs.push_back(set->findGlyph(c));
    // References made of input bytes: any instance, any slot.
    for (size_t at = 0; at + 4 <= size && refs.size() < 16; at += 37)
        refs.push_back(Kiv::Base::readU32(data + at));
    for (GlyphRef first : refs) {
        for (GlyphRef second : refs)
            set->getKerning(first, second);
        if (const Glyph* glyph = set->getGlyph(first))
            (void)glyph->mAdvance;
    }
    GlyphAtlas::requestGlyphs(index, refs.data(), uint32_t(refs.size()), sizeof(GlyphRef));
    set->getBitmapTexture();
    reloadFonts();
    releaseFontSet(index);
    return 0;
}
