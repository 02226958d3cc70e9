// The console bar element over compiled layouts: the members given in
// markup reaching the bar's view and its prompts at creation (the icon
// sources only through their accessors), the screens' setters, the prompts'
// enabled states, bars and screens that lack what a setter names, a parent
// that refuses the bar, and the members' registration with their accessors.
#include "Client/UI/Kit/WidgetElements.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Color.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivUI/Controls/Control.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/InputDeviceButtonImage.h"
#include "KivUI/Controls/Label.h"
#include "KivGameEntry/Input/InputTypes.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivUI/Events/UIEventIds.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/MarkupEvents.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivUIML/Elements/LayoutElements.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/LogCapture.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/SourceTree.h"
#include "Testing/UiHarness.h"
#include "Testing/UimlWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
namespace UI = Kiv::UI;
using Kiv::Base::hashFnv1a;
using Kiv::Base::WString;

// A prompt: its text, second text and icon.
constexpr const char kPrompt[] =
    "<ContentPage><StackLayout>"
    "<Label Name=\"Text\" Text=\"{Binding Path=ButtonText}\"/>"
    "<Label Name=\"Second\" Text=\"{Binding Path=SecondText}\"/>"
    "<Image Name=\"Icon\" Source=\"{Binding Path=IconSource}\" Visible=\"{Binding Path=IconVisible}\"/>"
    "</StackLayout></ContentPage>";

// The bar: a dot per visibility, and five embedded prompts.
constexpr const char kBar[] =
    "<ContentPage><StackLayout>"
    "<LayoutNode Name=\"OkDot\" Visible=\"{Binding Path=OkVisible}\"/>"
    "<LayoutNode Name=\"BackDot\" Visible=\"{Binding Path=BackVisible}\"/>"
    "<LayoutNode Name=\"TopDot\" Visible=\"{Binding Path=TopButtonVisible}\"/>"
    "<LayoutNode Name=\"LeftDot\" Visible=\"{Binding Path=LeftButtonVisible}\"/>"
    "<LayoutNode Name=\"ContinueDot\" Visible=\"{Binding Path=ContinueVisible}\"/>"
    "<External Name=\"OkayButton\" Source=\"build://Prompt\"/>"
    "<External Name=\"BackButton\" Source=\"build://Prompt\"/>"
    "<External Name=\"TopButton\" Source=\"build://Prompt\"/>"
    "<External Name=\"LeftButton\" Source=\"build://Prompt\"/>"
    "<External Name=\"ContinueButton\" Source=\"build://Prompt\"/>"
    "</StackLayout></ContentPage>";

// An id used only by the shipped-bar test, which registers it as a theme and then makes it the
// document manager's theme.
constexpr uint32_t kTheme = 0x5b41;

