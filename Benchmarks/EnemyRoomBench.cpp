// Rooms of enemies attacking heroes, headless on the host at 60 Hz for 60
// s of game time.
//
// The fixture room: 24 fixture enemies (six of each tier) in rows in front of
// 4 heroes, each enemy starting its attack at its hero whenever it is idle
// (wind-up 0.3 s, the projection-scaled circle of 3.5, recovery 0.2 s).
// Against a hand-written loop doing the same work: the same attack cycle
// per enemy as a timer, the same circle test against the heroes' bodies and
// the same damage. Before timing, one run of each is checked to deal every
// hero the same damage. The room must run at least 100 times faster than
// real time.
//
// The spear room: 12 spear fighters (the three variants of each tier) on
// movable bodies, each running its variant's jab, jump, swipe and lunge and
// the manoeuvre in turn at a hero whenever it is idle (their reactions'
// back dashes and the swipes' jumps queued as they come, the lunges' self
// projectiles touching the heroes), 4 heroes, the collision step before
// every frame. Checked once to hurt the heroes at all; it too must run at
// least 100 times faster than real time.
//
// The spear magic room: the same 12 fighters arrive through the normal
// ThornKeep spawn, then throw fire and shadow bombs and call rain of fire in
// turn at the 4 heroes (about 60 zones and shots live at once); also at
// least 100 times faster than real time.
//
// The finishing room: 8 spear fighters firing searing volleys (about 64
// burning bolts at once), 12 dagger fighters stabbing and 8 sword soldiers
// sweeping at the 4 heroes; at least 100 times faster than real time.
//
// The families room: 4 GlintCrowns firing barrages between swipes, 8
// GrimVelks spawning, 12 feral rats biting and headbutting and 2 training
// dummies on movable bodies against 4 heroes, the same way.
//
// The Nibbot and rat room: 12 Nibbots burrowing out and hopping (four of
// them blowing up as mini mines), 8 rats biting, 2 axe and 2 crossbow
// fighters, on movable bodies against 4 heroes, the same way; as many
// fighters and heroes as the fixture room, its time at most 3 times the
// fixture room's, both measured in the same run.
//
// The astral power room: the Nibbot and rat room with each of its 4 heroes
// holding all 26 astral power buffs at level 3, granted as a pick grants
// them; checked once that every hero holds them all; at least 100 times
// faster than real time and at most 1.5 times the Nibbot and rat room,
// both measured in the same run.
//
// The element power room: the Nibbot and rat room with each of its 4 heroes
// holding the 41 flame, ninja and ooze power buffs and the 6 tool markers at
// level 3, granted as a pick grants them, every hero throwing a five-star
// volley each 2 s and calling a 5 s meteor storm each 6 s, so the powers
// that shape stars and answer fire and ooze hits run; checked once that
// every hero holds them all and that heroes and enemies are hurt; at least 100 times faster than real time
// and at most 2 times the same room, volleys and storms without the powers,
// both measured in the same run.
//
// The charged power room: the Nibbot and rat room with each of its 4 heroes
// holding chain lightning, Stormy Weather, splash damage, frost and the four
// metal charge powers at level 3, two with the attack drone and two with the
// Zhelk drone, every hero playing its primary and landing an electric and
// water primary hit every 0.5 s; checked once that every hero holds them all
// and that heroes and enemies are hurt; at least 100 times faster than real
// time and at most 2 times the same room and hits without the powers, both
// measured in the same run.
//
// The throwing room: 12 shuriken fighters cycling the throw, the fire throw,
// the searing winds and the infernal vortex, and 4 spear fighters (one per
// tier) cycling the shadow fracture and the flame wall with the jump attacks
// they queue, on movable bodies against 4 heroes, the same way. Before
// timing, one run counts the stars and trail shots live after each frame
// and reports the largest and mean counts ("peak_stars", "mean_stars",
// "peak_trail_shots", "mean_trail_shots"): a full vortex volley of the 12
// throwers is 144 stars, and each spear fighter has at most its pair of
// trail shots out, so at most 8.
//
// The markers and walls room: the fixture room's 24 enemies with their
// plaque controllers and 12 of them retrying a graceful despawn they hold no
// ability for, 6 electric walls with their strips (raised again each time
// they end), 4 heroes; against the same room with empty markers and no
// walls, both measured in the same run. Checked once that the walls hurt
// the heroes and that the controllers hid the plaques; at least 100 times
// faster than real time and at most 1.2 times the plain room.
//
// The two-boss fight: Tazlo and Wendolvast in hard mode (the first two
// fighters of the stage; the other two stand by) cycling their kits against
// 4 heroes, with shells, movers, bullets and oil zones in flight; at least
// 100 times faster than real time and at most 3 times the fixture room,
// both measured in the same run.
//
// The rat and GrimVelk melee room: 8 rats lunging, summoning and volleying
// poison, 2 polearm fighters (leaping strike, light and heavy strikes), 2
// axe fighters (sludge spiral, ooze rush with the jump and boomerang it
// queues, gas grenade) and 2 mace fighters (slam, batter-down, hook whip)
// on movable bodies against 4 heroes, the toxin and ooze zones live. The
// crossbow and super soldier room: 4 crossbow fighters (aimed, split and
// rapid shots, the jump and its nova) and 2 super soldiers (rocket salvo,
// rocket array, beam, tri-beam) against 4 heroes, rockets, bolts, beams and
// mortar zones live. Each is watched once before timing: every ability of
// its kits starts on some fighter, zones stand, the heroes are hurt (and
// in the second, rockets fly); the counters give the starts, the damage
// and the largest and mean zone and shot counts. At least 100 times faster
// than real time and at most 3 times the fixture room, both measured in
// the same run.
//
// Zorva enraged: an enraged hard-mode Zorva (the stage's first fighter)
// cycling her hard-mode kit against 4 heroes, with flame walls laying zones
// every 0.1 s, kunai storms and bombs in flight, and a gauntlet of 6
// proximity charges (3 beside the heroes, which go off, 3 far off) and 6 oil
// pools around the heroes carried by 12 of the other fighters; checked once
// that the heroes are hurt; at least 100 times faster than real time and at
// most 3 times the fixture room, both measured in the same run.
//
// The GrimVelk mech: the mech in variant C and hard mode (the stage's only
// tier row of one fighter each, the first fighting) cycling its kit against
// 4 heroes, fire patches, burnout fans, the boom beam, blades and the cutter
// live. The astral wraiths: 6 wraiths of mixed element markers casting,
// teleporting and swiping at 4 heroes, with light and heavy orbs, explosion
// actors and lingering effects. Each checked once to hurt the heroes; at
// least 100 times faster than real time and at most 3 times the fixture
// room, both measured in the same run.
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/Powers/Powers_Metal.h"
#include "Common/Behaviors/Powers/Powers_Water.h"
#include "Common/Behaviors/Powers/Powers_Zhelk.h"
#include "Common/Components/CSolvaneRoomRewardsManager.h"
#include "Common/Helpers/ContentPredicates.h"
#include "Common/Helpers/DamageHelpers.h"
#include "Common/Helpers/RewardHelpers.h"
#include "Common/DesignData/StartupTypes.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/LiveInstances.h"
#include "KivGameplay/Common/World/ActorQuerySorter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/EnemyFixtureUnit.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/TimeHooks.h"

#include "Benchmarks/FixtureRoom.h"
#include "Benchmarks/RoomTiming.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using namespace Kiv::Testing::EnemyStage;
namespace Fixture = Kiv::Testing::EnemyFixtureUnit;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr uint32_t kFrames = 60 * 60;
constexpr uint32_t kHeroes = 4;
constexpr uint32_t kEnemiesPerTier = 6;
// The fixture room's strike, and its heroes' health (enough that no hero
// falls within the minute).
constexpr float kDamage = Kiv::Bench::FixtureRoom::kDamage;
constexpr float kHeroHealth = Kiv::Bench::FixtureRoom::kHeroHealth;
constexpr float kBodyShare = 0.65f;

struct Hits {
    std::vector<float> mDamage; // per hero
};

bool near(const Hits& a, const Hits& b)
{
    if (a.mDamage.size() != b.mDamage.size())
        return false;
    for (size_t i = 0; i < a.mDamage.size(); ++i)
        if (std::fabs(a.mDamage[i] - b.mDamage[i]) > 0.001f)
            return false;
    return true;
}

// The fixture room of six enemies per tier.
class Room : public Kiv::Bench::FixtureRoom {
public:
    Room() : FixtureRoom(kEnemiesPerTier) {}
    // 60 s of the room; the damage each hero took.
    Hits run() { return {FixtureRoom::run()}; }
};

// An attack cycle as the room runs it: the frames from a play to its
// strike and to the next play. The first play of a world may take a frame
// more than the later ones.
struct Cycle {
    uint32_t mStrike = 0;
    uint32_t mLength = 0;
};

// The same room written out: each enemy's attack as a frame counter
// restarted when its cycle ends, the strike testing each hero's body
// against the circle.
struct Fighter {
    float mX, mZ;
};
Hits handWrittenRoom(const std::vector<Fighter>& enemies, const std::vector<Fighter>& heroes, float heroBody,
                     const Cycle& first, const Cycle& later)
{
    Hits hits;
    hits.mDamage.assign(heroes.size(), 0.0f);
    const float reach = Fixture::kRadius + kBodyShare * heroBody;
    std::vector<uint32_t> clock(enemies.size(), 0);
    std::vector<uint8_t> started(enemies.size(), 0);
    for (uint32_t frame = 0; frame < kFrames; ++frame)
        for (size_t i = 0; i < enemies.size(); ++i) {
            const Cycle& cycle = started[i] ? later : first;
            if (++clock[i] == cycle.mStrike)
                for (size_t h = 0; h < heroes.size(); ++h) {
                    const float dx = heroes[h].mX - enemies[i].mX;
                    const float dz = heroes[h].mZ - enemies[i].mZ;
                    if (dx * dx + dz * dz <= reach * reach)
                        hits.mDamage[h] += kDamage;
                }
            if (clock[i] >= cycle.mLength) {
                clock[i] = 0;
                started[i] = 1;
            }
        }
    return hits;
}

std::vector<Fighter> placesOf(const std::vector<CActor*>& actors)
{
    std::vector<Fighter> places;
    for (CActor* actor : actors)
        places.push_back({actor->getPosition().x, actor->getPosition().z});
    return places;
}

// The first two cycles of one enemy playing as the room plays.
void measureCycles(Cycle& first, Cycle& later)
{
    Room room;
    if (!room.ready())
        return;
    Stage& stage = room.stage();
    CActor* enemy = stage.enemy(kPlain);
    CActor* hero = stage.hero();
    CAbility* attack = Stage::ability(enemy, Fixture::kAttack);
    if (!attack)
        return;
    float health = getAttributeVector(hero, 0).x;
    uint32_t plays = 0;
    uint32_t lastPlay = 0;
    for (uint32_t frame = 0; frame < 240 && plays < 3; ++frame) {
        if (!attack->isRunning()) {
            if (plays == 1)
                first.mLength = frame - lastPlay;
            else if (plays == 2)
                later.mLength = frame - lastPlay;
            lastPlay = frame;
            ++plays;
            Stage::play(enemy, Fixture::kAttack, hero);
        }
        stage.frame(kFrame);
        const float now = getAttributeVector(hero, 0).x;
        if (now < health) {
            (plays == 1 ? first : later).mStrike = frame + 1 - lastPlay;
            health = now;
        }
    }
}

bool gChecked = false;
bool gAgree = false;
Cycle gFirst;
Cycle gLater;
std::vector<Fighter> gEnemies;
std::vector<Fighter> gHeroes;
float gHeroBody = 0.0f;

// Once: the room and the loop deal every hero the same damage.
bool checkOnce()
{
    if (gChecked)
        return gAgree;
    gChecked = true;
    measureCycles(gFirst, gLater);
    Room room;
    if (!room.ready() || !gFirst.mStrike || !gFirst.mLength || !gLater.mStrike || !gLater.mLength) {
        std::fprintf(stderr, "room %s, cycles (%u, %u) and (%u, %u)\n", room.ready() ? "ready" : "not built",
                     gFirst.mStrike, gFirst.mLength, gLater.mStrike, gLater.mLength);
        return false;
    }
    gEnemies = placesOf(room.stage().enemies());
    gHeroes = placesOf(room.stage().heroes());
    gHeroBody = room.stage().hero()->getBodyRadius();
    const Hits actual = room.run();
    const Hits expected = handWrittenRoom(gEnemies, gHeroes, gHeroBody, gFirst, gLater);
    gAgree = near(actual, expected);
    if (!gAgree)
        for (size_t h = 0; h < actual.mDamage.size(); ++h)
            std::fprintf(stderr, "hero %zu: room %.3f loop %.3f\n", h, double(actual.mDamage[h]),
                         h < expected.mDamage.size() ? double(expected.mDamage[h]) : -1.0);
    return gAgree;
}

