// A skinned shape mesh source as the content tool reads it, over a fixed
// skeleton beside it: refused with a reason that names its place, or made
// into a mesh record that the engine's mesh decoder takes whole as a mesh
// skinned on the GPU, every sub-mesh's bones inside the skeleton.
#include "FuzzSupport.h"

#include "KivRasterizer/Meshes/MeshEntry.h"
#include "KivRasterizer/Meshes/MeshLoad.h"
#include "KivRasterizer/Meshes/MeshManager.h"
#include "Tools/kivdata/ShapeMesh.h"
#include "Tools/kivdata/SkinnedShape.h"

#include <cstdlib>
#include <string>

namespace {

constexpr char kSkeleton[] = "bone root - 0 0 0\nbone hips root 0 0.75 0\nbone head hips 0 0.6 0\n"
                             "bone arm hips 0.4 0.4 0\n";
constexpr uint32_t kBones = 4;

} // namespace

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
    const Kiv::Tools::SourceFileReader beside = [](const std::string& path, std::string& out) {
        if (path != "Body.skeleton")
            return false;
        out = kSkeleton;
        return true;
    };
    std::string record;
    std::string error;
    if (!Kiv::Tools::compileSkinnedShapeMesh(text, "fuzz", beside, record, error)) {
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
    if (!decoded || context.mVertexCount > Kiv::Tools::kMaxShapeMeshVertices || context.mIndexCount % 3 != 0 ||
        context.mpData->mSkinning != 2)
        std::abort(); // whatever the tool writes, the engine must read
    for (const Kiv::Rasterizer::SubMesh* part = context.mpData->mpFirstSubMesh; part; part = part->mpNext) {
        if (part->mBoneCount == 0)
            std::abort();
        for (uint32_t b = 0; b < part->mBoneCount; ++b)
            if (part->mBones[b] >= kBones)
                std::abort();
    }
    store.releaseData(context.mpData);
    store.destroy();
    return 0;
}
