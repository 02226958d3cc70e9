#pragma once
// A shader parameter of a level mesh, set in order with the gameplay. The
// apply tells the direct children of the first live CLevel:
//   value form (index 255): MsgSetLevelMeshShaderValues (uint32_t mesh,
//     int32_t parameter, uint32_t count, const uint32_t* values);
//   index form: MsgSetLevelMeshShaderIndex (uint32_t mesh, int32_t
//     parameter, uint32_t index), an index into values the receiver knows.
// Replicated as "PktSetLevelMeshShaderParam". At most four values are kept:
// a longer list is cut to four.
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

constexpr uint32_t kMsgSetLevelMeshShaderValues = 0x62d50829;
constexpr uint32_t kMsgSetLevelMeshShaderIndex = 0xa90e0ad7;

class ActionSetLevelMeshShaderParam : public GameplayAction {
public:
    static constexpr uint32_t kMaxValues = 4;
    static constexpr uint8_t kValueForm = 255;

    // The value form: the first `count` values (at most four; null or a
    // count of 0 carries none).
    ActionSetLevelMeshShaderParam(uint32_t meshId, int32_t paramId, uint32_t count, const uint32_t* values);
    // The index form: no values.
    ActionSetLevelMeshShaderParam(uint32_t meshId, int32_t paramId, uint8_t index);

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    uint32_t mMeshId;
    int32_t mParamId;
    uint32_t mValues[kMaxValues] = {};
    uint32_t mValueCount;
    uint8_t mValueIndex;
};

} // namespace Kiv::Gameplay
