/*
 * Passes a mesh shader parameter to the live level's children and to the peers. Apply and
 * replicate both choose the form by mValueIndex, so message and packet agree; replicate sends even
 * when no level is live.
 */
#include "KivGameplay/Common/Actions/ActionSetLevelMeshShaderParam.h"

#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"

namespace Kiv::Gameplay {

// A null list forces the count to 0, so the loop never reads through it. A count of 6 stores 4 and
// copies four values; slots left over stay 0.
ActionSetLevelMeshShaderParam::ActionSetLevelMeshShaderParam(uint32_t meshId, int32_t paramId, uint32_t count,
                                                             const uint32_t* values)
    : mMeshId(meshId), mParamId(paramId), mValueCount(values ? (count > kMaxValues ? kMaxValues : count) : 0),
      mValueIndex(kValueForm)
{
    for (uint32_t i = 0; i < mValueCount; ++i)
        mValues[i] = values[i];
}

ActionSetLevelMeshShaderParam::ActionSetLevelMeshShaderParam(uint32_t meshId, int32_t paramId, uint8_t index)
    : mMeshId(meshId), mParamId(paramId), mValueCount(0), mValueIndex(index)
{
}

void ActionSetLevelMeshShaderParam::apply()
{
    CLevel* level = CLevel::findLive();
    if (!level)
        return;
    if (mValueIndex == kValueForm) {
        // The count is a public field, so it is clamped again before receivers use it to index the
        // four-element array.
        const uint32_t count = mValueCount > kMaxValues ? kMaxValues : mValueCount;
        const uint32_t* values = mValues;
        sendToChildren(level, kMsgSetLevelMeshShaderValues, mMeshId, mParamId, count, values);
    } else {
        sendToChildren(level, kMsgSetLevelMeshShaderIndex, mMeshId, mParamId, uint32_t(mValueIndex));
    }
}

void ActionSetLevelMeshShaderParam::replicate()
{
    if (mValueIndex == kValueForm)
        sendSetLevelMeshShaderParam(-1, mMeshId, uint32_t(mParamId), mValues, int32_t(mValueCount));
    else
        sendSetLevelMeshShaderParamSingle(-1, mMeshId, uint32_t(mParamId), mValueIndex);
}

} // namespace Kiv::Gameplay
