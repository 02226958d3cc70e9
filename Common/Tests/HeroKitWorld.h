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
#include "Testing/Scenarios/TestAttributeSchema.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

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

    ContentWorld mWorld;
    Kiv::Gameplay::CActor* mpHero = nullptr;
    Kiv::Gameplay::CAbility* mpProbe = nullptr;
    uint64_t mFrame = 100;
};

} // namespace Kiv::Solvane::Testing
