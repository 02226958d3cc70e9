// The six hero lifetime buffs, one pattern with per-hero arguments: the
// hero's identity bits while the buff lasts, the coloured hero indicator
// (its colour evaluated every frame), the ejection from a closing blocking
// zone, and the base buff with the hero's two power buffs kept without end
// while the hero's tag counters are raised once per application.
#include "Common/Behaviors/HeroBlockLists.h"
#include "Common/Behaviors/HeroCore/HeroBuild.h"
#include "Common/Behaviors/HeroCore/HeroCoreDefinitions.h"
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Blocks/PlayerStatBlocks.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/GameplayHelpers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"

namespace Kiv::Solvane::HeroCore {

namespace G = Kiv::Gameplay;
using namespace Build;
using Kiv::Base::hashFnv1a;

namespace {

constexpr const char* kIndicatorEffect = "build://Effects/UI/v_Hero_Indicator/v_Hero_Indicator.pfx";
constexpr uint32_t kBlockerEjectionEvent = 0xde76a1d3; // "OnBlockerEjection"
static_assert(hashFnv1a("OnBlockerEjection") == kBlockerEjectionEvent);
constexpr const char* kBlockerEjection = "Standard_BlockerEjection";

struct PowerBuff {
    const char* mpName;
    uint32_t mDataKey;
};

// The per-hero arguments, by the hero index of HeroColours.
struct LifetimeArguments {
    const char* mpLifetimeBuff;
    PowerBuff mPowers[2];
    uint32_t mTags[4];
    uint32_t mTagCount;
};
constexpr LifetimeArguments kArguments[HeroColours::kHeroCount] = {
    // Yuskavarin
    {"Buff_Yuskavarin_LifetimeBuff",
     {{"Buff_BroPower_Yuskavarin_001", 0xcadca3fa}, {"Buff_BroPower_Yuskavarin_002", 0x2ce3fa05}}, {98, 84}, 2},
    // Jexamunde
    {"Buff_Jexamunde_LifetimeBuff",
     {{"Buff_BroPower_Jexamunde_001", 0x0e0ebf3c}, {"Buff_BroPower_Jexamunde_002", 0xe80c44d3}}, {96, 82, 68}, 3},
    // Zevrakin
    {"Buff_Zevrakin_LifetimeBuff",
     {{"Buff_BroPower_Zevrakin_001", 0xf2110da0}, {"Buff_BroPower_Zevrakin_002", 0x9c0e47a7}}, {95, 81, 68}, 3},
    // Praxton
    {"Buff_Praxton_LifetimeBuff",
     {{"Buff_BroPower_Praxton_001", 0xa2ef1ccf}, {"Buff_BroPower_Praxton_002", 0x18f21528}}, {97, 70, 83, 68}, 4},
    // Ulvey Dorsk
    {"Buff_UlveyDorsk_LifetimeBuff",
     {{"Buff_BroPower_UlveyDorsk_001", 0xdb88fb7a}, {"Buff_BroPower_UlveyDorsk_002", 0x3d905185}}, {99, 85, 68}, 3},
    // Kettlejaw
    {"Buff_Kettlejaw_LifetimeBuff",
     {{"Buff_BroPower_Kettlejaw_001", 0xca9e9be7}, {"Buff_BroPower_Kettlejaw_002", 0x20a161e0}}, {100, 86, 68}, 3},
};

// The indicator's colour for the effect block: the block's context is the
// buff's evaluation context.
template <uint32_t HeroIndex>
void indicatorColour(void* context, uint8_t* rgba)
{
    auto* eval = static_cast<G::EvalContext*>(context);
    const uint32_t word = HeroColours::lifetimeIndicatorColour<HeroIndex>(*eval).mBits;
    for (uint32_t i = 0; i < 4; ++i)
        rgba[i] = uint8_t(word >> (8 * i));
}

G::BuildingBlockList callback(void (*function)(G::EvalContext&))
{
    G::CallbackBlockParams params{function};
    return blocks("BB_Callback", &params);
}

} // namespace

uint32_t lifetimeBuffKeeping(uint32_t powerBuff, uint32_t record)
{
    for (const LifetimeArguments& arguments : kArguments)
        for (const PowerBuff& power : arguments.mPowers)
            if (hashFnv1a(power.mpName) == powerBuff && power.mDataKey == record)
                return hashFnv1a(arguments.mpLifetimeBuff);
    return 0;
}

template <uint32_t HeroIndex>
void buildLifetimeBuff(G::CBuff* buff)
{
    static_assert(HeroIndex < HeroColours::kHeroCount);
    if (!buff)
        return;
    const LifetimeArguments& arguments = kArguments[HeroIndex];

    // 1 and 2: the identity bits.
    if (G::BuffScript* script = handler(buff, G::OnApplyTrigger()))
        script->addBlocks(callback(&setHeroFlags<HeroIndex>));
    if (G::BuffScript* script = handler(buff, G::OnEndTrigger()))
        script->addBlocks(callback(&clearHeroFlags<HeroIndex>));

    // 3: the indicator, started with the buff and refreshed every frame.
    if (G::BuffScript* script =
            BehaviorList::appendTrigger(buff->appendOperation(), G::WhileActiveTrigger(), G::EveryFrameTrigger())) {
        G::PfxParams pfx;
        pfx.setPath(kIndicatorEffect);
        pfx.setAttachOrigin();
        pfx.setCondition(G::makeIntValue(1));
        pfx.setRadius(0.8f);
        pfx.setSortValue(0);
        pfx.setExtraFlag(true); // a refresh updates the running effect
        pfx.mpColorCallback = &indicatorColour<HeroIndex>;
        add(script, "BB_PlayPfx", &pfx);
    }

    // 4: a blocking zone closing over the hero cancels what it does and
    // queues the ejection.
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger::fromHash(kBlockerEjectionEvent))) {
        G::CancelAbilitiesBlockParams cancel{0, 0};
        add(script, "BB_CancelAbilities", &cancel);
        G::QueueAbilityBlockParams queue;
        queue.mAbility = hashFnv1a(kBlockerEjection);
        queue.mFlags[1] = 1;
        queue.mDelay = G::makeFloatValue(0.0f);
        add(script, "BB_QueueAbility", &queue);
    }

    // 5: the base buff and the two power buffs without end, and the tags.
    if (G::BuffScript* script = handler(buff, G::WhileActiveTrigger())) {
        G::ApplyBuffParams applies[3] = {
            applyRecord("Buff_Vonnel", -1.0f, kTargetBearer),
            applyRecord(arguments.mPowers[0].mpName, -1.0f, kTargetBearer),
            applyRecord(arguments.mPowers[1].mpName, -1.0f, kTargetBearer),
        };
        applies[1].mDataKey = arguments.mPowers[0].mDataKey;
        applies[2].mDataKey = arguments.mPowers[1].mDataKey;
        const void* const applyRecords[3] = {&applies[0], &applies[1], &applies[2]};
        SolvaneTagParams tags[4];
        const void* tagRecords[4] = {};
        for (uint32_t i = 0; i < arguments.mTagCount; ++i) {
            tags[i] = {arguments.mTags[i], 1};
            tagRecords[i] = &tags[i];
        }
        G::BuildingBlockList list;
        if (arguments.mTagCount == 2)
            HeroBlockLists::appendApplyBuff3Tag2(list, applyRecords, {tagRecords[0], tagRecords[1]});
        else if (arguments.mTagCount == 3)
            HeroBlockLists::appendApplyBuff3Tag3(list, applyRecords, {tagRecords[0], tagRecords[1], tagRecords[2]});
        else
            HeroBlockLists::appendApplyBuff3Tag4(
                list, applyRecords, {tagRecords[0], tagRecords[1], tagRecords[2], tagRecords[3]});
        script->addBlocks(std::move(list));
    }
}

template void buildLifetimeBuff<HeroColours::kYuskavarin>(G::CBuff*);
template void buildLifetimeBuff<HeroColours::kJexamunde>(G::CBuff*);
template void buildLifetimeBuff<HeroColours::kZevrakin>(G::CBuff*);
template void buildLifetimeBuff<HeroColours::kPraxton>(G::CBuff*);
template void buildLifetimeBuff<HeroColours::kUlveyDorsk>(G::CBuff*);
template void buildLifetimeBuff<HeroColours::kKettlejaw>(G::CBuff*);

} // namespace Kiv::Solvane::HeroCore
