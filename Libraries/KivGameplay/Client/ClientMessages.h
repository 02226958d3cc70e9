#pragma once
// The component messages the client's presentation components send and
// handle. Ids that the simulation already defines keep their one constant.
#include "KivGameplay/Client/Presentation/CAnimController.h"
#include "KivGameplay/Common/Actions/ActionSetTeam.h"
#include "KivGameplay/Common/Actions/ActionSetUniformColor.h"
#include "KivGameplay/Common/Components/CActor.h"

#include <cstdint>

namespace Kiv::Gameplay {

// (team byte): the set-team action, to the actor's direct children.
constexpr uint32_t MsgTeamChanged = ActionSetTeam::kMsgTeamSet;
// (visible flag): a representation to its direct children.
constexpr uint32_t MsgSetVisible = 0x554207b0;
// (hidden flag).
constexpr uint32_t MsgSetHidden = 0x28d70519;
// (three floats): the set-uniform-colour action, to the actor's children.
constexpr uint32_t MsgSetUniformColor = ActionSetUniformColor::kMsgSetUniformColor;
// (friendly flag): a representation to its direct children.
constexpr uint32_t MsgTintState = 0x3c480670;
// (animation name hash, play mode, speed, chain-rule name hash, extra word).
constexpr uint32_t MsgPlayAnimation = 0x36110615;
// (scale): CActor, to its whole subtree.
constexpr uint32_t MsgScaleChanged = CActor::kMsgActorScaleChanged;
// (freeze flag, seconds).
constexpr uint32_t MsgFreezeAnimation = CAnimController::kMsgFreezeAnimation;
// (intensity as a double): to a light component.
constexpr uint32_t MsgSetLightIntensity = 0x257c0514;

} // namespace Kiv::Gameplay
