// Boss rooms headless on the host at 60 Hz for 60 s of game time.
//
// Morthane's room: four Morthanes (one per stage row) wearing their frame
// (the persistent buff and its six buffs, the hit feedback) and the first
// phase, one of them in hard mode and one ooze-attuned, each playing its
// five melee strikes in turn at a hero whenever it is idle, against 4
// heroes. Against the fixture room with the same actors: the same four
// fighters playing the fixture attack (wind-up 0.3 s, a circle of 3.5,
// recovery 0.2 s) at the same heroes. Before timing, one run of each is
// checked to hurt every hero. The boss room must run at least 100 times
// faster than real time and take at most 3 times the fixture room's time.
//
// Mirefang's room, the same way: four Mirefangs wearing their persistent
// buff (the boss set and the rat-kill reporting) and their hit feedback,
// one in hard mode, each charging and chase-lunging at a hero in turn
// whenever it is idle (the chase's bite follows by itself), against the
// same fixture room.
#include "Common/DesignData/StartupTypes.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/EnemyFixtureUnit.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/TimeHooks.h"

#include "Benchmarks/RoomTiming.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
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
constexpr const char* kStrikes[] = {"Boss_Morthane_Lunge", "Boss_Morthane_BackAttack", "Boss_Morthane_Slash",
                                    "Boss_Morthane_SpinKick", "Boss_Morthane_DoubleStrike"};
constexpr uint32_t kStrikeCount = sizeof kStrikes / sizeof kStrikes[0];
constexpr const char* kMirefangMoves[] = {"Mirefang_Charge", "Mirefang_ChaseLunge"};

enum class Kind { kMorthane, kMirefang, kFixture };

std::span<const char* const> movesOf(Kind kind)
{
    if (kind == Kind::kMirefang)
        return kMirefangMoves;
    return kStrikes;
}

StageOptions bossRoom()
{
    StageOptions options;
    options.mAbilities.assign(std::begin(kStrikes), std::end(kStrikes));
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
                      "Buff_AbilityWarningIndicator_Cone150"};
    options.mHeroes = kHeroes;
    options.mbMovable = true;
    return options;
}

StageOptions mirefangRoom()
{
    StageOptions options;
    options.mAbilities.assign(std::begin(kMirefangMoves), std::end(kMirefangMoves));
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
                      "Buff_AbilityWarningIndicator_Cone90"};
    options.mHeroes = kHeroes;
    options.mbMovable = true;
    options.mbShippedProps = true;
    return options;
}

StageOptions fixtureRoom()
{
    StageOptions options;
    options.mAbilities = {Fixture::kAttack};
    options.mHeroes = kHeroes;
    options.mbMovable = true;
    return options;
}

void give(CActor* actor, const char* buff)
{
    ActionApplyBuff(ActorReference(), ActorReference(actor), Kiv::Base::hashFnv1a(buff), 0, 0, 0, 0, -1.0f, 1, 0.0f,
                    0.0f, 0.0f, 0, 0)
        .execute(false);
}

void setBase(CActor* actor, uint32_t attribute, float value)
{
    if (auto* set = findChild<CAttributeSet>(actor))
        set->setBase(attribute, value);
}

