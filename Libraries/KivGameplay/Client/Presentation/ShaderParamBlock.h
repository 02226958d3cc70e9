#pragma once
// "BB_SetShaderParam": sets a shader parameter of the bearer's
// representation, or of a level parameter group. A record with a team
// colours by side: (5, 50, 255) for the local player's team, (255, 0, 0) for
// any other, and nothing while this client has no local team.
#include "KivGameplay/Client/Presentation/ClientBlocks.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"

#include <cstdint>

namespace Kiv::Gameplay {

// The world flag of an actor whose shader parameters reach the level's
// parameter groups: the game sets it on the local player's actor.
constexpr uint64_t kReachesLevelGroups = kActorFlagLocalPlayer;

// The record: mElementIndex is the team (255: none), mbIndexFromActor takes
// the bearer's team instead, mMeshId the level group key (kind 0: none) and
// mbApplyToAll sets the parameter on the bearer's representation; without
// it, a group key reaches that group of the level's presentation.
class BB_SetShaderParam : public ClientBuffBlock {
public:
    static constexpr uint32_t kHash = 0xbafc7b6c;
    ~BB_SetShaderParam() override { clearValueKinds(mParams.mElementIndex, mParams.mMeshId); }
    void onExecute(EvalContext& context) override;
    ShaderParamParams mParams;
};

} // namespace Kiv::Gameplay
