#pragma once
// The eighteen blocks that change one script variable: one per context
// (level logic "LB_", ability timeline "AB_", buff "BB_") and value kind
// (Int, Uint64, Float, String hash, Vector2, Vector3). A block removes the
// variable (operation 0, the value never evaluated), sets it (1) or adds to
// it (2, the value clamped first: signed for Int, unsigned for Uint64 and
// String, NaN-ignoring for Float, whole vectors for Vector2 and Vector3).
//
// Scopes, one numbering for every context (a code the context does not
// handle changes nothing):
//
//   code  level logic              ability                  buff
//   0     the logic's own (direct) -                        -
//   1     -                        the ability's own        -
//   2     -                        -                        the buff's own
//   3     the level                the level                the level
//   4     delegate's team          -                        -
//   5     team of event handle 3   -                        first event actor's team
//   6     -                        -                        second event actor's team
//   7     -                        owner actor's team       source actor's team
//   8     -                        target actor's team      bearer's team
//   9     the record's team        the record's team        the record's team
//   10    each selected actor's team, each team once (teams 0-15)      -
//   11    -                        owner actor              source actor
//   12    -                        target actor             bearer
//   13    actor of event handle 1  -                        first event actor
//   14    -                        -                        second event actor
//   15    every selected actor     every selected actor     every selected actor
//
// A team of -1 changes nothing. Ability and buff blocks act only where the
// context may change the world; level-logic blocks act everywhere.
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include "KivBase/Math/Vector.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Kiv::Gameplay {

constexpr uint8_t kModifyRemove = 0;
constexpr uint8_t kModifySet = 1;
constexpr uint8_t kModifyAdd = 2;

// The value, minimum and maximum of a scalar or two-float record: an 8-byte
// payload and a kind, read as the block's value type.
using ModifyValue = TypedValue64;

// Copies a value of any 8-byte-payload form by its kind.
template <class T>
ModifyValue toModifyValue(const TypedValue<T>& value)
{
    static_assert(TypedValue<T>::kStorageSize == 8);
    ModifyValue raw;
    uint64_t source = 0;
    std::memcpy(&source, value.payload(), sizeof(source));
    if (value.kind() != kValueNone)
        raw.setSource(value.kind(), source);
    return raw;
}

struct ModifyVariableParams {
    ModifyVariableParams() = default;
    explicit ModifyVariableParams(uint32_t nameHash) : mNameHash(nameHash) {}

    ModifyVariableParams& targetOwn() { return mScope = 0, *this; }
    ModifyVariableParams& targetLevel() { return mScope = 3, *this; }
    ModifyVariableParams& targetSelectedActors() { return mScope = 15, *this; }
    template <class T>
    ModifyVariableParams& set(const TypedValue<T>& value)
    {
        mValue = toModifyValue(value);
        return mOperation = kModifySet, *this;
    }
    template <class T>
    ModifyVariableParams& add(const TypedValue<T>& value)
    {
        mValue = toModifyValue(value);
        return mOperation = kModifyAdd, *this;
    }

    ModifyValue mValue;
    ModifyValue mMinimum; // kind 0: none
    ModifyValue mMaximum; // kind 0: none
    uint32_t mNameHash = 0;
    uint8_t mScope = 0;
    int8_t mTeam = -1;
    uint8_t mOperation = kModifyRemove;
};

struct ModifyVectorVariableParams {
    ModifyVectorVariableParams() = default;
    explicit ModifyVectorVariableParams(uint32_t nameHash) : mNameHash(nameHash) {}

    ModifyVectorVariableParams& targetOwn() { return mScope = 0, *this; }
    ModifyVectorVariableParams& targetLevel() { return mScope = 3, *this; }
    ModifyVectorVariableParams& targetSelectedActors() { return mScope = 15, *this; }
    ModifyVectorVariableParams& set(const TypedVector& value) { return mValue = value, mOperation = kModifySet, *this; }
    ModifyVectorVariableParams& add(const TypedVector& value) { return mValue = value, mOperation = kModifyAdd, *this; }

    TypedVector mValue;
    TypedVector mMinimum;
    TypedVector mMaximum;
    uint32_t mNameHash = 0;
    uint8_t mScope = 0;
    int8_t mTeam = -1;
    uint8_t mOperation = kModifyRemove;
};

// The ability and buff records keep scope and team before the hash.
template <class Value, uint8_t OwnScope>
struct ContextModifyParams {
    ContextModifyParams() = default;
    explicit ContextModifyParams(uint32_t nameHash) : mNameHash(nameHash) {}

    ContextModifyParams& targetOwn() { return mScope = OwnScope, *this; }
    ContextModifyParams& targetLevel() { return mScope = 3, *this; }
    // Ability: the owner actor. Buff: the bearer.
    ContextModifyParams& targetOwnerActor() { return mScope = 11, *this; }
    ContextModifyParams& targetBearer() { return mScope = 12, *this; }
    template <class T>
    ContextModifyParams& set(const TypedValue<T>& value)
    {
        assign(value);
        return mOperation = kModifySet, *this;
    }
    template <class T>
    ContextModifyParams& add(const TypedValue<T>& value)
    {
        assign(value);
        return mOperation = kModifyAdd, *this;
    }

