// The simple popup and the content popup as the players see them, from
// the shipped layouts in the HUD status room (the game's packed data,
// theme and English texts), presented through the popup manager with the
// start-up's factory, drawn on the device at 512 x 256 (the popups scaled
// to fit) and compared with their goldens byte for byte, whatever the
// number of rasteriser threads: a choice whose default answer is the
// second, so the focus starts on "No", and a content popup showing a text
// page of its opener; and the character selection with Kettlejaw shown
// while his gate is unmet (the tutorial criteria, no OK prompt) and Praxton
// taken by another player; the online selection while it waits for the
// server (busy) with two heroes taken by the other players; the currency
// information with its list and the first currency's details; the
// report-player popup with its three reasons, the second picked; the
// statistics of a save over the scroller; and the page of every controller
// glyph with the buttons' names.
#include "Client/App/SolvaneClientCoordinator.h"
#include "Client/Flows/InGame/ScreenEntries.h"
#include "Client/Models/MultiPlayerModel.h"
#include "Client/Models/ProgressionModel.h"
#include "Client/Views/GlyphGallery/ControllerGlyphGallery.h"
#include "Client/Views/Popups/ContentPopupMC.h"
#include "Client/Views/Popups/InfoPopupMC.h"
#include "Client/Views/ReportPlayerPopup/ReportPlayerPopupMC.h"
#include "Client/Views/Stats/StatsMC.h"
#include "Common/Models/GameStateRecord.h"
#include "Client/Views/Popups/SimplePopupMC.h"
#include "Client/Views/SelectCharacter/SelectCharacterMC.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivUI/Controls/InputDeviceButtonImage.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/ToggleButton.h"
#include "KivUI/Popups/PopupManager.h"
#include "Testing/RenderHarness.h"
#include "Testing/Scenarios/InGameViewWorld.h"
#include "Testing/Scenarios/HudStatusRoom.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

namespace C = Kiv::Composite;
namespace S = Kiv::Solvane;
using Kiv::Testing::HudStatusRoom;

constexpr float kFit = 0.4f;

class PopupGoldenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mpRoom = std::make_unique<HudStatusRoom>(mTrace, true, std::vector<HudStatusRoom::Spot>{},
                                                 Kiv::Testing::HudRoomScreen{512, 256, true});
        ASSERT_TRUE(mpRoom->ready) << mpRoom->textureError;
        mpPopups = Kiv::UI::PopupManager::get();
        if (!mpPopups)
            mpPopups = Kiv::UI::createPopupManager(&mpRoom->harness.root());
        ASSERT_NE(mpPopups, nullptr);
        mpPopups->setTemplateFactory(Kiv::UI::PopupFactory{&S::createGenericPopup, nullptr});
    }
    void TearDown() override
    {
        if (Kiv::UI::PopupManager::get()) {
            Kiv::UI::PopupManager::get()->dismissAll();
            mpRoom->frames(mTrace, 1);
            Kiv::UI::destroyPopupManager();
        }
        mpRoom.reset();
    }
    std::string snapshot(const char* golden)
    {
        const Kiv::Testing::RgbaImage image = mpRoom->harness.snapshot();
        return image.rgba.empty() ? "no image" : Kiv::Testing::matchOrWriteGolden(image, golden, true);
    }

    Kiv::Testing::ScenarioTrace mTrace;
    std::unique_ptr<HudStatusRoom> mpRoom;
    Kiv::UI::PopupManager* mpPopups = nullptr;
};

TEST_F(PopupGoldenTest, AChoiceWithTheFocusOnItsSecondAnswer)
{
    Kiv::UI::Popup* popup = mpPopups->showChoice("Leave the run?", "Your progress in this room is lost.", "Leave",
                                                 "Stay", {}, {}, {});
    ASSERT_NE(popup, nullptr);
    auto* simple = dynamic_cast<S::GenericPopup*>(popup);
    ASSERT_NE(simple, nullptr);
    simple->controller()->setDefaultButton(1);
    simple->contentView()->setScale({kFit, kFit});
    mpRoom->frames(mTrace, 12);
    S::SimplePopupVC* view = simple->controller()->view();
    EXPECT_TRUE(view->isYesVisible() && view->isNoVisible());
    EXPECT_TRUE(view->noButton()->hasByteFlag(C::kNodePrefersFocus));
    EXPECT_FALSE(view->yesButton()->hasByteFlag(C::kNodePrefersFocus));
    // The popup's page owns the active focus engine: a confirm press answers
    // the popup, not the screen it covers.
    const C::FocusEngine* engine = view->getView() ? view->getView()->getFocusEngine() : nullptr;
    ASSERT_NE(engine, nullptr) << "the shipped popup page names no focus engine";
    EXPECT_TRUE(C::isTopFocusEngine(engine));
    EXPECT_EQ(snapshot("ui/simple-popup"), "");
}

