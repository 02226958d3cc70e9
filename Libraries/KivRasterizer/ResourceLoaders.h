#pragma once
// The renderer's resource-creation tasks, built into a loading chain. For
// each call: the first task depends on the input task (decode for meshes and
// shaders, read for textures) and reads its output record with the id
// kResourceBufferId (ResourceBuffer.h); the release task, when given, is made
// to wait for the first task, so the record stays alive while it is read; the
// last task runs after the first and marks the resource ready. With
// runInline true the tasks carry no queue (they run on the thread that
// finishes the input task); otherwise they run on the render queue. The
// caller makes its waiter depend on the last task and submits the chain.
// A cancelled input cancels both tasks: they complete without running.
// A mesh is the mesh manager's entry: its last task marks it loaded (state
// 1) and tells its observers through the manager, and drops the load's
// reference; a missing record leaves it not loaded.
// Textures (FrontEnd/TextureLoadChain.cpp) load in three steps: "decode"
// on the finishing thread, "create" on the render queue, "finish" on the
// update queue (all on the finishing thread with runInline); the release
// task waits for "create". A missing or unreadable file leaves the record
// loading (state 0) and gives back the load's reference.
#include <cstdint>

namespace Kiv::Base {
class Task;
}

namespace Kiv::Rasterizer {

struct MeshEntry;
using Mesh = MeshEntry;
struct ShaderRecord;
struct TextureRecord;
class MeshManager;
class ResourceList;
class ResourceManager;

struct LoadTasks {
    Kiv::Base::Task* mpFirst;
    Kiv::Base::Task* mpLast;
};

// {null, null}, with an Error line, when the resource or the input task is
// null, or no task can be had.
LoadTasks loadMesh(uint32_t nameHash, Mesh* mesh, MeshManager* manager, bool runInline,
                   Kiv::Base::Task* decodeTask, Kiv::Base::Task* releaseTask);
// Shaders (FrontEnd/ShaderLoadChain.cpp) load in three steps after the
// decode: "parse" on the finishing thread, "build" on the render queue,
// "done" on the update queue (all on the finishing thread with runInline);
// the release task waits for "parse".
LoadTasks loadShader(const char* path, ShaderRecord* record, ResourceList* list, bool runInline,
                     Kiv::Base::Task* decodeTask, Kiv::Base::Task* releaseTask);
LoadTasks loadTexture(uint32_t nameHash, TextureRecord* texture, ResourceManager* manager, bool runInline,
                      Kiv::Base::Task* readTask, Kiv::Base::Task* releaseTask);

} // namespace Kiv::Rasterizer
