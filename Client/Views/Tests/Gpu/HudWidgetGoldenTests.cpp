// The HUD's overlays as the player sees them, built from the layouts, atlases
// and fonts the game ships, drawn on the device and compared with their
// goldens byte for byte, whatever the number of rasteriser threads: the
// announcer's banner mid-countdown with its pad glyph and the reminder
// banner under it, the run-choice popup with both choices, a boss's line
// of the story dialogue half typed, the reward ceremony with five entries
// fading in under the boss header, and the mode selection with no mode
// chosen yet. The pad glyphs come from the prompt fixture's controller atlas.
#include "Client/Models/Announcer.h"
#include "Client/Models/DifficultyModel.h"
#include "Client/UI/GameMarkupTypes.h"
#include "Client/Views/HUD/HUDAnnouncement.h"
#include "Client/Views/HUD/HUDFlexHexPopup.h"
#include "Client/Views/HUD/HUDNarrativeDialog.h"
#include "Client/Views/HUD/HUDPlayerReminder.h"
#include "Client/Views/HUD/NarrativeDialogMC.h"
#include "Client/Views/HUD/RewardCeremonyVC.h"
#include "Client/Views/ModeSelect/ModeSelectMC.h"
#include "Client/Views/Tests/FlexHexChoiceFixture.h"
#include "Testing/NarrativeScenes.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Tests/FlexHexWorld.h"
#include "Common/Tests/NarrativeWorld.h"
#include "Common/DesignData/DesignRecord.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Language.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivComposite/Text/FontManager.h"
#include "KivComposite/Text/GlyphAtlas.h"
#include "KivGameEntry/Input/InputTypes.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivUI/Controls/InputDeviceButtonImage.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/FileSystem.h"
#include "Testing/PromptFixtures.h"
#include "Testing/RenderHarness.h"
#include "Testing/Scenarios/BuffDescriptors.h"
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
namespace G = Kiv::Gameplay;
namespace S = Kiv::Solvane;
using Kiv::Base::hashFnv1a;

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
        Kiv::Testing::addPromptAtlases(*mpHarness->textures());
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
        if (mpDesignRoot) {
            mpDesignRoot->removeFromParent(false);
            mpDesignRoot.reset();
        }
        S::Announcer::destroy();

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
    // A widget placed by its centre, scaled onto the root at the HUD's
    // design size and over the whole root as the HUD stretches it (its view
    // covers it).
    void stretch(C::LayoutNode& widget)
    {
        widget.setScale({kScale, kScale});
        widget.setSize(kWidth / kScale, kHeight / kScale);
        widget.setPosition({kWidth / 2.0f, kHeight / 2.0f});
        mpHarness->add(widget);
    }

    // A node over the whole root at the HUD's design scale times the zoom:
    // widgets put on it are placed by their centre in its points.
    // The banners and the popup are drawn larger than in the HUD so that
    // their texts can be read at 512 x 256.
    void putAt(C::LayoutNode& widget, float zoom, float x, float y)
    {
        if (!mpDesignRoot) {
            mpDesignRoot = std::make_unique<C::LayoutNode>();
            mpDesignRoot->setScale({kScale * zoom, kScale * zoom});
            mpDesignRoot->setSize(kWidth / kScale / zoom, kHeight / kScale / zoom);
            mpHarness->add(*mpDesignRoot);
        }
        mpDesignRoot->addChild(&widget, true);
        widget.setPosition({x, y});
    }
    std::string match(const char* name)
    {
        const Kiv::Testing::RgbaImage image = mpHarness->snapshot();
        if (image.rgba.empty())
            return "no snapshot";
        return Kiv::Testing::matchOrWriteGolden(image, std::string("hud/") + name, true);
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    std::unique_ptr<Kiv::Testing::UiThemeAssets> mpAssets;
    std::unique_ptr<S::RewardCeremonyVC> mpCeremony;
    std::unique_ptr<C::LayoutNode> mpDesignRoot;
};

TEST_F(HudWidgetGoldenTest, TheBannerCountsDownWithItsGlyphOverTheReminder)
{
    loadTexts({{"GOLDEN_DOORS", "Doors open in [VAR1]"},
               {"GOLDEN_HOLD", "Hold the gate"},
               {"REMINDER_ARTIFACTS", "New artifacts are waiting"}});
    // The pad is the device used last: the glyph shows the pad's button.
    ASSERT_TRUE(mpHarness->connectPad(1));
    ASSERT_TRUE(mpHarness->pad(1, "buttonA", true));
    mpHarness->step(1, 60.0f);
    ASSERT_TRUE(mpHarness->pad(1, "buttonA", false));
    mpHarness->step(1, 60.0f);
    S::HUDAnnouncement banner;
    S::HUDPlayerReminder reminder;
    // Twice the design size: the banner at the top and the reminder under
    // it (in the HUD both sit at the top centre, the reminder stepping
    // aside for announcements the announcer's actions raise).
    putAt(banner, 2.0f, 540.0f, 110.0f);
    putAt(reminder, 2.0f, 540.0f, 300.0f);
    reminder.showReminder(S::ReminderHelper::ARTIFACTS);
    ASSERT_TRUE(reminder.isVisible());

    S::AnnouncementRecord record;
    record.mTitleKey = "GOLDEN_DOORS";
    record.mSubtitleKey = "GOLDEN_HOLD";
    record.mIntent = "ATTACK";
    record.mDuration = 5.0f;
    record.mbCountdown = 1;
    record.mValues[0] = 5;
    S::Announcer::instance()->show(record);
    auto* glyph = dynamic_cast<Kiv::UI::InputDeviceButtonImage*>(banner.findNamedNode(hashFnv1a("Glyph")));
    ASSERT_NE(glyph, nullptr);
    glyph->setGamepadButton(Kiv::Input::GAMEPAD_BUTTON_BOTTOM);
    glyph->refreshState();

    // 1.5 s in: zoomed in and opaque, one tick of the countdown gone.
    mpHarness->step(90, 60.0f);
    EXPECT_EQ(banner.shown().mText.str(), "Doors open in 4");
    EXPECT_TRUE(banner.shown().mbHasGlyph);
    EXPECT_EQ(banner.getAlpha(), 255);
    EXPECT_EQ(reminder.shownLabel().str(), "New artifacts are waiting");
    EXPECT_EQ(match("announce"), "");
}

