#pragma once
// The value of a parameter record: a small recipe that is a constant, a
// callback of the game, or a variable read from a script memory, selected by
// a kind byte. The payload holds a value of type T or an 8-byte source (a
// callback or a variable's name hash and scope), so it is the larger of T
// and 8 bytes.
//
// Copying follows the kind: kind 1 copies the constant at the width of T,
// kinds 2 to 6 copy the 8-byte source, other kinds copy no payload. The
// destination's other payload bytes keep their old content.
//
// Forms: a byte (TypedValue8), a 32-bit integer, float or name hash
// (TypedValue32), a 64-bit integer (TypedValue64), two- and three-float
// vectors (TypedVec2, TypedVec3) and a text (TypedText.h). TypedValue8,
// TypedValue32 and TypedVec3 are the forms evaluated here. Moving copies as
// copying does and leaves the source at kind 0.
#include "KivBase/Math/Vector.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Kiv::Gameplay {

class CActor;
class EvalContext;
class TimelineContext;
struct LevelLogicRunContext;
struct ShotContext;

constexpr uint8_t kValueNone = 0;
constexpr uint8_t kValueConstant = 1;
// Callbacks by what they receive: 2 nothing, 3 the owning actor of the
// context, 4 the context, 5 the context and the subject (the actor the block
// works on, or null).
constexpr uint8_t kValueCallbackPlain = 2;
constexpr uint8_t kValueCallbackOwner = 3;
constexpr uint8_t kValueCallbackContext = 4;
constexpr uint8_t kValueCallbackContextExtra = 5;
constexpr uint8_t kValueVariable = 6;

// What a scalar callback answers: the 32 bits of an integer or a float, and
// a second word that some callers read.
struct ValueWord {
    uint32_t mBits;
    uint32_t mSecond;

    static ValueWord ofInt(int32_t value) { return {static_cast<uint32_t>(value), 0}; }
    static ValueWord ofFloat(float value)
    {
        ValueWord word{0, 0};
        std::memcpy(&word.mBits, &value, sizeof(value));
        return word;
    }
    int32_t asInt() const { return static_cast<int32_t>(mBits); }
    float asFloat() const
    {
        float value;
        std::memcpy(&value, &mBits, sizeof(value));
        return value;
    }
};

// The answer of a callback of a typed value of T.
template <class T>
struct TypedValueResult {
    using Type = T;
};
template <>
struct TypedValueResult<uint32_t> {
    using Type = ValueWord;
};

template <class T>
class TypedValue {
public:
    static constexpr size_t kPayloadSize = sizeof(T) > 8 ? sizeof(T) : 8;
    // The payload's room: the kind byte starts on the next 8-byte boundary.
    static constexpr size_t kStorageSize = (kPayloadSize + 7) & ~size_t(7);
    using Result = typename TypedValueResult<T>::Type;

    // Callback shapes. The context of a callback is the one the value is
    // evaluated in; a value is evaluated in one kind of context only.
    using PlainFn = Result (*)();
    using OwnerFn = Result (*)(CActor* owner);
    using ScriptFn = Result (*)(EvalContext& context, CActor* subject);
    using ScriptContextFn = Result (*)(EvalContext& context);
    using TimelineFn = Result (*)(TimelineContext& context, CActor* subject);
    using TimelineContextFn = Result (*)(TimelineContext& context);
    using ShotFn = Result (*)(ShotContext& context, CActor* subject);
    using ShotContextFn = Result (*)(ShotContext& context);

    // Kind 0, payload zero.
    TypedValue() : mPayload{}, mKind(kValueNone) {}
    TypedValue(const TypedValue& other) : mPayload{}, mKind(kValueNone) { other.copyTo(*this); }
    TypedValue& operator=(const TypedValue& other)
    {
        other.copyTo(*this);
        return *this;
    }
    // Moving copies as above and leaves the source at kind 0.
    TypedValue(TypedValue&& other) noexcept : mPayload{}, mKind(kValueNone)
    {
        other.copyTo(*this);
        other.mKind = kValueNone;
    }
    TypedValue& operator=(TypedValue&& other) noexcept
    {
        if (this != &other) {
            other.copyTo(*this);
            other.mKind = kValueNone;
        }
        return *this;
    }

