#pragma once
// Loading of one mesh, built on the "meshData" store's read-and-decode
// task (the load task, whose output is the record as a ResourceBuffer):
//   decode  - on the worker that finished the load task: the record becomes
//             a MeshData with its sub-meshes;
//   upload  - on "__Render_Serial_Queue", which the frame thread drains:
//             the sub-meshes' materials are resolved through the material
//             list (whose calls belong to the frame thread), the data is
//             attached to the entry, and the streams and indices go into
//             GPU buffers of the mesh data's vertex layout and index
//             buffer, made through the back end;
//   finish  - on "__Update_Serial_Queue": the entry is marked loaded (1),
//             its observers are told, and the load's reference goes back.
// When the requester waits for the load, upload and finish run on the
// thread that finished the decode: the requester's own (the "meshData"
// store runs the whole chain inside the request, on the frame thread), or a
// worker while the requester is blocked waiting for the chain's end. Either
// way the material list, the entry's reference count and its observers are
// only touched while the frame thread is not using them. The store's
// follow-up task (which frees the record) waits for the upload.
//
// A record that is missing, or breaks any bound of the decoder, attaches no
// mesh data and logs one Error line; the entry stays not loaded (0) and the
// finish step still gives the load's reference back. So does a mesh whose
// GPU buffers cannot be made (its data stays attached, without buffers).
// With no back end there is nothing to upload into: the mesh loads without
// GPU buffers.
#include "KivBase/Tasks/TaskPayload.h"
#include "KivRasterizer/Metal/MetalBuffers.h"
#include "KivRasterizer/ResourceLoaders.h"

#include <cstdint>
#include <string>

namespace Kiv::Rasterizer {

struct MeshData;
struct MeshEntry;
class MeshManager;
class ResourceList;

constexpr uint32_t kMeshDecodeTaskLabel = 0xC26FCBE1u;
constexpr uint32_t kMeshUploadTaskLabel = 0x54DA852Fu;
constexpr uint32_t kMeshFinishTaskLabel = 0xB80CA353u;
constexpr uint32_t kMeshDecodeContextId = 0xB875CA64u;

struct MeshStreamSource {
    const uint8_t* mpData = nullptr;
    uint32_t mByteSize = 0;
    uint32_t mStride = 0;
    uint8_t mUsage = 0;
};

struct MeshAttributeSource {
    uint8_t mSlot = 0;
    uint8_t mStream = 0;
    uint8_t mFormat = 0; // the layout's component type
    uint8_t mComponents = 0;
    uint32_t mOffset = 0;
};

// What the decode step read out of the record, for the upload step. Points
// into the record, which the store keeps until the upload has run.
class MeshDecodeContext : public Kiv::Base::TaskPayload {
public:
    static constexpr uint32_t kMaxNames = 32;
    static constexpr uint32_t kMaxSubMeshes = 32;
    static constexpr uint32_t kMaxStreams = kMaxLayoutBuffers;
    static constexpr uint32_t kMaxAttributes = 255;

    MeshData* mpData = nullptr;
    const char* mpNames[kMaxNames] = {};
    uint32_t mNameCount = 0;
    uint16_t mMaterialIndices[kMaxSubMeshes] = {};
    uint32_t mSubMeshCount = 0;
    float mBounds[6] = {};
    MeshStreamSource mStreams[kMaxStreams];
    MeshAttributeSource mAttributes[kMaxAttributes];
    const uint8_t* mpIndexData = nullptr;
    uint32_t mIndexCount = 0;
    uint8_t mIndexSizeCode = 0;
    uint32_t mVertexCount = 0;
    uint32_t mStreamCount = 0;
    uint32_t mAttributeCount = 0;
};

// Shared by the three steps; holds the load's reference on the entry (the
// one the mesh manager takes before it asks for the load) and gives it back
// when the finish step runs, or when the chain is cancelled before it.
class MeshLoadContext : public Kiv::Base::TaskPayload {
public:
    MeshLoadContext(MeshEntry* entry, MeshManager* store, uint32_t nameHash, const char* name);
    ~MeshLoadContext() override;
    void dropReference();

    MeshEntry* mpEntry;
    MeshManager* mpStore;
    uint32_t mNameHash;
    std::string mName;
    bool mbReferenceDropped = false;
    // Set by the upload step when the GPU buffers could not be made: the
    // finish step then leaves the entry not loaded.
    bool mbNotUploaded = false;
};

// Builds the three steps after loadTask and makes followUp wait for the
// upload; answers {decode, finish}, built but not submitted (submitting the
// load task starts them). {null, null}, with an Error line, for a null
// entry or load task or when no task can be had. A null store is the
// process's mesh manager; the name is for log lines.
LoadTasks buildMeshLoadChain(uint32_t nameHash, MeshEntry* entry, MeshManager* store, bool wait,
                             Kiv::Base::Task* loadTask, Kiv::Base::Task* followUp, const char* name = nullptr);

// The record decoder on its own: fills the context and a MeshData taken
// from the pools (under their lock). False, with the reason in `reason`, and
// every slot given back, when the record breaks a bound.
bool decodeMeshData(const uint8_t* record, uint32_t size, MeshManager& store, MeshDecodeContext& context,
                    const char** reason);
// A material name's path in the material list: the prefix and the name.
constexpr char kMeshMaterialPrefix[] = "build:/";
std::string meshMaterialPath(const char* name);
// Requests every material name from the list, then gives each sub-mesh a
// handle on its material (a reference of the list, which releasing the mesh
// data gives back). Without a list the materials stay null. Frame thread
// only, as every call into the list.
void resolveMeshMaterials(MeshDecodeContext& context, ResourceList* materials);
// True when a back end is bound to make GPU buffers with.
bool haveMeshBufferBackend();
// Makes the mesh data's GPU buffers from the context through the back end.
// False, with every buffer given back, when one cannot be made; true, with
// nothing made, when no back end is bound.
bool uploadMeshBuffers(MeshDecodeContext& context);
// Gives the mesh data's GPU buffers back (the mesh manager, before the data
// goes back to its pool).
void releaseMeshBuffers(MeshData& data);

} // namespace Kiv::Rasterizer
