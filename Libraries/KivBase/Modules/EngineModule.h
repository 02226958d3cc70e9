#pragma once
// An engine module: one of the engine's large services, started and stopped
// through six steps that the module registry runs over every module. Steps a
// module does not override do nothing; connect then answers true.
#include <cstdint>

namespace Kiv::Base {

class ModuleRegistry;

enum ModuleKind : uint32_t {
    kModuleEmpty = 0,
    kModuleDataCore = 1,
    kModuleUnused = 2, // looked up, never registered
    kModuleGameplayWorld = 3,
    kModulePresentation = 4,
    kModuleInput = 5,
    kModuleRegistry = 6,
};

class EngineModule {
public:
    explicit EngineModule(uint32_t kind) : mKind(kind) {}
    virtual ~EngineModule() = default;
    EngineModule(const EngineModule&) = delete;
    EngineModule& operator=(const EngineModule&) = delete;

    virtual void init() {}
    virtual void shutdown() {}
    virtual void startModule() {}
    virtual void stopModule() {}
    virtual bool connect() { return true; }
    virtual void disconnect() {}

    uint32_t kind() const { return mKind; }
    // The registry the module was registered with, or null.
    ModuleRegistry* registry() const { return mpRegistry; }
    void setRegistry(ModuleRegistry* registry) { mpRegistry = registry; }

private:
    uint32_t mKind;
    ModuleRegistry* mpRegistry = nullptr;
};

// The module that does nothing in every step.
class EmptyModule : public EngineModule {
public:
    EmptyModule() : EngineModule(kModuleEmpty) {}
};

// Makes an empty module and registers it.
EmptyModule* createEmptyModule();

} // namespace Kiv::Base
