// Text layout: the input is a text as the game shows it (localised strings
// carry colour markup). Byte 0 chooses the layout's flags, byte 1 its
// alignment and wrap width, byte 2 the language (right-to-left or not) and
// the visible glyph limit; the rest is UTF-16 code units, little-endian,
// lone surrogates and all. The text is shaped with DejaVuSans and measured,
// its caret positions are read and its glyph quads written into a buffer
// of a size taken from the input.
#include "FuzzSupport.h"

#include "KivBase/Loc/Language.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Text/FontManager.h"
#include "KivComposite/Text/GlyphAtlas.h"
#include "KivComposite/Text/TextLayout.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/FontDocumentWriter.h"
#include "Testing/MemoryFileDevice.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr const char* kDocument = "build://UI/FuzzText.font";
uint8_t gFontSet = Kiv::Composite::kNoFontSet;

std::string hashedPathOf(const char* url)
{
    Kiv::Base::String hashed;
    Kiv::VFS::hashedPath(url, hashed);
    return hashed.substr(hashed.find("://") + 3);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    using Kiv::Testing::FontDocumentWriter;
    Kiv::Fuzz::quietLogs();
    Kiv::VFS::createFileSystem(false);
    auto* device = new Kiv::Testing::MemoryFileDevice("build");
    Kiv::VFS::getFileSystem()->addDevice(device);
    std::ifstream font(Kiv::Fuzz::kFontFacePath, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(font)), std::istreambuf_iterator<char>());
    device->putFile(hashedPathOf(Kiv::Fuzz::kFontFaceUrl), std::move(bytes));
    FontDocumentWriter::Metrics metrics;
    metrics.pixelSize = 16;
    metrics.ascent = 13.0f;
    metrics.descent = -3.0f;
    metrics.lineAdvance = 18.0f;
    FontDocumentWriter::FaceRecord face{metrics, FontDocumentWriter::hashedName(Kiv::Fuzz::kFontFaceUrl),
                                        {{0, 0xffff}}};
    const std::string document = FontDocumentWriter::rangesDocument(metrics, {face});
    device->putFile(hashedPathOf(kDocument), std::vector<uint8_t>(document.begin(), document.end()));
    Kiv::Composite::createFontManager();
    Kiv::Composite::GlyphAtlas::create(256);
    gFontSet = Kiv::Composite::loadFontSet(kDocument);
    Kiv::Composite::retainFontSet(gFontSet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Kiv::Composite;
    if (size < 3)
        return 0;
    std::vector<wchar_t> units;
    for (size_t at = 3; at + 1 < size; at += 2)
        units.push_back(wchar_t(data[at] | data[at + 1] << 8));
    units.push_back(0);
    Kiv::Base::setLanguage((data[2] & 1) ? 0 : Kiv::Base::kLanguageEnglish);

    TextLayout layout;
    layout.setFont(gFontSet);
    layout.setFlags(data[0]);
    layout.setAlignment(data[1] & 7);
    layout.setWrapWidth(float(data[1] >> 3) * 8.0f);
    layout.setLetterSpacing(float(int8_t(data[2]) >> 4));
    layout.setVisibleGlyphLimit(int32_t(data[2] >> 1 & 0x3f) - 1);
    layout.setText(Kiv::Base::WString::fromWide32(units.data()));
    layout.getSize();
    for (int32_t index : {-1, 0, 1, int32_t(units.size()) / 2, int32_t(units.size())})
        layout.getCaretPosition(index);
    const uint32_t capacity = uint32_t(data[0]) * 6 + data[1] % 6;
    std::vector<float> vertices(size_t(capacity) * 6 + 6);
    layout.emitGlyphs(0xFFFFFFFFu, &vertices[0], &vertices[3], reinterpret_cast<uint8_t*>(&vertices[5]), 24, false,
                      capacity, 0.0f, 0.0f, 1.0f, 1.0f, true);
    layout.requestGlyphs();
    return 0;
}
