#pragma once
// The process's one module registry. It owns the registered modules and runs
// each step over all of them: init, start and connect forward in
// registration order, shutdown, stop and disconnect backward. The registry is
// itself a module (kind 6) whose steps are those runs.
//
// Start-up and shutdown run on one thread (the main thread).
#include "KivBase/Modules/EngineModule.h"

#include <cstdint>
#include <vector>

namespace Kiv::Base {

class ModuleRegistry : public EngineModule {
public:
    ModuleRegistry() : EngineModule(kModuleRegistry) {}
    // Deletes every module still registered.
    ~ModuleRegistry() override;

    void init() override;
    void shutdown() override;
    void startModule() override;
    void stopModule() override;
    // Connects every module (all of them, whatever each answers); true when
    // all answered true.
    bool connect() override;
    void disconnect() override;

    // Appends the module (owned from now on) and sets its registry. Null and
    // a module registered already are ignored.
    void add(EngineModule* module);
    // The first module of the kind, or null.
    EngineModule* find(uint32_t kind) const;
    uint32_t moduleCount() const { return static_cast<uint32_t>(mModules.size()); }
    EngineModule* module(uint32_t index) const { return index < mModules.size() ? mModules[index] : nullptr; }

private:
    std::vector<EngineModule*> mModules;
};

// Called before each step the registry runs on a module: the step's name
// ("init", "shutdown", "start", "stop", "connect", "disconnect") and the
// module. One listener per process; null removes it.
using ModuleStepListener = void (*)(void* context, const char* step, const EngineModule& module);
void setModuleStepListener(ModuleStepListener listener, void* context);

// Appends the module to the registry (made when none exists yet).
void registerModule(EngineModule* module);
// Kind 6 answers the registry (made when none exists yet); any other kind
// the first module of that kind, or null.
EngineModule* findModule(uint32_t kind);
// Init all, then connect all (the answer is not used).
void startModules();
// Start all.
void beginModules();
// Stop all.
void endModules();
// Disconnect all, shut down all, then delete every module and the registry.
void shutdownModules();

} // namespace Kiv::Base