// Each test gets a fresh in-memory "build" device holding the small prompt and bar layouts above.
// A test that needs another bar serves its own markup under ConsoleBarElement::kLayoutPath before
// calling open(), because the bar's layout is read when the screen is made.
class ConsoleBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        C::LayoutPool::create();
        UI::registerUIMLCoreTypes();
        // Ties the markup tag to the element by the hash of its name, so a ConsoleBar tag in a
        // served screen makes a ConsoleBarElement.
        UI::registerElementType<ConsoleBarElement>(hashFnv1a("ConsoleBar"));
        Kiv::VFS::createFileSystem(false);
        // The plain pointer is kept so that serve() can add files during the test; the fixture
        // does not delete it.
        mpDevice = new Kiv::Testing::MemoryFileDevice("build");
        ASSERT_TRUE(Kiv::VFS::getFileSystem()->addDevice(mpDevice));
        // serve() needs both the file system, for the hashed path, and the device, for the bytes,
        // so these calls cannot move above addDevice().
        serve("build://Prompt.xaml", kPrompt);
        serve(ConsoleBarElement::kLayoutPath, kBar);
        C::createPostedTaskList();
        UI::UIMLDocumentManager::create();
    }
    void TearDown() override
    {
        // mScreen is a fixture member and outlives TearDown(), so its layout has to be dropped
        // here, while the document manager, the file system and the layout pool still exist. The
        // services then go in the reverse of the order SetUp() made them.
        mScreen.setLayout(nullptr);
        UI::UIMLDocumentManager::destroy();
        C::destroyPostedTaskList();
        Kiv::VFS::destroyFileSystem();
        C::LayoutPool::destroy();
    }
    // Compiles the markup and stores the bytes under the path the file system will look up, so the
    // layouts take the same loading route as real ones. Serving a URL again puts new content under
    // the same path. A failed ASSERT leaves only this function; the test that called it carries
    // on.
    void serve(const char* url, const std::string& xml)
    {
        std::string bytes, error;
        ASSERT_TRUE(Kiv::Testing::compileUiml(xml, bytes, error)) << error;
        Kiv::Base::String hashed;
        ASSERT_TRUE(Kiv::VFS::hashedPath(url, hashed));
        mpDevice->putFile(hashed.substr(hashed.find("://") + 3), bytes);
    }
    // The screen of the bar's attributes; its bar's view.
    // Keeps the node id of the event's source.
    static void onCta(uint64_t raised, C::Event& event, uint64_t)
    {
        // The event may arrive wrapped in a MarkupEvent whose data is the event that caused it.
        // The wrapper is looked through so that the recorded target is that of the inner event;
        // without data the event itself is used.
        const C::Event* source = &event;
        if (event.isType(UI::MarkupEvent::kClassId) && event.getData())
            source = static_cast<const C::Event*>(event.getData());
        // The first argument is the address of the test's vector, passed as an integer when the
        // listener is added. The name hash is cut to 16 bits to compare with userTagOf(), and an
        // event without a target is recorded as 0, so it still counts as raised.
        reinterpret_cast<std::vector<uint16_t>*>(uintptr_t(raised))->push_back(
            source->mpTarget ? uint16_t(source->mpTarget->getNameHash()) : 0);
    }
    // Puts the attribute text into the tag as it stands, so it must already be well-formed, quotes
    // included. Serves and loads the screen, then returns the bar's node from the screen's view,
    // or null when there is none. Any bar or prompt layout the test replaces must be served before
    // this call.
    C::Node* open(const std::string& attributes)
    {
        serve("build://Screen.xaml", "<ContentPage><StackLayout><ConsoleBar Name=\"ConsoleBar\" " + attributes +
                                         "/></StackLayout></ContentPage>");
        mScreen.setLayout("build://Screen.xaml");
        return mScreen.getView()->existingMember(hashFnv1a(ConsoleBarElement::kBarName));
    }
    // Gives null both when the view is null or not a ControllerView and when it has no member of
    // that name, so tests can chain it without checks in between.
    static C::Node* node(C::Node* view, const char* name)
    {
        auto* controllerView = dynamic_cast<UI::ControllerView*>(view);
        return controllerView ? controllerView->existingMember(hashFnv1a(name)) : nullptr;
    }
    // Looks in two steps, since a prompt's labels and icon are members of the prompt's own view
    // and not of the bar's: first the prompt's controller, then the part inside its view. A prompt
    // without a view of its own gives null.
    static C::Node* promptPart(C::Node* bar, const char* prompt, const char* part)
    {
        UI::ViewController* view = ConsoleBarElement::promptView(bar, prompt);
        return view ? node(view->getView(), part) : nullptr;
    }
    static std::string text(C::Node* bar, const char* prompt, const char* part)
    {
        auto* label = dynamic_cast<UI::Label*>(promptPart(bar, prompt, part));
        return label ? label->getText().str() : "<none>";
    }
    // Uses the part without a null check, so the prompt named must have a view with an "Icon" in
    // it.
    static bool iconShown(C::Node* bar, const char* prompt) { return promptPart(bar, prompt, "Icon")->isVisible(); }

    // Declared before mScreen, so it is destroyed after it.
    Kiv::Testing::UiHarness mHarness{640, 360};
    Kiv::Testing::MemoryFileDevice* mpDevice = nullptr;
    UI::ViewController mScreen;
};

