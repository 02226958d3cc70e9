/*
 * Maps hashed behaviour names to build functions and runs them on request. add stores the bytes of
 * the function pointer as a registry value; build hashes the name the same way, copies the pointer
 * out and calls it. Names with equal hashes share one entry.
 */
#include "KivGameplay/Common/Behavior/BehaviorTreeRegistry.h"

#include "KivBase/Hash/HashRegistry.h"
#include "KivBase/Hash/Lookup2.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeBuilder.h"

#include <cstring>

namespace Kiv::Gameplay {

namespace {

// Made on first use, so registrations from other static initialisers find
// it; freed at exit.
Kiv::Base::HashRegistry& table()
{
    static Kiv::Base::HashRegistry registry(sizeof(BehaviorTreeRegistry::BuildFn));
    return registry;
}

uint32_t keyOf(const char* name)
{
    return Kiv::Base::hashLookup2(name, static_cast<uint32_t>(std::strlen(name)), Kiv::Base::kLookup2TypeSeed);
}

} // namespace

void BehaviorTreeRegistry::add(const char* name, BuildFn builder)
{
    if (!name || !builder)
        return;
    Kiv::Base::HashRegistry& registry = table();
    Kiv::Base::HashPair* pair = registry.insert(keyOf(name));
    if (!pair) {
        KIV_LOG(Kiv::Base::kLogError, "BehaviorTreeRegistry: no memory to register \"%s\"", name);
        return;
    }
    // A pair that already has a value is overwritten in place, so registering a name again appends
    // nothing.
    if (pair->index != Kiv::Base::HashRegistry::kNone) {
        if (void* value = registry.value(pair->index)) {
            std::memcpy(value, &builder, sizeof(builder));
            return;
        }
    }
    const uint32_t index = registry.append(&builder);
    if (index == Kiv::Base::HashRegistry::kNone) {
        KIV_LOG(Kiv::Base::kLogError, "BehaviorTreeRegistry: no memory to register \"%s\"", name);
        return;
    }
    // Set only after append has succeeded, so a failed append never gives the pair a new index.
    pair->index = index;
}

bool BehaviorTreeRegistry::build(BehaviorTree* tree, const char* name, const char* argument)
{
    if (!tree || !name)
        return false;
    const Kiv::Base::HashRegistry& registry = table();
    const uint32_t index = registry.find(keyOf(name));
    const void* value = index == Kiv::Base::HashRegistry::kNone ? nullptr : registry.value(index);
    if (!value)
        return false;
    BuildFn function = nullptr;
    std::memcpy(&function, value, sizeof(function));
    if (!function)
        return false;
    // The builder lives only for this call, so a build function must not keep a reference to it.
    // True is returned even if the function added no nodes.
    BehaviorTreeBuilder builder(tree);
    function(builder, argument);
    return true;
}

void BehaviorTreeRegistry::clear() { table().clear(); }

} // namespace Kiv::Gameplay
