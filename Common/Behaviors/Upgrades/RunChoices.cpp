// The run choices: the 25 flexes (with the flame strike payload and the
// photon lance period) and the 26 hexes (with their strike, rat, slow and
// marker payloads and the strike shot) built from triggers, blocks and the
// run-choice callbacks.
#include "Common/Behaviors/Upgrades/RunChoices.h"
#include "Common/Helpers/AbilityMarkers.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Behaviors/HeroBlockLists.h"
#include "Common/Behaviors/HeroCore/HeroBuild.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueTransitions.h"
#include "Common/Behaviors/Upgrades/RunChoiceCallbacks.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/PlayerStatBlocks.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/PowerValues.h"
#include "Common/Helpers/UpgradeValues.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CActorSet.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "Common/Blocks/ShotBlocks.h"
#include "Common/Helpers/GameRandom.h"
#include "Common/Helpers/ShotArena.h"
#include "Common/Statics/Palette.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/Shots/LobShotMotion.h"
#include "KivGameplay/Common/Shots/ShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::RunChoices {

namespace {

namespace G = Kiv::Gameplay;
namespace O = UpgradeOpenings;
using namespace HeroCore::Build;
using G::BuildingBlockList;
using Kiv::Base::hashFnv1a;

// Damage flag bits the choices read.
constexpr uint64_t kPrimary = 0x1;
// Together with kTool this makes the mask 0xC for flex 009, which is passed as an any-of mask, so
// a hit needs one of the two bits, not both.
constexpr uint64_t kSpecial = 0x4;
constexpr uint64_t kTool = 0x8;
// Carried by the strikes from appendPartnerStrike. Flex 021 listens for this bit on dealt damage,
// so a strike raised by flex 017 can also set off its second handler.
constexpr uint64_t kPartnerPower = 0x1000;
// Ends the flex 021 chain: its second strike carries this bit, and the handler that raises that
// strike excludes it.
constexpr uint64_t kFollowUp = 0x10000000;
constexpr uint64_t kNotPartnerTriggers = 0x40000800;

constexpr int32_t kDesignPool = 0;
// Stats rows are keyed by the name with its asterisks. The buff name in kFlameStrike has none, so
// the two strings hash differently and can't stand in for each other.
constexpr uint32_t kFlameStrikeRow = hashFnv1a("*Buff_Flame_002_FlameStrike*");
constexpr uint32_t kOverdriveRow = hashFnv1a("*Buff_Metal_003_Overdrive*");
constexpr const char* kFlameStrike = "Buff_Flame_002_FlameStrike";

// The effects and sounds the choices play.
constexpr const char* kHealInstantPfx =
    "build://Effects/Prototyping/FromEmberwake/Ability_Heal_Instant/Ability_Heal_Instant.pfx";
constexpr const char* kEconomyPfx = "build://Effects/CombatCommon/Buffs/Economy/Instant/Buff_Economy_Instant.pfx";
constexpr const char* kFireExplosionPfx = "build://Effects/Common/Fire/Fire_Explosion_Unlit/Fire_Explosion_Unlit.pfx";
constexpr const char* kFlameStrikeSound = "event:/Combat/VONNELS/POWERS/Combat_Powers_Flame_Strike";
constexpr const char* kShurikenThrowSound = "event:/Combat/VONNELS/ZEV/Combat_Zev_Ability_Throw";
// (255, 63, 12), red in the low byte.
constexpr uint32_t kFlameStrikeColor = 0x0c3fff;

// The count of 19 is repeated in buildFlex004's arrays and loop and in appendMaxCharges19. Adding
// a slot means changing all of them together.
constexpr const char* kToolSlots[19] = {
    "tool",          "tool_common_1", "tool_common_2", "tool_common_3", "tool_common_4",
    "tool_common_5", "tool_common_6", "tool_flame_1",  "tool_flame_2",  "tool_water_1",
    "tool_water_2",  "tool_ooze_1",   "tool_ooze_2",   "tool_zhelk_1",  "tool_zhelk_2",
    "tool_metal_1",  "tool_metal_2",  "tool_ninja_1",  "tool_ninja_2",
};

// ---- shared steps

// The name hash of a held power below its cap, picked afresh each time.
G::BlockCondition* carriesAtLeast(const char* buff, int32_t stacks)
{
    // The condition holds a hash, not the text, so a misspelt name still compiles and simply never
    // matches the intended buff.
    return BuffStackCondition::create(hashFnv1a(buff), stacks, 0);
}

// Runs before a flex adds its own handlers. The flame strike payload goes without it, while the
// photon lance period does call it.
void flexOpening(G::CBuff* buff) { O::flex(buff); }

// The bearer's own hits before their damage is worked out.
G::PreDamageTrigger bearerHits(uint64_t all, uint64_t any)
{
    // Callers pass 0 for the mask they don't use: callbackChoice(buff, kPrimary, 0, ...) demands
    // the primary bit, while bonusChoice gives 0 for the required mask and puts its bits in the
    // any-of mask.
    G::PreDamageTrigger trigger;
    trigger.mFilter.mbAttackerIsBearer = 1;
    trigger.mFilter.mRequiredFlags = all;
    trigger.mFilter.mAnyFlags = any;
    return trigger;
}

G::DealDamageTrigger dealtHits(uint64_t all, uint64_t excluded)
{
    // Unlike bearerHits this reacts once damage has been dealt, so its handlers can add strikes or
    // buffs but are not the place to change the amount of the hit.
    G::DealDamageTrigger trigger;
    trigger.mRequiredFlags = all;
    trigger.mExcludedFlags = excluded;
    return trigger;
}

G::WhileActiveTrigger lasting()
{
    // The restart setting is the difference from the plain WhileActiveTrigger that
    // buildHex007Payload uses. It matters where the modifier depends on something that can change
    // while the buff is held, such as the stack count in buildHex008Payload.
    G::WhileActiveTrigger trigger;
    trigger.setRestartOnChange();
    return trigger;
}

void callbackChoice(G::CBuff* buff, uint64_t all, uint64_t any, void (*callback)(G::EvalContext&))
{
    // The opening comes first even when no handler can be made; a null script then leaves the flex
    // with its opening and no effect. The callback is a bare function pointer, so it can carry no
    // state of its own and must find everything through the context it is handed.
    flexOpening(buff);
    if (G::BuffScript* script = handler(buff, bearerHits(all, any))) {
        G::CallbackBlockParams params{callback};
        add(script, "BB_Callback", &params);
    }
}

void bonusChoice(G::CBuff* buff, uint64_t any, float bonus)
{
    flexOpening(buff);
    if (G::BuffScript* script = handler(buff, bearerHits(0, any))) {
        // clear() has to come before the value is set, since clearing afterwards would wipe the
        // bonus again.
        ModifyValueParams params;
        params.clear();
        params.setOp2(G::makeFloatValue(bonus));
        add(script, "BB_ModifyDamageInstance", &params);
    }
}

G::ModifyAbilityLimitParams addCharges(const char* slot, float amount)
{
    // Leaves room for the caller to adjust the record before adding it. The slot name is passed on
    // as a pointer, and the callers in this unit use string constants.
    G::ModifyAbilityLimitParams params;
    params.setAbilityName(slot);
    params.setAdd(amount);
    return params;
}

void maxChargesChoice(G::CBuff* buff, const char* slot)
{
    flexOpening(buff);
    if (G::BuffScript* script = handler(buff, lasting())) {
        // Adds 2 to the slot's maximum charges for as long as the buff is held; flex 003 uses it
        // for "special" and flex 019 for "dash".
        const G::ModifyAbilityLimitParams params = addCharges(slot, 2.0f);
        add(script, "BB_ModifyAbilityMaxCharges", &params);
    }
}

G::ModifyAttributeParams bearerAttribute(uint8_t attribute, float amount)
{
    // Sets no modifier slot. A caller that needs a particular one goes through slotAttribute,
    // which fills it in on top of this record.
    G::ModifyAttributeParams params;
    params.mTargets = kTargetBearer;
    params.mAttributeIndex = attribute;
    params.mValue = G::makeFloatValue(amount);
    return params;
}

// The Zevrakin partner strike on the damaged actor.
void appendPartnerStrike(BuildingBlockList& list, uint64_t flags)
{
    // The order matters: the interest step puts the damaged actor in the selection, the damage
    // step hits that selection, and the clear step empties it so later blocks don't inherit the
    // target. The null argument is the clear step's, which takes no parameters.
    G::ActorOfInterestParams interest{0};
    DealDamageParams damage;
    damage.init();
    G::TypedValue32 amount;
    // The amount comes from a function instead of a constant, so the strike's strength is not
    // fixed in this builder.
    amount.setCallback(&UpgradeValues::zevrakin1Group2);
    damage.setAmount(amount).setDamageFlags(flags);
    damage.mPerSelection = 1;
    HeroBlockLists::appendInterestDamageClear(list, &interest, &damage, nullptr);
}

G::PfxParams economyEffect()
{
    // Returned by value so that flex 015 can add its sprite index without touching what flex 014
    // plays.
    G::PfxParams pfx;
    pfx.setAttachOrigin().setPath(kEconomyPfx);
    return pfx;
}

// ---- the builders, in link order

void buildFlex001(G::CBuff* buff) { callbackChoice(buff, kPrimary, 0, &markChainEnd); }

// Up to two held powers below their cap go up a level, each pick fresh.
void buildFlex002(G::CBuff* buff)
{
    flexOpening(buff);
    G::BuffScript* script = handler(buff, G::OnApplyTrigger());
    if (!script)
        return;
    // Two separate tests rather than one test around two raises: the second looks again after the
    // first raise. If a single held power is one level short of its cap, the first pass raises it
    // and the second finds nothing left to do.
    for (int i = 0; i < 2; ++i) {
        G::ApplyBuffParams raise;
        raise.mBuff.setCallback(&PowerUpgrades::pickedPower);
        raise.mTarget = kTargetBearer;
        BuildingBlockList then = blocks("BB_ApplyBuff", &raise);
        // The heal effect belongs to the first raise alone and sits in the same branch, so it
        // plays once when at least one power goes up and not at all when none can.
        if (i == 0) {
            G::PfxParams heal;
            heal.setJoint("Chest").setPath(kHealInstantPfx);
            add(then, "BB_PlayPfx", &heal);
        }
        script->addBlocks(ifBlock(make<CallbackTest>(&PowerUpgrades::hasUpgradable), std::move(then), {}));
    }
}

void buildFlex003(G::CBuff* buff) { maxChargesChoice(buff, "special"); }

void buildFlex004(G::CBuff* buff)
{
    flexOpening(buff);
    G::BuffScript* script = handler(buff, lasting());
    if (!script)
        return;
    // The records array holds addresses into params, and both are locals that vanish when the
    // builder returns. The append call below must therefore be made while they are alive, and
    // nothing may keep these pointers afterwards.
    G::ModifyAbilityLimitParams params[19];
    const void* records[19];
    for (uint32_t i = 0; i < 19; ++i) {
        params[i] = addCharges(kToolSlots[i], 2.0f);
        records[i] = &params[i];
    }
    BuildingBlockList list;
    BehaviorList::appendMaxCharges19(list, records);
    // The list is moved into the script, so it must not be used again after this call.
    script->addBlocks(std::move(list));
}

void buildFlex005(G::CBuff* buff) { callbackChoice(buff, kPrimary, 0, &markFlameDamage); }
void buildFlex006(G::CBuff* buff) { callbackChoice(buff, kPrimary, 0, &markWaterDamage); }
// Reads the chain-end bit, which is the same bit markChainEnd writes for flex 001.
void buildFlex007(G::CBuff* buff) { bonusChoice(buff, kDamageChainEnd, 0.5f); }
void buildFlex008(G::CBuff* buff) { callbackChoice(buff, kPrimary, 0, &markElectricDamage); }
void buildFlex009(G::CBuff* buff) { bonusChoice(buff, kSpecial | kTool, 0.3f); }
// The element marks set the elemental bit along with their own, so this one mask covers flame,
// water and electric hits without naming them.
void buildFlex010(G::CBuff* buff) { bonusChoice(buff, kDamageElemental, 0.3f); }

void buildFlex011(G::CBuff* buff)
{
    flexOpening(buff);
    G::BuffScript* script = handler(buff, lasting());
    if (!script)
        return;
    G::ModifyAttributeParams params[5];
    const void* records[5];
    for (uint32_t i = 0; i < 5; ++i) {
        // Covers attributes 39 to 43: i = 0 gives 39 and i = 4 gives 43. Flex 018 raises the same
        // five by 0.25, so a change to this range probably belongs there too.
        params[i] = bearerAttribute(uint8_t(39 + i), 0.15f);
        records[i] = &params[i];
    }
    BuildingBlockList list;
    BehaviorList::appendAttributes5(list, records);
    script->addBlocks(std::move(list));
}

void buildFlex012(G::CBuff* buff)
{
    flexOpening(buff);
    if (G::BuffScript* script = handler(buff, lasting())) {
        // Hex 018 works against the same attribute, 38, with -1.0.
        const G::ModifyAttributeParams params = bearerAttribute(38, 0.25f);
        add(script, "BB_ModifyAttribute", &params);
    }
}

// A pizza slice joins the room's actors when the shop is entered.
void buildFlex013(G::CBuff* buff)
{
    flexOpening(buff);
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger("RogueEvent_OnShopEntered"))) {
        G::BuffSpawnActorParams spawn;
        spawn.setActor(Archetype::kPickupActor, "*PizzaSliceActor*");
        // The spawn alone would not make the slice part of the room's actors; this callback does
        // that once the actor exists.
        spawn.setSpawnedCallback(&RoomTransitions::joinRoomActors);
        add(script, "BB_SpawnActor", &spawn);
    }
}

