#pragma once
// Writes ".font" documents of the three kinds, field for field where the
// reader (FontDocument.h) looks for them: a bitmap font or a font file with
// its glyph table and kerning pairs (kinds 0 and 1), and a set of font-file
// faces with character ranges (kind 2). Used by the content tool and tests.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::Composite {

class FontDocumentBuilder {
public:
    struct Metrics {
        uint16_t pixelSize = 32;
        float ascent = 0.0f;
        float descent = 0.0f;
        float lineAdvance = 0.0f;
    };
    struct GlyphRecord {
        uint16_t codepoint = 0;
        float advance = 0.0f, offsetX = 0.0f, offsetY = 0.0f, width = 0.0f, height = 0.0f;
        float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    };
    struct Pair {
        uint16_t first = 0;
        uint16_t second = 0;
        float amount = 0.0f;
    };
    struct FaceRecord {
        Metrics metrics;
        std::string fileName; // at most 32 characters are kept
        std::vector<std::pair<uint16_t, uint16_t>> ranges; // at most 16 are kept
    };

    // Kinds 0 and 1: one face, its glyph records in slot order, its pairs.
    // Counts beyond 65,535 are cut to it.
    static std::string tableDocument(uint8_t kind, const Metrics& metrics, const std::string& fileName,
                                     const std::vector<GlyphRecord>& glyphs, const std::vector<Pair>& pairs);
    // Kind 2: the set's metrics, then its faces (every one written, so a
    // test can write more than the reader takes).
    static std::string rangesDocument(const Metrics& metrics, const std::vector<FaceRecord>& faces);
};

} // namespace Kiv::Composite
