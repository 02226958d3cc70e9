/*
 * Gives the loader bases their default behaviour: the two mesh operations forward to the mesh
 * loading helpers, and the rest do nothing or answer false.
 */
#include "KivRasterizer/LoaderExtras.h"

#include "KivRasterizer/Meshes/MeshLoad.h"

namespace Kiv::Rasterizer {

void MeshLoaderExtras::onMeshDecoded(Mesh*, MeshDecodeContext* context, ResourceList* materials)
{
    if (context)
        resolveMeshMaterials(*context, materials);
}

bool MeshLoaderExtras::uploadMesh(Mesh*, MeshDecodeContext* context)
{
    // A rejected decode leaves the data pointer null, and the helper dereferences it.
    return context && context->mpData && uploadMeshBuffers(*context);
}
bool MeshLoaderExtras::load(const char*, Mesh*) { return false; }
void ShaderLoaderExtras::requestExtra(ShaderRecord*) {}
void ShaderLoaderExtras::releaseExtra(ShaderRecord*) {}
bool ShaderLoaderExtras::request(const char*, ShaderRecord*) { return false; }

} // namespace Kiv::Rasterizer
