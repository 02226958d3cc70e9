// Rooms of enemies attacking heroes who carry run-long upgrades, headless on
// the host at 60 Hz for 60 s of game time.
//
// The flex room: 24 fighters of the landed feral rat unit (six per tier)
// biting and headbutting 4 heroes, who carry the 25 flex run choices
// between them (at most 10 each). Against the same room without the
// flexes, measured in the same run: before timing, one run of each is
// checked to hurt the heroes and the flexes are checked to be on them. The
// flex room must run at least 100 times faster than real time and at most
// 1.5 times as long as the room without them ("flex_ratio").
//
// The reward room: the same fighters against 4 heroes carrying the 13 run
// reward boosts between them and three hexes each, every hero the strike
// hex; every 6 s two strike bearers get the strike payload (as the arena
// feeds it). A wave ends every 10 s: the encounter's end reaches the heroes'
// buffs and a health pickup appears by each hero, which the hero takes at
// once. Against the same room without boosts, hexes and pickups, measured
// in the same run: before timing, one run of each is checked to hurt the
// heroes, and the reward room to carry every boost and hex and to have its
// pickups heal. The reward room must run at least 100 times faster than real
// time and at most 1.5 times as long as the plain room ("reward_ratio").
#include "Common/Behaviors/LevelLogic/EncounterIds.h"
#include "Common/Behaviors/PickupValue.h"
#include "Common/Behaviors/Upgrades/HealthPickups.h"
#include "Common/Behaviors/Upgrades/RewardBoosts.h"
#include "Common/Behaviors/Upgrades/RunChoices.h"
#include "Common/Components/CPickup.h"
#include "Common/DesignData/StartupTypes.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/TimeHooks.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using namespace Kiv::Testing::EnemyStage;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr uint32_t kFrames = 60 * 60;
constexpr uint32_t kHeroes = 4;
constexpr uint32_t kPerTier = 6;
constexpr float kHeroHealth = 1.0e6f;
constexpr uint32_t kFlexes = 25;

constexpr const char* kRatAttacks[2] = {"FeralRat_Attack_Melee", "FeralRat_Attack_Headbutt_Pursue"};

std::string flexName(uint32_t index)
{
    char name[24];
    std::snprintf(name, sizeof name, "Buff_Flex_%03u", index + 1);
    return name;
}

StageOptions flexRoom()
{
    StageOptions options;
    options.mAbilities = {kRatAttacks[0], kRatAttacks[1], "FeralRat_Attack_Headbutt_Lunge"};
    options.mBuffs = {"Buff_Engaged", "Buff_IncreaseStance", "Buff_Feral_Headbutt_Pursuer", "Buff_Flex_022_Payload",
                      "Buff_Flex_025_Period"};
    for (uint32_t i = 0; i < kFlexes; ++i)
        options.mBuffs.push_back(flexName(i));
    options.mHeroes = kHeroes;
    options.mEnemiesPerTier = kPerTier;
    options.mbMovable = true;
    options.mbShippedProps = true;
    return options;
}

class FlexRoom {
public:
    explicit FlexRoom(bool withFlexes)
        : mTimebase(1, 1, true), mbRoles((Kiv::Solvane::registerStartupTypes(), setServer(true), true)),
          mStage(flexRoom())
    {
        if (!mStage.ready())
            return;
        mStage.applyTiers();
        for (CActor* hero : mStage.heroes()) {
            if (auto* set = findChild<CAttributeSet>(hero)) {
                set->setBase(1, kHeroHealth);
                set->setBase(0, kHeroHealth);
            }
            mHealth.push_back(getAttributeVector(hero, 0).x);
        }
        // Hero h carries flexes h, h + 4, h + 8, ...: seven or six each.
        for (uint32_t i = 0; withFlexes && i < kFlexes; ++i)
            ActionApplyBuff(ActorReference(), ActorReference(mStage.hero(i % kHeroes)),
                            Kiv::Base::hashFnv1a(flexName(i).c_str()), 0, 0, 0, 0, -1.0f, 1, 0.0f, 0.0f, 0.0f, 0, 0)
                .execute(false);
    }
    ~FlexRoom()
    {
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
        setServer(false);
    }

