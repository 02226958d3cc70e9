/*
 * Stores one instance's attribute values and modifiers in two arrays laid out by a schema layout.
 * Ids are translated to positions first; writes then change the base, a modifier or the override
 * and recompute the current value at once. Reads apply the override and the limits without storing
 * the result. The layout and its aggregators belong to the schema, and init must run before
 * attributes can be found.
 */
#include "KivGameplay/Common/World/AttributeSet.h"

#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/World/AttributeAggregator.h"
#include "KivGameplay/Common/World/AttributeSchema.h"
#include "KivGameplay/Common/World/AttributeSetLayout.h"

namespace Kiv::Gameplay {

void AttributeSet::init(const AttributeSchema* schema, const char* layoutName)
{
    // Old contents go first, so a failed init leaves an empty set whose reads answer 0 and whose
    // writes only log.
    mValues.clear();
    mModifiers.clear();
    mpLayout = nullptr;
    if (!schema) {
        KIV_LOG(Kiv::Base::kLogError, "AttributeSet: no schema for layout \"%s\"", layoutName ? layoutName : "");
        return;
    }
    mpLayout = schema->findLayout(layoutName);
    const uint32_t count = mpLayout->entryCount();
    // Both arrays reach full size before the loop, so the references and modifier pointers passed
    // to initValue are not moved by later iterations.
    mModifiers.assign(static_cast<size_t>(count) * mpLayout->modifierStride(), 0.0f);
    mValues.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        AttributeValue& value = mValues[i];
        float defaultValue = 0.0f;
        schema->findDefinition(mpLayout->entryAt(i).mId, &defaultValue, &value.mMinimum, &value.mMaximum,
                               &value.mFlags);
        value.mBase = defaultValue;
        value.mCurrent = defaultValue;
        value.mOverride = kAttributeNoOverride;
        // Entries after this one still lack their definition's values, so an aggregator cannot
        // rely on them during initValue.
        mpLayout->aggregatorAt(i)->initValue(*this, value, modifiersAt(static_cast<int32_t>(i)));
    }
}

// Answers -1 before init, for an id outside the layout, and for a position beyond the values held.
int32_t AttributeSet::positionOf(uint32_t id) const
{
    if (!mpLayout)
        return -1;
    const uint16_t position = mpLayout->indexOf(id);
    if (position == AttributeSetLayout::kNoIndex || position >= mValues.size())
        return -1;
    return position;
}

int32_t AttributeSet::positionToWrite(uint32_t id, const char* operation) const
{
    const int32_t position = positionOf(id);
    if (position < 0)
        KIV_LOG(Kiv::Base::kLogWarning, "AttributeSet: %s of attribute %u, which the set lacks", operation, id);
    return position;
}

// Modifiers lie in equal blocks, one per attribute: with stride 4, position 2 starts at float 8. A
// stride of 0 means no storage, hence null.
float* AttributeSet::modifiersAt(int32_t position)
{
    const uint32_t stride = mpLayout->modifierStride();
    return stride ? mModifiers.data() + static_cast<size_t>(position) * stride : nullptr;
}

void AttributeSet::recompute(int32_t position)
{
    mpLayout->aggregatorAt(static_cast<uint32_t>(position))->recompute(*this, mValues[position],
                                                                       modifiersAt(position));
}

// Limits apply only to the answer. With plain copying, a current value of 100 and maximum of 80
// read as 80, yet lowering the base by 30 reads as 70, not 50.
float AttributeSet::getValue(uint32_t id, float* outMinimum, float* outMaximum) const
{
    const int32_t position = positionOf(id);
    const AttributeValue* value = position < 0 ? nullptr : &mValues[position];
    if (outMinimum)
        *outMinimum = value ? value->mMinimum : 0.0f;
    if (outMaximum)
        *outMaximum = value ? value->mMaximum : 0.0f;
    if (!value)
        return 0.0f;
    float result = value->hasOverride() ? value->mOverride : value->mCurrent;
    if (result > value->mMaximum)
        result = value->mMaximum;
    // Tested last, so the minimum wins if the two limits ever cross.
    if (result < value->mMinimum)
        result = value->mMinimum;
    return result;
}

float AttributeSet::getBase(uint32_t id) const
{
    const int32_t position = positionOf(id);
    return position < 0 ? 0.0f : mValues[position].mBase;
}

float AttributeSet::setBase(uint32_t id, float value)
{
    const int32_t position = positionToWrite(id, "setBase");
    if (position < 0)
        return 0.0f;
    mValues[position].mBase = value;
    recompute(position);
    // The stored base is returned, unclamped, and may differ from what getValue answers.
    return mValues[position].mBase;
}

float AttributeSet::addBase(uint32_t id, float delta)
{
    const int32_t position = positionToWrite(id, "addBase");
    if (position < 0)
        return 0.0f;
    mValues[position].mBase += delta;
    recompute(position);
    return mValues[position].mBase;
}

// The position is written only on success, together with a non-null pointer, so callers recompute
// only after a real change.
float* AttributeSet::modifierToWrite(uint32_t id, uint32_t slot, const char* operation, int32_t* outPosition)
{
    const int32_t position = positionToWrite(id, operation);
    if (position < 0)
        return nullptr;
    // Slots are checked against the stride; a larger slot would reach into the next attribute's
    // block.
    if (slot >= mpLayout->modifierStride()) {
        KIV_LOG(Kiv::Base::kLogWarning, "AttributeSet: %s of attribute %u, slot %u of %u", operation, id, slot,
                mpLayout->modifierStride());
        return nullptr;
    }
    *outPosition = position;
    return modifiersAt(position) + slot;
}

void AttributeSet::setModifier(uint32_t id, uint32_t slot, float value)
{
    int32_t position = -1;
    if (float* modifier = modifierToWrite(id, slot, "setModifier", &position)) {
        *modifier = value;
        recompute(position);
    }
}

void AttributeSet::addModifier(uint32_t id, uint32_t slot, float delta)
{
    int32_t position = -1;
    if (float* modifier = modifierToWrite(id, slot, "addModifier", &position)) {
        *modifier += delta;
        recompute(position);
    }
}

// The override hides mCurrent in getValue but does not replace it, and it is still held to the
// limits. Base and modifier changes made meanwhile therefore show once it is cleared.
void AttributeSet::setOverride(uint32_t id, float value)
{
    const int32_t position = positionToWrite(id, "setOverride");
    if (position < 0)
        return;
    mValues[position].mOverride = value;
    recompute(position);
}

void AttributeSet::clearOverride(uint32_t id)
{
    const int32_t position = positionToWrite(id, "clearOverride");
    if (position < 0)
        return;
    mValues[position].mOverride = kAttributeNoOverride;
    recompute(position);
}

// Gives the raw record, with no override or limits applied. The pointer goes stale when init runs
// again.
const AttributeValue* AttributeSet::findValue(uint32_t id) const
{
    const int32_t position = positionOf(id);
    return position < 0 ? nullptr : &mValues[position];
}

} // namespace Kiv::Gameplay
