// A material source as the content tool reads it: refused with a reason
// that names its place, or compiled into shader data that the renderer's
// reader parses whole: a program for each code its passes draw with, every
// pass the source lists drawn by one of them, nothing dropped.
#include "FuzzSupport.h"

#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/FrontEnd/ShaderData.h"
#include "Tools/kivdata/MaterialSource.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    // The pass names the parser looks the entries up in.
    Kiv::Rasterizer::initFrontEnd(0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4 * 1024)
        return 0;
    const std::string text = Kiv::Fuzz::asString(data, size);
    std::string bytes;
    std::string error;
    if (!Kiv::Tools::compileMaterial(text, "fuzz", bytes, error)) {
        if (error.rfind("fuzz:", 0) != 0)
            std::abort(); // a refusal names its place
        return 0;
    }
    Kiv::Rasterizer::ParsedShader parsed;
    Kiv::Rasterizer::parseShaderData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                     Kiv::Rasterizer::shaderSectionId(Kiv::Rasterizer::kBackendMetal), "fuzz",
                                     parsed);
    // Whatever the tool writes, the renderer must read whole: one program
    // per code the passes draw with (the material's own first), each pass
    // drawn by one of them.
    if (parsed.mPrograms.empty() || parsed.mDropped != 0 || parsed.mPasses.empty() ||
        parsed.mPrograms.size() > parsed.mPasses.size() + 1)
        std::abort();
    for (const Kiv::Rasterizer::ShaderPassProgram& pass : parsed.mPasses) {
        if (pass.mProgram >= parsed.mPrograms.size())
            std::abort();
    }
    return 0;
}
