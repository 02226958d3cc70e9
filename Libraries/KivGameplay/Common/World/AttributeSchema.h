#pragma once
// The process-wide attribute schema: the aggregators, the attribute
// definitions and the named layouts that attribute sets are made from.
//
// The game creates it at start-up (aggregators, then all definitions at once,
// then its layouts) and destroys it when it resets its content. Attribute sets
// point into it, so none may outlive it. Frame thread only.
#include "KivGameplay/Common/World/AttributeDefinition.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Kiv::Gameplay {

class AttributeAggregator;
class AttributeSetLayout;

class AttributeSchema {
public:
    // addAggregator's answer when it takes nothing.
    static constexpr uint32_t kNoAggregator = 0xffffffffu;

    // Makes a new empty schema current, destroying the previous one.
    static AttributeSchema* create();
    // Destroys the current schema with its definitions, aggregators and
    // layouts.
    static void destroy();
    // The current schema, or null.
    static AttributeSchema* get();
    // The schema new attribute sets build from when it is not the current
    // one (null: the current one). A schema that is destroyed stops being it.
    static void setDefault(const AttributeSchema* schema);
    static const AttributeSchema* getDefault();

    AttributeSchema(const AttributeSchema&) = delete;
    AttributeSchema& operator=(const AttributeSchema&) = delete;

    // Takes ownership of the aggregator and answers its index; kNoAggregator
    // (logged) for null.
    uint32_t addAggregator(AttributeAggregator* aggregator);
    // Appends the definitions and recomputes the highest id.
    void addDefinitions(const AttributeDefinition* definitions, uint32_t count);
    // Builds a layout of the ids in order and appends it. An id without a
    // definition, or whose definition names no aggregator, is left out
    // (logged). Null when the layout cannot be made.
    const AttributeSetLayout* defineLayout(const char* name, const uint8_t* ids, uint32_t count);

    // The default, limits and flags of the first definition with the id;
    // false, outputs untouched, when there is none. Outputs may be null.
    bool findDefinition(uint32_t id, float* outDefault, float* outMinimum, float* outMaximum,
                        uint32_t* outFlags) const;
    // The layout whose name hash matches the name's FNV-1a hash, or a static
    // layout with no entries.
    const AttributeSetLayout* findLayout(const char* name) const;

    uint8_t highestId() const { return mHighestId; }
    uint32_t definitionCount() const { return static_cast<uint32_t>(mDefinitions.size()); }
    uint32_t aggregatorCount() const { return static_cast<uint32_t>(mAggregators.size()); }
    AttributeAggregator* aggregatorAt(uint32_t index) const;

private:
    AttributeSchema();
    ~AttributeSchema();
    const AttributeDefinition* definitionOf(uint32_t id) const;

    std::vector<AttributeDefinition> mDefinitions;
    std::vector<std::unique_ptr<AttributeAggregator>> mAggregators;
    std::vector<std::unique_ptr<AttributeSetLayout>> mLayouts;
    uint8_t mHighestId = 0;
};

} // namespace Kiv::Gameplay
