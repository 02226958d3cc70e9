// Markup panel buttons and input prompts drawn on the Metal stand-in and
// read back: two panel buttons of one page style, one up and one held down
// (its own picture, its face's text and the press bounce), and prompts of a
// pad and of the keyboard (a key symbol and a key caption) over the prompt
// fixtures' colour-coded glyph atlas.
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameEntry/Input/InputTypes.h"
#include "KivUI/Controls/InputDeviceButtonImage.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/LayoutElements.h"
#include "KivUIML/Elements/MarkupPanelButton.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Platform/GameController/ControllerList.h"
#include "Platform/UIKit/HardwareKeyboard.h"
#include "Testing/PromptFixtures.h"
#include "Testing/RenderHarness.h"
#include "Testing/UiHarness.h"
#include "Testing/UiScenes.h"
#include "Testing/UiStyleFixtures.h"

#include "KivUIML/Registration/Tests/Gpu/ThemedHarnessTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace Kiv::UI;
namespace C = Kiv::Composite;

// Draws markup panel buttons and input prompts and compares each page with a stored picture. A
// page is read into a document and built twice: the first build makes its resources reachable so
// that the style can be registered with the theme, the second makes the controls that use it. The
// prompt fixture builds on the panel button one and adds glyph atlases, a prompt style and an
// attached keyboard. The document manager, the style tables and the keyboard flag are shared
// beyond a single test, so the teardown code resets them.
const char* const kPanelPage =
    "<ContentPage><ContentPage.Resources>"
    "<Style Key=\"face\" TargetType=\"PanelButton\">"
    "<Setter Property=\"RenderMode\" Value=\"QUAD_SLICE9\"/>"
    "<Setter Property=\"Source\" Value=\"controls_atlas:button-back-up\"/>"
    "<Setter Property=\"TriggeredBounce\" Value=\"true\"/>"
    "<Setter Property=\"Caption\" Value=\"Up\"/>"
    "<State Name=\"DOWN\"><Setter Property=\"Source\" Value=\"controls_atlas:button-back-down\"/>"
    "<Setter Property=\"Caption\" Value=\"Down\"/></State>"
    "<Style.Template><Label Name=\"Text\" Style=\"label\" Text=\"{Binding Path=Caption}\"/></Style.Template>"
    "</Style></ContentPage.Resources>"
    "<BoxLayout Direction=\"HORIZONTAL\">"
    "<PanelButton Name=\"A\" Style=\"face\" Width=\"160\" Height=\"64\"/>"
    "<PanelButton Name=\"B\" Style=\"face\" Width=\"160\" Height=\"64\"/>"
    "</BoxLayout></ContentPage>";

// Owns the document and the view built from it. The view works from a raw pointer to the document,
// so the document has to outlive the view's instance.
class PanelButtonsGoldenTest : public Kiv::Testing::ThemedHarnessTest {
protected:
    void TearDown() override
    {
        // There is no view when the test ended before open() or when the page could not be read.
        if (mpView) {
            mpView->getView()->removeFromParent(false);
            // Drops the built nodes while the document they came from is still there; it is freed
            // a few lines below.
            mpView->instantiate(nullptr);
        }
        mpView.reset();
        mDocument.reset();
        UIMLDocumentManager::destroy();
        // The table is static, so the "face" style would otherwise still be there for the next
        // test.
        MarkupPanelButton::styles().clear();
        ThemedHarnessTest::TearDown();
    }

    // The page read, its styles entered in the theme, then built in a view
    // that covers the bench.
    bool open(const char* text)
    {
        UIMLDocumentManager::create()->setTheme(mTheme);
        UIMLTextDataLoader reader;
        const std::string bytes = text;
        mDocument = std::make_unique<UIMLDocument>();
        mDocument->mpRoot = reader.read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        // Leaves the document without a root and no view; TearDown copes with that state.
        if (!mDocument->mpRoot)
            return false;
        mpView = std::make_unique<ViewController>();
        // This first build serves only to make the page's resources available to findResource().
        mpView->instantiate(mDocument.get());
        for (const char* key : {"face"}) {
            // A page without a "face" style, such as the prompt page, fails the cast and registers
            // nothing.
            if (auto* style = dynamic_cast<StyleElement*>(mpView->findResource(Kiv::Base::hashFnv1a(key))))
                PanelButtonElement::registerStyle(findTheme(mTheme), style);
        }
        // The first instance was made before the style was registered. It is discarded here, and
        // the second build below makes buttons that can find the style.
        mpView->instantiate(nullptr);
        mpView->getView()->setSize(480.0f, 256.0f);
        // Half of the size, 480 / 2 = 240 and 256 / 2 = 128, which centres the view on the bench.
        mpView->getView()->setPosition({240.0f, 128.0f});
        mpHarness->add(*mpView->getView());
        mpView->instantiate(mDocument.get());
        return true;
    }

    std::unique_ptr<UIMLDocument> mDocument;
    std::unique_ptr<ViewController> mpView;
};

