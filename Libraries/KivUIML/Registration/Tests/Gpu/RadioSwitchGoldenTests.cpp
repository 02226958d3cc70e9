// Radio buttons and switches of a markup page in styles of a theme
// document, drawn through the quad renderer on the Metal stand-in: three
// radio buttons of one group (the first selected, the last disabled) and
// three switches (off, on, and on but disabled), against one golden (byte
// for byte, whatever the number of rasteriser threads).
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivUI/Controls/RadioButton.h"
#include "KivUI/Controls/Switch.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/DocumentThemeRecord.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/RenderHarness.h"
#include "Testing/UiHarness.h"
#include "Testing/UiScenes.h"

#include "KivUIML/Registration/Tests/Gpu/ThemedHarnessTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace Kiv::UI;

// Pictures of the built-in theme's controls atlas, named through its alias.
constexpr const char* kTheme =
    "<Application><Application.Resources>"
    "<Style Key=\"dot\" TargetType=\"RadioButton\">"
    "<Setter Property=\"Source\" Value=\"controls_atlas:radio-up\"/>"
    "<State Name=\"DOWN\"><Setter Property=\"Source\" Value=\"controls_atlas:radio-down\"/></State>"
    "<State Name=\"DISABLED\"><Setter Property=\"Source\" Value=\"controls_atlas:radio-disabled\"/></State>"
    "<State Name=\"SELECTED_UP\"><Setter Property=\"Source\" Value=\"controls_atlas:radio-selected-up\"/></State>"
    "<State Name=\"SELECTED_DOWN\"><Setter Property=\"Source\" Value=\"controls_atlas:radio-selected-down\"/>"
    "</State>"
    "<State Name=\"SELECTED_DISABLED\"><Setter Property=\"Source\" "
    "Value=\"controls_atlas:radio-selected-disabled\"/></State>"
    "<State Name=\"SELECTED_HOVER\"><Setter Property=\"Source\" Value=\"controls_atlas:radio-selected-up\"/>"
    "</State>"
    "</Style>"
    "<Style Key=\"slide\" TargetType=\"Switch\">"
    "<Setter Property=\"TrackFillRenderMode\" Value=\"QUAD_SLICE9\"/>"
    "<Setter Property=\"TrackFillSource\" Value=\"controls_atlas:inset-unselected\"/>"
    "<Setter Property=\"ThumbFillRenderMode\" Value=\"QUAD_SLICE9\"/>"
    "<Setter Property=\"ThumbFillSource\" Value=\"controls_atlas:switch-thumb-up\"/>"
    "<Setter Property=\"Hint\" Value=\"96,32\"/>"
    "<Setter Property=\"AnimationDuration\" Value=\"0.25\"/>"
    "<State Name=\"DISABLED\"><Setter Property=\"ThumbFillSource\" Value=\"controls_atlas:switch-thumb-disabled\"/>"
    "</State>"
    "<State Name=\"SELECTED_UP\"><Setter Property=\"TrackFillSource\" Value=\"controls_atlas:inset-selected\"/></State>"
    "<State Name=\"SELECTED_HOVER\"><Setter Property=\"TrackFillSource\" Value=\"controls_atlas:inset-selected\"/>"
    "</State>"
    "<State Name=\"SELECTED_DISABLED\"><Setter Property=\"TrackFillSource\" "
    "Value=\"controls_atlas:inset-selected-disabled\"/><Setter Property=\"ThumbFillSource\" "
    "Value=\"controls_atlas:switch-thumb-selected-disabled\"/></State>"
    "</Style>"
    "</Application.Resources></Application>";

// Radio buttons, each with a label beside it, in the left column; switches
// in the right one.
constexpr const char* kPage =
    "<ContentPage><BoxLayout Direction=\"LEFT_TO_RIGHT\" Padding=\"24,24,24,24\" Spacing=\"48\">"
    "<BoxLayout Direction=\"VERTICAL\" Spacing=\"16\">"
    "<BoxLayout Spacing=\"8\"><RadioButton Name=\"R0\" Style=\"dot\" GroupName=\"size\" Selected=\"true\" "
    "Width=\"32\" Height=\"32\"/><Label Text=\"Small\"/><Stretch/></BoxLayout>"
    "<BoxLayout Spacing=\"8\"><RadioButton Name=\"R1\" Style=\"dot\" GroupName=\"size\" Width=\"32\" "
    "Height=\"32\"/><Label Text=\"Medium\"/><Stretch/></BoxLayout>"
    "<BoxLayout Spacing=\"8\"><RadioButton Name=\"R2\" Style=\"dot\" GroupName=\"size\" Enabled=\"false\" "
    "Width=\"32\" Height=\"32\"/><Label Text=\"Large\" Enabled=\"false\"/><Stretch/></BoxLayout>"
    "<Stretch/></BoxLayout>"
    "<BoxLayout Direction=\"VERTICAL\" Spacing=\"16\">"
    "<Switch Name=\"S0\" Style=\"slide\" Width=\"96\" Height=\"32\"/>"
    "<Switch Name=\"S1\" Style=\"slide\" Selected=\"true\" Width=\"96\" Height=\"32\"/>"
    "<Switch Name=\"S2\" Style=\"slide\" Selected=\"true\" Enabled=\"false\" Width=\"96\" Height=\"32\"/>"
    "<Stretch/></BoxLayout>"
    "<Stretch/></BoxLayout></ContentPage>";

