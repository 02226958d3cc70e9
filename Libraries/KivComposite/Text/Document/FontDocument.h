#pragma once
// The ".font" document, read from outside input: a 52-byte header, then
// for kinds 0 and 1 the glyph records (38 bytes) and kerning pairs (8 bytes)
// of one face, for kind 2 the face records (111 bytes), little-endian. A
// document is accepted only when every record its counts announce lies
// inside it and its kind is 0, 1 or 2; names are cut to their 33 bytes.
#include <cstddef>
#include <cstdint>

namespace Kiv::Composite {

class FontDocument {
public:
    static constexpr size_t kHeaderSize = 52;
    static constexpr size_t kGlyphRecordSize = 38;
    static constexpr size_t kPairSize = 8;
    static constexpr size_t kFaceRecordSize = 111;
    static constexpr uint32_t kNameSize = 33;
    static constexpr uint32_t kRangesPerFace = 16;
    static constexpr uint32_t kMaxFaces = 16;
    static constexpr uint8_t kLastKind = 2;

    // Where the fields lie; the reader and the writer both place them from
    // here. Metrics are a pixel size (u16) then ascent, descent and line
    // advance (f32), in the header and at the start of each face record.
    static constexpr size_t kMetricsPixelSizeAt = 0;
    static constexpr size_t kMetricsAscentAt = 2;
    static constexpr size_t kMetricsDescentAt = 6;
    static constexpr size_t kMetricsLineAdvanceAt = 10;
    static constexpr size_t kMetricsSize = 14;
    // Header: the glyph count (kinds 0 and 1) or face count (kind 2), the
    // pair count, the set's metrics, the kind, the face's file name.
    static constexpr size_t kHeaderCountAt = 0;
    static constexpr size_t kHeaderPairCountAt = 2;
    static constexpr size_t kHeaderMetricsAt = 4;
    static constexpr size_t kHeaderKindAt = kHeaderMetricsAt + kMetricsSize;
    static constexpr size_t kHeaderFileNameAt = kHeaderKindAt + 1;
    // Glyph record: the codepoint, then advance, offset x and y, width,
    // height and the texture box left, top, right, bottom (f32 each).
    static constexpr size_t kGlyphCodepointAt = 0;
    static constexpr size_t kGlyphValuesAt = 2;
    static constexpr uint32_t kGlyphValueCount = 9;
    // Pair: first and second glyph slots, then the amount.
    static constexpr size_t kPairFirstAt = 0;
    static constexpr size_t kPairSecondAt = 2;
    static constexpr size_t kPairAmountAt = 4;
    // Face record: metrics, file name, then 16 ranges of first and last.
    static constexpr size_t kFaceMetricsAt = 0;
    static constexpr size_t kFaceFileNameAt = kMetricsSize;
    static constexpr size_t kFaceRangesAt = kFaceFileNameAt + kNameSize;
    static constexpr size_t kRangeSize = 4;

    static_assert(kHeaderFileNameAt + kNameSize == kHeaderSize);
    static_assert(kGlyphValuesAt + 4 * kGlyphValueCount == kGlyphRecordSize);
    static_assert(kPairAmountAt + 4 == kPairSize);
    static_assert(kFaceRangesAt + kRangeSize * kRangesPerFace == kFaceRecordSize);

    struct GlyphRecord {
        uint16_t mCodepoint;
        float mAdvance, mOffsetX, mOffsetY, mWidth, mHeight;
        float mLeft, mTop, mRight, mBottom;
    };
    struct Pair {
        uint16_t mFirst, mSecond;
        float mAmount;
    };
    struct FaceRecord {
        uint16_t mPixelSize;
        float mAscent, mDescent, mLineAdvance;
        char mFileName[kNameSize]; // always terminated
        uint16_t mFirst[kRangesPerFace];
        uint16_t mLast[kRangesPerFace];
    };

    // False for a short document or an unknown kind. Face records beyond 16
    // are not read (one Warning naming the document).
    bool read(const uint8_t* bytes, size_t size, const char* name);

    uint8_t kind() const { return mKind; }
    uint16_t pixelSize() const { return mPixelSize; }
    float ascent() const { return mAscent; }
    float descent() const { return mDescent; }
    float lineAdvance() const { return mLineAdvance; }
    // Kinds 0 and 1: the face's file name (always terminated).
    const char* fileName() const { return mFileName; }
    uint32_t glyphCount() const { return mGlyphCount; }
    uint32_t pairCount() const { return mPairCount; }
    uint32_t faceCount() const { return mFaceCount; }
    // Indexes below the counts.
    GlyphRecord glyph(uint32_t index) const;
    Pair pair(uint32_t index) const;
    FaceRecord face(uint32_t index) const;

private:
    const uint8_t* mpBytes = nullptr;
    uint8_t mKind = 0;
    uint16_t mPixelSize = 0;
    float mAscent = 0.0f;
    float mDescent = 0.0f;
    float mLineAdvance = 0.0f;
    char mFileName[kNameSize] = {};
    uint32_t mGlyphCount = 0;
    uint32_t mPairCount = 0;
    uint32_t mFaceCount = 0;
};

} // namespace Kiv::Composite
