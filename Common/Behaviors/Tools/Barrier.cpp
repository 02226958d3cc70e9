// The barrier: the hero is shelled and invulnerable for a time by level,
// and the shell's burst hurts the enemies around it.
#include "Common/Behaviors/Tools/Tools.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Behaviors/Tools/ToolCommon.h"
#include "Common/Blocks/BlockParams.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::Tools {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {

// These are word indexes into the barrier's tuning record. The radius goes through tuningWord and
// ignores the level, while damage and duration go through levelWord with the owner's tool level.
constexpr uint32_t kRadiusWord = 4;
constexpr uint32_t kDamageWord = 9;
constexpr uint32_t kDurationWord = 13;
constexpr uint32_t kShellAnimation = 0xe2876263;
constexpr uint64_t kBurstFlags = 8;
constexpr float kColour[3] = {0.2f, 0.8f, 1.0f};
constexpr uint32_t kPayloadTag = 0x02f76657; // "Common_003_Invulnerability_Payload"
// Ties the literal to its text, so changing one without the other fails the build. The text
// differs from the registered buff name, which begins with "Buff_Ability_".
static_assert(hashFnv1a("Common_003_Invulnerability_Payload") == kPayloadTag);

// Runs when the payload is applied, not when the ability is built, so the shell lasts as long as
// the level held at that moment grants.
G::ValueWord barrierDuration(G::TimelineContext& context)
{
    return G::ValueWord::ofFloat(levelWord(TuningKey::kBarrier, kDurationWord, toolLevel(context, Marker::kBarrier)));
}

G::ValueWord burstDamage(G::TimelineContext& context)
{
    return G::ValueWord::ofFloat(levelWord(TuningKey::kBarrier, kDamageWord, toolLevel(context, Marker::kBarrier)));
}

// Without an owner the circle falls back to the world origin. The radius is the same word that
// sizes the burst effect in buildBarrier, so what is drawn and what is hit stay equal.
void burstQuery(G::BlockContextRef context, G::ActorQuery& query)
{
    G::TimelineContext* timeline = context.ability();
    G::CActor* owner = timeline ? timeline->getOwnerActor() : nullptr;
    query.setTeamRelations(false, true, false, owner);
    query.setCircle(owner ? owner->getPosition() : Kiv::Math::Vector3{0.0f, 0.0f, 0.0f},
                    tuningWord(TuningKey::kBarrier, kRadiusWord));
}

G::PfxParams shellEffect(const char* path, bool stopAtOnce)
{
    G::PfxParams effect;
    effect.setPath(path);
    effect.setJoint("Chest");
    effect.setColorFloat(kColour[0], kColour[1], kColour[2]);
    effect.setRadius(1.0f);
    effect.setParentToActor(false).setKillAtEnd(stopAtOnce);
    return effect;
}

} // namespace

void buildBarrier(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    Steps::lockAbilities(list, true);
    {
        // The first list stays empty on purpose: a hero bearing the exclusive-ability buff skips
        // the animation, yet the steps after the branch still run.
        G::Timeline exclusive;
        G::Timeline free;
        Steps::playAnimation(free, kShellAnimation, 0x2);
        Steps::branch(list, BuffStackCondition::create(hashFnv1a("Buff_PlayingExclusiveAbility"), 0, 0), exclusive,
                      free);
    }
    Steps::sound3D(list, "event:/Combat/VONNELS/JEX/Combat_Vonnel_Shell");
    appendNotifyAbilityUsed(list);
    // The shell itself lives in this buff, so it outlasts the short timeline; the hash must match
    // the name in the tools' link table.
    G::ApplyBuffParams payload(hashFnv1a("Buff_Ability_Common_003_Invulnerability_Payload"));
    payload.mDuration.setCallback(&barrierDuration);
    payload.mDurationScale = G::makeFloatValue(1.0f);
    payload.mStacks = G::makeIntValue(1);
    payload.mTarget = G::kTargetsOwner;
    Steps::add(list, hashFnv1a("AB_ApplyBuff"), &payload);
    G::PfxParams burst;
    burst.setPath("build://Effects/Characters/Vonnels/Tools/Vonnel_Barrier/Vonnel_Barrier_Explosion.pfx");
    burst.setAttachOrigin();
    burst.setColorFloat(kColour[0], kColour[1], kColour[2]);
    burst.setFollow(false).setKillAtEnd(false).setDuration(1.5f);
    burst.setRadius(tuningWord(TuningKey::kBarrier, kRadiusWord));
    Steps::playPfx(list, burst);
    // Targets are picked after this wait, around where the owner stands by then, so an enemy
    // stepping in during the 0.1 seconds is hit and one stepping out is not.
    Steps::wait(list, 0.1f);
    G::SelectActorsParams select;
    select.setCircleFilter(&burstQuery, 0);
    Steps::add(list, G::AB_SelectActorsFromFilter::kHash, &select);
    DealDamageParams deal;
    deal.init();
    G::TypedValue32 amount;
    amount.setCallback(&burstDamage);
    deal.setAmount(amount);
    deal.setDamageFlags(kBurstFlags);
    deal.mTargetChoice = 1;
    Steps::add(list, hashFnv1a("AB_DealDamage"), &deal);
    // Clearing has to follow the damage step, which works on the selected actors. The ability lock
    // raised at the start is lowered last.
    Steps::add(list, hashFnv1a("AB_ClearSelection"), nullptr);
    Steps::lockAbilities(list, false);
}

// Splits the shell by trigger: the effect and invulnerability are held while the buff is active,
// and the collapse starts when it ends.
void buildBarrierPayload(G::CBuff* buff)
{
    if (!buff)
        return;
    G::BuildingBlockList held;
    G::PfxParams shell = shellEffect("build://Effects/Characters/Vonnels/Tools/Vonnel_Barrier/Vonnel_Barrier.pfx", true);
    Steps::block(held, PresentationKind::kBuffPlayPfx, &shell);
    G::ApplyBuffParams invulnerable = Steps::bearerApply(hashFnv1a("Buff_Invulnerability_ForCommon003"));
    // The parameter is a signed integer; the tag 0x02f76657 is below 2^31, so the cast leaves its
    // value unchanged.
    invulnerable.mIntParam4 = G::makeIntValue(static_cast<int32_t>(kPayloadTag));
    Steps::block(held, G::BB_ApplyBuff::kHash, &invulnerable);
    if (G::BuffScript* operation = Steps::operation(buff, G::WhileActiveTrigger()))
        operation->addBlocks(std::move(held));
    Steps::expandOnReapply(buff);
    G::BuildingBlockList end;
    // Passes false for killing at the end because this effect only starts as the buff ends and has
    // to outlive it.
    G::PfxParams collapse =
        shellEffect("build://Effects/Characters/Vonnels/Tools/Vonnel_Barrier/Vonnel_Barrier_Collapse.pfx", false);
    Steps::block(end, PresentationKind::kBuffPlayPfx, &collapse);
    if (G::BuffScript* operation = Steps::operation(buff, G::OnEndTrigger()))
        operation->addBlocks(std::move(end));
}

} // namespace Kiv::Solvane::Tools
