// A level outline as the content tool reads it: refused with a reason or
// read into floors, cuts, locators and volumes. The mesh it is drawn with
// must then pass the engine's mesh decoder; an outline on a small grid is
// compiled, and its navigation mesh and its records (the level's variables
// among them) must load.
#include "FuzzSupport.h"

#include "Common/DesignData/DesignRecord.h"
#include "KivGameplay/Common/World/NavMeshBlob.h"
#include "KivRTTI/Data/DefinitionPool.h"
#include "KivRasterizer/Meshes/MeshLoad.h"
#include "KivRasterizer/Meshes/MeshManager.h"
#include "Tools/kivdata/LevelMesh.h"
#include "Tools/kivdata/LevelSource.h"

#include <DetourNavMesh.h>

#include <cstdlib>
#include <string>

namespace {

constexpr uint32_t kPoolSize = 512 * 1024;
// Outlines whose grid is larger take too long to build for each input.
constexpr uint64_t kMaxBuiltCells = 64 * 1024;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 16 * 1024)
        return 0;
    const std::string text = Kiv::Fuzz::asString(data, size);
    Kiv::Tools::LevelOutline outline;
    std::string error;
    if (!Kiv::Tools::readLevelOutline(text, "fuzz", outline, error)) {
        if (error.rfind("fuzz:", 0) != 0)
            std::abort(); // a refusal names its place
        return 0;
    }
    Kiv::Tools::MeshRecordSource drawn;
    if (!Kiv::Tools::buildLevelMesh(outline, "fuzz", drawn, error))
        std::abort(); // a level the reader takes is never too large to draw
    {
        const std::string record = Kiv::Tools::writeMeshRecord(drawn);
        Kiv::Rasterizer::MeshManager store;
        store.create(nullptr);
        Kiv::Rasterizer::MeshDecodeContext context;
        const char* reason = nullptr;
        if (!Kiv::Rasterizer::decodeMeshData(reinterpret_cast<const uint8_t*>(record.data()),
                                             uint32_t(record.size()), store, context, &reason))
            std::abort(); // whatever the tool draws, the engine must decode
        store.releaseData(context.mpData);
        store.destroy();
    }
    if (outline.geometry.tris.empty() || outlineGridCells(outline) > kMaxBuiltCells)
        return 0;
    std::string mesh;
    std::string definitions;
    if (!Kiv::Tools::compileLevel(text, "fuzz.level", 3, mesh, definitions, error))
        return 0;
    dtNavMesh* loaded = Kiv::Gameplay::loadNavMeshBlob(mesh.data(), uint32_t(mesh.size()));
    if (!loaded)
        std::abort(); // whatever the tool builds, the engine must load
    dtFreeNavMesh(loaded);
    void* memory = std::aligned_alloc(16, kPoolSize);
    Kiv::Gameplay::DefinitionPool pool;
    pool.init(kPoolSize, memory);
    if (!pool.loadBlob(definitions.data(), definitions.size()))
        std::abort(); // nor may the level's records go missing
    const Kiv::Solvane::DesignRecord level(pool.findByName(outline.name.c_str(), nullptr),
                                           Kiv::Solvane::LevelLayout::kSize);
    if (!level.isValid() || level.listCount(Kiv::Solvane::LevelLayout::kVariables) != outline.variables.size())
        std::abort(); // nor its variables
    pool.clear();
    std::free(memory);
    return 0;
}
