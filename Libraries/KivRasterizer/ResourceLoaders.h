#pragma once
// The renderer's resource-creation tasks, built into a loading chain. For
// each call: the first task depends on the input task (decode for shaders,
// read for textures) and reads its output record with the id
// kResourceBufferId (ResourceBuffer.h); the release task, when given, is made
// to wait for the first task, so the record stays alive while it is read; the
// last task runs after the first and marks the resource ready. With
// runInline true the tasks carry no queue (they run on the thread that
// finishes the input task); otherwise they run on the render queue. The
// caller makes its waiter depend on the last task and submits the chain.
// A cancelled input cancels both tasks: they complete without running.
// Meshes load through their own chain (Meshes/MeshLoad.h).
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

struct ShaderRecord;
struct TextureRecord;
class ResourceList;
class ResourceManager;

struct LoadTasks {
    Kiv::Base::Task* mpFirst;
    Kiv::Base::Task* mpLast;
};

// {null, null}, with an Error line, when the resource or the input task is
// null, or no task can be had.
// Shaders (FrontEnd/ShaderLoadChain.cpp) load in three steps after the
// decode: "parse" on the finishing thread, "build" on the render queue,
// "done" on the update queue (all on the finishing thread with runInline);
// the release task waits for "parse".
LoadTasks loadShader(const char* path, ShaderRecord* record, ResourceList* list, bool runInline,
                     Kiv::Base::Task* decodeTask, Kiv::Base::Task* releaseTask);
LoadTasks loadTexture(uint32_t nameHash, TextureRecord* texture, ResourceManager* manager, bool runInline,
                      Kiv::Base::Task* readTask, Kiv::Base::Task* releaseTask);

} // namespace Kiv::Rasterizer
