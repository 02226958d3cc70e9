#pragma once
// One attribute of the process-wide schema: its id, the aggregator that
// computes its current value, its default and its limits.
#include <cstdint>

namespace Kiv::Gameplay {

struct AttributeDefinition {
    uint32_t mId = 0; // only the low byte counts: ids are 0-255
    uint32_t mAggregatorIndex = 0; // into the schema's aggregators
    float mDefault = 0.0f;
    float mMinimum = 0.0f;
    float mMaximum = 0.0f;
    uint32_t mFlags = 0; // copied into each value record

    // Fills a record. The name only documents the call site; it is not kept.
    static void init(AttributeDefinition& record, uint32_t id, uint32_t aggregatorIndex, uint32_t flags,
                     const char* name, float defaultValue, float minimum, float maximum);

    uint8_t id() const { return static_cast<uint8_t>(mId & 0xffu); }
};

} // namespace Kiv::Gameplay
