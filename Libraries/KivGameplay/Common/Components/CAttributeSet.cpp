/*
 * Wraps the attribute values so that a change is reported to the owning actor's components. The
 * mutators share one sequence: check the index (and slot), read the value, apply the change, then
 * let notifyChanged compare and send. The old value has to be read before the change, because the
 * comparison is between resulting values and not between the numbers written.
 */
#include "KivGameplay/Common/Components/CAttributeSet.h"

#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/World/AttributeAggregator.h"
#include "KivGameplay/Common/World/AttributeSchema.h"
#include "KivGameplay/Common/World/AttributeSetLayout.h"

namespace Kiv::Gameplay {

uint32_t CAttributeSet::sTypeIndex = kNoTypeIndex;

void CAttributeSet::setDefaultSchema(const AttributeSchema* schema) { AttributeSchema::setDefault(schema); }

const AttributeSchema* CAttributeSet::getDefaultSchema() { return AttributeSchema::getDefault(); }

void CAttributeSet::initFromSchema(const char* layoutName) { mAttributes.init(getDefaultSchema(), layoutName); }

bool CAttributeSet::hasAttribute(uint32_t index) const { return mAttributes.findValue(index) != nullptr; }

bool CAttributeSet::hasSlot(uint32_t index, uint32_t slot) const
{
    // Must stay the first check, since the layout is used below without a null test.
    if (!hasAttribute(index))
        return false;
    const AttributeSetLayout* layout = mAttributes.layout();
    const AttributeAggregator* aggregator = layout->aggregatorAt(layout->indexOf(index));
    // An attribute without an aggregator has no slots. With 3 modifiers, slots 0 to 2 pass and
    // slot 3 is refused.
    return aggregator && slot < aggregator->modifierCount();
}

void CAttributeSet::setSlot(uint32_t index, uint32_t slot, float value)
{
    if (!hasSlot(index, slot))
        return;
    const float old = mAttributes.getValue(index);
    mAttributes.setModifier(index, slot, value);
    notifyChanged(index, old);
}

void CAttributeSet::addToSlot(uint32_t index, uint32_t slot, float amount)
{
    if (!hasSlot(index, slot))
        return;
    const float old = mAttributes.getValue(index);
    mAttributes.addModifier(index, slot, amount);
    notifyChanged(index, old);
}

void CAttributeSet::setBase(uint32_t index, float value)
{
    if (!hasAttribute(index))
        return;
    const float old = mAttributes.getValue(index);
    // Under an override the value does not move, so a base going from 50 to 60 below an override
    // of 80 sends nothing.
    mAttributes.setBase(index, value);
    notifyChanged(index, old);
}

void CAttributeSet::addToBase(uint32_t index, float amount)
{
    if (!hasAttribute(index))
        return;
    const float old = mAttributes.getValue(index);
    mAttributes.addBase(index, amount);
    notifyChanged(index, old);
}

void CAttributeSet::setOverride(uint32_t index, float value)
{
    if (!hasAttribute(index))
        return;
    const float old = mAttributes.getValue(index);
    mAttributes.setOverride(index, value);
    notifyChanged(index, old);
}

void CAttributeSet::clearOverride(uint32_t index)
{
    if (!hasAttribute(index))
        return;
    const float old = mAttributes.getValue(index);
    mAttributes.clearOverride(index);
    // The value falls back to the computed one: removing an override of 80 over a computed 60
    // reports 80 and 60.
    notifyChanged(index, old);
}

void CAttributeSet::notifyChanged(uint32_t index, float oldValue)
{
    const float value = mAttributes.getValue(index);
    if (value == oldValue)
        return;
    CActor* actor = findActor(this);
    // Outside an actor the change still stands; only the message is dropped.
    if (!actor)
        return;
    sendToSubtree(actor, false, kMsgAttributeChanged, index, static_cast<double>(oldValue),
                  static_cast<double>(value));
}

} // namespace Kiv::Gameplay
