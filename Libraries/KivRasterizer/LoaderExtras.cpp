#include "KivRasterizer/LoaderExtras.h"

namespace Kiv::Rasterizer {

void MeshLoaderExtras::requestExtra(Mesh*) {}
void MeshLoaderExtras::releaseExtra(Mesh*) {}
bool MeshLoaderExtras::load(const char*, Mesh*) { return false; }
void ShaderLoaderExtras::requestExtra(ShaderRecord*) {}
void ShaderLoaderExtras::releaseExtra(ShaderRecord*) {}
bool ShaderLoaderExtras::request(const char*, ShaderRecord*) { return false; }

} // namespace Kiv::Rasterizer