void BM_EnemyRoom(benchmark::State& state)
{
    if (!checkOnce()) {
        state.SkipWithError("the room and the hand-written loop disagree");
        return;
    }
    Kiv::Bench::timeRoomRuns(state, double(kFrames) * double(kFrame), "room", [] { return Room(); }, [](Room& room) -> const char* {
        benchmark::DoNotOptimize(room.run());
        return nullptr;
    });
}
BENCHMARK(BM_EnemyRoom)->Unit(benchmark::kMillisecond);

void BM_EnemyRoomHandWritten(benchmark::State& state)
{
    if (!checkOnce()) {
        state.SkipWithError("the room and the hand-written loop disagree");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(handWrittenRoom(gEnemies, gHeroes, gHeroBody, gFirst, gLater));
}
BENCHMARK(BM_EnemyRoomHandWritten)->Unit(benchmark::kMillisecond);

// ---- the spear room ------------------------------------------------------------

constexpr uint32_t kSpearVariants = 3;
constexpr const char* kSpearAttacks[kSpearVariants][5] = {
    {"Spear_Jab_Attack_Ninja", "Spear_Jump_Attack_Ninja", "Spear_Swipe_Attack_Ninja", "Spear_Lunge_Attack_Ninja",
     "Spear_Maneuver"},
    {"Spear_Jab_Attack_Flame", "Spear_Jump_Attack_Flame", "Spear_Swipe_Attack_Flame", "Spear_Lunge_Attack_Flame",
     "Spear_Maneuver"},
    {"Spear_Jab_Attack_Shadow", "Spear_Jump_Attack_Shadow", "Spear_Swipe_Attack_Shadow", "Spear_Lunge_Attack_Shadow",
     "Spear_Maneuver"},
};

StageOptions spearRoom()
{
    StageOptions options;
    for (const auto& variant : kSpearAttacks)
        for (const char* attack : variant)
            if (std::find(options.mAbilities.begin(), options.mAbilities.end(), attack) == options.mAbilities.end())
                options.mAbilities.push_back(attack);
    options.mAbilities.push_back("Spear_BackDash");
    options.mBuffs = {"Buff_HideMesh",
                      "Buff_Intangibility_Duration",
                      "Buff_HidePlaque_Duration",
                      "Buff_AbilityWarningIndicator",
                      "Buff_AbilityWarningIndicator_Line",
                      "Buff_DestroyBearerOnEnd"};
    options.mHeroes = kHeroes;
    options.mEnemiesPerTier = kSpearVariants;
    options.mbMovable = true;
    options.mbShippedProps = true;
    return options;
}

// The magic room: the same 12 fighters arrive through the normal spawn,
// then throw fire and shadow bombs and call rain of fire (which queues the
// Flame jump attack) in turn: about 60 zones and shots live at once.
constexpr const char* kSpearSpawn = "ThornKeep_Spawn_Standard_Normal";
constexpr const char* kSpearMagic[3] = {"Spear_FireBomb", "Spear_RainOfFire", "Spear_ShadowBomb"};

StageOptions spearMagicRoom()
{
    StageOptions options = spearRoom();
    options.mAbilities = {kSpearSpawn, kSpearMagic[0], kSpearMagic[1], kSpearMagic[2], "Spear_Jump_Attack_Flame"};
    options.mBuffs.insert(options.mBuffs.end(),
                          {"Buff_Spawn_Thorn_Warning", "Buff_IncreaseStance", "Buff_AreaEffect_PreSpawn",
                           "Buff_AOE_Flame_Strike_Default", "Buff_AOE_ShadowFlame_Nova", "Buff_AOE_Flame_Zone_Default"});
    options.mAreas = {{"*AOE_Flame_Strike_Default*", "Buff_AOE_Flame_Strike_Default"},
                      {"*AOE_ShadowFlame_Nova*", "Buff_AOE_ShadowFlame_Nova"},
                      {"*AOE_Flame_Zone_Default*", "Buff_AOE_Flame_Zone_Default"}};
    return options;
}

// The spawn first, then the three area attacks in turn.
const char* spearMagicAttack(size_t, uint32_t turn) { return turn == 0 ? kSpearSpawn : kSpearMagic[(turn - 1) % 3]; }

const char* spearAttack(size_t enemy, uint32_t turn) { return kSpearAttacks[enemy % kSpearVariants][turn % 5]; }

// A room of the stage's fighters on its heroes: each fighter that runs
// none of the stage's abilities plays its next attack at its hero (null:
// it stays idle).
class AttackRoom {
public:
    using AttackFn = const char* (*)(size_t enemy, uint32_t turn);
    using PrepareFn = void (*)(Stage& stage);

    AttackRoom(const StageOptions& options, AttackFn attack, PrepareFn prepare = nullptr)
        : mTimebase(1, 1, true), mbRoles((Kiv::Solvane::registerStartupTypes(), setServer(true), true)),
          mStage(options), mAbilities(options.mAbilities), mpfnAttack(attack)
    {
        if (!mStage.ready())
            return;
        mStage.applyTiers();
        if (prepare)
            prepare(mStage);
        for (CActor* hero : mStage.heroes()) {
            if (auto* set = findChild<CAttributeSet>(hero)) {
                set->setBase(1, kHeroHealth);
                set->setBase(0, kHeroHealth);
            }
            mHealth.push_back(getAttributeVector(hero, 0).x);
        }
    }
    ~AttackRoom()
    {
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
        setServer(false);
    }

    bool ready() const { return mStage.ready(); }
    Stage& stage() { return mStage; }
    // 60 s of the room; the damage all heroes took. eachFrame, when given,
    // looks at the room after every frame.
    float run(const std::function<void()>& eachFrame = {})
    {
        const auto& enemies = mStage.enemies();
        std::vector<uint32_t> next(enemies.size(), 0);
        for (uint32_t frame = 0; frame < kFrames; ++frame) {
            for (size_t i = 0; i < enemies.size(); ++i) {
                CActor* enemy = mStage.enemy(uint32_t(i / mStage.enemiesPerTier()), uint32_t(i % mStage.enemiesPerTier()));
                if (!enemy || isBusy(i))
                    continue;
                if (const char* attack = mpfnAttack(i, next[i]++))
                    Stage::play(enemy, attack, mStage.hero(uint32_t(i % kHeroes)));
            }
            mStage.frame(kFrame);
            if (eachFrame)
                eachFrame();
        }
        float damage = 0.0f;
        for (size_t h = 0; h < mStage.heroes().size(); ++h)
            damage += mHealth[h] - getAttributeVector(mStage.heroes()[h], 0).x;
        return damage;
    }

private:
    // Any of the stage's abilities still runs on the fighter (looked up once
    // per fighter, while it lives; the room skips the fighters that are
    // gone).
    bool isBusy(size_t enemy)
    {
        if (mHeld.size() <= enemy)
            mHeld.resize(enemy + 1);
        std::vector<CAbility*>& held = mHeld[enemy];
        if (held.empty()) {
            CActor* actor = mStage.enemies()[enemy];
            for (const std::string& name : mAbilities)
                if (CAbility* ability = Stage::ability(actor, name.c_str()))
                    held.push_back(ability);
        }
        for (CAbility* ability : held)
            if (ability->isRunning())
                return true;
        return false;
    }

    Kiv::Testing::ScopedTimebase mTimebase;
    bool mbRoles;
    Stage mStage;
    std::vector<std::string> mAbilities;
    std::vector<std::vector<CAbility*>> mHeld;
    AttackFn mpfnAttack;
    std::vector<float> mHealth;
};

// Runs the room once per iteration and reports how many times faster than
// real time its 60 s ran; a room that hurts no hero is an error.
template <class MakeRoom>
void measureRoom(benchmark::State& state, MakeRoom makeRoom, const char* name)
{
    static std::string failure;
    failure = std::string("the ") + name + " room hurt no hero";
    Kiv::Bench::timeRoomRuns(state, double(kFrames) * double(kFrame), std::string(name) + " room", makeRoom, [](AttackRoom& room) -> const char* {
        return room.run() > 0.0f ? nullptr : failure.c_str();
    });
}

void BM_SpearRoom(benchmark::State& state)
{
    measureRoom(state, [] { return AttackRoom(spearRoom(), &spearAttack); }, "spear");
}
BENCHMARK(BM_SpearRoom)->Unit(benchmark::kMillisecond);

void BM_SpearMagicRoom(benchmark::State& state)
{
    measureRoom(state, [] { return AttackRoom(spearMagicRoom(), &spearMagicAttack); }, "spear magic");
}
BENCHMARK(BM_SpearMagicRoom)->Unit(benchmark::kMillisecond);

// ---- the finishing room -----------------------------------------------------
// 28 fighters in seven rows of the four tiers: 8 spear fighters firing
// searing volleys (about 64 burning bolts in the air at once), 12 dagger
// fighters cycling the quick, two-handed and combo stabs, and 8 sword
// soldiers sweeping, against the 4 heroes.
constexpr uint32_t kFinishPerTier = 7;
constexpr const char* kSearing = "Spear_Searing_Shots";
constexpr const char* kStabs[3] = {"Daggers_StabFast_Ninja", "Daggers_DualStab_Flame", "Daggers_StabCombo_Shadow"};
constexpr const char* kSweep = "TS_Sword_Attack_Default";

StageOptions finishRoom()
{
    StageOptions options;
    options.mAbilities = {kSearing, kStabs[0], kStabs[1], kStabs[2], kSweep};
    options.mBuffs = {"Buff_AbilityWarningIndicator", "Buff_AbilityWarningIndicator_Cone60",
                      "Buff_DestroyBearerOnEnd", "Buff_Engaged"};
    options.mHeroes = kHeroes;
    options.mEnemiesPerTier = kFinishPerTier;
    options.mbMovable = true;
    options.mbShippedProps = true;
    return options;
}

// Fighters 0 to 7 are the spear fighters, 8 to 19 the dagger fighters, the
// rest the sword soldiers. A spear fighter fires a volley every 3 s (the
// volley's 0.6 s and 144 idle frames), so with their 8 s of flight about 8
// bolts of each burn at once.
constexpr uint32_t kVolleyTurns = 145;
const char* finishAttack(size_t enemy, uint32_t turn)
{
    if (enemy < 8)
        return turn % kVolleyTurns == 0 ? kSearing : nullptr;
    if (enemy < 20)
        return kStabs[turn % 3];
    return kSweep;
}

void BM_FinishRoom(benchmark::State& state)
{
    measureRoom(state, [] { return AttackRoom(finishRoom(), &finishAttack); }, "finishing");
}
BENCHMARK(BM_FinishRoom)->Unit(benchmark::kMillisecond);

// ---- the families room ------------------------------------------------------
// 28 fighters: 4 GlintCrowns (barrier and attributes set) firing barrages
// between swipes, 8 GrimVelks spawning, 12 feral rats biting and
// headbutting, 2 training dummies and 2 idle fighters.

constexpr uint32_t kFamiliesPerTier = 7;

StageOptions familiesRoom()
{
    StageOptions options;
    options.mAbilities = {"GC_Attack_Barrage",          "GC_DualSword_Attack_Swipe",       "GC_DualSword_Reboot",
                          "GrimVelk_Spawn_Standard_Normal", "FeralRat_Attack_Melee",       "FeralRat_Attack_Headbutt_Pursue",
                          "FeralRat_Attack_Headbutt_Lunge", "Dummy_Hit_Reaction"};
    // With the dummies' and the rats' buffs and the protections they hold
    // (the dummies stay alive).
    options.mBuffs = {"GC_DualSword_RebootWatch",    "GC_DualSword_Rebooting",      "Buff_Engaged",
                      "Buff_IncreaseStance",         "Buff_Thornkeep_ExplosiveMarker", "Buff_HideMesh",
                      "Buff_Intangibility_Duration", "Buff_HidePlaque_Duration",    "Buff_Spawn_GrimVelk_Warning",
                      "Buff_Dummy_Hit_Reaction",     "Buff_Immovable",              "Buff_Undying",
                      "Buff_Undying_Internal",       "Buff_Feral_Headbutt_Pursuer"};
    options.mHeroes = kHeroes;
    options.mEnemiesPerTier = kFamiliesPerTier;
    options.mbMovable = true;
    options.mbShippedProps = true;
    return options;
}

const char* familyAttack(size_t enemy, uint32_t turn)
{
    if (enemy < 4)
        return turn % 2 ? "GC_DualSword_Attack_Swipe" : "GC_Attack_Barrage";
    if (enemy < 12)
        return "GrimVelk_Spawn_Standard_Normal";
    if (enemy < 24)
        return turn % 2 ? "FeralRat_Attack_Headbutt_Pursue" : "FeralRat_Attack_Melee";
    return nullptr;
}

void prepareFamilies(Stage& stage)
{
    for (uint32_t i = 0; i < 4; ++i) {
        CActor* robot = stage.enemy(i / kFamiliesPerTier, i % kFamiliesPerTier);
        if (auto* set = robot ? findChild<CAttributeSet>(robot) : nullptr) {
            set->setBase(19, 40.0f);
            set->setBase(18, 40.0f);
            set->setBase(26, 3.0f);
            set->setBase(28, 2.5f);
            set->setBase(29, 3.0f);
        }
    }
    for (uint32_t i = 24; i < 26; ++i)
        if (CActor* dummy = stage.enemy(i / kFamiliesPerTier, i % kFamiliesPerTier))
            Kiv::Gameplay::ActionApplyBuff(Kiv::Gameplay::ActorReference(), Kiv::Gameplay::ActorReference(dummy),
                                           Kiv::Base::hashFnv1a("Buff_Dummy_Hit_Reaction"), 0, 0, 0, 0, -1.0f, 1,
                                           0.0f, 0.0f, 0.0f, 0, 0)
                .execute(false);
}

void BM_FamiliesRoom(benchmark::State& state)
{
    measureRoom(state, [] { return AttackRoom(familiesRoom(), &familyAttack, &prepareFamilies); }, "families");
}
BENCHMARK(BM_FamiliesRoom)->Unit(benchmark::kMillisecond);

// ---- the Nibbot and rat room -------------------------------------------------
// 24 fighters, six per tier: 12 Nibbots burrowing out, then hopping at their
// heroes (four of them blow themselves up as mini mines after a few hops),
// 8 rats biting in the three tiers, 2 axe fighters throwing their axes and 2
// crossbow fighters firing aimed shots, against the 4 heroes. As many
// fighters and heroes as the fixture room, whose time it is compared with.

constexpr uint32_t kBurrowersPerTier = 6;
constexpr const char* kRatBites[3] = {"Rat_Attack_Melee_Feral", "Rat_Attack_Melee_Rabid", "Rat_Attack_Melee_Carrier"};

StageOptions burrowersRoom()
{
    StageOptions options;
    options.mAbilities = {"Nibbots_Spawn",          "Nibbots_Attack_Default", "Nibbot_SelfDestruct_MiniMine",
                          kRatBites[0],             kRatBites[1],             kRatBites[2],
                          "Axe_Boomeraxe",          "Crossbow_AimedShot"};
    options.mBuffs = {"Buff_IncreaseStance", "Buff_Immovable", "Buff_Intangibility", "Buff_HidePlaque", "Buff_Engaged",
                      "Buff_AbilityWarningIndicator_Line"};
    options.mHeroes = kHeroes;
    options.mEnemiesPerTier = kBurrowersPerTier;
    options.mbMovable = true;
    options.mbShippedProps = true;
    return options;
}

const char* burrowerAttack(size_t enemy, uint32_t turn)
{
    if (enemy < 12) {
        if (turn == 0)
            return "Nibbots_Spawn";
        return enemy < 4 && turn == 6 ? "Nibbot_SelfDestruct_MiniMine" : "Nibbots_Attack_Default";
    }
    if (enemy < 20)
        return kRatBites[(enemy + turn) % 3];
    return enemy < 22 ? "Axe_Boomeraxe" : "Crossbow_AimedShot";
}

void prepareBurrowers(Stage& stage)
{
    for (uint32_t i = 0; i < 12; ++i) {
        CActor* nibbot = stage.enemy(i / kBurrowersPerTier, i % kBurrowersPerTier);
        if (auto* set = nibbot ? findChild<CAttributeSet>(nibbot) : nullptr) {
            set->setBase(24, 4.0f);
            set->setBase(26, 5.0f);
            set->setBase(28, 0.6f);
            set->setBase(29, 2.5f);
        }
    }
}

void BM_BurrowersRoom(benchmark::State& state)
{
    measureRoom(state, [] { return AttackRoom(burrowersRoom(), &burrowerAttack, &prepareBurrowers); },
                "Nibbot and rat");
}
BENCHMARK(BM_BurrowersRoom)->Unit(benchmark::kMillisecond);

// ---- the astral power room ------------------------------------------------------
constexpr const char* kAstralPowers[] = {
    "Astral_001_LightAttacks",    "Astral_002_LightStrike",      "Astral_003_LightDash",
    "Astral_004_LightAbilities",  "Astral_005_AstralInsight",    "Astral_006_Daydreamer",
    "Astral_007_GiftOfTheDreamer", "Astral_008_LightEmbrace",    "Astral_009_EternalLight",
    "Astral_010_Revival",         "Astral_011_AncestralGuardian", "Astral_012_Illumination",
    "Astral_013_DarkAttacks",     "Astral_014_DarkStrike",       "Astral_015_DarkDash",
    "Astral_016_DarkAbilities",   "Astral_017_DragonsClaw",      "Astral_018_GiftOfTheDragon",
    "Astral_019_DarkEmbrace",     "Astral_020_DarkStar",         "Astral_021_EternalDarkness",
    "Astral_022_CoreCollapse",    "Astral_023_LingeringDarkness", "Astral_024_CallOfTheVoid",
    "Astral_025_Eclipse",         "Astral_026_Flashbang",
};
constexpr int32_t kPowerLevel = 3;
// The powers held at level 3 over all heroes after the last preparation.
uint32_t gHeldPowers = 0;

StageOptions astralPowerRoom()
{
    StageOptions options = burrowersRoom();
    for (const char* power : kAstralPowers)
        options.mBuffs.push_back(std::string("Buff_") + power);
    options.mBuffs.insert(options.mBuffs.end(),
                          {"Buff_PowerCountTracker_Astral", "Buff_PowerCountTracker_Dark", "Buff_PowerCountTracker_Light",
                           "Buff_PlayerFacing_Darkness", "Buff_PlayerFacing_LightShell",
                           "Buff_Astral_022_CoreCollapse_Marker", "Buff_Astral_024_CallOfTheVoid_Marker"});
    options.mShippedDocuments = {"build://Definitions/Powers/PowerRewards.def",
                                 "build://Definitions/Powers/PowerValues.def"};
    return options;
}

void prepareAstralPowers(Stage& stage)
{
    prepareBurrowers(stage);
    gHeldPowers = 0;
    for (CActor* hero : stage.heroes())
        for (const char* power : kAstralPowers) {
            const uint32_t entry = Kiv::Base::hashFnv1a((std::string("*Reward_") + power + "*").c_str());
            CBuff* buff = Kiv::Solvane::CSolvaneRoomRewardsManager::grantEnhancement(
                nullptr, hero, Kiv::Base::hashFnv1a((std::string("Buff_") + power).c_str()),
                Kiv::Solvane::RewardDefinitionView::find(entry), entry, kPowerLevel, 1);
            if (buff && int32_t(buff->getStackCount()) == kPowerLevel)
                ++gHeldPowers;
        }
}

void BM_AstralPowerRoom(benchmark::State& state)
{
    static const std::string held = "a hero lacks an astral power at level 3";
    Kiv::Bench::timeRoomRuns(
        state, double(kFrames) * double(kFrame), "astral power room",
        [] { return AttackRoom(astralPowerRoom(), &burrowerAttack, &prepareAstralPowers); },
        [](AttackRoom& room) -> const char* {
            if (gHeldPowers != kHeroes * std::size(kAstralPowers))
                return held.c_str();
            return room.run() > 0.0f ? nullptr : "the astral power room hurt no hero";
        });
}
BENCHMARK(BM_AstralPowerRoom)->Unit(benchmark::kMillisecond);

// ---- the element power room -----------------------------------------------------
constexpr const char* kElementPowers[] = {
    "Flame_001_FuriousAttacks",  "Flame_002_FlameStrike",       "Flame_003_FlameDash",
    "Flame_004_FlameAbilities",  "Flame_005_FocusFire",         "Flame_006_Inferno",
    "Flame_007_BlazingInferno",  "Flame_008_Rage",              "Flame_009_RapidFire",
    "Flame_010_IncendiaryStrikes", "Flame_011_Precision",       "Flame_012_Preheated",
    "Flame_013_Trailblazer",     "Ninja_001_ShurikenAttacks",   "Ninja_002_ShinobiSupremacy",
    "Ninja_003_ShurikenDash",    "Ninja_004_NinjaAbilities",    "Ninja_005_QuickFeet",
    "Ninja_006_FirstStrike",     "Ninja_007_ShurikenBreaker",   "Ninja_008_ThrowingMastery",
    "Ninja_009_QuickHands",      "Ninja_010_ThrowingArtsChakram", "Ninja_011_Adrenaline",
    "Ninja_012_HeightenedSenses", "Ninja_013_ArtOfDarkness",    "Ninja_014_ThrowingArtsRicochet",
    "Ninja_015_ShurikenEngineer", "Ooze_001_OozeAttack",        "Ooze_002_OozeStrike",
    "Ooze_003_OozeDash",         "Ooze_004_OozeAbilities",      "Ooze_005_ChunkyMixture",
    "Ooze_006_LivingIngredients", "Ooze_007_Potency",           "Ooze_008_ShelfLife",
    "Ooze_009_Goo",              "Ooze_010_Goodbye",            "Ooze_011_CatalyticConsequence",
    "Ooze_012_UnfortunateOdor",  "Ooze_013_SpecialSpice",
};
constexpr const char* kElementTools[] = {
    "Ability_Flame_001_Fireball", "Ability_Flame_002_MeteorStorm",    "Ability_Ninja_001_SmokeBomb",
    "Ability_Ninja_002_ShurikenStorm", "Ability_Ooze_001_OozeShurikens", "Ability_Ooze_002_UnstableCanister",
};
// Every 2 s each hero throws a five-star volley; every 6 s each calls a
// 5 s meteor storm.
constexpr uint32_t kVolleyFrames = 120;
constexpr uint32_t kStormFrames = 360;
uint32_t gHeldElementPowers = 0;

StageOptions elementPowerRoom()
{
    StageOptions options = burrowersRoom();
    for (const char* power : kElementPowers)
        options.mBuffs.push_back(std::string("Buff_") + power);
    for (const char* tool : kElementTools)
        options.mBuffs.push_back(std::string("BuffMarker_") + tool);
    options.mBuffs.insert(
        options.mBuffs.end(),
        {"Buff_PowerCountTracker_Flame", "Buff_PowerCountTracker_Ninja", "Buff_PowerCountTracker_Ooze",
         "Buff_Flame_OnHit_Effect_Control", "Buff_Flame_OnHit_Effect_Payload", "Buff_Ooze_OnHit_Effect_Control",
         "Buff_Ooze_OnHit_Effect_Payload", "Buff_Ooze_DoT", "Buff_Flame_006_Inferno_DoT",
         "BuffMarker_Ability_Ninja_002_ShurikenStorm_Payload", "Buff_Ability_Flame_002_MeteorStorm_Control",
         "Buff_Ability_Flame_002_MeteorStorm_Payload", "Buff_Ability_Flame_002_MeteorStorm_DestroyOnEnd",
         "Buff_Ability_Flame_002_MeteorStorm_HasBeenHit_Marker", "Buff_Marker_DoNotTarget"});
    options.mShippedDocuments = {"build://Definitions/Powers/PowerRewards.def",
                                 "build://Definitions/Powers/PowerValues.def", "build://Definitions/Powers/Flame.def",
                                 "build://Definitions/Powers/Ninja.def", "build://Definitions/Powers/Ooze.def",
                                 "build://Definitions/Abilities/Tools.def"};
    options.mbShippedDocumentsFirst = true;
    return options;
}

void giveHero(CActor* hero, const char* buff, int32_t stacks, float seconds)
{
    Kiv::Gameplay::ActionApplyBuff(Kiv::Gameplay::ActorReference(hero), Kiv::Gameplay::ActorReference(hero),
                                   Kiv::Base::hashFnv1a(buff), 0, 0, 0, 0, seconds, stacks, 0.0f, 0.0f, 0.0f, 0, 0)
        .execute(false);
}

// The heroes' on-hit marks, as their standing set-up gives them.
void prepareElementRoom(Stage& stage)
{
    prepareBurrowers(stage);
    for (CActor* hero : stage.heroes()) {
        giveHero(hero, "Buff_Flame_OnHit_Effect_Control", 1, -1.0f);
        giveHero(hero, "Buff_Ooze_OnHit_Effect_Control", 1, -1.0f);
    }
}

void grantElementPower(CActor* hero, const std::string& buff, const std::string& reward)
{
    const uint32_t entry = Kiv::Base::hashFnv1a(("*Reward_" + reward + "*").c_str());
    CBuff* granted = Kiv::Solvane::CSolvaneRoomRewardsManager::grantEnhancement(
        nullptr, hero, Kiv::Base::hashFnv1a(buff.c_str()), Kiv::Solvane::RewardDefinitionView::find(entry), entry,
        kPowerLevel, 1);
    if (granted && int32_t(granted->getStackCount()) == kPowerLevel)
        ++gHeldElementPowers;
}

void prepareElementPowers(Stage& stage)
{
    prepareElementRoom(stage);
    gHeldElementPowers = 0;
    for (CActor* hero : stage.heroes()) {
        for (const char* power : kElementPowers)
            grantElementPower(hero, std::string("Buff_") + power, power);
        for (const char* tool : kElementTools)
            grantElementPower(hero, std::string("BuffMarker_") + tool, tool);
    }
}

// The health the enemies lost.
float enemyDamage(Stage& stage, const std::vector<float>& before)
{
    float lost = 0.0f;
    for (size_t i = 0; i < stage.enemies().size() && i < before.size(); ++i)
        lost += before[i] - std::max(getAttributeVector(stage.enemies()[i], 0).x, 0.0f);
    return lost;
}

// The room with the heroes' volleys and storms: null when it hurt both the
// heroes and the enemies, else what it failed.
const char* runElementRoom(AttackRoom& room)
{
    Stage& stage = room.stage();
    std::vector<float> before;
    for (CActor* enemy : stage.enemies())
        before.push_back(getAttributeVector(enemy, 0).x);
    uint32_t frame = 0;
    const float heroes = room.run([&] {
        if (frame % kVolleyFrames == 0)
            for (CActor* hero : stage.heroes())
                giveHero(hero, "BuffMarker_Ability_Ninja_002_ShurikenStorm_Payload", 5, -1.0f);
        if (frame % kStormFrames == 0)
            for (CActor* hero : stage.heroes())
                giveHero(hero, "Buff_Ability_Flame_002_MeteorStorm_Control", 1, 5.0f);
        ++frame;
    });
    if (heroes <= 0.0f)
        return "the element room hurt no hero";
    return enemyDamage(stage, before) > 0.0f ? nullptr : "the heroes' volleys and storms hurt no enemy";
}

void BM_ElementPowerRoom(benchmark::State& state)
{
    static const std::string held = "a hero lacks a flame, ninja or ooze power at level 3";
    Kiv::Bench::timeRoomRuns(
        state, double(kFrames) * double(kFrame), "element power room",
        [] { return AttackRoom(elementPowerRoom(), &burrowerAttack, &prepareElementPowers); },
        [](AttackRoom& room) -> const char* {
            if (gHeldElementPowers != kHeroes * (std::size(kElementPowers) + std::size(kElementTools)))
                return held.c_str();
            return runElementRoom(room);
        });
}
BENCHMARK(BM_ElementPowerRoom)->Unit(benchmark::kMillisecond);

// The same room, volleys and storms without the powers: the baseline.
void BM_ElementRoomWithoutPowers(benchmark::State& state)
{
    Kiv::Bench::timeRoomRuns(
        state, double(kFrames) * double(kFrame), "element room without powers",
        [] { return AttackRoom(elementPowerRoom(), &burrowerAttack, &prepareElementRoom); },
        [](AttackRoom& room) -> const char* { return runElementRoom(room); });
}
BENCHMARK(BM_ElementRoomWithoutPowers)->Unit(benchmark::kMillisecond);

// ---- the metal, electric and water power room ------------------------------------
// The Nibbot and rat room with each of its 4 heroes holding chain lightning,
// Stormy Weather, splash damage, frost and the four metal charge powers at
// level 3 (two heroes with the attack drone, two with the Zhelk drone),
// every hero playing its primary attack and landing an electric and water
// primary hit on an enemy every 0.5 s, so the chains, the splashes, the
// frost, the meter's discharges and the drones' volleys run.
constexpr const char* kChargedPowers[] = {
    "Zhelk_009_ChainLightning", "Zhelk_010_StormyWeather", "Water_005_SplashDamage", "Water_009_Frost",
    "Metal_001_BladeMatrix",    "Metal_002_LaserStrike",   "Metal_003_Overdrive",    "Metal_020_PhotonLance",
};
constexpr const char* kDroneTools[] = {"Ability_Metal_001_AttackDrone", "Ability_Metal_002_ZhelkDrone"};
constexpr uint32_t kHitFrames = 30;
constexpr uint64_t kChargedHitFlags = 0x1 | 0x1000000 | 0x2000000;
uint32_t gHeldChargedPowers = 0;

StageOptions chargedPowerRoom()
{
    StageOptions options = burrowersRoom();
    // Every definition of the three families, companions with them.
    for (const auto& family : {Kiv::Solvane::ZhelkPowers::links().mBuffs, Kiv::Solvane::WaterPowers::links().mBuffs,
                               Kiv::Solvane::MetalPowers::links().mBuffs})
        for (const auto& record : family)
            options.mBuffs.push_back(record.mpName);
    options.mBuffs.insert(options.mBuffs.end(),
                          {"Buff_PowerCountTracker_Zhelk", "Buff_PowerCountTracker_Water",
                           "Buff_PowerCountTracker_Robotics", "Buff_PlayerFacing_Frost", "Buff_PlayerFacing_Stun",
                           "Buff_Power_Metal_FirstCharge", "Buff_Marker_DoNotTarget"});
    options.mHeroAbilities = {{"MetalCase_Primary", "primary"}};
    options.mShippedDocuments = {"build://Definitions/Powers/PowerRewards.def",
                                 "build://Definitions/Powers/PowerValues.def",
                                 "build://Definitions/Powers/Zhelk.def",
                                 "build://Definitions/Powers/Water.def",
                                 "build://Definitions/Powers/Metal.def",
                                 "build://Definitions/Economy/PowerStats.def"};
    options.mbShippedDocumentsFirst = true;
    return options;
}

// The heroes' electric marks, as their standing set-up gives them.
void prepareChargedRoom(Stage& stage)
{
    prepareBurrowers(stage);
    for (CActor* hero : stage.heroes())
        giveHero(hero, "Buff_Zhelk_OnHit_Effect_Control", 1, -1.0f);
}

void prepareChargedPowers(Stage& stage)
{
    prepareChargedRoom(stage);
    gHeldElementPowers = 0;
    for (size_t h = 0; h < stage.heroes().size(); ++h) {
        CActor* hero = stage.heroes()[h];
        for (const char* power : kChargedPowers)
            grantElementPower(hero, std::string("Buff_") + power, power);
        const char* tool = kDroneTools[h % 2];
        grantElementPower(hero, std::string("BuffMarker_") + tool, tool);
    }
    gHeldChargedPowers = gHeldElementPowers;
}

// The room with the heroes' primaries and hits: null when it hurt both the
// heroes and the enemies, else what it failed.
const char* runChargedRoom(AttackRoom& room)
{
    Stage& stage = room.stage();
    std::vector<float> before;
    for (CActor* enemy : stage.enemies())
        before.push_back(getAttributeVector(enemy, 0).x);
    uint32_t frame = 0;
    const float heroes = room.run([&] {
        if (frame % kHitFrames == 0) {
            const auto& enemies = stage.enemies();
            for (size_t h = 0; h < stage.heroes().size() && !enemies.empty(); ++h) {
                CActor* hero = stage.heroes()[h];
                Stage::play(hero, "MetalCase_Primary", nullptr);
                Kiv::Solvane::DamageHit blow;
                blow.mpAttacker = hero;
                blow.mpVictim = enemies[(frame / kHitFrames + h * 6) % enemies.size()];
                blow.mValue = 20.0f;
                blow.mFlags = kChargedHitFlags;
                blow.mbAllowBonuses = true;
                Kiv::Solvane::dealDamage(blow);
            }
        }
        ++frame;
    });
    if (heroes <= 0.0f)
        return "the charged room hurt no hero";
    return enemyDamage(stage, before) > 0.0f ? nullptr : "the heroes' hits hurt no enemy";
}

void BM_ChargedPowerRoom(benchmark::State& state)
{
    static const std::string held = "a hero lacks an electric, water or metal power at level 3";
    Kiv::Bench::timeRoomRuns(
        state, double(kFrames) * double(kFrame), "charged power room",
        [] { return AttackRoom(chargedPowerRoom(), &burrowerAttack, &prepareChargedPowers); },
        [](AttackRoom& room) -> const char* {
            if (gHeldChargedPowers != kHeroes * (std::size(kChargedPowers) + 1))
                return held.c_str();
            return runChargedRoom(room);
        });
}
BENCHMARK(BM_ChargedPowerRoom)->Unit(benchmark::kMillisecond);

// The same room and hits without the powers: the baseline.
void BM_ChargedRoomWithoutPowers(benchmark::State& state)
{
    Kiv::Bench::timeRoomRuns(
        state, double(kFrames) * double(kFrame), "charged room without powers",
        [] { return AttackRoom(chargedPowerRoom(), &burrowerAttack, &prepareChargedRoom); },
        [](AttackRoom& room) -> const char* { return runChargedRoom(room); });
}
BENCHMARK(BM_ChargedRoomWithoutPowers)->Unit(benchmark::kMillisecond);

// ---- the Nibbot arsenal room ----------------------------------------------------
// 24 Nibbots, six per tier, of every kind: bites, charges, orbs, beams of all
// six shapes, the four artillery pulses with their shells and zones, and
// three shield generators standing with their beams, against the 4 heroes.
// As many fighters and heroes as the fixture room, whose time it is
// compared with.

constexpr const char* kArsenalAttacks[7][3] = {
    {"Nibbot_Nibble", "Nibbot_Bite", "Nibbot_Jawbreaker"},
    {"Nibbot_Lunge", "Nibbot_Dash_Headbutt", "Nibbot_Lunge"},
    {"Nibbot_Pulse", "Nibbot_PulseHeavy", "Nibbot_Pulse"},
    {"Nibbot_Beam", "Nibbot_UberBeam", "Nibbot_UberBeam_Supreme"},
    {"Nibbot_SuppressionBeam", "Nibbot_SuppressionBeam_Supremer", "Nibbot_FlowerBeam"},
    {"Nibbot_ArtilleryPulseLight", "Nibbot_ArtilleryPulse", "Nibbot_ArtilleryPulseLight"},
    {"Nibbot_ArtilleryPulseHeavy", "Nibbot_ArtilleryPulseHeavy_Miniboss", "Nibbot_ArtilleryPulse"},
};
constexpr const char* kShieldGeneratorSpawn = "Nibbots_Spawn_ShieldGenerator";

StageOptions arsenalRoom()
{
    StageOptions options;
    for (const auto& kind : kArsenalAttacks)
        for (const char* attack : kind)
            if (std::find(options.mAbilities.begin(), options.mAbilities.end(), attack) == options.mAbilities.end())
                options.mAbilities.push_back(attack);
    options.mAbilities.push_back(kShieldGeneratorSpawn);
    options.mBuffs = {"Buff_IncreaseStance",
                      "Buff_Engaged",
                      "Buff_Immovable",
                      "Buff_Intangibility",
                      "Buff_HidePlaque",
                      "Buff_Intangibility_Duration",
                      "Buff_HidePlaque_Duration",
                      "Buff_BeamStandard",
                      "Buff_BeamStandard_OriginFX",
                      "Buff_BeamStandard_OriginFX_Warning",
                      "Buff_Nibbot_ShieldGenerator_BlockingWall",
                      "Buff_AreaEffect_PreSpawn",
                      "Buff_AOE_Quellsyn_Strike_Default",
                      "Buff_AOE_Quellsyn_Mortar_Zone",
                      "Buff_AbilityWarningIndicator_Cone150",
                      "Buff_AbilityWarningIndicator_Line"};
    options.mAreas = {{"*AOE_Quellsyn_Strike_Default*", "Buff_AOE_Quellsyn_Strike_Default"},
                      {"*AOE_Quellsyn_Nibbot_Artillery_Zone*", "Buff_AOE_Quellsyn_Mortar_Zone"}};
    options.mHeroes = kHeroes;
    options.mEnemiesPerTier = kEnemiesPerTier;
    options.mbMovable = true;
    options.mbShippedProps = true;
    return options;
}

// Every eighth Nibbot is a shield generator: it arrives and then stands.
const char* arsenalAttack(size_t enemy, uint32_t turn)
{
    if (enemy % 8 == 7)
        return turn == 0 ? kShieldGeneratorSpawn : nullptr;
    return kArsenalAttacks[enemy % 8][turn % 3];
}

void BM_ArsenalRoom(benchmark::State& state)
{
    measureRoom(state, [] { return AttackRoom(arsenalRoom(), &arsenalAttack); }, "Nibbot arsenal");
}
BENCHMARK(BM_ArsenalRoom)->Unit(benchmark::kMillisecond);

// ---- the throwing room -------------------------------------------------------
// 16 fighters, four per tier: the fourth of each tier lays trails, the
// others throw stars.

constexpr uint32_t kThrowersPerTier = 4;
constexpr const char* kShurikenAttacks[] = {"Shuriken_Throw", "Shuriken_Throw_Fire", "Shuriken_Searing_Winds",
                                            "Shuriken_Infernal_Vortex"};
constexpr const char* kTrailAttacks[] = {"Spear_ShadowFracture", "Spear_FlameWall"};

StageOptions throwingRoom()
{
    StageOptions options;
    options.mAbilities = {std::begin(kShurikenAttacks), std::end(kShurikenAttacks)};
    options.mAbilities.insert(options.mAbilities.end(), std::begin(kTrailAttacks), std::end(kTrailAttacks));
    options.mAbilities.push_back("Spear_Jump_Attack_Shadow");
    options.mAbilities.push_back("Spear_Jump_Attack_Flame");
    options.mBuffs = {"Buff_AbilityWarningIndicator", "Buff_AbilityWarningIndicator_Line", "Buff_DestroyBearerOnEnd",
                      "Buff_IncreaseStance",          "Buff_AOE_ShadowFlame_Wall",         "Buff_AOE_Flame_Wall"};
    options.mHeroes = kHeroes;
    options.mEnemiesPerTier = kThrowersPerTier;
    options.mbMovable = true;
    options.mbShippedProps = true;
    options.mShippedDocuments = {"build://Definitions/Effects/Flame.def"};
    return options;
}

const char* throwingAttack(size_t enemy, uint32_t turn)
{
    if (enemy % kThrowersPerTier == kThrowersPerTier - 1)
        return kTrailAttacks[turn % 2];
    return kShurikenAttacks[turn % 4];
}

// The stars (every "Shuriken_" shot) and trail shots (shadow fracture and
// flame wall shots) live in the room after each frame: their largest and
// mean counts over one run.
struct ThrowingLoad {
    uint32_t mPeakStars = 0, mPeakTrails = 0;
    double mMeanStars = 0.0, mMeanTrails = 0.0;
};

ThrowingLoad countThrowingLoad()
{
    ThrowingLoad load;
    AttackRoom room(throwingRoom(), &throwingAttack);
    if (!room.ready())
        return load;
    static Component* shots[4096];
    uint64_t stars = 0, trails = 0;
    uint32_t frames = 0;
    room.run([&] {
        const uint32_t count = enumerateComponents(shots, 4096, CShot::sTypeIndex, false);
        uint32_t starsNow = 0, trailsNow = 0;
        for (uint32_t i = 0; i < count; ++i) {
            const char* name = Kiv::Solvane::shotDefinitionName(getSlotTag(shots[i]));
            if (!name)
                continue;
            if (std::strncmp(name, "Shuriken_", 9) == 0)
                ++starsNow;
            else if (std::strncmp(name, "Spear_ShadowFracture_Shot", 25) == 0 ||
                     std::strncmp(name, "Spear_FlameWall_Shot", 20) == 0)
                ++trailsNow;
        }
        load.mPeakStars = std::max(load.mPeakStars, starsNow);
        load.mPeakTrails = std::max(load.mPeakTrails, trailsNow);
        stars += starsNow;
        trails += trailsNow;
        ++frames;
    });
    if (frames) {
        load.mMeanStars = double(stars) / frames;
        load.mMeanTrails = double(trails) / frames;
    }
    return load;
}

void BM_ThrowingRoom(benchmark::State& state)
{
    // Counted once before timing: the room must carry stars and trail
    // shots at all, and the counters say how many.
    static const ThrowingLoad load = countThrowingLoad();
    if (load.mPeakStars == 0 || load.mPeakTrails == 0) {
        state.SkipWithError("the throwing room carried no stars or no trail shots");
        return;
    }
    measureRoom(state, [] { return AttackRoom(throwingRoom(), &throwingAttack); }, "throwing");
    state.counters["peak_stars"] = load.mPeakStars;
    state.counters["mean_stars"] = load.mMeanStars;
    state.counters["peak_trail_shots"] = load.mPeakTrails;
    state.counters["mean_trail_shots"] = load.mMeanTrails;
}
BENCHMARK(BM_ThrowingRoom)->Unit(benchmark::kMillisecond);

} // namespace

