#pragma once
// The presentation module (kind 4): starts the renderer, animation, the
// geometry engines, particles, the fog of war, the composite scene graph,
// sound and UI, and connects the "animData", "meshData", "shaderData" and
// "texData" stores with their loaders.
#include "KivBase/Modules/EngineModule.h"

#include <cstdint>

namespace Kiv::DataMgr {
class AnimLoader;
class DataCoreModule;
class MeshLoader;
class ShaderLoader;
class TextureLoader;
} // namespace Kiv::DataMgr

namespace Kiv::Rasterizer {

struct FrameArenas;
using FrameMemory = FrameArenas;
struct LightSets;

// Asked with the renderer's light sets during init; its answer goes to the
// global shader parameters and the particle system.
using PresentationStartupCallback = bool (*)(LightSets* lightSets);

class PresentationModule : public Kiv::Base::EngineModule {
public:
    PresentationModule(uint32_t soundMemorySize, uint32_t soundFlags, PresentationStartupCallback callback)
        : EngineModule(Kiv::Base::kModulePresentation), mpStartup(callback), mSoundMemorySize(soundMemorySize),
          mSoundFlags(soundFlags)
    {
    }
    // Frees what shutdown and disconnect did not get to.
    ~PresentationModule() override;

    void init() override;
    void shutdown() override;
    // Installs the four loaders in their managers and adds the four stores to
    // the data core's scheduler. False, making nothing, without a scheduler.
    bool connect() override;
    // Uninstalls and deletes the loaders; the data core deletes the stores.
    void disconnect() override;

    FrameMemory* frameMemory() const { return mpFrameMemory; }
    void* soundMemory() const { return mpSoundMemory; }
    uint32_t soundMemorySize() const { return mSoundMemorySize; }
    uint32_t soundFlags() const { return mSoundFlags; }
    // What connect found: the module of kind 2 (never registered) and the data core.
    Kiv::Base::EngineModule* unusedModule() const { return mpUnusedModule; }
    Kiv::DataMgr::DataCoreModule* dataCore() const { return mpDataCore; }

private:
    void releaseLoaders();
    void releaseMemory();

    Kiv::DataMgr::DataCoreModule* mpDataCore = nullptr;
    Kiv::Base::EngineModule* mpUnusedModule = nullptr;
    FrameMemory* mpFrameMemory = nullptr;
    Kiv::DataMgr::ShaderLoader* mpShaderLoader = nullptr;
    Kiv::DataMgr::TextureLoader* mpTextureLoader = nullptr;
    Kiv::DataMgr::MeshLoader* mpMeshLoader = nullptr;
    Kiv::DataMgr::AnimLoader* mpAnimLoader = nullptr;
    PresentationStartupCallback mpStartup;
    uint32_t mSoundMemorySize;
    void* mpSoundMemory = nullptr;
    uint32_t mSoundFlags;
};

// Makes the module and registers it.
PresentationModule* createPresentationModule(uint32_t soundMemorySize, uint32_t soundFlags,
                                             PresentationStartupCallback callback);

} // namespace Kiv::Rasterizer
