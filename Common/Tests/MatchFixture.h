#pragma once
// A host world with the engine's and the game's components, the match's
// attribute schema, the damage and heal pipelines and a recording packet
// sink, and two actors ("Hero" and "Imp") with fighter attributes.
#include "Common/Components/ComponentCapacities.h"
#include "Common/Components/SolvaneComponents.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/DamagePipeline.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/RecordingPacketSink.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/MatchSetup.h"

#include <gtest/gtest.h>

namespace Kiv::Solvane::Testing {

// The game's registration, as the game's world starts it.
inline void registerGameWorld(Kiv::Gameplay::ComponentRegistry& registry)
{
    ComponentCapacities::apply(registry);
    Kiv::Gameplay::registerGameplayComponents(registry);
    registerSolvaneComponents(registry);
}

class MatchFixture : public ::testing::Test {
protected:
    MatchFixture() { Kiv::Gameplay::registerPipelines(true, true); }
    ~MatchFixture() override
    {
        Kiv::Gameplay::unregisterPipelines();
        Kiv::Gameplay::setNetworkedSession(false);
        Kiv::Gameplay::setServer(false);
        Kiv::Gameplay::setClient(false);
    }

    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        Kiv::Gameplay::setServer(true);
        Kiv::Gameplay::setClient(true);
        mpHero = mScene.spawnStandard("Hero");
        mpImp = mScene.spawnStandard("Imp", {2, 0, 0});
        ASSERT_TRUE(mpHero && mpImp);
        mpHeroAttributes = Kiv::Testing::equipFighter(mpHero);
        mpImpAttributes = Kiv::Testing::equipFighter(mpImp);
        ASSERT_TRUE(mpHeroAttributes && mpImpAttributes);
    }

    // Networked, not the host.
    static void becomePeer()
    {
        Kiv::Gameplay::setNetworkedSession(true);
        Kiv::Gameplay::setServer(false);
        Kiv::Gameplay::setClient(true);
    }

    Kiv::Testing::MatchSchema mSchema;
    Kiv::Testing::ActorScene mScene{{{"Hero", 0.5f, {}, {}, ""}, {"Imp", 0.5f, {}, {}, ""}}, &registerGameWorld};
    Kiv::Testing::RecordingPacketSink mSink;
    Kiv::Gameplay::CActor* mpHero = nullptr;
    Kiv::Gameplay::CActor* mpImp = nullptr;
    Kiv::Gameplay::CAttributeSet* mpHeroAttributes = nullptr;
    Kiv::Gameplay::CAttributeSet* mpImpAttributes = nullptr;
};

} // namespace Kiv::Solvane::Testing