TEST_F(ConsoleBarTest, MarkupMembersReachTheBarAndItsPromptsAtCreation)
{
    // Neighbouring visibilities get opposite values, so a value that lands on the dot next to its
    // own is noticed. ContinueVisible, the continue text and the top prompt's second text are left
    // out on purpose; the checks below cover what stays at its default.
    C::Node* bar = open("OkVisible=\"false\" BackVisible=\"true\" TopButtonVisible=\"false\" LeftButtonVisible=\"true\""
                        " BackIconVisible=\"false\" OkayButtonText=\"Accept\" TopButtonText=\"Info\""
                        " LeftButtonText=\"Swap\" OkaySecondText=\"hold\" OkayIconSource=\"build://Icons:ok\"");
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(ConsoleBarElement::promptView(bar, ConsoleBarElement::kOkayButton), nullptr);
    EXPECT_FALSE(node(bar, "OkDot")->isVisible());
    EXPECT_TRUE(node(bar, "BackDot")->isVisible());
    EXPECT_FALSE(node(bar, "TopDot")->isVisible());
    EXPECT_TRUE(node(bar, "LeftDot")->isVisible());
    // No registered member stands behind ContinueVisible, so nothing is pushed for it and the dot
    // keeps showing.
    EXPECT_TRUE(node(bar, "ContinueDot")->isVisible()) << "not a member";
    // "mBackIconVisible" hides the back prompt's icon and nothing else.
    EXPECT_FALSE(iconShown(bar, ConsoleBarElement::kBackButton));
    EXPECT_TRUE(iconShown(bar, ConsoleBarElement::kOkayButton));
    EXPECT_EQ(text(bar, ConsoleBarElement::kOkayButton, "Text"), "Accept");
    EXPECT_EQ(text(bar, ConsoleBarElement::kTopButton, "Text"), "Info");
    EXPECT_EQ(text(bar, ConsoleBarElement::kLeftButton, "Text"), "Swap");
    EXPECT_EQ(text(bar, ConsoleBarElement::kOkayButton, "Second"), "hold");
    EXPECT_EQ(text(bar, ConsoleBarElement::kTopButton, "Second"), "");
    // The icon source in markup is not pushed at creation.
    auto* icon = dynamic_cast<UI::Image*>(promptPart(bar, ConsoleBarElement::kOkayButton, "Icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->asset(), nullptr);
}

TEST_F(ConsoleBarTest, TheScreensSettersReachTheirTargets)
{
    C::Node* bar = open("");
    ASSERT_NE(bar, nullptr);
    // Pairs each setter with the dot in kBar bound to the same visibility, so one loop covers the
    // five.
    const struct {
        const char* name;
        void (*set)(C::Node*, bool);
        const char* dot;
    } visibilities[] = {
        {"ok", &ConsoleBarElement::setOkVisible, "OkDot"},
        {"back", &ConsoleBarElement::setBackVisible, "BackDot"},
        {"top", &ConsoleBarElement::setTopButtonVisible, "TopDot"},
        {"left", &ConsoleBarElement::setLeftButtonVisible, "LeftDot"},
        {"continue", &ConsoleBarElement::setContinueVisible, "ContinueDot"},
    };
    for (const auto& c : visibilities) {
        SCOPED_TRACE(c.name);
        // Both values are set, because a setter that did nothing would still pass one of the two
        // checks, whatever the dot showed at first.
        c.set(bar, false);
        EXPECT_FALSE(node(bar, c.dot)->isVisible());
        c.set(bar, true);
        EXPECT_TRUE(node(bar, c.dot)->isVisible());
    }
    const struct {
        const char* name;
        void (*set)(C::Node*, const WString&);
        const char* prompt;
        const char* part;
    } texts[] = {
        {"okay", &ConsoleBarElement::setButtonText, ConsoleBarElement::kOkayButton, "Text"},
        {"top", &ConsoleBarElement::setTopButtonText, ConsoleBarElement::kTopButton, "Text"},
        {"left", &ConsoleBarElement::setLeftButtonText, ConsoleBarElement::kLeftButton, "Text"},
        {"continue", &ConsoleBarElement::setContinueButtonText, ConsoleBarElement::kContinueButton, "Text"},
        {"okay second", &ConsoleBarElement::setOkaySecondText, ConsoleBarElement::kOkayButton, "Second"},
        {"top second", &ConsoleBarElement::setTopButtonSecondText, ConsoleBarElement::kTopButton, "Second"},
    };
    for (const auto& c : texts) {
        SCOPED_TRACE(c.name);
        // The row's name doubles as the text. Every row therefore writes a different string, and a
        // setter that wrote to another prompt or to the other label would leave the expected one
        // without it.
        c.set(bar, WString(c.name));
        EXPECT_EQ(text(bar, c.prompt, c.part), c.name);
    }
    ConsoleBarElement::setOkayIconVisible(bar, false);
    EXPECT_FALSE(iconShown(bar, ConsoleBarElement::kOkayButton));
    ConsoleBarElement::setTopButtonIconVisible(bar, false);
    EXPECT_FALSE(iconShown(bar, ConsoleBarElement::kTopButton));
    // The left prompt's icon was not touched, which shows that the two calls above act on one
    // prompt each.
    EXPECT_TRUE(iconShown(bar, ConsoleBarElement::kLeftButton));
}

TEST_F(ConsoleBarTest, TheEnabledSettersGiveTheControlStates)
{
    // Replaces the embedded prompts with plain image buttons, which are controls and so have a
    // state to read. They have no view of their own, which the last part of this test relies on.
    serve(ConsoleBarElement::kLayoutPath, "<ContentPage><StackLayout><ImageButton Name=\"OkayButton\"/>"
                                          "<ImageButton Name=\"TopButton\"/></StackLayout></ContentPage>");
    C::Node* bar = open("");
    auto* okay = dynamic_cast<UI::Control*>(node(bar, ConsoleBarElement::kOkayButton));
    auto* top = dynamic_cast<UI::Control*>(node(bar, ConsoleBarElement::kTopButton));
    ASSERT_NE(okay, nullptr);
    ASSERT_NE(top, nullptr);
    ConsoleBarElement::setOkayEnabled(bar, false);
    // The control reports 2 once disabled and 0 when enabled. The top button staying at 0 shows
    // that only the named prompt changed.
    EXPECT_EQ(okay->getState(), 2);
    EXPECT_EQ(top->getState(), 0);
    ConsoleBarElement::setOkayEnabled(bar, true);
    EXPECT_EQ(okay->getState(), 0);
    ConsoleBarElement::setTopButtonEnabled(bar, false);
    EXPECT_EQ(top->getState(), 2);
    // A prompt without a view of its own takes no values, and nothing is
    // made for it.
    const uint32_t members = static_cast<UI::ControllerView*>(bar)->memberCount();
    // Two different gaps are tried: OkayButton is in this bar but has no view to take a text,
    // while ContinueButton is not in the bar at all. An unchanged member count shows that neither
    // call added a member to the bar.
    ConsoleBarElement::setButtonText(bar, WString("x"));
    ConsoleBarElement::setContinueButtonText(bar, WString("x"));
    EXPECT_EQ(static_cast<UI::ControllerView*>(bar)->memberCount(), members);
}

TEST_F(ConsoleBarTest, WhatIsMissingLeavesEverythingAlone)
{
    // A bar layout without the continue prompt.
    serve(ConsoleBarElement::kLayoutPath,
          "<ContentPage><StackLayout><External Name=\"OkayButton\" Source=\"build://Prompt\"/></StackLayout>"
          "</ContentPage>");
    C::Node* bar = open("");
    ASSERT_NE(bar, nullptr);
    // The count is taken before the setters so that a member created as a side effect of a failed
    // lookup would show.
    const uint32_t members = static_cast<UI::ControllerView*>(bar)->memberCount();
    ConsoleBarElement::setContinueButtonText(bar, WString("Go"));
    ConsoleBarElement::setTopButtonEnabled(bar, false);
    ConsoleBarElement::setContinueVisible(bar, true);
    EXPECT_EQ(static_cast<UI::ControllerView*>(bar)->memberCount(), members);
    // The one prompt this bar has must not receive the text meant for the missing continue prompt.
    EXPECT_EQ(text(bar, ConsoleBarElement::kOkayButton, "Text"), "");
    // A screen without a bar: the screen finds none and a null bar takes
    // nothing; nor does a node that is no view.
    serve("build://Plain.xaml", "<ContentPage><StackLayout><LayoutNode Name=\"Other\"/></StackLayout></ContentPage>");
    // This replaces the screen that held the bar from above, so that pointer is not used any more
    // from here on.
    mScreen.setLayout("build://Plain.xaml");
    EXPECT_EQ(mScreen.getView()->existingMember(hashFnv1a(ConsoleBarElement::kBarName)), nullptr);
    C::LayoutNode plain;
    // The casts give both entries the type C::Node*, which the braced list needs for its element
    // type to be deduced.
    for (C::Node* target : {static_cast<C::Node*>(nullptr), static_cast<C::Node*>(&plain)}) {
        ConsoleBarElement::setOkVisible(target, true);
        ConsoleBarElement::setButtonText(target, WString("x"));
        ConsoleBarElement::setOkayEnabled(target, false);
        EXPECT_EQ(ConsoleBarElement::promptView(target, ConsoleBarElement::kOkayButton), nullptr);
    }
}

TEST_F(ConsoleBarTest, AParentThatRefusesTheBarLogsAndDeletesIt)
{
    // Starts capturing before the layout is loaded, since the refusal is logged while the screen
    // is being made.
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    serve("build://Refused.xaml", "<ContentPage><ConsoleBar Name=\"ConsoleBar\"/></ContentPage>");
    mScreen.setLayout("build://Refused.xaml");
    uint32_t refusals = 0;
    // Sorts every captured message into one of three: the refusal at error level is counted, the
    // markup layer's follow-up line is let through, and anything else fails the test with its
    // text. A refusal logged at another level falls into the last group, so the level is checked
    // as well.
    for (const Kiv::Testing::LoggedMessage& message : log.messages())
        if (message.level == Kiv::Base::kLogError &&
            message.text.find("Failed to add Kiv::Solvane::ConsoleBarElement to parent Kiv::UI::ContentPageElement") !=
                std::string::npos)
            ++refusals;
        else if (message.text.find("Failed to creator LayoutItem object for Kiv::Solvane::ConsoleBarElement") ==
                 std::string::npos) // the markup layer's line for any item not made
            ADD_FAILURE() << message.text;
    EXPECT_EQ(refusals, 1u);
    // ASan: the refused view and its controller are gone.
}

TEST_F(ConsoleBarTest, TheShippedBarHasItsFivePanelPrompts)
{
    // The prompts' faces dim by their style's states, read from the current
    // theme's tables.
    Kiv::UI::createThemeRegistry();
    // The theme is registered and made current before the bar is loaded, because the prompts take
    // their dimmed state from its tables.
    Kiv::UI::registerTheme(kTheme);
    Kiv::UI::UIMLDocumentManager::get()->setTheme(kTheme);
    // Reads the bar's layout from the source tree and serves it in place of kBar, so a change to
    // that file that drops a name used below fails here.
    std::ifstream file(Kiv::Testing::sourcePath("Data/UI/Layouts/Core/ConsoleBar.xaml"));
    ASSERT_TRUE(file.good());
    std::stringstream source;
    source << file.rdbuf();
    serve(ConsoleBarElement::kLayoutPath, source.str());
    C::Node* bar = open("OkVisible=\"true\" BackVisible=\"false\" OkayButtonText=\"Accept\" OkaySecondText=\"hold\"");
    ASSERT_NE(bar, nullptr);
    // Every prompt has to be a control, for the enabled state, and also have a view of its own,
    // for text and icon. The two ASSERTs come first because the Dim check uses its part without a
    // null check.
    for (const char* prompt : {ConsoleBarElement::kOkayButton, ConsoleBarElement::kBackButton,
                               ConsoleBarElement::kTopButton, ConsoleBarElement::kLeftButton,
                               ConsoleBarElement::kContinueButton}) {
        SCOPED_TRACE(prompt);
        ASSERT_NE(dynamic_cast<UI::Control*>(node(bar, prompt)), nullptr) << "a control";
        ASSERT_NE(ConsoleBarElement::promptView(bar, prompt), nullptr) << "with a face";
        EXPECT_NE(promptPart(bar, prompt, "Icon"), nullptr);
        EXPECT_FALSE(promptPart(bar, prompt, "Dim")->isVisible());
    }
    // In this layout the visibility members act on the prompts themselves, not on separate dots as
    // in kBar.
    EXPECT_TRUE(node(bar, ConsoleBarElement::kOkayButton)->isVisible());
    EXPECT_FALSE(node(bar, ConsoleBarElement::kBackButton)->isVisible());
    EXPECT_EQ(text(bar, ConsoleBarElement::kOkayButton, "Text"), "Accept");
    EXPECT_EQ(text(bar, ConsoleBarElement::kOkayButton, "Second"), "hold");
    ConsoleBarElement::setContinueButtonText(bar, WString("Go on"));
    EXPECT_EQ(text(bar, ConsoleBarElement::kContinueButton, "Text"), "Go on");
    // A disabled prompt is dimmed, an enabled one not.
    ConsoleBarElement::setOkayEnabled(bar, false);
    EXPECT_TRUE(promptPart(bar, ConsoleBarElement::kOkayButton, "Dim")->isVisible());
    EXPECT_FALSE(promptPart(bar, ConsoleBarElement::kTopButton, "Dim")->isVisible());
    ConsoleBarElement::setOkayEnabled(bar, true);
    EXPECT_FALSE(promptPart(bar, ConsoleBarElement::kOkayButton, "Dim")->isVisible());

    // The OK, top and left prompts each have the glyph of their pad button,
    // which raises "OnCTA" on the bar from a node carrying the prompt's tag;
    // a hidden prompt's glyph hides and a disabled prompt's does not answer.
    const struct {
        // One row per glyph: its name in the bar, the pad button it answers to, and the tag that
        // tells a listener which prompt was pressed.
        const char* mpGlyph;
        uint32_t mButton;
        const char* mpTag;
    } glyphs[] = {{ConsoleBarElement::kOkayGlyph, Kiv::Input::GAMEPAD_BUTTON_BOTTOM, "1"},
                  {ConsoleBarElement::kTopGlyph, Kiv::Input::GAMEPAD_BUTTON_TOP, "2"},
                  {ConsoleBarElement::kLeftGlyph, Kiv::Input::GAMEPAD_BUTTON_LEFT, "3"}};
    // Checked in a loop of its own, so the loops below can use the glyphs without testing for null
    // again.
    for (const auto& g : glyphs)
        ASSERT_NE(dynamic_cast<UI::InputDeviceButtonImage*>(node(bar, g.mpGlyph)), nullptr) << g.mpGlyph;
    // The screen is hosted only for the presses and is taken out again before the visibility and
    // enabled checks.
    mHarness.host(*mScreen.getView());
    std::vector<uint16_t> raised;
    // The vector's address travels as the handler's integer argument and comes back in onCta(), so
    // the vector must stay alive for as long as the bar can raise "OnCTA".
    bar->addListener(C::eventIdFromName("OnCTA"), C::EventHandler::function(&ConsoleBarTest::onCta, uint64_t(reinterpret_cast<uintptr_t>(&raised))));
    for (const auto& g : glyphs) {
        SCOPED_TRACE(g.mpGlyph);
        auto* glyph = dynamic_cast<UI::InputDeviceButtonImage*>(node(bar, g.mpGlyph));
        EXPECT_EQ(glyph->mGamepadButton, g.mButton);
        // The markup names the glyph by its tag, so the low 16 bits of the node's name hash are
        // the tag's value. onCta() records the same 16 bits.
        EXPECT_EQ(uint16_t(glyph->getNameHash()), UI::userTagOf(g.mpTag));
        // Each press is judged alone; otherwise the second glyph would find the first one's tag
        // still in the vector.
        raised.clear();
        UI::InputButtonEvent press(UI::EVENT_GAMEPAD_BUTTON_TRIGGERED, g.mButton, 0, 0.0f, 0.0f);
        glyph->sendEvent(press, false);
        mHarness.step(1);
        // Comparing with a list of one entry checks both the tag and the count. Pressing the first
        // glyph must give exactly the tag of "1"; no event, or the event raised twice, fails.
        EXPECT_EQ(raised, std::vector<uint16_t>{UI::userTagOf(g.mpTag)});
    }
    mHarness.unhost(*mScreen.getView());
    // A hidden prompt's glyph hides with it.
    for (bool shown : {false, true}) {
        // Hidden comes first and shown last, so the prompts are visible again when the enabled
        // states are checked.
        ConsoleBarElement::setOkVisible(bar, shown);
        ConsoleBarElement::setTopButtonVisible(bar, shown);
        ConsoleBarElement::setLeftButtonVisible(bar, shown);
        for (const auto& g : glyphs)
            EXPECT_EQ(node(bar, g.mpGlyph)->isVisible(), shown) << g.mpGlyph;
    }
    for (bool enabled : {false, true}) {
        ConsoleBarElement::setOkayEnabled(bar, enabled);
        ConsoleBarElement::setTopButtonEnabled(bar, enabled);
        for (const char* name : {ConsoleBarElement::kOkayGlyph, ConsoleBarElement::kTopGlyph}) {
            auto* glyph = dynamic_cast<UI::InputDeviceButtonImage*>(node(bar, name));
            ASSERT_NE(glyph, nullptr);
            // The enabled flag alone could just be its default on the second pass, so this flag
            // shows that a value really was given to the glyph.
            EXPECT_TRUE(glyph->mbEnabledSet);
            EXPECT_EQ(bool(glyph->mbEnabled), enabled) << name;
        }
    }
    Kiv::UI::destroyThemeRegistry();
}

TEST_F(ConsoleBarTest, TheMembersAreRegisteredInOrderWithTheirAccessors)
{
    const Kiv::RTTI::ITypeInfo* type = Kiv::RTTI::typeOf<ConsoleBarElement>();
    // The registered names carry a leading "m" that the markup attributes do not: the attribute
    // OkVisible sets the member mOkVisible.
    const char* const expected[] = {
        "mOkVisible",           "mBackVisible",          "mTopButtonVisible",   "mLeftButtonVisible",
        "mOkayIconVisible",     "mBackIconVisible",      "mTopButtonIconVisible", "mLeftButtonIconVisible",
        "mOkayButtonText",      "mLeftButtonText",       "mTopButtonText",      "mOkayIconSource",
        "mLeftIconSource",      "mTopIconSource",        "mBackIconSource",     "mOkaySecondText",
        "mTopButtonSecondText", "mLeftButtonSecondText",
    };
    // The type may have further properties after these 18, but these must come first and in this
    // order. Being an ASSERT, it also keeps the loop from reading past the end of the property
    // list.
    ASSERT_GE(type->getPropertyCount(), uint32_t(std::size(expected)));
    for (uint32_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i]);
        EXPECT_STREQ(type->getProperties()[i].mName, expected[i]);
        // Accessors are looked up by the hash of the full member name, the "m" included.
        EXPECT_NE(UI::findMemberSetter(type, hashFnv1a(expected[i])), nullptr);
    }
}

