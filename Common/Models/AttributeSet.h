#pragma once
// A player's statistics: 354 attributes (ids 0 to 353; 354 names none), each
// with float values under u32 context keys, context 0 being the plain value.
// Entries are kept sorted by the attribute's entry key, not by id. Values
// whose magnitude is below the single-precision epsilon count as zero: an
// entry without a non-zero value is neither saved nor loaded.
#include "Common/Models/SaveRecord.h"
#include "KivBase/Containers/Array.h"

#include <cstdint>

namespace Kiv::Solvane {

constexpr uint32_t kAttributeCount = 354;
constexpr uint32_t kInvalidAttribute = kAttributeCount;
constexpr float kAttributeEpsilon = 1.1920929e-7f;

enum class StatScope : int32_t {
    Run = 0,
    Lifetime = 1,
};

// "Run", "Lifetime"; null for any other scope.
const char* statScopeName(int32_t scope);
// The save key of an id; null outside 0..353.
const char* attributeKey(uint32_t id);
// The name statistics views show; null outside 0..353.
const char* attributeDisplayName(uint32_t id);
// The key an id's entry is sorted and found by.
uint32_t attributeEntryKey(uint32_t id);
bool isNonZero(float value);

class ContextValue : public SaveRecord {
public:
    ContextValue() = default;
    ContextValue(uint32_t key, float value) : mKey(key), mValue(value) {}

    void toJson(SaveFile& file) const override;
    void fromJson(SaveFileReader& reader) override;

    uint32_t mKey = 0;
    float mValue = 0.0f;
};

// The values of one attribute, sorted by context key.
class AttributeValues : public SaveRecord {
public:
    AttributeValues() = default;
    AttributeValues(const AttributeValues& other);
    AttributeValues& operator=(const AttributeValues& other);
    AttributeValues(AttributeValues&&) noexcept = default;
    AttributeValues& operator=(AttributeValues&&) noexcept = default;

    void toJson(SaveFile& file) const override;
    // Into an empty entry: "value" sets context 0, then every element of
    // "values" sets its context (a later one wins).
    void fromJson(SaveFileReader& reader) override;

    // 0 when the context is missing.
    float value(uint32_t context) const;
    bool has(uint32_t context) const;
    void setValue(uint32_t context, float value);
    bool hasNonZero() const;
    uint32_t count() const { return mContextKeys.count(); }

    Kiv::Base::Array<uint32_t> mContextKeys;
    Kiv::Base::Array<ContextValue> mValues;
};

class AttributeSet : public SaveRecord {
public:
    static constexpr int32_t kCurrentVersion = 1;

    AttributeSet() = default;
    AttributeSet(const AttributeSet& other);
    AttributeSet& operator=(const AttributeSet& other);
    AttributeSet(AttributeSet&&) noexcept = default;
    AttributeSet& operator=(AttributeSet&&) noexcept = default;

    // One member per id with a non-zero value, under its save key; members
    // of ids without one are removed from the open object.
    void toJson(SaveFile& file) const override;
    // Empties the set, then loads every id whose member holds a non-zero value.
    void fromJson(SaveFileReader& reader) override;

    // 0 for id 354, a missing entry or a missing context.
    float getValue(uint32_t id, uint32_t context) const;
    // Creates the entry and the context when missing; nothing for id 354.
    void setValue(uint32_t id, uint32_t context, float value);
    // setValue in context 0.
    void setPlainValue(uint32_t id, float value);
    // The context becomes its value plus `delta`; nothing for id 354.
    void addValue(uint32_t id, float delta, uint32_t context = 0);
    // The id's context keys in key order; empty without an entry.
    Kiv::Base::Array<uint32_t> contextKeys(uint32_t id) const;
    // The sum over the id's contexts, context 0 only with bit 0 of `flags`.
    float sumContexts(uint32_t id, uint32_t flags) const;

    // Null when the id has no entry (always for 354).
    const AttributeValues* findEntry(uint32_t id) const;
    // The id's entry, a copy of `prototype` inserted first when missing;
    // null for id 354 or when memory runs out.
    AttributeValues* findOrAddEntry(uint32_t id, const AttributeValues& prototype = AttributeValues());
    // The id's entry becomes a copy of `entry`; true when it was created.
    bool setEntry(uint32_t id, const AttributeValues& entry);
    void removeEntry(uint32_t id);
    // For every id: the source's entry when it holds a non-zero value, else
    // none.
    static void copyNonZero(AttributeSet& destination, const AttributeSet& source);
    // Removes every entry; the version stays.
    void clear();
    uint32_t entryCount() const { return mEntryKeys.count(); }

    int32_t mVersion = kCurrentVersion;
    Kiv::Base::Array<uint32_t> mEntryKeys;
    Kiv::Base::Array<AttributeValues> mEntries;
};

} // namespace Kiv::Solvane
