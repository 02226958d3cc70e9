// The hold-to-confirm button: the ring winding while pressed, the held event
// sent once when the hold time is crossed, a release arming it again, the
// colours of its enabled states, and the markup element building it with
// its hold time, its parts, its colours and its tap and hold actions;
// hold times of zero or less; the hold image hidden while a pad is
// connected.
#include "Client/UI/Kit/HoldButton.h"
#include "Client/UI/Kit/UIMLSupport/HoldButtonElement.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivGameEntry/Input/Input.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivVFS/FileSystem.h"
#include "Platform/GameController/ControllerList.h"
#include "KivVFS/UrlText.h"
#include "Testing/LogCapture.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/UiHarness.h"
#include "Testing/UimlWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
namespace UI = Kiv::UI;
using Kiv::Base::hashFnv1a;

// The events a node hears, by id.
struct EventLog {
    // Ids in order of arrival, repeats included. An event sent twice shows as two entries, which
    // the once-only checks depend on.
    std::vector<uint32_t> mIds;
    // Only the id is copied, so nothing refers to the event after the call returns. The second
    // argument is unused but belongs to the signature the handler binds.
    void onEvent(C::Event& event, uint64_t) { mIds.push_back(event.mId); }
    size_t count(uint32_t id) const
    {
        size_t n = 0;
        // The comparison adds 1 for a match and 0 otherwise. An id that was not heard gives 0.
        for (uint32_t seen : mIds)
            n += seen == id;
        return n;
    }
};

// Writes the flag bit directly and leaves the other bits alone. No press or release event is sent,
// so the button learns of the change at its next onUpdate; tests set the flag first and update
// afterwards.
void setPressed(HoldButton& button, bool pressed)
{
    if (pressed)
        button.mButtonFlags |= UI::Button::kFlagPressed;
    else
        button.mButtonFlags &= uint8_t(~UI::Button::kFlagPressed);
}

// Steps one button through two full holds. The ring's end is the elapsed share of the hold time:
// 0.5 s of 2 s gives 0.25, and the fourth frame reaches 1.0 and sends the event.
TEST(HoldButton, TheRingWindsWhilePressedAndTheHoldIsSentOncePerPress)
{
    HoldButton button;
    EventLog log;
    button.addListener(UI::EVENT_COMMAND_HELD, C::EventHandler::member<&EventLog::onEvent>(&log));
    // The table's numbers rest on this default. With another hold time, 0.5 s steps would not land
    // on quarters.
    EXPECT_FLOAT_EQ(button.holdTime(), 2.0f);
    EXPECT_FLOAT_EQ(button.holdRing().mWindingEnd, 0.0f) << "empty at construction";

    // Frame by frame (0.5 s each): pressed, the ring's end, held events so far.
    const struct {
        bool mbPressed;
        float mWound;
        size_t mHeld;
    } frames[] = {
        {true, 0.25f, 0}, {true, 0.5f, 0}, {true, 0.75f, 0}, {true, 1.0f, 1},
        // Still held: no second event, the ring hidden.
        {true, 1.0f, 1},
        // A release clears the hold (the ring still hidden); the next press
        // starts over.
        {false, 1.0f, 1}, {true, 0.25f, 1}, {true, 0.5f, 1}, {true, 0.75f, 1}, {true, 1.0f, 2},
    };
    for (size_t i = 0; i < std::size(frames); ++i) {
        SCOPED_TRACE(i);
        setPressed(button, frames[i].mbPressed);
        button.onUpdate(0.5f);
        EXPECT_FLOAT_EQ(button.holdRing().mWindingEnd, frames[i].mWound);
        // A running total, not a count per frame. It stays at 1 through the release and the first
        // three frames of the second press, and becomes 2 only when that press completes.
        EXPECT_EQ(log.count(UI::EVENT_COMMAND_HELD), frames[i].mHeld);
    }
    // The last frame of the table completed the second hold, so the button enters the next steps
    // held and still pressed.
    EXPECT_TRUE(button.isHeld());
    setPressed(button, true);
    // The frame that completes the hold still leaves the ring full; this update is the one after
    // it, where the ring is hidden.
    button.onUpdate(0.5f);
    EXPECT_FALSE(button.holdRing().isActive()) << "a held button hides its ring by its active flag";
    // Active and visible are separate states. Code that asks only isVisible would take the hidden
    // ring for a shown one.
    EXPECT_TRUE(button.holdRing().isVisible());
    setPressed(button, false);
    // The length of this frame does not matter: a released update resets the elapsed time to 0 and
    // adds nothing to it.
    button.onUpdate(0.1f);
    EXPECT_FALSE(button.isHeld());
    EXPECT_FLOAT_EQ(button.elapsed(), 0.0f);
}

