// Boss rooms headless on the host at 60 Hz for 60 s of game time.
//
// Each room row below is followed by its fixture row: the fixture room of
// the enemy room benchmarks (Benchmarks/FixtureRoom.h) with as many enemies
// as the room holds live actors beside its heroes, in whole rows of the
// four tiers (the room's mean over its check run, rounded to the nearest
// row), both measured in the same run. Each row reports that mean as
// "actors"; before timing, the fixture room is checked once to hurt every
// hero and to hold as many live actors beside its heroes throughout (its
// mean is its 4 x perTier enemies). Each room must run at least 100 times
// faster than real time and take at most 3 times its fixture row's time.
//
// Morthane's strikes: four Morthanes wearing their frame and the first
// phase (one in hard mode, one ooze-attuned, as in his room below), each
// playing his five melee strikes in turn at a hero whenever he is idle,
// against 4 heroes.
//
// Morthane's room: four Morthanes (one per stage row) wearing their frame
// (the persistent buff and its six buffs, the hit feedback) and the first
// phase, one of them in hard mode and one ooze-attuned, against 4 heroes.
// Whenever one is idle (no ability of his running, no request of his
// queued) he plays his next move at a hero: his five melee strikes in turn
// with, between them, Shadow Fracture (its shots dropping shadow-flame
// areas, then the leap it queues), Shadow Charge (the dashes and the nova
// after each), Shadow Pursuit (and the burst it queues) and the leap. The
// fourth plays the attuned fracture, charge and pursuit. The areas come
// from the shipped flame and fluid records. Before timing, one run is
// checked to hurt every hero, to drop the fracture's areas, set novas off
// and run a pursuit, its burst and a leap.
//
// Mirefang's room, the same way: four Mirefangs wearing their persistent
// buff (the boss set and the rat-kill reporting) and their hit feedback,
// one in hard mode, each 9 in front of his hero, charging and chase-lunging
// at him in turn whenever it is idle (the chase's bite follows by itself).
// Between each Mirefang and his hero stands a pack of three rats of his
// team (the shipped feral and rabid rat records, with their health), which
// his charges and bites strike down with the ally damage the level leaves
// on; each fallen rat plays its death as a rat does (lying, sinking, then
// removed). Checked once to hurt every hero, to strike down all twelve rats
// and to count them in the multi-kill counter (a Mirefang carries it).
//
// Ruzz's room, the same way: four Ruzzes of the default variant, each
// firing his mortar (five shells leaving burning zones) and leaping (the big
// leap and the hop, each slam an ooze nova) in turn whenever he is idle,
// against 4 heroes. Checked once to hurt every hero and to leave mortar
// zones and novas.
//
// Morthane's arena: the room's Morthane casting Shadow Claw at the first
// hero whenever idle, the other three fighters standing by; the claw marks
// its caster, so each of the 21 claw points hurls one claw back at him
// through the heroes (as in his room, where he is the only bearer of the
// mark: with four casters every point would fire at all four, and marked
// heroes are nothing the game makes). Every second a shadow core in the
// middle of the heroes (an effects actor of the bosses' team carrying the
// core's darkness) bursts into its eight projectiles. Checked once to hurt
// every hero, to burst cores and to fly every cast's claws (none lost to a
// full shot pool).
//
// The encounter rooms: a boss's encounter playing in its shipped room on the
// host (the shipped data, the chapter's mode, the room's locators, four
// heroes tracked as the run's players), against the same room with the same
// boss and adds and no encounter logic. Morthane's room is timed from the
// fight start, after his intro, through the phase two transition at 5 s and
// the adds it brings; Mirefang's from the fight start of the GrimVelk variant
// with an ambush stage and the dance loop started at once, so the wave
// creators, the lanes' launchers and the GrimVelk spawner run throughout.
// The baseline room places, frame by frame, the enemies the encounter
// brought in (each by its definition, where and when it arrived, on its
// team, with the buffs it carried then), as a fixture would, and runs no
// level logic of the fight. Before
// timing, one run of each encounter is recorded and checked (the boss and
// its adds arrive, Mirefang's waves fly), and its baseline replays those
// arrivals. Each room must run at least 100 times faster than real time,
// and the encounter room take at most 1.2 times its baseline's time.
//
// Ruzz's mini-boss room: "Miniboss_RuzzTheChopper" in the Junkyard's
// mini-boss room on the host (the shipped chapter and data, four heroes made
// as the session makes them and tracked as the run's players), timed for a
// minute after the intro; in its first 10 s the boss's add requests bring
// Nibbots, GrimVelk fighters and super soldiers, who fight the heroes beside
// him. The Streets gauntlet: the two-boss room's gauntlet (a suppressor each
// 4.5 s, each struck down by a hero 3 s after it came, counted) and the
// hard-mode wall sequencer, lighting its walls for 120 s of game time.
// Before timing, one run of each is checked: Ruzz's adds arrive for every
// request, Ruzz and at least four adds run abilities, the heroes are hurt;
// the sequencer ticks 11 times, lighting more walls than ticks (the outer
// walls of the hard mode) with five segments each, and the gauntlet counts
// every suppressor struck down. Each is timed against the fixture room of
// as many actors (the room's enemies at most at once, or its mean count of
// live actors beside the heroes, in whole rows of the four tiers), both
// measured in the same run (counter "actors"): at least 100 times faster than
// real time, and at most 3 times the fixture room's time per game second.
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Behaviors/LevelLogic/EncounterHelpers.h"
#include "Common/Behaviors/LevelLogic/EncounterIds.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_Miniboss_Ruzz.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Mirefang.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Morthane.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_TandW.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Ruzz.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/DamageHelpers.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Helpers/PlayerSlots.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/RogueFlowWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "Common/Statics/GameStatics.h"
#include "KivGameplay/Common/Actions/ActionSignalBuffEvent.h"
#include "KivGameplay/Common/Actions/ActionActorCreate.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CQueuedAbility.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/LiveInstances.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CActorSet.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/BossFlowDriver.h"
#include "Testing/Scenarios/BossRoomLocators.h"
#include "Testing/Scenarios/ChapterRecords.h"
#include "Testing/Scenarios/EnemyFixtureUnit.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/Scenarios/FixtureAttributes.h"
#include "Testing/Scenarios/RunSeeds.h"
#include "Testing/Scenarios/ShippedLevelLocators.h"
#include "Testing/TimeHooks.h"

#include "Benchmarks/ArrivalReplay.h"
#include "Benchmarks/FixtureRoom.h"
#include "Benchmarks/RoomTiming.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <set>
#include <span>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using namespace Kiv::Testing::EnemyStage;
namespace Fixture = Kiv::Testing::EnemyFixtureUnit;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr uint32_t kFrames = 60 * 60;
constexpr uint32_t kHeroes = 4;
constexpr float kHeroHealth = 10000000.0f;
constexpr float kBossHealth = 21500.0f;
constexpr const char* kFracture = "Boss_Morthane_ShadowFracture";
constexpr const char* kCharge = "Boss_Morthane_ShadowCharge";
constexpr const char* kPursuit = "Boss_Morthane_ShadowPursuit";
constexpr const char* kLeap = "Morthane_Leap_Attack";
// The strikes in turn, a moving attack between each two and after the last.
constexpr const char* kMorthaneMoves[] = {"Boss_Morthane_Lunge",        kFracture, "Boss_Morthane_BackAttack",
                                          kCharge,                      "Boss_Morthane_Slash", kPursuit,
                                          "Boss_Morthane_SpinKick",     kLeap,     "Boss_Morthane_DoubleStrike"};
constexpr const char* kAttunedMoves[] = {"Boss_Morthane_Lunge",        "Boss_Morthane_ShadowFracture_Attuned",
                                         "Boss_Morthane_BackAttack",   "Boss_Morthane_ShadowCharge_Attuned",
                                         "Boss_Morthane_Slash",        "Boss_Morthane_ShadowPursuit_Attuned",
                                         "Boss_Morthane_SpinKick",     kLeap,
                                         "Boss_Morthane_DoubleStrike"};
// The fighter of the stage that plays the attuned twins.
constexpr size_t kAttunedFighter = 3;
// Every ability a Morthane holds: his moves and the bursts the pursuits
// queue (each pursuit queues the other's name).
constexpr const char* kMorthaneAbilities[] = {"Boss_Morthane_Lunge",
                                              "Boss_Morthane_BackAttack",
                                              "Boss_Morthane_Slash",
                                              "Boss_Morthane_SpinKick",
                                              "Boss_Morthane_DoubleStrike",
                                              kFracture,
                                              "Boss_Morthane_ShadowFracture_Attuned",
                                              kCharge,
                                              "Boss_Morthane_ShadowCharge_Attuned",
                                              kPursuit,
                                              "Boss_Morthane_ShadowPursuit_Attuned",
                                              "Boss_Morthane_ShadowPursuit_Success",
                                              "Boss_Morthane_ShadowPursuit_Success_Attuned",
                                              kLeap};
