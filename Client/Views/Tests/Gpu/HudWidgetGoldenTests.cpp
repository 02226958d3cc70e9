// The HUD's overlays as the player sees them, built from the layouts, atlases
// and fonts the game ships, drawn on the device and compared with their
// goldens byte for byte, whatever the number of rasteriser threads: the
// reward ceremony with five entries fading in under the boss header, and the
// mode selection with no mode chosen yet.
#include "Client/UI/GameMarkupTypes.h"
#include "Client/Models/DifficultyModel.h"
#include "Client/Views/HUD/RewardCeremonyVC.h"
#include "Client/Views/ModeSelect/ModeSelectMC.h"
#include "Common/DesignData/DesignRecord.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivComposite/Text/FontManager.h"
#include "KivComposite/Text/GlyphAtlas.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/FileSystem.h"
#include "Testing/RenderHarness.h"
#include "Testing/Scenarios/HudTextures.h"
#include "Testing/SourceTree.h"
#include "Testing/StringsWriter.h"
#include "Testing/UiHarness.h"
#include "Testing/UiScenes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace C = Kiv::Composite;
namespace S = Kiv::Solvane;

constexpr float kWidth = 512.0f;
constexpr float kHeight = 256.0f;
// The HUD's design height of 1080 points on the root's 256 pixels.
constexpr float kScale = kHeight / 1080.0f;

class HudWidgetGoldenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        C::Scheduler::create();
        Kiv::VFS::createFileSystem(false);
        C::createFontManager();
        ASSERT_TRUE(Kiv::VFS::mount("build", Kiv::Testing::buildPath("Data").c_str(), false));
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(uint32_t(kWidth), uint32_t(kHeight), true);
        ASSERT_TRUE(mpHarness->ok());
        mpAssets = std::make_unique<Kiv::Testing::UiThemeAssets>(*mpHarness);
        ASSERT_TRUE(mpAssets->ok());
        // The HUD's atlases compiled from their shipped sources.
        std::string error;
        ASSERT_TRUE(Kiv::Testing::addHudTextures(*mpHarness->textures(), error)) << error;
        const uint32_t theme = mpAssets->registerTheme();
        ASSERT_NE(theme, 0u);
        Kiv::UI::registerUIMLCoreTypes();
        S::registerGameMarkupTypes();
        Kiv::UI::UIMLDocumentManager* manager = Kiv::UI::UIMLDocumentManager::create();
        ASSERT_NE(manager, nullptr);
        manager->setTheme(theme);
        Kiv::Base::Localization::init();
    }
    void TearDown() override
    {
        if (mpCeremony) {
            mpCeremony->removeFromParent(false);
            mpCeremony.reset();
        }

        Kiv::Base::Localization::shutdown();
        if (Kiv::UI::UIMLDocumentManager::get())
            Kiv::UI::UIMLDocumentManager::destroy();
        mpAssets.reset();
        mpHarness.reset();
        Kiv::Base::TaskSystem::destroy();
        C::GlyphAtlas::destroy();
        C::destroyFontManager();
        Kiv::VFS::destroyFileSystem();
        C::Scheduler::destroy();
    }
    void loadTexts(const std::vector<std::pair<std::string, std::string>>& texts)
    {
        std::string table;
        for (const auto& [key, value] : texts)
            table += Kiv::Testing::stringsRecord(key, value);
        ASSERT_TRUE(Kiv::Base::Localization::loadTable("hud", table.data(), uint32_t(table.size()), false));
        Kiv::Base::Localization::setDefaultTable("hud");
    }
    // The widget scaled onto the root, its view (anchored at its centre) at
    // the HUD's design size filling it.
    void place(C::LayoutNode& widget, C::LayoutNode& view)
    {
        widget.setScale({kScale, kScale});
        view.setSize(kWidth / kScale, kHeight / kScale);
        view.setPosition({kWidth / kScale / 2.0f, kHeight / kScale / 2.0f});
        mpHarness->add(widget);
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    std::unique_ptr<Kiv::Testing::UiThemeAssets> mpAssets;
    std::unique_ptr<S::RewardCeremonyVC> mpCeremony;
};

// A narrative reward as the definition loader lays it out in memory.
struct ItemBytes {
    const char* mpAtlas;
    const char* mpImage;
    const char* mpCaption;
};
struct NarrativeBytes {
    const char* mpTitle;
    const void* const* mpItems;
};