// Covers a press given up just before the end, then a short second press. The time of the two must
// not be added together.
TEST(HoldButton, AnEarlyReleaseSendsNothingAndEmptiesTheRing)
{
    HoldButton button;
    EventLog log;
    button.addListener(UI::EVENT_COMMAND_HELD, C::EventHandler::member<&EventLog::onEvent>(&log));
    setPressed(button, true);
    button.onUpdate(1.9f);
    setPressed(button, false);
    // The release needs an update of its own to take effect. If the 1.9 s survived it, the next
    // 0.2 s would make 2.1 s and send the hold.
    button.onUpdate(0.2f);
    EXPECT_FLOAT_EQ(button.elapsed(), 0.0f);
    // Unlike the release after a completed hold, where the ring's end stays at 1.0, a release
    // before completion winds it back to 0.
    EXPECT_FLOAT_EQ(button.holdRing().mWindingEnd, 0.0f);
    setPressed(button, true);
    button.onUpdate(0.2f);
    EXPECT_TRUE(log.mIds.empty()) << "1.9 s and 0.2 s are two holds, neither complete";
}

TEST(HoldButton, EnabledTakesTheNormalColourAndDisabledTheDisabledOne)
{
    HoldButton button;
    // Both colours are written straight into the fields before setEnabled is called, since the
    // checks expect each call to apply the matching one to the button.
    button.mNormalColor.mValue = 0xFFFFFFFFu;
    button.mDisabledColor.mValue = 0x90888888u;
    button.setEnabled(false);
    EXPECT_FALSE(button.isEnabled());
    EXPECT_EQ(button.getColor(), 0x90888888u);
    button.setEnabled(true);
    EXPECT_TRUE(button.isEnabled());
    EXPECT_EQ(button.getColor(), 0xFFFFFFFFu);
}

// Opens real markup in a view: a page is compiled in memory, served by a memory device and loaded
// by the view controller, so the tests see the button as the element builds it.
class HoldButtonMarkupTest : public ::testing::Test {
protected:
    // The order matters: the element types are registered before any document is loaded, and the
    // file system exists before the device is added to it.
    void SetUp() override
    {
        C::LayoutPool::create();
        UI::registerUIMLCoreTypes();
        // Ties the markup tag to the element class through the hash of the tag's name. Without it,
        // <HoldButton> in the page would have no element to build.
        UI::registerElementType<HoldButtonElement>(hashFnv1a("HoldButton"));
        Kiv::VFS::createFileSystem(false);
        // The fixture keeps this pointer only to put files on the device and does not delete it
        // itself.
        mpDevice = new Kiv::Testing::MemoryFileDevice("build");
        ASSERT_TRUE(Kiv::VFS::getFileSystem()->addDevice(mpDevice));
        C::createPostedTaskList();
        UI::UIMLDocumentManager::create();
    }
    // mScreen and mHarness are members and outlive this function, so the view is detached and its
    // layout dropped by hand first, while the document manager, the file system and the layout
    // pool still exist. The services then go down, the pool last.
    void TearDown() override
    {
        mScreen.getView()->removeFromParent(false);
        mScreen.setLayout(nullptr);
        UI::UIMLDocumentManager::destroy();
        C::destroyPostedTaskList();
        Kiv::VFS::destroyFileSystem();
        C::LayoutPool::destroy();
    }
    // Builds and opens a page around one button named Hold. The attributes go inside its tag and
    // the parts between its tags, ahead of the two actions. The result is null when the page has
    // no such member or it is no HoldButton, so callers check it first.
    HoldButton* open(const std::string& attributes, const std::string& parts = "")
    {
        // The stack layout is needed: a page refuses a button placed directly in it, as a later
        // test shows.
        const std::string xml = "<ContentPage><StackLayout><HoldButton Name=\"Hold\" " + attributes + ">" + parts +
                                "<HoldButton.Held><Dispatch EventName=\"onHeld\"/></HoldButton.Held>"
                                "<HoldButton.Clicked><Dispatch EventName=\"onTapped\"/></HoldButton.Clicked>"
                                "</HoldButton></StackLayout></ContentPage>";
        std::string bytes, error;
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns
        // a pointer.
        EXPECT_TRUE(Kiv::Testing::compileUiml(xml, bytes, error)) << error;
        Kiv::Base::String hashed;
        EXPECT_TRUE(Kiv::VFS::hashedPath("build://Screen.xaml", hashed));
        mpDevice->putFile(hashed.substr(hashed.find("://") + 3), bytes);
        mScreen.setLayout("build://Screen.xaml");
        mHarness.add(*mScreen.getView());
        // Both events go into one log and are told apart by id. The names match the dispatches
        // written into the markup above.
        for (const char* name : {"onHeld", "onTapped"})
            mScreen.getView()->addListener(C::eventIdFromName(name), C::EventHandler::member<&EventLog::onEvent>(&mLog));
        return dynamic_cast<HoldButton*>(mScreen.getView()->existingMember(hashFnv1a("Hold")));
    }

