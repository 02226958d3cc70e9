// A screen's device prompts drawn on the Metal stand-in, in DejaVuSans: two
// markup labels over a grey panel, the keyboard's bound to
// "Keyboard_Visible" and the pad's to "Gamepad_Visible", shown by the
// screen's action binding list; the keyboard's prompt after a keyboard
// change, then the pad's after a pad change, against two goldens.
#include "Client/Modules/Controls/ActionBindingList.h"
#include "Client/Modules/Controls/InputMap.h"
#include "KivComposite/Tests/TextFixture.h"

#include "KivBase/Tasks/TaskSystem.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/UiHarness.h"
#include "Testing/UiStyleFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Kiv::UI::ActionBindingList;

// Our test layout: the two prompts, one above the other, in the fixture's
// label font.
constexpr const char kPromptScreen[] =
    "<ContentPage><StackLayout Mode=\"STACK_ALL\">"
    "<Label Name=\"KeyPrompt\" Font=\"build://UI/Fixed.font\" Text=\"Esc  Back\" TextColor=\"255,208,64\" "
    "Width=\"112\" Height=\"20\" Alignment=\"ALIGN_TOP_LEFT\" Margins=\"8,8,0,0\" ConstrainToParent=\"false\" "
    "Anchor=\"0,0\" Visible=\"{Binding Path=Keyboard_Visible}\"/>"
    "<Label Name=\"PadPrompt\" Font=\"build://UI/Fixed.font\" Text=\"(B)  Back\" TextColor=\"64,192,255\" "
    "Width=\"112\" Height=\"20\" Alignment=\"ALIGN_TOP_LEFT\" Margins=\"8,34,0,0\" ConstrainToParent=\"false\" "
    "Anchor=\"0,0\" Visible=\"{Binding Path=Gamepad_Visible}\"/>"
    "</StackLayout></ContentPage>";

// Holds what a markup screen needs to be drawn: fonts, theme, the element types, a document
// manager and the parsed layout. The input map lives as long as the test does.
class DevicePromptGoldenTest : public Kiv::Composite::Testing::TextTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        TextTest::SetUp();
        ASSERT_NE(sansSet(12, Kiv::Testing::kUiLabelFont), Kiv::Composite::kNoFontSet);
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(128, 64, true);
        ASSERT_TRUE(mpHarness->ok());
        Kiv::UI::createThemeRegistry();
        Kiv::Testing::registerLabelStyles(Kiv::UI::registerTheme(0x1234u));
        Kiv::UI::registerUIMLCoreTypes();
        // The manager is global and may already be there. The fixture creates one only if it is
        // missing and remembers that, so TearDown never destroys a manager that belongs to
        // somebody else.
        mbManager = !Kiv::UI::UIMLDocumentManager::get();
        if (mbManager)
            Kiv::UI::UIMLDocumentManager::create();
        mpMap = Kiv::Solvane::InputMap::create();
        Kiv::UI::UIMLTextDataLoader reader;
        const std::string text = kPromptScreen;
        // The loader takes bytes and a length, and the root it returns is null if the layout could
        // not be read, which ends the setup here.
        mDocument.mpRoot = reader.read(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        ASSERT_NE(mDocument.mpRoot, nullptr);
    }
    void TearDown() override
    {
        // The panel lets go of the view's root before the next line drops the instantiated nodes,
        // so it is not left with a child that no longer exists.
        mPanel.detachChildren(false, false);
        mView.instantiate(nullptr);
        Kiv::Solvane::InputMap::destroy();
        if (mbManager)
            Kiv::UI::UIMLDocumentManager::destroy();
        Kiv::UI::Label::styles().clear();
        Kiv::UI::Image::styles().clear();
        Kiv::UI::destroyThemeRegistry();
        mpHarness.reset();
        TextTest::TearDown();
        Kiv::Base::TaskSystem::destroy();
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    // Declared before the view that is instantiated from it, so it is destroyed after that view.
    Kiv::UI::UIMLDocument mDocument;
    Kiv::UI::ViewController mView;
    Kiv::UI::Image mPanel;
    Kiv::Solvane::InputMap* mpMap = nullptr;
    bool mbManager = false;
};

TEST_F(DevicePromptGoldenTest, TheKeyboardPromptThenThePadPrompt)
{
    // The panel covers the whole 128 by 64 target, so every pixel of the golden has a known
    // background.
    mPanel.setImage(Kiv::Testing::kUiAtlas, "background");
    mPanel.setPosition({0.0f, 0.0f});
    mPanel.setSize(128.0f, 64.0f);
    mpHarness->add(mPanel);
    mView.instantiate(&mDocument);
    ASSERT_NE(mView.getView(), nullptr);
    mPanel.addChild(mView.getView(), true);
    ActionBindingList list;
    // The list has to know the view before a device change is reported, since it shows and hides
    // the prompts through this view's bindings.
    list.activate(&mView);

    // One call settles both prompts: the keyboard's appears and the pad's goes. The labels cover 8
    // to 28 and 34 to 54 from the top, so a prompt left on by mistake would show beside the right
    // one.
    list.onInputDeviceChanged(ActionBindingList::kKeyboard);
    mpHarness->step(3, 30.0f);
    EXPECT_EQ(mpHarness->matchSnapshot("prompt-keyboard"), "");

    // Follows on the same view and list without a reset, so the second picture also shows that the
    // keyboard's prompt is hidden again after having been drawn.
    list.onInputDeviceChanged(ActionBindingList::kGamepad);
    mpHarness->step(3, 30.0f);
    EXPECT_EQ(mpHarness->matchSnapshot("prompt-gamepad"), "");
}

} // namespace
