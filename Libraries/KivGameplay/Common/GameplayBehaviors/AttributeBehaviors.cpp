/*
 * Blocks for abilities, buffs, level logic and shots that change attribute numbers, actor scale or
 * a level mesh shader parameter. An attribute block first checks mayAct (level logic has no such
 * check), then picks targets with selectTargets, evaluates its typed value and hands the result to
 * modifyAttribute, which runs the action. The buff forms can also scale the amount by an attribute
 * and by the stack count. BB_ModifyAttribute and BB_ScaleActor keep state between apply and remove
 * so that the change can be undone, so these calls have to come in pairs.
 */
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"

#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Actions/ActionSetLevelMeshShaderParam.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorTargets.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicValues.h"
#include "KivGameplay/Common/Session/ActorSelection.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Gameplay {

namespace {

// Builds the action and runs it at once. The casts narrow the arguments: an index keeps its low 8
// bits, so only 0 to 255 arrive unchanged. The source has to be set before execute.
void modifyAttribute(CActor* actor, uint8_t operation, uint32_t index, uint32_t slot, float value, uint64_t source)
{
    ActionModifyAttribute action(actor, int8_t(operation), uint8_t(index), int32_t(slot), value);
    action.mSourceActorGuid = source;
    action.execute(false);
}

// Calls act(actor) for each live actor of the selection that has a
// CAttributeSet.
template <class Act>
void forEachWithAttributes(ActorSelection* selection, Act act)
{
    // selectTargets can answer null, which counts as no targets.
    if (!selection)
        return;
    for (uint32_t i = 0; i < selection->count(); ++i) {
        CActor* actor = targetAt(*selection, i);
        if (attributesOf(actor))
            act(actor);
    }
}

// Answers 0 without an owner buff, so an amount multiplied by stacks becomes 0 outside a buff.
uint16_t stacksOf(const EvalContext& context)
{
    CBuff* buff = context.getOwnerBuff();
    return buff ? buff->getStackCount() : 0;
}

// The amount times the scaling attribute of the bearer or the buff's
// instigator (0 when that actor or its attribute set is missing), and times
// the stacks when asked.
float scaleAmount(EvalContext& context, float amount, uint8_t scaleSource, uint8_t scalingIndex, bool byStacks)
{
    // Any other scale source leaves the amount as it is. Example: amount 10, a bearer attribute of
    // 1.5 and 3 stacks give 10 * 1.5 * 3 = 45; with no attribute set the result is 0 whatever the
    // stacks.
    if (scaleSource == kScaleByBearer || scaleSource == kScaleByInstigator) {
        CActor* source = scaleSource == kScaleByBearer ? context.getBearer()
                                                       : findBuffSourceActor(context.getOwnerBuff());
        CAttributeSet* attributes = attributesOf(source);
        amount *= attributes ? attributes->getValue(scalingIndex) : 0.0f;
    }
    if (byStacks)
        amount *= float(stacksOf(context));
    return amount;
}

// The destructors below call this in their bodies, so it runs while the value member is still
// alive and before that member's own destructor.
void clearKind(TypedValue32& value) { value.setKind(kValueNone); }

} // namespace

// ---- attribute operations ------------------------------------------------

AB_AttributeOperation::~AB_AttributeOperation() { clearKind(mParams.mValue); }

// The value is evaluated inside the loop with the actor as its target, so two targets may receive
// different amounts.
void AB_AttributeOperation::update(TimelineContext& context)
{
    if (!mayAct(context))
        return;
    // The returned selection may be this very object, so it has to live until the loop is done.
    ActorSelection scratch;
    forEachWithAttributes(selectTargets(context, mParams.mTargets, scratch), [&](CActor* actor) {
        modifyAttribute(actor, mParams.mOperation, mParams.mAttributeIndex, mParams.mSlot,
                        mParams.mValue.evaluateFloatInTimeline(context, actor), sourceGuidOf(context));
    });
}

BB_AttributeOperation::~BB_AttributeOperation() { clearKind(mParams.mValue); }