    // Declared before mScreen and so destroyed after it, which keeps the harness alive for as long
    // as the view controller.
    Kiv::Testing::UiHarness mHarness{640, 360};
    Kiv::Testing::MemoryFileDevice* mpDevice = nullptr;
    UI::ViewController mScreen;
    EventLog mLog;
};

// Follows a hold and a tap from the button to the events the page dispatches. With a hold time of
// 1 s, the first 0.6 s is too short and the second makes 1.2 s.
TEST_F(HoldButtonMarkupTest, TheElementBuildsAButtonWhoseHoldAndTapRunTheirActions)
{
    HoldButton* button = open("HoldTime=\"1\"");
    ASSERT_NE(button, nullptr) << "the element builds a hold button";
    EXPECT_FLOAT_EQ(button->holdTime(), 1.0f);
    EXPECT_TRUE(button->isEnabled());

    // The layout's dispatches run as actions of the next frame.
    setPressed(*button, true);
    button->onUpdate(0.6f);
    mHarness.step(1, 60.0f);
    EXPECT_EQ(mLog.count(C::eventIdFromName("onHeld")), 0u);
    button->onUpdate(0.6f);
    // The update only queues the dispatch; the frame stepped here runs it. Counting before this
    // step would still find 0.
    mHarness.step(1, 60.0f);
    EXPECT_EQ(mLog.count(C::eventIdFromName("onHeld")), 1u);
    setPressed(*button, false);
    // The tap is triggered directly after the flag is cleared. It must add one onTapped and leave
    // onHeld at 1.
    button->trigger(0);
    mHarness.step(1, 60.0f);
    EXPECT_EQ(mLog.count(C::eventIdFromName("onTapped")), 1u);
    EXPECT_EQ(mLog.count(C::eventIdFromName("onHeld")), 1u);
}

TEST_F(HoldButtonMarkupTest, WithoutAttributesItIsEnabledWithTwoSecondsAndItsOwnDisabledColour)
{
    HoldButton* button = open("");
    ASSERT_NE(button, nullptr);
    EXPECT_FLOAT_EQ(button->holdTime(), 2.0f);
    EXPECT_TRUE(button->isEnabled());
    // Disabling is what makes the difference visible: the colour comes from the button's own
    // disabled colour, as the page gave no tint.
    button->setEnabled(false);
    EXPECT_EQ(button->getColor(), 0xFF000000u) << "the member's default tint is not pushed when not given";
}

TEST_F(HoldButtonMarkupTest, DisabledTheBackgroundHoldImageAndLabelTakeTheTintAndTheSetterRestoresThem)
{
    HoldButton* button = open("Tint=\"#FF8000\" Enabled=\"false\" DisabledTint=\"#10203040\"");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isEnabled());
    // Markup writes red first, while the stored value has red in its lowest byte. "#10203040"
    // therefore becomes 0x40302010, with the last pair, 40, as alpha on top.
    const uint32_t tint = 0x40302010u;
    EXPECT_EQ(button->getColor(), tint);
    EXPECT_EQ(button->holdImage().getColor(), tint);
    EXPECT_EQ(*button->label().mTextNode.getColor(), tint);
    // The live setter: back to the colour the layout gave at creation.
    const Kiv::RTTI::ITypeInfo* type = Kiv::RTTI::typeOf<HoldButtonElement>();
    // Setters are found by the hash of the field's name, mEnabled, and not by the attribute's
    // name, Enabled.
    const UI::MemberSetter enabled = UI::findMemberSetter(type, hashFnv1a("mEnabled"));
    ASSERT_NE(enabled, nullptr);
    // The setter works on the layout item that owns the button, not on the button, so the item has
    // to be fetched first.
    C::LayoutItem* item = button->mOwnerItem.mpItem;
    ASSERT_NE(item, nullptr);
    const Kiv::Base::String word = "maybe";
    // The value travels as a type and an address. A string that reads as no truth value is refused
    // with false, and the button must keep its state.
    EXPECT_FALSE(enabled(nullptr, item, Kiv::RTTI::typeOf<Kiv::Base::String>(), &word, 0));
    EXPECT_FALSE(button->isEnabled()) << "a value that does not convert leaves the button";
    const bool on = true;
    EXPECT_TRUE(enabled(nullptr, item, Kiv::RTTI::typeOf<bool>(), &on, 0));
    EXPECT_TRUE(button->isEnabled());
    // "#FF8000" has no alpha pair and becomes opaque: FF on top, then blue 00, green 80, red FF.
    EXPECT_EQ(button->getColor(), 0xFF0080FFu);
    EXPECT_EQ(button->holdImage().getColor(), 0xFF0080FFu);
}

