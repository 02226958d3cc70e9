#include "Common/Behaviors/LevelLogic/LevelLogic_ArenaCore.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/PlayerStatBlocks.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <iterator>
#include <span>

namespace Kiv::Solvane::ArenaCore {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {

constexpr uint8_t kHealthAttribute = 0;
constexpr uint8_t kMaxHealthAttribute = 1;
constexpr uint8_t kMoveSpeedAttribute = 2;
constexpr uint32_t kAdditiveSlot = 1;
constexpr uint8_t kTargetBearer = 2;
constexpr const char* kPlayerLevelName = "Buff_Arena_PlayerLevel";

// The bearer holds exactly the stack count of the buff.
class BearerStacksEqual : public G::BlockCondition {
public:
    BearerStacksEqual(uint32_t buff, int32_t stacks) : mBuff(buff), mStacks(stacks) {}
    using G::BlockCondition::evaluate;
    bool evaluate(G::EvalContext& context) override
    {
        G::CActor* bearer = context.getBearer();
        const auto* buffs = bearer ? G::findChild<G::CBuffSet>(bearer) : nullptr;
        return buffs && static_cast<int32_t>(buffs->getStacks(mBuff)) == mStacks;
    }

private:
    uint32_t mBuff;
    int32_t mStacks;
};

G::ModifyAttributeParams slotBonus(uint8_t attribute, float amount, bool perStack)
{
    G::ModifyAttributeParams record;
    record.mTargets = kTargetBearer;
    record.mMode = G::ModifyAttributeParams::kModeSlot;
    record.mAttributeIndex = attribute;
    record.mSlot = kAdditiveSlot;
    record.mValue = G::makeFloatValue(amount);
    record.mbMultiplyByStacks = perStack ? 1 : 0;
    return record;
}

G::WhileActiveTrigger refreshing()
{
    G::WhileActiveTrigger trigger;
    trigger.setRestartOnChange();
    return trigger;
}

// "BB_ApplyBuff" of the grant with the amount as its fourth value, for
// 0.1 s, to the event's actor and the selection.
G::ApplyBuffParams grant(const char* buff, int32_t amount)
{
    G::ApplyBuffParams params(buff);
    params.mDuration = G::makeFloatValue(0.1f);
    params.mDurationScale = G::makeFloatValue(1.0f);
    params.mStacks = G::makeIntValue(1);
    params.mIntParam1 = G::makeIntValue(amount);
    params.mTarget = 2;
    return params;
}

void incLuckyDice(G::BuffScript* script, int32_t amount)
{
    BuffStatParams params;
    params.mTargetKind = kTargetBearer;
    params.mEntry.make(kStatLuckyDice, 2, G::makeIntValue(0)).setSecondSource(G::makeIntValue(amount));
    Steps::block(script, hashFnv1a("BB_IncPlayerStat"), &params);
}

template <size_t Row>
void buildIncomeRow(G::CBuff* buff)
{
    buildIncome(buff, kIncomes[Row]);
}

G::BuffDefinitionRecord gRecords[] = {
    {kPlayerLevelName, &buffThunk<&buildPlayerLevel>, nullptr},
    {"Buff_Arena_PlayerLevel_Invisible", &buffThunk<&buildPlayerLevelInvisible>, nullptr},
    {"Buff_Arena_PlayerLevel_TempMovementSpeed", &buffThunk<&buildPlayerLevelTempMovementSpeed>, nullptr},
    {kIncomes[0].mpBuff, &buffThunk<&buildIncomeRow<0>>, nullptr},
    {kIncomes[1].mpBuff, &buffThunk<&buildIncomeRow<1>>, nullptr},
    {kIncomes[2].mpBuff, &buffThunk<&buildIncomeRow<2>>, nullptr},
    {kIncomes[3].mpBuff, &buffThunk<&buildIncomeRow<3>>, nullptr},
    {kIncomes[4].mpBuff, &buffThunk<&buildIncomeRow<4>>, nullptr},
};
static_assert(std::size(kIncomes) == 5);

struct Linker {
    Linker() { linkDefinitions(std::span<G::BuffDefinitionRecord>(gRecords)); }
};
const Linker gLinker;

} // namespace

void buildPlayerLevelInvisible(G::CBuff* buff)
{
    G::BuffScript* bonuses = Steps::operation(buff, refreshing());
    if (!bonuses)
        return;
    const G::ModifyAttributeParams speed = slotBonus(kMoveSpeedAttribute, Tuning::kMoveSpeedPerLevel, true);
    Steps::block(bonuses, G::BB_ModifyAttribute::kHash, &speed);
    for (const Tuning::HeroHealth& hero : Tuning::kHeroHealth) {
        G::BuildingBlockList then;
        const G::ModifyAttributeParams health = slotBonus(kMaxHealthAttribute, hero.mPerLevel, true);
        Steps::block(then, G::BB_ModifyAttribute::kHash, &health);
        G::BuildingBlockList otherwise;
        G::BuildingBlockList branch;
        Steps::ifBlock(branch, BuffStackCondition::create(hashFnv1a(hero.mpLifetimeBuff), 0, 0), then, otherwise);
        bonuses->addBlocks(std::move(branch));
    }

    G::PreDamageTrigger dealt;
    dealt.mFilter.mbAttackerIsBearer = 1;
    G::BuffScript* damage = Steps::operation(buff, dealt);
    if (!damage)
        return;
    ModifyValueParams power;
    power.clear();
    power.setOp2(G::makeFloatValue(Tuning::kDamagePerLevel));
    power.setFlag();
    Steps::block(damage, hashFnv1a("BB_ModifyDamageInstance"), &power);
}

void buildPlayerLevelTempMovementSpeed(G::CBuff* buff)
{
    G::BuffScript* burst = Steps::operation(buff, refreshing());
    if (!burst)
        return;
    const G::ModifyAttributeParams speed = slotBonus(kMoveSpeedAttribute, Tuning::kBurstMoveSpeed, false);
    Steps::block(burst, G::BB_ModifyAttribute::kHash, &speed);
}

void buildPlayerLevel(G::CBuff* buff)
{
    G::BuffScript* levelUp = Steps::operation(buff, G::OnApplyOrReapplyTrigger());
    if (!levelUp)
        return;
    G::BuffModifyResourceParams fraction;
    fraction.mTargets = kTargetBearer;
    fraction.mAttributeIndex = kHealthAttribute;
    fraction.mScalingAttributeIndex = kMaxHealthAttribute;
    fraction.mAmount = G::makeFloatValue(Tuning::kHealFraction);
    fraction.mScaleSource = G::kScaleByBearer;
    Steps::block(levelUp, G::BB_ModifyResource::kHash, &fraction);
    G::BuffModifyResourceParams flat;
    flat.mTargets = kTargetBearer;
    flat.mAttributeIndex = kHealthAttribute;
    flat.mAmount = G::makeFloatValue(Tuning::kHealFlat);
    Steps::block(levelUp, G::BB_ModifyResource::kHash, &flat);

    for (const char* name : {"Buff_Arena_PlayerLevel_TempMovementSpeed", "Buff_PlayerFacing_MovementSpeedBuff"}) {
        G::ApplyBuffParams burst(name);
        burst.mDuration = G::makeFloatValue(Tuning::kBurstSeconds);
        burst.mDurationScale = G::makeFloatValue(1.0f);
        burst.mStacks = G::makeIntValue(1);
        burst.mTarget = 2;
        Steps::block(levelUp, hashFnv1a("BB_ApplyBuff"), &burst);
    }

    G::BuildingBlockList lowerTag;
    SolvaneTagParams tag;
    tag.mTagIndex = Tuning::kLevelUpTag;
    tag.mOperation = 0;
    Steps::block(lowerTag, hashFnv1a("BB_ModifySolvaneTag"), &tag);
    G::BuildingBlockList otherwise;
    G::BuildingBlockList branch;
    auto* equal = RogueSteps::inScratch<BearerStacksEqual>(hashFnv1a(kPlayerLevelName), Tuning::kTagStacks);
    Steps::ifBlock(branch, equal, lowerTag, otherwise);
    levelUp->addBlocks(std::move(branch));

    G::PfxParams effect;
    effect.setPath(Tuning::kLevelUpEffect).setAttachOrigin();
    effect.setRadius(4.0f).setDuration(2.0f);
    effect.setColorFloat(1.0f, 0.5f, 0.2f);
    effect.setFollow(true).setParentToActor(false);
    G::BuildingBlockList pfx;
    Steps::pfx(pfx, effect);
    levelUp->addBlocks(std::move(pfx));
}

void buildIncome(G::CBuff* buff, const Income& row)
{
    G::BuffScript* pay = Steps::operation(buff, G::OnApplyTrigger());
    if (!pay)
        return;
    if (row.mMain > 0) {
        const G::ApplyBuffParams main = grant("Buff_Currency_Gained_FromMisc", row.mMain);
        Steps::block(pay, hashFnv1a("BB_ApplyBuff"), &main);
    }
    if (row.mDarkCoins > 0) {
        const G::ApplyBuffParams dark = grant("Buff_Currency_Gained_DarkCoins_FromMisc", row.mDarkCoins);
        Steps::block(pay, hashFnv1a("BB_ApplyBuff"), &dark);
    }
    if (row.mLightCoins > 0) {
        const G::ApplyBuffParams light = grant("Buff_Currency_Gained_LightCoins_FromMisc", row.mLightCoins);
        Steps::block(pay, hashFnv1a("BB_ApplyBuff"), &light);
    }
    if (row.mLuckyDice > 0)
        incLuckyDice(pay, row.mLuckyDice);
    if (row.mbEndsItself)
        Steps::block(pay, hashFnv1a("BB_CancelThisBuff"), nullptr);
}

std::span<const Kiv::Gameplay::BuffDefinitionRecord> links() { return gRecords; }

} // namespace Kiv::Solvane::ArenaCore
