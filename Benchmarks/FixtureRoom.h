#pragma once
// The fixture room of the room benchmarks, headless on the host at 60 Hz:
// `perTier` fixture enemies of each of the four tiers (their tier buffs
// applied) in rows in front of 4 heroes, each enemy starting its attack at
// its hero whenever it is idle (wind-up 0.3 s, the projection-scaled circle
// of 3.5, recovery 0.2 s), each strike dealing 1. The rooms that are timed
// against "the fixture room of as many actors" build this one with as many
// enemies.
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/LiveInstances.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Common/DesignData/StartupTypes.h"
#include "Testing/Scenarios/EnemyFixtureUnit.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/TimeHooks.h"

#include <cstdint>
#include <vector>

namespace Kiv::Bench {

// The live actors beside the heroes (team 1) that carry a definition: what
// the room rows report as their "actors".
inline uint32_t liveRoomActors()
{
    uint32_t count = 0;
    Kiv::Gameplay::findLiveInstance<Kiv::Gameplay::CActor>([&](const Kiv::Gameplay::CActor& actor) {
        count += actor.mTeam != 1 && actor.mDefinitionId != 0 ? 1 : 0;
        return false;
    });
    return count;
}

// The mean of liveRoomActors() over the frames looked at, rounded.
struct ActorMean {
    uint64_t mActorFrames = 0;
    uint32_t mFrames = 0;

    void look()
    {
        mActorFrames += liveRoomActors();
        ++mFrames;
    }
    uint32_t mean() const { return mFrames ? uint32_t((mActorFrames + mFrames / 2) / mFrames) : 0; }
};

// The fixture's enemies per tier for a room of `actors` live actors beside
// its heroes: whole rows of the four tiers, the nearest count, at least one
// row.
inline uint32_t fixturePerTier(uint32_t actors) { return actors < 6 ? 1 : (actors + 2) / 4; }

class FixtureRoom {
public:
    static constexpr float kFrame = 1.0f / 60.0f;
    static constexpr uint32_t kFrames = 60 * 60;
    static constexpr uint32_t kHeroes = 4;
    static constexpr float kDamage = 1.0f;
    // Enough that no hero falls within the minute.
    static constexpr float kHeroHealth = 100000.0f;

    explicit FixtureRoom(uint32_t perTier)
        : mTimebase(1, 1, true), mbRoles((Kiv::Solvane::registerStartupTypes(), Kiv::Gameplay::setServer(true), true)),
          mStage({{Kiv::Testing::EnemyFixtureUnit::kAttack}, {}, kHeroes, perTier, false, false, {}, 0.0f})
    {
        if (!mStage.ready())
            return;
        mStage.applyTiers();
        for (Kiv::Gameplay::CActor* enemy : mStage.enemies())
            if (auto* set = Kiv::Gameplay::findChild<Kiv::Gameplay::CAttributeSet>(enemy))
                set->setBase(24, kDamage);
        for (Kiv::Gameplay::CActor* hero : mStage.heroes()) {
            if (auto* set = Kiv::Gameplay::findChild<Kiv::Gameplay::CAttributeSet>(hero)) {
                set->setBase(1, kHeroHealth);
                set->setBase(0, kHeroHealth);
            }
            mHealth.push_back(Kiv::Gameplay::getAttributeVector(hero, 0).x);
        }
    }
    ~FixtureRoom()
    {
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
        Kiv::Gameplay::setServer(false);
    }
    FixtureRoom(const FixtureRoom&) = delete;
    FixtureRoom& operator=(const FixtureRoom&) = delete;

    bool ready() const { return mStage.ready(); }
    Kiv::Testing::EnemyStage::Stage& stage() { return mStage; }
    // 60 s of the room; the damage each hero took. With a mean, the room's
    // live actors are counted after every frame.
    std::vector<float> run(ActorMean* mean = nullptr)
    {
        using Kiv::Testing::EnemyStage::Stage;
        const char* attackName = Kiv::Testing::EnemyFixtureUnit::kAttack;
        const auto& enemies = mStage.enemies();
        for (uint32_t frame = 0; frame < kFrames; ++frame) {
            for (size_t i = 0; i < enemies.size(); ++i) {
                Kiv::Gameplay::CAbility* attack = Stage::ability(enemies[i], attackName);
                if (attack && !attack->isRunning())
                    Stage::play(enemies[i], attackName, mStage.hero(uint32_t(i % kHeroes)));
            }
            mStage.frame(kFrame);
            if (mean)
                mean->look();
        }
        std::vector<float> damage;
        for (size_t h = 0; h < mStage.heroes().size(); ++h)
            damage.push_back(mHealth[h] - Kiv::Gameplay::getAttributeVector(mStage.heroes()[h], 0).x);
        return damage;
    }

private:
    Kiv::Testing::ScopedTimebase mTimebase;
    bool mbRoles;
    Kiv::Testing::EnemyStage::Stage mStage;
    std::vector<float> mHealth;
};

} // namespace Kiv::Bench
