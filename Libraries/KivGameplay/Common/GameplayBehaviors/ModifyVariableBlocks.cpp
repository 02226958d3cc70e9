/*
 * Carries out one script-variable change for a level-logic, ability or buff block. The block first
 * turns its record into an operand, then packs it with the operation, name hash and tag into a
 * Change. The apply function of its context switches on the scope code to pick the level, team,
 * actor or component that receives it, and ScriptVariables does the write. Ability and buff blocks
 * pass mayAct before anything is evaluated, while level logic has no such test. A target that
 * resolves to nothing, or a scope the context lacks, drops the change silently.
 */
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"

#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BlockValueEvaluation.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cmath>

namespace Kiv::Gameplay {

using Kiv::Math::Vector2;
using Kiv::Math::Vector3;

namespace {

// ---- values --------------------------------------------------------------

template <class T>
TypedValue<T> retyped(const ModifyValue& raw)
{
    // Moves the eight payload bytes and the kind unchanged into a value of another type; no number
    // is converted. A kind of none returns the default-constructed value.
    TypedValue<T> value;
    uint64_t source;
    std::memcpy(&source, raw.payload(), sizeof(source));
    if (raw.kind() != kValueNone)
        value.setSource(raw.kind(), source);
    return value;
}

// T picks the evaluator at compile time. Int, float and hash values are read through the 32-bit
// form, the remaining types through their own. The branches return different types, so a plain if
// would not compile for every T.
template <class T, class Context>
T evaluateAs(const ModifyValue& raw, Context& context)
{
    if constexpr (std::is_same_v<T, int32_t>)
        return evaluateInt(retyped<uint32_t>(raw), context, nullptr);
    else if constexpr (std::is_same_v<T, float>)
        return evaluateFloat(retyped<uint32_t>(raw), context, nullptr);
    else if constexpr (std::is_same_v<T, HashedString>)
        return HashedString{evaluateId(retyped<uint32_t>(raw), context, nullptr)};
    else
        return BlockValues::evaluate(retyped<T>(raw), context, nullptr);
}

// Chosen when the record holds a TypedVector, as the Vector3 blocks do; it needs no retyping. T
// cannot be deduced from the arguments, so callers must name it.
template <class T, class Context>
T evaluateAs(const TypedVector& value, Context& context)
{
    return BlockValues::evaluate(value, context, nullptr);
}

// ---- clamps --------------------------------------------------------------

int32_t raiseTo(int32_t value, int32_t low) { return value < low ? low : value; }
int32_t lowerTo(int32_t value, int32_t high) { return value > high ? high : value; }
// The comparison is unsigned: a value with the top bit set counts as very large, not as negative.
uint64_t raiseTo(uint64_t value, uint64_t low) { return value < low ? low : value; }
uint64_t lowerTo(uint64_t value, uint64_t high) { return value > high ? high : value; }
// Hashes are ordered by their numeric value, which says nothing about the alphabetical order of
// the texts.
HashedString raiseTo(HashedString value, HashedString low) { return value.mHash < low.mHash ? low : value; }
HashedString lowerTo(HashedString value, HashedString high) { return value.mHash > high.mHash ? high : value; }
// fmax and fmin return the other operand when one is NaN, so a NaN value becomes the bound and a
// NaN bound leaves the value alone.
float raiseTo(float value, float low) { return std::fmax(value, low); }
float lowerTo(float value, float high) { return std::fmin(value, high); }
// Vectors: the whole bound replaces the value unless every component is
// strictly inside it.
Vector2 raiseTo(Vector2 value, Vector2 low) { return value.x > low.x && value.y > low.y ? value : low; }
// With value (3, 20) and high (10, 10) the result is (10, 10): x changes too, although it was
// within its bound.
Vector2 lowerTo(Vector2 value, Vector2 high) { return value.x < high.x && value.y < high.y ? value : high; }
Vector3 raiseTo(Vector3 value, Vector3 low)
{
    // A NaN component fails its comparison, so it also yields the whole bound.
    return value.x > low.x && value.y > low.y && value.z > low.z ? value : low;
}
Vector3 lowerTo(Vector3 value, Vector3 high)
{
    return value.x < high.x && value.y < high.y && value.z < high.z ? value : high;
}

// The value the record's operation carries: zero for a removal (never
// evaluated), clamped for an addition.
template <class T, class Params, class Context>
T operandOf(const Params& params, Context& context)
{
    if (params.mOperation == kModifyRemove)
        return T{};
    T value = evaluateAs<T>(params.mValue, context);
    // A set returns here, so the record's minimum and maximum have no effect on it.
    if (params.mOperation != kModifyAdd)
        return value;
    // The bounds limit the amount added, not the variable's resulting total: adding 50 with a
    // maximum of 10 adds 10.
    if (params.mMinimum.kind() != kValueNone)
        value = raiseTo(value, evaluateAs<T>(params.mMinimum, context));
    // The maximum is applied last and wins over a conflicting minimum: 5 with minimum 20 and
    // maximum 10 becomes 20, then 10.
    if (params.mMaximum.kind() != kValueNone)
        value = lowerTo(value, evaluateAs<T>(params.mMaximum, context));
    return value;
}

// ---- targets -------------------------------------------------------------

// Where a change goes, with the tag its actions carry.
template <class T>
struct Change {
    uint8_t op;
    uint32_t hash;
    T value;
    // Ability and buff blocks fill this from sourceGuidOf, level logic passes 0. Team and level
    // writes do not use it.
    uint64_t tag;

