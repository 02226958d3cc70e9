// The activated run-modifier buffs: each holds one stack of the total count
// while it lasts; Coffers caps the scrap balance when applied, Pockets
// charges scrap for every landed hit, Dashes takes a dash charge and slows
// the dash's recharge. The two run-end portal buffs leave a portal effect
// where the hero stood when they end.
#include "Common/Behaviors/HeroCore/ShimmeringBuffs.h"

#include "Common/Behaviors/HeroCore/HeroBuild.h"
#include "Common/Helpers/PlayerStats.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"

#include <algorithm>

namespace Kiv::Solvane::HeroCore {

namespace G = Kiv::Gameplay;
using namespace Build;
using Kiv::Base::hashFnv1a;

namespace {

constexpr const char* kTotalCount = "Buff_Shimmering_Activated_TotalCount";
constexpr const char* kScrapGrant = "Buff_ScrapGrant";
// Lifetime in seconds of the grant buff that scrapGrant applies; the amount travels in the
// record's integer parameter.
constexpr float kGrantDuration = 0.1f;
// The two state masks test the bearer's world flags, while kDodgedHit tests the damage record's
// own flags, so they are not interchangeable.
constexpr uint64_t kInvulnerableState = 0x2000;
constexpr uint64_t kUntouchableState = 0x4000;
constexpr uint64_t kDodgedHit = 0x200;
constexpr uint32_t kDashAbility = hashFnv1a("dash");
constexpr float kDashRechargeSlowdown = 0.5f;

constexpr const char* kPortalSound = "event:/PC/Character_Portal_Open_Narrative_Small";
constexpr const char* kPortalEffect = "build://Effects/Environment/Portal/Level_Portal.pfx";
constexpr float kPortalRadius = 1.1f;
constexpr float kPortalDuration = 10.0f;
struct Colour {
    float mRed, mGreen, mBlue;
};
// Indexed by the Outcome argument of buildRunEndPortal, so the order carries meaning: 0 is the
// lost run, 1 the completed one.
constexpr Colour kPortalColours[2] = {{0.22f, 0.83f, 0.72f}, {0.44f, 0.13f, 0.78f}};

// A scrap grant of the amount (an integer value) to the bearer.
G::BuildingBlockList scrapGrant(const G::TypedValue32& amount)
{
    G::ApplyBuffParams params = applyRecord(kScrapGrant, kGrantDuration, kTargetBearer);
    // The amount may be a constant, as for Pockets, or a callback, as for Coffers; a negative one
    // takes scrap away.
    params.mIntParam1 = amount;
    return blocks("BB_ApplyBuff", &params);
}

} // namespace

// A balance of 730 is 230 over the cap and gives -230; 320 gives -180, which max lifts to 0. The
// truncated value is never below 0, so negating it cannot overflow.
int32_t cofferScrapLoss(float balance) { return -truncateToInt(std::max(balance - float(kCofferScrapCap), 0.0f)); }

G::ValueWord cofferScrapLoss(G::EvalContext& context)
{
    return G::ValueWord::ofInt(cofferScrapLoss(float(PlayerInfo::coinBalance(context.getBearer()))));
}

bool isLandedHitOnBearer(G::EvalContext& context)
{
    G::CActor* bearer = context.getBearer();
    const auto* damage = static_cast<const G::DamageRecord*>(context.mpDamageRecord);
    // Without a bearer or a damage record the test fails, and Pockets charges nothing.
    if (!bearer || !damage)
        return false;
    if (G::getWorldFlags(bearer) & (kInvulnerableState | kUntouchableState))
        return false;
    // The comparison is strict, so a hit with a raw amount of 0 costs nothing. The raw amount does
    // not tell whether the hit was dodged, hence the separate flag test.
    return damage->mBaseAmount[0] > 0.0f && (damage->mFlags & kDodgedHit) == 0;
}

int32_t dashChargeLimit(G::CActor* bearer)
{
    auto* set = bearer ? G::findChild<G::CAbilitySet>(bearer) : nullptr;
    G::CAbility* dash = set ? set->findAbility(kDashAbility) : nullptr;
    // A maximum of 3 gives 2, and 2 gives 1. A maximum of 1 would give 0, which the lower bound
    // lifts back to 1. A missing bearer, ability set or dash counts as 1 and ends at the same
    // result.
    const int32_t maximum = dash ? truncateToInt(dash->getMaxCharges()) : 1;
    return std::max(maximum - 1, 1);
}

G::ValueWord dashChargeLimit(G::EvalContext& context)
{
    // The limit is computed as an integer but handed over as a float word, unlike cofferScrapLoss,
    // whose result fills an integer parameter.
    return G::ValueWord::ofFloat(float(dashChargeLimit(context.getBearer())));
}

void grantShimmeringTotal(G::CBuff* buff)
{
    // Tying the stack to the while-active handler makes it go when the modifier ends; the duration
    // of -1 sets no time limit of its own.
    if (G::BuffScript* script = handler(buff, G::WhileActiveTrigger())) {
        G::ApplyBuffParams params = applyRecord(kTotalCount, -1.0f, kTargetBearer);
        params.mStacks = G::makeIntValue(1);
        add(script, "BB_ApplyBuff", &params);
    }
}

void buildShimmeringTotalCount(G::CBuff*) {}

void buildShimmeringPlain(G::CBuff* buff)
{
    if (buff)
        grantShimmeringTotal(buff);
}

void buildShimmeringCoffers(G::CBuff* buff)
{
    if (!buff)
        return;
    grantShimmeringTotal(buff);
    // The timer in buildVonnel applies activated modifiers again every second, so handling
    // reapplies too lets a balance that has since risen above the cap be cut again.
    if (G::BuffScript* script = handler(buff, G::OnApplyOrReapplyTrigger())) {
        G::TypedValue32 loss;
        // The cast picks the EvalContext overload over the one taking a float. Binding a callback
        // instead of a number leaves the balance to be read when the grant is evaluated, not when
        // the buff is built.
        loss.setCallback(static_cast<G::ValueWord (*)(G::EvalContext&)>(&cofferScrapLoss));
        script->addBlocks(scrapGrant(loss));
    }
}

void buildShimmeringPockets(G::CBuff* buff)
{
    if (!buff)
        return;
    grantShimmeringTotal(buff);
    G::PostDamageTrigger trigger;
    // Restricts the handler to hits the bearer takes; isLandedHitOnBearer does not check the
    // victim itself and relies on this.
    trigger.mFilter.mbVictimIsBearer = 1;
    if (G::BuffScript* script = handler(buff, trigger))
        script->addBlocks(ifBlock(make<CallbackTest>(&isLandedHitOnBearer),
                                  scrapGrant(G::makeIntValue(-kPocketsScrapCost)), G::BuildingBlockList()));
}

void buildShimmeringDashes(G::CBuff* buff)
{
    if (!buff)
        return;
    grantShimmeringTotal(buff);
    // A second while-active handler beside the counter's; both dash changes sit on it and so share
    // the buff's lifetime.
    if (G::BuffScript* script = handler(buff, G::WhileActiveTrigger())) {
        G::ModifyAbilityLimitParams charges;
        charges.setAbility(kDashAbility);
        G::TypedValue32 limit;
        limit.setCallback(static_cast<G::ValueWord (*)(G::EvalContext&)>(&dashChargeLimit));
        charges.setSeconds(limit); // kind 3: set the maximum, cleared at the end
        add(script, "BB_ModifyAbilityMaxCharges", &charges);

        G::ModifyAbilityLimitParams cooldowns = G::ModifyAbilityLimitParams::cooldowns();
        cooldowns.setAbility(kDashAbility);
        cooldowns.setFractionOfMaximum(G::makeFloatValue(kDashRechargeSlowdown)); // kind 2: the multiplier
        add(script, "BB_ModifyAbilityMaxCooldowns", &cooldowns);
    }
}

template <uint32_t Outcome>
void buildRunEndPortal(G::CBuff* buff)
{
    // Outcome indexes kPortalColours, so a value outside the table is refused at compile time.
    static_assert(Outcome < 2);
    if (!buff)
        return;
    G::BuffScript* script = handler(buff, G::OnEndTrigger());
    if (!script)
        return;
    G::SoundParams sound;
    sound.setFMODEventPath(kPortalSound);
    add(script, "BB_Sound3D", &sound);

    const Colour& colour = kPortalColours[Outcome];
    G::PfxParams pfx;
    pfx.setPath(kPortalEffect);
    pfx.setAttachOrigin();
    // Neither following nor parented, the effect stays at the spot where the buff ended even if
    // the hero moves on during its ten seconds.
    pfx.setFollow(false);
    pfx.setParentToActor(false);
    pfx.setRotation(0.0f);
    pfx.setRadius(kPortalRadius);
    pfx.setDuration(kPortalDuration);
    pfx.setColorFloat(colour.mRed, colour.mGreen, colour.mBlue);
    add(script, "BB_PlayPfx", &pfx);
}

// The header only declares the template, so the outcomes used elsewhere must be instantiated here;
// a further one needs its own line as well as a colour.
template void buildRunEndPortal<0>(G::CBuff*);
template void buildRunEndPortal<1>(G::CBuff*);

} // namespace Kiv::Solvane::HeroCore