// ---- the pursuit room ------------------------------------------------------------
// 32 fighters: 24 dagger fighters running their stabby pursuits (Ninja and
// Shadow in turn, the stabs they queue as they come), 6 sword-breakers
// spinning and 2 idle fighters, against 4 heroes, the same way.

constexpr uint32_t kPursuitPerTier = 8;

StageOptions pursuitRoom()
{
    StageOptions options;
    options.mAbilities = {"Daggers_StabbyPursuit_Ninja", "Daggers_StabbyPursuit_Shadow",
                          "Daggers_StabbyPursuit_Stabby_Ninja", "Daggers_StabbyPursuit_Stabby_Shadow",
                          "SwordBreaker_Spin_Attack"};
    options.mBuffs = {"Buff_Engaged", "Buff_IncreaseStance", "Buff_Immovable", "Buff_SelfSlow",
                      "Buff_SwordBreaker_Spin_VFX", "Buff_AbilityWarningIndicator"};
    options.mHeroes = kHeroes;
    options.mEnemiesPerTier = kPursuitPerTier;
    options.mbMovable = true;
    options.mbShippedProps = true;
    return options;
}

const char* pursuitAttack(size_t enemy, uint32_t)
{
    if (enemy < 24)
        return enemy % 2 ? "Daggers_StabbyPursuit_Shadow" : "Daggers_StabbyPursuit_Ninja";
    return enemy < 30 ? "SwordBreaker_Spin_Attack" : nullptr;
}

