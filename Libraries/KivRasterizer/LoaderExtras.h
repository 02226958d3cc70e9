#pragma once
// Two operations of the mesh loader object and two of the shader loader
// object that belong to the renderer: the data manager's loaders derive from
// these and only carry them; the renderer implements and calls them. The
// mesh loading chain calls the mesh loader's two; the shader loader's bodies
// do nothing. The mesh loader's load is the data manager's request, which
// the mesh manager calls.
namespace Kiv::Rasterizer {

struct MeshEntry;
using Mesh = MeshEntry;
struct ShaderRecord;
class MeshDecodeContext;
class ResourceList;
struct TextureRecord;

class MeshLoaderExtras {
public:
    virtual ~MeshLoaderExtras() = default;
    // Before the decoded mesh is attached, on the frame thread's side of
    // the chain (the upload step): requests its material names from the
    // list and gives its sub-meshes handles on them.
    virtual void onMeshDecoded(Mesh* mesh, MeshDecodeContext* context, ResourceList* materials);
    // On the render queue: makes the mesh data's GPU vertex and index
    // buffers. False when they cannot be made.
    virtual bool uploadMesh(Mesh* mesh, MeshDecodeContext* context);
    // Queues loading of the named mesh into the entry; the mesh manager
    // reaches its loader through this. False when nothing was queued (the
    // base queues nothing).
    virtual bool load(const char* name, Mesh* mesh);
};

class ShaderLoaderExtras {
public:
    virtual ~ShaderLoaderExtras() = default;
    virtual void requestExtra(ShaderRecord* shader);
    virtual void releaseExtra(ShaderRecord* shader);
    // Queues loading of the shader file into the record; the shader list
    // reaches its loader through this. False when nothing was queued (the
    // base queues nothing).
    virtual bool request(const char* url, ShaderRecord* record);
};

// What the texture manager asks of the data manager's "texData" loader:
// read the file and start the load chain for the record.
class TextureRequests {
public:
    virtual ~TextureRequests() = default;
    virtual bool request(const char* url, TextureRecord* texture) = 0;
};

} // namespace Kiv::Rasterizer