// The host and its room, set up once per run; the fighters stand 4 in front
// of the heroes.
class Room {
public:
    explicit Room(Kind kind)
        : mTimebase(1, 1, true), mbRoles((Kiv::Solvane::registerStartupTypes(), setServer(true), true)),
          mKind(kind), mbBoss(kind != Kind::kFixture),
          mStage(kind == Kind::kMorthane ? bossRoom() : (kind == Kind::kMirefang ? mirefangRoom() : fixtureRoom()))
    {
        if (!mStage.ready())
            return;
        const auto& fighters = mStage.enemies();
        for (size_t i = 0; i < fighters.size(); ++i) {
            Stage::place(fighters[i], {float(i) * 2.0f - 3.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
            if (!mbBoss) {
                setBase(fighters[i], 24, 1.0f);
                continue;
            }
            if (mKind == Kind::kMirefang) {
                give(fighters[i], "Buff_Boss_Mirefang_Persistent");
                give(fighters[i], "Buff_Mirefang_Hit_Reaction");
                if (i == 1)
                    give(fighters[i], "Buff_Boss_Mirefang_HardMode");
                continue;
            }
            give(fighters[i], "Buff_Boss_Morthane_Persistent");
            give(fighters[i], "Buff_Boss_Morthane_Hit_Reaction");
            give(fighters[i], "Buff_Boss_Morthane_P1");
            if (i == 1)
                give(fighters[i], "Buff_Boss_Morthane_HardMode");
            if (i == 2)
                give(fighters[i], "Buff_SpiritualAttunement_Ooze");
        }
        mStage.frame(kFrame);
        for (CActor* fighter : fighters) {
            setBase(fighter, 1, kBossHealth);
            setBase(fighter, 0, kBossHealth);
        }
        for (CActor* hero : mStage.heroes()) {
            setBase(hero, 1, kHeroHealth);
            setBase(hero, 0, kHeroHealth);
        }
        mStage.frame(kFrame);
        for (CActor* hero : mStage.heroes())
            mHealth.push_back(getAttributeVector(hero, 0).x);
        mNext.assign(fighters.size(), 0);
    }
    ~Room()
    {
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
        setServer(false);
    }

    bool ready() const { return mStage.ready() && !mHealth.empty(); }
    // 60 s of the room; the least damage any hero took.
    float run()
    {
        const auto& fighters = mStage.enemies();
        for (uint32_t frame = 0; frame < kFrames; ++frame) {
            for (size_t i = 0; i < fighters.size(); ++i) {
                CActor* hero = mStage.hero(uint32_t(i % kHeroes));
                if (!mbBoss) {
                    CAbility* attack = Stage::ability(fighters[i], Fixture::kAttack);
                    if (attack && !attack->isRunning())
                        Stage::play(fighters[i], Fixture::kAttack, hero);
                    continue;
                }
                if (isIdle(fighters[i])) {
                    const std::span<const char* const> moves = movesOf(mKind);
                    Stage::play(fighters[i], moves[mNext[i]], hero);
                    mNext[i] = (mNext[i] + 1) % uint32_t(moves.size());
                }
            }
            mStage.frame(kFrame);
        }
        float least = -1.0f;
        for (size_t h = 0; h < mStage.heroes().size(); ++h) {
            const float taken = mHealth[h] - getAttributeVector(mStage.heroes()[h], 0).x;
            least = least < 0.0f || taken < least ? taken : least;
        }
        return least;
    }

private:
    bool isIdle(CActor* fighter) const
    {
        for (const char* move : movesOf(mKind))
            if (CAbility* ability = Stage::ability(fighter, move); ability && ability->isRunning())
                return false;
        if (mKind == Kind::kMirefang)
            if (CAbility* bite = Stage::ability(fighter, "Mirefang_ChaseLunge_Success"); bite && bite->isRunning())
                return false;
        return true;
    }

    Kiv::Testing::ScopedTimebase mTimebase;
    bool mbRoles;
    Kind mKind;
    bool mbBoss;
    Stage mStage;
    std::vector<float> mHealth;
    std::vector<uint32_t> mNext;
};

// Once: each room hurts every hero.
bool checkOnce(Kind kind)
{
    static int checked[3] = {-1, -1, -1};
    int& result = checked[int(kind)];
    if (result >= 0)
        return result == 1;
    Room room(kind);
    const float least = room.ready() ? room.run() : -1.0f;
    result = least > 0.0f ? 1 : 0;
    static const char* const kNames[] = {"Morthane", "Mirefang", "fixture"};
    if (!result)
        std::fprintf(stderr, "%s room: %s, least damage to a hero %.3f\n", kNames[int(kind)],
                     room.ready() ? "ready" : "not built", double(least));
    return result == 1;
}

void runRoom(benchmark::State& state, Kind kind)
{
    if (!checkOnce(kind)) {
        state.SkipWithError("the room does not hurt every hero");
        return;
    }
    Kiv::Bench::timeRoomRuns(state, double(kFrames) * double(kFrame), "room", [kind] { return Room(kind); }, [](Room& room) -> const char* {
        benchmark::DoNotOptimize(room.run());
        return nullptr;
    });
}

void BM_BossRoomMorthane(benchmark::State& state) { runRoom(state, Kind::kMorthane); }
BENCHMARK(BM_BossRoomMorthane)->Unit(benchmark::kMillisecond);

void BM_BossRoomMirefang(benchmark::State& state) { runRoom(state, Kind::kMirefang); }
BENCHMARK(BM_BossRoomMirefang)->Unit(benchmark::kMillisecond);

void BM_BossRoomFixture(benchmark::State& state) { runRoom(state, Kind::kFixture); }
BENCHMARK(BM_BossRoomFixture)->Unit(benchmark::kMillisecond);

} // namespace