void buildFlex014(G::CBuff* buff)
{
    flexOpening(buff);
    if (G::BuffScript* script = handler(buff, G::OnApplyTrigger())) {
        // The short buff is just the carrier: the amount travels in its first integer parameter.
        // Hex 001 uses the same buff with -3 to take currency away.
        G::ApplyBuffParams currency = applyRecord("Buff_Currency_Gained_FromMisc", 0.1f, kTargetBearer);
        currency.mIntParam1 = G::makeIntValue(800);
        add(script, "BB_ApplyBuff", &currency);
        const G::PfxParams pfx = economyEffect();
        add(script, "BB_PlayPfx", &pfx);
    }
}

void buildFlex015(G::CBuff* buff)
{
    flexOpening(buff);
    if (G::BuffScript* script = handler(buff, G::OnApplyTrigger())) {
        BuffStatParams stat;
        stat.mTargetKind = kTargetBearer;
        stat.mEntry.make(29, 2, G::makeIntValue(0)).setSecondSource(G::makeIntValue(5));
        add(script, "BB_IncPlayerStat", &stat);
        // Not const, unlike in flex 014, because the shared effect gets a sprite index here before
        // it is played.
        G::PfxParams pfx = economyEffect();
        pfx.setFloatParameter("SpriteIndex", 1.0f);
        add(script, "BB_PlayPfx", &pfx);
    }
}

