/*
 * Supplies callbacks that store the bearer's position for the arena, shape target queries, give a
 * value by stack count and flag damage. Each works from the context it is handed and keeps no
 * state here; results go into the level's variables, the query, the returned value or the damage
 * record. Where the level, bearer, buff or damage record is absent, the position and flag
 * callbacks write nothing, the value is 0 and the queries centre on the origin.
 */
#include "Common/Behaviors/Upgrades/RunChoiceCallbacks.h"

#include "Common/Helpers/UpgradeValues.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::RunChoices {

namespace G = Kiv::Gameplay;

namespace {

// Writes into the context's own damage record, so later readers of that record see the flags; the
// const has to be cast away for this. Bits are ORed in, so flags set earlier survive and several
// markers can run on one hit.
void markDamage(G::EvalContext& context, uint64_t bits)
{
    auto* damage = const_cast<G::DamageRecord*>(static_cast<const G::DamageRecord*>(context.mpDamageRecord));
    if (damage)
        damage->mFlags |= bits;
}

constexpr uint32_t kFlameStrikeRow = Kiv::Base::hashFnv1a("*Buff_Flame_002_FlameStrike*");
constexpr uint32_t kPhotonLanceRow = Kiv::Base::hashFnv1a("*Buff_Metal_020_PhotonLance*");
constexpr int32_t kDesignPool = 0;

void storeBearerPosition(G::EvalContext& context, uint32_t variable)
{
    G::Component* level = nullptr;
    // Asks for one level at most. With no level, or no bearer below, the variable keeps whatever
    // it held before.
    if (Kiv::Gameplay::enumerateComponents(&level, 1, G::CLevel::sTypeIndex, false) == 0 || !level)
        return;
    G::CActor* bearer = context.getBearer();
    if (!bearer)
        return;
    G::ScriptVariables::applyToTable(&static_cast<G::CLevel*>(level)->mVariables, 1, variable, bearer->getPosition());
}

} // namespace

void storeAllySpawnLocation(G::EvalContext& context)
{
    storeBearerPosition(context, kScriptVar_Arena_AllySpawnLocation);
}

void storeEnemySpawnLocation(G::EvalContext& context)
{
    storeBearerPosition(context, kScriptVar_Arena_EnemySpawnLocation);
}

void flameStrikeQuery(G::BlockContextRef context, G::ActorQuery& query)
{
    const DesignRecord row = DesignRows::powerStats(kDesignPool, kFlameStrikeRow);
    // The radius comes from slot 4 of the tuning row and is looked up on each query, unlike the
    // fixed radius in hexStrikeQuery.
    const float radius = DesignRows::entry(row, 4);
    G::EvalContext* buff = context.buff();
    G::CActor* bearer = buff ? buff->getBearer() : nullptr;
    query.setTeamRelations(true, false, false, bearer);
    query.setCircle(bearer ? bearer->getPosition() : Kiv::Math::Vector3{0.0f, 0.0f, 0.0f}, radius);
}

void hexStrikeQuery(G::BlockContextRef context, G::ActorQuery& query)
{
    constexpr float kRadius = 4.0f;
    G::EvalContext* buff = context.buff();
    G::CActor* bearer = buff ? buff->getBearer() : nullptr;
    query.setCircle(bearer ? bearer->getPosition() : Kiv::Math::Vector3{0.0f, 0.0f, 0.0f}, kRadius);
    // The first relation flag is false here and true in flameStrikeQuery, so the two queries are
    // not interchangeable even at equal radii.
    query.setTeamRelations(false, false, false, bearer);
}

G::ValueWord photonLanceValue(G::EvalContext& context)
{
    G::CBuff* buff = context.getOwnerBuff();
    const int32_t stacks = buff ? buff->getStackCount() : 0;
    // Counts outside 1 to 3 give 0 and are not clamped: 4 stacks yield 0, not the value for 3. The
    // check also keeps a negative count from reaching the unsigned cast below.
    if (stacks < 1 || stacks > 3)
        return G::ValueWord::ofFloat(0.0f);
    const DesignRecord row = DesignRows::powerStats(kDesignPool, kPhotonLanceRow);
    // Stacks 1, 2 and 3 read slots 9, 10 and 11.
    return G::ValueWord::ofFloat(DesignRows::entry(row, 8 + uint32_t(stacks)));
}

void markChainEnd(G::EvalContext& context) { markDamage(context, kDamageChainEnd); }
// The element markers set the shared elemental bit along with their own, so a test for either one
// matches; markChainEnd sets a single bit.
void markFlameDamage(G::EvalContext& context) { markDamage(context, kDamageFlame | kDamageElemental); }
void markWaterDamage(G::EvalContext& context) { markDamage(context, kDamageWater | kDamageElemental); }
void markElectricDamage(G::EvalContext& context) { markDamage(context, kDamageElectric | kDamageElemental); }

// Puts both triggers on one operation, so its blocks are written once for the two abilities.
// Returns the same operation for further building, and a null one passes straight through.
G::BuffScript* addAbilityTriggerPair(G::BuffScript* operation, const G::AbilityActivateTrigger& first,
                                     const G::AbilityActivateTrigger& second)
{
    if (!operation)
        return nullptr;
    operation->addTrigger(first);
    operation->addTrigger(second);
    return operation;
}

} // namespace Kiv::Solvane::RunChoices
