// Two stacked template popups on a 512 x 256 host drawn through the quad
// renderer on the Metal stand-in: only the top popup's dim darkens the
// screen; above both, the busy overlay with the text "Loading". One golden.
#include "../../../KivComposite/Tests/TextFixture.h"

#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Layout/LayoutBox.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivUI/BusyOverlay.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUI/Theme.h"
#include "Testing/UiHarness.h"
#include "Testing/UiStyleFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

namespace C = Kiv::Composite;
using Kiv::UI::Label;

// The template's shape over a grey panel: title, message and three buttons
// (labels) in a vertical box.
class PanelContent : public Kiv::UI::Image, public Kiv::UI::PopupContent {
public:
    PanelContent(uint32_t width, uint32_t height)
    {
        setImage(Kiv::Testing::kUiAtlas, "background");
        setFixedSize({width, height});
        if (C::LayoutBox* box = C::LayoutBox::createVertical()) {
            box->setSpacing(2);
            setLayout(box);
            for (Label* label : {&mTitle, &mMessage, &mButtons[0], &mButtons[1], &mButtons[2]}) {
                label->setStyleName("label-plain");
                box->addNode(label);
            }
        }
    }
    void setTitle(const std::string& text) override { mTitle.setText(Kiv::Base::WString(text.c_str()), true); }
    void setMessage(const std::string& text) override { mMessage.setText(Kiv::Base::WString(text.c_str()), true); }
    void setButton(uint32_t index, const std::string& label, const Kiv::UI::PopupCallback&, bool shown) override
    {
        if (index >= kButtonCount)
            return;
        mButtons[index].setText(Kiv::Base::WString(label.c_str()), true);
        mButtons[index].setFlag(C::kNodeVisible, shown);
    }

private:
    Label mTitle;
    Label mMessage;
    Label mButtons[kButtonCount];
};

class PanelPopup : public Kiv::UI::Popup {
public:
    PanelPopup(uint32_t width, uint32_t height) : mpPanel(new PanelContent(width, height))
    {
        bindCloseHandler(mpPanel);
        setContent(mpPanel);
    }
    void build(bool, bool, bool) override {}
    Kiv::UI::ViewController* viewController() const override { return nullptr; }
    C::Node* contentNode() const override { return mpPanel; }

private:
    PanelContent* mpPanel;
};

// The first panel is larger, so that it shows around the second.
Kiv::UI::Popup* makePanel(void* made, uint8_t, uint8_t, uint8_t)
{
    const bool first = (*static_cast<int*>(made))++ == 0;
    return first ? new PanelPopup(400, 200) : new PanelPopup(220, 110);
}

class PopupsGoldenTest : public Kiv::Composite::Testing::TextTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        TextTest::SetUp();
        ASSERT_NE(sansSet(12, Kiv::Testing::kUiLabelFont), Kiv::Composite::kNoFontSet);
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(512, 256, true);
        ASSERT_TRUE(mpHarness->ok());
        Kiv::UI::createThemeRegistry();
        Kiv::Testing::registerLabelStyles(Kiv::UI::registerTheme(0x1234u));
        mpRootLayout = static_cast<C::LayoutStacked*>(mpHarness->root().mpLayout);
        ASSERT_NE(mpRootLayout, nullptr);
        mpRootLayout->addNode(&mHost, C::ALIGN_CENTER, 0, 0, 0, 0, true, false);
        Kiv::UI::createPopupManager(&mHost)->setTemplateFactory({&makePanel, &mMade});
    }
    void TearDown() override
    {
        Kiv::UI::destroyPopupManager();
        if (mpRootLayout)
            mpRootLayout->removeNode(&mHost);
        mHost.removeFromParent(false);
        Label::styles().clear();
        Kiv::UI::Image::styles().clear();
        Kiv::UI::destroyThemeRegistry();
        mpHarness.reset();
        TextTest::TearDown();
        Kiv::Base::TaskSystem::destroy();
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    C::LayoutStacked* mpRootLayout = nullptr;
    C::LayoutNode mHost;
    int mMade = 0;
};

TEST_F(PopupsGoldenTest, TwoStackedPopupsWithTheTopDimAndTheBusyOverlay)
{
    Kiv::UI::PopupManager* manager = Kiv::UI::PopupManager::get();
    Kiv::UI::Popup* lower = manager->showMessage("First", "The lower popup", "OK", {}, false);
    ASSERT_NE(lower, nullptr);
    Kiv::UI::Popup* upper = manager->showChoice("Second", "The top popup", "Yes", "No", {}, {}, {});
    ASSERT_NE(upper, nullptr);
    manager->showBusy("Loading");
    // The waiting label's own style is the game's theme's; the fixture's
    // plain style draws it here.
    Label* waiting = manager->busyOverlay()->label();
    waiting->setStyleName("label-plain");
    waiting->setText(Kiv::Base::WString("Loading"), true);
    mpHarness->step(3, 30.0f);
    EXPECT_FALSE(lower->dim()->isVisible());
    EXPECT_TRUE(upper->dim()->isVisible());
    EXPECT_EQ(mpHarness->matchSnapshot("popups"), "");
}

} // namespace