void buildFlex016(G::CBuff* buff)
{
    flexOpening(buff);
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger("BuffEvent_OnRoomEnter"))) {
        // Applied anew on each room entry, not when the flex is gained, so a flex picked up inside
        // a room starts to protect from the next entry on.
        const G::ApplyBuffParams safe =
            applyRecord("Buff_Ability_Common_003_Invulnerability_Payload", 15.0f, kTargetBearer);
        add(script, "BB_ApplyBuff", &safe);
    }
}

void buildFlex017(G::CBuff* buff)
{
    flexOpening(buff);
    // The strike added below is flagged as partner power and not as tool damage, so it does not
    // meet this handler's own required bit and can't set it off again.
    if (G::BuffScript* script = handler(buff, dealtHits(kTool, kNotPartnerTriggers))) {
        BuildingBlockList list;
        appendPartnerStrike(list, kPartnerPower);
        script->addBlocks(std::move(list));
    }
}

void buildFlex018(G::CBuff* buff)
{
    flexOpening(buff);
    G::BuffScript* script = handler(buff, lasting());
    if (!script)
        return;
    G::ModifyAttributeParams params[6];
    const void* records[6];
    for (uint32_t i = 0; i < 5; ++i)
        params[i] = bearerAttribute(uint8_t(39 + i), 0.25f);
    // The sixth entry is filled apart from the loop because it is neither next to the other
    // attributes (36 against 39 to 43) nor of the same amount (0.5 against 0.25). It must be set
    // before appendAttributes6 reads the records.
    params[5] = bearerAttribute(36, 0.5f);
    for (uint32_t i = 0; i < 6; ++i)
        records[i] = &params[i];
    BuildingBlockList list;
    BehaviorList::appendAttributes6(list, records);
    script->addBlocks(std::move(list));
}

void buildFlex019(G::CBuff* buff) { maxChargesChoice(buff, "dash"); }

void buildFlex020(G::CBuff* buff)
{
    flexOpening(buff);
    if (G::BuffScript* script = handler(buff, dealtHits(kDamageChainEnd, kNotPartnerTriggers))) {
        G::SoundParams sound;
        sound.setFMODEventPath(kShurikenThrowSound);
        add(script, "BB_Sound3D", &sound);
        // A duration of -1 sets no time limit, as in buildHexApplyForever. The 4 stacks are given
        // on each chain-ending hit that passes the filter.
        G::ApplyBuffParams storm = applyRecord("BuffMarker_Ability_Ninja_002_ShurikenStorm_Payload", -1.0f,
                                               kTargetBearer);
        storm.mStacks = G::makeIntValue(4);
        add(script, "BB_ApplyBuff", &storm);
    }
}

void buildFlex021(G::CBuff* buff)
{
    flexOpening(buff);
    // First link of the chain: a primary hit has a one in two chance of a partner strike. That
    // strike lacks the primary bit, so it can't come back through this handler.
    if (G::BuffScript* script = handler(buff, dealtHits(kPrimary, kNotPartnerTriggers))) {
        BuildingBlockList strike;
        appendPartnerStrike(strike, kPartnerPower);
        script->addBlocks(ifBlock(make<RandomChance>(G::makeFloatValue(0.5f)), std::move(strike), {}));
    }
    // Second link: a partner strike without the follow-up bit is answered by one that has it.
    // Traced through: a primary hit may raise a strike flagged 0x1000, which raises one flagged
    // 0x10001000, and that one is excluded here. Without the follow-up bit each strike would raise
    // another without end.
    if (G::BuffScript* script = handler(buff, dealtHits(kPartnerPower, kFollowUp))) {
        BuildingBlockList list;
        appendPartnerStrike(list, kPartnerPower | kFollowUp);
        script->addBlocks(std::move(list));
    }
}

// The flame strike damage at the payload bearer's strike level: slot 11 at
// 3 or more stacks, 10 at 2, else 9.
BuildingBlockList flameStrikeDamage(const DesignRecord& row, uint32_t slot)
{
    // The number is read from the row while the buff builds and stored as a constant, so one list
    // is needed per strike level; buildFlex022Payload builds three and lets conditions choose.
    DealDamageParams damage;
    damage.init();
    damage.setAmount(G::makeFloatValue(DesignRows::entry(row, slot))).setDamageFlags(kDamageFlame | kDamageElemental);
    damage.mPerSelection = 1;
    return blocks("BB_DealDamage", &damage);
}

