#pragma once
// Design records read in place, at the offsets of their registered layout
// (DesignTypes.def). A `DesignRecord` is a record's bytes with its size:
// every read is checked against the size, and a null record, a read past the
// end or a null pointer field gives 0, false, null or an empty list. Texts
// and lists are pointers that the definition loader patched into the image.
#include <cstdint>

namespace Kiv::RTTI {
struct TypeInfo;
}

namespace Kiv::Solvane {

// Named offsets of the records that code reads; each is checked against the
// registered field table when the game builds.
namespace ActorLayout {
constexpr uint32_t kSize = 488;
constexpr uint32_t kRepresentation = 160; // engine ActorRep by value
constexpr uint32_t kLocators = 240; // list of engine Locator
constexpr uint32_t kNavAgent = 248; // engine NavAgent by value
constexpr uint32_t kAbilities = 304; // engine AbilitySet by value: a list of Ability
constexpr uint32_t kAttributes = 312; // nine pairs of floats
constexpr uint32_t kAttributeCount = 9;
constexpr uint32_t kAttributeStride = 8;
} // namespace ActorLayout

namespace GameModeLayout {
constexpr uint32_t kSize = 656;
constexpr uint32_t kOutposts = 136; // list of Outpost
constexpr uint32_t kSpawnCamps = 144; // list of SpawnCamp
constexpr uint32_t kSpawnCampGroups = 152; // list of SpawnCampGroup
} // namespace GameModeLayout

namespace OutpostLayout {
constexpr uint32_t kSize = 80;
}

namespace SpawnCampLayout {
constexpr uint32_t kSize = 152;
}

namespace SpawnCampGroupLayout {
constexpr uint32_t kSize = 160;
constexpr uint32_t kCamp = 8; // SpawnCamp by value
} // namespace SpawnCampGroupLayout

// Tuning rows: entries 0-19 are floats, 20-27 signed integers, one after
// another, so entry n sits at 4n.
namespace PowerStatsLayout {
constexpr uint32_t kSize = 112;
constexpr uint32_t kEntryCount = 28;
constexpr uint32_t kFirstIntEntry = 20;
constexpr uint32_t entryOffset(uint32_t entry) { return entry * 4; }
} // namespace PowerStatsLayout

namespace PermaUpgradeLayout {
constexpr uint32_t kSize = 112;
constexpr uint32_t kBuffName = 8; // text
constexpr uint32_t kBonus = 72; // the per-level bonus, first of four floats
constexpr uint32_t kValue2 = 76;
constexpr uint32_t kValue3 = 80;
constexpr uint32_t kValue4 = 84;
} // namespace PermaUpgradeLayout

namespace RewardLayout {
constexpr uint32_t kSize = 144;
constexpr uint32_t kName = 0; // text: the buff the entry stands for
constexpr uint32_t kKind = 8; // enumeration
constexpr uint32_t kTargetStacks = 32; // third of three ints
constexpr uint32_t kGates = 40; // list of RequiredPlayerProgressGates
} // namespace RewardLayout

namespace ProgressGateLayout {
constexpr uint32_t kSize = 12;
constexpr uint32_t kAttribute = 0; // enumeration: attribute id
constexpr uint32_t kThreshold = 4; // int
constexpr uint32_t kFlag = 8; // enumeration
} // namespace ProgressGateLayout

// The carry-capacity record (key 0xb1f27a60), whose type the data does not
// name: two floats, read only when the bound type is large enough.
namespace CarryCapacityLayout {
constexpr uint32_t kFirstBonus = 80;
constexpr uint32_t kFurtherBonus = 84;
} // namespace CarryCapacityLayout

class DesignRecord {
public:
    DesignRecord() = default;
    DesignRecord(const void* data, uint32_t size);

    // A record that a definition pool returned with its type: the record
    // when the type is `expected`, else an empty one.
    static DesignRecord ofType(const void* data, const Kiv::RTTI::TypeInfo* type,
                               const Kiv::RTTI::TypeInfo& expected);

    bool isValid() const { return mpData != nullptr; }
    const uint8_t* data() const { return mpData; }
    uint32_t size() const { return mSize; }

    int32_t readI32(uint32_t offset) const;
    uint32_t readU32(uint32_t offset) const;
    float readF32(uint32_t offset) const;
    bool readBool(uint32_t offset) const;
    // Null when the field is null or out of the record.
    const char* readText(uint32_t offset) const;
    // The record of `size` bytes embedded at `offset`; empty when it does
    // not fit.
    DesignRecord embedded(uint32_t offset, uint32_t size) const;

    // A list field: elements up to the first null pointer.
    uint32_t listCount(uint32_t offset) const;
    // Element `index` of a list field, or null past its end.
    const void* listAt(uint32_t offset, uint32_t index) const;

private:
    bool holds(uint32_t offset, uint32_t width) const;
    const void* readPointer(uint32_t offset) const;

    const uint8_t* mpData = nullptr;
    uint32_t mSize = 0;
};

} // namespace Kiv::Solvane