// His five melee strikes, and nothing else.
constexpr const char* kMorthaneStrikes[] = {"Boss_Morthane_Lunge", "Boss_Morthane_BackAttack", "Boss_Morthane_Slash",
                                            "Boss_Morthane_SpinKick", "Boss_Morthane_DoubleStrike"};
constexpr const char* kMirefangMoves[] = {"Mirefang_Charge", "Mirefang_ChaseLunge"};
// Mirefang's pack: in each Mirefang's lane, between him and his hero, rats of
// the shipped records (a small and a large rat kind), with their records'
// health; his charges and bites through his own team kill them.
constexpr const char* kLaneRats[] = {"*FeralRat*", "*RabidRat*", "*FeralRat*"};
constexpr float kLaneRatHealth[] = {40.0f, 100.0f, 40.0f};
constexpr uint32_t kRatsPerLane = uint32_t(std::size(kLaneRats));
constexpr float kMirefangLane = 9.0f;
constexpr const char* kMultiKillCounter = "Buff_Boss_Mirefang_MultiKillCounter";
// A rat's death, which it plays once it falls (lying, sinking, then gone).
constexpr const char* kRatDeath = "Rat_Death";
constexpr const char* kMirefangAbilities[] = {"Mirefang_Charge", "Mirefang_ChaseLunge", "Mirefang_ChaseLunge_Success"};

constexpr const char* kRuzzMoves[] = {"Ruzz_Mortar", "Ruzz_Leap"};
constexpr const char* kClawMoves[] = {"Boss_Morthane_ShadowClaw"};
// The claw points of a plain cast; each fires one claw at the caster.
constexpr size_t kClawPoints = 21;
constexpr const char* kMortarZone = "Buff_AOE_Flame_Zone_Ruzz_Mortar";
constexpr const char* kOozeNova = "Buff_AOE_Ooze_Nova_Ruzz";
constexpr const char* kClawMarker = "Buff_Boss_Morthane_ShadowClaw_TargetMarker";
constexpr const char* kCore = "Buff_Boss_Morthane_ShadowCore";
// A core bursts this often in the arena.
constexpr uint32_t kCoreEvery = 60;

enum class Kind { kMorthane, kMirefang, kRuzz, kClaws, kMorthaneStrikes };
constexpr int kKinds = 5;

std::span<const char* const> movesOf(Kind kind, size_t fighter)
{
    if (kind == Kind::kMirefang)
        return kMirefangMoves;
    if (kind == Kind::kRuzz)
        return kRuzzMoves;
    if (kind == Kind::kClaws)
        return kClawMoves;
    if (kind == Kind::kMorthaneStrikes)
        return kMorthaneStrikes;
    return fighter == kAttunedFighter ? std::span<const char* const>(kAttunedMoves) : kMorthaneMoves;
}

// The abilities whose running keeps a fighter busy.
std::span<const char* const> heldOf(Kind kind)
{
    if (kind == Kind::kMirefang)
        return kMirefangAbilities;
    if (kind == Kind::kRuzz)
        return kRuzzMoves;
    if (kind == Kind::kClaws)
        return kClawMoves;
    if (kind == Kind::kMorthaneStrikes)
        return kMorthaneStrikes;
    return kMorthaneAbilities;
}

StageOptions bossRoom()
{
    StageOptions options;
    options.mAbilities.assign(std::begin(kMorthaneAbilities), std::end(kMorthaneAbilities));
    options.mBuffs = {"Buff_Boss_Morthane_Persistent",
                      "Buff_Boss_Morthane_Hit_Reaction",
                      "Buff_Boss_Morthane_P1",
                      "Buff_Boss_Morthane_HardMode",
                      "Buff_SpiritualAttunement_Ooze",
                      "Buff_Engaged",
                      "Buff_ActorScaling_HealthCalculator",
                      "Buff_Standard_HitReaction",
                      "Buff_Boss",
                      "Buff_Boss_HitReaction_Morthane",
                      "Buff_Currency_GrantOnDeath",
                      "Buff_EnemyActor",
                      "Buff_AbilityWarningIndicator",
                      "Buff_AbilityWarningIndicator_Line",
                      "Buff_AbilityWarningIndicator_Cone60",
                      "Buff_AbilityWarningIndicator_Cone150",
                      // The moving attacks': hiding, untouchable carriers,
                      // the dashes' speed, the areas they leave.
                      "Buff_Marker_DoNotTarget",
                      "Buff_Intangibility",
                      "Buff_Invulnerability",
                      "Buff_HideMesh",
                      "Buff_Intangibility_Duration",
                      "Buff_Invulnerability_Duration",
                      "Buff_HidePlaque_Duration",
                      "Buff_SelfProjectileMarker",
                      "Buff_SelfSpeed",
                      "Buff_IncreaseStance",
                      "Buff_DestroyBearerOnEnd",
                      "Buff_AreaEffect_PreSpawn",
                      "Buff_AOE_ShadowFlame_Nova",
                      "Buff_AOE_ShadowFlame_Wall",
                      "Buff_AOE_Frost_Strike_Default"};
    // The areas' records, loaded before the bosses build their abilities;
    // the props bring the effects locator the novas stand on.
    options.mShippedDocuments = {"build://Definitions/Effects/Flame.def", "build://Definitions/Effects/Fluids.def"};
    options.mbShippedDocumentsFirst = true;
    options.mbShippedProps = true;
    options.mHeroes = kHeroes;
    options.mbMovable = true;
    return options;
}

StageOptions mirefangRoom()
{
    StageOptions options;
    options.mAbilities.assign(std::begin(kMirefangMoves), std::end(kMirefangMoves));
    options.mDeathAbilities = {kRatDeath};
    options.mKeyedAbilities = {{"Mirefang_ChaseLunge_Success", "Mirefang_ChaseLunge_Success"},
                               {"Mirefang_Hit_Reaction", "Mirefang_Hit_Reaction"}};
    options.mBuffs = {"Buff_Boss_Mirefang_Persistent",
                      "Buff_Mirefang_Hit_Reaction",
                      "Buff_Boss_Mirefang_HardMode",
                      "Buff_ActorScaling_HealthCalculator",
                      "Buff_Standard_HitReaction",
                      "Buff_Boss",
                      "Buff_Boss_HitReaction_Mirefang",
                      "Buff_ActorScaling_Radar",
                      "Buff_Currency_GrantOnDeath",
                      "Buff_EnemyActor",
                      "Buff_SelfSpeed",
                      "Buff_HideMesh",
                      "Buff_AbilityWarningIndicator_Line",
                      "Buff_AbilityWarningIndicator_Cone60",
                      "Buff_AbilityWarningIndicator_Cone90",
                      kMultiKillCounter,
                      "Buff_Boss_Mirefang_MultiKill_PlayerStatSetter",
                      "Buff_Intangibility",
                      "Buff_HidePlaque"};
    options.mShippedDocuments = {"build://Definitions/Enemies/Rats.def"};
    options.mHeroes = kHeroes;
    // Each tier's first fighter a Mirefang, the others his lane's rats.
    options.mEnemiesPerTier = 1 + kRatsPerLane;
    options.mbMovable = true;
    options.mbShippedProps = true;
    return options;
}

StageOptions ruzzRoom()
{
    StageOptions options;
    options.mAbilities.assign(std::begin(kRuzzMoves), std::end(kRuzzMoves));
    options.mBuffs = {"Buff_Boss_Ruzz_Variant_Default",
                      "Buff_HideMesh",
                      "Buff_AbilityWarningIndicator",
                      "Buff_DestroyBearerOnEnd",
                      "Buff_Increase_AttackSpeed",
                      "Buff_IncreaseStance",
                      "Buff_Engaged",
                      kMortarZone,
                      kOozeNova};
    options.mShippedDocuments = {"build://Definitions/Effects/Flame.def", "build://Definitions/Effects/Fluids.def"};
    options.mbShippedDocumentsFirst = true;
    options.mbShippedProps = true;
    options.mHeroes = kHeroes;
    options.mbMovable = true;
    return options;
}

