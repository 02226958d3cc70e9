#pragma once
// Shaders: named materials loaded once from the "shaderData" store, each
// with up to 16 programs indexed by pass-name index, and the resource list
// that keeps them by name with a reference count and hands out handles.
// Requests and releases run on the frame thread; a mutex guards the pools,
// which the load chain's build step and the engines' jobs share.
#include "KivRasterizer/FrontEnd/ShaderData.h"
#include "KivRasterizer/FrontEnd/SlotQueue.h"
#include "KivRasterizer/LoaderExtras.h"
#include "KivRasterizer/Metal/MetalPrograms.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace Kiv::Base {
class Task;
}

namespace Kiv::Rasterizer {

class ResourceManager;
class ShaderParamBlock;

constexpr uint32_t kShaderPassSlots = 16;
constexpr uint32_t kShaderRecordCount = 4096;
constexpr uint32_t kShaderHandleCount = 8192;

// One program of a shader, made by the build step.
struct ShaderProgram {
    ~ShaderProgram();
    bool hasTag(uint8_t tag) const;

    Program mProgram = {};
    bool mbHasBackendProgram = false;
    ShaderParamBlock* mpBlock = nullptr;
    uint64_t mStateWords[2] = {};
    uint32_t mTagCount = 0;
    uint8_t mTags[kMaxShaderTags] = {};
};

struct ShaderRecord {
    int32_t mRefCount = 0;
    uint32_t mNameHash = 0;
    // Set from the request until the load chain's last step; a record whose
    // last handle goes while it loads is freed by that step.
    bool mbLoading = false;
    bool mbOrphaned = false;
    // Null: no program for that pass. Several indexes may share one.
    ShaderProgram* mpPrograms[kShaderPassSlots] = {};
};

class ShaderHandle {
public:
    // Forgets the record and releases and frees the override block.
    void reset();

    ShaderRecord* mpRecord = nullptr;
    ShaderParamBlock* mpOverrides = nullptr;
};

class ResourceList {
public:
    ResourceList() = default;
    ~ResourceList();
    ResourceList(const ResourceList&) = delete;
    ResourceList& operator=(const ResourceList&) = delete;

    // The process's list; its pools exist between create and destroy, its
    // loader is kept across them.
    static ResourceList* getInstance();
    ShaderLoaderExtras* getLoader() const { return mpLoader; }
    void setLoader(ShaderLoaderExtras* loader) { mpLoader = loader; }

    // Makes the pools and links the texture manager; a second call keeps
    // the first pools.
    void create(ResourceManager* textures);
    // Frees every record with its programs and the pools.
    void destroy();
    bool isCreated() const { return mpRecords != nullptr; }
    ResourceManager* textures() const { return mpTextures; }

    // Starts loading a shader not known yet; nothing without a loader or
    // pools, for a known path, or with the record pool full (one Warning).
    void request(const char* path);
    // A new handle on a requested shader (reference + 1). Null for a path
    // never requested, and with the handle pool full (one Warning).
    ShaderHandle* find(const char* path);
    // Drops the handle's reference; the last frees the record and its
    // programs, each shared program once.
    void release(ShaderHandle* handle);

    ShaderRecord* findRecord(const char* path) const;
    uint32_t recordsInUse() const;
    uint32_t handlesInUse() const;
    static uint32_t pathHash(const char* path);
    // Changes with every destroy: a load chain started before does nothing.
    uint32_t generation() const { return mGeneration; }

    // The load chain's last step: the record is loaded; freed when its last
    // handle went meanwhile. Nothing when the list was destroyed since
    // generation was read.
    void finishLoad(ShaderRecord* record, uint32_t generation);
    // Runs build under the pool mutex unless the list was destroyed since
    // generation was read.
    bool buildIfCurrent(ParsedShader& parsed, ShaderRecord* record, uint32_t generation);

private:
    void freeRecord(ShaderRecord* record);

    std::unique_ptr<ShaderHandle[]> mpHandles;
    SlotQueue mHandleSlots;
    std::unique_ptr<ShaderRecord[]> mpRecords;
    SlotQueue mRecordSlots;
    mutable std::mutex mPoolMutex;
    std::map<uint32_t, ShaderRecord*> mByName;
    ShaderLoaderExtras* mpLoader = nullptr;
    ResourceManager* mpTextures = nullptr;
    uint32_t mGeneration = 0;
};

// The landed callers' name for the shader list.
using ShaderManager = ResourceList;

// The list while its pools exist, else null.
ResourceList* getShaderResourceList();

// The build step of a parsed shader (render queue): drops programs whose
// tag 0 the device lacks (feature 6), gets texture and ramp handles, makes
// the back-end programs and fills the record's pass slots.
void buildShader(ParsedShader& parsed, ShaderRecord* record);

} // namespace Kiv::Rasterizer