    // The copy rule by kind.
    void copyTo(TypedValue& destination) const
    {
        destination.mKind = mKind;
        if (mKind == kValueConstant)
            std::memcpy(destination.mPayload, mPayload, sizeof(T));
        else if (mKind >= kValueCallbackPlain && mKind <= kValueVariable)
            std::memcpy(destination.mPayload, mPayload, 8);
    }

    uint8_t kind() const { return mKind; }
    // The kind byte alone, as a loaded record may hold it; the payload stays.
    void setKind(uint8_t kind) { mKind = kind; }
    bool isSet() const { return mKind != kValueNone; }

    void setConstant(const T& value)
    {
        std::memcpy(mPayload, &value, sizeof(T));
        mKind = kValueConstant;
    }
    T constant() const
    {
        T value;
        std::memcpy(&value, mPayload, sizeof(T));
        return value;
    }

    // A variable of a script memory: its name hash and the memory's scope.
    void setVariable(uint32_t nameHash, uint8_t scope)
    {
        std::memcpy(mPayload, &nameHash, sizeof(nameHash));
        mPayload[4] = scope;
        mKind = kValueVariable;
    }
    uint32_t variableHash() const
    {
        uint32_t hash;
        std::memcpy(&hash, mPayload, sizeof(hash));
        return hash;
    }
    uint8_t variableScope() const { return mPayload[4]; }

    void setCallback(PlainFn function) { storeCallback(kValueCallbackPlain, function); }
    void setCallback(OwnerFn function) { storeCallback(kValueCallbackOwner, function); }
    void setCallback(ScriptContextFn function) { storeCallback(kValueCallbackContext, function); }
    void setCallback(TimelineContextFn function) { storeCallback(kValueCallbackContext, function); }
    void setCallback(ShotContextFn function) { storeCallback(kValueCallbackContext, function); }
    void setCallback(ScriptFn function) { storeCallback(kValueCallbackContextExtra, function); }
    void setCallback(TimelineFn function) { storeCallback(kValueCallbackContextExtra, function); }
    void setCallback(ShotFn function) { storeCallback(kValueCallbackContextExtra, function); }
    // A callback of a shape an evaluator of its own reads, under a callback
    // kind (2 to 5; any other kind is taken as 5).
    template <class Fn>
    void setCallbackAs(uint8_t kind, Fn function)
    {
        const bool callbackKind = kind >= kValueCallbackPlain && kind <= kValueCallbackContextExtra;
        storeCallback(callbackKind ? kind : kValueCallbackContextExtra, function);
    }
    // A callback of a shape the setters above do not know (a level-logic
    // run's), as its 8 bytes, under kind 2 to 5.
    void setSource(uint8_t kind, uint64_t source)
    {
        std::memcpy(mPayload, &source, sizeof(source));
        mKind = kind;
    }
    // The stored callback as the shape the caller expects.
    template <class Fn>
    Fn callbackAs() const
    {
        static_assert(sizeof(Fn) == 8);
        Fn function;
        std::memcpy(&function, mPayload, sizeof(function));
        return function;
    }

    const uint8_t* payload() const { return mPayload; }