    bool ready() const { return mStage.ready(); }
    // The flexes the heroes carry.
    uint32_t flexesCarried() const
    {
        uint32_t count = 0;
        for (uint32_t i = 0; i < kFlexes; ++i)
            count += hasBuffStacks(mStage.hero(i % kHeroes), Kiv::Base::hashFnv1a(flexName(i).c_str()), 1) ? 1 : 0;
        return count;
    }
    // 60 s of the room; the damage all heroes took.
    float run()
    {
        const auto& enemies = mStage.enemies();
        std::vector<uint32_t> next(enemies.size(), 0);
        for (uint32_t frame = 0; frame < kFrames; ++frame) {
            for (size_t i = 0; i < enemies.size(); ++i) {
                CActor* enemy = mStage.enemy(uint32_t(i / kPerTier), uint32_t(i % kPerTier));
                if (!enemy || busy(enemy))
                    continue;
                Stage::play(enemy, kRatAttacks[next[i]++ % 2], mStage.hero(uint32_t(i % kHeroes)));
            }
            mStage.frame(kFrame);
        }
        float damage = 0.0f;
        for (size_t h = 0; h < mStage.heroes().size(); ++h)
            damage += mHealth[h] - getAttributeVector(mStage.heroes()[h], 0).x;
        return damage;
    }

private:
    static bool busy(CActor* enemy)
    {
        for (const char* name : {kRatAttacks[0], kRatAttacks[1], "FeralRat_Attack_Headbutt_Lunge"})
            if (CAbility* ability = Stage::ability(enemy, name); ability && ability->isRunning())
                return true;
        return false;
    }

    Kiv::Testing::ScopedTimebase mTimebase;
    bool mbRoles;
    Stage mStage;
    std::vector<float> mHealth;
};

// Seconds of one 60 s run of the room; negative when it could not be built
// or hurt no hero, or (with flexes) when a flex is missing.
double timeRoom(bool withFlexes, std::string& error)
{
    FlexRoom room(withFlexes);
    if (!room.ready()) {
        error = "the room could not be built";
        return -1.0;
    }
    if (withFlexes && room.flexesCarried() != kFlexes) {
        error = "the heroes carry " + std::to_string(room.flexesCarried()) + " of the flexes";
        return -1.0;
    }
    const auto start = std::chrono::steady_clock::now();
    const float damage = room.run();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!(damage > 0.0f)) {
        error = "the room hurt no hero";
        return -1.0;
    }
    return seconds;
}

// Times the room with its extras and without them, one after the other, in
// every iteration; reports the rate against real time and the ratio.
void timeAgainstPlain(benchmark::State& state, double (*time)(bool, std::string&), const char* ratioName)
{
    double with = 0.0;
    double without = 0.0;
    for (auto _ : state) {
        std::string error;
        const double extras = time(true, error);
        const double plain = extras < 0.0 ? -1.0 : time(false, error);
        if (extras < 0.0 || plain < 0.0) {
            state.SkipWithError(error.c_str());
            return;
        }
        with += extras;
        without += plain;
    }
    const double perRun = with / double(state.iterations());
    state.counters["times_real_time"] = perRun > 0.0 ? double(kFrames) * double(kFrame) / perRun : 0.0;
    state.counters[ratioName] = without > 0.0 ? with / without : 0.0;
}

void BM_FlexRoom(benchmark::State& state) { timeAgainstPlain(state, &timeRoom, "flex_ratio"); }
BENCHMARK(BM_FlexRoom)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- the reward room ----------------------------------------------------

constexpr uint32_t kHexesPerHero = 3;
constexpr const char* kHexes[kHeroes][kHexesPerHero] = {
    {"Buff_Hex_002", "Buff_Hex_006", "Buff_Hex_021"},
    {"Buff_Hex_002", "Buff_Hex_007", "Buff_Hex_022"},
    {"Buff_Hex_002", "Buff_Hex_019", "Buff_Hex_023"},
    {"Buff_Hex_002", "Buff_Hex_018", "Buff_Hex_024"},
};
constexpr uint32_t kStrikeEvery = 6 * 60;
constexpr uint32_t kWaveEvery = 10 * 60;
constexpr int32_t kPickupHeal = 37;

