// The simple popup and the content popup as the players see them, from
// the shipped layouts in the HUD status room (the game's packed data,
// theme and English texts), presented through the popup manager with the
// start-up's factory, drawn on the device at 512 x 256 (the popups scaled
// to fit) and compared with their goldens byte for byte, whatever the
// number of rasteriser threads: a choice whose default answer is the
// second, so the focus starts on "No", and a content popup showing a text
// page of its opener; and the character selection with Kettlejaw shown
// while his gate is unmet (the tutorial criteria, no OK prompt) and Praxton
// taken by another player; and the online selection while it waits for
// the server (busy) with two heroes taken by the other players.
#include "Client/App/SolvaneClientCoordinator.h"
#include "Client/Flows/InGame/ScreenEntries.h"
#include "Client/Views/Popups/ContentPopupMC.h"
#include "Client/Views/Popups/SimplePopupMC.h"
#include "Client/Views/SelectCharacter/SelectCharacterMC.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivUI/Controls/InputDeviceButtonImage.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Popups/PopupManager.h"
#include "Testing/RenderHarness.h"
#include "Testing/Scenarios/InGameViewWorld.h"
#include "Testing/Scenarios/HudStatusRoom.h"
#include "Testing/Scenarios/ScenarioTrace.h"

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

} // namespace
