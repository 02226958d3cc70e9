#include "KivGameplay/Client/Presentation/PresentationBlocks.h"

#include "KivGameplay/Common/World/WorldRoles.h"

#include "KivGameplay/Common/Blocks/BlockRegistries.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Client/ClientMessages.h"
#include "KivGameplay/Client/Presentation/CPresentationEffects.h"
#include "KivGameplay/Client/Presentation/CParticleFX.h"
#include "KivGameplay/Client/Presentation/PresentationLog.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/TypedValue.h"
#include "KivParticles/EffectInstance.h"
#include "KivSound/SoundLayer.h"

#include <cstring>
#include <vector>

namespace Kiv::Gameplay {

void flashActor(CActor* actor, const ShaderFlashParams& params)
{
    if (CActorRep* rep = CActorRep::of(actor))
        rep->flash(params.mDuration, params.mStartValue, params.mEndValue, params.mStartColour, params.mEndColour);
}

// ---- timeline elements ------------------------------------------------------

void AB_ShaderFlash::update(TimelineContext& context) { flashActor(context.getOwnerActor(), mParams); }

void registerPresentationFactories()
{
    // Animation, mesh and shader parameters.
    registerTimelineElement(AB_PlayAnimation::kHash, &makeTimelineElement<AB_PlayAnimation, PlayAnimationParams>);
    registerBuildingBlock(BB_PlayAnimation::kHash, &makeBuffBlock<BB_PlayAnimation, PlayAnimationParams>);
    registerBuildingBlock(IdleReturnAnimationBlock::kHash,
                          &makeBuffBlock<IdleReturnAnimationBlock, PlayAnimationParams>);
    registerBuildingBlock(BB_OverrideAnimation::kHash, &makeBuffBlock<BB_OverrideAnimation, AnimationAliasParams>);
    registerTimelineElement(AB_LockAnimations::kHash,
                            &makeTimelineElement<AB_LockAnimations, LockAnimationsParams>);
    registerTimelineElement(AB_ShakeMesh::kHash, &makeTimelineElement<AB_ShakeMesh, ShakeMeshParams>);
    registerTimelineElement(AB_HideMesh::kHash, &makeTimelineElement<AB_HideMesh, HideMeshParams>);
    registerBuildingBlock(BB_HideMesh::kHash, &makeBuffBlock<BB_HideMesh, HideMeshParams>);
    registerBuildingBlock(BB_ConfigMesh::kHash, &makeBuffBlock<BB_ConfigMesh, ConfigMeshParams>);
    registerBuildingBlock(BB_SetShaderParam::kHash, &makeBuffBlock<BB_SetShaderParam, ShaderParamParams>);
    // The camera.
    registerCameraBlockFactories();
    // Haptics.
    registerTimelineElement(AB_Haptics::kHash, &makeTimelineElement<AB_Haptics, HapticsParams>);
    registerBuildingBlock(BB_Haptics::kHash, &makeBuffBlock<BB_Haptics, HapticsParams>);
    // Particle effects.
    registerTimelineElement(AB_PlayPfx::kHash, &makeTimelineElement<AB_PlayPfx, PfxParams>);
    registerBuildingBlock(BB_PlayPfx::kHash, &makeBuffBlock<BB_PlayPfx, PfxParams>);
    registerTimelineElement(AB_PausePfx::kHash, &makeTimelineElement<AB_PausePfx, PausePfxParams>);
    registerTimelineElement(AB_AttachPfx::kHash, &makeTimelineElement<AB_AttachPfx, AttachPfxParams>);
    registerBuildingBlock(BB_AttachPfx::kHash, &makeBuffBlock<BB_AttachPfx, AttachPfxParams>);
    // Sounds.
    registerTimelineElement(AB_Sound2D::kHash, &makeTimelineElement<AB_Sound2D, SoundParams>);
    registerTimelineElement(AB_Sound3D::kHash, &makeTimelineElement<AB_Sound3D, SoundParams>);
    registerBuildingBlock(BB_Sound2D::kHash, &makeBuffBlock<BB_Sound2D, SoundParams>);
    registerBuildingBlock(BB_Sound3D::kHash, &makeBuffBlock<BB_Sound3D, SoundParams>);
    ShotBlockRegistry::registerFactory(SB_Sound3D::kHash, &makeShotBlock<SB_Sound3D, SoundParams>);
    LevelLogicBlockRegistry::registerFactory(LB_Sound2D::kHash, &makeLevelLogicBlock<LB_Sound2D, SoundParams>);
    // Scene events, plaques and the fog of war.
    registerSceneBlockFactories();
    // The game's own client element outside the catalogue.
    registerTimelineElement(AB_ShaderFlash::kHash, &makeTimelineElement<AB_ShaderFlash, ShaderFlashParams>);
}

} // namespace Kiv::Gameplay