    void onTeam(int32_t team) const
    {
        // The range must be tested before the cast, since -1 would otherwise narrow to team 255
        // and 256 to team 0.
        if (team >= 0 && team <= 254)
            ScriptVariables::modifyTeamVariable(static_cast<uint8_t>(team), op, hash, value);
    }
    void onActor(CActor* actor) const
    {
        if (actor)
            ScriptVariables::modifyActorVariable(actor, op, hash, value, tag, true);
    }
    void onLevel() const { ScriptVariables::modifyLevelVariable(op, hash, value); }
};

// A null actor gives -1, which onTeam discards, so callers may pass a lookup that found nothing.
int32_t teamOf(CActor* actor) { return actor ? actor->getTeam() : -1; }

// Each team of the actors once: teams outside 0-15 are skipped.
template <class T, class ActorAt>
void onEachTeamOnce(const Change<T>& change, uint32_t count, ActorAt actorAt)
{
    bool done[16] = {};
    for (uint32_t i = 0; i < count; ++i) {
        const int32_t team = teamOf(actorAt(i));
        // The range tests come first because they guard the index into done. For actors of teams
        // 0, 1 and 0 the change runs twice, so an addition reaches team 0 only once.
        if (team < 0 || team > 15 || done[team])
            continue;
        done[team] = true;
        change.onTeam(team);
    }
}

// The signed team of the component a level event handle names (an actor, a
// shot or a team component); -1 for none.
int32_t teamOfHandle(WeakHandle& handle)
{
    Component* component = handle.resolve();
    if (!component)
        return -1;
    // The signed cast turns a stored 255 into -1, which means no team.
    if (CTeam* team = componentAs<CTeam>(component))
        return static_cast<int8_t>(team->mTeam);
    if (CShot* shot = componentAs<CShot>(component))
        return shot->getTeam();
    return teamOf(findActor(component));
}

template <class T>
void applyInLevelLogic(const Change<T>& change, uint8_t scope, int8_t recordTeam, LevelLogicRunContext& context)
{
    switch (scope) {
    case 0:
        // The logic's own table is written directly, without a tag.
        if (context.mpOwner)
            ScriptVariables::applyToTable(&context.mpOwner->mVariables, change.op, change.hash, change.value);
        break;
    case 3:
        change.onLevel();
        break;
    case 4:
        change.onTeam(context.mpOwner ? teamOf(findActor(context.mpOwner->getDelegate())) : -1);
        break;
    case 5:
        change.onTeam(teamOfHandle(context.mArgs.mActorC));
        break;
    case 9:
        change.onTeam(recordTeam);
        break;
    case 10:
        onEachTeamOnce(change, context.mSelection.count(), [&](uint32_t i) { return targetAt(context.mSelection, i); });
        break;
    case 13:
        change.onActor(findActor(context.mArgs.mActorA.resolve()));
        break;
    case 15:
        forEachTarget(&context.mSelection, [&](CActor* actor) { change.onActor(actor); });
        break;
    default:
        break;
    }
}

template <class T>
void applyInAbility(const Change<T>& change, uint8_t scope, int8_t recordTeam, TimelineContext& context)
{
    CAbility* ability = context.mpAbility;
    // Looked up once for both target scopes; without an ability it stays null and those scopes
    // change nothing.
    CActor* target = ability ? ability->getTargetActor() : nullptr;
    switch (scope) {
    case 1:
        if (ability)
            ScriptVariables::modifyAbilityVariable(ability, change.op, change.hash, change.value, change.tag, true);
        break;
    case 3:
        change.onLevel();
        break;
    case 7:
        change.onTeam(teamOf(context.getOwnerActor()));
        break;
    case 8:
        change.onTeam(teamOf(target));
        break;
    case 9:
        change.onTeam(recordTeam);
        break;
    case 10:
        onEachTeamOnce(change, context.getSelectedCount(), [&](uint32_t i) { return context.getSelectedActor(i); });
        break;
    case 11:
        change.onActor(context.getOwnerActor());
        break;
    case 12:
        change.onActor(target);
        break;
    case 15:
        for (uint32_t i = 0; i < context.getSelectedCount(); ++i)
            change.onActor(context.getSelectedActor(i));
        break;
    default:
        break;
    }
}

template <class T>
void applyInBuff(const Change<T>& change, uint8_t scope, int8_t recordTeam, EvalContext& context)
{
    // Scope 10 has no case in this switch, so a buff record carrying it changes nothing.
    CBuff* buff = context.getOwnerBuff();
    switch (scope) {
    case 2:
        if (buff)
            ScriptVariables::modifyBuffVariable(buff, change.op, change.hash, change.value, change.tag, true);
        break;
    case 3:
        change.onLevel();
        break;
    case 5:
        change.onTeam(teamOf(context.mpFirstActor));
        break;
    case 6:
        change.onTeam(teamOf(context.mpSecondActor));
        break;
    case 7:
        change.onTeam(teamOf(findBuffSourceActor(buff)));
        break;
    case 8:
        change.onTeam(teamOf(context.getBearer()));
        break;
    case 9:
        change.onTeam(recordTeam);
        break;
    case 11:
        change.onActor(findBuffSourceActor(buff));
        break;
    case 12:
        change.onActor(context.getBearer());
        break;
    case 13:
        change.onActor(context.mpFirstActor);
        break;
    case 14:
        change.onActor(context.mpSecondActor);
        break;
    case 15:
        forEachTarget(&context.mSelection, [&](CActor* actor) { change.onActor(actor); });
        break;
    default:
        break;
    }
}

} // namespace

template <class T, uint32_t Hash>
uint32_t LB_ModifyVariable<T, Hash>::execute(LevelLogicRunContext& context)
{
    // The operand is evaluated before the scope is looked at, so evaluation happens even when the
    // change then finds no target. The initialisers must follow the field order of Change.
    const Change<T> change{mParams.mOperation, mParams.mNameHash, operandOf<T>(mParams, context), 0};
    applyInLevelLogic(change, mParams.mScope, mParams.mTeam, context);
    // The result is the same whether or not the change reached a target.
    return kBlockDone;
}

template <class T, uint32_t Hash>
void AB_ModifyVariable<T, Hash>::update(TimelineContext& context)
{
    if (!mayAct(context))
        return;
    const Change<T> change{mParams.mOperation, mParams.mNameHash, operandOf<T>(mParams, context),
                           sourceGuidOf(context)};
    applyInAbility(change, mParams.mScope, mParams.mTeam, context);
}

template <class T, uint32_t Hash>
void BB_ModifyVariable<T, Hash>::apply(EvalContext& context)
{
    // The test sits here because execute also goes through apply; execute returns 1 even when this
    // stops the change.
    if (!mayAct(context))
        return;
    const Change<T> change{mParams.mOperation, mParams.mNameHash, operandOf<T>(mParams, context),
                           sourceGuidOf(context)};
    applyInBuff(change, mParams.mScope, mParams.mTeam, context);
}

// The member bodies are visible only in this source file, so each type and hash pair used
// elsewhere must be instantiated here. The hash is part of the type: a pair that differs from its
// alias in the header leaves that alias without a definition at link time.
template class LB_ModifyVariable<int32_t, 0xf5045133>;
template class LB_ModifyVariable<uint64_t, 0xe047bc9c>;
template class LB_ModifyVariable<float, 0x4b698818>;
template class LB_ModifyVariable<HashedString, 0x84dfae63>;
template class LB_ModifyVariable<Vector2, 0xaed5f289>;
template class LB_ModifyVariable<Vector3, 0xadd5f0f6>;
template class AB_ModifyVariable<int32_t, 0x53a7c08e>;
template class AB_ModifyVariable<uint64_t, 0xd5b64103>;
template class AB_ModifyVariable<float, 0x1d23b8b5>;
template class AB_ModifyVariable<HashedString, 0x47a35b08>;
template class AB_ModifyVariable<Vector2, 0x7236e0a0>;
template class AB_ModifyVariable<Vector3, 0x7336e233>;
template class BB_ModifyVariable<int32_t, 0x654baded>;
template class BB_ModifyVariable<uint64_t, 0x2ec81c5e>;
template class BB_ModifyVariable<float, 0x11070e26>;
template class BB_ModifyVariable<HashedString, 0x919c5a35>;
template class BB_ModifyVariable<Vector2, 0xf7106a33>;
template class BB_ModifyVariable<Vector3, 0xf61068a0>;

} // namespace Kiv::Gameplay
