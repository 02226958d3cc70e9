/*
 * Defines one enemy attack as data: a builder fills the ability's timeline with steps, and two
 * file-local tables tie that builder and a marker buff to their names. The builder does not play
 * anything itself; values that depend on the running fight, such as the wind-up and the damage, go
 * in as callbacks. Callers run linkDefinitions() to link the tables, while links() and buffLinks()
 * only expose them.
 */
#include "Testing/Scenarios/EnemyFixtureUnit.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Blocks/TargetQueries.h"
#include "Common/Helpers/ContentPredicates.h"
#include "Common/Helpers/EnemyScaling.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Testing::EnemyFixtureUnit {

namespace G = Kiv::Gameplay;
namespace Steps = Kiv::Solvane::Steps;
using Kiv::Base::hashFnv1a;

namespace {

// The wind-up wait times the attack-time scale, read when the wait starts.
G::ValueWord windupSeconds(G::TimelineContext& context)
{
    // With a time scale of 1.5 the wait is 0.3 * 1.5 = 0.45 seconds.
    return G::ValueWord::ofFloat(kWindup * Kiv::Solvane::WarningIndicators::timeScale(context).asFloat());
}

void appendAll(G::Timeline& timeline, Kiv::Solvane::TargetQuery::ElementList list)
{
    for (G::TimelineElement* element = list.mpFirst; element;) {
        // The successor is saved before mpNext is cleared; read afterwards, it would be null and
        // the loop would stop after one element.
        G::TimelineElement* next = element->mpNext;
        element->mpNext = nullptr;
        timeline.append(element);
        element = next;
    }
}

void buildAttack(G::CAbility* ability)
{
    G::Timeline& timeline = ability->mTimeline;
    Steps::lockAbilities(timeline, true);
    Steps::lockMovement(timeline, true);
    Steps::applyBuff(timeline, kEngaged);
    G::FacingParams facing;
    facing.initWithMode(0);
    Steps::add(timeline, hashFnv1a("AB_SetFacingDirection"), &facing);
    Steps::playAnimation(timeline, hashFnv1a(kAnimation));
    Steps::sound3D(timeline, kWindupSound);
    G::TypedValue32 windup;
    windup.setCallback(&windupSeconds);
    Steps::waitFor(timeline, windup);
    Kiv::Solvane::WarningIndicatorDef strike;
    strike.mRadius = G::makeFloatValue(kRadius);
    strike.mDamage.setCallback(&Kiv::Solvane::Values::ownerAttackPrimary);
    strike.mDamageOptions = Kiv::Solvane::TargetQuery::kShapeDamageFlags;
    appendAll(timeline, Kiv::Solvane::TargetQuery::fromDefinitionCircle(strike, true,
                                                                          &Kiv::Solvane::EnemyScaling::projectionScale));
    // Per tier: the shake grows with the enemy's tier.
    using Gate = Kiv::Solvane::FunctionCondition::TimelineTest;
    const struct {
        Gate mGate;
        // Counts presets from zero, so 1 selects the second one.
        uint32_t mShakeTier;
    } tiers[] = {{&Kiv::Solvane::ActorPredicates::ownerIsNonElite, 1},
                 {&Kiv::Solvane::ActorPredicates::ownerIsElite1, 2},
                 {&Kiv::Solvane::ActorPredicates::ownerIsElite2, 3}};
    // The branches are independent, not an else-chain: every gate is tested and `otherwise` stays
    // empty. An owner gets a single shake only as long as the gates exclude one another.
    for (const auto& tier : tiers) {
        G::ShakeCameraParams shake;
        G::ShakePreset::apply(shake, tier.mShakeTier, true);
        G::Timeline then;
        G::Timeline otherwise;
        Steps::add(then, hashFnv1a("AB_ShakeCamera"), &shake);
        Steps::branch(timeline, Kiv::Solvane::FunctionCondition::create(tier.mGate), then, otherwise);
    }
    Steps::wait(timeline, kRecovery);
    // The locks come off after the recovery wait, in the reverse of the order they were taken, so
    // the owner stays held through the recovery.
    Steps::lockMovement(timeline, false);
    Steps::lockAbilities(timeline, false);
}

// Not const, because linking takes mutable spans over both tables; the accessors hand out
// read-only views.
G::AbilityDefinitionRecord gAbilities[] = {
    {kAttack, &Kiv::Solvane::abilityThunk<&buildAttack>, nullptr},
};
G::BuffDefinitionRecord gBuffs[] = {
    {kEngaged, &Kiv::Solvane::markerBuffThunk, nullptr},
};
bool gbLinked = false;

} // namespace

std::span<const G::AbilityDefinitionRecord> links() { return gAbilities; }
std::span<const G::BuffDefinitionRecord> buffLinks() { return gBuffs; }

void linkDefinitions()
{
    if (gbLinked)
        return;
    // Set before the linking calls, so any repeated call returns early and the records are passed
    // on only once.
    gbLinked = true;
    Kiv::Solvane::linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
    Kiv::Solvane::linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
}

} // namespace Kiv::Testing::EnemyFixtureUnit
