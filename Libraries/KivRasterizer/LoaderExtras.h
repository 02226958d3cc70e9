#pragma once
// Two operations of the mesh loader object and two of the shader loader
// object that belong to the renderer: the data manager's loaders derive from
// these and only carry them; the renderer implements and calls them. The null
// renderer never calls them and their bodies do nothing.
namespace Kiv::Rasterizer {

struct Mesh;
struct Shader;

class MeshLoaderExtras {
public:
    virtual ~MeshLoaderExtras() = default;
    virtual void requestExtra(Mesh* mesh);
    virtual void releaseExtra(Mesh* mesh);
};

class ShaderLoaderExtras {
public:
    virtual ~ShaderLoaderExtras() = default;
    virtual void requestExtra(Shader* shader);
    virtual void releaseExtra(Shader* shader);
};

} // namespace Kiv::Rasterizer