StageOptions clawArena()
{
    StageOptions options;
    options.mAbilities.assign(std::begin(kClawMoves), std::end(kClawMoves));
    options.mBuffs = {"Buff_Boss_Morthane_ShadowClaw_FireShot",
                      kClawMarker,
                      "Buff_Engaged",
                      "Buff_DontDash_Marker",
                      "Buff_Increase_AttackSpeed",
                      kCore,
                      "Buff_Boss_Morthane_ShadowCore_Explosion1",
                      "Buff_Boss_Morthane_ShadowCore_Explosion2"};
    options.mbShippedProps = true;
    options.mHeroes = kHeroes;
    options.mbMovable = true;
    return options;
}

StageOptions stageOf(Kind kind)
{
    switch (kind) {
    case Kind::kMorthane:
    case Kind::kMorthaneStrikes:
        return bossRoom();
    case Kind::kMirefang:
        return mirefangRoom();
    case Kind::kRuzz:
        return ruzzRoom();
    case Kind::kClaws:
        break;
    }
    return clawArena();
}

void give(CActor* actor, const char* buff) { Kiv::Bench::giveBuff(actor, buff); }

void setBase(CActor* actor, uint32_t attribute, float value)
{
    if (auto* set = findChild<CAttributeSet>(actor))
        set->setBase(attribute, value);
}

uint64_t worldIdOf(const CActor& actor) { return getWorldId(const_cast<CActor*>(&actor)); }

// What Morthane's check run saw: the fracture's areas and the novas (their
// carriers, each once), and the pursuits, bursts and leaps started.
struct MoveWatch {
    std::set<uint64_t> mFractureAreas;
    std::set<uint64_t> mNovas;
    std::set<uint64_t> mMortarZones;
    std::set<uint64_t> mOozeNovas;
    std::set<uint64_t> mClaws;
    std::set<uint64_t> mCoreShots;
    uint32_t mPursuits = 0;
    uint32_t mBursts = 0;
    uint32_t mLeaps = 0;
    uint32_t mClawCasts = 0;
    // Mirefang's pack: the rats struck down (set by the room at the end), and
    // the frames on which a Mirefang carried the rat multi-kill counter.
    uint32_t mRatsDown = 0;
    uint32_t mCounterFrames = 0;
    // The live actors beside the heroes.
    Kiv::Bench::ActorMean mActors;

    uint32_t meanActors() const { return mActors.mean(); }
    void look()
    {
        mActors.look();
        static const uint32_t kCounter = Kiv::Base::hashFnv1a(kMultiKillCounter);
        static const uint32_t kWall = Kiv::Base::hashFnv1a("Buff_AOE_ShadowFlame_Wall");
        static const uint32_t kNova = Kiv::Base::hashFnv1a("Buff_AOE_ShadowFlame_Nova");
        static const uint32_t kMortar = Kiv::Base::hashFnv1a(kMortarZone);
        static const uint32_t kOoze = Kiv::Base::hashFnv1a(kOozeNova);
        static const uint32_t kClaw = Kiv::Base::hashFnv1a("Boss_Morthane_ShadowClaw_Projectile");
        static const uint32_t kCoreShot = Kiv::Base::hashFnv1a("Boss_Morthane_ShadowCore_Projectile");
        bool counter = false;
        findLiveInstance<CActor>([&](const CActor& actor) {
            const CBuffSet* buffs = findChild<CBuffSet>(&actor);
            counter = counter || (buffs && buffs->hasBuff(kCounter));
            if (buffs && buffs->hasBuff(kWall))
                mFractureAreas.insert(worldIdOf(actor));
            if (buffs && buffs->hasBuff(kNova))
                mNovas.insert(worldIdOf(actor));
            if (buffs && buffs->hasBuff(kMortar))
                mMortarZones.insert(worldIdOf(actor));
            if (buffs && buffs->hasBuff(kOoze))
                mOozeNovas.insert(worldIdOf(actor));
            return false;
        });
        mCounterFrames += counter ? 1 : 0;
        findLiveInstance<CShot>([&](const CShot& shot) {
            const uint32_t tag = getSlotTag(const_cast<CShot*>(&shot));
            if (tag == kClaw)
                mClaws.insert(getWorldId(const_cast<CShot*>(&shot)));
            if (tag == kCoreShot)
                mCoreShots.insert(getWorldId(const_cast<CShot*>(&shot)));
            return false;
        });
    }
    // A started ability of the moves counted.
    void started(const char* name)
    {
        const std::string move = name;
        if (move.starts_with("Boss_Morthane_ShadowPursuit_Success"))
            ++mBursts;
        else if (move.starts_with(kPursuit))
            ++mPursuits;
        else if (move == kLeap)
            ++mLeaps;
        else if (move == kClawMoves[0])
            ++mClawCasts;
    }
    bool complete(Kind kind) const
    {
        if (kind == Kind::kMirefang)
            return mRatsDown == kRatsPerLane * kHeroes && mCounterFrames > 0;
        if (kind != Kind::kMorthane && kind != Kind::kRuzz && kind != Kind::kClaws)
            return true;
        if (kind == Kind::kRuzz)
            return !mMortarZones.empty() && !mOozeNovas.empty();
        // Every cast's points fired, but the last cast's, which the run's
        // end may cut short.
        if (kind == Kind::kClaws)
            return mClawCasts > 1 && mClaws.size() >= kClawPoints * (mClawCasts - 1) &&
                   mClaws.size() <= kClawPoints * mClawCasts && !mCoreShots.empty();
        return !mFractureAreas.empty() && !mNovas.empty() && mPursuits > 0 && mBursts > 0 && mLeaps > 0;
    }
};

// The host and its room, set up once per run; the fighters stand 4 in front
// of the heroes, each facing his own (Mirefangs 9 in front, their lanes'
// rats between).
class Room {
public:
    explicit Room(Kind kind)
        : mTimebase(1, 1, true), mbRoles((Kiv::Solvane::registerStartupTypes(), setServer(true), true)),
          mKind(kind), mStage(stageOf(kind))
    {
        if (!mStage.ready())
            return;
        const uint32_t perTier = mStage.enemiesPerTier();
        std::vector<CActor*> rats;
        for (uint32_t tier = 0; tier < kTierCount; ++tier)
            for (uint32_t i = 0; i < perTier; ++i) {
                CActor* actor = mStage.enemy(tier, i);
                if (i == 0 || mKind != Kind::kMirefang)
                    mFighters.push_back(actor);
                else
                    rats.push_back(actor);
            }
        for (size_t i = 0; i < mFighters.size(); ++i) {
            CActor* fighter = mFighters[i];
            const float x = float(i % 8) * 2.0f - 7.0f + (mFighters.size() <= 4 ? 4.0f : 0.0f);
            const float z = mKind == Kind::kMirefang ? kMirefangLane : 3.0f + float(i / 8) * 1.5f;
            Stage::place(fighter, {x, 0.0f, z}, {0.0f, 0.0f, -1.0f});
            if (mKind == Kind::kRuzz) {
                give(fighter, "Buff_Boss_Ruzz_Variant_Default");
                continue;
            }
            if (mKind == Kind::kClaws)
                continue;
            if (mKind == Kind::kMirefang) {
                give(fighter, "Buff_Boss_Mirefang_Persistent");
                give(fighter, "Buff_Mirefang_Hit_Reaction");
                if (i == 1)
                    give(fighter, "Buff_Boss_Mirefang_HardMode");
                // His lane's rats, on his team, as their records.
                for (uint32_t r = 0; r < kRatsPerLane; ++r) {
                    CActor* rat = rats[i * kRatsPerLane + r];
                    rat->mDefinitionId = Kiv::Base::hashFnv1a(kLaneRats[r]);
                    Stage::place(rat, {x, 0.0f, 3.0f + float(r) * 1.5f}, {0.0f, 0.0f, -1.0f});
                }
                continue;
            }
            give(fighter, "Buff_Boss_Morthane_Persistent");
            give(fighter, "Buff_Boss_Morthane_Hit_Reaction");
            give(fighter, "Buff_Boss_Morthane_P1");
            if (i == 1)
                give(fighter, "Buff_Boss_Morthane_HardMode");
            if (i == 2)
                give(fighter, "Buff_SpiritualAttunement_Ooze");
        }
        mStage.frame(kFrame);
        for (CActor* fighter : mFighters) {
            setBase(fighter, 1, kBossHealth);
            setBase(fighter, 0, kBossHealth);
        }
        for (size_t r = 0; r < rats.size(); ++r) {
            setBase(rats[r], 1, kLaneRatHealth[r % kRatsPerLane]);
            setBase(rats[r], 0, kLaneRatHealth[r % kRatsPerLane]);
        }
        for (CActor* hero : mStage.heroes()) {
            setBase(hero, 1, kHeroHealth);
            setBase(hero, 0, kHeroHealth);
        }
        mStage.frame(kFrame);
        for (CActor* hero : mStage.heroes())
            mHealth.push_back(getAttributeVector(hero, 0).x);
        mNext.assign(mFighters.size(), 0);
        mRatDying.assign(rats.size(), 0);
        // Each fighter's held abilities, looked up once (null where one is
        // missing).
        for (CActor* fighter : mFighters)
            for (const char* name : heldOf(mKind))
                mAbilities.push_back(Stage::ability(fighter, name));
        mRunning.assign(mAbilities.size(), false);
    }
    ~Room()
    {
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
        setServer(false);
    }

