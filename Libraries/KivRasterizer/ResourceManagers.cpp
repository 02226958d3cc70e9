/*
 * Holds the process-wide mesh and shader managers as function-local statics, constructed on first
 * use.
 */
#include "KivRasterizer/ResourceManagers.h"

namespace Kiv::Rasterizer {

MeshManager* MeshManager::getInstance()
{
    static MeshManager sManager;
    return &sManager;
}

ShaderManager* ShaderManager::getInstance()
{
    static ShaderManager sManager;
    return &sManager;
}

} // namespace Kiv::Rasterizer
