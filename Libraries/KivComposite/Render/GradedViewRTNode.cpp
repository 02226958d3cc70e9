#include "KivComposite/Render/GradedViewRTNode.h"

namespace Kiv::Composite {

bool GradedViewRTNode::addLookupTable(uint32_t id, float weight)
{
    if (id == 0 || mLookupTableCount >= kMaxLookupTables)
        return false;
    mLookupTables[mLookupTableCount++] = {id, weight};
    return true;
}

void GradedViewRTNode::setWeight(uint32_t id, float weight)
{
    if (id == 0)
        return;
    for (uint32_t i = 0; i < mLookupTableCount; ++i) {
        if (mLookupTables[i].mId == id && mLookupTables[i].mWeight != weight) {
            mLookupTables[i].mWeight = weight;
            return;
        }
    }
}

float GradedViewRTNode::getWeight(uint32_t id) const
{
    if (id == 0)
        return 1.0f;
    for (uint32_t i = 0; i < mLookupTableCount; ++i) {
        if (mLookupTables[i].mId == id)
            return mLookupTables[i].mWeight;
    }
    return 1.0f;
}

} // namespace Kiv::Composite
