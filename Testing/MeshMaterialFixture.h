#pragma once
// The fixture mesh materials: forward programs whose code is the rigid
// (StaticMesh.mtlb) or the GPU-skinned (SkinnedMesh.mtlb) library, the
// game's own programs from Data/Shaders, both lighting the material's
// colour (constant 0) with one fixed light, depth tested and written.
// Header only: it needs the renderer, which the test support library does
// not link.
#include "KivRasterizer/Backend/RenderState.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/FrontEnd/ShaderData.h"
#include "KivRasterizer/FrontEnd/ShaderResources.h"
#include "Testing/ForwardProgram.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/ShaderDataWriter.h"
#include "Testing/SourceTree.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Kiv::Testing {

// The names the programs name their code by; the back end looks each up on
// the "build" device in the folder of the name's first two letters.
inline constexpr char kStaticMeshCode[] = "msStaticMesh";
inline constexpr char kSkinnedMeshCode[] = "msSkinnedMesh";

// The built library's bytes (empty when the build made none).
inline std::vector<uint8_t> meshMaterialLibrary(const char* code)
{
    const std::string built = std::string(code) == kSkinnedMeshCode ? "Testing/SkinnedMesh.mtlb"
                                                                     : "Testing/StaticMesh.mtlb";
    std::ifstream in(buildPath(built), std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Puts both libraries where the back end looks; false when one is missing.
inline bool putMeshMaterialLibraries(MemoryFileDevice& device)
{
    for (const char* code : {kStaticMeshCode, kSkinnedMeshCode}) {
        std::vector<uint8_t> bytes = meshMaterialLibrary(code);
        if (bytes.empty())
            return false;
        device.putFile(std::string(code).substr(0, 2) + "/" + code, std::move(bytes));
    }
    return true;
}

inline uint64_t meshMaterialState()
{
    using namespace Kiv::Rasterizer;
    return kStateWriteRed | kStateWriteGreen | kStateWriteBlue | kStateWriteAlpha | kStateDepthWrite |
           (uint64_t(kCompareLess) << kStateDepthCompareShift) | (uint64_t(kCompareAlways) << kStateStencilCompareShift) |
           (uint64_t(kBlendOne) << kStateSourceColorShift) | (uint64_t(kBlendOne) << kStateSourceAlphaShift);
}

// Builds the forward material of the code's functions in the colour into
// record and points handle at it.
inline void buildMeshMaterial(Kiv::Rasterizer::ShaderRecord& record, Kiv::Rasterizer::ShaderHandle& handle,
                              const char* code, const float* colour)
{
    buildForwardProgram(record, handle, meshMaterialState(), colour, code, (std::string("build://ms/") + code).c_str());
}

// A skinned vertex as the fixture meshes interleave it: position (slot 0),
// normal (1), four weights (9) and four bone indexes (10); 48 bytes.
struct SkinnedMeshVertex {
    float mPosition[3];
    float mNormal[3];
    float mWeights[4];
    uint16_t mBones[4];
};

} // namespace Kiv::Testing
