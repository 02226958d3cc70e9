/*
 * Turns typed values, which may be constants, callbacks or variables, into numbers and decides
 * conditions from them. The value conditions store their operands unevaluated and read them again
 * on each evaluate call, so one object can answer differently as its context changes. Overloads
 * for several context types funnel into shared templates, which hand plain numbers to a comparison
 * chosen by operator code. Creation takes memory from the current scratch arena and can return
 * null, so the result needs a check before its operands are filled in. The ability predicates
 * instead ask the owner's buff set for one disabling buff.
 */
#include "Common/Behaviors/ValueConditions.h"

#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/Session/ScriptMemoryResolver.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cstring>
#include <new>

namespace Kiv::Solvane {

using namespace Kiv::Gameplay;

namespace {

// The 32-bit value of a variable; 0 when the table or the variable is
// missing.
int32_t readVariable(BehaviorMemory* table, uint32_t hash)
{
    const void* slot = table ? table->find(hash, false) : nullptr;
    int32_t value = 0;
    // Copying the bytes avoids assuming anything about the slot's type or alignment.
    if (slot)
        std::memcpy(&value, slot, sizeof(value));
    return value;
}

bool isAllowed(TimelineContext& context, uint32_t disablingBuff)
{
    CActor* actor = context.getOwnerActor();
    CBuffSet* buffs = actor ? findBuffSet(actor) : nullptr;
    return !buffs || !buffs->hasBuff(disablingBuff);
}

} // namespace

int32_t evaluateInt(const TypedValue32& value, EvalContext& context, CActor* extra)
{
    return value.evaluateInt(context, extra);
}

void setArgumentCallback(TypedValue32& value, ArgumentFn function, uint8_t kind)
{
    value.setCallbackAs(kind, function);
}

int32_t evaluateIntWithArguments(const TypedValue32& value, LevelLogicRunContext& context, const void* arguments)
{
    switch (value.kind()) {
    case kValueNone:
        return 0;
    case kValueConstant:
        return static_cast<int32_t>(value.constant());
    case kValueCallbackPlain:
    case kValueCallbackOwner:
    case kValueCallbackContext:
    case kValueCallbackContextExtra: {
        // The stored pointer is cast to ArgumentFn without a check, so the callback must have been
        // stored with that signature, as setArgumentCallback does. Calling it through a different
        // function type would be undefined behavior.
        auto function = value.callbackAs<ArgumentFn>();
        if (!function)
            return 0;
        // A callback has to know which of its two context pointers its kind leaves null: the first
        // for plain and owner, the second for the last kind. The outer case admits only four
        // kinds, so default here means kValueCallbackContextExtra.
        switch (value.kind()) {
        case kValueCallbackPlain:
        case kValueCallbackOwner:
            return function(nullptr, &context, arguments);
        case kValueCallbackContext:
            return function(&context, &context, arguments);
        default:
            return function(&context, nullptr, arguments);
        }
    }
    case kValueVariable:
        return readVariable(resolveContextTarget(context, value.variableScope()), value.variableHash());
    default:
        // An unknown kind leaves an error text, but the 0 returned looks to the caller like an
        // ordinary result.
        Kiv::Base::setErrorText("Inconsistency");
        return 0;
    }
}

bool PositiveValueCondition::evaluate(EvalContext& context)
{
    // The kind test comes first, so an unset value is never evaluated. The comparison is strict: 1
    // passes, 0 and -5 do not.
    return mValue.kind() != kValueNone && Kiv::Solvane::evaluateInt(mValue, context, nullptr) > 0;
}

bool PositiveValueCondition::evaluate(Kiv::Gameplay::TimelineContext& context)
{
    return mValue.kind() != kValueNone && Kiv::Gameplay::evaluateInt(mValue, context, nullptr) > 0;
}

bool PositiveArgValueCondition::evaluate(LevelLogicRunContext& context, const void* arguments) const
{
    // No kind test is needed here, because an unset value evaluates to 0 and 0 > 0 is false.
    return evaluateIntWithArguments(mValue, context, arguments) > 0;
}

namespace {
bool compareValues(uint8_t op, int32_t a, int32_t b)
{
    if (op == CompareValueCondition::kEqual)
        return a == b;
    if (op == CompareValueCondition::kDifferent)
        return a != b;
    return false;
}
} // namespace

bool CompareValueCondition::evaluate(LevelLogicRunContext& context, const void* arguments) const
{
    const int32_t a = evaluateIntWithArguments(mA, context, arguments);
    const int32_t b = evaluateIntWithArguments(mB, context, arguments);
    // A callback stored in C runs here, after those of A and B, so removing the line would also
    // remove whatever that callback does.
    static_cast<void>(evaluateIntWithArguments(mC, context, arguments));
    return compareValues(mOperator, a, b);
}

bool CompareValueCondition::evaluate(EvalContext& context)
{
    const int32_t a = Kiv::Solvane::evaluateInt(mA, context, static_cast<CActor*>(nullptr));
    const int32_t b = Kiv::Solvane::evaluateInt(mB, context, static_cast<CActor*>(nullptr));
    // This form skips an unset C itself, while the form with arguments relies on
    // evaluateIntWithArguments returning 0 for it.
    if (mC.kind() != Kiv::Gameplay::kValueNone)
        static_cast<void>(Kiv::Solvane::evaluateInt(mC, context, static_cast<CActor*>(nullptr)));
    return compareValues(mOperator, a, b);
}

// The operator is stored unchecked. With a and b both 3, op 0 gives a condition that holds and op
// 1 one that does not; an op of 2 or more makes evaluation false.
CompareValueCondition* CompareValueCondition::create(int32_t a, int32_t b, uint8_t op)
{
    void* memory = Kiv::Gameplay::ScratchArena::allocate(Kiv::Gameplay::ScratchArena::current(),
                                                         sizeof(CompareValueCondition), alignof(CompareValueCondition));
    if (!memory)
        return nullptr;
    // The object is constructed inside arena memory, so it must never be passed to delete.
    auto* condition = new (memory) CompareValueCondition();
    condition->mA = Kiv::Gameplay::makeIntValue(a);
    condition->mB = Kiv::Gameplay::makeIntValue(b);
    condition->mOperator = op;
    return condition;
}

bool CallbackCondition::evaluate(EvalContext& context) const { return mpFunction ? mpFunction(context) : false; }

TypedParamRecord* TypedParamRecord::copy(TypedParamRecord* destination, const TypedParamRecord* source)
{
    // A null on either side or a copy onto itself changes nothing, and the destination comes back
    // as it was passed, null included.
    if (!destination || !source || destination == source)
        return destination;
    for (uint32_t i = 0; i < kSlotCount; ++i)
        source->mSlots[i].copyTo(destination->mSlots[i]);
    destination->mFlags = source->mFlags;
    // Both sizes come from member arrays, 4 and 32 bytes. Turning either member into a pointer
    // would silently shrink or stretch the copy to the pointer's size.
    std::memcpy(destination->mBytes, source->mBytes, sizeof(mBytes));
    std::memcpy(destination->mBlock, source->mBlock, sizeof(mBlock));
    return destination;
}

// Like the setters below, this returns its argument so that calls can be nested:
// setSecond(setFirst(reset(p), 1.0f), 2.0f) leaves 1, 2 and a zero tail. The record must not be
// null.
FloatPair* FloatPair::reset(FloatPair* record)
{
    record->mFirst = 0.0f;
    record->mSecond = 0.0f;
    record->mTail[0] = 0;
    record->mTail[1] = 0;
    return record;
}

FloatPair* FloatPair::setFirst(FloatPair* record, float first)
{
    record->mFirst = first;
    return record;
}

FloatPair* FloatPair::setSecond(FloatPair* record, float second)
{
    record->mSecond = second;
    return record;
}

FloatPair* FloatPair::setTail(FloatPair* record, uint32_t first, uint32_t second)
{
    record->mTail[0] = first;
    record->mTail[1] = second;
    return record;
}

// The four predicates differ only in the buff hash. The buff set is asked on each call, so a
// change in the buffs shows at the next query.
bool isDashAllowed(TimelineContext& context) { return isAllowed(context, kBuffDisableDash); }
bool isPrimaryAllowed(TimelineContext& context) { return isAllowed(context, kBuffDisablePrimary); }
bool isSpecialAllowed(TimelineContext& context) { return isAllowed(context, kBuffDisableSpecial); }
bool isToolAllowed(TimelineContext& context) { return isAllowed(context, kBuffDisableTool); }

PositiveValueCondition* PositiveValueCondition::makeFlag(bool value)
{
    void* memory = Kiv::Gameplay::ScratchArena::allocate(Kiv::Gameplay::ScratchArena::current(),
                                                         sizeof(PositiveValueCondition), alignof(PositiveValueCondition));
    if (!memory)
        return nullptr;
    auto* condition = new (memory) PositiveValueCondition();
    // The flag is stored as an integer because evaluate tests for a value above 0: true gives 1 >
    // 0, false gives 0 > 0.
    condition->mValue = Kiv::Gameplay::makeIntValue(value ? 1 : 0);
    return condition;
}

} // namespace Kiv::Solvane