    bool ready() const { return mStage.ready() && !mHealth.empty(); }
    // 60 s of the room; the least damage any hero took. With a watch, what
    // the moves did is noted frame by frame.
    float run(MoveWatch* watch = nullptr)
    {
        for (uint32_t frame = 0; frame < kFrames; ++frame) {
            for (size_t i = 0; i < mFighters.size(); ++i) {
                CActor* hero = mStage.hero(uint32_t(i % kHeroes));
                // In the arena only the first fighter casts.
                if (isIdle(i) && (mKind != Kind::kClaws || i == 0)) {
                    const std::span<const char* const> moves = movesOf(mKind, i);
                    Stage::play(mFighters[i], moves[mNext[i]], hero);
                    mNext[i] = (mNext[i] + 1) % uint32_t(moves.size());
                }
            }
            if (mKind == Kind::kClaws)
                burstCores(frame);
            mStage.frame(kFrame);
            if (mKind == Kind::kMirefang)
                playRatDeaths();
            if (watch)
                note(*watch);
        }
        if (watch)
            watch->mRatsDown = ratsDown();
        float least = -1.0f;
        for (size_t h = 0; h < mStage.heroes().size(); ++h) {
            const float taken = mHealth[h] - getAttributeVector(mStage.heroes()[h], 0).x;
            least = least < 0.0f || taken < least ? taken : least;
        }
        return least;
    }

private:
    // Each lane's rat that fell plays its death once, as a rat does when it
    // dies; the death removes it at its end.
    void playRatDeaths()
    {
        for (uint32_t tier = 0; tier < kTierCount; ++tier)
            for (uint32_t i = 1; i < mStage.enemiesPerTier(); ++i) {
                CActor* rat = mStage.enemy(tier, i);
                uint8_t& dying = mRatDying[tier * kRatsPerLane + i - 1];
                if (rat && !dying && getAttributeVector(rat, 0).x <= 0.0f) {
                    Stage::play(rat, kRatDeath, rat);
                    dying = 1;
                }
            }
    }
    // The lanes' rats gone or at no health.
    uint32_t ratsDown() const
    {
        uint32_t down = 0;
        for (uint32_t tier = 0; tier < kTierCount; ++tier)
            for (uint32_t i = 1; mKind == Kind::kMirefang && i < mStage.enemiesPerTier(); ++i) {
                CActor* rat = mStage.enemy(tier, i);
                down += !rat || getAttributeVector(rat, 0).x <= 0.0f ? 1 : 0;
            }
        return down;
    }
    // Every kCoreEvery frames a core stands in the middle of the heroes; the
    // frame after, it detonates into its burst (and takes itself away).
    void burstCores(uint32_t frame)
    {
        CActor* boss = mFighters.front();
        if (frame % kCoreEvery == 0) {
            ActionActorCreate create(Kiv::Solvane::SharedHeaderConstants::kGenericEffectsLocatorArchetype,
                                     Kiv::Base::hashFnv1a("*GenericEffectsLocator*"), 0, 0, {0.0f, 0.0f, 1.5f},
                                     {0.0f, 0.0f, 1.0f}, 0);
            create.execute(false);
            if (CActor* core = create.mActor.resolve()) {
                core->mTeam = boss->mTeam;
                ActionApplyBuff(ActorReference(boss), ActorReference(core), Kiv::Base::hashFnv1a(kCore), 0, 0, 0, 0,
                                -1.0f, 1, 0.0f, 0.0f, 0.0f, 0, 0)
                    .execute(false);
                mCore = create.mActor;
            }
        } else if (frame % kCoreEvery == 1 && mCore.resolve()) {
            ActionSignalBuffEvent(mCore, Kiv::Base::hashFnv1a("Detonate_Attuned"), 0, 0, 0, 0).execute(false);
            mCore = ActorReference();
        }
    }
    // No ability of the fighter runs; for Morthane, none is queued for him
    // either (the leap a fracture queues, a pursuit's burst).
    bool isIdle(size_t fighter) const
    {
        const size_t held = heldOf(mKind).size();
        for (size_t k = fighter * held; k < (fighter + 1) * held; ++k)
            if (mAbilities[k] && mAbilities[k]->isRunning())
                return false;
        return (mKind != Kind::kMorthane && mKind != Kind::kMorthaneStrikes) ||
               !CQueuedAbility::findFront(mFighters[fighter]);
    }
    void note(MoveWatch& watch)
    {
        watch.look();
        const std::span<const char* const> held = heldOf(mKind);
        for (size_t k = 0; k < mAbilities.size(); ++k) {
            const bool running = mAbilities[k] && mAbilities[k]->isRunning();
            if (running && !mRunning[k])
                watch.started(held[k % held.size()]);
            mRunning[k] = running;
        }
    }

    Kiv::Testing::ScopedTimebase mTimebase;
    bool mbRoles;
    Kind mKind;
    Stage mStage;
    // The fighters that play their moves (not Mirefang's lanes' rats).
    std::vector<CActor*> mFighters;
    std::vector<uint8_t> mRatDying;
    std::vector<float> mHealth;
    std::vector<uint32_t> mNext;
    std::vector<CAbility*> mAbilities;
    std::vector<bool> mRunning;
    ActorReference mCore;
};

// The mean of live actors beside the heroes in each kind's check run, and
// the fixture's enemies per tier for as many.
uint32_t gMeanActors[kKinds] = {};
uint32_t gFixturePerTier[kKinds] = {};
constexpr const char* kKindNames[kKinds] = {"Morthane", "Mirefang", "Ruzz", "claw arena", "Morthane's strikes"};

// Once per fixture size: the fixture room of `perTier` enemies per tier
// hurts every hero and holds its 4 x perTier enemies throughout (its mean of
// live actors beside the heroes, the same count as the boss rooms', is
// that). The mean, or 0.
uint32_t checkedFixture(uint32_t perTier)
{
    static std::vector<int> means;
    if (perTier < means.size() && means[perTier] >= 0)
        return uint32_t(means[perTier]);
    if (perTier >= means.size())
        means.resize(perTier + 1, -1);
    Kiv::Bench::FixtureRoom fixture(perTier);
    Kiv::Bench::ActorMean actors;
    const std::vector<float> damage = fixture.ready() ? fixture.run(&actors) : std::vector<float>();
    const bool hurt = !damage.empty() && *std::min_element(damage.begin(), damage.end()) > 0.0f;
    means[perTier] = hurt && actors.mean() == perTier * kTierCount ? int(actors.mean()) : 0;
    if (!means[perTier])
        std::fprintf(stderr, "the fixture room of %u enemies: %s, least damage to a hero %.3f, mean actors %u\n",
                     perTier * kTierCount, fixture.ready() ? "ready" : "not built",
                     damage.empty() ? -1.0 : double(*std::min_element(damage.begin(), damage.end())), actors.mean());
    return uint32_t(means[perTier]);
}

// Once: each room hurts every hero; Morthane's besides drops the fracture's
// areas, sets novas off and runs a pursuit, its burst and a leap; Mirefang's
// strikes down his lanes' rats, counting them in his multi-kill counter.
// Then the fixture room of as many actors is checked.
bool checkOnce(Kind kind)
{
    static int checked[kKinds] = {-1, -1, -1, -1, -1};
    int& result = checked[int(kind)];
    if (result >= 0)
        return result == 1;
    MoveWatch watch;
    {
        Room room(kind);
        const float least = room.ready() ? room.run(&watch) : -1.0f;
        result = least > 0.0f && watch.complete(kind) ? 1 : 0;
        gMeanActors[int(kind)] = watch.meanActors();
        if (!result)
            std::fprintf(stderr, "%s room: %s, least damage to a hero %.3f\n", kKindNames[int(kind)],
                         room.ready() ? "ready" : "not built", double(least));
    }
    if (!result) {
        std::fprintf(stderr,
                     "%s room: %zu fracture areas, %zu novas, %u pursuits, %u bursts, %u leaps, %zu mortar zones, "
                     "%zu ooze novas, %zu claws of %u casts, %u rats down, %u frames of the multi-kill counter\n",
                     kKindNames[int(kind)], watch.mFractureAreas.size(), watch.mNovas.size(), watch.mPursuits,
                     watch.mBursts, watch.mLeaps, watch.mMortarZones.size(), watch.mOozeNovas.size(),
                     watch.mClaws.size(), watch.mClawCasts, watch.mRatsDown, watch.mCounterFrames);
        return false;
    }
    gFixturePerTier[int(kind)] = Kiv::Bench::fixturePerTier(gMeanActors[int(kind)]);
    if (!checkedFixture(gFixturePerTier[int(kind)])) {
        result = 0;
        return false;
    }
    return true;
}