void buildFlex022Payload(G::CBuff* buff)
{
    const DesignRecord row = DesignRows::powerStats(kDesignPool, kFlameStrikeRow);
    // A further hit while the payload is still on the actor lengthens it instead of being lost,
    // which keeps the window for the death check open.
    if (G::BuffScript* script = handler(buff, G::OnReapplyTrigger()))
        add(script, "BB_ExpandDuration", nullptr);
    // The payload sits on the actor that was hit, so the victim filter limits the strike to that
    // actor's own death and ignores other deaths.
    G::DeathTrigger death;
    death.mFilter.mbVictimIsBearer = 1;
    G::BuffScript* script = handler(buff, death);
    if (!script)
        return;
    G::SoundParams sound;
    sound.setFMODEventPath(kFlameStrikeSound);
    G::PfxParams pfx;
    // Slot 4 is also the radius flameStrikeQuery selects with, so the drawn explosion matches the
    // area that is hit. Neither follow nor parent is set, which leaves the effect where the actor
    // died instead of tied to it.
    pfx.setAttachOrigin().setPath(kFireExplosionPfx).setColor(kFlameStrikeColor).setRadius(DesignRows::entry(row, 4))
        .setFollow(false)
        .setParentToActor(false);
    G::SelectActorsParams select;
    select.setCircleFilter(&flameStrikeQuery, 0);
    // Used when the outer test for 3 stacks fails. With 2 stacks this test passes and slot 10 is
    // dealt; with 1 it fails and slot 9 is dealt. With 5 the outer test already takes slot 11.
    BuildingBlockList middle = ifBlock(carriesAtLeast(kFlameStrike, 2), flameStrikeDamage(row, 10),
                                       flameStrikeDamage(row, 9));
    G::IfParams level;
    level.mpCondition = carriesAtLeast(kFlameStrike, 3);
    level.mThen = flameStrikeDamage(row, 11);
    level.mElse = std::move(middle);
    BuildingBlockList list;
    // Selection has to come before the damage choice, because the damage goes to the selected
    // actors, and the clear step comes last for the same reason.
    BehaviorList::appendSoundPfxSelectIfClear(list, &sound, &pfx, &select, &level, nullptr);
    script->addBlocks(std::move(list));
}

void buildFlex022(G::CBuff* buff)
{
    flexOpening(buff);
    if (G::BuffScript* script = handler(buff, G::DealDamageTrigger())) {
        // The selection made here is what kTargetSelection refers to in the next block; swapping
        // the two would apply the payload to whatever was selected before.
        G::ActorOfInterestParams interest{0};
        add(script, "BB_SelectActorOfInterest", &interest);
        // Lasts just 0.2, so the actor has to die from this hit or very soon after it for the
        // strike to go off.
        const G::ApplyBuffParams payload = applyRecord("Buff_Flex_022_Payload", 0.2f, kTargetSelection);
        add(script, "BB_ApplyBuff", &payload);
    }
}

void buildFlex023(G::CBuff* buff)
{
    flexOpening(buff);
    // Takes the operation straight from the buff instead of through handler(), because two
    // triggers have to feed one operation. The helper passes a null operation through as null,
    // which the check below catches.
    G::BuffScript* script = addAbilityTriggerPair(buff->appendOperation(), G::AbilityActivateTrigger("special"),
                                                  G::AbilityActivateTrigger("tool"));
    if (!script)
        return;
    // The location is written before the event goes out, so whoever reacts to the event finds this
    // activation's position and not that of an earlier one.
    G::CallbackBlockParams store{&storeAllySpawnLocation};
    add(script, "BB_Callback", &store);
    G::CustomLevelEventParams event;
    event.mEvent = G::makeIntValue(int32_t(FlexAllySpawnEvent));
    event.mActorAKind = 1;
    event.mActorBKind = 0;
    add(script, "BB_TriggerCustomLevelEvent", &event);
}

void buildFlex024(G::CBuff* buff)
{
    flexOpening(buff);
    const DesignRecord row = DesignRows::powerStats(kDesignPool, kOverdriveRow);
    if (G::BuffScript* script = handler(buff, G::AbilityActivateTrigger("dash"))) {
        // The duration is slot 16 of the overdrive row, read at build time, so the dash version
        // follows any change to that row.
        const G::ApplyBuffParams overdrive =
            applyRecord("Buff_Metal_003_Overdrive_Active", DesignRows::entry(row, 16), kTargetBearer);
        add(script, "BB_ApplyBuff", &overdrive);
    }
}

G::ApplyBuffParams photonLancePulse()
{
    G::ApplyBuffParams pulse = applyRecord("Buff_Metal_020_PhotonLance_Payload", 0.2f, kTargetBearer);
    // Header and callback tie the value to the stacks of the buff being evaluated: 1, 2 or 3
    // stacks read slots 9, 10 or 11, and other counts give 0.
    pulse.mFloatParam1.setCallback(&photonLanceValue);
    return pulse;
}

void buildFlex025Period(G::CBuff* buff)
{
    flexOpening(buff);
    // Gives a pulse at once instead of waiting for the timer's first interval.
    if (G::BuffScript* script = handler(buff, G::OnApplyTrigger())) {
        const G::ApplyBuffParams pulse = photonLancePulse();
        add(script, "BB_ApplyBuff", &pulse);
    }
    // An interval of 0.5 fits twice into the 1.3 that flex 025 applies this buff for: at 0.5 and
    // 1.0, while 1.5 falls past the end. A reapplied period lasts longer and so leaves room for
    // more pulses.
    if (G::BuffScript* script = handler(buff, G::RepeatingTimerTrigger(G::makeFloatValue(0.5f), 0))) {
        const G::ApplyBuffParams pulse = photonLancePulse();
        add(script, "BB_ApplyBuff", &pulse);
    }
    // Using the special again during the period gives another immediate pulse and extends the
    // running period, since the apply handler covers the first application.
    if (G::BuffScript* script = handler(buff, G::OnReapplyTrigger())) {
        const G::ApplyBuffParams pulse = photonLancePulse();
        add(script, "BB_ApplyBuff", &pulse);
        add(script, "BB_ExpandDuration", nullptr);
    }
}

void buildFlex025(G::CBuff* buff)
{
    flexOpening(buff);
    if (G::BuffScript* script = handler(buff, G::AbilityActivateTrigger("special"))) {
        // The period buff, not this flex, does the pulsing, so the pulses end with its duration
        // and the flex needs no timer of its own.
        G::ApplyBuffParams period = applyRecord("Buff_Flex_025_Period", 1.3f, kTargetBearer);
        period.mFloatParam1.setCallback(&photonLanceValue);
        add(script, "BB_ApplyBuff", &period);
    }
}


// ---- the hexes

constexpr const char* kEconomyDebuffPfx =
    "build://Effects/CombatCommon/Debuffs/Economy/Instant/Debuff_Economy_Instant.pfx";
constexpr const char* kWarningCirclePfx = "build://Effects/CombatCommon/Warnings/Warning_Circle/Warning_Circle.pfx";
constexpr const char* kFireImpactPfx = "build://Effects/Common/Fire/Fire_Impact_Ground/Fire_Impact_Ground.pfx";
constexpr const char* kFireShotPfx =
    "build://Effects/Common/Fire/Fire_Shot_Directional_Default/Fire_Shot_Directional_Default.pfx";