// Gives the ring and the hold image part elements but no Label. A second button built without
// markup supplies the colours to compare with.
TEST_F(HoldButtonMarkupTest, ThePartElementsStyleTheirPartsAndAMissingOneLeavesItsPart)
{
    HoldButton bare;
    const uint32_t bareImage = bare.holdImage().getColor();
    HoldButton* button = open("",
                              "<HoldButton.HoldRing Tint=\"#00FF00\"/><HoldButton.HoldImage Tint=\"#0000FF\"/>");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->holdRing().getColor(), 0xFF00FF00u);
    // Pure blue lands in the third byte, 0xFFFF0000. The ring's green reads the same in either
    // byte order, so this line is the one that shows it.
    EXPECT_EQ(button->holdImage().getColor(), 0xFFFF0000u);
    EXPECT_EQ(*button->label().mTextNode.getColor(), *bare.label().mTextNode.getColor()) << "no Label: the button's own";
    // Makes sure the markup's colour differs from the default, otherwise the image check above
    // would pass without the part being applied.
    EXPECT_NE(bareImage, button->holdImage().getColor());
}

// Writes its own page, since open() would put the layout in between that makes the button
// acceptable. The log capture starts first so that it is listening when the layout loads.
TEST_F(HoldButtonMarkupTest, AButtonTheParentRefusesIsLoggedAndDeleted)
{
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    // A page takes only a layout, no node.
    std::string bytes, error;
    ASSERT_TRUE(Kiv::Testing::compileUiml("<ContentPage><HoldButton Name=\"Hold\"/></ContentPage>", bytes, error))
        << error;
    Kiv::Base::String hashed;
    ASSERT_TRUE(Kiv::VFS::hashedPath("build://Refused.xaml", hashed));
    mpDevice->putFile(hashed.substr(hashed.find("://") + 3), bytes);
    mScreen.setLayout("build://Refused.xaml");
    EXPECT_EQ(mScreen.getView()->existingMember(hashFnv1a("Hold")), nullptr);
    uint32_t refusals = 0;
    // Level and text must both match; each matching message adds 1. Exactly one is expected, so a
    // refusal logged twice fails as well.
    for (const Kiv::Testing::LoggedMessage& message : log.messages())
        refusals += message.level == Kiv::Base::kLogError &&
                    message.text.find("Failed to add Kiv::Solvane::HoldButtonElement to parent "
                                      "Kiv::UI::ContentPageElement") != std::string::npos;
    EXPECT_EQ(refusals, 1u);
    // ASan: the refused button and its parts are gone.
}

// With no positive hold time there is nothing to fill: the ring stays at 0 and no event goes out,
// however long the press lasts.
TEST(HoldButton, HoldTimesOfZeroOrLessNeverFillOrSendTheHold)
{
    for (float seconds : {0.0f, -1.0f}) {
        SCOPED_TRACE(seconds);
        HoldButton button;
        EventLog log;
        button.addListener(UI::EVENT_COMMAND_HELD, C::EventHandler::member<&EventLog::onEvent>(&log));
        button.setHoldTime(seconds);
        setPressed(button, true);
        // 180 frames of 1/60 s make 3 s, more than the default of 2 s. A button that fell back to
        // the default would send its hold within the loop.
        for (int frame = 0; frame < 180; ++frame)
            button.onUpdate(1.0f / 60.0f);
        EXPECT_FLOAT_EQ(button.holdRing().mWindingEnd, 0.0f);
        EXPECT_TRUE(log.mIds.empty());
    }
}