// The boss room's row, or (with `fixture`) the fixture room of as many
// actors; "actors" is the room's mean of live actors beside the heroes.
void runRoom(benchmark::State& state, Kind kind, bool fixture)
{
    if (!checkOnce(kind)) {
        state.SkipWithError("the room's check failed (see the line above)");
        return;
    }
    const double gameSeconds = double(kFrames) * double(kFrame);
    if (fixture) {
        const uint32_t perTier = gFixturePerTier[int(kind)];
        state.counters["actors"] = double(checkedFixture(perTier));
        Kiv::Bench::timeRoomRuns(state, gameSeconds, "fixture room", [perTier] { return Kiv::Bench::FixtureRoom(perTier); },
                                 [](Kiv::Bench::FixtureRoom& room) -> const char* {
                                     benchmark::DoNotOptimize(room.run());
                                     return nullptr;
                                 });
        return;
    }
    state.counters["actors"] = double(gMeanActors[int(kind)]);
    Kiv::Bench::timeRoomRuns(state, gameSeconds, "room", [kind] { return Room(kind); }, [](Room& room) -> const char* {
        benchmark::DoNotOptimize(room.run());
        return nullptr;
    });
}

// Each room's row, then the fixture room of as many actors.
void BM_BossRoomMorthaneStrikes(benchmark::State& state) { runRoom(state, Kind::kMorthaneStrikes, false); }
BENCHMARK(BM_BossRoomMorthaneStrikes)->Unit(benchmark::kMillisecond);

void BM_BossRoomMorthaneStrikesFixture(benchmark::State& state) { runRoom(state, Kind::kMorthaneStrikes, true); }
BENCHMARK(BM_BossRoomMorthaneStrikesFixture)->Unit(benchmark::kMillisecond);

void BM_BossRoomMorthane(benchmark::State& state) { runRoom(state, Kind::kMorthane, false); }
BENCHMARK(BM_BossRoomMorthane)->Unit(benchmark::kMillisecond);

void BM_BossRoomMorthaneFixture(benchmark::State& state) { runRoom(state, Kind::kMorthane, true); }
BENCHMARK(BM_BossRoomMorthaneFixture)->Unit(benchmark::kMillisecond);

void BM_BossRoomMirefang(benchmark::State& state) { runRoom(state, Kind::kMirefang, false); }
BENCHMARK(BM_BossRoomMirefang)->Unit(benchmark::kMillisecond);

void BM_BossRoomMirefangFixture(benchmark::State& state) { runRoom(state, Kind::kMirefang, true); }
BENCHMARK(BM_BossRoomMirefangFixture)->Unit(benchmark::kMillisecond);

void BM_BossRoomRuzz(benchmark::State& state) { runRoom(state, Kind::kRuzz, false); }
BENCHMARK(BM_BossRoomRuzz)->Unit(benchmark::kMillisecond);

void BM_BossRoomRuzzFixture(benchmark::State& state) { runRoom(state, Kind::kRuzz, true); }
BENCHMARK(BM_BossRoomRuzzFixture)->Unit(benchmark::kMillisecond);

void BM_BossRoomMorthaneClaws(benchmark::State& state) { runRoom(state, Kind::kClaws, false); }
BENCHMARK(BM_BossRoomMorthaneClaws)->Unit(benchmark::kMillisecond);

void BM_BossRoomMorthaneClawsFixture(benchmark::State& state) { runRoom(state, Kind::kClaws, true); }
BENCHMARK(BM_BossRoomMorthaneClawsFixture)->Unit(benchmark::kMillisecond);

// ---- the encounter rooms ----------------------------------------------------

namespace S = Kiv::Solvane;
namespace Mire = Kiv::Solvane::MirefangEncounter;
namespace Mort = Kiv::Solvane::MorthaneEncounter;
using Kiv::Bench::Arrival;

enum class Fight { kMorthane, kMirefang };

constexpr uint32_t kEncounterFrames = 60 * 60;
// Morthane's phase two begins this many frames into the timed fight.
constexpr uint32_t kPhase2Frame = 5 * 60;
constexpr uint32_t kTrackPlayers = Kiv::Base::hashFnv1a("Bench_TrackBossRoomPlayers");
constexpr const char* kHeroCharacters[kHeroes] = {"*Zevrakin*", "*Praxton*", "*Yuskavarin*", "*Jexamunde*"};

// The heroes tracked as the run's players, as the chapter flow tracks them
// (the encounter builder spawns around them).
void buildTrackPlayers(CLevelLogic* logic)
{
    ScratchArena scope;
    ScratchArena::open(&scope, &logic->mArena);
    auto* start = createCallback<LevelLogicCallback_Start>(logic);
    S::RogueSteps::append(start, S::RogueSteps::selectFiltered(&S::ActorQueryPresets::livingHeroes));
    S::RogueSteps::append(start, S::EncounterSteps::trackSelected(S::EncounterHelperIds::kTrackedPlayersSet));
    S::RogueSteps::append(start, S::RogueSteps::clearSelection());
    ScratchArena::close(&scope);
}

uint32_t bearers(const char* buff)
{
    uint32_t count = 0;
    const uint32_t marker = Kiv::Base::hashFnv1a(buff);
    findLiveInstance<CActor>([&](const CActor& actor) {
        const CBuffSet* buffs = findBuffSet(const_cast<CActor*>(&actor));
        count += buffs && buffs->hasBuff(marker) ? 1 : 0;
        return false;
    });
    return count;
}

void setLifetimeStat(uint32_t stat, float value, uint32_t key = 0)
{
    if (S::GameStateRecord* record = S::GameStateRecord::instance())
        record->mLifetime.mStats.setValue(stat, key, value);
}

// A boss room on the host. With arrivals it is the baseline: no level logic
// of the fight runs and the arrivals are spawned as they came; without, the
// encounter runs (recording what arrives when `record` is set).
class EncounterRoom {
public:
    EncounterRoom(Fight fight, const std::vector<Arrival>* arrivals, bool record = false)
        : mTimebase(1, 1, true), mbLinked((S::registerStartupTypes(), S::HeroCore::linkDefinitions(), true)), mFight(fight),
          mFlow(fight == Fight::kMirefang ? "Sewers" : "Rooftops", 5, S::GameRole::kHost, true),
          mpArrivals(arrivals), mbRecord(record), mReplay(arrivals)
    {
        if (!mFlow.ready() || !Kiv::Testing::useShippedChapter(mFlow.world(), mFight == Fight::kMirefang ? "Sewers" : "Rooftops"))
            return;
        Kiv::Testing::seedRunDraws(272);
        foldBuffDefinitions();
        CGameSession* session = CGameSession::findLive();
        if (!session)
            session = mFlow.world().addSession();
        if (session)
            session->setLevel(CLevel::findLive());
        setServer(true);
        // The heroes' buffs keep their descriptor for as long as they stand.
        static const BuffDescriptor vonnel{"Buff_Vonnel", 0, 1, 0, 1, {}, 0};
        for (uint32_t i = 0; i < kHeroes; ++i) {
            CActor* hero = mFlow.world().addPlayer();
            if (!hero)
                return;
            hero->mTeam = 1;
            hero->mDefinitionId = Kiv::Base::hashFnv1a(kHeroCharacters[i]);
            hero->setTransformFromFacing({146.0f + float(i) * 3.0f, 0.0f, mFight == Fight::kMirefang ? 140.0f : 145.0f},
                                         {0.0f, 0.0f, 1.0f});
            changeWorldFlags(hero, 0x1 | 0x20 | 0x20000 | kActorFlagNetworked, true);
            createComponent(hero, CBuffSet::sTypeIndex);
            mFlow.world().addBuff(hero, vonnel, 1);
            mHeroes.push_back(hero);
        }
        S::PlayerSlots::assign(mHeroes[0], 0);
        ActorHelpers::setLocalPlayerActor(mHeroes[0], 0, 0);
        LevelLogicDefinitionRegistry::registerDefinition(kTrackPlayers, &buildTrackPlayers);
        mFlow.instantiate("Bench_TrackBossRoomPlayers");
        if (mFight == Fight::kMirefang)
            Kiv::Testing::placeMirefangBossRoom();
        else
            Kiv::Testing::placeMorthaneBossRoom();
        // A profile that fought nothing yet; Mirefang's fight draws the
        // GrimVelk variant (90 GrimVelks defeated, never fought).
        for (uint32_t stat : {187u, 188u, 189u, 190u, 220u, 247u, 248u, 249u, 257u})
            setLifetimeStat(stat, 0.0f);
        setLifetimeStat(Mire::kStatBossKills, 0.0f, Kiv::Base::hashFnv1a(Mire::kBossActor));
        if (mFight == Fight::kMirefang)
            setLifetimeStat(187, 90.0f);
        if (mpArrivals) {
            mReplay.spawnUpTo(0);
        } else {
            // The intro, the entrance and the fight start, untimed.
            mLogic = mFlow.instantiate(mFight == Fight::kMirefang ? Mire::kName : Mort::kName);
            const uint32_t introFrames = (mFight == Fight::kMirefang ? 8 : 10) * 60;
            for (uint32_t frame = 0; frame < introFrames; ++frame)
                step();
            mLog.note(0);
        }
        mbReady = !mHeroes.empty() && (mpArrivals || mLogic.resolve());
    }
    ~EncounterRoom()
    {
        S::PlayerSlots::assign(nullptr, 0);
        ActorHelpers::clearLocalPlayers();
        setServer(false);
    }
    EncounterRoom(const EncounterRoom&) = delete;
    EncounterRoom& operator=(const EncounterRoom&) = delete;