// Fixture for a themed page. SetUp reads the style document, the test then shows a page that uses
// those styles, and named() finds the controls the page made. The view and the harness it works
// on, mpView and mpHarness, come from the base fixture.
class RadioSwitchGoldenTest : public Kiv::Testing::ThemedPageTest {
protected:
    // kTheme is read here, ahead of the test body, because kPage refers to the styles "dot" and
    // "slide" by key and kTheme is where they are defined.
    void SetUp() override
    {
        ThemedPageTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so control still comes
        // back here. Without this check the theme document would be read into a half-built
        // fixture.
        if (!HasFatalFailure())
            useThemeDocument(kTheme);
    }

    // Finds a control by its Name in the markup. The result is null when the view has no such
    // name, when the entry holds no item, or when the node is of another type: named<Switch>("R0")
    // gives null, as R0 is a RadioButton. Callers must check it before use.
    template <class Control>
    Control* named(const char* name) const
    {
        // The view looks names up by their FNV-1a hash, so the text is hashed here first.
        const NamedItem* entry = mpView->findNamedItem(Kiv::Base::hashFnv1a(name));
        return entry && entry->mpItem ? dynamic_cast<Control*>(entry->mpItem->getNode()) : nullptr;
    }
};

TEST_F(RadioSwitchGoldenTest, RadioButtonsAndSwitchesInThemeStyles)
{
    showPage(kPage, 240.0f, 128.0f);
    // A fatal failure inside showPage returns only from showPage. This line ends the test before
    // named() looks into a view that may not hold the page.
    ASSERT_FALSE(HasFatalFailure());

    const char* const radios[] = {"R0", "R1", "R2"};
    for (const char* name : radios) {
        RadioButton* radio = named<RadioButton>(name);
        ASSERT_NE(radio, nullptr) << name;
        // Must be fatal, as the next line reads through the style pointer.
        ASSERT_NE(radio->mpStyle, nullptr) << name;
        // The style's id is compared with the hash of its Key, which shows that the button took
        // "dot" from kTheme and not just some style.
        EXPECT_EQ(radio->mpStyle->mId, Kiv::Base::hashFnv1a("dot")) << name;
    }
    // The loop above has ended the test if a radio button was missing, so these results are used
    // without another null check. R0 carries Selected="true" in the markup; R1 shares its group
    // "size" and must stay off.
    EXPECT_TRUE(named<RadioButton>("R0")->isToggled());
    EXPECT_FALSE(named<RadioButton>("R1")->isToggled());
    const char* const switches[] = {"S0", "S1", "S2"};
    for (const char* name : switches) {
        Switch* control = named<Switch>(name);
        ASSERT_NE(control, nullptr) << name;
        ASSERT_NE(control->mpStyle, nullptr) << name;
        EXPECT_EQ(control->mpStyle->mId, Kiv::Base::hashFnv1a("slide")) << name;
    }
    // The loop over the switches gives the same guarantee here. S2 is both selected and disabled,
    // the pair for which "slide" has its own SELECTED_DISABLED track and thumb pictures.
    EXPECT_FALSE(named<Switch>("S0")->isToggled());
    EXPECT_TRUE(named<Switch>("S2")->isToggled());
    EXPECT_FALSE(named<Switch>("S2")->isEnabled());

    // Three frames at 30 a second come to 0.1 s. The golden is compared exactly, so another count
    // or rate would take the picture at another moment and could change it.
    mpHarness->step(3, 30.0f);
    const Kiv::Testing::RgbaImage image = mpHarness->snapshot();
    // Stops on an empty picture, so that a failed snapshot is reported as such and never reaches
    // the golden comparison.
    ASSERT_FALSE(image.rgba.empty());
    // An empty text means the picture was accepted; any other text shows up in the failure
    // message.
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, "uiml/radio-switch", true), "");
}

} // namespace
