#pragma once
// The gameplay world module (kind 3): starts navigation, the null physics
// world, the decay-grid set, the world (block, component types, tables,
// queues) and the response rules, and connects the "defData" and
// "responseData" stores with their loaders.
#include "KivBase/Modules/EngineModule.h"
#include "KivBase/World/WorldSetup.h"

#include <cstdint>

namespace Kiv::DataMgr {
class DataCoreModule;
class DefinitionLoader;
} // namespace Kiv::DataMgr

namespace Kiv::Gameplay {

class ResponseDocumentSource;

class WorldModule : public Kiv::Base::EngineModule {
public:
    // Bit 0 of the world flags asks for the default concurrent queue.
    static constexpr uint32_t kWorldDefaultQueue = 1;

    WorldModule(uint32_t blockSize, ComponentRegistrationCallback registration, uint32_t flags, uint32_t reservedBytes,
                uint32_t poolBytes)
        : EngineModule(Kiv::Base::kModuleGameplayWorld), mBlockSize(blockSize), mReservedBytes(reservedBytes),
          mPoolBytes(poolBytes), mpRegistration(registration), mFlags(flags)
    {
    }
    // Frees loaders that disconnect did not get to.
    ~WorldModule() override;

    void init() override;
    void shutdown() override;
    // markWorldBlock / resetWorld.
    void startModule() override;
    void stopModule() override;
    // Installs the definition and response loaders and adds "defData" and
    // "responseData" to the data core's scheduler. False, making nothing,
    // without a scheduler.
    bool connect() override;
    // Uninstalls and deletes both loaders; the data core deletes the stores.
    void disconnect() override;

    uint32_t blockSize() const { return mBlockSize; }
    uint32_t reservedBytes() const { return mReservedBytes; }
    uint32_t poolBytes() const { return mPoolBytes; }
    uint32_t flags() const { return mFlags; }
    Kiv::DataMgr::DataCoreModule* dataCore() const { return mpDataCore; }
    Kiv::DataMgr::DefinitionLoader* definitionLoader() const { return mpDefinitionLoader; }
    ResponseDocumentSource* responseLoader() const { return mpResponseLoader; }

private:
    void releaseLoaders();

    uint32_t mBlockSize;
    uint32_t mReservedBytes;
    uint32_t mPoolBytes;
    ComponentRegistrationCallback mpRegistration;
    uint32_t mFlags;
    Kiv::DataMgr::DataCoreModule* mpDataCore = nullptr;
    Kiv::DataMgr::DefinitionLoader* mpDefinitionLoader = nullptr;
    ResponseDocumentSource* mpResponseLoader = nullptr;
};

// Makes the module and registers it.
WorldModule* createWorldModule(uint32_t blockSize, ComponentRegistrationCallback registration, uint32_t flags,
                               uint32_t reservedBytes, uint32_t poolBytes);

} // namespace Kiv::Gameplay