// Answers 1 whether or not anything was changed. Nothing is remembered here, so the change is not
// taken back when the buff ends.
int32_t BB_AttributeOperation::execute(EvalContext& context)
{
    if (!mayAct(context))
        return 1;
    ActorSelection scratch;
    forEachWithAttributes(selectTargets(context, mParams.mTargets, scratch), [&](CActor* actor) {
        float value = mParams.mValue.evaluateFloat(context, actor);
        // Only the value 1 switches the stacks on here, whereas BB_ModifyAttribute and
        // BB_ModifyResource accept any nonzero value.
        if (mParams.mbMultiplyByStacks == 1)
            value *= float(stacksOf(context));
        modifyAttribute(actor, mParams.mOperation, mParams.mAttributeIndex, mParams.mSlot, value,
                        sourceGuidOf(context));
    });
    return 1;
}

LB_AttributeOperation::~LB_AttributeOperation() { clearKind(mParams.mValue); }

uint32_t LB_AttributeOperation::execute(LevelLogicRunContext& context)
{
    // Tested before selectTargets, so this selector never reaches the actor selection in this
    // block.
    if (mParams.mTargets == kLevelTarget) {
        // The level's own numbers: changed here alone.
        CAttributeSet* attributes = attributesOf(CLevel::findLive());
        if (!attributes)
            return kBlockDone;
        const float value = evaluateFloat(mParams.mValue, context);
        // Base and override operations have no meaning of their own here: operation 3, which adds
        // to the base of an actor, adds to the slot of the level.
        if (mParams.mOperation == ActionModifyAttribute::kSetSlot)
            attributes->setSlot(mParams.mAttributeIndex, mParams.mSlot, value);
        else
            attributes->addToSlot(mParams.mAttributeIndex, mParams.mSlot, value);
        return kBlockDone;
    }
    ActorSelection scratch;
    // The value is evaluated from the run context alone, without the actor, but anew for each
    // target.
    forEachWithAttributes(selectTargets(context, mParams.mTargets, scratch), [&](CActor* actor) {
        modifyAttribute(actor, mParams.mOperation, mParams.mAttributeIndex, mParams.mSlot,
                        evaluateFloat(mParams.mValue, context), 0);
    });
    return kBlockDone;
}

SB_AttributeOperation::~SB_AttributeOperation() { clearKind(mParams.mValue); }

// The source is the world id of the shot, or 0 when the context has no shot.
uint32_t SB_AttributeOperation::execute(ShotContext& context)
{
    if (!mayAct(context))
        return kBlockDone;
    ActorSelection scratch;
    forEachWithAttributes(selectTargets(context, mParams.mTargets, scratch), [&](CActor* actor) {
        modifyAttribute(actor, mParams.mOperation, mParams.mAttributeIndex, mParams.mSlot,
                        mParams.mValue.evaluateFloatInShot(context, actor), sourceGuidOf(context));
    });
    return kBlockDone;
}

// ---- BB_ModifyAttribute --------------------------------------------------

BB_ModifyAttribute::~BB_ModifyAttribute() { clearKind(mParams.mValue); }

// Works on one actor only, because one handle and one amount are all that remove has to go by.
void BB_ModifyAttribute::apply(EvalContext& context)
{
    if (!mayAct(context))
        return;
    // Forgets the earlier target before looking for a new one. If none is found, a later remove
    // resolves no actor and changes nothing.
    mTarget.reset();
    ActorSelection scratch;
    CActor* actor = soleActorWithAttributes(selectTargets(context, mParams.mTargets, scratch));
    if (!actor)
        return;
    mTarget.set(actor);
    // The final product is stored, not its factors. Example: value 4 with 3 stacks stores 12; if
    // the stacks then fall to 2, remove still adds -12 and not -8.
    mApplied = scaleAmount(context, mParams.mValue.evaluateFloat(context, actor), mParams.mScaleSource,
                           mParams.mScalingAttributeIndex, mParams.mbMultiplyByStacks != 0);
    // A mode other than slot or override stores the amount but changes no attribute; remove skips
    // it in the same way.
    if (mParams.mMode == ModifyAttributeParams::kModeSlot)
        modifyAttribute(actor, ActionModifyAttribute::kAddToSlot, mParams.mAttributeIndex, mParams.mSlot, mApplied,
                        sourceGuidOf(context));
    else if (mParams.mMode == ModifyAttributeParams::kModeOverride)
        modifyAttribute(actor, ActionModifyAttribute::kSetOverride, mParams.mAttributeIndex, mParams.mSlot, mApplied,
                        sourceGuidOf(context));
}

