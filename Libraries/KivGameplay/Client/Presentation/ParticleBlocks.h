#pragma once
// The particle-effect blocks of abilities ("AB_PlayPfx", "AB_PausePfx",
// "AB_AttachPfx") and buffs ("BB_PlayPfx", "BB_AttachPfx"), and the spawn
// routine that turns a spawn description into a started CParticleFX, which
// other client code uses too. A missing path, a false condition, a missing
// beam target, a full pool or a dead remembered effect ends a block quietly.
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Abilities/TimelineElement.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/World/BuildingBlock.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CActor;
class CParticleFX;

// A fixed effect path and its hash, kept by a block that refreshes its
// effect every frame.
struct KeptPathHash {
    const char* mpPath = nullptr;
    uint32_t mHash = 0;
};

struct PfxOrbit {
    Kiv::Math::Vector3 mAxis{0.0f, 0.0f, 0.0f};
    float mRadius = 0.0f;
    float mSpeed = 0.0f;
    float mAngle = 0.0f;
};

// What spawnPfx starts: the effect, its look and where it goes.
struct PfxSpawnDesc {
    CActor* mpBeamTargetActor = nullptr;
    const char* mpBeamTargetBone = nullptr;
    const Kiv::Math::Vector3* mpBeamTargetPoint = nullptr;
    const Kiv::Math::Vector3* mpPlacementPoint = nullptr;
    uint32_t mEffectNameHash = 0;
    const char* mpEffectName = nullptr;
    float mDuration = 1.0f;
    uint32_t mEffectId = 0;
    float mYaw = 0.0f;
    uint32_t mBeamTargetLocator = 0;
    uint32_t mColour = 0xff000000u; // RGBA8, red in the low byte
    float mScale = 1.0f;
    float mRadius = 1.0f;
    float mSize[2] = {1.0f, 1.0f};
    float mTimeScale = 1.0f;
    PfxOrbit mOrbit;
    uint8_t mbFollow = 0;
    uint8_t mbUnderActor = 0;
    uint8_t mbSurvivesStop = 0;
    uint8_t mbYawEnabled = 0;
    uint8_t mbKillOnStop = 0;
};

// Creates, sets up, places and starts the effect (under the actor's
// representation or the level presentation); null when nothing could be
// created. A locator id wins over a bone name, which wins over the
// description's placement point; without any the effect sits at the actor.
CParticleFX* spawnPfx(CActor* actor, const PfxSpawnDesc& desc, const char* boneName, const uint32_t* locatorId);
CParticleFX* spawnPfxAtActor(CActor* actor, const PfxSpawnDesc& desc);
// Null without a name.
CParticleFX* spawnPfxAtBone(CActor* actor, const PfxSpawnDesc& desc, const char* boneName);
CParticleFX* spawnPfxAtLocator(CActor* actor, const PfxSpawnDesc& desc, uint32_t locatorId);
// A new effect under the first level presentation (no parent without one),
// not set up.
CParticleFX* createLevelPfx();

class AB_PlayPfx : public TimelineElement {
public:
    static constexpr uint32_t kHash = 0xd25eb241;
    // Spawns at the owner and remembers the effect in the owner's script
    // memory under the record's variable.
    void update(TimelineContext& context) override;
    // The effect stops with the ability.
    void finish(TimelineContext& context) override;
    PfxParams mParams;
    WeakHandle mEffect;
};

// Pauses the effect remembered under the variable (mEffectId) in the
// owner's script memory, or without a variable every effect of the id
// (mArgument) under the level presentation and the owner, for the seconds;
// the end resumes them.
class AB_PausePfx : public TimelineElement {
public:
    static constexpr uint32_t kHash = 0x85a02bab;
    void update(TimelineContext& context) override;
    void finish(TimelineContext& context) override;
    PausePfxParams mParams;
};

// The effect remembered under the variable (mEffectId) stops following what
// it is attached to and plays out where it is; attach 1 leaves it.
class AB_AttachPfx : public TimelineElement {
public:
    static constexpr uint32_t kHash = 0xcbffeeb0;
    void update(TimelineContext& context) override;
    AttachPfxParams mParams;
};

class BB_AttachPfx : public BuildingBlock {
public:
    static constexpr uint32_t kHash = 0xa667aa13;
    int32_t execute(EvalContext& context) override;
    AttachPfxParams mParams;
};

// Spawns at the bearer (the bestower evaluates the record's values) and
// remembers the effect in the buff's variables. Begin makes the record's
// effect unlimited and under the bearer's representation for good; end
// stops it; repeat spawns it again, or with update in place (bit 0 of
// mExtraFlag) gives the held effect the record's inputs again.
class BB_PlayPfx : public BuildingBlock {
public:
    static constexpr uint32_t kHash = 0x8592148e;
    int32_t execute(EvalContext& context) override;
    void apply(EvalContext& context) override;
    void remove(EvalContext& context) override;
    void update(EvalContext& context) override;
    PfxParams mParams;
    WeakHandle mEffect;

private:
    void spawnAndRemember(EvalContext& context);
    // The hash of the fixed path its refreshes last read.
    KeptPathHash mPathHash;
};

} // namespace Kiv::Gameplay
