#pragma once
// The game's integer evaluation of typed values, the small condition objects
// that content definitions decide with, the copy of the game's typed
// parameter records, and the predicates that keep a hero from using an
// ability slot while a disabling buff is on.
//
// Conditions are built by content in its arena and evaluated on the frame
// thread inside ability, buff and level-logic runs.
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>

namespace Kiv::Gameplay {
class EvalContext;
class TimelineContext;
struct LevelLogicRunContext;
}

namespace Kiv::Solvane {

// The value as an integer in a buff's context (TypedValue32::evaluateInt).
int32_t evaluateInt(const Kiv::Gameplay::TypedValue32& value, Kiv::Gameplay::EvalContext& context,
                    Kiv::Gameplay::CActor* extra);

// The callback shape of values evaluated with a call's arguments: kinds 2
// to 5 receive (null, context), (null, context), (context, context) and
// (context, null), then the arguments.
using ArgumentFn = int32_t (*)(Kiv::Gameplay::LevelLogicRunContext* first,
                               Kiv::Gameplay::LevelLogicRunContext* second, const void* arguments);
// Stores the callback under the kind (2 to 5; others are taken as 5).
void setArgumentCallback(Kiv::Gameplay::TypedValue32& value, ArgumentFn function, uint8_t kind);

// The same kinds with a level-logic run and a call's arguments; kind 6
// reads the run's table of the scope (resolveContextTarget).
int32_t evaluateIntWithArguments(const Kiv::Gameplay::TypedValue32& value,
                                 Kiv::Gameplay::LevelLogicRunContext& context, const void* arguments);

// The value's kind is set and its integer (no extra actor) is above 0, in a
// buff's or an ability's context (the condition of AB_If elements too).
class PositiveValueCondition : public Kiv::Gameplay::BlockCondition {
public:
    using Kiv::Gameplay::BlockCondition::evaluate;
    bool evaluate(Kiv::Gameplay::EvalContext& context) override;
    bool evaluate(Kiv::Gameplay::TimelineContext& context) override;

    Kiv::Gameplay::TypedValue32 mValue;

    // A condition on a fixed flag (1 or 0), built in the current scratch
    // scope; null when the scope is full.
    static PositiveValueCondition* makeFlag(bool value);
};

// The value, evaluated with the call's arguments, is above 0.
class PositiveArgValueCondition {
public:
    virtual ~PositiveArgValueCondition() = default;
    virtual bool evaluate(Kiv::Gameplay::LevelLogicRunContext& context, const void* arguments) const;

    Kiv::Gameplay::TypedValue32 mValue;
};

// A against B as integers: operator 0 equal, 1 different, any other false.
// C is evaluated (when its kind is set) and not used. Evaluated with a
// call's arguments in a level-logic run, or as a block condition in a
// buff's context.
class CompareValueCondition : public Kiv::Gameplay::BlockCondition {
public:
    static constexpr uint8_t kEqual = 0;
    static constexpr uint8_t kDifferent = 1;

    // In the open scratch scope: A and B constants, C unset; null without
    // a scope.
    static CompareValueCondition* create(int32_t a, int32_t b, uint8_t op);

    virtual bool evaluate(Kiv::Gameplay::LevelLogicRunContext& context, const void* arguments) const;
    using Kiv::Gameplay::BlockCondition::evaluate;
    bool evaluate(Kiv::Gameplay::EvalContext& context) override;

    Kiv::Gameplay::TypedValue32 mB;
    Kiv::Gameplay::TypedValue32 mC;
    uint8_t mOperator = kEqual;
    Kiv::Gameplay::TypedValue32 mA;
};

// The function's answer for the context; false without a function.
class CallbackCondition {
public:
    using Function = bool (*)(Kiv::Gameplay::EvalContext& context);

    virtual ~CallbackCondition() = default;
    virtual bool evaluate(Kiv::Gameplay::EvalContext& context) const;

    Function mpFunction = nullptr;
};

// The game's parameter record of typed-value slots with its plain fields.
struct TypedParamRecord {
    static constexpr uint32_t kSlotCount = 4;