void BM_PursuitRoom(benchmark::State& state)
{
    measureRoom(state, [] { return AttackRoom(pursuitRoom(), &pursuitAttack); }, "pursuit");
}
BENCHMARK(BM_PursuitRoom)->Unit(benchmark::kMillisecond);

// ---- the dagger room ----------------------------------------------------------
//
// 18 second-elite Flame dagger fighters on movable bodies, each throwing its
// fan of 21 kunai and its fire bomb in turn at a hero whenever it is idle
// (some 380 kunai in flight at the fans' height), 4 heroes, the collision
// step before every frame. Against a hand-written loop flying the same
// number of kunai: each a point moving straight at the kunai speed for the
// kunai lifetime, tested against the four heroes' bodies every frame.
// Checked once: the room launches kunai and hurts the heroes.

namespace {

constexpr uint32_t kDaggerFighters = 18;
constexpr const char* kDaggerAttacks[] = {"Daggers_KunaiSpread_Flame", "Daggers_FireBomb"};

StageOptions daggerRoom()
{
    StageOptions options;
    options.mAbilities.assign(std::begin(kDaggerAttacks), std::end(kDaggerAttacks));
    options.mBuffs = {"Buff_IncreaseStance",
                      "Buff_Immovable",
                      "Buff_AreaEffect_PreSpawn",
                      "Buff_AOE_Flame_Zone_Default",
                      "Buff_AbilityWarningIndicator",
                      "Buff_AbilityWarningIndicator_Line",
                      "Buff_DestroyBearerOnEnd"};
    options.mAreas = {{"*AOE_Flame_Zone_Default*", "Buff_AOE_Flame_Zone_Default"}};
    options.mHeroes = kHeroes;
    // Five rows of four: the first 18 fighters throw.
    options.mEnemiesPerTier = 5;
    options.mbMovable = true;
    options.mbShippedProps = true;
    return options;
}

class DaggerRoom {
public:
    DaggerRoom()
        : mTimebase(1, 1, true), mbRoles((Kiv::Solvane::registerStartupTypes(), setServer(true), true)),
          mStage(daggerRoom())
    {
        if (!mStage.ready())
            return;
        for (uint32_t i = 0; i < kDaggerFighters && i < mStage.enemies().size(); ++i) {
            CActor* fighter = mStage.enemies()[i];
            ActionApplyBuff(ActorReference(), ActorReference(fighter), Kiv::Base::hashFnv1a("Buff_ActorScaling_Elite2"),
                            0, 0, 0, 0, -1.0f, 1, 0.0f, 0.0f, 0.0f, 0, 0)
                .execute(false);
            mFighters.push_back(fighter);
        }
        for (CActor* hero : mStage.heroes()) {
            if (auto* set = findChild<CAttributeSet>(hero)) {
                set->setBase(1, kHeroHealth);
                set->setBase(0, kHeroHealth);
            }
            mHealth.push_back(getAttributeVector(hero, 0).x);
        }
    }
    ~DaggerRoom()
    {
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
        setServer(false);
    }

