#include "KivGameplay/Common/Blocks/BlockRegistries.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Hash/HashRegistry.h"

namespace Kiv::Gameplay {

namespace {

using Kiv::Base::HashPair;
using Kiv::Base::HashRegistry;

// One table per registry, made on first use and kept for the process.
template <class Value>
HashRegistry& table()
{
    static HashRegistry registry(sizeof(Value));
    return registry;
}

template <class Value>
uint32_t insert(uint32_t hash, Value value)
{
    HashRegistry& registry = table<Value>();
    HashPair* pair = registry.insertNew(hash);
    if (!pair)
        return HashRegistry::kNone;
    pair->index = registry.append(&value);
    return pair->index;
}

template <class Value>
Value lookup(uint32_t hash)
{
    const HashRegistry& registry = table<Value>();
    if (registry.capacity() == 0)
        return nullptr;
    const uint32_t index = registry.find(hash);
    if (index == HashRegistry::kNone)
        return nullptr;
    const auto* value = static_cast<const Value*>(registry.value(index));
    return value ? *value : nullptr;
}

DefinitionListNode* gpDefinitions = nullptr;

} // namespace

uint32_t LevelLogicBlockRegistry::registerFactory(uint32_t hash, LevelLogicBlockFactory factory)
{
    return insert(hash, factory);
}

LevelLogicBlock* LevelLogicBlockRegistry::create(uint32_t hash, const char*, const void* params)
{
    LevelLogicBlockFactory factory = lookup<LevelLogicBlockFactory>(hash);
    return factory ? factory(params) : nullptr;
}

void LevelLogicBlockRegistry::clear() { table<LevelLogicBlockFactory>().empty(); }

uint32_t LevelLogicBlockRegistry::slotCount() { return table<LevelLogicBlockFactory>().capacity(); }

uint32_t ShotBlockRegistry::registerFactory(uint32_t hash, ShotBlockFactory factory) { return insert(hash, factory); }

ShotBlock* ShotBlockRegistry::create(uint32_t hash, const char*, const void* params)
{
    ShotBlockFactory factory = lookup<ShotBlockFactory>(hash);
    return factory ? factory(params) : nullptr;
}

void ShotBlockRegistry::clear() { table<ShotBlockFactory>().empty(); }

uint32_t ShotBlockRegistry::slotCount() { return table<ShotBlockFactory>().capacity(); }

LevelLogicDefinitionLink::LevelLogicDefinitionLink(const char* name, LevelLogicBuildThunk build)
    : mNode{name, build, nullptr}
{
    LevelLogicDefinitionRegistry::link(&mNode);
}

void LevelLogicDefinitionRegistry::link(DefinitionListNode* node)
{
    if (!node)
        return;
    node->mpNext = gpDefinitions;
    gpDefinitions = node;
}

const DefinitionListNode* LevelLogicDefinitionRegistry::list() { return gpDefinitions; }

void LevelLogicDefinitionRegistry::registerAll()
{
    for (const DefinitionListNode* node = gpDefinitions; node; node = node->mpNext)
        registerDefinition(Kiv::Base::hashFnv1a(node->mpName), node->mpBuild);
}

uint32_t LevelLogicDefinitionRegistry::registerDefinition(uint32_t hash, LevelLogicBuildThunk build)
{
    return insert(hash, build);
}

void LevelLogicDefinitionRegistry::build(CLevelLogic* component, uint32_t hash)
{
    if (LevelLogicBuildThunk thunk = lookup<LevelLogicBuildThunk>(hash))
        thunk(component);
}

void LevelLogicDefinitionRegistry::clear() { table<LevelLogicBuildThunk>().empty(); }

uint32_t LevelLogicDefinitionRegistry::slotCount() { return table<LevelLogicBuildThunk>().capacity(); }

} // namespace Kiv::Gameplay