// Relies on mTarget and mApplied from the last apply and evaluates nothing again. The targets are
// not selected anew either, so the actor that got the amount is the one that loses it.
void BB_ModifyAttribute::remove(EvalContext& context)
{
    if (!mayAct(context))
        return;
    CActor* actor = componentAs<CActor>(mTarget.resolve());
    // The weak handle does not keep the actor alive, so it may resolve to nothing by now; an actor
    // without an attribute set has nothing to undo.
    if (!actor || !attributesOf(actor)) {
        mTarget.reset();
        return;
    }
    if (mParams.mMode == ModifyAttributeParams::kModeSlot)
        modifyAttribute(actor, ActionModifyAttribute::kAddToSlot, mParams.mAttributeIndex, mParams.mSlot, -mApplied,
                        sourceGuidOf(context));
    else if (mParams.mMode == ModifyAttributeParams::kModeOverride)
        modifyAttribute(actor, ActionModifyAttribute::kClearOverride, mParams.mAttributeIndex, mParams.mSlot, 0.0f,
                        sourceGuidOf(context));
}

// The order matters: apply overwrites mTarget and mApplied, which remove needs. Example: value 4
// going from 3 to 4 stacks adds -12 and then 16, a net change of 4.
void BB_ModifyAttribute::update(EvalContext& context)
{
    remove(context);
    apply(context);
}

// ---- resources -----------------------------------------------------------

AB_ModifyResource::~AB_ModifyResource() { clearKind(mParams.mAmount); }

// Adds to the base value, so the slot argument is just 0. Nothing is kept for a later undo.
void AB_ModifyResource::update(TimelineContext& context)
{
    if (!mayAct(context))
        return;
    ActorSelection scratch;
    forEachWithAttributes(selectTargets(context, mParams.mTargets, scratch), [&](CActor* actor) {
        modifyAttribute(actor, ActionModifyAttribute::kAddToBase, mParams.mAttributeIndex, 0,
                        mParams.mAmount.evaluateFloatInTimeline(context, actor), sourceGuidOf(context));
    });
}

BB_ModifyResource::~BB_ModifyResource()
{
    clearKind(mParams.mAmount);
    clearKind(mParams.mFactor);
}

// Ignores mPhase, unlike apply and remove.
int32_t BB_ModifyResource::execute(EvalContext& context)
{
    act(context);
    return 1;
}

// With the default phase 0 neither apply nor remove acts, so such a block works through execute
// alone.
void BB_ModifyResource::apply(EvalContext& context)
{
    if (mParams.mPhase == BuffModifyResourceParams::kPhaseStart)
        act(context);
}

// The amount is worked out now, with the stacks and attributes the buff has at its end, and is not
// an undo of an earlier change.
void BB_ModifyResource::remove(EvalContext& context)
{
    if (mParams.mPhase == BuffModifyResourceParams::kPhaseEnd)
        act(context);
}

void BB_ModifyResource::act(EvalContext& context)
{
    if (!mayAct(context))
        return;
    ActorSelection scratch;
    CActor* actor = soleActorWithAttributes(selectTargets(context, mParams.mTargets, scratch));
    if (!actor)
        return;
    float amount = mParams.mAmount.evaluateFloat(context, actor);
    // An unset factor counts as 1. Example: amount 20, factor 0.5 and 3 stacks give 20 * 0.5 * 3 =
    // 30.
    if (mParams.mFactor.isSet())
        amount *= mParams.mFactor.evaluateFloat(context, actor);
    amount = scaleAmount(context, amount, mParams.mScaleSource, mParams.mScalingAttributeIndex,
                         mParams.mbMultiplyByStacks != 0);
    const uint8_t operation = mParams.mbSetBase == 1 ? ActionModifyAttribute::kSetBase : ActionModifyAttribute::kAddToBase;
    modifyAttribute(actor, operation, mParams.mAttributeIndex, 0, amount, sourceGuidOf(context));
}

