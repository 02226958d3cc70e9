#pragma once
// Font sets for text tests: a bitmap set of fixed metrics covering ASCII,
// some Chinese and Japanese characters and Arabic letters (every glyph 10
// wide with an advance of 10, "1" advancing 4, spaces without a box; ascent
// 8, descent -2, line advance 12), and DejaVuSans as a font-file set.
#include "FontFixture.h"

#include "KivBase/Text/WString.h"
#include "KivComposite/Text/TextLayout.h"

#include <cmath>
#include <string>
#include <vector>

namespace Kiv::Composite::Testing {

constexpr float kGlyphAdvance = 10.0f;
constexpr float kLineAdvance = 12.0f;

// The fixed set's characters beyond ASCII.
constexpr uint16_t kFixedExtras[] = {
    0x25A1,                                                         // the replacement glyph
    0x6F22, 0x5B57, 0x3042, 0x3044, 0x3046, 0x3083, 0x3001, 0x3002, // kanji, kana, small kana, commas
    0x300C, 0x300D,                                                 // corner brackets
    0x0627, 0x0628, 0x062A,                                         // Arabic letters
};

inline Kiv::Base::WString wide(const char* utf8) { return Kiv::Base::WString(utf8); }

inline Kiv::Base::WString wideUnits(const std::vector<uint16_t>& units)
{
    std::vector<wchar_t> text(units.begin(), units.end());
    text.push_back(0);
    return Kiv::Base::WString::fromWide32(text.data());
}

class TextTest : public FontTest {
protected:
    // The bitmap set, loaded (no use taken).
    uint8_t fixedSet(const char* name = "build://UI/Fixed.font")
    {
        std::vector<FontDocumentWriter::GlyphRecord> glyphs;
        auto add = [&glyphs](uint16_t codepoint) {
            FontDocumentWriter::GlyphRecord glyph;
            glyph.codepoint = codepoint;
            glyph.advance = codepoint == '1' ? 4.0f : kGlyphAdvance;
            const bool space = codepoint == ' ';
            glyph.width = space ? 0.0f : 10.0f;
            glyph.height = space ? 0.0f : 10.0f;
            glyph.offsetY = 8.0f;
            glyph.left = 0.25f;
            glyph.top = 0.5f;
            glyph.right = 0.75f;
            glyph.bottom = 1.0f;
            glyphs.push_back(glyph);
        };
        for (uint16_t c = 0x20; c < 0x7F; ++c)
            add(c);
        for (uint16_t c : kFixedExtras)
            add(c);
        FontDocumentWriter::Metrics metrics;
        metrics.pixelSize = 10;
        metrics.ascent = 8.0f;
        metrics.descent = -2.0f;
        metrics.lineAdvance = kLineAdvance;
        put(name, FontDocumentWriter::tableDocument(0, metrics, "Fixed.tex", glyphs, {}));
        return loadFontSet(name);
    }
    // DejaVuSans at a pixel size, with the font's own ascent, descent and
    // line advance.
    uint8_t sansSet(uint16_t pixelSize = 20, const char* name = "build://UI/Sans.font")
    {
        put(name, FontDocumentWriter::sansDocument(pixelSize, sans()));
        return loadFontSet(name);
    }

    // The characters of a layout's records, markup bits cleared.
    static std::vector<uint32_t> characters(TextLayout& layout)
    {
        layout.update();
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < layout.glyphCount(); ++i)
            out.push_back(layout.glyphs()[i].mCharacter & ~kTextMarkupBit);
        return out;
    }
    static std::vector<uint32_t> units(const char* ascii)
    {
        std::vector<uint32_t> out;
        for (const char* c = ascii; *c; ++c)
            out.push_back(uint32_t(uint8_t(*c)));
        return out;
    }
};

} // namespace Kiv::Composite::Testing
