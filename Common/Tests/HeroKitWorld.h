#pragma once
// A hero in a content world for the kit tests: the hero's attack and area
// attributes, abilities built by definition name and run frame by frame,
// the value and filter callbacks of a kit asked in the running ability's
// context, and enemies placed for the hit areas.
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Testing/Scenarios/FixtureAttributes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace Kiv::Solvane::Testing {

// The names linked into the ability, buff and shot lists.
struct LinkedNames {
    std::set<std::string> mAbilities, mBuffs, mShots;
};
LinkedNames linkedNames();

class HeroKitWorld : public ::testing::Test {
protected:
    // Attack primary 10, chain end 20, special 30; area primary 2, special 4.
    static constexpr float kAttackPrimary = 10.0f;
    static constexpr float kAttackChainEnd = 20.0f;
    static constexpr float kAttackSpecial = 30.0f;
    static constexpr float kAreaPrimary = 2.0f;
    static constexpr float kAreaSpecial = 4.0f;

    void SetUp() override;
    void TearDown() override;

    // The ability of the definition, built on the hero (null when the
    // definition is missing).
    Kiv::Gameplay::CAbility* build(const char* name);
    // Frames of the length after the starting frame until the ability's
    // timeline completes; 0 when it does not within 400 frames.
    uint32_t framesToFinish(const char* name, float seconds);
    // A value callback asked for an ability aimed at the point.
    using ValueFn = Kiv::Gameplay::ValueWord (*)(Kiv::Gameplay::TimelineContext& context);
    float valueAt(ValueFn callback, const Kiv::Math::Vector3& target);
    // An enemy (team 2, live) at the point with the body radius.
    Kiv::Gameplay::CActor* enemy(const Kiv::Math::Vector3& at, float radius = 0.3f, uint8_t team = 2);
    // Whether the filter, asked for an ability aimed at the point, admits
    // the actor.
    using FilterFn = void (*)(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
    bool admits(FilterFn filter, const Kiv::Math::Vector3& target, Kiv::Gameplay::CActor* actor);

    // An enemy with the game's attribute set, the health and the combat
    // component, so that hits reach it.
    Kiv::Gameplay::CActor* target(const Kiv::Math::Vector3& at, float health = 1000.0f, float radius = 0.3f);

public:
    // A hit the hero dealt, as its deal-damage event reports it, with the
    // time since the ability started.
    struct Hit {
        float mTime;
        Kiv::Gameplay::CActor* mpTarget;
        float mAmount;
        uint64_t mFlags;
    };
    // From now on the hero's hits are recorded in mHits.
    void recordHits();
    // Runs the ability's timeline from its start in frames of the length until
    // it completes (at most 400 frames), aimed at the point; `each` runs
    // before every frame with the time the frame starts at. Frames after the
    // starting one until it completes, as framesToFinish counts them.
    uint32_t runAbility(const char* name, const Kiv::Math::Vector3& aim, float seconds,
                        void (*each)(HeroKitWorld& world, float time) = nullptr);

    std::vector<Hit> mHits;
    float mClock = 0.0f;

    // The strikes the target took: its hits, those of one moment with one
    // amount and flags counted once (an enemy in both areas of a step takes
    // the on-hit list once for each).
    struct Strike {
        float mTime;
        float mAmount;
        uint64_t mFlags;
    };
    std::vector<Strike> strikesOn(const Kiv::Gameplay::CActor* target) const;
    // The strikes match in number, and each in amount, flags and time (within
    // one frame of 1/60 s).
    static void expectStrikes(const std::vector<Strike>& actual, const std::vector<Strike>& expected);
    // Each ability of the cases, run on its own enemy 1.0 ahead (aimed at
    // it), deals that enemy the case's strikes.
    struct StrikeCase {
        const char* mpName;
        std::vector<Strike> mStrikes;
    };
    void expectStrikesAhead(const std::vector<StrikeCase>& cases);

protected:
    ContentWorld mWorld;
    Kiv::Gameplay::CActor* mpHero = nullptr;
    Kiv::Gameplay::CAbility* mpProbe = nullptr;
    uint64_t mFrame = 100;
};

} // namespace Kiv::Solvane::Testing
