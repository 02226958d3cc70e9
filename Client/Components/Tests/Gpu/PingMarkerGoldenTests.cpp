// The ping marker as a ping shows it under a plaque, drawn on the device
// from the HUD atlas compiled from its source: two markers centred on their
// positions, one at alpha 1.0 and one at alpha 0.5 (its byte 127), against
// one golden (Testing/Golden/ui/ping-markers.png), byte for byte whatever
// the number of rasteriser threads.
#include "Client/Components/PingMarkerAttachment.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivGameplay/Client/Presentation/CPlaque.h"
#include "Testing/Scenarios/HudTextures.h"
#include "Testing/UiHarness.h"
#include "Testing/UiStyleFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TEST(PingMarkerGoldenTest, AMarkerAtFullAndAtHalfAlpha)
{
    ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
    {
        Kiv::Testing::UiHarness harness(128, 64, true);
        ASSERT_TRUE(harness.ok());
        std::string error;
        ASSERT_TRUE(Kiv::Testing::addHudTextures(*harness.textures(), error)) << error;

        Kiv::Solvane::PingMarkerAttachment full;
        Kiv::Solvane::PingMarkerAttachment half;
        const float alphas[] = {1.0f, 0.5f};
        Kiv::Solvane::PingMarkerAttachment* markers[] = {&full, &half};
        for (int i = 0; i < 2; ++i) {
            Kiv::Solvane::PingMarkerAttachment& marker = *markers[i];
            marker.setUp(Kiv::Gameplay::CPlaque::kPlaceBelow, 2);
            marker.setPosition({32.0f + 64.0f * float(i), 32.0f});
            harness.add(marker);
            marker.setAlpha(alphas[i]);
        }
        EXPECT_EQ(full.alpha(), 255);
        EXPECT_EQ(half.alpha(), 127);
        harness.step(2, 30.0f);
        const std::string result = harness.matchSnapshot("ping-markers");
        half.removeFromParent(false);
        full.removeFromParent(false);
        EXPECT_EQ(result, "");
    }
    Kiv::Base::TaskSystem::destroy();
}

} // namespace
