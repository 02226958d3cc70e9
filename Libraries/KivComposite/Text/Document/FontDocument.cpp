/*
 * Checks a font document once and then decodes its records on demand. Reading validates the header
 * and the announced record counts against the size, then keeps a pointer to the caller's bytes
 * instead of a copy, so those bytes must outlive every later record lookup. Lookups compute an
 * offset from the index and do no checks of their own; they rely on a successful read and an index
 * below the matching count.
 */
#include "KivComposite/Text/Document/FontDocument.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Log/Log.h"

#include <cstring>

namespace Kiv::Composite {

using Kiv::Base::readF32;
using Kiv::Base::readU16;

namespace {

// Overwrites the last byte, so a field filled to all 33 bytes still gives a terminated name of 32
// characters.
void copyName(const uint8_t* at, char (&out)[FontDocument::kNameSize])
{
    std::memcpy(out, at, FontDocument::kNameSize);
    out[FontDocument::kNameSize - 1] = '\0';
}

} // namespace

// Starts from a default object and stores nothing until the checks have passed, so a failed read
// leaves all counts at zero. Bytes after the last record are accepted.
bool FontDocument::read(const uint8_t* bytes, size_t size, const char* name)
{
    *this = FontDocument();
    if (!bytes || size < kHeaderSize)
        return false;
    const uint32_t count = readU16(bytes + kHeaderCountAt);
    const uint32_t pairs = readU16(bytes + kHeaderPairCountAt);
    const uint8_t kind = bytes[kHeaderKindAt];
    if (kind > kLastKind)
        return false;
    const size_t body = size - kHeaderSize;
    if (kind == 2) {
        // Checks the full count, not the capped one: 20 faces need 2220 bytes after the header
        // although 16 are used.
        if (size_t(count) * kFaceRecordSize > body)
            return false;
        if (count > kMaxFaces) {
            KIV_LOG(Kiv::Base::kLogWarning, "Font document %s names %u faces; the first %u are used",
                    name ? name : "", count, kMaxFaces);
        }
        mFaceCount = count > kMaxFaces ? kMaxFaces : count;
    } else {
        // Two glyphs and one pair need 2 * 38 + 8 = 84 bytes after the header. The 16-bit counts
        // cannot overflow these products.
        if (size_t(count) * kGlyphRecordSize + size_t(pairs) * kPairSize > body)
            return false;
        mGlyphCount = count;
        mPairCount = pairs;
        copyName(bytes + kHeaderFileNameAt, mFileName);
    }
    mpBytes = bytes;
    mKind = kind;
    const uint8_t* metrics = bytes + kHeaderMetricsAt;
    mPixelSize = readU16(metrics + kMetricsPixelSizeAt);
    mAscent = readF32(metrics + kMetricsAscentAt);
    mDescent = readF32(metrics + kMetricsDescentAt);
    mLineAdvance = readF32(metrics + kMetricsLineAdvanceAt);
    return true;
}

FontDocument::GlyphRecord FontDocument::glyph(uint32_t index) const
{
    const uint8_t* at = mpBytes + kHeaderSize + size_t(index) * kGlyphRecordSize;
    float values[kGlyphValueCount];
    for (uint32_t i = 0; i < kGlyphValueCount; ++i)
        values[i] = readF32(at + kGlyphValuesAt + 4 * i);
    // The order of the values is fixed by the format and must match the order in which the builder
    // writes them.
    GlyphRecord record;
    record.mCodepoint = readU16(at + kGlyphCodepointAt);
    record.mAdvance = values[0];
    record.mOffsetX = values[1];
    record.mOffsetY = values[2];
    record.mWidth = values[3];
    record.mHeight = values[4];
    record.mLeft = values[5];
    record.mTop = values[6];
    record.mRight = values[7];
    record.mBottom = values[8];
    return record;
}

FontDocument::Pair FontDocument::pair(uint32_t index) const
{
    // Pairs follow the last glyph record: with two glyphs, pair 1 starts at 52 + 76 + 8 = 136.
    const uint8_t* at = mpBytes + kHeaderSize + size_t(mGlyphCount) * kGlyphRecordSize + size_t(index) * kPairSize;
    return {readU16(at + kPairFirstAt), readU16(at + kPairSecondAt), readF32(at + kPairAmountAt)};
}

FontDocument::FaceRecord FontDocument::face(uint32_t index) const
{
    const uint8_t* at = mpBytes + kHeaderSize + size_t(index) * kFaceRecordSize;
    const uint8_t* metrics = at + kFaceMetricsAt;
    FaceRecord record;
    record.mPixelSize = readU16(metrics + kMetricsPixelSizeAt);
    record.mAscent = readF32(metrics + kMetricsAscentAt);
    record.mDescent = readF32(metrics + kMetricsDescentAt);
    record.mLineAdvance = readF32(metrics + kMetricsLineAdvanceAt);
    copyName(at + kFaceFileNameAt, record.mFileName);
    // All 16 ranges are copied, used or not. Range 1 starts at byte 47 + 4 = 51 of the record,
    // with its last character two bytes later.
    for (uint32_t i = 0; i < kRangesPerFace; ++i) {
        record.mFirst[i] = readU16(at + kFaceRangesAt + kRangeSize * i);
        record.mLast[i] = readU16(at + kFaceRangesAt + kRangeSize * i + 2);
    }
    return record;
}

} // namespace Kiv::Composite
