/*
 * Answers two questions from a face's stored data: the em size, read from the raw font bytes, and
 * whether its texture's pixel format counts as coverage. Neither changes the face.
 */
#include "KivComposite/Text/FontFace.h"

#include "KivRasterizer/Metal/MetalTextures.h"

namespace Kiv::Composite {

uint32_t FontFace::unitsPerEm() const
{
    if (!hasFontData() || mFontInfo.head <= 0 || uint64_t(mFontInfo.head) + 20 > mFileSize)
        return 0;
    const uint8_t* head = mFontInfo.data + mFontInfo.head;
    // Stored big-endian: bytes 0x08 0x00 give 2048.
    return uint32_t(head[18]) << 8 | head[19];
}

bool FontFace::testTextureFormat() const
{
    if (!mpTexture)
        return true;
    const uint32_t format = mpTexture->mFormat;
    if (format > 27)
        return true;
    // Bit n stands for format n: 5 is set and gives true, 3 is clear and gives false.
    constexpr uint32_t kCoverageFormats = 1u << 0 | 1u << 2 | 1u << 5 | 1u << 6 | 1u << 7 | 1u << 8 | 1u << 11 |
                                          1u << 13 | 1u << 15 | 1u << 17 | 1u << 19 | 1u << 21 | 1u << 22 | 1u << 23;
    return (kCoverageFormats >> format & 1u) != 0;
}

} // namespace Kiv::Composite
