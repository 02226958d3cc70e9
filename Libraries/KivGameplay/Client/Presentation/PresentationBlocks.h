#pragma once
// The client's presentation elements of ability timelines ("AB_") and
// blocks of buffs ("BB_"): they show, hide, flash and shake the actor's
// representation, play its animations, effects and sounds, and move the
// local player's camera (CameraBlocks.h). They are registered on clients
// only (registerPresentationFactories) and change no simulated state; an
// actor without the component a step needs is passed over.
#include "KivGameplay/Client/Presentation/AnimationBlocks.h"
#include "KivGameplay/Client/Presentation/CameraBlocks.h"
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

// An effect the ability registered under an id stops following the owner
// (attach false) and plays out where it is; attach true leaves it.
class AB_AttachPfx : public TimelineElement {
public:
    static constexpr uint32_t kHash = 0xcbffeeb0;
    void update(TimelineContext& context) override;
    AttachPfxParams mParams;
};

// Holds the effect registered under the id for the duration; with id 0 the
// pause message goes to the owner's components instead.
class AB_PausePfx : public TimelineElement {
public:
    static constexpr uint32_t kHash = 0x85a02bab;
    void update(TimelineContext& context) override;
    PausePfxParams mParams;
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

// Registers the factories of every client block built so far (the
// catalogue's, ClientBlockCatalogue.h) under their keys, each in its kind's
// registry; once per session.
void registerPresentationFactories();

} // namespace Kiv::Gameplay
