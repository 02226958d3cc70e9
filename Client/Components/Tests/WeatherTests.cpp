// The client's weather component and the weather intensity the game pushes
// to the level's presentation.
#include "Client/Components/CLevelRep.h"
#include "Client/Components/CWeather.h"
#include "Common/Helpers/ChapterPlanPortals.h"
#include "Common/Tests/SolvaneWorld.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <gtest/gtest.h>

using namespace Kiv::Solvane;
using Kiv::Gameplay::componentAs;
using Kiv::Gameplay::createComponent;

namespace {

void registerWithClient(Kiv::Gameplay::ComponentRegistry& registry)
{
    Testing::registerAllComponents(registry);
    registerClientComponents(registry);
}

} // namespace

TEST(Weather, MovesToTheClampedTargetOverTheDuration)
{
    Testing::SolvaneWorld world(&registerWithClient);
    ASSERT_TRUE(world.ready());
    auto* made = componentAs<CWeather>(Kiv::Gameplay::spawnComponent(CWeather::sTypeIndex, nullptr));
    ASSERT_NE(made, nullptr);
    CWeather& weather = *made;
    weather.setIntensity(1.7, 2.0);
    EXPECT_DOUBLE_EQ(weather.mTarget, 1.0);
    weather.advance(1.0);
    EXPECT_DOUBLE_EQ(weather.mIntensity, 0.5);
    weather.advance(1.5); // never past the target
    EXPECT_DOUBLE_EQ(weather.mIntensity, 1.0);
    weather.setIntensity(-0.2, 0.0); // at once
    EXPECT_DOUBLE_EQ(weather.mIntensity, 0.0);
    weather.setIntensity(0.33, -1.0);
    EXPECT_DOUBLE_EQ(weather.mIntensity, 0.33);
    weather.setIntensity(0.0, 0.5);
    weather.advance(0.25);
    EXPECT_NEAR(weather.mIntensity, 0.165, 1e-12);
    weather.advance(0.25);
    EXPECT_DOUBLE_EQ(weather.mIntensity, 0.0);
}

TEST(Weather, IntensityReachesTheWeatherBelowTheLevelPresentation)
{
    struct Case {
        const char* name;
        bool client;
        bool levelRep;
        int32_t level;
        double target;
    };
    const Case cases[] = {
        {"level 2 on a client", true, true, 2, 0.33},
        {"level 1", true, true, 1, 0.1},
        {"level 3", true, true, 3, 1.0},
        {"level 7", true, true, 7, 0.0},
        {"a pure server", false, true, 2, -1.0},
        {"no level presentation", true, false, 2, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::SolvaneWorld world(&registerWithClient);
        ASSERT_TRUE(world.ready());
        Kiv::Gameplay::setClient(c.client);
        Kiv::Gameplay::setServer(!c.client);
        auto* level = componentAs<Kiv::Gameplay::CLevel>(
            Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CLevel::sTypeIndex, nullptr));
        ASSERT_NE(level, nullptr);
        Kiv::Gameplay::Component* parent = level;
        if (c.levelRep)
            parent = createComponent(level, CLevelRep::sTypeIndex);
        ASSERT_NE(parent, nullptr);
        auto* weather = componentAs<CWeather>(createComponent(parent, CWeather::sTypeIndex));
        auto* nested = componentAs<CWeather>(createComponent(weather, CWeather::sTypeIndex));
        ASSERT_NE(nested, nullptr);
        weather->mTarget = -1.0;
        nested->mTarget = -1.0;
        RogueWeather::setWeatherIntensity(c.level, 1.5);
        EXPECT_DOUBLE_EQ(weather->mTarget, c.target);
        EXPECT_DOUBLE_EQ(nested->mTarget, c.target);
        if (c.target > 0.0) {
            EXPECT_DOUBLE_EQ(weather->mRate, c.target / 1.5);
            weather->advance(1.5);
            EXPECT_DOUBLE_EQ(weather->mIntensity, c.target);
        }
    }
}
