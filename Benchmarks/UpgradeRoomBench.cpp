// Rooms of enemies attacking heroes who carry run-long upgrades, headless on
// the host at 60 Hz for 60 s of game time. In every room 24 fighters of the
// landed feral rat unit (six per tier) bite and headbutt 4 heroes of huge
// health. Each room is timed against the same room without its extras, one
// after the other in every iteration; before timing, each run is checked
// to hurt the heroes and the room with extras to carry all of them at their
// levels. Every room must run at least 100 times faster than real time and
// at most 1.5 times as long as its plain room (its ratio counter).
//
// The flex room: the heroes carry the 25 flex run choices between them (at
// most 10 each); against the room without the flexes ("flex_ratio").
//
// The reward room: the heroes carry the 13 run reward boosts between them
// and three hexes each, every hero the strike hex; every 6 s two strike
// bearers get the strike payload (as the arena feeds it). A wave ends every
// 10 s: the encounter's end reaches the heroes' buffs and a health pickup
// appears by each hero, which the hero takes at once; the pickups must
// heal. Against the room without boosts, hexes and pickups
// ("reward_ratio").
//
// The upgrade room: the heroes are the shipped UlveyDorsk, Zevrakin,
// Jexamunde and Kettlejaw (their actor records, so pickups know them for
// heroes); each carries all 34 fortune and combat upgrades at level 3 and
// one artifact at level 3: the vintage blowtorch, the untuned guitar, the
// UlveyDorsk portrait and the busted snare, in that order. Every 5 s a pizza
// slice drops by each hero, who takes it at once; the slices must heal.
// Against the same heroes without upgrades, artifacts and slices
// ("upgrade_ratio").
//
// The hero-power room: the same four heroes, each with all its masteries
// and affinities at level 3, its two partner powers at upgrade level 3, the
// three common masteries and the eight hero upgrades at level 3. Against the
// same heroes with only their partner powers, at upgrade level 1
// ("power_ratio").
#include "Common/Behaviors/LevelLogic/EncounterIds.h"
#include "Common/Behaviors/PickupValue.h"
#include "Common/Behaviors/Upgrades/ArtifactBuffs.h"
#include "Common/Behaviors/Upgrades/CombatUpgrades.h"
#include "Common/Behaviors/Upgrades/CommonMasteries.h"
#include "Common/Behaviors/Upgrades/FortuneUpgrades.h"
#include "Common/Behaviors/Upgrades/HealthPickups.h"
#include "Common/Behaviors/Upgrades/HeroUpgrades.h"
#include "Common/Behaviors/Upgrades/Powers_Jexamunde.h"
#include "Common/Behaviors/Upgrades/Powers_Kettlejaw.h"
#include "Common/Behaviors/Upgrades/Powers_UlveyDorsk.h"
#include "Common/Behaviors/Upgrades/Powers_Zevrakin.h"
#include "Common/Behaviors/Upgrades/RewardBoosts.h"
#include "Common/Behaviors/Upgrades/RunChoices.h"
#include "Common/Components/CPickup.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/BuffDefinition.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/TimeHooks.h"

#include <benchmark/benchmark.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

using namespace Kiv::Gameplay;
using namespace Kiv::Testing::EnemyStage;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr uint32_t kFrames = 60 * 60;
constexpr uint32_t kHeroes = 4;
constexpr uint32_t kPerTier = 6;
constexpr float kHeroHealth = 1.0e6f;

// The two attacks the rats take turns with, and the lunge the pursuit
// plays.
constexpr const char* kRatAttacks[3] = {"FeralRat_Attack_Melee", "FeralRat_Attack_Headbutt_Pursue",
                                        "FeralRat_Attack_Headbutt_Lunge"};

// ---- what the rooms share -----------------------------------------------

