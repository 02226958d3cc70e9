#include "KivRasterizer/LoaderExtras.h"

namespace Kiv::Rasterizer {

void MeshLoaderExtras::requestExtra(Mesh*) {}
void MeshLoaderExtras::releaseExtra(Mesh*) {}
bool MeshLoaderExtras::load(const char*, Mesh*) { return false; }
void ShaderLoaderExtras::requestExtra(Shader*) {}
void ShaderLoaderExtras::releaseExtra(Shader*) {}

} // namespace Kiv::Rasterizer