TEST_F(PopupGoldenTest, AContentPopupWithATextPage)
{
    S::ScreenPopup<S::ContentPopupMC>* popup = S::presentScreenPopup<S::ContentPopupMC>(true, true, false);
    ASSERT_NE(popup, nullptr);
    auto* page = new Kiv::UI::Label();
    page->setFlag(C::kNodeOwnedByParent, true);
    page->setStyleName("label-plain");
    page->setText(Kiv::Base::WString("Open-source licences: this game uses free software."), true);
    popup->controller()->setContent(page, "Open_Source_Licenses");
    // The veil covers the screen the popup is scaled down to.
    popup->contentView()->setFixedSize({uint32_t(512.0f / kFit), uint32_t(256.0f / kFit)});
    popup->contentView()->setScale({kFit, kFit});
    mpRoom->frames(mTrace, 12);
    ASSERT_NE(popup->controller()->view()->contentSlot(), nullptr);
    EXPECT_EQ(page->mpParent, popup->controller()->view()->contentSlot());
    EXPECT_EQ(snapshot("ui/content-popup"), "");
}

TEST_F(PopupGoldenTest, TheCharacterSelectionWithAGatedHeroAndATakenOne)
{
    // The game's pictures (the pad glyphs among them), and a pad press: the
    // pad is the device used last, so the console bar's glyph is the pad's
    // back button.
    Kiv::Testing::UiHarness& harness = mpRoom->harness;
    Kiv::Testing::serveShippedPictures(*harness.textures());
    ASSERT_TRUE(harness.connectPad(1));
    ASSERT_TRUE(harness.pad(1, "buttonA", true));
    mpRoom->frames(mTrace, 1);
    ASSERT_TRUE(harness.pad(1, "buttonA", false));
    mpRoom->frames(mTrace, 1);
    S::ScreenPopup<S::SelectCharacterMC>* popup = S::presentScreenPopup<S::SelectCharacterMC>(true, true, false);
    ASSERT_NE(popup, nullptr);
    S::SelectCharacterVC* view = popup->controller()->view();
    ASSERT_NE(view->document(), nullptr);
    view->setHeroGate(1, false);
    view->setHeroGate(2, false);
    view->applyHeroGates();
    view->selectHero(5);
    view->setHeroUsed(2, true);
    constexpr float kScreenFit = 256.0f / 780.0f;
    popup->contentView()->setScale({kScreenFit, kScreenFit});
    mpRoom->frames(mTrace, 12);
    EXPECT_FALSE(view->isSelectEnabled());
    EXPECT_EQ(popup->controller()->reports().back(), "shown 5");
    auto* glyph = dynamic_cast<Kiv::UI::InputDeviceButtonImage*>(view->findInstanceNode("BackGlyph"));
    ASSERT_NE(glyph, nullptr);
    EXPECT_TRUE(glyph->isVisible());
    EXPECT_EQ(snapshot("ui/select-character"), "");
}

TEST_F(PopupGoldenTest, TheOnlineSelectionBusyWithTwoHeroesTaken)
{
    Kiv::Testing::UiHarness& harness = mpRoom->harness;
    Kiv::Testing::serveShippedPictures(*harness.textures());
    S::ScreenPopup<S::SelectCharacterMC>* popup = S::presentScreenPopup<S::SelectCharacterMC>(true, true, false);
    ASSERT_NE(popup, nullptr);
    S::SelectCharacterMC* mc = popup->controller();
    mc->setOnlineMode(true);
    ASSERT_TRUE(mc->isOnline());
    S::SelectCharacterVC* view = mc->view();
    ASSERT_NE(view->document(), nullptr);
    view->selectHero(0);
    view->setHeroUsed(1, true);
    view->setHeroUsed(4, true);
    view->setBusy(true);
    constexpr float kScreenFit = 256.0f / 780.0f;
    popup->contentView()->setScale({kScreenFit, kScreenFit});
    mpRoom->frames(mTrace, 12);
    ASSERT_NE(view->busyOverlay(), nullptr);
    EXPECT_TRUE(view->busyOverlay()->isVisible());
    EXPECT_EQ(snapshot("ui/select-character-online"), "");
    mc->setOnlineMode(false);
}

