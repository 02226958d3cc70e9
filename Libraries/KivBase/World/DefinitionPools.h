#pragma once
// The registry of definition pools: pools carved one after another from the
// region of the world block reserved for them, addressed by their index.
//
// The pool format belongs to the data layer above this library, which
// supplies the operations on a pool (DefinitionPoolOps) before the world is
// set up, and installs its loader once the data manager runs.
#include <cstdint>

namespace Kiv::RTTI {
struct TypeInfo;
}

namespace Kiv::Gameplay {

class DefinitionPool;

struct DefinitionPoolOps {
    // A pool over the memory, or null.
    DefinitionPool* (*mpCreate)(void* memory, uint32_t bytes);
    void (*mpDestroy)(DefinitionPool* pool);
    void* (*mpFind)(const DefinitionPool* pool, uint32_t nameHash, const Kiv::RTTI::TypeInfo** outType);
    void* (*mpFindByName)(const DefinitionPool* pool, const char* name, const Kiv::RTTI::TypeInfo** outType);
    // Forgets every definition of the pool.
    void (*mpReset)(DefinitionPool* pool);
    uint32_t (*mpUsedBytes)(const DefinitionPool* pool);
    uint32_t (*mpCapacityBytes)(const DefinitionPool* pool);
};

// The operations the registry uses from now on; null removes them (every
// add answers -1 then). The table must outlive the world.
void setDefinitionPoolOps(const DefinitionPoolOps* ops);
const DefinitionPoolOps* getDefinitionPoolOps();

// Requests the definition documents of a bundle into a pool.
class DefinitionPoolLoader {
public:
    virtual ~DefinitionPoolLoader() = default;
    // (bundle name or null, key or null, pool index)
    virtual bool load(const char* bundleName, const char* key, int32_t poolIndex) = 0;
};

class DefinitionPools {
public:
    // Over `capacity` bytes at `memory` (null or 0: no memory).
    DefinitionPools(void* memory, uint32_t capacity);
    // Destroys every pool.
    ~DefinitionPools();
    DefinitionPools(const DefinitionPools&) = delete;
    DefinitionPools& operator=(const DefinitionPools&) = delete;

    // Carves the bytes and makes a pool over them; its index, or -1 when
    // they would pass the capacity, the registry has no memory or no pool
    // could be made.
    int32_t add(uint32_t bytes);
    // Null for an unknown index or a missing key.
    void* find(int32_t poolIndex, uint32_t nameHash, const Kiv::RTTI::TypeInfo** outType) const;
    void* findByName(int32_t poolIndex, const char* name, const Kiv::RTTI::TypeInfo** outType) const;
    // Sums over all pools.
    uint32_t usedBytes() const;
    uint32_t capacityBytes() const;

    DefinitionPool* pool(int32_t poolIndex) const;
    uint32_t poolCount() const { return mCount; }

    void setLoader(DefinitionPoolLoader* loader) { mpLoader = loader; }
    void clearLoader() { mpLoader = nullptr; }
    DefinitionPoolLoader* loader() const { return mpLoader; }

private:
    uint32_t mUsed = 0;
    uint8_t* mpBase = nullptr;
    uint32_t mCapacity = 0;
    DefinitionPool** mpPools = nullptr;
    uint32_t mCount = 0;
    uint32_t mPoolCapacity = 0;
    DefinitionPoolLoader* mpLoader = nullptr;
};

// Null before world set-up.
DefinitionPools* getDefinitionPools();
void setDefinitionPools(DefinitionPools* pools);
// The index of the first pool world set-up made, -1 when it did not fit.
int32_t getFirstDefinitionPoolIndex();
void setFirstDefinitionPoolIndex(int32_t poolIndex);

// Forwards to the loader: (argument, name, pool index). False without a
// loader.
bool loadDefinitions(int32_t poolIndex, const char* argument, const char* name);
// Empties the pool.
void resetDefinitionPool(int32_t poolIndex);

} // namespace Kiv::Gameplay