LB_ModifyResource::~LB_ModifyResource() { clearKind(mParams.mAmount); }

// Has no branch for the level's own set: every selector goes through selectTargets.
uint32_t LB_ModifyResource::execute(LevelLogicRunContext& context)
{
    ActorSelection scratch;
    forEachWithAttributes(selectTargets(context, mParams.mTargets, scratch), [&](CActor* actor) {
        modifyAttribute(actor, ActionModifyAttribute::kAddToBase, mParams.mAttributeIndex, 0,
                        evaluateFloat(mParams.mAmount, context), 0);
    });
    return kBlockDone;
}

SB_ModifyResource::~SB_ModifyResource() { clearKind(mParams.mAmount); }

// The gate comes first, so a shot that should not apply effects evaluates no values.
uint32_t SB_ModifyResource::execute(ShotContext& context)
{
    if (!mayAct(context))
        return kBlockDone;
    ActorSelection scratch;
    forEachWithAttributes(selectTargets(context, mParams.mTargets, scratch), [&](CActor* actor) {
        modifyAttribute(actor, ActionModifyAttribute::kAddToBase, mParams.mAttributeIndex, 0,
                        mParams.mAmount.evaluateFloatInShot(context, actor), sourceGuidOf(context));
    });
    return kBlockDone;
}

// ---- scale ---------------------------------------------------------------

void AB_ScaleActor::update(TimelineContext& context)
{
    // Sets an absolute scale, so repeated updates end at the same size. There is no mayAct check
    // here.
    if (CActor* owner = context.getOwnerActor())
        owner->setScale(mParams.mScale);
}

int32_t BB_ScaleActor::execute(EvalContext& context)
{
    apply(context);
    return 1;
}

// Example: a bearer at 1.5 with a block scale of 2 goes to 3.0, and remove sets 1.5 again.
void BB_ScaleActor::apply(EvalContext& context)
{
    CActor* bearer = context.getBearer();
    if (!bearer)
        return;
    // Has to be read before setScale, or the scale to return to would be lost.
    mPreviousScale = bearer->mScale;
    bearer->setScale(mPreviousScale * mParams.mScale);
}

void BB_ScaleActor::remove(EvalContext& context)
{
    if (CActor* bearer = context.getBearer())
        bearer->setScale(mPreviousScale);
}

// ---- level mesh shader parameter -----------------------------------------

LB_SetLevelMeshShaderParam::~LB_SetLevelMeshShaderParam()
{
    clearKind(mParams.mElementIndex);
    clearKind(mParams.mMeshId);
}

uint32_t LB_SetLevelMeshShaderParam::execute(LevelLogicRunContext& context)
{
    // Filled in either case, but used only by the form that carries values.
    uint32_t values[ShaderParamParams::kMaxValues] = {};
    const uint32_t count = mParams.fillValues(&context, values);
    const auto mesh = uint32_t(evaluateInt(mParams.mMeshId, context));
    uint32_t index = 0;
    if (mParams.mbIndexFromActor == 1) {
        // The team byte of the run's third actor (a team or an actor);
        // nothing to set without one.
        Component* third = context.mArgs.mActorC.resolve();
        if (CTeam* team = componentAs<CTeam>(third))
            index = team->mTeam;
        else if (CActor* actor = componentAs<CActor>(third))
            index = actor->mTeam;
        else
            return kBlockDone;
    } else {
        // A negative result wraps when cast; only its low byte counts below.
        index = uint32_t(evaluateInt(mParams.mElementIndex, context));
    }
    const auto parameter = int32_t(mParams.parameterId());
    // Only the low byte is compared: -1 becomes 0xffffffff, whose low byte is 255, and selects the
    // values, while 258 is sent as index 2. A team byte of 255 selects the values too.
    if ((index & 0xff) == ShaderParamParams::kCarriesValues) {
        ActionSetLevelMeshShaderParam action(mesh, parameter, count, values);
        action.execute(false);
    } else {
        ActionSetLevelMeshShaderParam action(mesh, parameter, uint8_t(index));
        action.execute(false);
    }
    return kBlockDone;
}

} // namespace Kiv::Gameplay
