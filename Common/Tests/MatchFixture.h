#pragma once
// A host world started through the role start-up (its damage and heal
// pipelines included), a recording packet sink and two actors ("Hero" and
// "Imp") with fighter attributes over the game's attribute schema.
#include "Common/Tests/RoleScene.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/DamagePipeline.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/RecordingPacketSink.h"
#include "Testing/Scenarios/MatchSetup.h"

#include <gtest/gtest.h>

namespace Kiv::Solvane::Testing {

class MatchFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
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

    RoleScene mScene{{{"Hero", 0.5f, {}, {}, ""}, {"Imp", 0.5f, {}, {}, ""}}};
    Kiv::Testing::RecordingPacketSink mSink;
    Kiv::Gameplay::CActor* mpHero = nullptr;
    Kiv::Gameplay::CActor* mpImp = nullptr;
    Kiv::Gameplay::CAttributeSet* mpHeroAttributes = nullptr;
    Kiv::Gameplay::CAttributeSet* mpImpAttributes = nullptr;
};

} // namespace Kiv::Solvane::Testing