TEST_F(HudWidgetGoldenTest, TheCeremonyFadesInFiveEntriesUnderTheBossHeader)
{
    loadTexts({{"GOLDEN_TITLE", "The Warden's hoard"},
               {"GOLDEN_SCRAP", "Scrap"},
               {"GOLDEN_DARK", "Dark coins"},
               {"GOLDEN_LIGHT", "Light coins"},
               {"GOLDEN_TOKEN", "Revive"},
               {"GOLDEN_SHARD", "Shards"}});
    const ItemBytes items[] = {{"HudImages", "currency_15", "GOLDEN_SCRAP"},
                               {"HudImages", "currency_0", "GOLDEN_DARK"},
                               {"HudImages", "currency_1", "GOLDEN_LIGHT"},
                               {"HudImages", "currency_16", "GOLDEN_TOKEN"},
                               {"HudImages", "currency_17", "GOLDEN_SHARD"}};
    const void* const list[] = {&items[0], &items[1], &items[2], &items[3], &items[4], nullptr};
    const NarrativeBytes reward = {"GOLDEN_TITLE", list};

    mpCeremony = std::make_unique<S::RewardCeremonyVC>();
    ASSERT_EQ(mpCeremony->entryElements().count(), S::RewardCeremonyVC::kMaxEntries) << "the layout was not read";
    C::LayoutNode* view = mpCeremony->getView();
    ASSERT_NE(view, nullptr);
    place(*mpCeremony, *view);
    ASSERT_TRUE(mpCeremony->showNarrativeRewards(S::DesignRecord(&reward, sizeof reward)));
    EXPECT_EQ(mpCeremony->headerImage(), "HudImages:HUD_BannerZone_Boss");
    EXPECT_EQ(mpCeremony->headerText().str(), "The Warden's hoard");

    // The opening takes 0.2 s; then entry i waits 0.1 s x i and fades in
    // over 0.25 s: 0.7 s in, the first three are in, the fourth most of the
    // way and the last half way.
    mpHarness->step(42, 60.0f);
    const Kiv::Base::Array<C::LayoutNode*>& entries = mpCeremony->entryElements();
    EXPECT_EQ(entries[0]->getAlpha(), 255);
    for (uint32_t i : {3u, 4u}) {
        EXPECT_GT(entries[i]->getAlpha(), 0) << i;
        EXPECT_LT(entries[i]->getAlpha(), 255) << i;
    }
    EXPECT_EQ(entries[5]->getAlpha(), 0) << "beyond the five";

    const Kiv::Testing::RgbaImage image = mpHarness->snapshot();
    ASSERT_FALSE(image.rgba.empty());
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, "hud/ceremony", true), "");
}

// Nothing chosen: the story card active (its gold frame), the challenge card
// plain, the texts of both cards, the close button and the console bar's OK
// and back prompts.
TEST_F(HudWidgetGoldenTest, TheModeSelectionAtModeZeroShowsStoryActive)
{
    loadTexts({{"mode_select_title", "Choose how you play"},
               {"mode_select_close", "X"},
               {"UI_SELECT", "Select"},
               {"#0EBD0CE9", "Story"},
               {"#B8E13405", "Enjoy the tale: foes hit softer and runs forgive a slip."},
               {"#7DC102FB", "Challenge"},
               {"#7C036E51", "The full fight: tougher foes for every run."}});
    S::DifficultyModel::create();
    {
        S::ModeSelectMC modeSelect;
        C::LayoutNode* view = modeSelect.view()->getView();
        ASSERT_NE(view, nullptr);
        ASSERT_NE(modeSelect.view()->document(), nullptr) << "the layout was not read";
        C::LayoutNode holder;
        holder.addChild(view, true);
        place(holder, *view);
        mpHarness->step(4, 60.0f);
        EXPECT_TRUE(modeSelect.view()->findInstanceNode("StoryModeFrame")->isVisible());
        EXPECT_FALSE(modeSelect.view()->findInstanceNode("ChallengeModeFrame")->isVisible());
        const Kiv::Testing::RgbaImage image = mpHarness->snapshot();
        ASSERT_FALSE(image.rgba.empty());
        EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, "hud/mode-select", true), "");
        holder.removeFromParent(false);
        view->removeFromParent(false);
    }
    S::DifficultyModel::destroy();
}

} // namespace