constexpr const char* kCooldownPfx = "build://Effects/CombatCommon/Buffs/Cooldown/Instant/Cooldown_Buff_Instant.pfx";
// Applied next to the payloads of hexes 007 and 008, which hold the actual speed change. Each pair
// uses one duration, 2.0 or 4.0, so both parts start with equal lengths.
constexpr const char* kSlow = "Buff_PlayerFacing_Slow";
// Sizes the shot, the warning circle and the impact effect. The damage area comes from
// hexStrikeQuery, which has its own 4.0, so change both together or the circle will no longer show
// where the strike hits.
constexpr float kStrikeRadius = 4.0f;
constexpr float kStrikeDamage = 20.0f;
// Key of the variable that holds the marker roll. The write and the 18 range tests in
// buildHex016Payload must use the same key.
constexpr uint32_t kHexMarkerRoll = 0x446d6709;
constexpr uint8_t kAttributeMoveSpeed = 2;

// Counterpart of flexOpening. Hex 002 needs nothing more than this, so the table registers O::hex
// for it directly.
void hexOpening(G::CBuff* buff) { O::hex(buff); }

G::PreDamageTrigger hitsTaken()
{
    // The mirror of bearerHits: it filters on the victim and sets no flag masks, so the kind of
    // damage makes no difference.
    G::PreDamageTrigger trigger;
    trigger.mFilter.mbVictimIsBearer = 1;
    return trigger;
}

ModifyValueParams damageFactor(int32_t operation, float amount)
{
    ModifyValueParams params;
    params.clear();
    // Just 3 is singled out; another operation number falls through to operation 2. With operation
    // 3 the amount is a factor, so 0.5 halves the damage.
    if (operation == 3)
        params.setOp3(G::makeFloatValue(amount));
    else
        params.setOp2(G::makeFloatValue(amount));
    return params;
}

G::ModifyAttributeParams slotAttribute(uint8_t attribute, uint32_t slot, float amount)
{
    G::ModifyAttributeParams params = bearerAttribute(attribute, amount);
    params.mSlot = slot;
    return params;
}

void applyToBearer(G::BuffScript* script, const char* buff, float duration)
{
    const G::ApplyBuffParams apply = applyRecord(buff, duration, kTargetBearer);
    add(script, "BB_ApplyBuff", &apply);
}

void buildHex001(G::CBuff* buff)
{
    hexOpening(buff);
    if (G::BuffScript* script = handler(buff, hitsTaken())) {
        // Each hit taken sends -3 through the currency buff that flex 014 uses for its gain.
        G::ApplyBuffParams loss = applyRecord("Buff_Currency_Gained_FromMisc", 0.1f, kTargetBearer);
        loss.mIntParam1 = G::makeIntValue(-3);
        add(script, "BB_ApplyBuff", &loss);
    }
    // A handler of its own, so the effect marks gaining the hex and does not repeat with each hit
    // that costs currency.
    if (G::BuffScript* script = handler(buff, G::OnApplyTrigger())) {
        G::PfxParams pfx;
        pfx.setAttachOrigin().setPath(kEconomyDebuffPfx);
        add(script, "BB_PlayPfx", &pfx);
    }
}

// The strike locator lands within 3 of the bearer on each axis: two draws,
// x first.
float strikeOffset() { return -3.0f + float(GameRandom::draw()) * 3.0f * 0x1p-30f; }

void buildHex002Payload(G::CBuff* buff)
{
    G::BuffScript* script = handler(buff, G::OnApplyTrigger());
    if (!script)
        return;
    G::BuffSpawnActorParams spawn;
    spawn.setActor(Archetype::kStrictActor, "*GenericEffectsLocator*");
    // Two named locals fix the order of the draws. Written as arguments of one call, C++ would
    // leave open which is drawn first, and the same random sequence could give a different spot. A
    // draw of 2^30 gives offset 0, and a draw of 0 gives -3.
    const float x = strikeOffset();
    const float z = strikeOffset();
    spawn.placeAtBearerOffset(x, 0.0f, z);
    spawn.mNavRadius = 1.0f;
    // Makes the new locator the selection that the next two steps rely on: the target buff goes to
    // kTargetSelection and the shot aims at the selected actors. Without it neither would find the
    // locator.
    spawn.addToActorSet();
    // No time limit is needed, because the target buff destroys its bearer, the locator, once the
    // strike is done.
    const G::ApplyBuffParams target = applyRecord("Buff_Hex_002_Payload_Target", -1.0f, kTargetSelection);
    G::ShootProjectileParams shoot;
    // Must match the name in gShots; the hash is the one link between this launch and
    // buildHex002Shot.
    shoot.mShot.setConstant(hashFnv1a("Buff_Hex_002_Shot"));
    shoot.mLaunchLocator.setConstant(hashFnv1a("CenterBody"));
    shoot.aimAtSelectedActors();
    shoot.setRadius(kStrikeRadius);
    shoot.setHeight(1.0f);
    BuildingBlockList list;
    BehaviorList::appendSpawnApplyShoot(list, &spawn, &target, &shoot);
    script->addBlocks(std::move(list));
}

void buildHex002PayloadTarget(G::CBuff* buff)
{
    if (G::BuffScript* script = handler(buff, G::WhileActiveTrigger())) {
        G::PfxParams circle;
        // The bearer here is the locator, so the circle marks the landing spot. It is killed when
        // the buff ends, which happens when the locator is destroyed.
        circle.setAttachOrigin().setPath(kWarningCirclePfx).setKillAtEnd(true).setColorFloat(0.5f, 0.2f, 0.2f);
        circle.setAlpha(0.5f).setRadius(kStrikeRadius);
        add(script, "BB_PlayPfx", &circle);
    }
    // The damage comes from this timer and not from the shot, whose builder attaches no damage
    // block. The player therefore has 1.0 from the application of this buff to leave the circle.
    G::BuffScript* script = handler(buff, G::DelayedFireTrigger(1.0f));
    if (!script)
        return;
    G::SelectActorsParams select;
    // The query takes actors of either side and leaves out its bearer, so enemies near the spot
    // can be hit too while the locator itself is not.
    select.setCircleFilter(&hexStrikeQuery, 0);
    DealDamageParams damage;
    damage.init();
    damage.setAmount(G::makeFloatValue(kStrikeDamage));
    damage.mPerSelection = 1;
    G::PfxParams impact;
    // The mask drops the top byte of the packed colour and keeps the lower three, while the shot's
    // visuals below unpack the full value.
    impact.setAttachOrigin().setPath(kFireImpactPfx).setColor(Palette::kHexFireOrange & 0xffffffu)
        .setRadius(kStrikeRadius)
        .setFollow(false)
        .setParentToActor(false);
    // Index 0 names the bearer for the destroy step. That step is last in the list because the
    // selection, the damage and the effect are placed by the locator and need it to exist.
    const int32_t bearer = 0;
    BuildingBlockList list;
    BehaviorList::appendSelectDamagePfxClearDestroy(list, &select, &damage, &impact, nullptr, &bearer);
    script->addBlocks(std::move(list));
}

