// The in-game HUD node drawn on a UI harness root through the quad renderer
// on the Metal stand-in and read back, against goldens: the HUD at its
// design size of 2048 x 1024 scaled by a quarter onto a 512 x 256 root,
// for touch and for pad control, with every shortcut button and the portal
// tooltip shown, and with a tagged caption whose speaker's name takes its
// colour. The HUD's own atlas is the shipped source compiled by the content
// tool's atlas kind. The match-PIN banner and the waiting overlay are drawn
// on the stage that reads the game's packed data and markup.
#include "Client/Flows/InGame/InGameHUDVC.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Theme.h"
#include "Libraries/KivComposite/Tests/TextFixture.h"
#include "Testing/PromptFixtures.h"
#include "Testing/ShippedMarkupStage.h"
#include "Testing/Scenarios/HudTextures.h"
#include "Testing/StringsWriter.h"
#include "Testing/UiHarness.h"
#include "Testing/UiStyleFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Kiv::Solvane::InGameHUDVC;

constexpr const char* kCaptionFont = "build://UI/Caption.font";

void buildCaptionStyle(Kiv::UI::Control& control, uint64_t)
{
    Kiv::UI::LabelStyle& style = Kiv::UI::Label::Styles::of(control.mpStyle)->mData;
    for (uint32_t state = 0; state < Kiv::UI::LabelStyle::kStateCount; ++state)
        style.mStates[state].mText.setFont(kCaptionFont, 0xFFFFFFFFu);
}

class HudGoldenTest : public Kiv::Composite::Testing::TextTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        TextTest::SetUp();
        ASSERT_NE(sansSet(72, kCaptionFont), Kiv::Composite::kNoFontSet);
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(512, 256, true);
        ASSERT_TRUE(mpHarness->ok());
        Kiv::UI::createThemeRegistry();
        Kiv::UI::Theme* theme = Kiv::UI::registerTheme(0x1234u);
        Kiv::UI::Label::styles().registerStyle(theme, "label_hud_caption", {&buildCaptionStyle, 0}, nullptr);
        Kiv::Testing::addPromptAtlases(*mpHarness->textures());
        std::string error;
        ASSERT_TRUE(Kiv::Testing::addHudTextures(*mpHarness->textures(), error)) << error;
        Kiv::Base::Localization::init();
    }
    void TearDown() override
    {
        if (mpHud)
            mpHud->detach(false, false);
        mpHud.reset();
        Kiv::Base::Localization::shutdown();
        Kiv::UI::Label::styles().clear();
        Kiv::UI::Image::styles().clear();
        Kiv::UI::destroyThemeRegistry();
        mpHarness.reset();
        TextTest::TearDown();
        Kiv::Base::TaskSystem::destroy();
    }

    // The HUD at its design size, a quarter of it on the root.
    InGameHUDVC& hud(const InGameHUDVC::InputFacts& facts)
    {
        mpHud = std::make_unique<InGameHUDVC>();
        mpHud->buildLayout(false, facts);
        mpHud->setScale({0.25f, 0.25f});
        mpHud->setSize(2048.0f, 1024.0f);
        mpHarness->add(*mpHud);
        return *mpHud;
    }
    std::string match(const char* name)
    {
        mpHarness->step(2);
        return mpHarness->matchSnapshot(name);
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    std::unique_ptr<InGameHUDVC> mpHud;
};

const InGameHUDVC::InputFacts kTouch{8, false, true, 1, false};
const InGameHUDVC::InputFacts kPad{1, true, false, 5, false};

TEST_F(HudGoldenTest, TouchLayout)
{
    hud(kTouch);
    EXPECT_EQ(match("hud-touch"), "");
}

TEST_F(HudGoldenTest, PadLayout)
{
    hud(kPad);
    EXPECT_EQ(match("hud-pad"), "");
}

TEST_F(HudGoldenTest, EveryShortcutButtonAndTheTooltip)
{
    InGameHUDVC& shown = hud(kPad);
    for (uint32_t index = 0; index < InGameHUDVC::kShortcutButtons; ++index)
        shown.setElementVisible(InGameHUDVC::kShortcutTable[index].mElement, true, false);
    shown.setElementVisible(32, true, false);
    EXPECT_EQ(match("hud-buttons"), "");
}

TEST_F(HudGoldenTest, ATaggedCaptionNamesItsSpeakerInColour)
{
    const std::string table = Kiv::Testing::stringsRecord("UI_CHARACTER_NAME_02", "Zev");
    ASSERT_TRUE(Kiv::Base::Localization::loadTable(nullptr, table.data(), uint32_t(table.size()), false));
    InGameHUDVC& shown = hud(kPad);
    shown.showDialogueCaption(Kiv::Base::WString("[ZEV]Move!"));
    EXPECT_EQ(match("hud-caption"), "");
}

// The match-PIN banner and the waiting-for-players overlay as the game
// draws them from the data this build packed: the menu atlas's price plate
// across the top centre with the PIN filled into its headline text in the
// banner's own font, and the overlay's shipped layout with its line.
TEST(HudShippedGoldenTest, TheMatchPinBannerAndTheWaitingOverlay)
{
    Kiv::Testing::ShippedMarkupStage stage;
    ASSERT_NO_FATAL_FAILURE(stage.setUp());
    // The HUD's own atlases, compiled from their shipped sources.
    Kiv::Testing::addPromptAtlases(*stage.harness().textures());
    std::string error;
    ASSERT_TRUE(Kiv::Testing::addHudTextures(*stage.harness().textures(), error)) << error;
    Kiv::Base::Localization::init();
    const std::string table = Kiv::Testing::stringsRecord("#83E49A4C", "Match PIN: [PIN]") +
                              Kiv::Testing::stringsRecord("hud_waiting_for_players", "Waiting for other players...");
    ASSERT_TRUE(Kiv::Base::Localization::loadTable(nullptr, table.data(), uint32_t(table.size()), false));
    {
        InGameHUDVC hud;
        hud.buildLayout(false, kTouch);
        hud.setScale({0.25f, 0.25f});
        hud.setSize(2048.0f, 1024.0f);
        stage.harness().add(hud);
        hud.showMatchPin("4821");
        hud.setWaitingForPlayersVisible(true, 0.0f);
        // The portal tooltip (hidden here) takes a reward row from its
        // shipped layout.
        Kiv::Base::Array<Kiv::Base::WString> rewards;
        rewards.add(Kiv::Base::WString("HudImages:Coin"));
        hud.setPortalTooltip(Kiv::Base::WString("Portal"), Kiv::Base::WString("Rewards"), rewards);
        ASSERT_EQ(hud.getPortalTooltip().rewardRows().count(), 1u);
        stage.harness().step(2, 60.0f);
        const Kiv::Testing::RgbaImage image = stage.harness().snapshot();
        ASSERT_FALSE(image.rgba.empty());
        EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, "ui/hud-pin", true), "");
        hud.removeFromParent(false);
    }
    Kiv::Base::Localization::shutdown();
    stage.tearDown();
}

} // namespace
