/*
 * Keeps three hash tables of function pointers, for level-logic blocks, shot blocks and
 * level-logic definitions, all filled through insert and read through lookup. Definitions arrive
 * in two stages: static LevelLogicDefinitionLink objects chain their nodes into a list, and
 * registerAll later hashes the names and puts the build thunks into the table. Creating or
 * building looks up the hash and calls the function found, so the tables must be filled first.
 */
#include "KivGameplay/Common/Blocks/BlockRegistries.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Hash/HashRegistry.h"

namespace Kiv::Gameplay {

namespace {

using Kiv::Base::HashPair;
using Kiv::Base::HashRegistry;

// The three tables: block factories and build thunks are one pointer each.
// Plain globals: static initialisers of content only link definition nodes,
// they never touch a table.
HashRegistry gLevelBlocks(sizeof(LevelLogicBlockFactory));
// The element size has to match the Value type that insert and lookup are used with, because
// lookup casts the stored address back to that type.
HashRegistry gShotBlocks(sizeof(ShotBlockFactory));
HashRegistry gDefinitions(sizeof(LevelLogicBuildThunk));

template <class Value>
uint32_t insert(HashRegistry& registry, uint32_t hash, Value value)
{
    HashPair* pair = registry.insertNew(hash);
    if (!pair)
        return HashRegistry::kNone;
    // The pair holds the position of the value in the registry's storage, not the value itself;
    // lookup follows that index.
    pair->index = registry.append(&value);
    return pair->index;
}

// The value stored under the hash, or null: a modulo and a short downward
// probe (the table is never more than half full, so a free pair ends it).
template <class Value>
Value lookup(const HashRegistry& registry, uint32_t hash)
{
    const uint32_t capacity = registry.capacity();
    // An empty registry has no slots, and the modulo below would divide by zero.
    if (capacity == 0)
        return nullptr;
    const HashPair* pairs = registry.pairs();
    uint32_t slot = hash % capacity;
    for (;;) {
        const HashPair& pair = pairs[slot];
        // The free mark is tested before the key, so whatever key a free pair holds cannot count
        // as a match.
        if (pair.index == HashRegistry::kNone)
            return nullptr;
        if (pair.key == hash)
            break;
        // Steps down and wraps at the bottom: with 8 slots, hash 16 starts at slot 0, then tries
        // 7, then 6.
        slot = slot == 0 ? capacity - 1 : slot - 1;
    }
    const auto* value = static_cast<const Value*>(registry.value(pairs[slot].index));
    return value ? *value : nullptr;
}

// Constant-initialised to null before any static constructor runs, so content can link its nodes
// whatever the order of the source files.
DefinitionListNode* gpDefinitions = nullptr;

} // namespace

uint32_t LevelLogicBlockRegistry::registerFactory(uint32_t hash, LevelLogicBlockFactory factory)
{
    return insert(gLevelBlocks, hash, factory);
}

LevelLogicBlock* LevelLogicBlockRegistry::create(uint32_t hash, const char*, const void* params)
{
    LevelLogicBlockFactory factory = lookup<LevelLogicBlockFactory>(gLevelBlocks, hash);
    return factory ? factory(params) : nullptr;
}

void LevelLogicBlockRegistry::clear() { gLevelBlocks.empty(); }

uint32_t LevelLogicBlockRegistry::slotCount() { return gLevelBlocks.capacity(); }

uint32_t LevelLogicBlockRegistry::entryCount() { return gLevelBlocks.usedCount(); }

uint32_t ShotBlockRegistry::registerFactory(uint32_t hash, ShotBlockFactory factory)
{
    return insert(gShotBlocks, hash, factory);
}

ShotBlock* ShotBlockRegistry::create(uint32_t hash, const char*, const void* params)
{
    ShotBlockFactory factory = lookup<ShotBlockFactory>(gShotBlocks, hash);
    return factory ? factory(params) : nullptr;
}

void ShotBlockRegistry::clear() { gShotBlocks.empty(); }

uint32_t ShotBlockRegistry::slotCount() { return gShotBlocks.capacity(); }

uint32_t ShotBlockRegistry::entryCount() { return gShotBlocks.usedCount(); }

LevelLogicDefinitionLink::LevelLogicDefinitionLink(const char* name, LevelLogicBuildThunk build)
    : mNode{name, build, nullptr}
{
    // The list points into this object and does not copy the node, so the object and its name text
    // must outlive every use of the list.
    LevelLogicDefinitionRegistry::link(&mNode);
}

void LevelLogicDefinitionRegistry::link(DefinitionListNode* node)
{
    if (!node)
        return;
    // Adding at the head makes the list run from the last linked node to the first. Linking one
    // node twice would break the chain.
    node->mpNext = gpDefinitions;
    gpDefinitions = node;
}

const DefinitionListNode* LevelLogicDefinitionRegistry::list() { return gpDefinitions; }

void LevelLogicDefinitionRegistry::registerAll()
{
    // The list is only read, so it can fill the table again after a clear; a second call without
    // one would insert every definition twice.
    for (const DefinitionListNode* node = gpDefinitions; node; node = node->mpNext)
        registerDefinition(Kiv::Base::hashFnv1a(node->mpName), node->mpBuild);
}

uint32_t LevelLogicDefinitionRegistry::registerDefinition(uint32_t hash, LevelLogicBuildThunk build)
{
    return insert(gDefinitions, hash, build);
}

void LevelLogicDefinitionRegistry::build(CLevelLogic* component, uint32_t hash)
{
    if (LevelLogicBuildThunk thunk = lookup<LevelLogicBuildThunk>(gDefinitions, hash))
        thunk(component);
}

void LevelLogicDefinitionRegistry::clear() { gDefinitions.empty(); }

uint32_t LevelLogicDefinitionRegistry::slotCount() { return gDefinitions.capacity(); }

} // namespace Kiv::Gameplay