// Lobbed from the hero to the locator in 0.25 s; detonates on arrival.
void buildHex002Shot(G::CShot* shot, void* presentation)
{
    // Visuals and shot are checked apart, so either may be missing while the other is still set
    // up. The pointer is untyped, so the caller must pass a ShotVisuals here.
    if (auto* visuals = static_cast<G::ShotVisuals*>(presentation)) {
        visuals->mpProjectileEffect = kFireShotPfx;
        visuals->mTint = G::ShotColour::fromPacked(Palette::kHexFireOrange);
        visuals->mSecondColour = G::ShotColour::fromPacked(Palette::kHexFireOrange);
    }
    if (!shot)
        return;
    shot->mLaunchSpeed = 0.5f;
    // The launch height is added to a base of 0.5: from a height of 1.0 the shot may live 1.5,
    // well beyond its 0.25 flight, so it can arrive before its lifetime runs out.
    shot->setLifetime(shot->getPosition().y + 0.5f);
    if (auto* motion = G::createShotMotion<G::LobShotMotion>(shot)) {
        motion->setAimHeightOffset(10.0f).aimAtTarget(shot, true);
        motion->setFlightTime(0.25f);
    }
    // The detonate block is added to the trigger before the trigger is handed to the shot. If no
    // trigger can be made, the shot keeps its motion and its lifetime but has no arrival step.
    if (auto* reach = inShotArena<G::ShotTrigger_ReachTarget>(shot)) {
        ShotDetonateParams detonate;
        detonate.mForceFlag = 1;
        reach->mBlocks.append(G::ShotBlockRegistry::create(hashFnv1a("SB_Detonate"), "SB_Detonate", &detonate));
        shot->addTrigger(reach);
    }
    shot->setMarked(1);
}

void buildHexApplyForever(G::CBuff* buff, const char* applied)
{
    hexOpening(buff);
    // The lasting effect lives in the applied buff; the hex itself acts once and holds no
    // modifier.
    if (G::BuffScript* script = handler(buff, G::OnApplyTrigger()))
        applyToBearer(script, applied, -1.0f);
}

void buildHex003(G::CBuff* buff) { buildHexApplyForever(buff, "Buff_PlayerFacing_DisableSpecial"); }
void buildHex004(G::CBuff* buff) { buildHexApplyForever(buff, "Buff_PlayerFacing_DisableTool"); }

void buildHex005(G::CBuff* buff)
{
    hexOpening(buff);
    // Same pattern as flex 022: the damaged actor is selected and tagged for 0.2, and the payload
    // then waits for that actor's death.
    if (G::BuffScript* script = handler(buff, G::DealDamageTrigger())) {
        G::ActorOfInterestParams interest{0};
        add(script, "BB_SelectActorOfInterest", &interest);
        const G::ApplyBuffParams payload = applyRecord("Buff_Hex_005_Payload", 0.2f, kTargetSelection);
        add(script, "BB_ApplyBuff", &payload);
    }
}

void buildHex005Payload(G::CBuff* buff)
{
    BehaviorList::appendExpandDuration(buff);
    G::DeathTrigger death;
    death.mFilter.mbVictimIsBearer = 1;
    G::BuffScript* script = handler(buff, death);
    if (!script)
        return;
    G::BlockCondition* lockout = carriesAtLeast("Buff_Hex_005_Lockout", 0);
    G::BlockCondition* boss = carriesAtLeast("Buff_Boss", 0);
    // Null unless both parts were made, so the combined condition never holds a null entry.
    G::BlockCondition* spared = lockout && boss ? make<G::AnyOfCondition>(std::initializer_list<G::BlockCondition*>{lockout, boss})
                                                : nullptr;
    // Taken when the spared condition holds: the payload cancels itself and no rat event is sent.
    BuildingBlockList cancel = blocks("BB_CancelThisBuff", nullptr);
    BuildingBlockList rat;
    // Stores the dying actor's position, since the payload's bearer is the victim, and does so
    // before the event that asks for the spawn.
    G::CallbackBlockParams store{&storeEnemySpawnLocation};
    add(rat, "BB_Callback", &store);
    G::CustomLevelEventParams event;
    event.mEvent = G::makeIntValue(int32_t(HexRatSpawnEvent));
    event.mActorAKind = 1;
    event.mActorBKind = 0;
    add(rat, "BB_TriggerCustomLevelEvent", &event);
    script->addBlocks(ifBlock(spared, std::move(cancel), std::move(rat)));
}

// Has no effect beyond being present: it is the buff the lockout test in buildHex005Payload looks
// for, and a repeated application lengthens it.
void buildHex005Lockout(G::CBuff* buff) { BehaviorList::appendExpandDuration(buff); }

void buildHex006(G::CBuff* buff)
{
    hexOpening(buff);
    if (G::BuffScript* script = handler(buff, hitsTaken())) {
        const ModifyValueParams params = damageFactor(2, 2.0f);
        add(script, "BB_ModifyDamageInstance", &params);
    }
}

void buildHex007(G::CBuff* buff)
{
    hexOpening(buff);
    // Reacts before the damage is worked out, with the chain-end bit required, so the slow starts
    // with the finishing hit of the hero's chain.
    if (G::BuffScript* script = handler(buff, bearerHits(kDamageChainEnd, 0))) {
        applyToBearer(script, "Buff_Hex_007_Payload", 2.0f);
        applyToBearer(script, kSlow, 2.0f);
    }
}

void buildHex007Payload(G::CBuff* buff)
{
    if (G::BuffScript* script = handler(buff, G::OnReapplyTrigger()))
        add(script, "BB_ExpandDuration", nullptr);
    if (G::BuffScript* script = handler(buff, G::WhileActiveTrigger())) {
        // A fixed -0.75 whatever the stack count, so the plain trigger without a restart will do.
        // A repeated hit lengthens the slow but does not deepen it.
        const G::ModifyAttributeParams slow = slotAttribute(kAttributeMoveSpeed, 1, -0.75f);
        add(script, "BB_ModifyAttribute", &slow);
    }
}