TEST_F(PanelButtonsGoldenTest, TwoPanelButtonsUpAndDown)
{
    ASSERT_TRUE(open(kPanelPage));
    auto* up = dynamic_cast<MarkupPanelButton*>(mpView->findInstanceNode("A"));
    auto* down = dynamic_cast<MarkupPanelButton*>(mpView->findInstanceNode("B"));
    ASSERT_TRUE(up && down);
    // The buttons need a layout before their rectangle can be read for the press.
    mpHarness->step(2, 30.0f);
    Kiv::Math::Vector2 topLeft, bottomRight;
    down->getPixelRect(topLeft, bottomRight);
    const float x = (topLeft.x + bottomRight.x) / 2, y = (topLeft.y + bottomRight.y) / 2;
    // Held until after the snapshot, since the picture needs "B" in its down state.
    mpHarness->press(x, y);
    mpHarness->step(4, 60.0f);
    // Both buttons share one style and only "B" lies under the press, so "A" must not react.
    EXPECT_EQ(up->getState(), kStateUp);
    EXPECT_EQ(down->getState(), kStateDown);
    ASSERT_NE(down->content(), nullptr);
    // TriggeredBounce shrinks the content of a held button; after these four steps its scale has
    // come to 0.85.
    EXPECT_NEAR(down->content()->mScale.x, 0.85f, 1e-4f);
    const Kiv::Testing::RgbaImage image = mpHarness->snapshot();
    ASSERT_FALSE(image.rgba.empty());
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, "uiml/panelbuttons", true), "");
    // Ends the press and lets the button handle it before the view is torn down.
    mpHarness->release(x, y);
    mpHarness->step(1);
}

// Two pad prompts and two keyboard prompts (shown beside the pad by their
// force flag): a symbol key and a caption key.
const char* const kPromptPage =
    "<ContentPage><BoxLayout Direction=\"HORIZONTAL\">"
    "<InputDeviceButtonImage Name=\"Bottom\" GamepadButton=\"GAMEPAD_BUTTON_BOTTOM\" Width=\"48\" Height=\"48\"/>"
    "<InputDeviceButtonImage Name=\"Right\" GamepadButton=\"GAMEPAD_BUTTON_RIGHT\" Color=\"#FF8080\""
    " Width=\"48\" Height=\"48\"/>"
    "<InputDeviceButtonImage Name=\"Escape\" KeyboardButton=\"KEY_ESCAPE\" ForceShowKeyboard=\"true\""
    " Width=\"48\" Height=\"48\"/>"
    "<InputDeviceButtonImage Name=\"End\" KeyboardButton=\"KEY_END\" ForceShowKeyboard=\"true\""
    " KeyboardFont=\"build://UI/ThemeBold.font\" Width=\"64\" Height=\"48\"/>"
    "</BoxLayout></ContentPage>";

// Reuses open() and the teardown of the panel button fixture, and adds what prompts need: their
// atlases, a style in the theme and a keyboard that counts as attached.
class PromptsGoldenTest : public PanelButtonsGoldenTest {
protected:
    void SetUp() override
    {
        PanelButtonsGoldenTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so this one must
        // check before it uses the harness.
        if (HasFatalFailure())
            return;
        Kiv::Testing::addPromptAtlases(*mpHarness->textures());
        Kiv::Testing::registerPromptStyle(findTheme(mTheme), Kiv::Testing::UiThemeAssets::kRegularFont);
        // Read before the flag is overwritten, so that TearDown can put the earlier value back.
        mbKeyboardWas = Kiv::Platform::isHardwareKeyboardAttached();
        Kiv::Platform::setHardwareKeyboardAttached(true);
    }
    void TearDown() override
    {
        // Runs first so that the prompts are gone before their styles are cleared and the keyboard
        // flag changes.
        PanelButtonsGoldenTest::TearDown();
        InputDeviceButtonImage::styles().clear();
        Kiv::Platform::setHardwareKeyboardAttached(mbKeyboardWas);
    }
    bool mbKeyboardWas = false;
};

TEST_F(PromptsGoldenTest, PadAndKeyboardPromptsOverTheGlyphAtlas)
{
    // The pad is connected before the page is built, so the prompts start with a controller
    // present.
    ASSERT_NE(Kiv::Platform::connectVirtualController(1, "Xbox One", "Test Pad"), nullptr);
    ASSERT_TRUE(open(kPromptPage));
    mpHarness->step();
    // A full press and release, with a step after each, gives the page real pad input before the
    // prompts are checked.
    ASSERT_TRUE(mpHarness->pad(1, "buttonY", true));
    mpHarness->step();
    ASSERT_TRUE(mpHarness->pad(1, "buttonY", false));
    mpHarness->step(3);
    auto* bottom = dynamic_cast<InputDeviceButtonImage*>(mpView->findInstanceNode("Bottom"));
    auto* escape = dynamic_cast<InputDeviceButtonImage*>(mpView->findInstanceNode("Escape"));
    auto* end = dynamic_cast<InputDeviceButtonImage*>(mpView->findInstanceNode("End"));
    ASSERT_TRUE(bottom && escape && end);
    // The markup names only a position, GAMEPAD_BUTTON_BOTTOM; the picture name comes out in the
    // Xbox set because of the connected pad.
    EXPECT_EQ(bottom->mButtonGlyph.mImageName, "xbox-down-button");
    // The two keys take different routes: Escape is shown as a picture through mKeyImage, End as a
    // text caption through mKeyLabel.
    EXPECT_TRUE(escape->mKeyImage.isShown());
    EXPECT_TRUE(end->mKeyLabel.isShown());
    const Kiv::Testing::RgbaImage image = mpHarness->snapshot();
    ASSERT_FALSE(image.rgba.empty());
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, "uiml/prompts", true), "");
}

} // namespace
