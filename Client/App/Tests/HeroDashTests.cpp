// Every hero of the shipped data dashes: spawned from its packed actor record
// as the game spawns a player's hero, it holds the heroes' common dash in its
// dash slot with the shared dash data's length and time; pressed at an aimed
// point, the dash takes the hero that far toward it, and a press while
// "Buff_PlayerFacing_DisableDash" is on is refused.
#include "Common/Behaviors/Dash.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionModifyAbilityCharge.h"
#include "KivGameplay/Common/Actions/ActionPlayAbility.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldSession.h"
#include "Testing/HeroContent.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/HeroStepScene.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CAbility;
using Kiv::Gameplay::CActor;
using Kiv::Math::Vector3;

// What the shipped dash data gives every hero.
constexpr float kDistance = 6.0f;
constexpr float kDuration = 0.25f;
constexpr float kFrame = 1.0f / 60.0f;

class HeroDash : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        Kiv::Testing::linkHeroContent();
    }
    void TearDown() override
    {
        for (const Kiv::Testing::LoggedMessage& message : mLog.messages())
            EXPECT_LT(message.level, Kiv::Base::kLogError) << message.text;
    }

    void frame()
    {
        mScene.advance(kFrame);
        Kiv::Gameplay::runWorldFrame();
    }
    void run(float seconds)
    {
        for (float t = 0.0f; t < seconds; t += kFrame)
            frame();
    }
    // The player's press of the dash slot, as a device sends it: aimed at
    // the point, the dash's charge full.
    static void press(CActor* hero, CAbility* dash, const Vector3& aim)
    {
        using namespace Kiv::Gameplay;
        ActionModifyAbilityCharge(ActorReference(hero), ActionModifyAbilityCharge::kSet, getSlotTag(dash),
                                  ActionModifyAbilityCharge::kNoRounding, false, dash->getMaxCharges())
            .execute(false);
        ActionPlayAbility(ActorReference(hero), aim, int32_t(hashFnv1a("dash"))).execute(false);
    }

    Kiv::Testing::LogCapture mLog;
    Kiv::Testing::ScopedTimebase mTimebase{1, 1, true};
    Kiv::Testing::ActorScene mScene{{Kiv::Testing::bodilessActor("HeroDash_Stage")},
                                    Kiv::Testing::SceneRole{nullptr, Kiv::Solvane::GameRole::kHost, true}};
};

TEST_F(HeroDash, EveryHeroDashesTheDataDistanceTowardTheAim)
{
    const char* const heroes[] = {"*Zevrakin*", "*Jexamunde*",      "*Yuskavarin*",
                                  "*Praxton*",  "*UlveyDorsk_Hero*", "*Kettlejaw_Hero*"};
    struct Aim {
        Vector3 at;
        Vector3 end;
    };
    // From the origin: a near aim along +z, a far one along -x; the dash goes
    // its whole length whatever the aim's distance.
    const Aim aims[] = {{{0.0f, 0.0f, 2.0f}, {0.0f, 0.0f, kDistance}}, {{-30.0f, 0.0f, 0.0f}, {-kDistance, 0.0f, 0.0f}}};
    for (const char* symbol : heroes) {
        SCOPED_TRACE(symbol);
        CActor* hero = Kiv::Testing::HeroStep::spawnHero(symbol, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        ASSERT_NE(hero, nullptr);
        Kiv::Testing::HeroStep::Floor floor;
        ASSERT_TRUE(floor.lay(hero, {}));
        auto* set = Kiv::Gameplay::findChild<Kiv::Gameplay::CAbilitySet>(hero);
        ASSERT_NE(set, nullptr);
        CAbility* dash = set->findAbility(hashFnv1a("dash"));
        ASSERT_NE(dash, nullptr) << "no ability in the dash slot";
        ASSERT_NE(dash->mpDefinition, nullptr);
        EXPECT_STREQ(dash->mpDefinition->mpName, Kiv::Solvane::Dash::kName);
        EXPECT_EQ(dash->getId(), hashFnv1a(Kiv::Solvane::Dash::kName));
        EXPECT_GE(dash->getMaxCharges(), 1.0f);
        const Kiv::Solvane::Dash::Data data = Kiv::Solvane::Dash::readData(dash);
        EXPECT_FLOAT_EQ(data.mDistance, kDistance);
        EXPECT_FLOAT_EQ(data.mDuration, kDuration);

        for (const Aim& aim : aims) {
            Kiv::Testing::HeroStep::place(hero, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
            frame();
            press(hero, dash, aim.at);
            EXPECT_TRUE(dash->isRunning());
            run(kDuration + 0.2f);
            EXPECT_FALSE(dash->isRunning());
            const Vector3 now = hero->getPosition();
            EXPECT_NEAR(now.x, aim.end.x, 0.05f);
            EXPECT_NEAR(now.z, aim.end.z, 0.05f);
        }

        // Refused while the disabling buff is on, charge or not; taken again
        // once it is gone.
        const Vector3 before = hero->getPosition();
        Kiv::Testing::HeroStep::apply(hero, "Buff_PlayerFacing_DisableDash", 0.5f);
        frame();
        press(hero, dash, {before.x, 0.0f, before.z + 1.0f});
        frame();
        EXPECT_FALSE(dash->isRunning());
        EXPECT_NEAR(hero->getPosition().z, before.z, 1e-3f);
        run(0.6f);
        press(hero, dash, {before.x, 0.0f, before.z + 1.0f});
        EXPECT_TRUE(dash->isRunning());
        run(kDuration + 0.2f);
        EXPECT_NEAR(hero->getPosition().z, before.z + kDistance, 0.05f);
        Kiv::Gameplay::freeComponentNow(hero);
    }
}

} // namespace
