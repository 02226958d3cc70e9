// The shuriken fan: aimed at the nearest enemy within the search radius
// when there is one, along the hero's facing otherwise; three throws, up to
// three more with quick hands.
#include "Common/Behaviors/Tools/Tools.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Behaviors/Tools/ToolCommon.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <new>

namespace Kiv::Solvane::Tools {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {

constexpr const char* kDebugBeep = "event:/DEBUG/BEEPS/DEBUG_EVENT";
constexpr uint32_t kQuickHands = hashFnv1a("Buff_Ninja_009_QuickHands");
constexpr uint32_t kDoNotTarget = hashFnv1a("Buff_Marker_DoNotTarget");
constexpr uint32_t kExclusive = hashFnv1a("Buff_PlayingExclusiveAbility");
constexpr uint32_t kThrowAnimation = 0x97569eea;
// Positions inside the kShuriken tuning entry, not the radius or angle themselves; tuningWord
// turns them into values.
constexpr uint32_t kSearchRadiusWord = 4;
constexpr uint32_t kAngleStepWord = 17;
constexpr uint64_t kTargetable = 32;

// Paired by index with kHeroLifetimeBuffs in buildShuriken. Both lists must keep the same hero
// order, or one hero's cast plays another's voice.
constexpr const char* kExertions[6] = {
    "event:/Combat/VONNELS/JEX/Exertion_Jex_Shuriken",
    "event:/Combat/VONNELS/ZEV/Exertion_Zev_Throw",
    "event:/Combat/VONNELS/YUSKI/Exertion_Yuski_Shuriken",
    "event:/Combat/VONNELS/PRAX/Exertion_Prax_Shuriken",
    "event:/Combat/Abilities/Abilities_Player/Abi_Player_Ulvey_Dorsk/Exertion_Ulvey_Throw",
    "event:/Combat/Abilities/Abilities_Player/Abi_Player_Kettlejaw/Exertion_Kettlejaw_Throw",
};

// Returns null when the context carries no ability timeline, so callers have to handle a missing
// owner.
G::CActor* abilityOwner(G::BlockContextRef context)
{
    G::TimelineContext* timeline = context.ability();
    return timeline ? timeline->getOwnerActor() : nullptr;
}

// Filter callback for the search step. It only gathers candidates: the choice of the nearest one
// comes from the sort point and the maximum of one set in buildShuriken. Without an owner the
// circle is centred on the world origin.
void nearestEnemyQuery(G::BlockContextRef context, G::ActorQuery& query)
{
    G::CActor* owner = abilityOwner(context);
    query.setTeamRelations(false, true, false, owner);
    query.setCircle(owner ? owner->getPosition() : Kiv::Math::Vector3{0.0f, 0.0f, 0.0f},
                    tuningWord(TuningKey::kShuriken, kSearchRadiusWord));
    query.addExcludedBuff(kDoNotTarget, true);
}

// Leaves point untouched when there is no owner, so the value the caller passed in stands.
void ownerPosition(G::BlockContextRef context, Kiv::Math::Vector3& point)
{
    if (G::CActor* owner = abilityOwner(context))
        point = owner->getPosition();
}

// Puts the throw behind a quick hands condition. The other branch stays empty, so a failed
// condition adds neither a shot nor a wait.
void quickHands(G::Timeline& list, int32_t stacks, G::Timeline& then)
{
    G::Timeline otherwise;
    Steps::branch(list, BuffStackCondition::create(kQuickHands, stacks, 0), then, otherwise);
}

// The wait belongs to the throw, which spaces the shots out one after another. It also follows the
// last shot, so the ability lock in buildShuriken is held 0.1 longer than the final throw.
void oneThrow(G::Timeline& list, float angle, uint8_t aimMode)
{
    Steps::sound3D(list, kDebugBeep);
    G::ShootProjectileParams shot(hashFnv1a("Shot_Shuriken_Ability"), hashFnv1a("Shot_Default"));
    shot.setAngleOffsets(angle, 0.0f);
    shot.mAimMode = aimMode;
    Steps::add(list, G::AB_ShootProjectile::kHash, &shot);
    Steps::wait(list, 0.1f);
}

// Slot order is throw order, sweeping from the largest positive angle to the negative side. With a
// step of 10 the full fan is 30, 20, 10, 0.1, -10, -20; without quick hands only 10, 0.1 and -10
// remain. The middle angle is a constant and does not scale with step.
void fan(G::Timeline& list, float step, uint8_t aimMode)
{
    struct Slot {
        int32_t mQuickHands; // 0: always
        float mAngle;
    } const slots[] = {{3, 3.0f * step}, {1, 2.0f * step}, {0, step}, {0, 0.1f}, {0, -step}, {2, -2.0f * step}};
    for (const Slot& slot : slots) {
        if (slot.mQuickHands == 0) {
            oneThrow(list, slot.mAngle, aimMode);
            continue;
        }
        G::Timeline then;
        oneThrow(then, slot.mAngle, aimMode);
        quickHands(list, slot.mQuickHands, then);
    }
}


} // namespace

// Kept outside the unnamed namespace because the taunt and heckle builders call it too.
void appendNotifyAbilityUsed(G::Timeline& list) { Steps::add(list, kNotifyAbilityUsed, nullptr); }

// Fills the ability's timeline and throws nothing itself. The lock is the first step and the
// unlock the last, after both fans rejoin the main list, so either path releases it.
void buildShuriken(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    Steps::lockAbilities(list, true);
    Steps::sound3D(list, kDebugBeep);
    appendNotifyAbilityUsed(list);
    Steps::sound3D(list, "event:/Combat/VONNELS/ZEV/Combat_Zev_Ability_Throw");
    // Six independent branches, each with nothing in its other arm: a hero holding none of these
    // buffs throws without an exertion sound.
    for (int i = 0; i < 6; ++i) {
        G::Timeline then;
        G::Timeline otherwise;
        Steps::sound3D(then, kExertions[i]);
        Steps::branch(list, BuffStackCondition::create(hashFnv1a(kHeroLifetimeBuffs[i]), 0, 0), then, otherwise);
    }
    {
        // The exclusive arm is left empty on purpose: while that buff is held the hero neither
        // turns nor plays the throw animation, yet the shots after the wait still go out.
        G::Timeline exclusive;
        G::Timeline free;
        G::FacingParams facing;
        Steps::add(free, hashFnv1a("AB_SetFacingDirection"), &facing);
        Steps::playAnimation(free, kThrowAnimation, 0x2);
        Steps::branch(list, BuffStackCondition::create(kExclusive, 0, 0), exclusive, free);
    }
    Steps::wait(list, 0.2f);
    // The selection has to be made before the branch below, which counts it, and before the aimed
    // fan, which shoots at it. Searching after the 0.2 wait uses positions at the moment of
    // release, not at the start of the cast.
    G::SelectActorsParams select;
    select.setCircleFilter(&nearestEnemyQuery, kTargetable);
    select.setMaxCount(1);
    select.mpfnSortPoint = &ownerPosition;
    Steps::add(list, G::AB_SelectActorsFromFilter::kHash, &select);
    // Read once while building and baked into both fans, whereas the search radius is read inside
    // the query callback each time that runs.
    const float step = tuningWord(TuningKey::kShuriken, kAngleStepWord);
    G::Timeline aimed;
    G::Timeline ahead;
    fan(aimed, step, G::ShootProjectileParams::kAimAtSelectedActors);
    fan(ahead, step, G::ShootProjectileParams::kAimAlongFacing);
    Steps::branch(list, Steps::selectionCount(2, 1), aimed, ahead);
    Steps::lockAbilities(list, false);
}

} // namespace Kiv::Solvane::Tools
