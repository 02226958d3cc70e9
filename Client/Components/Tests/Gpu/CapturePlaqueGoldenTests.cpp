// The capture point's plaque in the game theme, drawn on the device from the
// HUD atlas compiled from its source: the point's plate at half progress
// (2 of a capture time of 4) in the other team's state, beside one still
// empty in the local team's, whose drain stands at the maximum the set-up
// raised it to (the world's frames, which run none here, drain it after
// its delay), against one golden
// (Testing/Golden/ui/capture-plaques.png), byte for byte whatever the
// number of rasteriser threads.
#include "Client/Components/CCapturePointRep.h"
#include "Client/UI/Kit/GameTheme.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivGameplay/Client/UI/PlaqueBar.h"
#include "KivGameplay/Client/UI/PlaqueWidget.h"
#include "KivUI/Theme.h"
#include "Testing/Scenarios/HudTextures.h"
#include "Testing/UiHarness.h"
#include "Testing/UiScenes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Kiv::Gameplay::CCapturePointRep;

TEST(CapturePlaqueGoldenTest, HalfProgressInTheOtherTeamsStateBesideAnEmptyOne)
{
    ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
    {
        Kiv::Testing::UiHarness harness(512, 64, true);
        ASSERT_TRUE(harness.ok());
        std::string error;
        ASSERT_TRUE(Kiv::Testing::addHudTextures(*harness.textures(), error)) << error;
        ASSERT_NE(Kiv::Solvane::registerTheme(), 0u);

        Kiv::Gameplay::PlaqueWidget half("half");
        Kiv::Gameplay::PlaqueWidget empty("empty");
        struct Shown {
            Kiv::Gameplay::PlaqueWidget* mpPlaque;
            float mX;
            float mProgress;
            uint32_t mKind;
        };
        const Shown shown[] = {{&half, 128.0f, 2.0f, CCapturePointRep::kKindOtherTeam},
                               {&empty, 384.0f, 0.0f, CCapturePointRep::kKindLocalTeam}};
        for (const Shown& entry : shown) {
            Kiv::Gameplay::PlaqueWidget& plaque = *entry.mpPlaque;
            plaque.setPosition({entry.mX, 32.0f});
            harness.add(plaque);
            plaque.setStyleName(CCapturePointRep::kPlaqueStyle);
            ASSERT_NE(plaque.widgetStyle(), nullptr) << "the game theme has the capture plaque's style";
            CCapturePointRep::setUpBar(plaque, 4.0f);
            plaque.setSlotValue(0, 0, entry.mProgress, false);
            plaque.setState(uint8_t(entry.mKind), 0);
        }
        harness.step(1, 30.0f);
        for (const Shown& entry : shown)
            entry.mpPlaque->layoutRows();
        harness.step(1, 30.0f);
        const std::string result = harness.matchSnapshot("capture-plaques");
        empty.removeFromParent(false);
        half.removeFromParent(false);
        EXPECT_EQ(result, "");
    }
    Kiv::UI::PlaqueBar::styles().clear();
    Kiv::Gameplay::PlaqueWidget::styles().clear();
    Kiv::Testing::clearThemeStyles();
    Kiv::UI::destroyThemeRegistry();
    Kiv::Base::TaskSystem::destroy();
}

} // namespace
