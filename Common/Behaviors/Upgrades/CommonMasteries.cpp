// The masteries that belong to no hero.
#include "Common/Behaviors/Upgrades/CommonMasteries.h"
#include "Common/Behaviors/Upgrades/RewardBoosts.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/HeroCore/HeroBuild.h"
#include "Common/Behaviors/Powers/PowerShapes.h"
#include "Common/Behaviors/Upgrades/HeroPowerFrame.h"
#include "Common/Blocks/BlockParams.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::CommonMastery {

namespace {

namespace G = Kiv::Gameplay;
namespace O = UpgradeOpenings;
using namespace HeroCore::Build;
using Kiv::Base::hashFnv1a;

constexpr uint64_t kDamageDash = 0x2;
constexpr uint64_t kNotOwnDamage = 0x800;
constexpr int32_t kHudDash = 4;

// The first argument holds the damage flags the trigger asks for: the dash mastery passes
// kDamageDash, while the other two pass 0 and leave the choice to a condition.
G::PreDamageTrigger bearerDamage(uint64_t all)
{
    return PowerShapes::preDamage(all, 0, kNotOwnDamage, true, false);
}

BuildingBlockList damageBonus(float amount)
{
    ModifyValueParams params;
    params.setOp2(G::makeFloatValue(amount));
    return blocks("BB_ModifyDamageInstance", &params);
}

// The bonus is read once, while the definition is built, and becomes a constant in the block. Test
// is only stored as a function pointer and decides when the damage event runs; the else branch is
// empty, so a failed test adds nothing.
template <const char* Name, bool (*Test)(G::EvalContext&)>
void buildConditionalBonus(G::CBuff* buff)
{
    O::power<BuffCategory::kCommon>(buff);
    const float bonus = HeroPowerFrame::slotOf(Name, 8);
    if (G::BuffScript* script = handler(buff, bearerDamage(0)))
        script->addBlocks(ifBlock(FunctionCondition::create(Test), damageBonus(bonus), {}));
}

// These names are arrays because buildConditionalBonus takes them as template arguments, where a
// string literal is not allowed.
constexpr char kBarrierMastery[] = "Buff_Mastery_Common_001";
constexpr char kBossMastery[] = "Buff_Mastery_Common_002";
constexpr char kDashMastery[] = "Buff_Mastery_Common_003";

void buildDashMastery(G::CBuff* buff)
{
    O::power<BuffCategory::kCommon>(buff);
    const float bonus = HeroPowerFrame::slotOf(kDashMastery, 8);
    if (G::BuffScript* script = handler(buff, bearerDamage(kDamageDash)))
        script->addBlocks(damageBonus(bonus));
    // The kill handler asks only for the bearer as killer, not for a dash kill, so a kill by
    // another attack also adds 1 charge to the ability hashed from "dash".
    G::DeathTrigger kill;
    kill.requireKillerIsBearer();
    if (G::BuffScript* script = handler(buff, kill)) {
        G::ModifyAbilityChargeParams charge;
        charge.setAbility(hashFnv1a("dash"));
        charge.setAdd(1.0f);
        charge.setGainedSlot(kHudDash);
        add(script, "BB_ModifyAbilityCharge", &charge);
    }
}

G::BuffDefinitionRecord gBuffs[] = {
    {kBarrierMastery, &buffThunk<&buildConditionalBonus<kBarrierMastery, &targetHasBarrier>>, nullptr},
    {kBossMastery, &buffThunk<&buildConditionalBonus<kBossMastery, &targetIsBoss>>, nullptr},
    {kDashMastery, &buffThunk<&buildDashMastery>, nullptr},
};

// Constant initialisation sets this before constructors run, so a linkDefinitions call from
// another unit's static initialiser finds a valid flag, and the Linker here then returns early
// instead of linking the records twice.
bool gbLinked = false;

struct Linker {
    Linker() { linkDefinitions(); }
};
const Linker gLinker;

} // namespace

bool targetHasBarrier(G::EvalContext& context) { return RewardBoosts::targetHasBarrier(context); }

bool targetIsBoss(G::EvalContext& context) { return HeroPowerFrame::isBoss(context.mpFirstActor); }

UpgradeOpenings::UnitLinks links()
{
    return {gBuffs, {}, {}};
}

void linkDefinitions()
{
    if (gbLinked)
        return;
    gbLinked = true;
    Kiv::Solvane::linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
}

} // namespace Kiv::Solvane::CommonMastery
