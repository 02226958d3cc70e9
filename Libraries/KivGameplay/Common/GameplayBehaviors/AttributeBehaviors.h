#pragma once
// The blocks that change numbers of an actor's CAttributeSet, scale actors
// and set level mesh shader parameters. Every attribute change goes through
// ActionModifyAttribute (op 0 set slot, 1 add to slot, 2 set base, 3 add to
// base, 4 set override, 5 clear override), replicated with the context's
// source world id; the level-logic forms are not gated and act with source
// 0, the others act only where the context may change the world.
//
// "BB_ModifyAttribute" holds what it applied from apply to remove, so a buff
// takes back exactly what it gave even when its stacks changed meanwhile;
// update takes the old amount back and applies the new one.
#include "KivBase/Components/WeakHandle.h"
#include "KivGameplay/Common/Abilities/TimelineElement.h"
#include "KivGameplay/Common/Blocks/LevelLogicBlock.h"
#include "KivGameplay/Common/Blocks/ShotBlock.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/World/BuildingBlock.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>

namespace Kiv::Gameplay {

// Where a buff block takes its scaling attribute from.
constexpr uint8_t kScaleByBearer = 2;
constexpr uint8_t kScaleByInstigator = 3;

// The ability, level-logic and shot forms. Level-logic selector 3 is the
// level's own attribute set, changed directly (op 0 sets the slot, any other
// op adds to it) and not replicated.
struct AttributeOperationParams {
    uint32_t mAttributeIndex = 0;
    uint32_t mSlot = 0;
    TypedValue32 mValue; // f32
    uint8_t mTargets = 0;
    uint8_t mOperation = 0;
};

struct BuffAttributeOperationParams {
    uint8_t mTargets = 0;
    uint32_t mAttributeIndex = 0;
    uint32_t mSlot = 0;
    TypedValue32 mValue; // f32
    uint8_t mbMultiplyByStacks = 0;
    uint8_t mOperation = 0;
};

struct ModifyAttributeParams {
    static constexpr uint32_t kModeSlot = 0;
    static constexpr uint32_t kModeOverride = 1;

    uint8_t mTargets = 0;
    uint32_t mMode = kModeSlot;
    uint8_t mAttributeIndex = 0;
    uint8_t mScalingAttributeIndex = 0;
    uint32_t mSlot = 0;
    TypedValue32 mValue; // f32
    uint8_t mScaleSource = 0;
    uint8_t mbMultiplyByStacks = 0;
};

// The ability form reads the fields in the same way as the others.
struct ModifyResourceParams {
    uint32_t mAttributeIndex = 0;
    TypedValue32 mAmount; // f32
    uint8_t mTargets = 0;
};

struct BuffModifyResourceParams {
    static constexpr uint32_t kPhaseStart = 1;
    static constexpr uint32_t kPhaseEnd = 2;

    uint8_t mTargets = 0;
    uint8_t mAttributeIndex = 0;
    uint8_t mScalingAttributeIndex = 0;
    TypedValue32 mAmount; // f32
    TypedValue32 mFactor; // f32, used when set
    uint32_t mPhase = 0;
    uint8_t mScaleSource = 0;
    uint8_t mbMultiplyByStacks = 0;
    uint8_t mbSetBase = 0; // op 2 instead of op 3
};

struct ScaleParams {
    float mScale = 1.0f;
};

class AB_AttributeOperation : public TimelineElement {
public:
    static constexpr uint32_t kHash = 0x829475ca;
    ~AB_AttributeOperation() override;
    void update(TimelineContext& context) override;
    AttributeOperationParams mParams;
};

class BB_AttributeOperation : public BuildingBlock {
public:
    static constexpr uint32_t kHash = 0x8d96d623;
    ~BB_AttributeOperation() override;
    int32_t execute(EvalContext& context) override;
    BuffAttributeOperationParams mParams;
};

class LB_AttributeOperation : public LevelLogicBlock {
public:
    static constexpr uint32_t kHash = 0xc7cc228d;
    static constexpr uint8_t kLevelTarget = 3;
    ~LB_AttributeOperation() override;
    uint32_t execute(LevelLogicRunContext& context) override;
    AttributeOperationParams mParams;
};

class SB_AttributeOperation : public ShotBlock {
public:
    static constexpr uint32_t kHash = 0xd5033ae4;
    ~SB_AttributeOperation() override;
    uint32_t execute(ShotContext& context) override;
    AttributeOperationParams mParams;
};

class BB_ModifyAttribute : public BuildingBlock {
public:
    static constexpr uint32_t kHash = 0x49d3c0d4;
    ~BB_ModifyAttribute() override;
    // The one target's slot (mode 0: add the amount) or override (mode 1).
    void apply(EvalContext& context) override;
    // Takes back what apply gave (mode 0: the negated amount; mode 1: the
    // override cleared); a target that died is forgotten.
    void remove(EvalContext& context) override;
    void update(EvalContext& context) override;

    ModifyAttributeParams mParams;
    WeakHandle mTarget;
    float mApplied = 0.0f;
};

class AB_ModifyResource : public TimelineElement {
public:
    static constexpr uint32_t kHash = 0x07ebc1e5;
    ~AB_ModifyResource() override;
    void update(TimelineContext& context) override;
    ModifyResourceParams mParams;
};

class BB_ModifyResource : public BuildingBlock {
public:
    static constexpr uint32_t kHash = 0x23708048;
    ~BB_ModifyResource() override;
    // Always acts; apply only in the start phase, remove only in the end
    // phase.
    int32_t execute(EvalContext& context) override;
    void apply(EvalContext& context) override;
    void remove(EvalContext& context) override;
    BuffModifyResourceParams mParams;

private:
    void act(EvalContext& context);
};

class LB_ModifyResource : public LevelLogicBlock {
public:
    static constexpr uint32_t kHash = 0xe9e287a2;
    ~LB_ModifyResource() override;
    uint32_t execute(LevelLogicRunContext& context) override;
    ModifyResourceParams mParams;
};

class SB_ModifyResource : public ShotBlock {
public:
    static constexpr uint32_t kHash = 0x753deaa7;
    ~SB_ModifyResource() override;
    uint32_t execute(ShotContext& context) override;
    ModifyResourceParams mParams;
};

// Sets the owner actor's scale to the block's.
class AB_ScaleActor : public TimelineElement {
public:
    static constexpr uint32_t kHash = 0x710f8d1c;
    void update(TimelineContext& context) override;
    ScaleParams mParams;
};

// Scales the bearer by the block's scale for as long as the buff lasts.
class BB_ScaleActor : public BuildingBlock {
public:
    static constexpr uint32_t kHash = 0x1d6b7e45;
    // Both remember the bearer's scale and multiply it.
    int32_t execute(EvalContext& context) override;
    void apply(EvalContext& context) override;
    // Puts the remembered scale back.
    void remove(EvalContext& context) override;
    ScaleParams mParams;
    float mPreviousScale = 1.0f;
};

// Sets a shader parameter of a level mesh through
// ActionSetLevelMeshShaderParam: the values when the element index is 255,
// else the index form.
class LB_SetLevelMeshShaderParam : public LevelLogicBlock {
public:
    static constexpr uint32_t kHash = 0x6c4074b9;
    ~LB_SetLevelMeshShaderParam() override;
    uint32_t execute(LevelLogicRunContext& context) override;
    ShaderParamParams mParams;
};

} // namespace Kiv::Gameplay