void buildHex008(G::CBuff* buff)
{
    hexOpening(buff);
    if (G::BuffScript* script = handler(buff, G::AbilityActivateTrigger("dash"))) {
        // Each dash applies the payload again. Repeats both lengthen it and, where they add
        // stacks, deepen the slow that buildHex008Payload scales by stacks.
        applyToBearer(script, "Buff_Hex_008_Payload", 4.0f);
        applyToBearer(script, kSlow, 4.0f);
    }
}

void buildHex008Payload(G::CBuff* buff)
{
    if (G::BuffScript* script = handler(buff, G::OnReapplyTrigger()))
        add(script, "BB_ExpandDuration", nullptr);
    if (G::BuffScript* script = handler(buff, lasting())) {
        G::ModifyAttributeParams slow = slotAttribute(kAttributeMoveSpeed, 1, -0.1f);
        // The amount is per stack: 1 stack gives -0.1 and 3 stacks give -0.3.
        slow.mbMultiplyByStacks = 1;
        add(script, "BB_ModifyAttribute", &slow);
    }
}

// Takes one power category away: two counts of its tag, and its
// qualifying statistic's base value set to 0.
template <uint32_t Tag, uint32_t Stat>
void buildHexCategory(G::CBuff* buff)
{
    hexOpening(buff);
    G::BuffScript* script = handler(buff, G::OnApplyTrigger());
    if (!script)
        return;
    // One record serves both counts: its address is passed twice to appendTagsAndStat, which makes
    // two tag steps out of it. The tag and the statistic come from the table's template arguments
    // and must belong to the same category.
    const SolvaneTagParams tag{Tag, 0};
    BuffStatParams stat;
    stat.mTargetKind = kTargetBearer;
    stat.mEntry.make(Stat, 0, G::makeIntValue(0)).setSecondSource3(G::makeFloatValue(0.0f));
    BuildingBlockList list;
    BehaviorList::appendTagsAndStat(list, &tag, &tag, &stat);
    script->addBlocks(std::move(list));
}

void buildHex016(G::CBuff* buff)
{
    hexOpening(buff);
    // The swap sits in its own payload so that hex 017 can run the same one on each room entry.
    if (G::BuffScript* script = handler(buff, G::OnApplyTrigger()))
        applyToBearer(script, "Buff_Hex_016_Payload", 0.2f);
}

// The ability markers the swap picks from, by roll range [L, L + 1].
constexpr const auto& kMarkerRows = AbilityMarkers::kRows;

// The roll R in [0, 18], one draw per build, in single precision.
float markerRoll() { return float(GameRandom::draw()) * 9.0f * 0x1p-30f; }

void buildHex016Payload(G::CBuff* buff)
{
    G::BuffScript* script = handler(buff, G::OnApplyTrigger());
    if (!script)
        return;
    // The old markers are cancelled before the roll is used. Done after the range tests, the
    // cancel could remove the marker that was just given.
    G::CallbackBlockParams cancel{&PowerUpgrades::cancelListedBuffs};
    G::BuffModifyVariableParams roll(kHexMarkerRoll);
    // The roll is stored once and then read by the 18 tests. If each test made its own draw,
    // several markers or none could be given. The draw happens while the buff builds, not when the
    // block runs.
    roll.targetOwn().set(G::makeFloatValue(markerRoll()));
    // The 18 rows tie together the roll's range, the marker table, these arrays and
    // appendCallbackFloatIfs; changing one means changing the rest.
    G::IfParams rows[18];
    const void* records[18];
    for (uint32_t i = 0; i < 18; ++i) {
        G::TypedValue32 rolled;
        rolled.setVariable(kHexMarkerRoll, G::kScopeOwnerVariables);
        // Row i covers i to i + 1, the upper end being set below. A roll of 4.6 passes for row 4,
        // whose range is 4 to 5, and fails for the other rows.
        G::CompareFloatCondition* range = G::CompareFloatCondition::create(6, rolled, G::makeFloatValue(float(i)));
        if (range)
            range->mUpper = G::makeFloatValue(float(i + 1));
        G::ApplyBuffParams marker = applyRecord(kMarkerRows[i].mpBuff, -1.0f, kTargetBearer);
        // Carries the row's design id along with the marker buff, so both must come from the same
        // row.
        marker.mDataKey = kMarkerRows[i].mDesignId;
        rows[i].mpCondition = range;
        rows[i].mThen = blocks("BB_ApplyBuff", &marker);
        records[i] = &rows[i];
    }
    BuildingBlockList list;
    BehaviorList::appendCallbackFloatIfs(list, &cancel, &roll, records);
    script->addBlocks(std::move(list));
}

void buildHex017(G::CBuff* buff)
{
    hexOpening(buff);
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger("BuffEvent_OnRoomEnter"))) {
        // Does nothing when the hex is gained; the first swap comes with the next room entry. The
        // payload's short 0.2 lets it run out long before a usual next entry.
        applyToBearer(script, "Buff_Hex_016_Payload", 0.2f);
        G::PfxParams pfx;
        pfx.setPath(kCooldownPfx).setFollow(true);
        add(script, "BB_PlayPfx", &pfx);
    }
}

template <uint8_t Attribute, uint32_t Slot, int32_t Thousandths>
void buildHexAttribute(G::CBuff* buff)
{
    hexOpening(buff);
    if (G::BuffScript* script = handler(buff, lasting())) {
        // The amount is given as a whole number of thousandths so it can be a template argument:
        // -150 becomes -0.15 and -1000 becomes -1.0.
        const G::ModifyAttributeParams params = slotAttribute(Attribute, Slot, float(Thousandths) / 1000.0f);
        add(script, "BB_ModifyAttribute", &params);
    }
}

// The bearer's damage that carries any bit of the mask is halved.
template <uint64_t Mask>
void buildHexHalved(G::CBuff* buff)
{
    hexOpening(buff);
    // The mask is passed as any-of, so a mask with several bits would halve a hit carrying one of
    // them, and still just once.
    if (G::BuffScript* script = handler(buff, bearerHits(0, Mask))) {
        const ModifyValueParams params = damageFactor(3, 0.5f);
        add(script, "BB_ModifyDamageInstance", &params);
    }
}