// The stage of every room: the rats with their attacks and the buffs the
// attacks apply, 4 heroes.
StageOptions ratRoom()
{
    StageOptions options;
    options.mAbilities = {kRatAttacks[0], kRatAttacks[1], kRatAttacks[2]};
    options.mBuffs = {"Buff_Engaged", "Buff_IncreaseStance", "Buff_Feral_Headbutt_Pursuer"};
    options.mHeroes = kHeroes;
    options.mEnemiesPerTier = kPerTier;
    options.mbMovable = true;
    options.mbShippedProps = true;
    return options;
}

void give(CActor* hero, const char* buff, float duration = -1.0f, int32_t stacks = 1)
{
    ActionApplyBuff(ActorReference(), ActorReference(hero), Kiv::Base::hashFnv1a(buff), 0, 0, 0, 0, duration, stacks,
                    0.0f, 0.0f, 0.0f, 0, 0)
        .execute(false);
}

// The world of the stage, the game's roles started, the rats attacking the
// heroes; the room's extras are put on by the rooms built on it.
class RatRoom {
public:
    explicit RatRoom(const StageOptions& options)
        : mTimebase(1, 1, true), mbRoles((Kiv::Solvane::registerStartupTypes(), setServer(true), true)),
          mStage(options)
    {
    }
    ~RatRoom()
    {
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
        setServer(false);
    }
    RatRoom(const RatRoom&) = delete;
    RatRoom& operator=(const RatRoom&) = delete;

    bool ready() const { return mStage.ready(); }
    // Empty when the room gave `expected` buffs and the heroes carry every
    // one at the stacks it gave, built by its definition (its kind bits
    // set); else what is missing.
    std::string missing(uint32_t expected, const char* what) const
    {
        uint32_t carried = 0;
        for (const Given& given : mGiven) {
            const CBuffSet* set = findChild<CBuffSet>(given.mpHero);
            const CBuff* buff = set ? set->findByTag(given.mHash, 0) : nullptr;
            if (buff && (getWorldFlags(buff) & given.mKind) == given.mKind &&
                getBuffStacks(given.mpHero, given.mHash) == given.mStacks)
                ++carried;
        }
        if (mGiven.size() == expected && carried == expected)
            return {};
        return "the heroes carry " + std::to_string(carried) + " of the " + std::to_string(expected) + " " + what +
               " (" + std::to_string(mGiven.size()) + " given)";
    }