    bool ready() const { return mbReady; }

    // 60 s of the fight at 60 Hz.
    void run()
    {
        for (uint32_t frame = 0; frame < kEncounterFrames; ++frame) {
            if (mpArrivals) {
                if (frame > 0)
                    mReplay.spawnUpTo(frame);
            } else if (mFight == Fight::kMirefang && frame == 0) {
                raiseFromBoss(Mire::kAmbushStageStart);
                raiseFromBoss(Mire::kAutoWavesDanceDanceEvolution);
            } else if (mFight == Fight::kMorthane && frame == kPhase2Frame) {
                mFlow.raiseOnAll(Mort::kPhase2Transition);
            }
            step();
            if (mbRecord) {
                mLog.note(frame + 1);
                mWaves = std::max(mWaves, bearers("Buff_Wave_Common") + bearers("Buff_Wave_Hard"));
            }
        }
    }

    const std::vector<Arrival>& arrivals() const { return mLog.arrivals(); }
    uint32_t spawned() const { return mReplay.spawned(); }
    uint32_t wavesAtOnce() const { return mWaves; }

private:
    void step() { mFlow.frame(kFrame); }
    void raiseFromBoss(uint32_t event)
    {
        LevelEventArgs arguments;
        CActor* boss = nullptr;
        findLiveInstance<CActor>([&](const CActor& actor) {
            if (actor.mDefinitionId == Kiv::Base::hashFnv1a(Mire::kBossActor))
                boss = const_cast<CActor*>(&actor);
            return false;
        });
        if (boss)
            arguments.mActorA = WeakHandle(boss);
        CLevelLogic::fireOnAll(event, &arguments);
    }
    Kiv::Testing::ScopedTimebase mTimebase;
    bool mbLinked;
    Fight mFight;
    S::Testing::RogueFlowWorld mFlow;
    const std::vector<Arrival>* mpArrivals;
    bool mbRecord;
    bool mbReady = false;
    std::vector<CActor*> mHeroes;
    WeakHandle mLogic;
    Kiv::Bench::ArrivalLog mLog;
    Kiv::Bench::ArrivalReplay mReplay;
    uint32_t mWaves = 0;
};

// Once per fight: the encounter's run recorded and checked (its boss and
// at least two adds arrive; Mirefang's waves fly), then its baseline
// replayed and checked to bring every arrival in. The arrivals, or null.
const std::vector<Arrival>* checkedArrivals(Fight fight)
{
    static int checked[2] = {-1, -1};
    static std::vector<Arrival> arrivals[2];
    int& result = checked[int(fight)];
    if (result >= 0)
        return result == 1 ? &arrivals[int(fight)] : nullptr;
    const char* name = fight == Fight::kMirefang ? "Mirefang" : "Morthane";
    const uint32_t boss = Kiv::Base::hashFnv1a(fight == Fight::kMirefang ? Mire::kBossActor : Mort::kBossActor);
    result = 0;
    {
        EncounterRoom room(fight, nullptr, true);
        if (!room.ready()) {
            std::fprintf(stderr, "%s encounter room: not built\n", name);
            return nullptr;
        }
        room.run();
        arrivals[int(fight)] = room.arrivals();
        size_t bosses = 0;
        for (const Arrival& arrival : room.arrivals())
            bosses += arrival.mDefinition == boss ? 1 : 0;
        const size_t adds = room.arrivals().size() - bosses;
        const bool waves = fight != Fight::kMirefang || room.wavesAtOnce() > 0;
        if (bosses != 1 || adds < 2 || !waves) {
            std::fprintf(stderr, "%s encounter room: %zu bosses, %zu adds, %u waves at once\n", name, bosses, adds,
                         room.wavesAtOnce());
            return nullptr;
        }
    }
    {
        EncounterRoom baseline(fight, &arrivals[int(fight)]);
        if (!baseline.ready())
            return nullptr;
        baseline.run();
        if (baseline.spawned() != arrivals[int(fight)].size()) {
            std::fprintf(stderr, "%s baseline room: %u of %zu arrivals spawned\n", name, baseline.spawned(),
                         arrivals[int(fight)].size());
            return nullptr;
        }
    }
    result = 1;
    return &arrivals[int(fight)];
}

void runEncounterRoom(benchmark::State& state, Fight fight, bool baseline)
{
    const std::vector<Arrival>* arrivals = checkedArrivals(fight);
    if (!arrivals) {
        state.SkipWithError("the encounter room's check failed");
        return;
    }
    Kiv::Bench::timeRoomRuns(
        state, double(kEncounterFrames) * double(kFrame), baseline ? "baseline room" : "encounter room",
        [fight, baseline, arrivals] { return EncounterRoom(fight, baseline ? arrivals : nullptr); },
        [](EncounterRoom& room) -> const char* {
            room.run();
            return nullptr;
        });
}

void BM_BossEncounterMorthane(benchmark::State& state) { runEncounterRoom(state, Fight::kMorthane, false); }
BENCHMARK(BM_BossEncounterMorthane)->Unit(benchmark::kMillisecond);

void BM_BossEncounterMorthaneBaseline(benchmark::State& state) { runEncounterRoom(state, Fight::kMorthane, true); }
BENCHMARK(BM_BossEncounterMorthaneBaseline)->Unit(benchmark::kMillisecond);

void BM_BossEncounterMirefang(benchmark::State& state) { runEncounterRoom(state, Fight::kMirefang, false); }
BENCHMARK(BM_BossEncounterMirefang)->Unit(benchmark::kMillisecond);

void BM_BossEncounterMirefangBaseline(benchmark::State& state) { runEncounterRoom(state, Fight::kMirefang, true); }
BENCHMARK(BM_BossEncounterMirefangBaseline)->Unit(benchmark::kMillisecond);

// ---- Ruzz's mini-boss room and the Streets gauntlet -------------------------

namespace Ruzz = Kiv::Solvane::RuzzEncounter;
namespace TandW = Kiv::Solvane::TandWEncounter;

enum class Scene { kRuzz, kGauntlet };

constexpr uint32_t kRuzzFrames = 60 * 60;
constexpr uint32_t kGauntletFrames = 120 * 60;
// The boss's add requests in the timed fight, with the frame each is raised
// on (as his buffs raise them, with him as the event's actor).
struct AddRequest {
    uint32_t mFrame;
    uint32_t mEvent;
};
constexpr AddRequest kRuzzRequests[] = {{0, Kiv::Solvane::Ruzz::kAddsNibbotPack},
                                        {120, Kiv::Solvane::Ruzz::kAddsGrimVelkMelee},
                                        {240, Kiv::Solvane::Ruzz::kAddsSuperSoldier},
                                        {360, Kiv::Solvane::Ruzz::kAddsGrimVelkMelee},
                                        {480, Kiv::Solvane::Ruzz::kAddsGrimVelkCrossbow},
                                        {600, Kiv::Solvane::Ruzz::kAddsSuperSoldier}};
