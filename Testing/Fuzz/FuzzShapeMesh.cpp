// A shape mesh source as the content tool reads it: refused with a reason
// that names its place, or made into a mesh record that the engine's mesh
// decoder takes whole, with every index inside its vertices.
#include "FuzzSupport.h"

#include "KivRasterizer/Meshes/MeshEntry.h"
#include "KivRasterizer/Meshes/MeshLoad.h"
#include "KivRasterizer/Meshes/MeshManager.h"
#include "Tools/kivdata/ShapeMesh.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 8 * 1024)
        return 0;
    const std::string text = Kiv::Fuzz::asString(data, size);
    std::string record;
    std::string error;
    if (!Kiv::Tools::compileShapeMesh(text, "fuzz", record, error)) {
        if (error.rfind("fuzz:", 0) != 0)
            std::abort(); // a refusal names its place
        return 0;
    }
    Kiv::Rasterizer::MeshManager store;
    store.create(nullptr);
    Kiv::Rasterizer::MeshDecodeContext context;
    const char* reason = nullptr;
    const bool decoded = Kiv::Rasterizer::decodeMeshData(reinterpret_cast<const uint8_t*>(record.data()),
                                                         uint32_t(record.size()), store, context, &reason);
    if (!decoded || context.mVertexCount > Kiv::Tools::kMaxShapeMeshVertices || context.mIndexCount % 3 != 0)
        std::abort(); // whatever the tool writes, the engine must read
    store.releaseData(context.mpData);
    store.destroy();
    return 0;
}