    // A room without checks of its own after the run: 60 s of the rats'
    // attacks and nothing more (the damage the heroes took).
    float run()
    {
        return fight([](uint32_t) {});
    }
    std::string unmet() const { return {}; }

protected:
    // The tiers' buffs on the enemies and the heroes' huge health; once the
    // room's content is in.
    void start()
    {
        mStage.applyTiers();
        for (CActor* hero : mStage.heroes()) {
            if (auto* set = findChild<CAttributeSet>(hero)) {
                set->setBase(1, kHeroHealth);
                set->setBase(0, kHeroHealth);
            }
            mHealth.push_back(getAttributeVector(hero, 0).x);
        }
    }
    // The buff on the hero with the stacks, counted by `missing`: its
    // definition marks it with the kind bits (BuffKind).
    void grant(CActor* hero, const char* buff, uint64_t kind, int32_t stacks = 1)
    {
        give(hero, buff, -1.0f, stacks);
        mGiven.push_back({hero, Kiv::Base::hashFnv1a(buff), kind, stacks});
    }
    // 60 s of the room, `beforeStep(frame)` before the step of each frame
    // (frames 1 to 3600); the damage all heroes took, the health pickups
    // gave them counted in.
    template <class Hook>
    float fight(Hook&& beforeStep)
    {
        const auto& enemies = mStage.enemies();
        std::vector<uint32_t> next(enemies.size(), 0);
        for (uint32_t frame = 1; frame <= kFrames; ++frame) {
            for (size_t i = 0; i < enemies.size(); ++i) {
                CActor* enemy = mStage.enemy(uint32_t(i / kPerTier), uint32_t(i % kPerTier));
                if (!enemy || busy(enemy))
                    continue;
                Stage::play(enemy, kRatAttacks[next[i]++ % 2], mStage.hero(uint32_t(i % kHeroes)));
            }
            beforeStep(frame);
            mStage.frame(kFrame);
        }
        float damage = 0.0f;
        for (size_t h = 0; h < mStage.heroes().size(); ++h)
            damage += mHealth[h] - getAttributeVector(mStage.heroes()[h], 0).x;
        return damage + mHealed;
    }
    // A pickup running the level logic appears by the hero, who touches it
    // at once; with a value, the pickup's value variable holds it. The
    // health the hero gained (counted by `fight`), 0 when nothing was taken.
    float takePickup(CActor* hero, const char* logic, const int32_t* value = nullptr)
    {
        auto* actor = componentAs<CActor>(spawnComponent(CActor::sTypeIndex, nullptr));
        if (!actor)
            return 0.0f;
        actor->setTransformFromFacing(hero->getPosition(), {1.0f, 0.0f, 0.0f});
        createComponent(actor, CBuffSet::sTypeIndex);
        auto* pickup = static_cast<Kiv::Solvane::CPickup*>(createComponent(actor, Kiv::Solvane::CPickup::sTypeIndex));
        if (!pickup)
            return 0.0f;
        if (BehaviorMemory* memory = value ? getOrAddScriptMemory(actor) : nullptr)
            std::memcpy(memory->find(Kiv::Solvane::PickupValue::kScriptVar_PickupValue, true), value, sizeof *value);
        pickup->init(logic, actor, 1.0f);
        const float before = getAttributeVector(hero, 0).x;
        changeWorldFlags(hero, Kiv::Solvane::CPickup::kTouchFlag, true);
        WeakHandle occupant;
        occupant.set(hero);
        Kiv::Solvane::CPickup::onTouch(nullptr, &occupant, pickup);
        mStage.frame(0.0f);
        const float gained = getAttributeVector(hero, 0).x - before;
        if (!(gained > 0.0f))
            return 0.0f;
        mHealed += gained;
        return gained;
    }

    Stage& stage() { return mStage; }

private:
    struct Given {
        CActor* mpHero;
        uint32_t mHash;
        uint64_t mKind;
        int32_t mStacks;
    };

    static bool busy(CActor* enemy)
    {
        for (const char* name : kRatAttacks)
            if (CAbility* ability = Stage::ability(enemy, name); ability && ability->isRunning())
                return true;
        return false;
    }

    Kiv::Testing::ScopedTimebase mTimebase;
    bool mbRoles;
    Stage mStage;
    std::vector<float> mHealth;
    std::vector<Given> mGiven;
    float mHealed = 0.0f;
};

// Seconds of one 60 s run of the room; negative when it could not be built
// or hurt no hero, or when the room's own checks fail: `missing()` before
// the run (what the heroes should carry), `unmet()` after it.
template <class Room>
double timeRoom(bool withExtras, std::string& error)
{
    Room room(withExtras);
    if (!room.ready()) {
        error = "the room could not be built";
        return -1.0;
    }
    if (error = room.missing(); !error.empty())
        return -1.0;
    const auto start = std::chrono::steady_clock::now();
    const float damage = room.run();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!(damage > 0.0f)) {
        error = "the room hurt no hero";
        return -1.0;
    }
    if (error = room.unmet(); !error.empty())
        return -1.0;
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

// ---- the flex room ------------------------------------------------------

constexpr uint32_t kFlexes = 25;

std::string flexName(uint32_t index)
{
    char name[24];
    std::snprintf(name, sizeof name, "Buff_Flex_%03u", index + 1);
    return name;
}

StageOptions flexRoom()
{
    StageOptions options = ratRoom();
    for (const char* name : {"Buff_Flex_022_Payload", "Buff_Flex_025_Period"})
        options.mBuffs.push_back(name);
    for (uint32_t i = 0; i < kFlexes; ++i)
        options.mBuffs.push_back(flexName(i));
    // The tuning rows the flexes read (Overdrive's among them).
    options.mShippedDocuments = {"build://Definitions/Economy/PowerStats.def"};
    options.mbShippedDocumentsFirst = true;
    return options;
}