TEST_F(HudWidgetGoldenTest, ThePopupShowsBothChoicesWithIconsAndTexts)
{
    S::registerStartupTypes();
    S::Testing::FlexHexWorld world;
    ASSERT_TRUE(world.ready());
    ASSERT_TRUE(Kiv::Testing::loadBuffDescriptors({{"Buff_Rogue_FlexHex_ShowButton", 0, 1u, false}}));
    G::foldBuffDefinitions();
    ASSERT_TRUE(S::Testing::loadChoiceRecords({{"Flex_Swift", "GOLDEN_FLEX", "GOLDEN_FLEX_DESC", "HudImages", "currency_0"},
                                               {"Hex_Brittle", "GOLDEN_HEX", "GOLDEN_HEX_DESC", "HudImages", "currency_1"}}));
    loadTexts({{"GOLDEN_FLEX", "Swift"},
               {"GOLDEN_FLEX_DESC", "Dashes recharge faster"},
               {"GOLDEN_HEX", "Brittle"},
               {"GOLDEN_HEX_DESC", "Enemies hit harder"}});
    G::CActor* player = world.addPlayer(0, true);
    ASSERT_NE(player, nullptr);
    G::ActorHelpers::setLocalPlayerActor(player, 0, 0);
    G::createComponent(player, G::CBuffSet::sTypeIndex);
    G::ActionApplyBuff(G::ActorRef(player), G::ActorRef(player), S::HUDFlexHexPopup::kShowButtonBuff, 0,
                       int32_t(hashFnv1a("Flex_Swift")), int32_t(hashFnv1a("Hex_Brittle")), 0, -1.0f, 1, 0.0f, 0.0f,
                       0.0f, 0, 0)
        .execute(false);

    {
        S::HUDFlexHexPopup popup;
        // Twice the design size, centred.
        putAt(popup, 2.0f, 540.0f, 270.0f);
        for (int frame = 0; frame < 30; ++frame) {
            popup.update();
            mpHarness->step(1, 60.0f);
        }
        ASSERT_TRUE(popup.isShown());
        EXPECT_EQ(popup.shownChoice(S::HUDFlexHexPopup::kFlex).mIcon, "HudImages:currency_0");
        EXPECT_EQ(popup.shownChoice(S::HUDFlexHexPopup::kHex).mTitle.str(), "Brittle");
        EXPECT_EQ(match("flexhex"), "");
    }
    G::ActorHelpers::clearLocalPlayers();
}

TEST_F(HudWidgetGoldenTest, ABossLineHalfTypedWithPortraitNameAndPanel)
{
    S::registerStartupTypes();
    S::Testing::NarrativeWorld world;
    ASSERT_TRUE(world.ready());
    Kiv::Testing::DesignImage image;
    S::Testing::addScene(image, {"Scene_Golden", {{2, 0, "GOLDEN_LINE"}}});
    S::Testing::addSpeakers(image, {{2, "GOLDEN_BOSS", 1, {{"DialogueImages_Bosses", "wendolvast_0"}}}});
    ASSERT_TRUE(image.load());
    // 40 characters: 1.6 s of typing.
    loadTexts({{"GOLDEN_LINE", "You should not have come down here, hero"}, {"GOLDEN_BOSS", "Wendolvast"}});
    Kiv::Base::setLanguage(Kiv::Base::kLanguageEnglish);
    G::CActor* host = world.addPlayer();
    world.mWorld.makeHost(host, "host-id");
    world.mWorld.setLocalId("host-id");

    {
        S::NarrativeDialogMC controller;
        C::LayoutNode* view = controller.view()->getView();
        ASSERT_NE(view, nullptr);
        // The box over the whole root at the HUD's design size.
        view->setScale({kScale, kScale});
        view->setSize(kWidth / kScale, kHeight / kScale);
        view->setPosition({kWidth / 2.0f, kHeight / 2.0f});
        mpHarness->add(*view);
        controller.playScene(S::Testing::sceneKey("Scene_Golden"));
        ASSERT_TRUE(controller.isActive());
        // 0.8 s in: half the line.
        mpHarness->step(48, 60.0f);
        EXPECT_EQ(controller.view()->visibleCharacters(), 20u);
        EXPECT_EQ(controller.view()->side(), S::HUDNarrativeDialog::kBossSide);
        EXPECT_EQ(controller.view()->speakerImage(), "DialogueImages_Bosses:wendolvast_0");
        EXPECT_EQ(match("dialogue"), "");
        view->removeFromParent(false);
    }
}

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
    stretch(*mpCeremony);
    Kiv::Math::Vector2 viewMin, viewMax;
    view->getPixelRect(viewMin, viewMax);
    EXPECT_NEAR(viewMax.x - viewMin.x, kWidth, 0.5f) << "the overlay covers the root";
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