StageOptions rewardRoom()
{
    StageOptions options = flexRoom();
    options.mBuffs.resize(3);
    for (const char* name : Kiv::Solvane::RewardBoosts::kBoostNames)
        options.mBuffs.push_back(name);
    for (const auto& hexes : kHexes)
        for (const char* name : hexes)
            options.mBuffs.push_back(name);
    for (const char* name : {"Buff_Hex_002_Payload", "Buff_Hex_002_Payload_Target", "Buff_Hex_007_Payload",
                             "Buff_PlayerFacing_Slow", "Buff_Pickup_SpawnLock", "Buff_PickupFX_Health",
                             "Buff_Enhancement_PickupLockout"})
        options.mBuffs.push_back(name);
    // The boosts' records, the shelf-life and pizza-box rows they count with.
    options.mShippedDocuments = {"build://Definitions/Economy/PowerStats.def",
                                 "build://Definitions/Economy/Artifacts.def"};
    options.mbShippedDocumentsFirst = true;
    return options;
}

void give(CActor* hero, const char* buff, float duration = -1.0f)
{
    ActionApplyBuff(ActorReference(), ActorReference(hero), Kiv::Base::hashFnv1a(buff), 0, 0, 0, 0, duration, 1, 0.0f,
                    0.0f, 0.0f, 0, 0)
        .execute(false);
}

class RewardRoom {
public:
    explicit RewardRoom(bool withRewards)
        : mbLinked((Kiv::Solvane::RunChoices::linkDefinitions(), Kiv::Solvane::RewardBoosts::linkDefinitions(),
                    Kiv::Solvane::HealthPickups::linkDefinitions(), true)),
          mTimebase(1, 1, true), mbRoles((Kiv::Solvane::registerStartupTypes(), setServer(true), true)),
          mStage(withRewards ? rewardRoom() : flexRoom()), mbRewards(withRewards)
    {
        if (!mStage.ready())
            return;
        LevelLogicDefinitionRegistry::registerAll();
        mStage.applyTiers();
        for (CActor* hero : mStage.heroes()) {
            if (auto* set = findChild<CAttributeSet>(hero)) {
                set->setBase(1, kHeroHealth);
                set->setBase(0, kHeroHealth);
            }
            mHealth.push_back(getAttributeVector(hero, 0).x);
        }
        for (uint32_t i = 0; withRewards && i < 13; ++i)
            give(mStage.hero(i % kHeroes), Kiv::Solvane::RewardBoosts::kBoostNames[i]);
        for (uint32_t h = 0; withRewards && h < kHeroes; ++h)
            for (const char* hex : kHexes[h])
                give(mStage.hero(h), hex);
    }
    ~RewardRoom()
    {
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
        setServer(false);
    }

    bool ready() const { return mStage.ready(); }
    // The boosts and hexes the heroes carry.
    uint32_t carried() const
    {
        uint32_t count = 0;
        for (uint32_t i = 0; i < 13; ++i)
            count += hasBuffStacks(mStage.hero(i % kHeroes),
                                   Kiv::Base::hashFnv1a(Kiv::Solvane::RewardBoosts::kBoostNames[i]), 1)
                         ? 1
                         : 0;
        for (uint32_t h = 0; h < kHeroes; ++h)
            for (const char* hex : kHexes[h])
                count += hasBuffStacks(mStage.hero(h), Kiv::Base::hashFnv1a(hex), 1) ? 1 : 0;
        return count;
    }
    uint32_t pickupsTaken() const { return mPickupsTaken; }
    float healed() const { return mHealed; }