// The names are the link between builders: applyRecord refers to payloads by the same strings, so
// a renamed entry has to be renamed at its callers too. The array is not const because linking
// takes a mutable span of the records. A payload needs its own entry even though it is applied by
// another choice.
G::BuffDefinitionRecord gBuffs[] = {
    {"Buff_Flex_001", &buffThunk<&buildFlex001>, nullptr},
    {"Buff_Flex_002", &buffThunk<&buildFlex002>, nullptr},
    {"Buff_Flex_003", &buffThunk<&buildFlex003>, nullptr},
    {"Buff_Flex_004", &buffThunk<&buildFlex004>, nullptr},
    {"Buff_Flex_005", &buffThunk<&buildFlex005>, nullptr},
    {"Buff_Flex_006", &buffThunk<&buildFlex006>, nullptr},
    {"Buff_Flex_007", &buffThunk<&buildFlex007>, nullptr},
    {"Buff_Flex_008", &buffThunk<&buildFlex008>, nullptr},
    {"Buff_Flex_009", &buffThunk<&buildFlex009>, nullptr},
    {"Buff_Flex_010", &buffThunk<&buildFlex010>, nullptr},
    {"Buff_Flex_011", &buffThunk<&buildFlex011>, nullptr},
    {"Buff_Flex_012", &buffThunk<&buildFlex012>, nullptr},
    {"Buff_Flex_013", &buffThunk<&buildFlex013>, nullptr},
    {"Buff_Flex_014", &buffThunk<&buildFlex014>, nullptr},
    {"Buff_Flex_015", &buffThunk<&buildFlex015>, nullptr},
    {"Buff_Flex_016", &buffThunk<&buildFlex016>, nullptr},
    {"Buff_Flex_017", &buffThunk<&buildFlex017>, nullptr},
    {"Buff_Flex_018", &buffThunk<&buildFlex018>, nullptr},
    {"Buff_Flex_019", &buffThunk<&buildFlex019>, nullptr},
    {"Buff_Flex_020", &buffThunk<&buildFlex020>, nullptr},
    {"Buff_Flex_021", &buffThunk<&buildFlex021>, nullptr},
    {"Buff_Flex_022_Payload", &buffThunk<&buildFlex022Payload>, nullptr},
    {"Buff_Flex_022", &buffThunk<&buildFlex022>, nullptr},
    {"Buff_Flex_023", &buffThunk<&buildFlex023>, nullptr},
    {"Buff_Flex_024", &buffThunk<&buildFlex024>, nullptr},
    {"Buff_Flex_025_Period", &buffThunk<&buildFlex025Period>, nullptr},
    {"Buff_Flex_025", &buffThunk<&buildFlex025>, nullptr},
    {"Buff_Hex_001", &buffThunk<&buildHex001>, nullptr},
    {"Buff_Hex_002", &buffThunk<&O::hex>, nullptr},
    {"Buff_Hex_002_Payload", &buffThunk<&buildHex002Payload>, nullptr},
    {"Buff_Hex_002_Payload_Target", &buffThunk<&buildHex002PayloadTarget>, nullptr},
    {"Buff_Hex_003", &buffThunk<&buildHex003>, nullptr},
    {"Buff_Hex_004", &buffThunk<&buildHex004>, nullptr},
    {"Buff_Hex_005", &buffThunk<&buildHex005>, nullptr},
    {"Buff_Hex_005_Payload", &buffThunk<&buildHex005Payload>, nullptr},
    {"Buff_Hex_005_Lockout", &buffThunk<&buildHex005Lockout>, nullptr},
    {"Buff_Hex_006", &buffThunk<&buildHex006>, nullptr},
    {"Buff_Hex_007", &buffThunk<&buildHex007>, nullptr},
    {"Buff_Hex_007_Payload", &buffThunk<&buildHex007Payload>, nullptr},
    {"Buff_Hex_008", &buffThunk<&buildHex008>, nullptr},
    {"Buff_Hex_008_Payload", &buffThunk<&buildHex008Payload>, nullptr},
    {"Buff_Hex_009", &buffThunk<&buildHexCategory<2, 251>>, nullptr},
    {"Buff_Hex_010", &buffThunk<&buildHexCategory<7, 254>>, nullptr},
    {"Buff_Hex_011", &buffThunk<&buildHexCategory<46, 255>>, nullptr},
    {"Buff_Hex_012", &buffThunk<&buildHexCategory<20, 256>>, nullptr},
    {"Buff_Hex_013", &buffThunk<&buildHexCategory<13, 252>>, nullptr},
    {"Buff_Hex_014", &buffThunk<&buildHexCategory<56, 328>>, nullptr},
    {"Buff_Hex_015", &buffThunk<&buildHexCategory<32, 253>>, nullptr},
    {"Buff_Hex_016", &buffThunk<&buildHex016>, nullptr},
    {"Buff_Hex_016_Payload", &buffThunk<&buildHex016Payload>, nullptr},
    {"Buff_Hex_017", &buffThunk<&buildHex017>, nullptr},
    {"Buff_Hex_018", &buffThunk<&buildHexAttribute<38, 1, -1000>>, nullptr},
    {"Buff_Hex_019", &buffThunk<&buildHexAttribute<2, 1, -150>>, nullptr},
    {"Buff_Hex_020", &buffThunk<&buildHexAttribute<36, 0, -500>>, nullptr},
    {"Buff_Hex_021", &buffThunk<&buildHexHalved<kDamageFlame>>, nullptr},
    {"Buff_Hex_022", &buffThunk<&buildHexHalved<0x4000000>>, nullptr},
    {"Buff_Hex_023", &buffThunk<&buildHexHalved<kDamageElectric>>, nullptr},
    {"Buff_Hex_024", &buffThunk<&buildHexHalved<kDamageWater>>, nullptr},
    {"Buff_Hex_025", &buffThunk<&buildHexHalved<kTool>>, nullptr},
    {"Buff_Hex_026", &buffThunk<&buildHexHalved<kDamageChainEnd>>, nullptr},
};
// Looked up by the hash of its name, which buildHex002Payload computes from the same string.
G::ShotDefinitionRecord gShots[] = {
    {"Buff_Hex_002_Shot", &shotThunk<&buildHex002Shot>, nullptr},
};

// Initialised with a constant, so it is already false before any constructor in the program runs.
// A call to linkDefinitions from another unit's start-up code is therefore remembered and not
// reset.
bool gbLinked = false;

// Links the tables as a side effect of constructing gLinker, so the definitions register during
// start-up without an explicit call.
struct Linker {
    Linker() { linkDefinitions(); }
};
// Must stay below gBuffs, gShots and gbLinked: objects in one unit are initialised in the order
// they are written, and the constructor uses all three.
const Linker gLinker;

} // namespace

// Hands out the same tables without linking them. The empty middle entry stands for a kind of
// definition this unit has none of.
UpgradeOpenings::UnitLinks links() { return {gBuffs, {}, gShots}; }

void linkDefinitions()
{
    if (gbLinked)
        return;
    // Set before the tables are passed on, so a nested or later call returns at once and the same
    // records are not linked a second time.
    gbLinked = true;
    // The full qualification is needed: inside this namespace the plain name finds the function
    // without parameters, which hides the overloads in Kiv::Solvane.
    Kiv::Solvane::linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
    Kiv::Solvane::linkDefinitions(std::span<G::ShotDefinitionRecord>(gShots));
}

} // namespace Kiv::Solvane::RunChoices