namespace Kiv::Gameplay {

CompareCondition::~CompareCondition()
{
    mReference.setKind(kValueNone);
    mUpper.setKind(kValueNone);
    mValue.setKind(kValueNone);
}

// Only ops 6 and 7 use upper, and both treat the bounds as inside the range. With reference 2 and
// upper 5, op 6 accepts 2 and 5 but not 6, and op 7 answers the opposite. If reference is above
// upper, op 6 never holds and op 7 always does.
bool CompareCondition::compare(uint8_t op, int32_t value, int32_t reference, int32_t upper)
{
    switch (op) {
    case 0:
        return value > reference;
    case 1:
        return value >= reference;
    case 2:
        return value == reference;
    case 3:
        return value != reference;
    case 4:
        return value < reference;
    case 5:
        return value <= reference;
    case 6:
        return reference <= value && value <= upper;
    case 7:
        return value < reference || value > upper;
    default:
        return false;
    }
}

namespace {

// A constant and a value not given are read in place; other kinds go
// through their context's evaluation.
template <class Context>
int32_t intOf(const TypedValue32& typed, Context& context)
{
    if (typed.kind() == kValueConstant)
        return static_cast<int32_t>(typed.constant());
    // This covers operands that create left unset. With reference 1 and no upper, op 6 cannot
    // hold: a value of 1 passes 1 <= 1 but fails 1 <= 0.
    if (typed.kind() == kValueNone)
        return 0;
    return TypedValueDetail::evaluateWord(typed, context, nullptr).asInt();
}

template <class Context>
bool compareIn(const CompareCondition& condition, Context& context)
{
    // All three operands are evaluated whatever the op, so a callback in mUpper runs even for ops
    // that ignore its result.
    const int32_t value = intOf(condition.mValue, context);
    const int32_t reference = intOf(condition.mReference, context);
    const int32_t upper = intOf(condition.mUpper, context);
    return CompareCondition::compare(condition.mOp, value, reference, upper);
}

} // namespace

bool CompareCondition::evaluate(TimelineContext& context) { return compareIn(*this, context); }
bool CompareCondition::evaluate(EvalContext& context) { return compareIn(*this, context); }
bool CompareCondition::evaluate(LevelLogicRunContext& context) { return compareIn(*this, context); }

CompareCondition* CompareCondition::create()
{
    void* memory = ScratchArena::allocate(ScratchArena::current(), sizeof(CompareCondition), alignof(CompareCondition));
    // Evaluated before anything is filled in, the new condition compares 0 > 0 and answers false.
    return memory ? new (memory) CompareCondition() : nullptr;
}

CompareFloatCondition::~CompareFloatCondition()
{
    mRight.setKind(kValueNone);
    mUpper.setKind(kValueNone);
    mLeft.setKind(kValueNone);
}

namespace {

template <class Context>
bool compareFloatIn(const CompareFloatCondition& condition, Context& context)
{
    // Rejecting the code first means that no operand callback runs for it. It also keeps the
    // narrowing to uint8_t below exact: 256 would otherwise become 0 and be compared as code 0.
    if (condition.mComparison < 0 || condition.mComparison > 7)
        return false;
    const float left = evaluateFloat(condition.mLeft, context, nullptr);
    const float right = evaluateFloat(condition.mRight, context, nullptr);
    const float upper = condition.mUpper.kind() != kValueNone ? evaluateFloat(condition.mUpper, context, nullptr) : 0.0f;
    return compareFloat(static_cast<uint8_t>(condition.mComparison), left, right, upper);
}

} // namespace

bool CompareFloatCondition::evaluate(TimelineContext& context) { return compareFloatIn(*this, context); }
bool CompareFloatCondition::evaluate(EvalContext& context) { return compareFloatIn(*this, context); }
bool CompareFloatCondition::evaluate(LevelLogicRunContext& context) { return compareFloatIn(*this, context); }
bool CompareFloatCondition::evaluate(ShotContext& context) { return compareFloatIn(*this, context); }

CompareFloatCondition* CompareFloatCondition::create(int32_t comparison, const TypedValue32& left,
                                                     const TypedValue32& right)
{
    void* memory = ScratchArena::allocate(ScratchArena::current(), sizeof(CompareFloatCondition),
                                          alignof(CompareFloatCondition));
    if (!memory)
        return nullptr;
    auto* condition = new (memory) CompareFloatCondition();
    condition->mComparison = comparison;
    // mUpper stays unset and would read as 0, so a caller wanting code 6 or 7 with another bound
    // has to set it on the returned object.
    left.copyTo(condition->mLeft);
    right.copyTo(condition->mRight);
    return condition;
}

} // namespace Kiv::Gameplay