    // 60 s of the room; the damage all heroes took.
    float run()
    {
        const auto& enemies = mStage.enemies();
        std::vector<uint32_t> next(enemies.size(), 0);
        uint32_t strikes = 0;
        for (uint32_t frame = 1; frame <= kFrames; ++frame) {
            for (size_t i = 0; i < enemies.size(); ++i) {
                CActor* enemy = mStage.enemy(uint32_t(i / kPerTier), uint32_t(i % kPerTier));
                if (!enemy || busy(enemy))
                    continue;
                Stage::play(enemy, kRatAttacks[next[i]++ % 2], mStage.hero(uint32_t(i % kHeroes)));
            }
            if (mbRewards && frame % kStrikeEvery == 0)
                for (int n = 0; n < 2; ++n)
                    give(mStage.hero(strikes++ % kHeroes), "Buff_Hex_002_Payload", 1.0f);
            if (mbRewards && frame % kWaveEvery == 0)
                endWave();
            mStage.frame(kFrame);
        }
        float damage = 0.0f;
        for (size_t h = 0; h < mStage.heroes().size(); ++h)
            damage += mHealth[h] - getAttributeVector(mStage.heroes()[h], 0).x;
        return damage + mHealed;
    }

private:
    static bool busy(CActor* enemy)
    {
        for (const char* name : {kRatAttacks[0], kRatAttacks[1], "FeralRat_Attack_Headbutt_Lunge"})
            if (CAbility* ability = Stage::ability(enemy, name); ability && ability->isRunning())
                return true;
        return false;
    }

    // The encounter's end on every hero's buffs; a pickup by each hero,
    // taken at once.
    void endWave()
    {
        for (CActor* hero : mStage.heroes()) {
            if (CBuffSet* set = findChild<CBuffSet>(hero))
                set->raiseOnAll(Kiv::Solvane::EncounterIds::LevelLogic_RoomEncounter_End, 0);
            auto* actor = componentAs<CActor>(spawnComponent(CActor::sTypeIndex, nullptr));
            if (!actor)
                continue;
            actor->setTransformFromFacing(hero->getPosition(), {1.0f, 0.0f, 0.0f});
            createComponent(actor, CBuffSet::sTypeIndex);
            auto* pickup = static_cast<Kiv::Solvane::CPickup*>(createComponent(actor, Kiv::Solvane::CPickup::sTypeIndex));
            if (!pickup)
                continue;
            if (BehaviorMemory* memory = getOrAddScriptMemory(actor))
                std::memcpy(memory->find(Kiv::Solvane::PickupValue::kScriptVar_PickupValue, true), &kPickupHeal,
                            sizeof kPickupHeal);
            pickup->init("TriggerEvent_Pickup_Health", actor, 1.0f);
            const float before = getAttributeVector(hero, 0).x;
            changeWorldFlags(hero, Kiv::Solvane::CPickup::kTouchFlag, true);
            WeakHandle occupant;
            occupant.set(hero);
            Kiv::Solvane::CPickup::onTouch(nullptr, &occupant, pickup);
            mStage.frame(0.0f);
            const float gained = getAttributeVector(hero, 0).x - before;
            if (gained > 0.0f) {
                ++mPickupsTaken;
                mHealed += gained;
            }
        }
    }

    bool mbLinked;
    Kiv::Testing::ScopedTimebase mTimebase;
    bool mbRoles;
    Stage mStage;
    bool mbRewards;
    std::vector<float> mHealth;
    uint32_t mPickupsTaken = 0;
    float mHealed = 0.0f;
};

// Seconds of one 60 s run of the room; negative when it could not be built
// or hurt no hero, or (with rewards) when a boost or hex is missing or no
// pickup healed.
double timeRewardRoom(bool withRewards, std::string& error)
{
    RewardRoom room(withRewards);
    if (!room.ready()) {
        error = "the room could not be built";
        return -1.0;
    }
    const uint32_t expected = 13 + kHeroes * kHexesPerHero;
    if (withRewards && room.carried() != expected) {
        error = "the heroes carry " + std::to_string(room.carried()) + " of the boosts and hexes";
        return -1.0;
    }
    const auto start = std::chrono::steady_clock::now();
    const float damage = room.run();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!(damage > 0.0f)) {
        error = "the room hurt no hero";
        return -1.0;
    }
    if (withRewards && room.pickupsTaken() == 0) {
        error = "no pickup healed";
        return -1.0;
    }
    return seconds;
}

void BM_RewardRoom(benchmark::State& state) { timeAgainstPlain(state, &timeRewardRoom, "reward_ratio"); }
BENCHMARK(BM_RewardRoom)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
