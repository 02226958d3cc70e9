/*
 * Holds the current schema and the lookups that attribute sets are initialised from. Content
 * builds up in order: aggregators get indexes, definitions refer to those indexes, and layouts
 * resolve ids through both. Lookups scan linearly and the first match wins. A separate default
 * pointer can direct new sets to another schema without owning it.
 */
#include "KivGameplay/Common/World/AttributeSchema.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/World/AttributeAggregator.h"
#include "KivGameplay/Common/World/AttributeSetLayout.h"

namespace Kiv::Gameplay {

namespace {

AttributeSchema* spSchema = nullptr;
const AttributeSchema* spDefault = nullptr;

// What findLayout answers for a name it does not hold.
constinit const AttributeSetLayout sEmptyLayout;

} // namespace

AttributeSchema::AttributeSchema() = default;
AttributeSchema::~AttributeSchema() = default;

AttributeSchema* AttributeSchema::create()
{
    destroy();
    spSchema = new AttributeSchema();
    return spSchema;
}

void AttributeSchema::destroy()
{
    // Cleared before the delete so that getDefault cannot answer a freed schema. A default
    // pointing at some other schema is kept.
    if (spDefault == spSchema)
        spDefault = nullptr;
    delete spSchema;
    spSchema = nullptr;
}

AttributeSchema* AttributeSchema::get()
{
    return spSchema;
}

void AttributeSchema::setDefault(const AttributeSchema* schema) { spDefault = schema; }

const AttributeSchema* AttributeSchema::getDefault() { return spDefault ? spDefault : spSchema; }

uint32_t AttributeSchema::addAggregator(AttributeAggregator* aggregator)
{
    if (!aggregator) {
        KIV_LOG(Kiv::Base::kLogError, "AttributeSchema: null aggregator");
        return kNoAggregator;
    }
    // The index is the position in the list; nothing here removes or reorders entries, so indexes
    // held by definitions stay valid.
    mAggregators.emplace_back(aggregator);
    return static_cast<uint32_t>(mAggregators.size() - 1);
}

AttributeAggregator* AttributeSchema::aggregatorAt(uint32_t index) const
{
    return index < mAggregators.size() ? mAggregators[index].get() : nullptr;
}

void AttributeSchema::addDefinitions(const AttributeDefinition* definitions, uint32_t count)
{
    if (!definitions && count) {
        KIV_LOG(Kiv::Base::kLogError, "AttributeSchema: %u definitions given without records", count);
        return;
    }
    mDefinitions.insert(mDefinitions.end(), definitions, definitions + count);
    // Recomputed over the whole list, not just the new records. It uses the masked id, so an mId
    // of 0x105 counts as 5.
    mHighestId = 0;
    for (const AttributeDefinition& definition : mDefinitions)
        if (definition.id() > mHighestId)
            mHighestId = definition.id();
}

const AttributeDefinition* AttributeSchema::definitionOf(uint32_t id) const
{
    // Wider ids are refused rather than masked; otherwise 256 would find attribute 0.
    if (id > 0xffu)
        return nullptr;
    for (const AttributeDefinition& definition : mDefinitions)
        if (definition.id() == id)
            return &definition;
    return nullptr;
}

// Aggregators and definitions must be added beforehand, because ids are resolved here once and a
// layout is not revisited when more arrive.
const AttributeSetLayout* AttributeSchema::defineLayout(const char* name, const uint8_t* ids, uint32_t count)
{
    if (!ids && count) {
        KIV_LOG(Kiv::Base::kLogError, "AttributeSchema: layout \"%s\" given %u ids without an array",
                name ? name : "", count);
        return nullptr;
    }
    if (count > AttributeSetLayout::kMaxEntries) {
        KIV_LOG(Kiv::Base::kLogError, "AttributeSchema: layout \"%s\" lists %u ids, more than %u",
                name ? name : "", count, AttributeSetLayout::kMaxEntries);
        return nullptr;
    }
    auto layout = std::make_unique<AttributeSetLayout>(Kiv::Base::hashFnv1a(name));
    for (uint32_t i = 0; i < count; ++i) {
        const AttributeDefinition* definition = definitionOf(ids[i]);
        AttributeAggregator* aggregator = definition ? aggregatorAt(definition->mAggregatorIndex) : nullptr;
        if (!aggregator) {
            KIV_LOG(Kiv::Base::kLogError, "AttributeSchema: layout \"%s\" leaves out attribute %u: %s",
                    name ? name : "", ids[i], definition ? "its aggregator is unknown" : "it has no definition");
            // Skipping closes the gap: ids 3, 9, 5 with 9 undefined put 3 at position 0 and 5 at
            // position 1.
            continue;
        }
        layout->addEntry(ids[i], aggregator);
    }
    // The index is built for the highest id known now, after the last entry is in.
    layout->buildIndex(mHighestId);
    mLayouts.push_back(std::move(layout));
    // The vector holds pointers, so the address given out stays valid when later layouts make it
    // grow.
    return mLayouts.back().get();
}

bool AttributeSchema::findDefinition(uint32_t id, float* outDefault, float* outMinimum, float* outMaximum,
                                     uint32_t* outFlags) const
{
    const AttributeDefinition* definition = definitionOf(id);
    if (!definition)
        return false;
    if (outDefault)
        *outDefault = definition->mDefault;
    if (outMinimum)
        *outMinimum = definition->mMinimum;
    if (outMaximum)
        *outMaximum = definition->mMaximum;
    if (outFlags)
        *outFlags = definition->mFlags;
    return true;
}

const AttributeSetLayout* AttributeSchema::findLayout(const char* name) const
{
    const uint32_t hash = Kiv::Base::hashFnv1a(name);
    for (const auto& layout : mLayouts)
        if (layout->nameHash() == hash)
            return layout.get();
    // An unknown name gives an empty layout instead of null, so a set made from it has no
    // attributes and needs no special case.
    return &sEmptyLayout;
}

} // namespace Kiv::Gameplay