    bool ready() const { return mStage.ready() && mFighters.size() == kDaggerFighters; }
    // 60 s of the room; the damage all heroes took, the kunai launched and
    // the most shots in flight at once.
    struct Result {
        float mDamage = 0.0f;
        uint32_t mLaunched = 0;
        uint32_t mMostInFlight = 0;
    };
    Result run(bool count)
    {
        Result result;
        std::vector<uint32_t> next(mFighters.size(), 0);
        static Component* shots[4096];
        for (uint32_t frame = 0; frame < kFrames; ++frame) {
            for (size_t i = 0; i < mFighters.size(); ++i) {
                if (isBusy(mFighters[i]))
                    continue;
                const uint32_t attack = next[i]++ % 2;
                if (count && attack == 0)
                    result.mLaunched += 21;
                Stage::play(mFighters[i], kDaggerAttacks[attack], mStage.hero(uint32_t(i % kHeroes)));
            }
            mStage.frame(kFrame);
            if (count)
                result.mMostInFlight = std::max(result.mMostInFlight,
                                                enumerateComponents(shots, 4096, CShot::sTypeIndex, false));
        }
        for (size_t h = 0; h < mStage.heroes().size(); ++h)
            result.mDamage += mHealth[h] - getAttributeVector(mStage.heroes()[h], 0).x;
        return result;
    }

private:
    static bool isBusy(CActor* fighter)
    {
        for (const char* name : kDaggerAttacks)
            if (CAbility* ability = Stage::ability(fighter, name); ability && ability->isRunning())
                return true;
        return false;
    }

