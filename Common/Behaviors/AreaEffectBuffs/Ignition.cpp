/*
 * Links flame areas to oil areas through named buff events. An emitter appends an operation to its
 * buff that, once or repeatedly after the strike delay, selects actors around the bearer and
 * raises an ignition event on them. An oil zone listens for those events, and a listener whose
 * test of kIgnitedVariable passes sets that variable and raises the matching success event, on
 * which a flame wall is spawned. The two sides meet only through the event name, so it must be
 * spelled the same in both.
 */
#include "Common/Behaviors/AreaEffectBuffs/Ignition.h"

#include "Common/Behaviors/AreaEffectBuffs/ElementSuites.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Blocks/AreaEffects.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/HandledEvents.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cstring>
#include <new>
#include <utility>

namespace Kiv::Solvane::AreaEffectBuffs {

namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CBuff;
using Kiv::Gameplay::EvalContext;

// One kind of fire: mpEvent is what the oil listens for, mpSuccess what it raises in reply, and
// mpWall the area record spawned on that reply.
struct IgnitionRow {
    const char* mpEvent;
    const char* mpSuccess;
    const char* mpWall;
};
// buildOilZone and flameWallRecords both walk this table, so a new row gets its wall, its listener
// and its listing together. The name Ignition_Shadow is also a literal in emit, and the two must
// change together or that event gets the other filter.
constexpr IgnitionRow kRows[3] = {{"Ignition", "IgnitionSuccess", "*AOE_Flame_Wall*"},
                                  {"Ignition_Tazlo", "IgnitionSuccess_Tazlo", "*AOE_Flame_Wall_Tazlo*"},
                                  {"Ignition_Shadow", "IgnitionSuccess_Shadow", "*AOE_ShadowFlame_Wall*"}};

// Works out the selection radius from the area's size at the moment of the call. With radius 2
// growing to 6, strike delay 1 and lifetime 5, at 3 seconds progress is 0.5, the radius 4 and the
// reach 6.25. An area of no size still reaches 2.25.
Kiv::Gameplay::ValueWord reachNow(EvalContext& context)
{
    CBuff* buff = context.getOwnerBuff();
    const AreaVariables variables = AreaVariables::of(buff);
    const float elapsed = buff ? Kiv::Gameplay::getWorldTime() - buff->mStartTime : 0.0f;
    return Kiv::Gameplay::ValueWord::ofFloat(radiusAt(variables, elapsed) + 2.25f);
}

// The flag is a template argument so that each variant is a plain function whose address
// setCircleFilter can take, with nothing to capture.
template <bool AdmitFlag11>
void ignitionFilter(Kiv::Gameplay::BlockContextRef reference, Kiv::Gameplay::ActorQuery& query)
{
    EvalContext* context = reference.buff();
    Kiv::Gameplay::CActor* bearer = context ? context->getBearer() : nullptr;
    query.setRequireStateFlag5(false);
    query.setTeamRelations(true, true, false, bearer);
    query.setCenterInFront(bearer, 0.0f);
    query.setUseBodyRadius(true, 0.75f);
    query.includeStateFlag14();
    if (AdmitFlag11)
        query.includeStateFlag11();
}

// True once some buff's table has taken a handler for the event: until
// then the event reaches nobody, and the selection that only serves it is
// left out (a flame area streams its event ten times a second over every
// actor in reach, and most rooms hold no oil).
class EventMayBeHandled : public Kiv::Gameplay::BlockCondition {
public:
    using Kiv::Gameplay::BlockCondition::evaluate;
    // Asked when the branch runs, not when it is built, so a handler registered after the flame
    // began is still noticed.
    bool evaluate(EvalContext&) override { return Kiv::Gameplay::HandledEvents::mayBeHandled(mEvent); }
    uint32_t mEvent = 0;
};

// Expects the caller to have put the trigger on the operation already. A null buff or operation
// adds nothing; the event name must not be null, since strcmp reads it.
void emit(CBuff* buff, Kiv::Gameplay::BuffScript* operation, const char* event)
{
    if (!buff || !operation)
        return;
    const bool shadow = std::strcmp(event, "Ignition_Shadow") == 0;
    Kiv::Gameplay::SelectActorsParams select;
    select.setCircleFilter(shadow ? &ignitionFilter<false> : &ignitionFilter<true>, 0);
    Kiv::Gameplay::TypedValue32 reach;
    // A callback rather than a fixed number, so a streamed event follows an area that grows or
    // shrinks.
    reach.setCallback(&reachNow);
    select.setRadius(reach);
    Kiv::Gameplay::CustomBuffEventParams raise;
    raise.mEvent = hashFnv1a(event);
    raise.mTarget = Kiv::Gameplay::kTargetsSelection;
    Kiv::Gameplay::BuildingBlockList blocks =
        Kiv::Gameplay::createBuildingBlocks(hashFnv1a("BB_SelectActorsFromFilter"), &select);
    Kiv::Gameplay::BuildingBlockList raising =
        Kiv::Gameplay::createBuildingBlocks(hashFnv1a("BB_CustomBuffEvent"), &raise);
    // The selection has to come first, because the event is raised on whatever it selected.
    blocks.appendList(raising);
    void* memory = Kiv::Gameplay::ScratchArena::allocate(Kiv::Gameplay::ScratchArena::current(),
                                                         sizeof(EventMayBeHandled), alignof(EventMayBeHandled));
    // Without memory for the condition the blocks go in unguarded: the event is still raised, only
    // the saving is lost.
    if (!memory) {
        operation->addBlocks(std::move(blocks));
        return;
    }
    auto* handled = new (memory) EventMayBeHandled();
    // The same hash as the raised event, so the test and the event cannot drift apart.
    handled->mEvent = raise.mEvent;
    Kiv::Gameplay::IfParams listened;
    listened.mpCondition = handled;
    listened.mThen = std::move(blocks);
    operation->addBlocks(Kiv::Gameplay::createBuildingBlocks(hashFnv1a("BB_If"), &listened));
}

} // namespace