class FlexRoom : public RatRoom {
public:
    explicit FlexRoom(bool withFlexes) : RatRoom(flexRoom()), mbFlexes(withFlexes)
    {
        if (!ready())
            return;
        start();
        // Hero h carries flexes h, h + 4, h + 8, ...: seven or six each.
        for (uint32_t i = 0; withFlexes && i < kFlexes; ++i)
            grant(stage().hero(i % kHeroes), flexName(i).c_str(), Kiv::Solvane::BuffKind::kFlexChoice);
    }

    std::string missing() const { return mbFlexes ? RatRoom::missing(kFlexes, "flexes") : std::string(); }

private:
    bool mbFlexes;
};

void BM_FlexRoom(benchmark::State& state) { timeAgainstPlain(state, &timeRoom<FlexRoom>, "flex_ratio"); }
BENCHMARK(BM_FlexRoom)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- the reward room ----------------------------------------------------

constexpr uint32_t kBoosts = 13;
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

// The room's options, its definitions linked first (with or without
// rewards alike).
StageOptions rewardRoom(bool withRewards)
{
    Kiv::Solvane::RunChoices::linkDefinitions();
    Kiv::Solvane::RewardBoosts::linkDefinitions();
    Kiv::Solvane::HealthPickups::linkDefinitions();
    if (!withRewards)
        return flexRoom();
    StageOptions options = ratRoom();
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

class RewardRoom : public RatRoom {
public:
    explicit RewardRoom(bool withRewards) : RatRoom(rewardRoom(withRewards)), mbRewards(withRewards)
    {
        if (!ready())
            return;
        LevelLogicDefinitionRegistry::registerAll();
        start();
        for (uint32_t i = 0; withRewards && i < kBoosts; ++i)
            grant(stage().hero(i % kHeroes), Kiv::Solvane::RewardBoosts::kBoostNames[i],
                  Kiv::Solvane::BuffKind::kRewardBoost);
        for (uint32_t h = 0; withRewards && h < kHeroes; ++h)
            for (const char* hex : kHexes[h])
                grant(stage().hero(h), hex, Kiv::Solvane::BuffKind::kHexChoice);
    }

    std::string missing() const
    {
        return mbRewards ? RatRoom::missing(kBoosts + kHeroes * kHexesPerHero, "boosts and hexes") : std::string();
    }
    float run()
    {
        uint32_t strikes = 0;
        return fight([&](uint32_t frame) {
            if (mbRewards && frame % kStrikeEvery == 0)
                for (int n = 0; n < 2; ++n)
                    give(stage().hero(strikes++ % kHeroes), "Buff_Hex_002_Payload", 1.0f);
            if (mbRewards && frame % kWaveEvery == 0)
                endWave();
        });
    }
    std::string unmet() const { return mbRewards && mPickupsTaken == 0 ? "no pickup healed" : ""; }

private:
    // The encounter's end on every hero's buffs; a pickup by each hero,
    // taken at once.
    void endWave()
    {
        for (CActor* hero : stage().heroes()) {
            if (CBuffSet* set = findChild<CBuffSet>(hero))
                set->raiseOnAll(Kiv::Solvane::EncounterIds::LevelLogic_RoomEncounter_End, 0);
            if (takePickup(hero, "TriggerEvent_Pickup_Health", &kPickupHeal) > 0.0f)
                ++mPickupsTaken;
        }
    }

    bool mbRewards;
    uint32_t mPickupsTaken = 0;
};

void BM_RewardRoom(benchmark::State& state) { timeAgainstPlain(state, &timeRoom<RewardRoom>, "reward_ratio"); }
BENCHMARK(BM_RewardRoom)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- the heroes of the upgrade and hero-power rooms ---------------------

using UnitLinksOf = Kiv::Solvane::UpgradeOpenings::UnitLinks (*)();

// The four heroes: the file word of their powers, their actor record, the
// documents of their kits, their own powers and how many masteries they
// have; Kettlejaw's partner powers take their level from their own stacks.
struct HeroKit {
    const char* mpWord;
    const char* mpRecord;
    const char* mpDocument;
    UnitLinksOf mpPowers;
    uint32_t mMasteries;
    bool mbOwnLevel;
};
constexpr HeroKit kKits[kHeroes] = {
    {"UlveyDorsk", "*UlveyDorsk_Hero*", "build://Definitions/Heroes/UlveyDorsk.def",
     &Kiv::Solvane::UlveyDorskPowers::links, 9, false},
    {"Zevrakin", "*Zevrakin*", "build://Definitions/Heroes/Zevrakin.def", &Kiv::Solvane::ZevrakinPowers::links, 9,
     false},
    {"Jexamunde", "*Jexamunde*", "build://Definitions/Heroes/Jexamunde.def", &Kiv::Solvane::JexamundePowers::links, 9,
     false},
    {"Kettlejaw", "*Kettlejaw_Hero*", "build://Definitions/Heroes/Kettlejaw.def",
     &Kiv::Solvane::KettlejawPowers::links, 10, true},
};
constexpr int32_t kTopLevel = 3;

// `name` is prefix + three digits, then (with `worded`) "_" and one word
// without underscores: an upgrade or a power, not one of its
// sub-definitions.
bool isTopLevel(std::string_view name, std::string_view prefix, bool worded)
{
    if (name.substr(0, prefix.size()) != prefix || name.size() < prefix.size() + 3)
        return false;
    const std::string_view rest = name.substr(prefix.size());
    for (size_t i = 0; i < 3; ++i)
        if (!std::isdigit(static_cast<unsigned char>(rest[i])))
            return false;
    if (!worded)
        return rest.size() == 3;
    return rest.size() > 4 && rest[3] == '_' && rest.substr(4).find('_') == std::string_view::npos;
}

// The names of the unit's buff definitions that pass the filter.
template <class Filter>
std::vector<std::string> buffsOf(UnitLinksOf unit, Filter&& keep)
{
    std::vector<std::string> names;
    for (const BuffDefinitionRecord& record : unit().mBuffs)
        if (record.mpName && keep(std::string_view(record.mpName)))
            names.emplace_back(record.mpName);
    return names;
}
std::vector<std::string> allBuffsOf(UnitLinksOf unit)
{
    return buffsOf(unit, [](std::string_view) { return true; });
}

// The stage of both rooms: the shipped records the upgrades and powers
// read (power stats, upgrade and artifact records) and the heroes' own
// documents, the given buffs' descriptors.
StageOptions heroRoom(const std::vector<std::vector<std::string>>& buffs)
{
    StageOptions options = ratRoom();
    for (const auto& names : buffs)
        options.mBuffs.insert(options.mBuffs.end(), names.begin(), names.end());
    options.mShippedDocuments = {"build://Definitions/Economy/PowerStats.def",
                                 "build://Definitions/Economy/PermaUpgrades.def",
                                 "build://Definitions/Economy/Artifacts.def"};
    for (const HeroKit& kit : kKits)
        options.mShippedDocuments.push_back(kit.mpDocument);
    options.mbShippedDocumentsFirst = true;
    return options;
}

// A room of the four heroes, each its shipped actor record.
class HeroRoom : public RatRoom {
public:
    explicit HeroRoom(const StageOptions& options) : RatRoom(options)
    {
        if (!ready())
            return;
        for (uint32_t h = 0; h < kHeroes; ++h)
            if (CActor* hero = stage().hero(h))
                hero->mDefinitionId = Kiv::Base::hashFnv1a(kKits[h].mpRecord);
    }

protected:
    // Each of the unit's buffs named prefix + number (isTopLevel) granted
    // to the hero with the kind and the stacks.
    void grantFamily(CActor* hero, UnitLinksOf unit, const std::string& prefix, bool worded, uint64_t kind,
                     int32_t stacks)
    {
        for (const std::string& name :
             buffsOf(unit, [&](std::string_view n) { return isTopLevel(n, prefix, worded); }))
            grant(hero, name.c_str(), kind, stacks);
    }
};

// ---- the upgrade room ---------------------------------------------------

constexpr uint32_t kUpgrades = 34;
constexpr const char* kArtifacts[kHeroes] = {
    "Buff_PermaUpgrade_Artifact_016_VintageBlowtorch", "Buff_PermaUpgrade_Artifact_014_UntunedGuitar",
    "Buff_PermaUpgrade_Artifact_022_UlveyPortrait", "Buff_PermaUpgrade_Artifact_017_BustedSnare"};
constexpr uint32_t kSliceEvery = 5 * 60;

// The upgrades of a unit: their names and the kind bits they carry.
struct UpgradeFamily {
    UnitLinksOf mpUnit;
    const char* mpPrefix;
    uint64_t mKind;
};
constexpr UpgradeFamily kUpgradeFamilies[] = {
    {&Kiv::Solvane::FortuneUpgrades::links, "Buff_PermaUpgrade_Fortune_",
     Kiv::Solvane::BuffKind::kPermanentUpgrade | Kiv::Solvane::BuffKind::kFortuneUpgrade},
    {&Kiv::Solvane::CombatUpgrades::links, "Buff_PermaUpgrade_Combat_",
     Kiv::Solvane::BuffKind::kPermanentUpgrade | Kiv::Solvane::BuffKind::kCombatUpgrade},
};

// The room's options, its definitions linked first (with or without
// upgrades alike): every definition of the two upgrade units, the four
// artifacts with their sub-definitions, the slices' lockout and heal.
StageOptions upgradeRoom()
{
    Kiv::Solvane::FortuneUpgrades::linkDefinitions();
    Kiv::Solvane::CombatUpgrades::linkDefinitions();
    Kiv::Solvane::ArtifactBuffs::linkDefinitions();
    const auto isCarriedArtifact = [](std::string_view name) {
        for (const char* artifact : kArtifacts)
            if (name.substr(0, std::strlen(artifact)) == artifact)
                return true;
        return false;
    };
    return heroRoom({allBuffsOf(&Kiv::Solvane::FortuneUpgrades::links),
                     allBuffsOf(&Kiv::Solvane::CombatUpgrades::links),
                     buffsOf(&Kiv::Solvane::ArtifactBuffs::links, isCarriedArtifact),
                     {"Buff_PizzaSliceActor_Lockout", "Buff_BaseHeal"}});
}

class UpgradeRoom : public HeroRoom {
public:
    explicit UpgradeRoom(bool withUpgrades) : HeroRoom(upgradeRoom()), mbUpgrades(withUpgrades)
    {
        if (!ready())
            return;
        LevelLogicDefinitionRegistry::registerAll();
        start();
        if (!withUpgrades)
            return;
        for (uint32_t h = 0; h < kHeroes; ++h) {
            for (const UpgradeFamily& family : kUpgradeFamilies)
                grantFamily(stage().hero(h), family.mpUnit, family.mpPrefix, true, family.mKind, kTopLevel);
            grant(stage().hero(h), kArtifacts[h], Kiv::Solvane::BuffKind::kArtifact, kTopLevel);
        }
    }

    std::string missing() const
    {
        return mbUpgrades ? RatRoom::missing(kHeroes * (kUpgrades + 1), "upgrades and artifacts") : std::string();
    }
    float run()
    {
        return fight([&](uint32_t frame) {
            if (mbUpgrades && frame % kSliceEvery == 0)
                for (CActor* hero : stage().heroes())
                    mSlicesTaken += takePickup(hero, "PizzaSliceActor") > 0.0f ? 1 : 0;
        });
    }
    std::string unmet() const { return mbUpgrades && mSlicesTaken == 0 ? "no slice healed" : ""; }

private:
    bool mbUpgrades;
    uint32_t mSlicesTaken = 0;
};

void BM_UpgradeRoom(benchmark::State& state) { timeAgainstPlain(state, &timeRoom<UpgradeRoom>, "upgrade_ratio"); }
BENCHMARK(BM_UpgradeRoom)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- the hero-power room ------------------------------------------------

constexpr uint32_t kAffinities = 2;
constexpr uint32_t kPartnerPowers = 2;
constexpr uint32_t kCommonMasteries = 3;
constexpr uint32_t kHeroUpgrades = 8;
constexpr uint64_t kPowerKind = Kiv::Solvane::BuffKind::kPowerBuff;
constexpr uint64_t kHeroUpgradeKind =
    Kiv::Solvane::BuffKind::kPermanentUpgrade | Kiv::Solvane::BuffKind::kHeroUpgrade;

std::string powerPrefix(const char* family, const char* word)
{
    return std::string("Buff_") + family + "_" + word + "_";
}

// The room's options, its definitions linked first (with or without
// powers alike): every definition of the four heroes' power units, of the
// common masteries and of the hero upgrades.
StageOptions powerRoom()
{
    std::vector<std::vector<std::string>> buffs;
    for (const HeroKit& kit : kKits)
        buffs.push_back(allBuffsOf(kit.mpPowers));
    buffs.push_back(allBuffsOf(&Kiv::Solvane::CommonMastery::links));
    buffs.push_back(allBuffsOf(&Kiv::Solvane::HeroUpgrades::links));
    Kiv::Solvane::UlveyDorskPowers::linkDefinitions();
    Kiv::Solvane::ZevrakinPowers::linkDefinitions();
    Kiv::Solvane::JexamundePowers::linkDefinitions();
    Kiv::Solvane::KettlejawPowers::linkDefinitions();
    Kiv::Solvane::CommonMastery::linkDefinitions();
    Kiv::Solvane::HeroUpgrades::linkDefinitions();
    return heroRoom(buffs);
}

class HeroPowerRoom : public HeroRoom {
public:
    explicit HeroPowerRoom(bool withPowers) : HeroRoom(powerRoom()), mbPowers(withPowers)
    {
        if (!ready())
            return;
        start();
        const int32_t level = withPowers ? kTopLevel : 1;
        for (uint32_t h = 0; h < kHeroes; ++h) {
            CActor* hero = stage().hero(h);
            const HeroKit& kit = kKits[h];
            // The upgrade before its partner power: the power is built at
            // the upgrade's level.
            grantFamily(hero, &Kiv::Solvane::HeroUpgrades::links, powerPrefix("PermaUpgrade_BroPower", kit.mpWord),
                        false, kHeroUpgradeKind, level);
            grantFamily(hero, kit.mpPowers, powerPrefix("BroPower", kit.mpWord), false, kPowerKind,
                        kit.mbOwnLevel ? level : 1);
            if (!withPowers)
                continue;
            for (const char* family : {"Mastery", "Affinity"})
                grantFamily(hero, kit.mpPowers, powerPrefix(family, kit.mpWord), false, kPowerKind, level);
            grantFamily(hero, &Kiv::Solvane::CommonMastery::links, "Buff_Mastery_Common_", false, kPowerKind, level);
            grantFamily(hero, &Kiv::Solvane::HeroUpgrades::links, "Buff_PermaUpgrade_Vonnel_", true, kHeroUpgradeKind,
                        level);
        }
    }

    // With powers every hero's masteries, affinities, partner powers and
    // their upgrades, the common masteries and the hero upgrades; without,
    // the partner powers and their upgrades alone.
    std::string missing() const
    {
        uint32_t expected = 0;
        for (const HeroKit& kit : kKits)
            expected += 2 * kPartnerPowers +
                        (mbPowers ? kit.mMasteries + kAffinities + kCommonMasteries + kHeroUpgrades : 0);
        return RatRoom::missing(expected, mbPowers ? "powers and upgrades" : "partner powers and their upgrades");
    }

private:
    bool mbPowers;
};

void BM_HeroPowerRoom(benchmark::State& state) { timeAgainstPlain(state, &timeRoom<HeroPowerRoom>, "power_ratio"); }
BENCHMARK(BM_HeroPowerRoom)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
