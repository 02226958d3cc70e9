#pragma once
// A named choice of attributes: the entries an attribute set instance holds,
// in the order given, and an index from attribute id to entry position.
// Layouts are made by AttributeSchema::defineLayout and owned by the schema.
#include <cstdint>
#include <vector>

namespace Kiv::Gameplay {

class AttributeAggregator;

class AttributeSetLayout {
public:
    // indexOf's answer for an id the layout lacks.
    static constexpr uint16_t kNoIndex = 0xffff;
    // Entries a layout can hold: positions are read as 16 bits and
    // kNoIndex is taken.
    static constexpr uint32_t kMaxEntries = kNoIndex;

    struct Entry {
        uint8_t mId;
        AttributeAggregator* mpAggregator;
    };

    explicit constexpr AttributeSetLayout(uint32_t nameHash = 0) : mNameHash(nameHash) {}

    // Appends an entry and widens the modifier stride to the aggregator's
    // modifier count.
    void addEntry(uint8_t id, AttributeAggregator* aggregator);
    // Makes the index of ids 0..highestId (kNoIndex where absent); an id
    // listed twice indexes its later entry.
    void buildIndex(uint8_t highestId);

    // The entry position of an id, kNoIndex when the layout lacks it or the id
    // lies beyond the index.
    uint16_t indexOf(uint32_t id) const;
    // The aggregator of an entry, null for a position outside the entries.
    AttributeAggregator* aggregatorAt(uint32_t position) const;

    uint32_t nameHash() const { return mNameHash; }
    uint32_t entryCount() const { return static_cast<uint32_t>(mEntries.size()); }
    const Entry& entryAt(uint32_t position) const { return mEntries[position]; }
    // The largest modifier count among the entries' aggregators.
    uint32_t modifierStride() const { return mModifierStride; }

private:
    uint32_t mNameHash;
    std::vector<Entry> mEntries;
    std::vector<uint32_t> mIndexTable;
    uint32_t mModifierStride = 0;
};

} // namespace Kiv::Gameplay
