/*
 * Fills one schema record field by field; the id is stored whole, and its upper bits are dropped
 * only when id() reads it.
 */
#include "KivGameplay/Common/World/AttributeDefinition.h"

namespace Kiv::Gameplay {

void AttributeDefinition::init(AttributeDefinition& record, uint32_t id, uint32_t aggregatorIndex, uint32_t flags,
                               const char* /*name*/, float defaultValue, float minimum, float maximum)
{
    record.mId = id;
    record.mAggregatorIndex = aggregatorIndex;
    record.mDefault = defaultValue;
    record.mMinimum = minimum;
    record.mMaximum = maximum;
    record.mFlags = flags;
}

} // namespace Kiv::Gameplay
