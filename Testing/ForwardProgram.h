#pragma once
// Shader records the test scenes build from a shader data file of their
// own: one forward program (a render state, constant 0 as its colour, code
// named for the back end) in the section of the running back end, and the
// freeing of what such a build made. Header only: it needs the renderer,
// which the test support library does not link.
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/FrontEnd/ShaderData.h"
#include "KivRasterizer/FrontEnd/ShaderResources.h"
#include "Testing/ShaderDataWriter.h"

#include <cstdint>
#include <vector>

namespace Kiv::Testing {

// Builds the forward program of code into record, parsed as the file at
// path, and points handle at it.
inline void buildForwardProgram(Kiv::Rasterizer::ShaderRecord& record, Kiv::Rasterizer::ShaderHandle& handle,
                                uint64_t state, const float* colour, const char* code, const char* path)
{
    using namespace Kiv::Rasterizer;
    ShaderDataProgram program;
    program.mStateWords[0] = state;
    program.mConstants = {{0, {colour[0], colour[1], colour[2], colour[3]}, 0x7101}};
    program.mCode = shaderCodeNaming(code);
    ShaderDataSection section;
    section.mId = uint8_t(shaderSectionId(getBackendKind()));
    section.mPrograms = {program};
    section.mPasses = {{kPassForwardHigh, 0}};
    const std::vector<uint8_t> file = writeShaderData({section});
    ParsedShader parsed;
    parseShaderData(file.data(), file.size(), section.mId, path, parsed);
    buildShader(parsed, &record);
    handle.mpRecord = &record;
}

// Frees the programs a build made into record (slots may share one).
inline void freeShaderPrograms(Kiv::Rasterizer::ShaderRecord& record)
{
    using namespace Kiv::Rasterizer;
    for (uint32_t i = 0; i < kShaderPassSlots; ++i) {
        ShaderProgram* program = record.mpPrograms[i];
        for (uint32_t later = i; later < kShaderPassSlots; ++later) {
            if (record.mpPrograms[later] == program)
                record.mpPrograms[later] = nullptr;
        }
        delete program;
    }
}

} // namespace Kiv::Testing
