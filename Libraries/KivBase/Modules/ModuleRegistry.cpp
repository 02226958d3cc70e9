/*
 * Keeps the process's single registry and runs each module step over its list, forward to bring
 * modules up and backward to take them down. The free functions drive it: startModules,
 * beginModules, endModules, then shutdownModules, which does not stop modules itself. Registering,
 * starting and looking up kind 6 create the registry on demand; ending and shutting down leave a
 * missing one alone.
 */
#include "KivBase/Modules/ModuleRegistry.h"

#include "KivBase/Log/Log.h"

#include <algorithm>

namespace Kiv::Base {

namespace {

ModuleRegistry* gRegistry = nullptr;
ModuleStepListener gListener = nullptr;
void* gListenerContext = nullptr;

void announce(const char* step, const EngineModule& module)
{
    if (gListener)
        gListener(gListenerContext, step, module);
}

ModuleRegistry* registryMadeOnce()
{
    if (!gRegistry)
        gRegistry = new ModuleRegistry();
    return gRegistry;
}

} // namespace

ModuleRegistry::~ModuleRegistry()
{
    for (auto it = mModules.rbegin(); it != mModules.rend(); ++it)
        delete *it;
    mModules.clear();
}

void ModuleRegistry::init()
{
    // The loop holds iterators into mModules, so a step must not register a module: push_back may
    // reallocate the list.
    for (EngineModule* module : mModules) {
        announce("init", *module);
        module->init();
    }
}

void ModuleRegistry::shutdown()
{
    // Backward, so a module goes down before those registered ahead of it, which it may still use.
    for (auto it = mModules.rbegin(); it != mModules.rend(); ++it) {
        announce("shutdown", **it);
        (*it)->shutdown();
    }
}

void ModuleRegistry::startModule()
{
    for (EngineModule* module : mModules) {
        announce("start", *module);
        module->startModule();
    }
}

void ModuleRegistry::stopModule()
{
    for (auto it = mModules.rbegin(); it != mModules.rend(); ++it) {
        announce("stop", **it);
        (*it)->stopModule();
    }
}

bool ModuleRegistry::connect()
{
    bool all = true;
    for (EngineModule* module : mModules) {
        announce("connect", *module);
        // No early exit: for the answers true, false, true the third module still connects and the
        // result is false.
        if (!module->connect()) {
            KIV_LOG(kLogWarning, "Modules: the module of kind %u did not connect", module->kind());
            all = false;
        }
    }
    return all;
}

void ModuleRegistry::disconnect()
{
    for (auto it = mModules.rbegin(); it != mModules.rend(); ++it) {
        announce("disconnect", **it);
        (*it)->disconnect();
    }
}

void ModuleRegistry::add(EngineModule* module)
{
    // A registry in its own list would call itself without end in each step.
    if (!module || module == this)
        return;
    // A second entry would run each step twice and delete the module twice.
    if (std::find(mModules.begin(), mModules.end(), module) != mModules.end())
        return;
    mModules.push_back(module);
    module->setRegistry(this);
}

EngineModule* ModuleRegistry::find(uint32_t kind) const
{
    for (EngineModule* module : mModules) {
        if (module->kind() == kind)
            return module;
    }
    return nullptr;
}

void setModuleStepListener(ModuleStepListener listener, void* context)
{
    gListener = listener;
    gListenerContext = listener ? context : nullptr;
}

void registerModule(EngineModule* module) { registryMadeOnce()->add(module); }

EngineModule* findModule(uint32_t kind)
{
    // The registry is not in its own list, so find would miss it.
    if (kind == kModuleRegistry)
        return registryMadeOnce();
    return gRegistry ? gRegistry->find(kind) : nullptr;
}

void startModules()
{
    ModuleRegistry* registry = registryMadeOnce();
    registry->init();
    // Connecting starts only after every init, so a module can use what a later one made in init.
    registry->connect();
}

void beginModules() { registryMadeOnce()->startModule(); }

void endModules()
{
    if (gRegistry)
        gRegistry->stopModule();
}

void shutdownModules()
{
    ModuleRegistry* registry = gRegistry;
    if (!registry)
        return;
    registry->disconnect();
    registry->shutdown();
    // Cleared before the delete, so a module destructor looking up another module gets null, not
    // the registry being destroyed.
    gRegistry = nullptr;
    delete registry;
}

EmptyModule* createEmptyModule()
{
    auto* module = new EmptyModule();
    registerModule(module);
    return module;
}

} // namespace Kiv::Base
