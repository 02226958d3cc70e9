// Shader data files: the bytes are parsed as the shader list's load chain
// parses them, for the section of the Metal back end and for section 0,
// then built into a shader record whose programs are freed again. No back
// end is bound, so the build makes no device objects.
#include "FuzzSupport.h"

#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/FrontEnd/ShaderData.h"
#include "KivRasterizer/FrontEnd/ShaderResources.h"

#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    // The pass names and the global parameters the parser looks names up in.
    Kiv::Rasterizer::initFrontEnd(0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the input's size, so a read past it shows.
    const std::vector<uint8_t> file(data, data + size);
    for (uint32_t section : {1u, 0u}) {
        Kiv::Rasterizer::ParsedShader parsed;
        Kiv::Rasterizer::parseShaderData(file.data(), file.size(), section, "build://fz/fuzz", parsed);
        Kiv::Rasterizer::ShaderRecord record;
        Kiv::Rasterizer::buildShader(parsed, &record);
        for (uint32_t i = 0; i < Kiv::Rasterizer::kShaderPassSlots; ++i) {
            Kiv::Rasterizer::ShaderProgram* program = record.mpPrograms[i];
            if (!program)
                continue;
            for (uint32_t later = i; later < Kiv::Rasterizer::kShaderPassSlots; ++later) {
                if (record.mpPrograms[later] == program)
                    record.mpPrograms[later] = nullptr;
            }
            delete program;
        }
    }
    return 0;
}
