#pragma once
// The renderer's mesh, shader and texture managers. Each is a process-wide
// singleton holding the data manager's loader for its kind, installed by the
// presentation module's connect step and cleared by its disconnect step.
// The texture manager has a file of its own.
#include "KivRasterizer/FrontEnd/TextureManager.h"

namespace Kiv::DataMgr {
class MeshLoader;
class ShaderLoader;
} // namespace Kiv::DataMgr

namespace Kiv::Rasterizer {

class MeshManager {
public:
    static MeshManager* getInstance();
    Kiv::DataMgr::MeshLoader* getLoader() const { return mpLoader; }
    void setLoader(Kiv::DataMgr::MeshLoader* loader) { mpLoader = loader; }

private:
    Kiv::DataMgr::MeshLoader* mpLoader = nullptr;
};

class ShaderManager {
public:
    static ShaderManager* getInstance();
    Kiv::DataMgr::ShaderLoader* getLoader() const { return mpLoader; }
    void setLoader(Kiv::DataMgr::ShaderLoader* loader) { mpLoader = loader; }

private:
    Kiv::DataMgr::ShaderLoader* mpLoader = nullptr;
};

} // namespace Kiv::Rasterizer