// The console bar's and the current player's elements under their names,
// and their pointer types, each with a factory.
TEST(WidgetElementTypes, TheBarAndTheCardAreRegisteredWithTheirPointerTypes)
{
    // Both elements go through the same checks, so another widget element needs only a row with
    // its full type name and its type.
    const struct {
        const char* mpName;
        const Kiv::RTTI::ITypeInfo* mpType;
    } rows[] = {
        {"Kiv::Solvane::ConsoleBarElement", Kiv::RTTI::typeOf<ConsoleBarElement>()},
        {"Kiv::Solvane::CurrentPlayerWidgetElement", Kiv::RTTI::typeOf<CurrentPlayerWidgetElement>()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mpName);
        // The lookup by name has to return the very same descriptor as typeOf(), not merely one
        // with an equal name.
        EXPECT_EQ(Kiv::RTTI::findDescriptorByName(row.mpName), row.mpType);
        EXPECT_TRUE(row.mpType->isKindOf(Kiv::RTTI::typeOf<UI::LayoutNodeElement>()));
        // A pointer type is registered under the element's name with "*" added, as a descriptor of
        // its own that points back to the element's type.
        const std::string pointerName = std::string(row.mpName) + "*";
        const Kiv::RTTI::ITypeInfo* pointer = Kiv::RTTI::findDescriptorByName(pointerName.c_str());
        ASSERT_NE(pointer, nullptr);
        EXPECT_EQ(pointer->getPointeeType(), row.mpType);
        ASSERT_NE(Kiv::RTTI::findFactoryByName(row.mpName), nullptr);
        ASSERT_NE(Kiv::RTTI::findFactoryByName(pointerName.c_str()), nullptr);
        // The factory makes a new element, which belongs to the caller and is deleted below.
        auto* element = static_cast<UI::BaseElement*>(Kiv::RTTI::findFactoryByName(row.mpName)());
        EXPECT_EQ(element->getTypeInfo(), row.mpType);
        delete element;
        // The pointer type's factory makes room for a pointer and not an element, so only that
        // slot is deleted.
        auto* slot = static_cast<UI::BaseElement**>(Kiv::RTTI::findFactoryByName(pointerName.c_str())());
        delete slot;
    }
}

