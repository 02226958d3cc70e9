/*
 * Builds font documents in memory by appending zero-filled records to a string and writing each
 * field at the offset the reader uses. A header always comes first and carries counts already cut
 * to 16 bits; the loops then write exactly that many records, so the header and the body agree.
 * Fields that are not written stay zero, which supplies name terminators and blank ranges.
 */
#include "KivComposite/Text/Document/FontDocumentBuilder.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivComposite/Text/Document/FontDocument.h"

#include <algorithm>
#include <cstring>

namespace Kiv::Composite {

namespace {

using Kiv::Base::writeF32;
using Kiv::Base::writeU16;

// Clamps instead of wrapping: 70,000 gives 65,535, whereas a plain cast would give 4,464.
uint16_t countOf(size_t count) { return uint16_t(std::min<size_t>(count, 0xffff)); }

// Appends a zeroed record of `size` bytes and answers its start.
uint8_t* grow(std::string& out, size_t size)
{
    // Kept as an offset because the resize may move the buffer. For the same reason an answered
    // pointer holds only until the next call.
    const size_t start = out.size();
    out.resize(start + size, '\0');
    return reinterpret_cast<uint8_t*>(out.data()) + start;
}

// Serves the header and the face records alike, since both hold the same 14-byte block.
void putMetrics(uint8_t* at, const FontDocumentBuilder::Metrics& metrics)
{
    writeU16(at + FontDocument::kMetricsPixelSizeAt, metrics.pixelSize);
    writeF32(at + FontDocument::kMetricsAscentAt, metrics.ascent);
    writeF32(at + FontDocument::kMetricsDescentAt, metrics.descent);
    writeF32(at + FontDocument::kMetricsLineAdvanceAt, metrics.lineAdvance);
}

// The name in its field, cut to leave the terminator.
void putName(uint8_t* at, const std::string& name)
{
    // Copies at most 32 bytes and writes no terminator; that comes from the zeroed record, so the
    // field must not have been written before.
    std::memcpy(at, name.data(), std::min<size_t>(name.size(), FontDocument::kNameSize - 1));
}

void putHeader(std::string& out, uint16_t count, uint16_t pairs, const FontDocumentBuilder::Metrics& metrics,
               uint8_t kind, const std::string& fileName)
{
    uint8_t* at = grow(out, FontDocument::kHeaderSize);
    writeU16(at + FontDocument::kHeaderCountAt, count);
    writeU16(at + FontDocument::kHeaderPairCountAt, pairs);
    putMetrics(at + FontDocument::kHeaderMetricsAt, metrics);
    at[FontDocument::kHeaderKindAt] = kind;
    putName(at + FontDocument::kHeaderFileNameAt, fileName);
}

} // namespace

// The kind is written as given, without a check. Two glyphs and one pair give 52 + 2 * 38 + 8 =
// 136 bytes.
std::string FontDocumentBuilder::tableDocument(uint8_t kind, const Metrics& metrics, const std::string& fileName,
                                              const std::vector<GlyphRecord>& glyphs, const std::vector<Pair>& pairs)
{
    const uint16_t glyphCount = countOf(glyphs.size());
    const uint16_t pairCount = countOf(pairs.size());
    std::string out;
    // Reserves the exact final size, so the appends below need no further allocation.
    out.reserve(FontDocument::kHeaderSize + glyphCount * FontDocument::kGlyphRecordSize +
                pairCount * FontDocument::kPairSize);
    putHeader(out, glyphCount, pairCount, metrics, kind, fileName);
    for (uint32_t i = 0; i < glyphCount; ++i) {
        const GlyphRecord& glyph = glyphs[i];
        uint8_t* at = grow(out, FontDocument::kGlyphRecordSize);
        writeU16(at + FontDocument::kGlyphCodepointAt, glyph.codepoint);
        // This order is the format: the reader assigns the nine values by position, so a swap here
        // must be made there too.
        const float values[FontDocument::kGlyphValueCount] = {glyph.advance, glyph.offsetX, glyph.offsetY,
                                                              glyph.width,   glyph.height,  glyph.left,
                                                              glyph.top,     glyph.right,   glyph.bottom};
        for (uint32_t v = 0; v < FontDocument::kGlyphValueCount; ++v)
            writeF32(at + FontDocument::kGlyphValuesAt + 4 * v, values[v]);
    }
    // Pairs must come after all glyph records, because the reader finds them by skipping glyph
    // count times 38 bytes.
    for (uint32_t i = 0; i < pairCount; ++i) {
        uint8_t* at = grow(out, FontDocument::kPairSize);
        writeU16(at + FontDocument::kPairFirstAt, pairs[i].first);
        writeU16(at + FontDocument::kPairSecondAt, pairs[i].second);
        writeF32(at + FontDocument::kPairAmountAt, pairs[i].amount);
    }
    return out;
}

std::string FontDocumentBuilder::rangesDocument(const Metrics& metrics, const std::vector<FaceRecord>& faces)
{
    const uint16_t faceCount = countOf(faces.size());
    std::string out;
    out.reserve(FontDocument::kHeaderSize + faceCount * FontDocument::kFaceRecordSize);
    // The pair count is 0 because this kind holds no pairs; after the header come only face
    // records.
    putHeader(out, faceCount, 0, metrics, 2, "");
    for (uint32_t f = 0; f < faceCount; ++f) {
        const FaceRecord& face = faces[f];
        uint8_t* at = grow(out, FontDocument::kFaceRecordSize);
        putMetrics(at + FontDocument::kFaceMetricsAt, face.metrics);
        putName(at + FontDocument::kFaceFileNameAt, face.fileName);
        // A seventeenth range would run past the end of the 111-byte record. With fewer than 16,
        // the remaining ranges stay 0 to 0.
        const size_t ranges = std::min<size_t>(face.ranges.size(), FontDocument::kRangesPerFace);
        for (size_t r = 0; r < ranges; ++r) {
            uint8_t* range = at + FontDocument::kFaceRangesAt + FontDocument::kRangeSize * r;
            writeU16(range, face.ranges[r].first);
            writeU16(range + 2, face.ranges[r].second);
        }
    }
    return out;
}

} // namespace Kiv::Composite