// Fires once, at the strike delay, when progress has barely left 0, so the reach is about the
// starting radius plus 2.25.
void emitIgnitionPulse(CBuff* buff, const AreaEffectParams& params, const char* event)
{
    Kiv::Gameplay::BuffScript* operation = buff ? buff->appendOperation() : nullptr;
    if (operation)
        operation->addTrigger(Kiv::Gameplay::DelayedFireTrigger(params.mStrikeDelay));
    emit(buff, operation, event);
}

// Repeats every 0.1 seconds from the strike delay on, so oil that comes into reach later can still
// be lit.
void emitIgnitionStream(CBuff* buff, const AreaEffectParams& params, const char* event)
{
    Kiv::Gameplay::BuffScript* operation = buff ? buff->appendOperation() : nullptr;
    if (operation)
        operation->addTrigger(Kiv::Gameplay::DelayedRepeatingTrigger(0, 0.1f, params.mStrikeDelay));
    emit(buff, operation, event);
}

// Lists the wall records an oil zone can spawn, in table order. The pointers are to string
// literals and stay valid after the vector is gone.
std::vector<const char*> flameWallRecords()
{
    std::vector<const char*> out;
    for (const IgnitionRow& row : kRows)
        out.push_back(row.mpWall);
    return out;
}

void buildOilZone(CBuff* buff)
{
    buff->setIntParam1(25);
    AreaEffectParams params = makeAreaEffectParams(buff, 0);
    const AreaEffectVfx vfx = loadVfxSuite(buff, params, kOilSuite, "", "");
    // Set before applyZoneSuite, which stores the fade-out time as an area variable. With lifetime
    // 10, areaFade then starts to fall at 9.6 seconds.
    params.mDamageFlags = 0x400000;
    params.mFadeOutTime = 0.4f;
    applyZoneSuite(buff, vfx, params);

    // The wall each success event places where the oil lies, on the oil
    // bearer's team. The team is given as such: a locator spawned at a
    // point does not take its spawner's team by inheritance, and a wall of
    // no team would burn the oil's own side.
    const Kiv::Gameplay::CActor* bearer = buff->getBearer();
    const int32_t team = bearer ? bearer->mTeam : 255;
    for (const IgnitionRow& row : kRows) {
        AreaEffectSpec spec{};
        spec.mpAoe = row.mpWall;
        // The wall takes the oil's starting radius, not its radius when lit, and its damage is the
        // oil's follow-up value rather than mDamage.
        spec.mSize = params.mRadius;
        spec.mActiveTime = 8.5f;
        spec.mLeadTime = 0.0f;
        spec.mDamage = params.mFollowUpValue;
        spec.mbTeamFromBearer = 0;
        spec.mTeam = team;
        AreaEffects::appendSpawnOnCustomEvent(buff, &spec, row.mpSuccess);
    }

    // Puts the variable at 0 on apply, the value the listeners below compare against.
    if (Kiv::Gameplay::BuffScript* reset = buff->appendOperation()) {
        reset->addTrigger(Kiv::Gameplay::OnApplyTrigger());
        Kiv::Gameplay::BuffModifyVariableParams clear(kIgnitedVariable);
        clear.targetOwn().set(Kiv::Gameplay::makeIntValue(0));
        reset->addBlocks(Kiv::Gameplay::createBuildingBlocks(hashFnv1a("BB_ModifyInt"), &clear));
    }
    // The rows share one variable, so lighting the oil with one kind of fire also counts for the
    // other two.
    for (const IgnitionRow& row : kRows) {
        Kiv::Gameplay::BuffScript* operation = buff->appendOperation();
        if (!operation)
            continue;
        operation->addTrigger(Kiv::Gameplay::CustomEventTrigger(row.mpEvent));
        Kiv::Gameplay::BuffModifyVariableParams mark(kIgnitedVariable);
        mark.targetOwn().set(Kiv::Gameplay::makeIntValue(1));
        Kiv::Gameplay::CustomBuffEventParams success;
        success.mEvent = hashFnv1a(row.mpSuccess);
        success.mTarget = Kiv::Gameplay::kTargetsOwner;
        Kiv::Gameplay::IfParams branch;
        Kiv::Gameplay::CompareCondition* notYet = Kiv::Gameplay::CompareCondition::create();
        if (notYet) {
            notYet->mOp = 2;
            notYet->mValue.setVariable(kIgnitedVariable, Kiv::Gameplay::kScopeOwnerVariables);
            notYet->mReference = Kiv::Gameplay::makeIntValue(0);
        }
        branch.mpCondition = notYet;
        BehaviorList::appendModifyEventCancel(branch.mThen, mark, success, nullptr);
        operation->addBlocks(Kiv::Gameplay::createBuildingBlocks(hashFnv1a("BB_If"), &branch));
    }
}

} // namespace Kiv::Solvane::AreaEffectBuffs
