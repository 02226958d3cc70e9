#include "KivUI/Popups/PopupManager.h"

#include "KivBase/Hash/Fnv1a.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Kiv::UI::Popup;
using Kiv::UI::PopupCallback;
using Kiv::UI::PopupManager;

namespace {

// Records what the manager writes into a popup's content.
struct RecordedContent : Kiv::UI::PopupContent {
    void setTitle(const std::string& text) override { mTitle = text; }
    void setMessage(const std::string& text) override { mMessage = text; }
    void setButton(uint32_t index, const std::string& label, const PopupCallback& action, bool shown) override
    {
        mButtons[index] = {label, action, shown};
    }
    struct Button {
        std::string mLabel;
        PopupCallback mAction;
        bool mbShown = false;
    };
    std::string mTitle;
    std::string mMessage;
    Button mButtons[kButtonCount];
};

struct Factory {
    static Popup* make(void* self, uint8_t first, uint8_t second, uint8_t third)
    {
        static_cast<Factory*>(self)->mBytes.push_back({first, second, third});
        auto* popup = new Popup();
        popup->setContent(new RecordedContent());
        return popup;
    }
    std::vector<std::vector<uint8_t>> mBytes;
};

RecordedContent& contentOf(Popup* popup) { return *static_cast<RecordedContent*>(popup->content()); }

class PopupManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mpManager = PopupManager::create(&mRoot);
        mpManager->setFactory({&Factory::make, &mFactory});
    }
    void TearDown() override { PopupManager::destroy(); }

    Kiv::Composite::LayoutNode mRoot;
    Factory mFactory;
    PopupManager* mpManager = nullptr;
};

TEST_F(PopupManagerTest, AMessageFillsTheTemplatesTextsAndButtons)
{
    int pressed = 0;
    const PopupCallback ok{[](void* count) { ++*static_cast<int*>(count); }, &pressed};
    Popup* plain = mpManager->showMessage("Title", "Body", "OK", ok, false);
    Popup* flagged = mpManager->showMessage("T2", "B2", "Go", ok, true);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(flagged, nullptr);
    EXPECT_EQ(mFactory.mBytes, (std::vector<std::vector<uint8_t>>{{0, 0, 0}, {1, 0, 0}}));
    const RecordedContent& content = contentOf(plain);
    EXPECT_EQ(content.mTitle, "Title");
    EXPECT_EQ(content.mMessage, "Body");
    EXPECT_EQ(content.mButtons[0].mLabel, "OK");
    EXPECT_TRUE(content.mButtons[0].mbShown);
    content.mButtons[0].mAction();
    EXPECT_EQ(pressed, 1);
    EXPECT_FALSE(content.mButtons[1].mbShown);
    EXPECT_FALSE(content.mButtons[2].mbShown);
    EXPECT_TRUE(contentOf(flagged).mButtons[2].mbShown);
    EXPECT_EQ(mpManager->topPopup(), flagged);
    EXPECT_EQ(mpManager->layer()->getChildCount(), 2u);
    EXPECT_EQ(mRoot.getChildCount(), 1u);

    Popup* choice = mpManager->showChoice("Q", "Sure?", "Yes", "No", ok, ok, ok);
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(mFactory.mBytes.back(), (std::vector<uint8_t>{1, 1, 0}));
    EXPECT_EQ(contentOf(choice).mButtons[1].mLabel, "No");
    EXPECT_TRUE(contentOf(choice).mButtons[1].mbShown);
}

TEST_F(PopupManagerTest, DismissingTakesPopupsOffTheStack)
{
    auto* own = new Popup();
    mpManager->presentPopup(own);
    mpManager->presentPopup(own);
    Popup* message = mpManager->showMessage("T", "M", "OK", {}, false);
    EXPECT_EQ(mpManager->popupCount(), 2u);
    // Only the template's popups go.
    mpManager->dismissTemplate("OK");
    EXPECT_EQ(mpManager->popupCount(), 1u);
    EXPECT_EQ(mpManager->topPopup(), own);
    EXPECT_FALSE(mpManager->dismissPopup(message));
    // The close event dismisses its popup.
    own->onCloseClicked();
    EXPECT_EQ(mpManager->topPopup(), nullptr);
    mpManager->showMessage("A", "B", "C", {}, false);
    mpManager->showMessage("A", "B", "C", {}, false);
    mpManager->dismissAll();
    EXPECT_EQ(mpManager->popupCount(), 0u);
    // Popups left at destroy go with the manager.
    mpManager->showMessage("A", "B", "C", {}, false);
}

TEST_F(PopupManagerTest, WithoutAFactoryNoMessageAndTheTransitionIsReplaced)
{
    mpManager->setFactory({});
    EXPECT_EQ(mpManager->showMessage("T", "M", "OK", {}, false), nullptr);
    mpManager->setTransition(new Kiv::UI::PopupTransition{0.25f, 0.5f});
    mpManager->setTransition(new Kiv::UI::PopupTransition{0.1f, 0.2f});
    ASSERT_NE(mpManager->transition(), nullptr);
    EXPECT_EQ(mpManager->transition()->mOutSeconds, 0.2f);
    EXPECT_EQ(PopupManager::create(nullptr), mpManager);
}

TEST(Popup, TheCloseBindingTakesTheContentViewAndTheStyle)
{
    Popup popup;
    ASSERT_EQ(popup.getChildCount(), 2u);
    auto* view = new Kiv::Composite::LayoutNode();
    popup.bindCloseHandler(view);
    EXPECT_EQ(popup.contentView(), view);
    EXPECT_EQ(popup.contentLayer()->getChildCount(), 1u);
    EXPECT_EQ(popup.styleName(), "popup");
    EXPECT_EQ(popup.closeEvent(), Kiv::Base::hashFnv1a("OnCloseClicked"));
}

} // namespace
