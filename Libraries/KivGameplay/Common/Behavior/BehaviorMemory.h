#pragma once
// Variable tables: fixed tables of keyed variables, each a 32-bit key (a name
// hash; 0 is never a live key) and 16 bytes of value, kept in insertion
// order. What the 16 bytes hold (three floats of a position, a weak handle,
// a 32-bit integer or float) is the writer's convention.
//
// BehaviorMemory is the interface every table answers; VariableTable<N> is
// the table of N entries. Behaviour-tree contexts and CScriptMemory keep 24
// (ScriptMemoryTable), buffs 26, level logic 60 and shots 5.
#include <cstdint>

namespace Kiv::Gameplay {

class BehaviorMemory {
public:
    static constexpr uint32_t kValueSize = 16;
    // The largest table of the family; a list holds that many entries.
    static constexpr uint32_t kMaxCapacity = 60;

    // One live variable, as listed.
    struct Entry {
        uint32_t mKey;
        void* mpValue;
    };
    // The live variables in table order.
    struct List {
        Entry mEntries[kMaxCapacity];
        uint32_t mCount;
    };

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
    // key 0, and for a new key while every entry is in use (never written
    // past the table).
    virtual void* find(uint32_t key, bool create, bool* outCreated = nullptr);
    virtual uint32_t valueSize() const;

    uint32_t count() const { return *mpCount; }
    uint32_t capacity() const { return mCapacity; }
    // The key of an entry; 0 past the live entries.
    uint32_t keyAt(uint32_t index) const { return index < *mpCount ? mpKeys[index] : 0; }
    // The value of an entry; null past the live entries.
    const void* valueAt(uint32_t index) const { return index < *mpCount ? mpValues[index].mBytes : nullptr; }

protected:
    struct alignas(8) Value {
        uint8_t mBytes[kValueSize];
    };

    // The table's storage lies in the derived class.
    BehaviorMemory(uint32_t* keys, Value* values, uint8_t* count, uint32_t capacity)
        : mpKeys(keys), mpValues(values), mpCount(count), mCapacity(capacity)
    {
    }

private:
    uint32_t* mpKeys;
    Value* mpValues;
    uint8_t* mpCount;
    uint32_t mCapacity;
};

template <uint32_t N>
class VariableTable final : public BehaviorMemory {
    static_assert(N > 0 && N <= kMaxCapacity);

public:
    static constexpr uint32_t kCapacity = N;

    // Keys and values zero, no variables.
    VariableTable() : BehaviorMemory(mKeys, mValues, &mCount, N), mKeys{}, mValues{}, mCount(0) {}

private:
    uint32_t mKeys[N];
    Value mValues[N];
    uint8_t mCount;
};

// The 24-entry table of script memories and behaviour-tree contexts.
using ScriptMemoryTable = VariableTable<24>;

} // namespace Kiv::Gameplay
