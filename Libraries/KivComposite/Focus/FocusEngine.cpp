/*
 * Keeps two process-wide stores behind the focus engines: a stack of engine pointers whose last
 * element is the top, and a registry that maps type ids to factory functions. Attaching an engine
 * enters it in the stack or takes it out, bringToTop reorders it, and the base destructor takes it
 * out, so a destroyed engine leaves no pointer behind. The stack does not own its engines. Factory
 * lookups go through factoriesWithDefault, which adds the directional engine on first use.
 */
#include "KivComposite/Focus/FocusEngine.h"

#include "KivBase/Hash/HashRegistry.h"
#include "KivBase/Log/Log.h"
#include "KivComposite/Focus/DirectionalFocusEngine.h"
#include "KivComposite/Node/Node.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace Kiv::Composite {

namespace {

// A function-local static is built on the first call, so the stack exists even if an engine is
// registered during static initialisation.
std::vector<FocusEngine*>& engineStack()
{
    static std::vector<FocusEngine*> stack;
    return stack;
}

struct FactoryEntry {
    FocusEngineFactory mFactory;
};

struct FactoryRegistry {
    Kiv::Base::HashRegistry mRegistry{sizeof(FactoryEntry)};
    bool mbDefaultRegistered = false;
};

FactoryRegistry& factories()
{
    static FactoryRegistry registry;
    return registry;
}

FocusEngine* createDirectionalEngine() { return new DirectionalFocusEngine(); }

void storeFactory(FactoryRegistry& registry, uint32_t typeId, FocusEngineFactory factory)
{
    const uint32_t index = registry.mRegistry.find(typeId);
    if (index != Kiv::Base::HashRegistry::kNone) {
        auto* entry = static_cast<FactoryEntry*>(registry.mRegistry.value(index));
        // A known id keeps its slot and only the pointer is swapped. The release store pairs with
        // the acquire loads in createFocusEngine and hasFocusEngineFactory.
        std::atomic_ref<FocusEngineFactory>(entry->mFactory).store(factory, std::memory_order_release);
        return;
    }
    const FactoryEntry entry{factory};
    // The value goes in first because the pair made for the id has to carry its index; a failed
    // append skips the insert.
    const uint32_t added = registry.mRegistry.append(&entry);
    Kiv::Base::HashPair* pair = added == Kiv::Base::HashRegistry::kNone ? nullptr : registry.mRegistry.insert(typeId);
    if (!pair) {
        KIV_LOG(Kiv::Base::kLogError, "focus engine factory 0x%08X: no memory", typeId);
        return;
    }
    pair->index = added;
}

FactoryRegistry& factoriesWithDefault()
{
    FactoryRegistry& registry = factories();
    if (!registry.mbDefaultRegistered) {
        registry.mbDefaultRegistered = true;
        storeFactory(registry, DirectionalFocusEngine::TYPE, &createDirectionalEngine);
    }
    return registry;
}

} // namespace

FocusEngine::~FocusEngine() { registerFocusEngine(this, false); }

void FocusEngine::attach(Node* node)
{
    mpNode = node;
    // An engine already in the stack keeps its place, since adding does not reorder; a null node
    // counts as not visible and removes it.
    registerFocusEngine(this, node && node->isVisible());
}

bool FocusEngine::bringToTop()
{
    std::vector<FocusEngine*>& stack = engineStack();
    if (!stack.empty() && stack.back() == this)
        return false;
    // Raising A in the stack A, B, C gives B, C, A. An engine that was not in the stack is simply
    // appended.
    stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
    stack.push_back(this);
    return true;
}

void registerFocusEngine(FocusEngine* engine, bool add)
{
    if (!engine)
        return;
    std::vector<FocusEngine*>& stack = engineStack();
    const auto found = std::find(stack.begin(), stack.end(), engine);
    if (add) {
        if (found == stack.end())
            stack.push_back(engine);
        return;
    }
    if (found == stack.end())
        return;
    stack.erase(found);
    if (stack.empty())
        stack.shrink_to_fit();
}

bool isTopFocusEngine(const FocusEngine* engine)
{
    const std::vector<FocusEngine*>& stack = engineStack();
    return engine && !stack.empty() && stack.back() == engine;
}

uint32_t getFocusEngineCount() { return uint32_t(engineStack().size()); }

FocusEngine* createFocusEngine(uint32_t typeId)
{
    FactoryRegistry& registry = factoriesWithDefault();
    const uint32_t index = registry.mRegistry.find(typeId);
    if (index == Kiv::Base::HashRegistry::kNone)
        return nullptr;
    auto* entry = static_cast<FactoryEntry*>(registry.mRegistry.value(index));
    if (!entry)
        return nullptr;
    const FocusEngineFactory factory =
        std::atomic_ref<FocusEngineFactory>(entry->mFactory).load(std::memory_order_acquire);
    return factory ? factory() : nullptr;
}

bool hasFocusEngineFactory(uint32_t typeId)
{
    FactoryRegistry& registry = factoriesWithDefault();
    const uint32_t index = registry.mRegistry.find(typeId);
    if (index == Kiv::Base::HashRegistry::kNone)
        return false;
    auto* entry = static_cast<FactoryEntry*>(registry.mRegistry.value(index));
    return entry && std::atomic_ref<FocusEngineFactory>(entry->mFactory).load(std::memory_order_acquire) != nullptr;
}

void registerFocusEngineFactory(uint32_t typeId, FocusEngineFactory factory)
{
    if (!factory)
        return;
    // The default is stored before the caller's factory, so a factory given for the directional
    // type id replaces it and is not overwritten by a later first use.
    storeFactory(factoriesWithDefault(), typeId, factory);
}

} // namespace Kiv::Composite
