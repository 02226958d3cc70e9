#pragma once
// The registration context that world set-up hands to the game's
// registration callback: every component class appends its type record
// here, and the calls after registerType act on that type.
#include "KivBase/Components/ComponentType.h"

#include <cstdint>

namespace Kiv::Gameplay {

// What registerType needs to know of a class (ComponentClass.h fills it).
struct ComponentClassInfo {
    uint32_t mElementSize;
    CreateCallback mpCreate;
    DestroyCallback mpDestroy;
    bool mbWorldTables;      // the class derives from NetComponent
    uint32_t* mpTypeIndex;   // the class's own static, or null
};

class ComponentRegistry {
public:
    static constexpr uint32_t kNoType = 0xffffffffu;

    explicit ComponentRegistry(uint32_t initialCapacity = 100);
    ~ComponentRegistry();
    ComponentRegistry(const ComponentRegistry&) = delete;
    ComponentRegistry& operator=(const ComponentRegistry&) = delete;

    // Appends a zeroed type for the class, with the capacity override set for
    // the FNV-1a hash of its name or else its default capacity (at most
    // 32,767), and makes it the current type. Answers its type index, also
    // stored in the class's static; kNoType when memory runs out.
    uint32_t registerType(const char* className, uint32_t defaultCapacity, const ComponentClassInfo& info);
    // Only the first override for a hash counts.
    void setCapacityOverride(uint32_t nameHash, uint32_t capacity);
    // The instance handler of a phase; parallel lets it run on workers.
    void setHandler(uint32_t phase, InstanceHandler handler, bool parallel);
    void setBatchHandler(uint32_t phase, BatchHandler handler);
    // Appends an entry; a type holds at most 32.
    void addMessageHandler(uint32_t messageHash, MessageHandler handler);

    const ComponentType* types() const { return mpTypes; }
    uint32_t typeCount() const { return mCount; }
    // The type the calls above act on, or null before the first registration.
    ComponentType* currentType();
    // Frees the temporary arrays; the registry is empty again.
    void clear();

private:
    struct CapacityOverride {
        uint32_t mHash;
        uint32_t mCapacity;
    };

    bool growTypes();
    // The first override whose hash is not below nameHash (mOverrideCount
    // when there is none).
    uint32_t overrideSlot(uint32_t nameHash) const;
    uint32_t overrideFor(uint32_t nameHash, uint32_t fallback) const;

    CapacityOverride* mpOverrides = nullptr; // sorted by hash
    uint32_t mOverrideCount = 0;
    uint32_t mOverrideCapacity = 0;
    ComponentType* mpTypes = nullptr;
    uint32_t mCount = 0;
    uint32_t mCapacity = 0;
    uint32_t mCurrent = kNoType;
};

} // namespace Kiv::Gameplay