    // Per slot: the kind, then the payload by kind (kind 1 the 32-bit
    // constant, 2 to 6 the 8-byte source, 0 nothing); the plain fields as
    // they are. Answers the destination.
    static TypedParamRecord* copy(TypedParamRecord* destination, const TypedParamRecord* source);

    Kiv::Gameplay::TypedValue32 mSlots[kSlotCount];
    uint32_t mFlags = 0;
    uint8_t mBytes[4] = {};
    uint8_t mBlock[32] = {};
};

// Two floats and two 32-bit fields that level-logic builders fill.
struct FloatPair {
    // Everything 0; answers the record.
    static FloatPair* reset(FloatPair* record);
    static FloatPair* setFirst(FloatPair* record, float first);
    static FloatPair* setSecond(FloatPair* record, float second);
    static FloatPair* setTail(FloatPair* record, uint32_t first, uint32_t second);

    float mFirst = 0.0f;
    float mSecond = 0.0f;
    uint32_t mTail[2] = {0, 0};
};

// The can-use predicates of the four hero ability slots: false while the
// slot's disabling buff is active on the ability's actor; true without an
// actor or a buff set.
constexpr uint32_t kBuffDisableDash = Kiv::Base::hashFnv1a("Buff_PlayerFacing_DisableDash");
constexpr uint32_t kBuffDisablePrimary = Kiv::Base::hashFnv1a("Buff_PlayerFacing_DisablePrimary");
constexpr uint32_t kBuffDisableSpecial = Kiv::Base::hashFnv1a("Buff_PlayerFacing_DisableSpecial");
constexpr uint32_t kBuffDisableTool = Kiv::Base::hashFnv1a("Buff_PlayerFacing_DisableTool");
static_assert(kBuffDisablePrimary == 0xb2bdf689 && kBuffDisableSpecial == 0xe13eb120 &&
              kBuffDisableTool == 0x96f96477);
bool isDashAllowed(Kiv::Gameplay::TimelineContext& context);
bool isPrimaryAllowed(Kiv::Gameplay::TimelineContext& context);
bool isSpecialAllowed(Kiv::Gameplay::TimelineContext& context);
bool isToolAllowed(Kiv::Gameplay::TimelineContext& context);

} // namespace Kiv::Solvane

namespace Kiv::Gameplay {

// Value against reference (and upper), all read as signed 32-bit integers
// in the context (upper reads 0 when not given): op 0 value > reference;
// 1 value >= reference; 2 value == reference; 3 value != reference;
// 4 value < reference; 5 value <= reference; 6 reference <= value <= upper;
// 7 value < reference or value > upper; any other op never. Destroying it
// marks the three values not given.
class CompareCondition : public BlockCondition {
public:
    ~CompareCondition() override;
    bool evaluate(TimelineContext& context) override;
    bool evaluate(EvalContext& context) override;
    bool evaluate(LevelLogicRunContext& context) override;
    using BlockCondition::evaluate;

    static bool compare(uint8_t op, int32_t value, int32_t reference, int32_t upper);
    // In the open scratch scope, every value not given and op 0; null
    // without a scope.
    static CompareCondition* create();

    TypedValue32 mReference;
    TypedValue32 mUpper;
    uint8_t mOp = 0;
    TypedValue32 mValue;
};

// Left against right (and upper), all read as floats in the context (upper
// reads 0 when not given), decided by compareFloat: 0 left > right; 1 left
// >= right; 2 left < right; 3 left <= right; 4 equal within 1e-4; 5 not; 6
// right <= left <= upper; 7 left < right or left > upper; any other code
// never. Destroying it marks the three values not given.
class CompareFloatCondition : public BlockCondition {
public:
    ~CompareFloatCondition() override;
    bool evaluate(TimelineContext& context) override;
    bool evaluate(EvalContext& context) override;
    bool evaluate(LevelLogicRunContext& context) override;
    bool evaluate(ShotContext& context) override;
    using BlockCondition::evaluate;

    // In the open scratch scope, the comparison and its values (upper not
    // given); null without a scope.
    static CompareFloatCondition* create(int32_t comparison, const TypedValue32& left, const TypedValue32& right);

    TypedValue32 mRight;
    TypedValue32 mUpper;
    int32_t mComparison = 0;
    TypedValue32 mLeft;
};

} // namespace Kiv::Gameplay
