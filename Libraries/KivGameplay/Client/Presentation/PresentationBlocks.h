#pragma once
// The client's presentation elements of ability timelines ("AB_") and
// blocks of buffs ("BB_"): they show, hide, flash and shake the actor's
// representation, play its animations, effects and sounds, and move the
// local player's camera. They are registered on clients only
// (registerPresentationFactories) and change no simulated state; an actor
// without the component a step needs is passed over. A level logic's
// camera animation (LB_AnimateCamera) executes the replicated action.
#include "KivGameplay/Client/Presentation/AnimationBlocks.h"
#include "KivGameplay/Client/Presentation/HapticBlocks.h"
#include "KivGameplay/Client/Presentation/MeshBlocks.h"
#include "KivGameplay/Client/Presentation/SceneBlocks.h"
#include "KivGameplay/Client/Presentation/ShaderParamBlock.h"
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

class AB_PlayPfx : public TimelineElement {
public:
    static constexpr uint32_t kHash = 0xd25eb241;
    void update(TimelineContext& context) override;
    // The effect stops with the ability.
    void finish(TimelineContext& context) override;
    PfxParams mParams;
    WeakHandle mEffect;
};

class AB_Sound2D : public TimelineElement {
public:
    static constexpr uint32_t kHash = 0x8cdf42d8;
    void update(TimelineContext& context) override;
    void finish(TimelineContext& context) override;
    SoundParams mParams;
    WeakHandle mEmitter;
};

class AB_Sound3D : public AB_Sound2D {
public:
    static constexpr uint32_t kHash = 0xb2e1bd41;
    void update(TimelineContext& context) override;
};

class AB_OverrideCamera : public TimelineElement {
public:
    static constexpr uint32_t kHash = 0xd8755cd0;
    void update(TimelineContext& context) override;
    OverrideCameraParams mParams;
};

// An effect the ability registered under an id stops following the owner
// (attach false) and plays out where it is; attach true leaves it.
class AB_AttachPfx : public TimelineElement {
public:
    static constexpr uint32_t kHash = 0xcbffeeb0;
    void update(TimelineContext& context) override;
    AttachPfxParams mParams;
};

// The shake the record's preset gives, for the local player's camera (the
// values as given); a record without a tier shakes nothing.
class AB_ShakeCamera : public TimelineElement {
public:
    static constexpr uint32_t kHash = 0x7132c0fc;
    void update(TimelineContext& context) override;
    ShakeCameraParams mParams;
};

// Holds the effect registered under the id for the duration; with id 0 the
// pause message goes to the owner's components instead.
class AB_PausePfx : public TimelineElement {
public:
    static constexpr uint32_t kHash = 0x85a02bab;
    void update(TimelineContext& context) override;
    PausePfxParams mParams;
};

class BB_ZoomCamera : public BuildingBlock {
public:
    static constexpr uint32_t kHash = 0x079491a6;
    void apply(EvalContext& context) override;
    void remove(EvalContext& context) override;
    ZoomCameraParams mParams;
    WeakHandle mEntry; // the override made by apply
};

class BB_OverrideCamera : public BuildingBlock {
public:
    static constexpr uint32_t kHash = 0x4e230a3d;
    void apply(EvalContext& context) override;
    void remove(EvalContext& context) override;
    OverrideCameraParams mParams; // mOptions[4]: focus (1 first selected, 2 bearer)
    WeakHandle mEntry; // the override made by apply
};

class BB_PlayPfx : public BuildingBlock {
public:
    static constexpr uint32_t kHash = 0x8592148e;
    int32_t execute(EvalContext& context) override;
    void apply(EvalContext& context) override;
    void remove(EvalContext& context) override;
    // The refresh of a lasting handler (every frame under the every-frame
    // trigger): with the refresh-updates option (the extra flag) the held
    // effect takes the record's inputs again (its colour from the colour
    // callback); otherwise the effect is spawned again.
    void update(EvalContext& context) override;
    PfxParams mParams;
    WeakHandle mEffect;
};

class BB_Sound3D : public BuildingBlock {
public:
    static constexpr uint32_t kHash = 0xdaa02e9a;
    int32_t execute(EvalContext& context) override;
    SoundParams mParams;
};

// The event without position.
class BB_Sound2D : public BuildingBlock {
public:
    static constexpr uint32_t kHash = 0x78a365eb;
    int32_t execute(EvalContext& context) override;
    SoundParams mParams;
};

// Plays the event once where the shot is now.
class SB_Sound3D : public ShotBlock {
public:
    static constexpr uint32_t kHash = 0x3add032b;
    using ShotBlock::execute;
    uint32_t execute(ShotContext& context) override;
    SoundParams mParams;
};

// The camera animation a level logic plays: keyframes of 80 bytes each
// (kept as given) and the three bytes of the animation.
struct AnimateCameraParams {
    const void* mpKeyframes = nullptr;
    uint32_t mKeyframeCount = 0;
    int8_t mFirst = 0;
    int8_t mSecond = 0;
    uint8_t mThird = 0;
};

// Executes the replicated camera animation; done at once.
class LB_AnimateCamera : public LevelLogicBlock {
public:
    static constexpr uint32_t kHash = 0x33d37d9c;
    using LevelLogicBlock::execute;
    uint32_t execute(LevelLogicRunContext& context) override;
    AnimateCameraParams mParams;
};

// Registers the factories of every client block built so far (the
// catalogue's, ClientBlockCatalogue.h) under their keys, each in its kind's
// registry; once per session.
void registerPresentationFactories();

} // namespace Kiv::Gameplay