// The gauntlet's count as the room's level data starts it; a total it does
// not reach within the two minutes, so it spawns throughout.
constexpr int32_t kGauntletTotal = 40;
// Every 4.5 s (the gauntlet's interval), from 4 s on, a hero strikes down
// the living suppressors (each 3 s after it came).
constexpr uint32_t kStrikeAfter = 4 * 60;
constexpr uint32_t kGauntletTickFrames = 270;
constexpr const char* kLevelStreets = "build://Levels/Streets.level";

uint32_t actorsOf(const char* definition)
{
    const uint32_t id = Kiv::Base::hashFnv1a(definition);
    uint32_t count = 0;
    findLiveInstance<CActor>([&](const CActor& actor) {
        count += actor.mDefinitionId == id && getAttributeVector(const_cast<CActor*>(&actor), 0).x > 0.0f ? 1 : 0;
        return false;
    });
    return count;
}

// What the check run saw.
struct SceneWatch {
    uint32_t mPeakEnemies = 0;
    // Every enemy seen, each once.
    std::set<uint64_t> mEnemies;
    // The live actors beside the heroes.
    Kiv::Bench::ActorMean mActors;
    // The adds (enemies other than Ruzz) seen running an ability.
    std::set<uint64_t> mFightingAdds;
    bool mbRuzzFought = false;
    // The walls' centre and segment actors, each once, and the frames on
    // which new walls lit (the sequencer's ticks).
    std::set<uint64_t> mWalls;
    std::set<uint64_t> mSegments;
    uint32_t mTicks = 0;
    uint32_t mPeakSuppressors = 0;

    uint32_t meanActors() const { return mActors.mean(); }
    void look(Scene scene)
    {
        mActors.look();
        if (scene == Scene::kGauntlet) {
            static const uint32_t kWall = Kiv::Base::hashFnv1a(TandW::ElectricWalls::kWallBuff);
            static const uint32_t kSegment = Kiv::Base::hashFnv1a(TandW::ElectricWalls::kSegmentBuff);
            const size_t walls = mWalls.size();
            findLiveInstance<CActor>([&](const CActor& actor) {
                const CBuffSet* buffs = findBuffSet(const_cast<CActor*>(&actor));
                if (buffs && buffs->hasBuff(kWall))
                    mWalls.insert(worldIdOf(actor));
                if (buffs && buffs->hasBuff(kSegment))
                    mSegments.insert(worldIdOf(actor));
                return false;
            });
            mTicks += mWalls.size() > walls ? 1 : 0;
            mPeakSuppressors = std::max(mPeakSuppressors, actorsOf("*Nibbots_Suppressor*"));
            return;
        }
        mPeakEnemies = std::max(mPeakEnemies, bearers("Buff_EnemyActor"));
        findLiveInstance<CActor>([&](const CActor& actor) {
            if (Kiv::Bench::isEnemy(actor))
                mEnemies.insert(worldIdOf(actor));
            return false;
        });
        const uint32_t ruzz = Kiv::Base::hashFnv1a("*Ruzz*");
        findLiveInstance<CAbility>([&](const CAbility& ability) {
            CActor* owner = ability.isRunning() ? findActor(const_cast<CAbility*>(&ability)) : nullptr;
            if (!owner || !Kiv::Bench::isEnemy(*owner))
                return false;
            if (owner->mDefinitionId == ruzz)
                mbRuzzFought = true;
            else
                mFightingAdds.insert(getWorldId(owner));
            return false;
        });
    }
};

// The room on the host, started as the scenarios start it: the shipped
// chapter and data, four heroes made as the session makes its players'
// heroes and tracked as the run's players. Ruzz's room:
// the Junkyard's mini-boss room (room 14, its first mini-boss spot), the
// encounter started as the room's mini-boss step starts it and its intro
// played untimed; the timed minute raises the boss's add requests of
// kRuzzRequests. The gauntlet: the Streets boss room with the shipped
// level's locators, the heroes at the gauntlet's entry, the gauntlet and the
// hard-mode wall sequencer started together; every 4.5 s a hero strikes
// the suppressors down.
class SceneRoom {
public:
    explicit SceneRoom(Scene scene)
        : mTimebase(1, 1, true), mbLinked((S::registerStartupTypes(), S::HeroCore::linkDefinitions(), true)),
          mScene(scene), mFlow(scene == Scene::kRuzz ? "Junkyard" : "Streets", scene == Scene::kRuzz ? 5 : 3,
                               S::GameRole::kHost, true)
    {
        const char* chapter = mScene == Scene::kRuzz ? "Junkyard" : "Streets";
        if (!mFlow.ready() || !Kiv::Testing::useShippedChapter(mFlow.world(), chapter))
            return;
        Kiv::Testing::seedRunDraws(1);
        foldBuffDefinitions();
        mFlow.sessionOnLevel();
        setServer(true);
        Kiv::Math::Vector3 at{198.0f, 0.0f, 90.0f};
        if (mScene == Scene::kGauntlet) {
            Kiv::Testing::placeShippedLocators(kLevelStreets, "Level_Streets");
            CLevel* level = CLevel::findLive();
            const CLocatorSet* locators = level ? level->getLocatorSet() : nullptr;
            if (!locators ||
                !locators->getPosition(Kiv::Base::hashFnv1a("Streets_Boss_Room_Section2_Entry"), at, false))
                return;
        }
        // The heroes as the session makes its players' heroes, with health
        // enough for the whole run.
        for (uint32_t i = 0; i < kHeroes; ++i) {
            CActor* hero = Kiv::Testing::BossFlow::spawnHero(kHeroCharacters[i], {at.x + float(i) * 3.0f, 0.0f, at.z},
                                                             {0.0f, 0.0f, 1.0f});
            if (!hero)
                return;
            Kiv::Testing::giveAttributes(hero, {{S::kAttributeHealthMax, kHeroHealth}, {S::kAttributeHealth, kHeroHealth}});
            mHeroes.push_back(hero);
        }
        S::PlayerSlots::assign(mHeroes[0], 0);
        ActorHelpers::setLocalPlayerActor(mHeroes[0], 0, 0);
        LevelLogicDefinitionRegistry::registerDefinition(kTrackPlayers, &buildTrackPlayers);
        mFlow.instantiate("Bench_TrackBossRoomPlayers");
        if (mScene == Scene::kRuzz) {
            mFlow.at({S::Testing::RogueFlowWorld::room(14, 5)}, 0);
            Kiv::Testing::placeBossRoomLocator(Kiv::Base::hashFnv1a("Junkyard_Room_14_MinibossA"), 194.0f, 104.0f,
                                               {"Junkyard_Room_14_MinibossA", "Junkyard_Room_14_Miniboss"});
            // A profile that met nothing yet: the long intro, the default
            // variant.
            if (S::GameStateRecord* record = S::GameStateRecord::instance())
                std::memset(record->mLifetime.mNarrative.mBits, 0, sizeof record->mLifetime.mNarrative.mBits);
            for (uint32_t stat : {189u, 190u, 257u, 285u, 286u, 287u, 288u, 289u})
                setLifetimeStat(stat, 0.0f);
            mLogic = mFlow.instantiate(Ruzz::kName);
            if (auto* started = componentAs<CLevelLogic>(mLogic.resolve())) {
                LevelEventArgs arguments;
                started->fire(S::EncounterIds::LevelLogic_OnInstantiated, &arguments);
            }
            for (uint32_t frame = 0; frame < 4 * 60; ++frame)
                mFlow.frame(kFrame);
            mbReady = mLogic.resolve() && ruzz();
        } else {
            namespace X = TandW::Sections;
            mFlow.at({S::Testing::RogueFlowWorld::room(0, 6)}, 0);
            mFlow.world().setLevelInt(S::kRogueVar_CurrentRoomChallenge, 1);
            mFlow.world().setLevelInt(X::kGauntletTotal, kGauntletTotal);
            mFlow.world().setLevelInt(X::kGauntletCounter, 0);
            mFlow.world().setLevelInt(X::kGauntletCounterLimit, 1);
            mFlow.world().setLevelInt(X::kGauntletSpawned, 0);
            mFlow.world().setLevelInt(X::kGauntletKilled, 0);
            mLogic = mFlow.instantiate("Boss_TandW_ArenaEvent");
            mSequencer = mFlow.instantiate("Boss_TandW_ElectricSlide_HardMode");
            mbReady = mLogic.resolve() && mSequencer.resolve();
        }
        for (CActor* hero : mHeroes)
            mHealth.push_back(getAttributeVector(hero, 0).x);
    }
    ~SceneRoom()
    {
        S::PlayerSlots::assign(nullptr, 0);
        ActorHelpers::clearLocalPlayers();
        setServer(false);
    }
    SceneRoom(const SceneRoom&) = delete;
    SceneRoom& operator=(const SceneRoom&) = delete;

