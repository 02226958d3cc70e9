/*
 * Puts the pool class's methods behind a table of plain functions, so that a caller can run a pool
 * through pointers alone. The table is constant and holds no state; each call works on the pool it
 * is given.
 */
#include "KivBase/DataMgr/DefinitionPoolOps.h"

#include "KivBase/World/DefinitionPools.h"
#include "KivRTTI/Data/DefinitionPool.h"

namespace Kiv::DataMgr {

namespace {

using Kiv::Gameplay::DefinitionPool;

DefinitionPool* create(void* memory, uint32_t bytes)
{
    auto* pool = new DefinitionPool();
    // init() takes the size before the memory, the reverse of create().
    pool->init(bytes, memory);
    return pool;
}

void destroy(DefinitionPool* pool) { delete pool; }

void* find(const DefinitionPool* pool, uint32_t nameHash, const Kiv::RTTI::TypeInfo** outType)
{
    return pool->find(nameHash, outType);
}

void* findByName(const DefinitionPool* pool, const char* name, const Kiv::RTTI::TypeInfo** outType)
{
    return pool->findByName(name, outType);
}

void reset(DefinitionPool* pool) { pool->clear(); }

uint32_t usedBytes(const DefinitionPool* pool) { return pool->used(); }

uint32_t capacityBytes(const DefinitionPool* pool) { return pool->capacity(); }

// Filled by position, so the order must follow the struct's fields; swapping the two size
// functions would still compile.
const Kiv::Gameplay::DefinitionPoolOps kOps = {create, destroy, find, findByName, reset, usedBytes, capacityBytes};

} // namespace

const Kiv::Gameplay::DefinitionPoolOps* definitionPoolOps() { return &kOps; }

} // namespace Kiv::DataMgr