    Kiv::Testing::ScopedTimebase mTimebase;
    bool mbRoles;
    Stage mStage;
    std::vector<CActor*> mFighters;
    std::vector<float> mHealth;
};

// The same flights written out: `launched` kunai in fans of 21 from the
// fighters' rows toward the heroes, each flying straight at 20.5 for its
// lifetime, tested against each hero's body every frame; the hits.
uint32_t handWrittenKunai(uint32_t launched, const std::vector<Fighter>& heroes, float heroBody)
{
    struct Kunai {
        float mX, mZ, mDx, mDz, mAge;
    };
    std::vector<Kunai> flying;
    flying.reserve(launched);
    constexpr float kSpeed = 20.5f;
    constexpr float kLifetime = 1.9512196f;
    constexpr float kRadius = 0.2f;
    const uint32_t fans = launched / 21;
    uint32_t hits = 0;
    uint32_t thrown = 0;
    for (uint32_t frame = 0; frame < kFrames; ++frame) {
        // The fans spread over the minute as the room throws them.
        while (thrown < fans && thrown * kFrames < frame * fans) {
            const float x = float(thrown % kDaggerFighters) * 1.5f - 12.0f;
            for (uint32_t k = 0; k < 21; ++k) {
                const float angle = (-180.0f + float(k) * 17.142857f) * 3.14159265f / 180.0f;
                flying.push_back({x, 4.0f, std::sin(angle), -std::cos(angle), 0.0f});
            }
            ++thrown;
        }
        for (size_t i = 0; i < flying.size();) {
            Kunai& k = flying[i];
            k.mX += k.mDx * kSpeed * kFrame;
            k.mZ += k.mDz * kSpeed * kFrame;
            k.mAge += kFrame;
            for (const Fighter& hero : heroes) {
                const float dx = hero.mX - k.mX;
                const float dz = hero.mZ - k.mZ;
                const float reach = heroBody + kRadius;
                if (dx * dx + dz * dz <= reach * reach)
                    ++hits;
            }
            if (k.mAge > kLifetime) {
                k = flying.back();
                flying.pop_back();
            } else {
                ++i;
            }
        }
    }
    return hits;
}

bool gDaggerChecked = false;
bool gDaggerAgree = false;
uint32_t gDaggerLaunched = 0;

// Once: the room throws its fans and hurts the heroes, and the most kunai
// in flight reach the room's scale.
bool checkDaggerRoom()
{
    if (gDaggerChecked)
        return gDaggerAgree;
    gDaggerChecked = true;
    DaggerRoom room;
    if (!room.ready()) {
        std::fprintf(stderr, "the dagger room could not be built\n");
        return false;
    }
    const DaggerRoom::Result result = room.run(true);
    gDaggerLaunched = result.mLaunched;
    gDaggerAgree = result.mDamage > 0.0f && result.mMostInFlight >= 300;
    std::fprintf(stderr, "dagger room: %u kunai thrown, at most %u shots in flight, %.1f damage\n",
                 result.mLaunched, result.mMostInFlight, double(result.mDamage));
    return gDaggerAgree;
}

void BM_DaggerRoom(benchmark::State& state)
{
    if (!checkDaggerRoom()) {
        state.SkipWithError("the dagger room threw too few kunai or hurt no hero");
        return;
    }
    Kiv::Bench::timeRoomRuns(state, double(kFrames) * double(kFrame), "dagger room", [] { return DaggerRoom(); }, [](DaggerRoom& room) -> const char* {
        benchmark::DoNotOptimize(room.run(false));
        return nullptr;
    });
}
BENCHMARK(BM_DaggerRoom)->Unit(benchmark::kMillisecond);

void BM_DaggerRoomHandWritten(benchmark::State& state)
{
    if (!checkDaggerRoom()) {
        state.SkipWithError("the dagger room threw too few kunai or hurt no hero");
        return;
    }
    const std::vector<Fighter> heroes = {{-3.0f, 0.0f}, {-1.0f, 0.0f}, {1.0f, 0.0f}, {3.0f, 0.0f}};
    for (auto _ : state)
        benchmark::DoNotOptimize(handWrittenKunai(gDaggerLaunched, heroes, 0.5f));
}
BENCHMARK(BM_DaggerRoomHandWritten)->Unit(benchmark::kMillisecond);

// The fixture room's fighters with the markers' behaviour and six walls,
// or (plain) with empty markers and no walls.
class MarkerRoom {
public:
    explicit MarkerRoom(bool plain)
        : mTimebase(1, 1, true), mbRoles((Kiv::Solvane::registerStartupTypes(), setServer(true), true)),
          mStage(options()), mbPlain(plain)
    {
        if (!mStage.ready())
            return;
        mStage.applyTiers();
        const auto& enemies = mStage.enemies();
        for (size_t i = 0; i < enemies.size(); ++i) {
            // The enemies' team, which the walls spare.
            enemies[i]->mTeam = 0;
            if (auto* set = findChild<CAttributeSet>(enemies[i]))
                set->setBase(24, kDamage);
            if (plain) {
                apply(enemies[i], "Buff_NPC_Combat", 0);
                continue;
            }
            apply(enemies[i], "Buff_PlaqueController_StandardEnemy", 0);
            if (i % 2 == 0)
                apply(enemies[i], "Buff_GracefulDespawn", 1);
        }
        for (CActor* hero : mStage.heroes())
            if (auto* set = findChild<CAttributeSet>(hero)) {
                set->setBase(1, kHeroHealth);
                set->setBase(0, kHeroHealth);
            }
    }
    ~MarkerRoom()
    {
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
        setServer(false);
    }
    bool ready() const { return mStage.ready(); }
    Stage& stage() { return mStage; }

    // 60 s; the heroes' total damage taken.
    float run()
    {
        const auto& enemies = mStage.enemies();
        const auto& heroes = mStage.heroes();
        const float before = totalHealth();
        for (uint32_t frame = 0; frame < kFrames; ++frame) {
            if (!mbPlain && frame % kWallFrames == 0)
                raiseWalls();
            for (uint32_t i = kWallCarriers; i < enemies.size(); ++i) {
                CActor* enemy = mStage.enemy(i / kEnemiesPerTier, i % kEnemiesPerTier);
                CAbility* attack = enemy ? Stage::ability(enemy, Fixture::kAttack) : nullptr;
                if (attack && !attack->isRunning())
                    Stage::play(enemy, Fixture::kAttack, heroes[i % heroes.size()]);
            }
            mStage.frame(kFrame);
        }
        return before - totalHealth();
    }

private:
    static constexpr uint32_t kWallCarriers = 6;
    // A wall lasts 7.8 s; it is raised again every 8 s.
    static constexpr uint32_t kWallFrames = 8 * 60;

    static StageOptions options()
    {
        StageOptions options;
        options.mAbilities = {Fixture::kAttack};
        options.mBuffs = {"Buff_PlaqueController_StandardEnemy", "Buff_HidePlaque", "Buff_HidePlaque_Internal",
                          "Buff_GracefulDespawn", "Buff_NPC_Combat", "Buff_Boss_TW_HardMode_ElectricWall",
                          "Buff_Boss_TW_HardMode_ElectricWall_Segment", "Buff_AbilityWarningIndicator_Line",
                          "Buff_DestroyBearerOnEnd"};
        options.mHeroes = kHeroes;
        options.mEnemiesPerTier = kEnemiesPerTier;
        return options;
    }
    static void apply(CActor* actor, const char* buff, int32_t b)
    {
        ActionApplyBuff(ActorReference(), ActorReference(actor), Kiv::Base::hashFnv1a(buff), 0, 0, 0, 0, -1.0f, 1,
                        0.0f, 0.0f, 0.0f, 0, b)
            .execute(false);
    }
    // The first six enemies carry the walls across the heroes' row; the
    // removal a wall's end asks for is called off, so the carriers stay.
    void raiseWalls()
    {
        for (uint32_t i = 0; i < kWallCarriers; ++i) {
            CActor* carrier = mStage.enemy(i / kEnemiesPerTier, i % kEnemiesPerTier);
            if (!carrier)
                continue;
            ActionCancelBuff(ActorReference(carrier), Kiv::Base::hashFnv1a("Buff_DestroyBearerOnEnd")).execute(false);
            Stage::place(carrier, {-8.0f, 0.0f, -1.0f + 0.4f * float(i)}, {1.0f, 0.0f, 0.0f});
            apply(carrier, "Buff_Boss_TW_HardMode_ElectricWall", 0);
            apply(carrier, "Buff_Boss_TW_HardMode_ElectricWall_Segment", 0);
        }
    }
    float totalHealth() const
    {
        float total = 0.0f;
        for (CActor* hero : mStage.heroes())
            total += getAttributeVector(hero, 0).x;
        return total;
    }

