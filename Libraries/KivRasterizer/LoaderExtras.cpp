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
    return context && context->mpData && uploadMeshBuffers(*context);
}
bool MeshLoaderExtras::load(const char*, Mesh*) { return false; }
void ShaderLoaderExtras::requestExtra(Shader*) {}
void ShaderLoaderExtras::releaseExtra(Shader*) {}

} // namespace Kiv::Rasterizer
