#include "KivRasterizer/ResourceManagers.h"

namespace Kiv::Rasterizer {

MeshManager* MeshManager::getInstance()
{
    static MeshManager sManager;
    return &sManager;
}

} // namespace Kiv::Rasterizer