TEST_F(PopupGoldenTest, TheCurrencyInformationWithItsFirstCurrency)
{
    Kiv::Testing::serveShippedPictures(*mpRoom->harness.textures());
    S::ScreenPopup<S::InfoPopupMC>* popup = S::presentScreenPopup<S::InfoPopupMC>(true, true, false);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(S::InfoPopupMC::liveCount(), 1u);
    ASSERT_NE(popup->controller()->view()->document(), nullptr);
    ASSERT_FALSE(S::InfoPopupMC::currencyInfos().empty());
    constexpr float kScreenFit = 256.0f / 780.0f;
    popup->contentView()->setScale({kScreenFit, kScreenFit});
    mpRoom->frames(mTrace, 12);
    EXPECT_EQ(snapshot("ui/info-popup"), "");
}

TEST_F(PopupGoldenTest, TheReportPlayerPopupWithItsSecondReasonPicked)
{
    Kiv::Testing::serveShippedPictures(*mpRoom->harness.textures());
    S::MultiPlayerModel::create();
    {
        S::ScreenPopup<S::ReportPlayerPopupMC>* popup = S::presentScreenPopup<S::ReportPlayerPopupMC>(true, true, false);
        ASSERT_NE(popup, nullptr);
        S::ReportPlayerPopupVC* view = popup->controller()->view();
        ASSERT_NE(view->document(), nullptr);
        ASSERT_EQ(view->options().size(), 3u);
        view->selectOption(1);
        EXPECT_EQ(popup->controller()->reason(), 1);
        EXPECT_TRUE(view->options()[1]->isToggled());
        EXPECT_FALSE(view->options()[0]->isToggled());
        constexpr float kScreenFit = 256.0f / 780.0f;
        popup->contentView()->setScale({kScreenFit, kScreenFit});
        mpRoom->frames(mTrace, 12);
        EXPECT_EQ(snapshot("ui/report-player"), "");
        Kiv::UI::PopupManager::get()->dismissAll();
        mpRoom->frames(mTrace, 1);
    }
    S::MultiPlayerModel::destroy();
}

TEST_F(PopupGoldenTest, TheStatisticsOfASaveOverTheScroller)
{
    Kiv::Testing::UserSettingsFile user;
    S::ProgressionModel::create();
    {
        S::GameStateRecord saved;
        saved.mRun.mStats.setValue(7, 0, 12.9f); // kills
        saved.mRun.mStats.setValue(6, 0, 1.0f); // deaths
        saved.mRun.mStats.setValue(0, 0, 345.0f); // coins
        saved.mLifetime.mStats.setValue(7, 0, 1280.0f);
        saved.mLifetime.mStats.setValue(6, 0, 31.0f);
        saved.mLifetime.mStats.setValue(11, 0x1111, 2.0f); // clears of two contexts
        saved.mLifetime.mStats.setValue(11, 0x2222, 3.5f);
        ASSERT_TRUE(S::ProgressionModel::saveGameState(saved, false, true));
        S::ScreenPopup<S::StatsMC>* popup = S::presentScreenPopup<S::StatsMC>(true, true, false);
        ASSERT_NE(popup, nullptr);
        S::StatsVC* view = popup->controller()->view();
        ASSERT_NE(view->document(), nullptr);
        ASSERT_NE(view->getView()->existingMember(S::StatsVC::kScrollerName), nullptr);
        constexpr float kScreenFit = 256.0f / 780.0f;
        popup->contentView()->setScale({kScreenFit, kScreenFit});
        mpRoom->frames(mTrace, 12);
        EXPECT_EQ(snapshot("ui/stats"), "");
        Kiv::UI::PopupManager::get()->dismissAll();
        mpRoom->frames(mTrace, 1);
    }
    S::ProgressionModel::destroy();
}

TEST_F(PopupGoldenTest, ThePageOfEveryControllerGlyph)
{
    // The game's pictures (the pad glyphs among them), and a pad press: the
    // pad is the device used last, so the prompts show its glyphs.
    Kiv::Testing::UiHarness& harness = mpRoom->harness;
    Kiv::Testing::serveShippedPictures(*harness.textures());
    ASSERT_TRUE(harness.connectPad(1));
    ASSERT_TRUE(harness.pad(1, "buttonA", true));
    mpRoom->frames(mTrace, 1);
    ASSERT_TRUE(harness.pad(1, "buttonA", false));
    mpRoom->frames(mTrace, 1);
    auto gallery = std::make_unique<S::ControllerGlyphGallery>();
    harness.host(*gallery);
    mpRoom->frames(mTrace, 4);
    // The glyphs of a 512 x 256 screen: 28 points each.
    EXPECT_EQ(S::ControllerGlyphGallery::glyphSize(512.0f, 256.0f), 28u);
    EXPECT_EQ(snapshot("ui/glyph-gallery"), "");
    harness.unhost(*gallery);
}

} // namespace