    bool ready() const { return mbReady; }
    static uint32_t frames(Scene scene) { return scene == Scene::kRuzz ? kRuzzFrames : kGauntletFrames; }

    // The timed run; the damage all heroes took. With a watch, the room is
    // looked at after every frame.
    float run(SceneWatch* watch = nullptr)
    {
        const uint32_t count = frames(mScene);
        for (uint32_t frame = 0; frame < count; ++frame) {
            if (mScene == Scene::kRuzz) {
                for (const AddRequest& request : kRuzzRequests)
                    if (request.mFrame == frame)
                        raiseFromRuzz(request.mEvent);
            } else if (frame % kGauntletTickFrames == kStrikeAfter % kGauntletTickFrames) {
                strikeSuppressors();
            }
            mFlow.frame(kFrame);
            if (watch)
                watch->look(mScene);
        }
        float total = 0.0f;
        for (size_t h = 0; h < mHeroes.size(); ++h)
            total += mHealth[h] - getAttributeVector(mHeroes[h], 0).x;
        return total;
    }
    bool logicRuns() { return mLogic.resolve() != nullptr; }
    bool sequencerRuns() { return mSequencer.resolve() != nullptr; }
    int32_t levelInt(uint32_t key) const { return mFlow.levelInt(key, -1); }

private:
    static CActor* ruzz()
    {
        CActorSet* set = findTrackedSet(Ruzz::kSetRuzz);
        for (uint32_t i = 0; set && i < set->getCount(); ++i)
            if (CActor* actor = set->get(i); actor && actor->mDefinitionId == Kiv::Base::hashFnv1a("*Ruzz*"))
                return actor;
        return nullptr;
    }
    static void raiseFromRuzz(uint32_t event)
    {
        LevelEventArgs arguments;
        if (CActor* boss = ruzz())
            arguments.mActorA = WeakHandle(boss);
        CLevelLogic::fireOnAll(event, &arguments);
    }
    // A hero's hit for all of each living suppressor's health.
    void strikeSuppressors()
    {
        std::vector<CActor*> suppressors;
        const uint32_t id = Kiv::Base::hashFnv1a("*Nibbots_Suppressor*");
        findLiveInstance<CActor>([&](const CActor& actor) {
            if (actor.mDefinitionId == id && getAttributeVector(const_cast<CActor*>(&actor), 0).x > 0.0f)
                suppressors.push_back(const_cast<CActor*>(&actor));
            return false;
        });
        for (CActor* suppressor : suppressors) {
            S::DamageHit blow;
            blow.mpAttacker = mHeroes[0];
            blow.mpVictim = suppressor;
            blow.mValue = getAttributeVector(suppressor, 0).x;
            S::dealDamage(blow);
        }
    }

    Kiv::Testing::ScopedTimebase mTimebase;
    bool mbLinked;
    Scene mScene;
    S::Testing::RogueFlowWorld mFlow;
    bool mbReady = false;
    std::vector<CActor*> mHeroes;
    std::vector<float> mHealth;
    WeakHandle mLogic;
    WeakHandle mSequencer;
};

// Once per scene: the room is run and checked, and the fixture room of the
// same number of actors (as many fixture fighters, in whole rows of the
// four tiers, as the room's actors beside its heroes: Ruzz's peak of
// enemies, the gauntlet's mean of live actors) is checked to hurt its
// heroes. The fixture's fighters per tier, or 0.
uint32_t checkedScene(Scene scene)
{
    static int checked[2] = {-1, -1};
    static uint32_t perTier[2] = {0, 0};
    int& result = checked[int(scene)];
    if (result >= 0)
        return result == 1 ? perTier[int(scene)] : 0;
    result = 0;
    SceneWatch watch;
    {
        SceneRoom room(scene);
        if (!room.ready()) {
            std::fprintf(stderr, "%s room: not built\n", scene == Scene::kRuzz ? "Ruzz's" : "the gauntlet");
            return 0;
        }
        const float damage = room.run(&watch);
        if (scene == Scene::kRuzz) {
            // Ruzz and the packs (each request answered: Nibbots, GrimVelk
            // fighters, super soldiers) arrive; the boss and his adds
            // fight, the heroes are hurt, the encounter still runs.
            const bool ok = room.logicRuns() && watch.mEnemies.size() >= 1 + std::size(kRuzzRequests) && watch.mbRuzzFought &&
                            watch.mFightingAdds.size() >= 4 && damage > 0.0f;
            std::fprintf(stderr,
                         "Ruzz's room: %zu enemies arrived, at most %u at once, adds fighting %zu, Ruzz fought %d, damage to the heroes "
                         "%.1f, encounter running %d, mean actors %u\n",
                         watch.mEnemies.size(), watch.mPeakEnemies, watch.mFightingAdds.size(), watch.mbRuzzFought ? 1 : 0, double(damage),
                         room.logicRuns() ? 1 : 0, watch.meanActors());
            if (!ok)
                return 0;
            perTier[int(scene)] = (watch.mPeakEnemies + 3) / 4;
        } else {
            namespace X = TandW::Sections;
            // The hard-mode sequencer lights its first walls at 11.8 s and
            // ticks every 10.8 s: 11 ticks, each lighting a middle wall and
            // most an outer one too (more walls than ticks, at most two a
            // tick), each wall with its five segments. The gauntlet brings a
            // suppressor each 4.5 s, each struck down and counted.
            const int32_t spawned = room.levelInt(X::kGauntletSpawned);
            const int32_t killed = room.levelInt(X::kGauntletKilled);
            const size_t walls = watch.mWalls.size();
            const bool ok = room.logicRuns() && room.sequencerRuns() && watch.mTicks == 11 && walls > 11 &&
                            walls <= 22 && watch.mSegments.size() == walls * 5 && spawned >= 25 &&
                            killed >= spawned - 1 && killed <= spawned && watch.mPeakSuppressors == 1;
            std::fprintf(stderr,
                         "the gauntlet: %u ticks lit %zu walls and %zu segments, suppressors spawned %d killed %d (at "
                         "most %u at once), gauntlet running %d, sequencer running %d, mean actors %u\n",
                         watch.mTicks, walls, watch.mSegments.size(), spawned, killed, watch.mPeakSuppressors,
                         room.logicRuns() ? 1 : 0, room.sequencerRuns() ? 1 : 0, watch.meanActors());
            if (!ok)
                return 0;
            perTier[int(scene)] = (watch.meanActors() + 2) / 4;
        }
    }
    if (!checkedFixture(perTier[int(scene)]))
        return 0;
    result = 1;
    return perTier[int(scene)];
}

void runScene(benchmark::State& state, Scene scene, bool fixture)
{
    const uint32_t perTier = checkedScene(scene);
    if (!perTier) {
        state.SkipWithError("the room's check failed (see the line above)");
        return;
    }
    state.counters["actors"] = double(perTier * kTierCount + kHeroes);
    if (fixture) {
        Kiv::Bench::timeRoomRuns(state, double(kFrames) * double(kFrame), "fixture room",
                                 [perTier] { return Kiv::Bench::FixtureRoom(perTier); },
                                 [](Kiv::Bench::FixtureRoom& room) -> const char* {
                                     benchmark::DoNotOptimize(room.run());
                                     return nullptr;
                                 });
        return;
    }
    Kiv::Bench::timeRoomRuns(state, double(SceneRoom::frames(scene)) * double(kFrame), "room",
                             [scene] { return SceneRoom(scene); }, [](SceneRoom& room) -> const char* {
                                 benchmark::DoNotOptimize(room.run());
                                 return nullptr;
                             });
}

void BM_BossRoomRuzzEncounter(benchmark::State& state) { runScene(state, Scene::kRuzz, false); }
BENCHMARK(BM_BossRoomRuzzEncounter)->Unit(benchmark::kMillisecond);

void BM_BossRoomRuzzEncounterFixture(benchmark::State& state) { runScene(state, Scene::kRuzz, true); }
BENCHMARK(BM_BossRoomRuzzEncounterFixture)->Unit(benchmark::kMillisecond);

void BM_BossRoomGauntlet(benchmark::State& state) { runScene(state, Scene::kGauntlet, false); }
BENCHMARK(BM_BossRoomGauntlet)->Unit(benchmark::kMillisecond);

void BM_BossRoomGauntletFixture(benchmark::State& state) { runScene(state, Scene::kGauntlet, true); }
BENCHMARK(BM_BossRoomGauntletFixture)->Unit(benchmark::kMillisecond);

} // namespace
