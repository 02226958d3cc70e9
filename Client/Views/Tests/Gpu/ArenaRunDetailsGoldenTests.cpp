// The arena's player details as a player sees them during an arena run,
// from the layouts the game ships with its English texts, drawn on the
// device and compared with the golden byte for byte, whatever the number of
// rasteriser threads: Praxton at arena level 3 with his ink and portrait,
// the health bar at 760 of 1,000, two slot powers, a page of five powers
// and two of the arena's modifiers.
#include "Client/Views/Tests/Gpu/EnglishShippedStage.h"
#include "Client/App/SolvaneClientLocalization.h"
#include "Client/Views/ArenaMode/ArenaRunDetailsVC.h"
#include "Client/Views/ArenaMode/RunDetailsListener.h"
#include "KivBase/Loc/Language.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "Testing/RenderHarness.h"
#include "Testing/Scenarios/InGameViewWorld.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;

class QuietListener : public RunDetailsListener {
public:
    void refreshView() override {}
    void close() override {}
    void previousPowerPage() override {}
    void nextPowerPage() override {}
    void previousModifierPage() override {}
    void nextModifierPage() override {}
    void previousPlayer() override {}
    void nextPlayer() override {}
    void refreshStats() override {}
    void openInfoPopup() override {}
    void statsClosed() override {}
    void back() override {}
    bool canInteract() override { return true; }
};

RunDetailsPowerEntry power(const char* name, const char* icon, uint32_t category, uint32_t level)
{
    RunDetailsPowerEntry entry;
    entry.mName = Kiv::Base::WString(name);
    entry.mAtlas = "build://Icons.atlas";
    entry.mIcon = icon;
    entry.mCategory = category;
    entry.mLevel = level;
    return entry;
}

RunDetailsModifierEntry modifier(const char* name, const char* icon)
{
    RunDetailsModifierEntry entry;
    entry.mName = Kiv::Base::WString(name);
    entry.mAtlas = "build://Icons.atlas";
    entry.mIcon = icon;
    return entry;
}

TEST(ArenaRunDetailsGoldenTest, PraxtonsPowersModifiersAndHealth)
{
    Testing::EnglishShippedStage english;
    ASSERT_NO_FATAL_FAILURE(english.setUp());
    Kiv::Testing::ShippedMarkupStage& stage = english.stage();
    // The shipped atlases and textures, for the item icons and the bar.
    Kiv::Testing::serveShippedPictures(*stage.harness().textures());
    {
        QuietListener listener;
        ArenaRunDetailsVC view;
        ASSERT_NE(view.document(), nullptr);
        view.setListener(&listener);
        view.setActive(true);
        view.resetWidgets();
        view.showPowersPage({power("Fire Lance", "DragonCoin", 3, 2), power("Tide Call", "DreamerCoin", 5, 1),
                             power("Scrap Shot", "CURRENCY_SCRAP_MED", 1, 3), power("Quell", "QuellSynID", 2, 1),
                             power("Glow Ward", "Icon_ArtifactChest", 4, 2)});
        view.setPowerUpsLeftButtonState(false);
        view.setPowerUpsRightButtonState(false);
        view.showModifiersPage({modifier("Fog", "QuellSynID"), modifier("Haste", "DreamerCoin")});
        view.setModifiersLeftButtonState(false);
        view.setModifiersRightButtonState(false);
        view.showPowerSlots({{0, power("Fire Lance", "DragonCoin", 3, 2)}, {2, power("Quell", "QuellSynID", 2, 1)}});
        std::array<int32_t, 20> counts = {};
        for (uint32_t i = 0; i < counts.size(); ++i)
            counts[i] = int32_t(10 * (i + 1));
        view.showCurrencies(counts);
        view.showTimeInGame("61 min 5 s");
        view.showAlias(2);
        view.showHero(2);
        view.showHealth(1000, 760, true);
        view.showArenaLevel(3);
        view.showPlatformFamily(2);
        stage.place(*view.getView());
        stage.harness().step(30, 60.0f);
        const Kiv::Testing::RgbaImage image = stage.harness().snapshot();
        ASSERT_FALSE(image.rgba.empty());
        EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, "ui/arena-run-details", true), "");
        view.getView()->removeFromParent(false);
        view.setListener(nullptr);
    }
}

} // namespace
} // namespace Kiv::Solvane