TEST_F(ConsoleBarTest, AnAccessorConvertsOrChangesNothing)
{
    C::Node* bar = open("");
    ASSERT_NE(bar, nullptr);
    const Kiv::RTTI::ITypeInfo* type = Kiv::RTTI::typeOf<ConsoleBarElement>();
    // Accessors work on the layout item and not on its node, so the item is reached through the
    // node's owner link.
    C::LayoutItem* item = static_cast<C::LayoutNode*>(bar)->mOwnerItem.mpItem;
    ASSERT_NE(item, nullptr);
    // An int given to a text member is converted.
    const UI::MemberSetter text = UI::findMemberSetter(type, hashFnv1a("mTopButtonText"));
    const int32_t number = 42;
    // The value is passed as a type and an address, which lets the accessor choose between
    // converting and using it directly. Here the int 42 becomes the text "42", and true reports
    // that the value was taken.
    ASSERT_TRUE(text(nullptr, item, Kiv::RTTI::typeOf<int32_t>(), &number, 0));
    // The local accessor named text hides the fixture's method, so the method has to be called
    // through this.
    EXPECT_EQ(this->text(bar, ConsoleBarElement::kTopButton, "Text"), "42");
    // A value of the member's own kind is used as it is; the icon source
    // reaches its prompt through the accessor.
    const UI::MemberSetter source = UI::findMemberSetter(type, hashFnv1a("mBackIconSource"));
    const Kiv::Base::String url = "build://Prompt.xaml";
    EXPECT_TRUE(source(nullptr, item, Kiv::RTTI::typeOf<Kiv::Base::String>(), &url, 0));
    // One that does not convert changes nothing.
    const UI::MemberSetter visible = UI::findMemberSetter(type, hashFnv1a("mOkVisible"));
    // The dot is made visible first, so a refused colour that was still written as false would
    // show in the check below.
    ConsoleBarElement::setOkVisible(bar, true);
    const Kiv::Base::Color colour{0xff00ff00u};
    EXPECT_FALSE(visible(nullptr, item, Kiv::RTTI::typeOf<Kiv::Base::Color>(), &colour, 0));
    EXPECT_TRUE(node(bar, "OkDot")->isVisible());
    const bool off = false;
    // The same accessor then takes a bool and hides the dot, which shows that the colour was
    // refused for its type and not because the accessor does nothing.
    EXPECT_TRUE(visible(nullptr, item, Kiv::RTTI::typeOf<bool>(), &off, 0));
    EXPECT_FALSE(node(bar, "OkDot")->isVisible());
}

} // namespace
} // namespace Kiv::Solvane