// In a page the button is laid out by its parent's layout, not by a pass of
// its own: that layout hides the hold image too.
TEST_F(HoldButtonMarkupTest, APadHidesTheHoldImageWhenThePageLaysTheButtonOut)
{
    // The controller list is shared by the whole process, so it is emptied before the test and
    // again at its end; a pad left behind would hide the image in other tests.
    Kiv::Platform::resetGameControllers();
    ASSERT_NE(Kiv::Platform::connectVirtualController(7, "Xbox One", "Pad"), nullptr);
    HoldButton* button = open("");
    ASSERT_NE(button, nullptr);
    // No layout call is made on the button itself. This one frame has to bring the pad and the
    // page's layout to it.
    mHarness.step(1, 60.0f);
    EXPECT_FALSE(button->holdImage().isVisible());
    EXPECT_TRUE(button->glyph().isVisible());
    Kiv::Platform::resetGameControllers();
}

TEST(HoldButton, WithAPadConnectedTheHoldImageHidesAtTheNextLayout)
{
    Kiv::Testing::UiHarness harness{64, 64};
    HoldButton button;
    button.setSize(120.0f, 120.0f);
    // The state before any pad, so the later hiding can be put down to the connection.
    button.arrangeChildren();
    EXPECT_TRUE(button.holdImage().isVisible());
    ASSERT_NE(Kiv::Platform::connectVirtualController(7, "Xbox One", "Pad"), nullptr);
    // A newly connected pad reaches the button through the input layer, so input is updated first
    // and the layout run second. The same two steps follow the disconnection below.
    Kiv::Input::updateInput();
    button.arrangeChildren();
    EXPECT_FALSE(button.holdImage().isVisible());
    EXPECT_TRUE(button.glyph().isVisible());
    Kiv::Platform::resetGameControllers();
    Kiv::Input::updateInput();
    button.arrangeChildren();
    EXPECT_TRUE(button.holdImage().isVisible());
}

// A controller without the extended profile (a remote) is listed by the
// platform but is no pad: the hold image stays. A second, real pad hides it,
// whichever pad slot it takes.
TEST(HoldButton, OnlyAPadOfTheInputLayerHidesTheHoldImage)
{
    Kiv::Testing::UiHarness harness{64, 64};
    HoldButton button;
    button.setSize(120.0f, 120.0f);
    // The last argument leaves out the extended profile. The controller is connected, yet after
    // the input update the layout must keep the image.
    ASSERT_NE(Kiv::Platform::connectVirtualController(1, "Xbox One", "Remote", false), nullptr);
    Kiv::Input::updateInput();
    button.arrangeChildren();
    EXPECT_TRUE(button.holdImage().isVisible()) << "a remote is no pad";
    ASSERT_NE(Kiv::Platform::connectVirtualController(2, "DualSense", "DUALSENSE"), nullptr);
    Kiv::Input::updateInput();
    button.arrangeChildren();
    EXPECT_FALSE(button.holdImage().isVisible());
    Kiv::Platform::resetGameControllers();
}

// The image and the glyph follow the ring's centre, also when the ring sits
// off the stack's centre and is larger than both.
TEST(HoldButton, TheHoldImageAndTheGlyphAreCentredOnTheRing)
{
    HoldButton button;
    button.setSize(200.0f, 120.0f);
    // Three different sizes, so aligned corners cannot pass for aligned centres. At equal scale
    // the image's corner must lie 25 and 30 units inside the ring's: (80 - 30) / 2 and (80 - 20) /
    // 2.
    button.holdRing().setSize(80.0f, 80.0f);
    button.holdImage().setSize(30.0f, 20.0f);
    button.glyph().setSize(16.0f, 16.0f);
    button.arrangeChildren();
    // Moved after the children were arranged, so the image and the glyph are still placed for the
    // old position until onLayoutEnd runs.
    button.holdRing().setPosition({13.0f, -7.0f});
    button.onLayoutEnd();
    // All three share one parent: centres in its child space.
    auto centre = [](C::Node& node) { return node.normalizedToParent({0.5f, 0.5f}); };
    const Kiv::Math::Vector2 ring = centre(button.holdRing());
    // The list needs one element type, hence the casts to Node. The ring's centre was read once
    // beforehand and serves both parts.
    for (C::Node* part : {static_cast<C::Node*>(&button.holdImage()), static_cast<C::Node*>(&button.glyph())}) {
        EXPECT_FLOAT_EQ(centre(*part).x, ring.x);
        EXPECT_FLOAT_EQ(centre(*part).y, ring.y);
    }
}

} // namespace
} // namespace Kiv::Solvane
