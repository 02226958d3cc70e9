#pragma once
// The actor's attribute values (health, speed, damage and the like, over the
// game's attribute schema), with the notification that tells the actor's
// components when a value changes: every change that moves an attribute's
// value sends MsgAttributeChanged (index, old value, new value; values as
// doubles) to the owning actor's whole subtree.
//
// The index of an attribute is its id in the schema; an index the layout
// lacks, or a slot beyond the attribute's slot row, changes nothing and sends
// nothing (indices may come from a peer).
#include "KivBase/Components/Component.h"
#include "KivGameplay/Common/World/AttributeSet.h"

#include <cstdint>

namespace Kiv::Gameplay {

class AttributeSchema;

class CAttributeSet : public Component {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kMsgAttributeChanged = 0x553807b3;

    // The schema initFromSchema builds from; without one set (or once the set
    // one is destroyed), the current AttributeSchema.
    static void setDefaultSchema(const AttributeSchema* schema);
    static const AttributeSchema* getDefaultSchema();
    // The layout of that name from the default schema.
    void initFromSchema(const char* layoutName);

    // The attribute's value: its override when set, else its computed value,
    // clamped to its limits; 0 for an index the layout lacks.
    float getValue(uint32_t index) const { return mAttributes.getValue(index); }

    void setSlot(uint32_t index, uint32_t slot, float value);
    void addToSlot(uint32_t index, uint32_t slot, float amount);
    void setBase(uint32_t index, float value);
    void addToBase(uint32_t index, float amount);
    void setOverride(uint32_t index, float value);
    void clearOverride(uint32_t index);

    // Sends MsgAttributeChanged when the value now differs from the old one
    // and the set is below an actor.
    void notifyChanged(uint32_t index, float oldValue);

    AttributeSet mAttributes;

private:
    bool hasAttribute(uint32_t index) const;
    bool hasSlot(uint32_t index, uint32_t slot) const;
};

} // namespace Kiv::Gameplay