    // Evaluation, one evaluator per result type and context; subject is the
    // actor the block works on (or null). Kind 0, a kind above 6, a missing
    // store and a missing variable give the result's zero, silently; a
    // variable is read at the result's width and never converted (a float
    // read as an integer gives its bits). Kind 3 receives the context's
    // owner actor: the bearer of a buff, the owner actor of an ability,
    // null in a level-logic run, the shot's owner (null when gone). Kind 6
    // reads the store of the scope byte: a buff's scopes 2, 3, 10 and 15, a
    // timeline's 1, 3, 11 and 12, a level-logic run's resolveContextTarget,
    // and a shot's own variables whatever the scope. Level-logic callbacks
    // of kinds 3 to 5 take the run's two context pointers
    // (LevelLogicValues.h). Nothing allocates.
    // Buff context (EvalContext): the 32-bit form.
    int32_t evaluateInt(EvalContext& context, CActor* subject) const;
    uint32_t evaluateUInt32(EvalContext& context, CActor* subject) const;
    float evaluateFloat(EvalContext& context, CActor* subject) const;
    // The low byte, signed: a constant 255 reads as -1.
    int8_t evaluateByte(EvalContext& context, CActor* subject) const;
    // The byte form, as a signed byte (0 = false), in a buff, a level-logic
    // run and a timeline.
    int8_t evaluateBool(EvalContext& context, CActor* subject) const;
    int8_t evaluateBoolInLevel(LevelLogicRunContext& context, CActor* subject) const;
    int8_t evaluateBoolInTimeline(TimelineContext& context, CActor* subject) const;
    // Level-logic run: the 32-bit form.
    int32_t evaluateIntInLevel(LevelLogicRunContext& context, CActor* subject) const;
    float evaluateFloatInLevel(LevelLogicRunContext& context, CActor* subject) const;
    // Ability timeline and shot: the 32-bit form as a float.
    float evaluateFloatInTimeline(TimelineContext& context, CActor* subject) const;
    float evaluateFloatInShot(ShotContext& context, CActor* subject) const;
    // Evaluation of the point form, by kind in every context: 0 and a
    // missing variable give the zero vector. In a level-logic run the
    // callbacks take the run's two context pointers (LevelLogicValues.h) and
    // the variable comes from the table resolveContextTarget picks; in a
    // shot's run kind 3 receives the shot's owner. An unknown kind gives the
    // zero vector; the level-logic and shot forms also record
    // "Inconsistency" as the error text.
    Kiv::Math::Vector3 evaluate(TimelineContext& context, CActor* extra) const;
    Kiv::Math::Vector3 evaluate(EvalContext& context, CActor* extra) const;
    Kiv::Math::Vector3 evaluate(LevelLogicRunContext& context, CActor* extra) const;
    Kiv::Math::Vector3 evaluate(ShotContext& context, CActor* extra) const;

private:
    template <class Fn>
    void storeCallback(uint8_t kind, Fn function)
    {
        static_assert(sizeof(Fn) == 8);
        std::memcpy(mPayload, &function, sizeof(function));
        mKind = kind;
    }

    alignas(8) uint8_t mPayload[kStorageSize];
    uint8_t mKind;
};

using TypedValue8 = TypedValue<uint8_t>; // a byte or a boolean
using TypedValue32 = TypedValue<uint32_t>;
using TypedValue64 = TypedValue<uint64_t>;
using TypedVec2 = TypedValue<Kiv::Math::Vector2>;
using TypedVec3 = TypedValue<Kiv::Math::Vector3>;
using TypedVector = TypedVec3;

static_assert(sizeof(TypedValue32) == 16 && sizeof(TypedVec3) == 24);
static_assert(sizeof(TypedValue8) == 16 && sizeof(TypedValue64) == 16 && sizeof(TypedVec2) == 16);

// The 32-bit evaluators read a constant in place; other kinds go through
// the evaluation of their context (TypedValue.cpp). Those never throw: said
// so, a caller's loop keeps its running values in registers across the call
// instead of spilling them on every value for an unwinding edge.
namespace TypedValueDetail {
ValueWord evaluateWord(const TypedValue32& value, EvalContext& context, CActor* subject) noexcept;
ValueWord evaluateWord(const TypedValue32& value, LevelLogicRunContext& context, CActor* subject) noexcept;
ValueWord evaluateWord(const TypedValue32& value, TimelineContext& context, CActor* subject) noexcept;
ValueWord evaluateWord(const TypedValue32& value, ShotContext& context, CActor* subject) noexcept;
} // namespace TypedValueDetail

