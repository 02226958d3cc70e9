// The arena options screen as the players see it in the side hub, from the
// layouts, atlases and texts the game ships, drawn on the device and
// compared with its golden byte for byte, whatever the number of rasteriser
// threads: three challenges as the Docks ship them (their titles, costs,
// difficulties and theme), the first completed, the second open and the
// third locked with its cost.
#include "Client/Views/Tests/Gpu/EnglishShippedStage.h"
#include "Client/App/SolvaneClientLocalization.h"
#include "Client/Views/ArenaMode/ArenaModeOptionsMC.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Loc/Language.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "Testing/ArenaOptionsFixture.h"
#include "Testing/RenderHarness.h"
#include "Testing/Scenarios/HudTextures.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;

constexpr float kWidth = float(Kiv::Testing::ShippedMarkupStage::kWidth);
constexpr float kHeight = float(Kiv::Testing::ShippedMarkupStage::kHeight);
// Design points per pixel, near the phone's canvas.
constexpr float kScale = 0.3125f;
// The completions of the Docks' first challenge.
constexpr uint32_t kDocksOneWins = 345;
constexpr uint32_t kBiome = 0x02a5183bu;

TEST(ArenaOptionsGoldenTest, TheDocksChallengesCompletedOpenAndLocked)
{
    Testing::EnglishShippedStage english;
    ASSERT_NO_FATAL_FAILURE(english.setUp());
    Kiv::Testing::ShippedMarkupStage& stage = english.stage();
    // The menu atlas of the cards' images, drawn from its source.
    std::string error;
    ASSERT_TRUE(Kiv::Testing::addHudTextures(*stage.harness().textures(), error)) << error;
    {
        std::optional<Testing::ContentWorld> world;
        world.emplace();
        ASSERT_TRUE(world->ready());
        registerStartupTypes();
        Kiv::Testing::ArenaOptionsDesign docks;
        docks.challenge({"Docks_One", "UI_ARENA_CHALLENGE_DOCKS_ONE", true, 21, 0, kDocksOneWins, 0, 1});
        docks.challenge({"Docks_Two", "UI_ARENA_CHALLENGE_DOCKS_TWO", true, 0, 50, kDocksOneWins + 1, 1, 1});
        docks.challenge({"Docks_Three", "UI_ARENA_CHALLENGE_DOCKS_THREE", true, 1, 80, kDocksOneWins + 2, 2, 1});
        docks.biome({kBiome, 1, "Docks_Theme", {"Docks_One", "Docks_Two", "Docks_Three"}});
        docks.theme("Docks_Theme", "build://MenuImages.atlas", "ArenaHeader_Docks", "ArenaCardInner",
                    "ArenaCardBackground");
        ASSERT_TRUE(docks.load());
        CPlayerInfo* info = nullptr;
        Kiv::Gameplay::CActor* player = world->addPlayer(&info);
        ASSERT_NE(info, nullptr);
        Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(player, 0, 0);
        PlayerInfo::setStat(*info, StatAttribute::DarkCoins, 1, 60.0f);
        PlayerInfo::setStat(*info, StatAttribute::LightCoins, 1, 10.0f);
        PlayerInfo::setStat(*info, kDocksOneWins, 1, 1.0f);
        {
            ArenaModeOptionsMC screen;
            screen.open(kBiome);
            ASSERT_EQ(screen.entries().size(), 3u);
            C::LayoutNode& node = *screen.viewNode();
            node.setSize(kWidth / kScale, kHeight / kScale);
            node.setScale({kScale, kScale});
            node.setPosition({kWidth / 2.0f, kHeight / 2.0f});
            stage.harness().add(node);
            stage.harness().step(2, 60.0f);

            const Kiv::Testing::RgbaImage image = stage.harness().snapshot();
            ASSERT_FALSE(image.rgba.empty());
            EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, "ui/arena-options", true), "");
            node.removeFromParent(false);
        }
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
    }
}

} // namespace
} // namespace Kiv::Solvane
