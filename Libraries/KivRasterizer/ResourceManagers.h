#pragma once
// The renderer's mesh, shader and texture managers (the mesh manager in
// Meshes/MeshManager.h). Each is a process-wide
// singleton holding the data manager's loader for its kind, installed by the
// presentation module's connect step and cleared by its disconnect step.
#include "KivRasterizer/Meshes/MeshManager.h"

namespace Kiv::DataMgr {
class ShaderLoader;
class TextureLoader;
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

// The texture manager.
class ResourceManager {
public:
    static ResourceManager* getInstance();
    Kiv::DataMgr::TextureLoader* getLoader() const { return mpLoader; }
    void setLoader(Kiv::DataMgr::TextureLoader* loader) { mpLoader = loader; }

private:
    Kiv::DataMgr::TextureLoader* mpLoader = nullptr;
};

} // namespace Kiv::Rasterizer
