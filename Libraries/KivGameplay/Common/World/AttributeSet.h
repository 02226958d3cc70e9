#pragma once
// An actor's attribute values: one value record per entry of its layout and
// the entries' modifier slots (stride-sized groups, all starting at 0). Each
// write recomputes the attribute through its aggregator; reads clamp to the
// attribute's limits. The CAttributeSet component forwards here.
//
// An id the layout lacks (indexOf answers 0xffff), and every id of a set that
// has no layout, reads 0 and writes nothing; writes say so in the log.
#include "KivGameplay/Common/World/AttributeValue.h"

#include <cstdint>
#include <vector>

namespace Kiv::Gameplay {

class AttributeSchema;
class AttributeSetLayout;

class AttributeSet {
public:
    AttributeSet() = default;

    // Takes the schema's layout of that name (an unknown name gives the empty
    // layout, so no attributes) and fills one record per entry from the
    // attribute's definition, then calls the aggregator's initValue.
    // A null schema leaves the set empty, without a layout.
    void init(const AttributeSchema* schema, const char* layoutName);

    // The override when there is one, else the current value, clamped to the
    // limits (the minimum wins when they cross). The limits go to the outputs
    // that are given. 0 (and 0 limits) for an absent id.
    float getValue(uint32_t id, float* outMinimum = nullptr, float* outMaximum = nullptr) const;
    // The base value, without override or limits.
    float getBase(uint32_t id) const;

    // Each writes its field and recomputes the attribute. The base writers
    // answer the new base (0 for an absent id).
    float setBase(uint32_t id, float value);
    float addBase(uint32_t id, float delta);
    // Slots run from 0 to the layout's modifier stride; others write nothing.
    void setModifier(uint32_t id, uint32_t slot, float value);
    void addModifier(uint32_t id, uint32_t slot, float delta);
    void setOverride(uint32_t id, float value);
    void clearOverride(uint32_t id);

    // The attribute's record (flags included), null for an absent id.
    const AttributeValue* findValue(uint32_t id) const;

    const AttributeSetLayout* layout() const { return mpLayout; }
    uint32_t valueCount() const { return static_cast<uint32_t>(mValues.size()); }

private:
    // The entry position of the id, or -1 when absent.
    int32_t positionOf(uint32_t id) const;
    // The position for a write, or -1 (logged) when absent.
    int32_t positionToWrite(uint32_t id, const char* operation) const;
    float* modifiersAt(int32_t position);
    // The slot for a write and its entry position, or null (logged) when the
    // id is absent or the slot lies beyond the stride.
    float* modifierToWrite(uint32_t id, uint32_t slot, const char* operation, int32_t* outPosition);
    void recompute(int32_t position);

    std::vector<AttributeValue> mValues;
    std::vector<float> mModifiers;
    const AttributeSetLayout* mpLayout = nullptr;
};

} // namespace Kiv::Gameplay
