#pragma once
// The client's presentation elements of ability timelines ("AB_") and
// blocks of buffs ("BB_"): they show, hide, flash and shake the actor's
// representation, play its animations, effects (ParticleBlocks.h) and
// sounds (SoundBlocks.h), and move the local player's camera
// (CameraBlocks.h). The client's block table registers them and they
// change no simulated state; an
// actor without the component a step needs is passed over.
#include "KivGameplay/Client/Presentation/AnimationBlocks.h"
#include "KivGameplay/Client/Presentation/CameraBlocks.h"
#include "KivGameplay/Client/Presentation/HapticBlocks.h"
#include "KivGameplay/Client/Presentation/MeshBlocks.h"
#include "KivGameplay/Client/Presentation/ParticleBlocks.h"
#include "KivGameplay/Client/Presentation/SceneBlocks.h"
#include "KivGameplay/Client/Presentation/ShaderParamBlock.h"
#include "KivGameplay/Client/Presentation/SoundBlocks.h"
#include "KivGameplay/Common/Abilities/TimelineElement.h"
#include "KivGameplay/Common/Blocks/ShotBlock.h"
#include "KivGameplay/Common/GameplayBehaviors/FlyoutText.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/World/BuildingBlock.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Blocks/LevelLogicBlock.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CActor;
class CActorRep;

// Flashes the representation of an actor (none: nothing).
void flashActor(CActor* actor, const ShaderFlashParams& params);

class AB_ShaderFlash : public TimelineElement {
public:
    static constexpr uint32_t kHash = 0x21440250;
    void update(TimelineContext& context) override;
    ShaderFlashParams mParams;
};


} // namespace Kiv::Gameplay
