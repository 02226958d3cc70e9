#pragma once
// Shader data files for test fixtures: the content tool's writer, with
// counts and sizes a fixture may override to make a bad file.
#include "Tools/kivdata/ShaderDataWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Testing {

using Kiv::Tools::ShaderDataConstant;
using Kiv::Tools::ShaderDataGlobal;
using Kiv::Tools::ShaderDataLayout;
using Kiv::Tools::ShaderDataPass;
using Kiv::Tools::ShaderDataRamp;
using Kiv::Tools::ShaderDataTexture;
using Kiv::Tools::shaderCodeNaming;

struct ShaderDataProgram : Kiv::Tools::ShaderDataProgram {
    // When not negative, written instead of the real record size.
    int64_t mSizeOverride = -1;
};

struct ShaderDataSection {
    uint8_t mId = 0;
    std::vector<ShaderDataPass> mPasses;
    std::vector<ShaderDataProgram> mPrograms;
    // When not negative, written instead of the real pass-entry count.
    int64_t mPassCountOverride = -1;
};

std::vector<uint8_t> writeShaderData(const std::vector<ShaderDataSection>& sections,
                                     ShaderDataLayout* layout = nullptr);

} // namespace Kiv::Testing