    Value mValue;
    Value mMinimum;
    Value mMaximum;
    uint8_t mScope = OwnScope;
    int8_t mTeam = -1;
    uint32_t mNameHash = 0;
    uint8_t mOperation = kModifyRemove;

private:
    template <class T>
    void assign(const TypedValue<T>& value)
    {
        if constexpr (std::is_same_v<Value, TypedVector>)
            mValue = value;
        else
            mValue = toModifyValue(value);
    }
};

using AbilityModifyVariableParams = ContextModifyParams<ModifyValue, 1>;
using AbilityModifyVectorVariableParams = ContextModifyParams<TypedVector, 1>;
using BuffModifyVariableParams = ContextModifyParams<ModifyValue, 2>;
using BuffModifyVectorVariableParams = ContextModifyParams<TypedVector, 2>;

// The value types of the six kinds.
template <class T>
constexpr bool kIsVariableType = std::is_same_v<T, int32_t> || std::is_same_v<T, uint64_t> ||
                                 std::is_same_v<T, float> || std::is_same_v<T, HashedString> ||
                                 std::is_same_v<T, Kiv::Math::Vector2> || std::is_same_v<T, Kiv::Math::Vector3>;

template <class T, uint32_t Hash>
class LB_ModifyVariable : public LevelLogicBlock {
    static_assert(kIsVariableType<T>);

public:
    static constexpr uint32_t kHash = Hash;
    using Params =
        std::conditional_t<std::is_same_v<T, Kiv::Math::Vector3>, ModifyVectorVariableParams, ModifyVariableParams>;
    ~LB_ModifyVariable() override { clearValueKinds(mParams.mValue, mParams.mMinimum, mParams.mMaximum); }
    uint32_t execute(LevelLogicRunContext& context) override;
    Params mParams;
};

template <class T, uint32_t Hash>
class AB_ModifyVariable : public AbilityBlock {
    static_assert(kIsVariableType<T>);

public:
    static constexpr uint32_t kHash = Hash;
    using Params = std::conditional_t<std::is_same_v<T, Kiv::Math::Vector3>, AbilityModifyVectorVariableParams,
                                      AbilityModifyVariableParams>;
    ~AB_ModifyVariable() override { clearValueKinds(mParams.mValue, mParams.mMinimum, mParams.mMaximum); }
    void update(TimelineContext& context) override;
    Params mParams;
};

template <class T, uint32_t Hash>
class BB_ModifyVariable : public BuffBlock {
    static_assert(kIsVariableType<T>);

public:
    static constexpr uint32_t kHash = Hash;
    using Params = std::conditional_t<std::is_same_v<T, Kiv::Math::Vector3>, BuffModifyVectorVariableParams,
                                      BuffModifyVariableParams>;
    ~BB_ModifyVariable() override { clearValueKinds(mParams.mValue, mParams.mMinimum, mParams.mMaximum); }
    // The change, made once when the block's operation fires and when a
    // lasting operation begins (nothing is taken back at its end).
    int32_t execute(EvalContext& context) override
    {
        apply(context);
        return 1;
    }
    void apply(EvalContext& context) override;
    Params mParams;
};

using LB_ModifyInt = LB_ModifyVariable<int32_t, 0xf5045133>;
using LB_ModifyUint64 = LB_ModifyVariable<uint64_t, 0xe047bc9c>;
using LB_ModifyFloat = LB_ModifyVariable<float, 0x4b698818>;
using LB_ModifyString = LB_ModifyVariable<HashedString, 0x84dfae63>;
using LB_ModifyVector2 = LB_ModifyVariable<Kiv::Math::Vector2, 0xaed5f289>;
using LB_ModifyVector3 = LB_ModifyVariable<Kiv::Math::Vector3, 0xadd5f0f6>;
using AB_ModifyInt = AB_ModifyVariable<int32_t, 0x53a7c08e>;
using AB_ModifyUint64 = AB_ModifyVariable<uint64_t, 0xd5b64103>;
using AB_ModifyFloat = AB_ModifyVariable<float, 0x1d23b8b5>;
using AB_ModifyString = AB_ModifyVariable<HashedString, 0x47a35b08>;
using AB_ModifyVector2 = AB_ModifyVariable<Kiv::Math::Vector2, 0x7236e0a0>;
using AB_ModifyVector3 = AB_ModifyVariable<Kiv::Math::Vector3, 0x7336e233>;
using BB_ModifyInt = BB_ModifyVariable<int32_t, 0x654baded>;
using BB_ModifyUint64 = BB_ModifyVariable<uint64_t, 0x2ec81c5e>;
using BB_ModifyFloat = BB_ModifyVariable<float, 0x11070e26>;
using BB_ModifyString = BB_ModifyVariable<HashedString, 0x919c5a35>;
using BB_ModifyVector2 = BB_ModifyVariable<Kiv::Math::Vector2, 0xf7106a33>;
using BB_ModifyVector3 = BB_ModifyVariable<Kiv::Math::Vector3, 0xf61068a0>;

} // namespace Kiv::Gameplay
