/*
 * Builds a valid file with the content tool's writer first, then patches single words in the
 * finished bytes. The layout the writer reports says where each section and program record landed,
 * so the rest of the file stays consistent.
 */
#include "Testing/ShaderDataWriter.h"

#include "KivRasterizer/FrontEnd/ShaderData.h"

#include <cstring>

namespace Kiv::Testing {

namespace {

template <typename T>
void putAt(std::vector<uint8_t>& out, size_t at, T value)
{
    std::memcpy(out.data() + at, &value, sizeof value);
}

} // namespace

std::vector<uint8_t> writeShaderData(const std::vector<ShaderDataSection>& sections, ShaderDataLayout* layout)
{
    std::vector<Kiv::Tools::ShaderDataSection> plain;
    for (const ShaderDataSection& section : sections) {
        // The assign below keeps only the base part of each program, so the size overrides must be
        // read from the original sections later.
        Kiv::Tools::ShaderDataSection copy{section.mId, section.mPasses, {}};
        copy.mPrograms.assign(section.mPrograms.begin(), section.mPrograms.end());
        plain.push_back(std::move(copy));
    }
    // Filled even when the caller passes no layout, since the patches need its offsets.
    ShaderDataLayout written;
    std::vector<uint8_t> out = Kiv::Tools::writeShaderData(plain, &written);
    // The overrides are written over the real values where the writer put them.
    for (size_t s = 0; s < sections.size(); ++s) {
        const ShaderDataSection& section = sections[s];
        // The count sits in the upper 16 bits of its word, and the lower 16 become 0: an override
        // of 3 writes 0x00030000.
        if (section.mPassCountOverride >= 0)
            putAt(out, written.mSectionOffsets[s] + Kiv::Rasterizer::kShaderPassCountOffset,
                  uint32_t(section.mPassCountOverride) << 16);
        for (size_t p = 0; p < section.mPrograms.size(); ++p) {
            if (section.mPrograms[p].mSizeOverride >= 0)
                putAt(out, written.mRecordOffsets[s][p] + Kiv::Rasterizer::kShaderRecordSizeOffset,
                      int32_t(section.mPrograms[p].mSizeOverride));
        }
    }
    if (layout)
        *layout = written;
    return out;
}

} // namespace Kiv::Testing
