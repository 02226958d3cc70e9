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
#include "Common/DesignData/StartupTypes.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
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

void BM_FlexRoom(benchmark::State& state)
{
    double with = 0.0;
    double without = 0.0;
    for (auto _ : state) {
        std::string error;
        const double flexes = timeRoom(true, error);
        const double plain = flexes < 0.0 ? -1.0 : timeRoom(false, error);
        if (flexes < 0.0 || plain < 0.0) {
            state.SkipWithError(error.c_str());
            return;
        }
        with += flexes;
        without += plain;
    }
    const double perRun = with / double(state.iterations());
    state.counters["times_real_time"] = perRun > 0.0 ? double(kFrames) * double(kFrame) / perRun : 0.0;
    state.counters["flex_ratio"] = without > 0.0 ? with / without : 0.0;
}
BENCHMARK(BM_FlexRoom)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