template <>
inline int32_t TypedValue32::evaluateInt(EvalContext& context, CActor* subject) const
{
    if (mKind == kValueConstant) [[likely]]
        return ValueWord{constant(), 0}.asInt();
    return TypedValueDetail::evaluateWord(*this, context, subject).asInt();
}
template <>
inline uint32_t TypedValue32::evaluateUInt32(EvalContext& context, CActor* subject) const
{
    if (mKind == kValueConstant) [[likely]]
        return ValueWord{constant(), 0}.mBits;
    return TypedValueDetail::evaluateWord(*this, context, subject).mBits;
}
template <>
inline float TypedValue32::evaluateFloat(EvalContext& context, CActor* subject) const
{
    if (mKind == kValueConstant) [[likely]]
        return ValueWord{constant(), 0}.asFloat();
    return TypedValueDetail::evaluateWord(*this, context, subject).asFloat();
}
template <>
inline int32_t TypedValue32::evaluateIntInLevel(LevelLogicRunContext& context, CActor* subject) const
{
    if (mKind == kValueConstant) [[likely]]
        return ValueWord{constant(), 0}.asInt();
    return TypedValueDetail::evaluateWord(*this, context, subject).asInt();
}
template <>
inline float TypedValue32::evaluateFloatInLevel(LevelLogicRunContext& context, CActor* subject) const
{
    if (mKind == kValueConstant) [[likely]]
        return ValueWord{constant(), 0}.asFloat();
    return TypedValueDetail::evaluateWord(*this, context, subject).asFloat();
}
template <>
inline float TypedValue32::evaluateFloatInTimeline(TimelineContext& context, CActor* subject) const
{
    if (mKind == kValueConstant) [[likely]]
        return ValueWord{constant(), 0}.asFloat();
    return TypedValueDetail::evaluateWord(*this, context, subject).asFloat();
}
template <>
inline int8_t TypedValue32::evaluateByte(EvalContext& context, CActor* subject) const
{
    return static_cast<int8_t>(static_cast<uint8_t>(evaluateUInt32(context, subject) & 0xffu));
}
template <>
inline float TypedValue32::evaluateFloatInShot(ShotContext& context, CActor* subject) const
{
    if (mKind == kValueConstant) [[likely]]
        return ValueWord{constant(), 0}.asFloat();
    return TypedValueDetail::evaluateWord(*this, context, subject).asFloat();
}
template <>
int8_t TypedValue8::evaluateBool(EvalContext& context, CActor* subject) const;
template <>
int8_t TypedValue8::evaluateBoolInLevel(LevelLogicRunContext& context, CActor* subject) const;
template <>
int8_t TypedValue8::evaluateBoolInTimeline(TimelineContext& context, CActor* subject) const;
template <>
Kiv::Math::Vector3 TypedVec3::evaluate(TimelineContext& context, CActor* extra) const;
template <>
Kiv::Math::Vector3 TypedVec3::evaluate(EvalContext& context, CActor* extra) const;
template <>
Kiv::Math::Vector3 TypedVec3::evaluate(LevelLogicRunContext& context, CActor* extra) const;
template <>
Kiv::Math::Vector3 TypedVec3::evaluate(ShotContext& context, CActor* extra) const;

// The option bytes of parameter records: one byte set or cleared, or a pair
// of bytes given the 16-bit value 1 (first set, second clear).
inline void setFlagByte(uint8_t& flag) { flag = 1; }
inline void clearFlagByte(uint8_t& flag) { flag = 0; }
inline void setFlagPair(uint8_t (&pair)[2])
{
    pair[0] = 1;
    pair[1] = 0;
}

// Convenience constructors of constants.
inline TypedValue32 makeFloatValue(float value)
{
    TypedValue32 typed;
    typed.setConstant(ValueWord::ofFloat(value).mBits);
    return typed;
}
inline TypedValue32 makeIntValue(int32_t value)
{
    TypedValue32 typed;
    typed.setConstant(static_cast<uint32_t>(value));
    return typed;
}

} // namespace Kiv::Gameplay
