#pragma once
// The renderer's mesh, shader and texture managers (the mesh manager in
// Meshes/MeshManager.h). Each is a process-wide
// singleton holding the data manager's loader for its kind, installed by the
// presentation module's connect step and cleared by its disconnect step.
// The texture manager has a file of its own.
#include "KivRasterizer/FrontEnd/TextureManager.h"
#include "KivRasterizer/Meshes/MeshManager.h"

namespace Kiv::DataMgr {
class ShaderLoader;
} // namespace Kiv::DataMgr

namespace Kiv::Rasterizer {

class ShaderManager {
public:
    static ShaderManager* getInstance();
    Kiv::DataMgr::ShaderLoader* getLoader() const { return mpLoader; }
    void setLoader(Kiv::DataMgr::ShaderLoader* loader) { mpLoader = loader; }

private:
    Kiv::DataMgr::ShaderLoader* mpLoader = nullptr;
};

} // namespace Kiv::Rasterizer
