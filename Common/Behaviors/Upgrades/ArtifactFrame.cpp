/*
 * Supplies what artifact buffs have in common: level-scaled numbers looked up from design records,
 * and handler scripts attached while a buff is being built. bearerLevelValue joins the numeric
 * helpers, taking the record through valuesOf and the stack count through bearerLevel, then
 * combining them in levelValue. The add functions assemble conditions and blocks that are
 * evaluated later, when their triggers fire. The elemental handlers share the buff's counter,
 * where 1 means the first-purchase tag is still held.
 */
#include "Common/Behaviors/Upgrades/ArtifactFrame.h"

#include "Common/Behaviors/HeroCore/HeroBuild.h"
#include "Common/Blocks/PlayerStatBlocks.h"
#include "Common/Components/CArenaManager.h"
#include "Common/Helpers/UpgradeValues.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cmath>

namespace Kiv::Solvane::Artifacts {

namespace {

namespace G = Kiv::Gameplay;
using namespace HeroCore::Build;

constexpr int32_t kDesignPool = 0;
constexpr uint8_t kCompareEqual = 2;

BuildingBlockList tagChange(uint32_t tag, int32_t operation)
{
    SolvaneTagParams params;
    params.mTagIndex = tag;
    params.mOperation = operation;
    return blocks("BB_ModifySolvaneTag", &params);
}

BuildingBlockList counterSet(int32_t value)
{
    G::BuffModifyVariableParams params(kBuffVar_Counter);
    params.targetOwn().set(G::makeIntValue(value));
    return blocks("BB_ModifyInt", &params);
}

// The buff's own counter equals 1 (a missing counter reads 0).
G::BlockCondition* counterIsOne()
{
    G::CompareCondition* condition = G::CompareCondition::create();
    if (condition) {
        condition->mValue.setVariable(kBuffVar_Counter, G::kScopeOwnerVariables);
        condition->mReference = G::makeIntValue(1);
        condition->mOp = kCompareEqual;
    }
    return condition;
}

} // namespace

ArtifactValues valuesOf(uint32_t symbol)
{
    const DesignRecord record = DesignRows::permaUpgrade(kDesignPool, symbol);
    ArtifactValues values;
    if (!record.isValid())
        return values;
    values.mBase = record.readF32(PermaUpgradeLayout::kBonus);
    values.mPerLevel = record.readF32(PermaUpgradeLayout::kValue2);
    values.mThird = record.readF32(PermaUpgradeLayout::kValue3);
    values.mAux = record.readF32(PermaUpgradeLayout::kValue4);
    return values;
}

float levelValue(const ArtifactValues& values, int32_t level)
{
    // Level 1 gives the base alone; with base 10 and 5 per level, level 3 gives 5 x 2 + 10 = 20.
    // The fused form rounds once, so a separate multiply and add can differ in the last bit.
    return std::fmaf(values.mPerLevel, float(level - 1), values.mBase);
}

int32_t bearerLevel(G::EvalContext& context, uint32_t buffHash)
{
    G::CActor* bearer = context.getBearer();
    const auto* set = bearer ? G::findChild<G::CBuffSet>(bearer) : nullptr;
    if (!set || !set->hasBuff(buffHash))
        return -1;
    return int32_t(set->getStacks(buffHash));
}

int32_t ownLevel(G::EvalContext& context)
{
    const G::CBuff* buff = context.getOwnerBuff();
    return buff ? int32_t(buff->getStackCount()) : 0;
}

float bearerLevelValue(G::EvalContext& context, uint32_t symbol, uint32_t buffHash)
{
    return levelValue(valuesOf(symbol), bearerLevel(context, buffHash));
}

bool isArenaRun(G::EvalContext&) { return findArenaManager() != nullptr; }

void addArtifactCheck(G::CBuff* buff)
{
    // The arena test sits inside the script, so it is made when the event arrives and not when the
    // buff is built.
    G::BuffScript* script = handler(buff, G::CustomEventTrigger("BuffEvent_CheckArtifacts"));
    if (script)
        script->addBlocks(ifBlock(FunctionCondition::create(&isArenaRun), blocks("BB_CancelThisBuff", nullptr), {}));
}

void addFirstElementalPurchase(G::CBuff* buff, uint32_t firstPurchaseTag, uint32_t familyTag)
{
    // The counter becomes 1 along with the tag; the two handlers below read it to learn whether
    // the tag still has to be removed.
    if (G::BuffScript* script = handler(buff, G::OnApplyTrigger())) {
        script->addBlocks(tagChange(firstPurchaseTag, 1));
        script->addBlocks(tagChange(familyTag, 1));
        script->addBlocks(counterSet(1));
    }
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger("Buff_Vonnel_ElementalPower_FirstPurchase"))) {
        // The removal and the clearing share one branch. Without the clearing, a second purchase
        // or the end of the buff would pass the test again and repeat the removal.
        BuildingBlockList once = tagChange(firstPurchaseTag, 0);
        BuildingBlockList cleared = counterSet(0);
        once.appendList(cleared);
        script->addBlocks(ifBlock(counterIsOne(), std::move(once), {}));
    }
    if (G::BuffScript* script = handler(buff, G::OnEndTrigger())) {
        // Removes the tag here just when no purchase did so earlier; the family tag goes in either
        // case.
        script->addBlocks(ifBlock(counterIsOne(), tagChange(firstPurchaseTag, 0), {}));
        script->addBlocks(tagChange(familyTag, 0));
    }
}

} // namespace Kiv::Solvane::Artifacts
