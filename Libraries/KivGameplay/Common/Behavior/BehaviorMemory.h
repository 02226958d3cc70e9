#pragma once
// A small keyed memory: at most 24 variables, each a 32-bit key (a name
// hash; 0 is never a live key) and 16 bytes of value, kept in insertion
// order. What the 16 bytes hold (three floats of a position, a weak handle,
// a 32-bit integer or float) is the writer's convention.
//
// Behaviour-tree contexts keep one; script memories (CScriptMemory, the
// level's memory) and the variable tables of buffs and abilities use the
// same table.
#include <cstdint>

namespace Kiv::Gameplay {

class BehaviorMemory {
public:
    static constexpr uint32_t kCapacity = 24;
    static constexpr uint32_t kValueSize = 16;

    // One live variable, as listed.
    struct Entry {
        uint32_t mKey;
        void* mpValue;
    };
    // The live variables in table order.
    struct List {
        Entry mEntries[kCapacity];
        uint32_t mCount;
    };

    // Keys and values zero, no variables.
    BehaviorMemory();
    virtual ~BehaviorMemory();
    BehaviorMemory(const BehaviorMemory&) = delete;
    BehaviorMemory& operator=(const BehaviorMemory&) = delete;

    // Removes the key: the last variable moves into its place. False when the
    // key is not there.
    virtual bool remove(uint32_t key);
    virtual List list();
    // The key's value. A missing key is appended when `create` is set (its
    // value slot keeps whatever it held; the caller writes it) and then
    // reported through outCreated. Null for a missing key without create, for
    // key 0, and for a new key while all 24 entries are in use.
    virtual void* find(uint32_t key, bool create, bool* outCreated = nullptr);
    virtual uint32_t valueSize() const;

    uint32_t count() const { return mCount; }
    // The key of an entry; 0 past the live entries.
    uint32_t keyAt(uint32_t index) const { return index < mCount ? mKeys[index] : 0; }

private:
    struct alignas(8) Value {
        uint8_t mBytes[kValueSize];
    };

    uint32_t mKeys[kCapacity];
    Value mValues[kCapacity];
    uint8_t mCount;
};

} // namespace Kiv::Gameplay