    Kiv::Testing::ScopedTimebase mTimebase;
    bool mbRoles;
    Stage mStage;
    bool mbPlain;
};

// Once: the walls hurt the heroes beyond the plain room, and the enemies'
// plaques are hidden while the plain room's are not.
bool checkMarkerRoom()
{
    static int checked = -1;
    if (checked >= 0)
        return checked == 1;
    float marked = 0.0f;
    float plain = 0.0f;
    bool hidden = false;
    {
        MarkerRoom room(false);
        if (room.ready()) {
            CActor* fighter = room.stage().enemies().back();
            room.stage().frame(kFrame);
            const auto* set = fighter ? findBuffSet(fighter) : nullptr;
            hidden = set && set->hasBuff(Kiv::Base::hashFnv1a("Buff_HidePlaque"));
            marked = room.run();
        }
    }
    {
        MarkerRoom room(true);
        if (room.ready())
            plain = room.run();
    }
    checked = hidden && marked > plain && plain > 0.0f ? 1 : 0;
    if (!checked)
        std::fprintf(stderr, "markers room: hidden %d, damage %.1f against %.1f\n", int(hidden), double(marked),
                     double(plain));
    return checked == 1;
}

void runMarkerRoom(benchmark::State& state, bool plain)
{
    if (!checkMarkerRoom()) {
        state.SkipWithError("the markers room's walls or plaques did not act");
        return;
    }
    Kiv::Bench::timeRoomRuns(state, double(kFrames) * double(kFrame), "markers room", [plain] { return MarkerRoom(plain); },
                             [](MarkerRoom& room) -> const char* {
                                 benchmark::DoNotOptimize(room.run());
                                 return nullptr;
                             });
}

// ---- the two-boss fight ----------------------------------------------------------

constexpr const char* kTazloKit[] = {"Tazlo_Attack", "Tazlo_PowerSlide_Attack_Enraged", "Tazlo_Chase",
                                     "Boss_Tazlo_OilSpill", "Tazlo_AttackFinisher_Enraged"};
constexpr const char* kWendolvastKit[] = {"Boss_Wendolvast_Minigun", "Boss_Wendolvast_FireBarrage",
                                          "Wendolvast_PowerBounce_Attack", "Boss_Wendolvast_Airburst_Skill",
                                          "Boss_Wendolvast_BigShot", "Boss_Wendolvast_Minigun_Spread"};

StageOptions twoBossRoom()
{
    StageOptions options;
    options.mAbilities = {std::begin(kTazloKit), std::end(kTazloKit)};
    options.mAbilities.insert(options.mAbilities.end(), std::begin(kWendolvastKit), std::end(kWendolvastKit));
    options.mAbilities.push_back("Tazlo_ChaseHit");
    options.mAbilities.push_back("Tazlo_AttackFinisher");
    options.mBuffs = {"Buff_Boss_TW_HardMode", "Buff_Engaged", "Buff_SelfSpeed", "Buff_IncreaseStance",
                      "Buff_Intangibility", "Buff_HidePlaque", "Buff_DestroyBearerOnEnd", "Buff_AreaEffect_PreSpawn",
                      "Buff_AOE_Oil_Zone_Default", "Buff_AOE_Flame_Strike_Tazlo", "Buff_BossFacing_Stun",
                      "Buff_Wendolvast_Trigger_Damage", "Buff_AbilityWarningIndicator",
                      "Buff_AbilityWarningIndicator_Line", "Buff_AbilityWarningIndicator_Cone60",
                      "Buff_AbilityWarningIndicator_Cone120", "Buff_AbilityWarningIndicator_Cone150"};
    options.mHeroes = kHeroes;
    options.mbMovable = true;
    options.mbShippedProps = true;
    options.mShippedDocuments = {"build://Definitions/Effects/Flame.def", "build://Definitions/Effects/Fluids.def",
                                 "build://Definitions/Enemies/Movers.def"};
    options.mbShippedDocumentsFirst = true;
    return options;
}

const char* twoBossAttack(size_t enemy, uint32_t turn)
{
    if (enemy == 0)
        return kTazloKit[turn % std::size(kTazloKit)];
    if (enemy == 1)
        return kWendolvastKit[turn % std::size(kWendolvastKit)];
    return nullptr;
}

// Both bosses in hard mode, apart on the floor, facing the heroes.
void prepareTwoBosses(Stage& stage)
{
    for (uint32_t tier = 0; tier < 2; ++tier)
        if (CActor* boss = stage.enemy(tier)) {
            ActionApplyBuff(ActorReference(), ActorReference(boss), Kiv::Base::hashFnv1a("Buff_Boss_TW_HardMode"), 0,
                            0, 0, 0, -1.0f, 1, 0.0f, 0.0f, 0.0f, 0, 0)
                .execute(false);
            Stage::place(boss, {tier == 0 ? -4.0f : 4.0f, 0.0f, 8.0f}, {0.0f, 0.0f, -1.0f});
        }
}

void BM_TwoBossRoom(benchmark::State& state)
{
    measureRoom(state, [] { return AttackRoom(twoBossRoom(), &twoBossAttack, &prepareTwoBosses); }, "two-boss fight");
}
BENCHMARK(BM_TwoBossRoom)->Unit(benchmark::kMillisecond);

// ---- Zorva enraged -----------------------------------------------------------

constexpr const char* kZorvaKit[] = {"Zorva_Attack_HardMode",       "Zorva_FlameWall_HardMode",
                                     "Zorva_RadiantKunai_HardMode", "Zorva_Cleave_HardMode",
                                     "Zorva_FireBomb_HardMode",     "Zorva_Dash_Attack_HardMode",
                                     "Zorva_KunaiFan_HardMode",     "Zorva_Attack_AOE_HardMode"};
constexpr uint32_t kZorvaRoomPerTier = 4;

StageOptions zorvaRoom()
{
    StageOptions options;
    options.mAbilities = {std::begin(kZorvaKit), std::end(kZorvaKit)};
    options.mAbilities.push_back("Zorva_Attack_Uppercut_HardMode");
    options.mBuffs = {"Buff_Zorva_Enraged", "Buff_Zorva_HardMode", "Buff_Engaged", "Buff_Boss_Zorva_EyeTrails",
                      "Buff_IncreaseStance", "Buff_Intangibility", "Buff_HidePlaque", "Buff_DestroyBearerOnEnd",
                      "Buff_AreaEffect_PreSpawn", "Buff_AOE_Flame_Zone_Default", "Buff_AOE_Flame_Strike_Default",
                      "Buff_AOE_ShadowFlame_Zone_Expanding", "Buff_AOE_Flame_Wall", "Buff_AOE_ShadowFlame_Wall",
                      "Zorva_FlameWall_Damage", "Zorva_FlameWall_Enraged_Damage", "Zorva_FlameWall_Shadow_Damage",
                      "Ignition", "Ignition_Shadow", "Buff_Stagger_Power",
                      "Boss_Wendolvast_ProximityCharge_Gauntlet_Buff", "Boss_Tazlo_OilArea_Gauntlet_Buff",
                      "Buff_AOE_Quellsyn_Mortar_Zone_Expanding", "SlowTrap_Debuff_Buff",
                      "Buff_AbilityWarningIndicator", "Buff_AbilityWarningIndicator_Line",
                      "Buff_AbilityWarningIndicator_Cone60", "Buff_AbilityWarningIndicator_Cone150"};
    options.mHeroes = kHeroes;
    options.mEnemiesPerTier = kZorvaRoomPerTier;
    options.mbMovable = true;
    options.mbShippedProps = true;
    options.mShippedDocuments = {"build://Definitions/Effects/Flame.def", "build://Definitions/Effects/Lightning.def",
                                 "build://Definitions/Effects/Fluids.def"};
    options.mbShippedDocumentsFirst = true;
    return options;
}

const char* zorvaAttack(size_t enemy, uint32_t turn)
{
    return enemy == 0 ? kZorvaKit[turn % std::size(kZorvaKit)] : nullptr;
}

void giveBuff(CActor* actor, const char* buff, float duration)
{
    ActionApplyBuff(ActorReference(), ActorReference(actor), Kiv::Base::hashFnv1a(buff), 0, 0, 0, 0, duration, 1, 0.0f,
                    0.0f, 0.0f, 0, 0)
        .execute(false);
}

// Zorva enraged in hard mode facing the heroes; the charges and pools on the
// next twelve fighters, around the heroes.
void prepareZorva(Stage& stage)
{
    const auto& enemies = stage.enemies();
    if (enemies.empty())
        return;
    CActor* zorva = enemies[0];
    giveBuff(zorva, "Buff_Zorva_Enraged", -1.0f);
    giveBuff(zorva, "Buff_Zorva_HardMode", -1.0f);
    Stage::place(zorva, {0.0f, 0.0f, 8.0f}, {0.0f, 0.0f, -1.0f});
    for (size_t i = 1; i < enemies.size() && i <= 12; ++i) {
        const bool charge = i <= 6;
        const float angle = float(i) * 0.5236f;
        const float reach = charge ? (i <= 3 ? 4.0f : 20.0f) : 3.0f;
        Stage::place(enemies[i], {reach * std::cos(angle), 0.0f, reach * std::sin(angle) - 2.0f},
                     {0.0f, 0.0f, 1.0f});
        giveBuff(enemies[i], charge ? "Boss_Wendolvast_ProximityCharge_Gauntlet_Buff" : "Boss_Tazlo_OilArea_Gauntlet_Buff",
                 60.0f);
    }
}

void BM_ZorvaRoom(benchmark::State& state)
{
    measureRoom(state, [] { return AttackRoom(zorvaRoom(), &zorvaAttack, &prepareZorva); }, "Zorva enraged");
}
BENCHMARK(BM_ZorvaRoom)->Unit(benchmark::kMillisecond);

// ---- the GrimVelk mech -------------------------------------------------------
// The mech (the stage's first fighter) in variant C and hard mode cycling
// its kit against the 4 heroes: fire patches under the hover and the turbo
// jet, burnout fans, the boom beam, blade volleys and the cutter's sweep.

constexpr const char* kMechKit[] = {"GrimVelkMech_ShotgunBlast", "GrimVelkMech_Burnout",
                                    "GrimVelkMech_PrecisionCutter", "GrimVelkMech_BouncingBlades",
                                    "GrimVelkMech_Hover",          "GrimVelkMech_BoomBeam",
                                    "GrimVelkMech_TurboJet",       "GrimVelkMech_LaserSlam"};

StageOptions mechRoom()
{
    StageOptions options;
    options.mAbilities = {std::begin(kMechKit), std::end(kMechKit)};
    options.mAbilities.insert(options.mAbilities.end(),
                              {"GrimVelkMech_Rotate", "GrimVelkMech_EnrageBurnout", "GrimVelkMech_WillBurnout",
                               "GrimVelkMech_WillBoomBeam"});
    options.mBuffs = {"Buff_Boss_GrimVelkMech_Armor", "Buff_Boss_GrimVelkMech_Variant_C",
                      "Buff_Boss_GrimVelkMech_HardMode", "Buff_Boss_GrimVelkMech_BurnoutIntervalCheck",
                      "Buff_Boss_GrimVelkMech_BurnoutDamage", "GrimVelkMech_HoverFirePatches",
                      "GrimVelkMech_TurboJetFirePatches", "GrimVelkMech_BouncingBlades_FireRicochetBlade",
                      "Buff_Marker_DoNotTarget", "Buff_Engaged", "Buff_IncreaseStance", "Buff_Intangibility",
                      "Buff_HidePlaque", "Buff_DestroyBearerOnEnd", "Buff_AreaEffect_PreSpawn",
                      "Buff_AOE_Flame_Zone_Mech", "Buff_AbilityWarningIndicator",
                      "Buff_AbilityWarningIndicator_Line", "Buff_AbilityWarningIndicator_Cone120",
                      "Buff_AbilityWarningIndicator_Cone150"};
    options.mHeroes = kHeroes;
    options.mEnemiesPerTier = 1;
    options.mbMovable = true;
    options.mbShippedProps = true;
    options.mShippedDocuments = {"build://Definitions/Effects/Flame.def"};
    options.mbShippedDocumentsFirst = true;
    return options;
}

const char* mechAttack(size_t enemy, uint32_t turn)
{
    return enemy == 0 ? kMechKit[turn % std::size(kMechKit)] : nullptr;
}

void prepareMech(Stage& stage)
{
    const auto& enemies = stage.enemies();
    if (enemies.empty())
        return;
    CActor* mech = enemies[0];
    giveBuff(mech, "Buff_Boss_GrimVelkMech_Variant_C", -1.0f);
    giveBuff(mech, "Buff_Boss_GrimVelkMech_HardMode", -1.0f);
    Stage::place(mech, {0.0f, 0.0f, 8.0f}, {0.0f, 0.0f, -1.0f});
}

void BM_MechRoom(benchmark::State& state)
{
    measureRoom(state, [] { return AttackRoom(mechRoom(), &mechAttack, &prepareMech); }, "GrimVelk mech");
}
BENCHMARK(BM_MechRoom)->Unit(benchmark::kMillisecond);

// ---- the astral wraiths ----------------------------------------------------------
// Six wraiths of mixed elements (the first six fighters; the other two stand
// by) cycling their casts, teleports and swipes against the 4 heroes: light
// orbs, heavy orbs with their explosion actors, and the lingering effects.

constexpr const char* kWraithKit[] = {"Astral_LightCast", "Astral_HeavyCast",           "Astral_Teleport",
                                      "Astral_CloseCombat", "Astral_Teleport_Evasive", "Astral_LightCast",
                                      "Astral_HeavyCast",   "Astral_Teleport_Aggressive"};
constexpr uint32_t kWraithRoomPerTier = 2;
constexpr uint32_t kWraiths = 6;

StageOptions wraithRoom()
{
    StageOptions options;
    options.mAbilities = {"Astral_LightCast",        "Astral_HeavyCast",           "Astral_Teleport",
                          "Astral_CloseCombat",      "Astral_Teleport_Evasive",    "Astral_Teleport_Aggressive",
                          "Astral_CloseCombat_Aggressive"};
    options.mBuffs = {"Buff_AstralWraith_Marker_Fire",        "Buff_AstralWraith_Marker_Lightning",
                      "Buff_AstralWraith_Marker_Water",       "Buff_AstralWraith_Marker_Ooze",
                      "Buff_Marker_AstralWraithJustTeleported", "Buff_AstralWraith_HeavyCast_Explosion",
                      "Astral_Secondary_Fire_Heavy",          "Astral_Secondary_Lightning_Heavy",
                      "Astral_Secondary_Water_Heavy",         "Astral_Secondary_Ooze_Heavy",
                      "Buff_PlayerFacing_Slow",               "Buff_Intangibility_Duration",
                      "Buff_AbilityWarningIndicator",         "Buff_DestroyBearerOnEnd"};
    options.mHeroes = kHeroes;
    options.mEnemiesPerTier = kWraithRoomPerTier;
    options.mbMovable = true;
    options.mbShippedProps = true;
    options.mShippedDocuments = {"build://Definitions/Enemies/Wraiths.def"};
    options.mbShippedDocumentsFirst = true;
    return options;
}

const char* wraithAttack(size_t enemy, uint32_t turn)
{
    return enemy < kWraiths ? kWraithKit[(turn + enemy) % std::size(kWraithKit)] : nullptr;
}

// Each wraith one or two elements: fire, lightning, ooze, fire and water,
// lightning and ooze, water and ooze.
void prepareWraiths(Stage& stage)
{
    static const std::vector<std::vector<const char*>> kMarkers = {
        {"Buff_AstralWraith_Marker_Fire"},
        {"Buff_AstralWraith_Marker_Lightning"},
        {"Buff_AstralWraith_Marker_Ooze"},
        {"Buff_AstralWraith_Marker_Fire", "Buff_AstralWraith_Marker_Water"},
        {"Buff_AstralWraith_Marker_Lightning", "Buff_AstralWraith_Marker_Ooze"},
        {"Buff_AstralWraith_Marker_Water", "Buff_AstralWraith_Marker_Ooze"}};
    const auto& enemies = stage.enemies();
    for (size_t i = 0; i < enemies.size() && i < kWraiths; ++i)
        for (const char* marker : kMarkers[i])
            giveBuff(enemies[i], marker, -1.0f);
}

void BM_WraithRoom(benchmark::State& state)
{
    measureRoom(state, [] { return AttackRoom(wraithRoom(), &wraithAttack, &prepareWraiths); }, "astral wraiths");
}
BENCHMARK(BM_WraithRoom)->Unit(benchmark::kMillisecond);

// ---- the load of a fighting room ----------------------------------------------
// One untimed run of a room, watched after every frame: how often each of
// the watched abilities started on any fighter (queued ones included), the
// largest and mean counts of the zones standing (actors carrying one of the
// zone buffs) and of the shots in flight (all, and those whose definition
// name starts with the prefix), and the damage the heroes took.

struct FightLoad {
    bool mbBuilt = false;
    float mDamage = 0.0f;
    std::vector<uint32_t> mStarts; // per watched ability
    uint32_t mPeakZones = 0, mPeakShots = 0, mPeakNamed = 0;
    double mMeanZones = 0.0, mMeanShots = 0.0;
};

FightLoad watchFight(const StageOptions& options, AttackRoom::AttackFn attack, AttackRoom::PrepareFn prepare,
                     const std::vector<const char*>& watched, const std::vector<const char*>& zoneBuffs,
                     const char* shotPrefix)
{
    FightLoad load;
    AttackRoom room(options, attack, prepare);
    if (!room.ready())
        return load;
    load.mbBuilt = true;
    Stage& stage = room.stage();
    load.mStarts.assign(watched.size(), 0);
    // The abilities of every fighter, looked up once, and whether each ran
    // after the frame before.
    std::vector<std::vector<CAbility*>> abilities;
    for (CActor* enemy : stage.enemies()) {
        abilities.emplace_back();
        for (const char* name : watched)
            abilities.back().push_back(Stage::ability(enemy, name));
    }
    std::vector<std::vector<uint8_t>> running(abilities.size(), std::vector<uint8_t>(watched.size(), 0));
    std::vector<uint32_t> zones;
    for (const char* buff : zoneBuffs)
        zones.push_back(Kiv::Base::hashFnv1a(buff));
    static Component* shots[4096];
    uint64_t zoneSum = 0, shotSum = 0;
    uint32_t frames = 0;
    const size_t prefixLength = shotPrefix ? std::strlen(shotPrefix) : 0;
    load.mDamage = room.run([&] {
        for (size_t e = 0; e < abilities.size(); ++e) {
            const uint32_t perTier = stage.enemiesPerTier();
            if (!stage.enemy(uint32_t(e / perTier), uint32_t(e % perTier)))
                continue;
            for (size_t a = 0; a < watched.size(); ++a) {
                const bool now = abilities[e][a] && abilities[e][a]->isRunning();
                if (now && !running[e][a])
                    ++load.mStarts[a];
                running[e][a] = now;
            }
        }
        uint32_t zonesNow = 0;
        Kiv::Gameplay::findLiveInstance<CActor>([&](const CActor& actor) {
            for (uint32_t zone : zones)
                if (Kiv::Solvane::ActorPredicates::hasBuff(const_cast<CActor*>(&actor), zone)) {
                    ++zonesNow;
                    break;
                }
            return false;
        });
        const uint32_t count = enumerateComponents(shots, 4096, CShot::sTypeIndex, false);
        uint32_t named = 0;
        for (uint32_t i = 0; prefixLength && i < count; ++i) {
            const char* name = Kiv::Solvane::shotDefinitionName(getSlotTag(shots[i]));
            named += name && std::strncmp(name, shotPrefix, prefixLength) == 0;
        }
        load.mPeakZones = std::max(load.mPeakZones, zonesNow);
        load.mPeakShots = std::max(load.mPeakShots, count);
        load.mPeakNamed = std::max(load.mPeakNamed, named);
        zoneSum += zonesNow;
        shotSum += count;
        ++frames;
    });
    if (frames) {
        load.mMeanZones = double(zoneSum) / frames;
        load.mMeanShots = double(shotSum) / frames;
    }
    return load;
}

// What is wrong with the watched run (null: the room fights): not built,
// no damage, no zone or an ability that never started.
const char* fightFailure(const FightLoad& load, const std::vector<const char*>& watched)
{
    static std::string failure;
    if (!load.mbBuilt)
        return "the room could not be built for its check";
    if (load.mDamage <= 0.0f)
        return "the room hurt no hero";
    if (load.mPeakZones == 0)
        return "the room laid no zone";
    for (size_t a = 0; a < watched.size(); ++a)
        if (load.mStarts[a] == 0) {
            failure = std::string("no fighter of the room played ") + watched[a];
            return failure.c_str();
        }
    return nullptr;
}

void reportFight(benchmark::State& state, const FightLoad& load, const char* namedCounter)
{
    uint32_t starts = 0;
    for (uint32_t n : load.mStarts)
        starts += n;
    state.counters["ability_starts"] = starts;
    state.counters["hero_damage"] = load.mDamage;
    state.counters["peak_zones"] = load.mPeakZones;
    state.counters["mean_zones"] = load.mMeanZones;
    state.counters["peak_shots"] = load.mPeakShots;
    state.counters["mean_shots"] = load.mMeanShots;
    if (namedCounter)
        state.counters[namedCounter] = load.mPeakNamed;
}

// ---- the rat and GrimVelk melee room ---------------------------------------------
// 16 places, four per tier: the first two of each tier are rats (8) lunging,
// summoning and volleying poison in turn; the third is a polearm fighter in
// the first two tiers and an axe fighter in the elite ones; the fourth a
// mace fighter in the non-elite and the second elite tier, idle in the
// others: 14 fighters against the 4 heroes. The summons raise their calls
// in a room without spawn rules, so no rat joins; the volleys' toxin zones,
// the spirals' and grenades' ooze zones stand on the floor.

constexpr uint32_t kMeleePerTier = 4;
constexpr const char* kRatLunges[3] = {"Rat_Attack_Lunge_Feral", "Rat_Lunge_Lunge_Rabid", "Rat_Lunge_Lunge_Carrier"};
constexpr const char* kRatVolleys[4] = {"Rat_VolleyPoison_Rabid", "Rat_VolleyPoison_Rabid_Special",
                                        "Rat_VolleyPoison_Carrier", "Rat_VolleyPoison_Carrier_Special"};
constexpr const char* kPolearmKit[3] = {"Polearm_LeapingStrike", "Polearm_MeleeLight", "Polearm_MeleeHeavy"};
// The rush queues the jump, the jump the boomerang; the spiral queues the
// leaping strike.
constexpr const char* kAxeKit[3] = {"Axe_SludgeSpiral", "Axe_OozeRush", "Axe_GasGrenade"};
constexpr const char* kMaceKit[3] = {"Mace_Slam", "Mace_BatterDown", "Quimbert_Whip"};

std::vector<const char*> meleeAbilities()
{
    std::vector<const char*> names(std::begin(kRatLunges), std::end(kRatLunges));
    names.push_back("Rat_Summon");
    names.insert(names.end(), std::begin(kRatVolleys), std::end(kRatVolleys));
    names.insert(names.end(), std::begin(kPolearmKit), std::end(kPolearmKit));
    names.insert(names.end(), std::begin(kAxeKit), std::end(kAxeKit));
    names.push_back("Axe_Jump");
    names.push_back("Axe_Boomeraxe");
    names.insert(names.end(), std::begin(kMaceKit), std::end(kMaceKit));
    return names;
}

StageOptions meleeRoom()
{
    StageOptions options;
    for (const char* name : meleeAbilities())
        options.mAbilities.push_back(name);
    options.mBuffs = {"Buff_IncreaseStance",
                      "Buff_Engaged",
                      "Buff_SelfSlow",
                      "Buff_Intangibility_Duration",
                      "Buff_HidePlaque_Duration",
                      "Buff_SelfProjectileMarker",
                      "Buff_Invulnerability_Duration",
                      "Buff_LockMovement",
                      "Buff_DestroyBearerOnEnd",
                      "Buff_AreaEffect_PreSpawn",
                      "Buff_AOE_Rat_Toxin_Zone_Default",
                      "Buff_AOE_Ooze_Zone_Expanding",
                      "Buff_AbilityWarningIndicator",
                      "Buff_AbilityWarningIndicator_Line",
                      "Buff_AbilityWarningIndicator_Circle",
                      "Buff_AbilityWarningIndicator_Cone120",
                      "Buff_AbilityWarningIndicator_Cone60"};
    options.mHeroes = kHeroes;
    options.mEnemiesPerTier = kMeleePerTier;
    options.mbMovable = true;
    options.mbShippedProps = true;
    // The zones' area records and the whip's cone, found when the abilities
    // are built.
    options.mShippedDocuments = {"build://Definitions/Effects/Fluids.def", "build://Definitions/Abilities/Tools.def"};
    options.mbShippedDocumentsFirst = true;
    return options;
}

const char* meleeAttack(size_t enemy, uint32_t turn)
{
    const uint32_t tier = uint32_t(enemy / kMeleePerTier);
    switch (enemy % kMeleePerTier) {
    case 0:
    case 1:
        if (turn % 3 == 0)
            return kRatLunges[(enemy + turn / 3) % 3];
        return turn % 3 == 1 ? "Rat_Summon" : kRatVolleys[(enemy + turn / 3) % 4];
    case 2:
        return tier < kElite1 ? kPolearmKit[turn % 3] : kAxeKit[turn % 3];
    default:
        return tier == kNonElite || tier == kElite2 ? kMaceKit[turn % 3] : nullptr;
    }
}

const std::vector<const char*> kMeleeZones = {"Buff_AOE_Rat_Toxin_Zone_Default", "Buff_AOE_Ooze_Zone_Expanding"};

void BM_RatGrimVelkMeleeRoom(benchmark::State& state)
{
    // Watched once before timing: every ability of the kits starts, zones
    // stand and the heroes are hurt.
    static const std::vector<const char*> watched = meleeAbilities();
    static const FightLoad load = watchFight(meleeRoom(), &meleeAttack, nullptr, watched, kMeleeZones, nullptr);
    if (const char* failure = fightFailure(load, watched)) {
        state.SkipWithError(failure);
        return;
    }
    measureRoom(state, [] { return AttackRoom(meleeRoom(), &meleeAttack); }, "rat and GrimVelk melee");
    reportFight(state, load, nullptr);
}
BENCHMARK(BM_RatGrimVelkMeleeRoom)->Unit(benchmark::kMillisecond);

// ---- the crossbow and super soldier room -----------------------------------------
// 8 places, two per tier: the first of each tier a crossbow fighter (4)
// cycling the aimed shot, the split shot, the rapid fire and the jump with
// its ooze nova; the second a super soldier in the two elite tiers (2)
// cycling the rocket salvo, the rocket array, the beam and the tri-beam,
// idle in the others: 6 fighters against the 4 heroes, rockets, bolts,
// beams and mortar zones live.

constexpr uint32_t kRangedPerTier = 2;
constexpr const char* kCrossbowKit[4] = {"Crossbow_AimedShot", "Crossbow_SplitShot", "Crossbow_RapidFire",
                                         "Crossbow_Jump"};
constexpr const char* kSoldierKit[4] = {"SuperSoldier_RocketSalvo", "SuperSoldier_RocketArray", "SuperSoldier_Beam",
                                        "SuperSoldier_TriBeam"};

std::vector<const char*> rangedAbilities()
{
    std::vector<const char*> names(std::begin(kCrossbowKit), std::end(kCrossbowKit));
    names.insert(names.end(), std::begin(kSoldierKit), std::end(kSoldierKit));
    return names;
}

StageOptions rangedRoom()
{
    StageOptions options;
    for (const char* name : rangedAbilities())
        options.mAbilities.push_back(name);
    options.mBuffs = {"Buff_IncreaseStance",
                      "Buff_Intangibility_Duration",
                      "Buff_HidePlaque_Duration",
                      "Buff_DestroyBearerOnEnd",
                      "Buff_BeamStandard",
                      "Buff_AreaEffect_PreSpawn",
                      "Buff_AOE_Ooze_Nova",
                      "Buff_AOE_Quellsyn_Mortar_Zone_Expanding",
                      "Buff_AbilityWarningIndicator",
                      "Buff_AbilityWarningIndicator_Line"};
    options.mHeroes = kHeroes;
    options.mEnemiesPerTier = kRangedPerTier;
    options.mbMovable = true;
    options.mbShippedProps = true;
    options.mShippedDocuments = {"build://Definitions/Effects/Fluids.def", "build://Definitions/Effects/Lightning.def"};
    options.mbShippedDocumentsFirst = true;
    return options;
}

const char* rangedAttack(size_t enemy, uint32_t turn)
{
    if (enemy % kRangedPerTier == 0)
        return kCrossbowKit[turn % 4];
    return enemy / kRangedPerTier >= kElite1 ? kSoldierKit[turn % 4] : nullptr;
}

const std::vector<const char*> kRangedZones = {"Buff_AOE_Ooze_Nova", "Buff_AOE_Quellsyn_Mortar_Zone_Expanding"};

void BM_CrossbowSoldierRoom(benchmark::State& state)
{
    // The rocket pairs pick their enemies in a shuffled order.
    Kiv::Gameplay::ShuffleSorter::seedThisThread(0x5a17);
    static const std::vector<const char*> watched = rangedAbilities();
    static const FightLoad load =
        watchFight(rangedRoom(), &rangedAttack, nullptr, watched, kRangedZones, "SuperSoldier_RocketSalvo_Shot");
    if (const char* failure = fightFailure(load, watched)) {
        state.SkipWithError(failure);
        return;
    }
    if (load.mPeakNamed == 0) {
        state.SkipWithError("the crossbow and super soldier room fired no rocket");
        return;
    }
    measureRoom(state, [] { return AttackRoom(rangedRoom(), &rangedAttack); }, "crossbow and super soldier");
    reportFight(state, load, "peak_rockets");
}
BENCHMARK(BM_CrossbowSoldierRoom)->Unit(benchmark::kMillisecond);

void BM_MarkersAndWallsRoom(benchmark::State& state) { runMarkerRoom(state, false); }
BENCHMARK(BM_MarkersAndWallsRoom)->Unit(benchmark::kMillisecond);

void BM_MarkersAndWallsRoomPlain(benchmark::State& state) { runMarkerRoom(state, true); }
BENCHMARK(BM_MarkersAndWallsRoomPlain)->Unit(benchmark::kMillisecond);

} // namespace
