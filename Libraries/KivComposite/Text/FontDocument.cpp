/*
 * Validates a font document held in memory and decodes its glyph, pair and face records by fixed
 * byte offsets. A successful read keeps the caller's pointer rather than a copy, so the bytes must
 * stay alive and unchanged while records are fetched. Each record lookup trusts its index, which
 * must lie below the count found by the read.
 */
#include "KivComposite/Text/FontDocument.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Log/Log.h"

#include <cstring>

namespace Kiv::Composite {

using Kiv::Base::readF32;
using Kiv::Base::readU16;

namespace {

// The forced terminator costs a completely filled field its last character.
void copyName(const uint8_t* at, char (&out)[FontDocument::kNameSize])
{
    std::memcpy(out, at, FontDocument::kNameSize);
    out[FontDocument::kNameSize - 1] = '\0';
}

} // namespace

// The object is reset first and filled only after the checks, so after a failure no index is
// valid.
bool FontDocument::read(const uint8_t* bytes, size_t size, const char* name)
{
    *this = FontDocument();
    if (!bytes || size < kHeaderSize)
        return false;
    const uint32_t count = readU16(bytes);
    const uint32_t pairs = readU16(bytes + 2);
    // The kind follows the two counts and 14 bytes of metrics: 2 + 2 + 14 = 18.
    const uint8_t kind = bytes[18];
    if (kind > 2)
        return false;
    const size_t body = size - kHeaderSize;
    if (kind == 2) {
        // Every announced face must fit, including those beyond the limit that are then left out.
        if (size_t(count) * kFaceRecordSize > body)
            return false;
        if (count > kMaxFaces) {
            KIV_LOG(Kiv::Base::kLogWarning, "Font document %s names %u faces; the first %u are used",
                    name ? name : "", count, kMaxFaces);
        }
        mFaceCount = count > kMaxFaces ? kMaxFaces : count;
    } else {
        if (size_t(count) * kGlyphRecordSize + size_t(pairs) * kPairSize > body)
            return false;
        mGlyphCount = count;
        mPairCount = pairs;
        copyName(bytes + 19, mFileName);
    }
    // Only the address is stored; the name, by contrast, is copied.
    mpBytes = bytes;
    mKind = kind;
    mPixelSize = readU16(bytes + 4);
    mAscent = readF32(bytes + 6);
    mDescent = readF32(bytes + 10);
    mLineAdvance = readF32(bytes + 14);
    return true;
}

FontDocument::GlyphRecord FontDocument::glyph(uint32_t index) const
{
    const uint8_t* at = mpBytes + kHeaderSize + size_t(index) * kGlyphRecordSize;
    GlyphRecord record;
    record.mCodepoint = readU16(at);
    // Nine floats follow the 2-byte codepoint, so they sit at 2, 6, 10 and so on up to 34.
    record.mAdvance = readF32(at + 2);
    record.mOffsetX = readF32(at + 6);
    record.mOffsetY = readF32(at + 10);
    record.mWidth = readF32(at + 14);
    record.mHeight = readF32(at + 18);
    record.mLeft = readF32(at + 22);
    record.mTop = readF32(at + 26);
    record.mRight = readF32(at + 30);
    record.mBottom = readF32(at + 34);
    return record;
}

FontDocument::Pair FontDocument::pair(uint32_t index) const
{
    // The glyph count from the read decides where the pairs begin.
    const uint8_t* at = mpBytes + kHeaderSize + size_t(mGlyphCount) * kGlyphRecordSize + size_t(index) * kPairSize;
    return {readU16(at), readU16(at + 2), readF32(at + 4)};
}

FontDocument::FaceRecord FontDocument::face(uint32_t index) const
{
    const uint8_t* at = mpBytes + kHeaderSize + size_t(index) * kFaceRecordSize;
    FaceRecord record;
    record.mPixelSize = readU16(at);
    record.mAscent = readF32(at + 2);
    record.mDescent = readF32(at + 6);
    record.mLineAdvance = readF32(at + 10);
    copyName(at + 14, record.mFileName);
    for (uint32_t i = 0; i < kRangesPerFace; ++i) {
        // The ranges start after 14 bytes of metrics and a 33-byte name, 14 + 33 = 47. Range 2
        // therefore has its first character at 55 and its last at 57.
        record.mFirst[i] = readU16(at + 47 + 4 * i);
        record.mLast[i] = readU16(at + 49 + 4 * i);
    }
    return record;
}

} // namespace Kiv::Composite
