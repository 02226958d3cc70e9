// Editable text: the text input against the virtual keyboard (what it asks
// the keyboard for, what typing and return turn into), the text and cursor
// placement inside the clip view, the visual states of the input and the
// text field, the placeholder, the field's measure, the cursor's blink and
// quad, and bad input from the platform.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Render/VertexWriter.h"
#include "KivComposite/Root/RootServices.h"
#include "KivComposite/Tests/TextFixture.h"
#include "KivGameEntry/Input/TextInputClient.h"
#include "KivGameEntry/Input/VirtualKeyboard.h"
#include "KivUI/Controls/TextCursor.h"
#include "KivUI/Controls/TextField.h"
#include "KivUI/Controls/TextInput.h"
#include "KivUI/Theme.h"
#include "Platform/UIKit/DeviceProfile.h"
#include "Platform/UIKit/KeyboardInjection.h"
#include "Platform/UIKit/RootView.h"
#include "Platform/UIKit/VirtualTextField.h"
#include "Testing/UiHarness.h"
#include "Testing/UiStyleFixtures.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kiv::UI;
using Kiv::Base::WString;
using Kiv::Composite::Testing::wide;
using Kiv::Platform::RootView;
using Kiv::Platform::VirtualTextField;

// What a node heard: the event's name, its data word and, for the events
// that carry it, the text it pointed at during the send.
struct Heard {
    std::string mName;
    // Kept as a plain number for comparing, mostly with 0. For the text events it was the address
    // of a string that is only known to be good during the send, so read mText afterwards and
    // don't cast this back.
    uintptr_t mData;
    std::string mText;
};

// Collects events from one or more nodes in the order they arrive. Each node gets the log's own
// address as the listener's stored word, so a log must not be moved or copied once listen has run,
// and must still exist whenever a node it listens to sends one of those events.
class EventLog {
public:
    void listen(Kiv::Composite::Node& node, std::initializer_list<uint32_t> ids, bool keep = true)
    {
        // The flag belongs to the log and not to the node: a second call to listen changes the
        // behaviour for nodes added earlier as well.
        mbKeep = keep;
        for (uint32_t id : ids)
            node.addListener(id, Kiv::Composite::EventHandler::function(&onEvent, uint64_t(uintptr_t(this))));
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const Heard& heard : mHeard)
            out.push_back(heard.mName);
        return out;
    }

    std::vector<Heard> mHeard;
    bool mbKeep = true;

private:
    static void onEvent(uint64_t stored, Kiv::Composite::Event& event, uint64_t)
    {
        EventLog& log = *reinterpret_cast<EventLog*>(uintptr_t(stored));
        const uintptr_t data = uintptr_t(event.getData());
        // Other events put a bare number in the data word, such as the 4 of a cursor move, so only
        // these three may be read as a pointer to a string.
        const bool carriesText = event.mId == EVENT_TEXT_UPDATED || event.mId == EVENT_TEXT_ENDED ||
                                 event.mId == EVENT_TEXT_RETURN;
        // The text is copied now, while the sender's string still exists. An update that marks the
        // end of editing has null data and is logged with an empty text, so tell the two apart by
        // mData.
        std::string text = carriesText && data ? static_cast<const WString*>(event.getData())->str().c_str() : "";
        log.mHeard.push_back({Kiv::Testing::UiHarness::eventName(event.mId), data, text});
        // Taking the handled mark off lets the event travel on to the parents. The typing test
        // needs this: its first log sits on the input and its second on the parent, and both must
        // hear the same six events.
        if (!log.mbKeep)
            event.clearHandled();
    }
};

// Another user of the keyboard.
class OtherClient : public Kiv::Input::TextInputClient {};

// Gives each test a clean keyboard, a harness of 256 x 128 and a theme whose default styles have
// known metrics. The placement numbers in the tests rest on the fixed font, which is 10 wide per
// character and 12 high.
class TextInputTest : public Kiv::Composite::Testing::TextTest {
protected:
    void SetUp() override
    {
        // The device profile and the root view are shared by the whole process, so they are reset
        // before and after each test to keep one test's widgets and settings from reaching the
        // next.
        Kiv::Platform::DeviceProfile::current().reset();
        RootView::shared().reset();
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        TextTest::SetUp();
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(256, 128);
        // Without this font every width expected below would be wrong, so a missing font stops the
        // test here instead of failing in many places later.
        ASSERT_NE(fixedSet(Kiv::Testing::kUiLabelFont), Kiv::Composite::kNoFontSet);
        createThemeRegistry();
        mpTheme = registerTheme(Kiv::Base::hashFnv1a("text-test"));
        ASSERT_NE(mpTheme, nullptr);
        // The input's default style: the fixed font (line height 12) in
        // white, a red cursor.
        StyleRecord* record = TextInput::styles().registerStyle(mpTheme, "editabletext", StyleBuilder{}, nullptr);
        ASSERT_NE(record, nullptr);
        // Every state gets the same font, so a change between idle, editing and error never
        // changes the text's measure. In the colours red is the low byte: 0xff0000ff is an opaque
        // red.
        for (TextInputStateStyle& state : TextInput::Styles::of(record)->mData.mStates) {
            state.mText.setFont(Kiv::Testing::kUiLabelFont, 0xffffffffu);
            state.mCursorColor = 0xff0000ffu;
        }
        TextField::styles().registerStyle(mpTheme, "textfield", StyleBuilder{}, nullptr);
    }
    void TearDown() override
    {
        // Things go away in the opposite order to SetUp: the harness first, then the style tables,
        // the theme registry, the base fixture and last the task system.
        mpHarness.reset();
        TextField::styles().clear();
        TextInput::styles().clear();
        Image::styles().clear();
        destroyThemeRegistry();
        TextTest::TearDown();
        Kiv::Base::TaskSystem::destroy();
        // Catches a test that left a text field open. It has to come before the reset of the root
        // view, which would otherwise hide the leak.
        EXPECT_TRUE(RootView::shared().textFields().empty());
        RootView::shared().reset();
        Kiv::Platform::DeviceProfile::current().reset();
    }

    Kiv::Testing::UiHarness& harness() { return *mpHarness; }
    static Kiv::Input::VirtualKeyboard& keyboard() { return *Kiv::Input::getVirtualKeyboard(); }
    // May be null when no text field is open, so tests check widgets() or the pointer before they
    // read from it.
    static VirtualTextField* widget() { return RootView::shared().topTextField(); }
    static size_t widgets() { return RootView::shared().textFields().size(); }

    // An input on the root at (10, 10), 100 x 20.
    void place(TextInput& input)
    {
        harness().add(input);
        input.setPosition({10, 10});
        input.setSize(100, 20);
        // The step runs the layout. Tests that place the cursor depend on it, since they need the
        // clip view to have its width of 100 already.
        harness().step();
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    Theme* mpTheme = nullptr;
};

// The options are set before beginEditing, since they are handed to the keyboard at that moment.
// The order in the test follows one whole session: an end while idle, a begin, a second begin,
// then the real end.
TEST_F(TextInputTest, BeginAsksTheKeyboardOnceWithTheInputsOptionsAndEndLetsGo)
{
    TextInput input;
    place(input);
    input.setPlaceholder(wide("Name"));
    // The cursor is put at 0 on purpose. When it is found at 3 after beginEditing, it was the
    // begin that moved it to the end of the text.
    input.setText(wide("abc"), 0, 0);
    input.mMaxCharacters = 8;
    input.mKeyboardType = Kiv::Input::TEXT_KEYBOARD_EMAIL;
    input.mbAutocorrect = 0;
    // The sense turns round on the way to the widget: 0 here becomes true for
    // enablesReturnKeyAutomatically.
    input.mbReturnKeyAlwaysEnabled = 0;
    input.mTextNode.setMasked(true);

    input.endEditing(); // idle: nothing to end
    EXPECT_EQ(widgets(), 0u);

    input.beginEditing();
    ASSERT_EQ(widgets(), 1u);
    VirtualTextField* shown = widget();
    input.beginEditing(); // already editing: the keyboard is not asked again
    EXPECT_EQ(widgets(), 1u);
    // The count alone would also be 1 if the widget had been closed and replaced, so the pointer
    // is compared too.
    EXPECT_EQ(widget(), shown);
    EXPECT_EQ(keyboard().getClient(), input.mpKeyboardClient.get());
    EXPECT_EQ(shown->placeholder(), "Name");
    EXPECT_EQ(shown->text(), "abc");
    EXPECT_TRUE(shown->isSecureTextEntry());
    EXPECT_EQ(shown->keyboardType(), Kiv::Platform::kUIKeyboardTypeEmailAddress);
    EXPECT_EQ(shown->autocorrectionType(), Kiv::Platform::kUITextAutocorrectionTypeNo);
    EXPECT_TRUE(shown->enablesReturnKeyAutomatically()) << "the return key needs a text";
    EXPECT_EQ(input.mCursorIndex, 3u) << "the cursor starts at the text's end";
    EXPECT_TRUE(input.mCursor.isShown());
    EXPECT_TRUE(input.mCursor.isBlinkOn());
    EXPECT_EQ(input.getState(), TextInput::kStateEditing);

    EventLog log;
    // Attached only after the begin, so the single event expected below can come from nothing but
    // endEditing.
    log.listen(input, {EVENT_TEXT_UPDATED});
    input.endEditing();
    EXPECT_EQ(widgets(), 0u);
    EXPECT_EQ(keyboard().getClient(), nullptr);
    ASSERT_EQ(log.mHeard.size(), 1u);
    EXPECT_EQ(log.mHeard[0].mData, 0u) << "the end's update carries no data";
    EXPECT_EQ(input.text().str(), "abc") << "the widget's text is not read back";
    // The end puts the cursor back to 0 although the text still has three characters, so the index
    // says nothing about the text's length while idle.
    EXPECT_EQ(input.mCursorIndex, 0u);
    EXPECT_FALSE(input.mCursor.isShown());
    EXPECT_EQ(input.getState(), TextInput::kStateIdle);
    input.removeFromParent(false);
}

TEST_F(TextInputTest, TypingMirrorsTheWidgetAndReturnStopsEditing)
{
    Kiv::Composite::LayoutNode parent;
    TextInput input;
    harness().add(parent);
    parent.addChild(&input, true);
    input.setSize(100, 20);
    input.setPlaceholder(wide("Name"));
    EventLog inputLog;
    EventLog parentLog;
    // This log passes events on (keep is false), while the parent's log below keeps them. With a
    // keeping log here the parent would hear nothing.
    inputLog.listen(input, {EVENT_TEXT_BEGIN, EVENT_TEXT_UPDATED, EVENT_TEXT_RETURN, EVENT_TEXT_ENDED}, false);
    parentLog.listen(parent, {EVENT_TEXT_BEGIN, EVENT_TEXT_UPDATED, EVENT_TEXT_RETURN, EVENT_TEXT_ENDED});
    EXPECT_TRUE(input.isPlaceholderShown());

    input.beginEditing();
    harness().step(); // the widget took the keyboard
    // One step per character gives one update each, with the texts a, ab and abc. Typing them all
    // before a single step would not test that.
    for (const char* typed : {"a", "b", "c"}) {
        ASSERT_TRUE(Kiv::Platform::injectTextType(typed));
        harness().step();
    }
    EXPECT_EQ(input.text().str(), "abc");
    EXPECT_EQ(input.mCursorIndex, 3u);
    EXPECT_FALSE(input.isPlaceholderShown());
    ASSERT_TRUE(Kiv::Platform::injectTextReturn());
    harness().step();

    // A begin, three updates from typing, the dataless update of the end, then the return. So
    // editing has already ended when the return event arrives, yet that event still carries the
    // text abc. EVENT_TEXT_ENDED is listened for as well, and its absence from the list is part of
    // the check.
    const std::vector<std::string> expected = {"UI::EVENT_TEXT_BEGIN",   "UI::EVENT_TEXT_UPDATED",
                                               "UI::EVENT_TEXT_UPDATED", "UI::EVENT_TEXT_UPDATED",
                                               "UI::EVENT_TEXT_UPDATED", "UI::EVENT_TEXT_RETURN"};
    EXPECT_EQ(inputLog.names(), expected);
    EXPECT_EQ(parentLog.names(), expected) << "every text event passes on to the parents";
    ASSERT_EQ(inputLog.mHeard.size(), expected.size());
    EXPECT_EQ(inputLog.mHeard[1].mText, "a");
    EXPECT_EQ(inputLog.mHeard[3].mText, "abc");
    EXPECT_EQ(inputLog.mHeard[4].mData, 0u) << "the update of the end";
    EXPECT_EQ(inputLog.mHeard[5].mText, "abc");
    EXPECT_FALSE(input.mbEditing);
    EXPECT_EQ(widgets(), 0u);
    EXPECT_EQ(keyboard().getClient(), nullptr);
    parent.removeFromParent(false);
}

// With 10 units per character and a view 100 wide, a cursor at 16 lies at 160, so the text moves
// by 100 - 160 = -60. The cursor would then be at 100, just outside, and is held at 99. At 12 the
// shift is 100 - 120 = -20, and at 5 the cursor is at 50 and nothing moves.
TEST_F(TextInputTest, PlaceCursorKeepsTheCursorsCharacterInsideTheClipView)
{
    TextInput input;
    place(input);
    ASSERT_EQ(input.mClipView.mWidth, 100.0f);
    const WString sixteen = wide("abcdefghijklmnop"); // 160 wide in the fixed font
    const struct {
        const char* mpName;
        const WString* mpText;
        uint32_t mCursor;
        // The index after clamping to the text's length: 40 becomes 16, and so does 0xffffffff,
        // which is what -1 turns into as an unsigned value.
        uint32_t mStoredCursor;
        float mTextX;
        float mCursorX;
    } cases[] = {
        {"at the end of a long text", &sixteen, 16, 16, -60.0f, 99.0f},
        {"at the start", &sixteen, 0, 0, 0.0f, 0.0f},
        {"in the middle, inside the view", &sixteen, 5, 5, 0.0f, 50.0f},
        {"in the middle, past the view", &sixteen, 12, 12, -20.0f, 99.0f},
        {"past the end (from the platform)", &sixteen, 40, 16, -60.0f, 99.0f},
        {"a cursor of -1", &sixteen, 0xffffffffu, 16, -60.0f, 99.0f},
    };
    // All rows run on the same input, one after another. The second row therefore also shows that
    // a text shifted by -60 returns to 0, and that the position does not build on the previous
    // one.
    for (const auto& c : cases) {
        input.setText(*c.mpText, 0, c.mCursor);
        EXPECT_EQ(input.mCursorIndex, c.mStoredCursor) << c.mpName;
        EXPECT_EQ(input.mTextNode.mPosition.x, c.mTextX) << c.mpName;
        EXPECT_EQ(input.mCursor.mOffset[0], c.mCursorX) << c.mpName;
        EXPECT_EQ(input.mCursor.mOffset[1], 0.0f) << c.mpName;
        // Each placement must leave the cursor lit, so that it can be seen at its new place at
        // once.
        EXPECT_TRUE(input.mCursor.isBlinkOn()) << c.mpName;
    }
    // A short text at its end stays at the left edge.
    input.setText(wide("abc"), 0, 3);
    // The row before left the text at -60. A text of 30 units fits into the 100 of the view, so
    // the shift has to be gone.
    EXPECT_EQ(input.mTextNode.mPosition.x, 0.0f);
    EXPECT_EQ(input.mCursor.mOffset[0], 30.0f);
    input.removeFromParent(false);
}

TEST_F(TextInputTest, PlaceCursorOffsetsAreInScreenPixels)
{
    TextInput input;
    place(input);
    Kiv::Composite::setScreenSize(512, 256);
    harness().step();
    // A screen of 512 x 256 over the design size of 256 x 128 gives a scale of 2, which the
    // expected numbers below are built on.
    ASSERT_EQ(Kiv::Composite::getRootScale().x, 2.0f);
    input.setText(wide("abc"), 0, 2);
    // Two characters are 20 design units, times the scale of 2.
    EXPECT_EQ(input.mCursor.mOffset[0], 40.0f);
    input.setText(wide("abcdefghijklmnop"), 0, 16);
    EXPECT_EQ(input.mTextNode.mPosition.x, -60.0f) << "the text moves in design units";
    // The same 99 as in the unscaled test, times 2. The text's position and the cursor's offset
    // are in different units, so they can't be added without the scale.
    EXPECT_EQ(input.mCursor.mOffset[0], 198.0f);
    input.removeFromParent(false);
}

// The rows fix the order in which the flags count: disabled beats everything, then error picks its
// own three states, and within either group editing beats focus. FOCUSED is the name for editing,
// while having only the focus is called HOVER. The input and its field share the same numbers.
TEST_F(TextInputTest, VisualStatesOfTheInputAndTheField)
{
    const struct {
        const char* mpName;
        bool mbEnabled, mbError, mbEditing, mbFocused;
        uint8_t mState;
        const char* mpFieldName;
    } cases[] = {
        {"disabled", false, false, false, false, 2, "DISABLED"},
        {"disabled with error", false, true, false, true, 2, "DISABLED"},
        {"error, focused", true, true, false, true, 6, "HOVER_ERROR"},
        {"error, editing", true, true, true, true, 4, "FOCUSED_ERROR"},
        {"error, idle", true, true, false, false, 5, "UNFOCUSED_ERROR"},
        {"editing", true, false, true, false, 0, "FOCUSED"},
        {"focused", true, false, false, true, 3, "HOVER"},
        {"idle", true, false, false, false, 1, "UNFOCUSED"},
    };
    TextField field;
    field.setPosition({10, 60});
    field.setSize(120, 30);
    harness().add(field);
    harness().step();
    for (const auto& c : cases) {
        // The field is reused from row to row, so every flag is set again each time, also to
        // false. Otherwise a row would inherit the state of the one before.
        field.setEnabled(c.mbEnabled);
        field.setError(c.mbError);
        if (c.mbEditing)
            field.beginEditing();
        else
            field.endEditing();
        // The focus is set after the editing call, so the row's own value is what counts. In the
        // editing row the focus is taken away and the state must still be FOCUSED.
        harness().focus(c.mbFocused ? static_cast<Kiv::Composite::Node*>(&field.mInput) : nullptr);
        EXPECT_EQ(field.mInput.getState(), c.mState) << c.mpName;
        EXPECT_EQ(field.getState(), c.mState) << c.mpName;
        EXPECT_STREQ(TextField::kStateNames[field.getState()], c.mpFieldName) << c.mpName;
    }
    // The field's own frame counts as its focus too.
    field.endEditing();
    field.setError(false);
    harness().focus(&field);
    EXPECT_EQ(field.getState(), TextField::kStateHover);
    // The two states part here: focus on the frame lifts the field to HOVER but does not reach the
    // input inside it.
    EXPECT_EQ(field.mInput.getState(), TextInput::kStateIdle);
    harness().focus(nullptr);
    field.removeFromParent(false);
}

TEST_F(TextInputTest, PlaceholderShowsOnlyForAnEmptyTextAndClearLeavesOtherClientsAlone)
{
    TextField field;
    harness().add(field);
    field.setSize(120, 30);
    EXPECT_FALSE(field.mInput.isPlaceholderShown()) << "no placeholder text";
    field.setPlaceholder(wide("Name"));
    EXPECT_TRUE(field.mInput.isPlaceholderShown());
    field.setText(wide("x"));
    EXPECT_FALSE(field.mInput.isPlaceholderShown());
    EXPECT_EQ(field.text().str(), "x");

    // Another client has the keyboard: clearing while idle leaves its widget.
    OtherClient other;
    Kiv::Input::beginTextInputWithOptions(&other, WString(), 10, 0, false, 0, wide("keep"), false, false);
    ASSERT_NE(widget(), nullptr);
    // The input isn't editing, so clearText may only touch its own text, cursor and placeholder.
    // The widget on screen belongs to the other client.
    field.mInput.clearText();
    EXPECT_EQ(widget()->text(), "keep");
    EXPECT_TRUE(field.text().isEmpty());
    EXPECT_EQ(field.mInput.mCursorIndex, 0u);
    EXPECT_TRUE(field.mInput.isPlaceholderShown());
    // Ending the idle field's editing does not take the keyboard from it.
    field.setText(wide("y"));
    field.endEditing();
    field.mInput.setKeyboardActive(false);
    EXPECT_EQ(keyboard().getClient(), &other);
    // Closes the other client's session, so that the widget examined next is the field's own.
    Kiv::Input::endTextInput(nullptr);

    // This input's own widget is emptied.
    field.beginEditing();
    ASSERT_TRUE(Kiv::Platform::injectTextType("zz"));
    harness().step();
    // The field's text y was handed to the widget at the begin and the typed zz was added behind
    // it. After the step the field mirrors the result.
    EXPECT_EQ(widget()->text(), "yzz");
    EXPECT_EQ(field.text().str(), "yzz");
    // While the input is editing, its widget is emptied too. Otherwise the widget would still hold
    // yzz and the next key typed would bring the old text back.
    field.mInput.clearText();
    EXPECT_EQ(widget()->text(), "");
    EXPECT_TRUE(field.mInput.isPlaceholderShown());
    field.endEditing();
    field.removeFromParent(false);
}

TEST_F(TextInputTest, FocusMovingToAnotherNodeEndsEditing)
{
    Kiv::Composite::LayoutNode other;
    // The node must be hittable for the later press to land on it. It covers x from 150 to 200,
    // while the input covers 10 to 110, so presses at 20 and 30 hit the input and those at 160 and
    // 170 hit this node.
    other.setFlag(Kiv::Composite::kNodeHittable, true);
    other.setPosition({150, 10});
    other.setSize(50, 20);
    harness().add(other);
    TextInput input;
    place(input);

    harness().press(20, 15);
    harness().step();
    harness().release(20, 15);
    harness().step();
    EXPECT_TRUE(input.mbEditing);
    // A second press on the input itself keeps editing: no end (whose
    // update would be heard) and no second begin.
    EventLog log;
    log.listen(input, {EVENT_TEXT_UPDATED, EVENT_TEXT_BEGIN});
    harness().press(30, 15);
    harness().step();
    harness().release(30, 15);
    harness().step();
    EXPECT_TRUE(input.mbEditing);
    EXPECT_EQ(widgets(), 1u);
    EXPECT_TRUE(log.mHeard.empty());

    harness().press(160, 15);
    harness().step();
    harness().release(160, 15);
    harness().step();
    EXPECT_FALSE(input.mbEditing);
    EXPECT_EQ(widgets(), 0u);
    // No longer a focus listener: a later press elsewhere reaches nothing.
    harness().press(170, 15);
    harness().step();
    harness().release(170, 15);
    harness().step();
    EXPECT_FALSE(input.mbEditing);
    input.removeFromParent(false);
    other.removeFromParent(false);
}

// The field covers (10, 10) to (130, 50), and its padding of 10 moves the input to start at (20,
// 20) on screen. The touch at (50, 30) is therefore on the input, and the press at (14, 14) falls
// on the frame only.
TEST_F(TextInputTest, ATouchOnTheInputOrThePressOnTheFieldsFrameBeginsEditing)
{
    TextField field;
    StyleRecord* record = TextField::styles().registerStyle(mpTheme, "padded", StyleBuilder{}, nullptr);
    ASSERT_NE(record, nullptr);
    for (TextFieldStateStyle& state : TextField::Styles::of(record)->mData.mStates)
        state.mPadding = 10;
    field.setStyleName("padded");
    field.setPosition({10, 10});
    field.setSize(120, 40);
    harness().add(field);
    harness().step(2);
    ASSERT_EQ(field.mInput.mPosition.x, 10.0f);

    // Its address identifies the touch, so the began and the ended call must pass the same one.
    static const int touch = 0;
    harness().touch(&touch, 0, 50, 30); // began, on the input
    harness().step();
    EXPECT_TRUE(field.mInput.mbEditing);
    EXPECT_EQ(field.getState(), TextField::kStateFocused) << "the field hears the trigger too";
    harness().touch(&touch, 3, 50, 30); // ended
    harness().step(2);
    EXPECT_TRUE(field.mInput.mbEditing) << "the end of the touch does not end editing";
    // Back to idle first, so that the editing found after the press on the frame can only have
    // been started by that press.
    field.endEditing();
    EXPECT_EQ(widgets(), 0u);

    // The frame's padding, outside the input.
    harness().press(14, 14);
    harness().step();
    harness().release(14, 14);
    harness().step();
    EXPECT_TRUE(field.mInput.mbEditing);
    EXPECT_EQ(field.getState(), TextField::kStateFocused);
    field.endEditing();
    field.removeFromParent(false);
}

// The client is called directly, in the place of the platform's keyboard. The log sits on the
// parent, so the test also shows that the events climb from the input.
TEST_F(TextInputTest, TheClientsOwnOperationsSendLeftRightAndKeyboardShown)
{
    Kiv::Composite::LayoutNode parent;
    TextInput input;
    harness().add(parent);
    parent.addChild(&input, true);
    EventLog log;
    log.listen(parent, {EVENT_TEXT_LEFT, EVENT_TEXT_RIGHT, EVENT_TEXT_KEYBOARD_SHOW});
    KeyboardTextClient& client = *input.mpKeyboardClient;
    client.onCursorLeft(4);
    client.onCursorRight(7);
    client.onKeyboardShown(216.5f);
    client.onValue(100.0f); // the keyboard's value slot
    ASSERT_EQ(log.mHeard.size(), 4u);
    EXPECT_EQ(log.mHeard[0].mName, "UI::EVENT_TEXT_LEFT");
    EXPECT_EQ(log.mHeard[0].mData, 4u);
    EXPECT_EQ(log.mHeard[1].mName, "UI::EVENT_TEXT_RIGHT");
    EXPECT_EQ(log.mHeard[1].mData, 7u);
    EXPECT_EQ(log.mHeard[2].mName, "UI::EVENT_TEXT_KEYBOARD_SHOW");
    // The height travels as the bits of a float, not as a rounded number. A receiver has to turn
    // the low 32 bits back with a bit_cast; reading the word as an integer would not give 216.
    EXPECT_EQ(log.mHeard[2].mData, uintptr_t(std::bit_cast<uint32_t>(216.5f)));
    EXPECT_EQ(log.mHeard[3].mData, uintptr_t(std::bit_cast<uint32_t>(100.0f)));
    // The later value replaces the 216.5 of the call before.
    EXPECT_EQ(client.keyboardHeight(), 100.0f);
    parent.removeFromParent(false);
}

// onUpdate is called by hand with chosen times and the harness is never stepped, so no other time
// reaches the cursor.
TEST_F(TextInputTest, TextEventsKeepTheCursorFromBlinking)
{
    Kiv::Composite::LayoutNode parent;
    TextInput input;
    harness().add(parent);
    parent.addChild(&input, true);
    EventLog parentLog;
    parentLog.listen(parent, {EVENT_TEXT_UPDATED});
    TextCursor& cursor = input.mCursor;
    cursor.setBlink(true);
    // Without events the flag flips every 0.33 s.
    for (int i = 0; i < 3; ++i)
        cursor.onUpdate(0.1f);
    EXPECT_TRUE(cursor.isBlinkOn());
    // The sum goes from 0.3 to 0.4 and passes 0.33, so the flag flips once. The next 0.4 s flip it
    // back, whether or not the 0.07 left over is carried on.
    cursor.onUpdate(0.1f);
    EXPECT_FALSE(cursor.isBlinkOn());
    cursor.onUpdate(0.2f);
    cursor.onUpdate(0.2f);
    EXPECT_TRUE(cursor.isBlinkOn());

    // A text event every 0.2 s restarts the phase each time.
    for (int i = 0; i < 10; ++i) {
        cursor.onUpdate(0.2f);
        Kiv::Composite::Event updated(EVENT_TEXT_UPDATED);
        input.sendEvent(updated, true);
    }
    // Each pass ends with an event, so the flag is seen as a restart leaves it: lit.
    EXPECT_TRUE(cursor.isBlinkOn());
    EXPECT_EQ(parentLog.mHeard.size(), 10u) << "the cursor's listeners leave the events to the parents";
    parent.removeFromParent(false);
}

TEST_F(TextInputTest, ACursorTakesItsListenersWithIt)
{
    // The host is declared outside the block so that it outlives the cursor, which has to take its
    // five listeners off the host when it is destroyed.
    Kiv::Composite::LayoutNode host;
    {
        TextCursor cursor;
        cursor.listenTo(&host);
        EXPECT_EQ(host.getListeners().count(), 5u);
    }
    // A freed cursor would be called here.
    Kiv::Composite::Event begin(EVENT_TEXT_BEGIN);
    host.sendEvent(begin, true);
    // Compacting comes before the count, so that entries already removed but still in the list are
    // not counted.
    host.compactRemoved();
    EXPECT_EQ(host.getListeners().count(), 0u);
}

TEST_F(TextInputTest, TheCursorDrawsOneQuadWhileItsFlagIsSet)
{
    TextCursor cursor;
    harness().add(cursor);
    cursor.setShown(true);
    cursor.setPosition({20, 30});
    cursor.setSize(1, 12);
    cursor.setOffset(5, 0);
    cursor.setCursorWidth(1);
    cursor.setCursorHeight(12);
    cursor.setColor(0xff00ff00u);
    std::vector<Kiv::Composite::CompositeVertex> vertices(12);
    // The writer starts with nothing written and room for 12 vertices, enough for two quads of 6.
    Kiv::Composite::VertexWriter writer{vertices.data(), 0, 12};
    cursor.emitVertices(writer);
    EXPECT_EQ(writer.mWritten, 0u) << "the flag is clear";

    cursor.setBlink(true);
    cursor.emitVertices(writer);
    ASSERT_EQ(writer.mWritten, 6u);
    // Only the extent of the six vertices is compared, so the test doesn't depend on the order in
    // which the corners are written.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (int i = 0; i < 6; ++i) {
        minX = std::min(minX, vertices[i].mX);
        maxX = std::max(maxX, vertices[i].mX);
        minY = std::min(minY, vertices[i].mY);
        maxY = std::max(maxY, vertices[i].mY);
        EXPECT_EQ(vertices[i].mGreen, 0xff);
        EXPECT_EQ(vertices[i].mRed, 0);
    }
    // The position of 20 plus the offset of 5, and one more for the width. Downwards it runs from
    // 30 to 30 + 12 = 42.
    EXPECT_EQ(minX, 25.0f);
    EXPECT_EQ(maxX, 26.0f);
    EXPECT_EQ(minY, 30.0f);
    EXPECT_EQ(maxY, 42.0f);
    float params[4];
    ASSERT_EQ(cursor.getShaderParams(params), 4u);
    EXPECT_EQ(params[1], 1.0f);
    EXPECT_EQ(params[3], 1.0f);

    // Five free vertices are not enough for a quad.
    Kiv::Composite::VertexWriter full{vertices.data() + 7, 7, 12};
    cursor.emitVertices(full);
    // The count stays where it was: a quad is written whole or not at all.
    EXPECT_EQ(full.mWritten, 7u);
    cursor.removeFromParent(false);
}

TEST_F(TextInputTest, FieldMeasureFixedSizeIconAndPaddings)
{
    StyleRecord* record = TextField::styles().registerStyle(mpTheme, "measured", StyleBuilder{}, nullptr);
    ASSERT_NE(record, nullptr);
    // A reference into the registered record, so the loops further down change the style the field
    // is already using.
    TextFieldStyle& style = TextField::Styles::of(record)->mData;
    for (TextFieldStateStyle& state : style.mStates) {
        state.mFixedWidth = 300;
        state.mFixedHeight = 0;
        state.mPaddingLeft = 1;
        state.mPaddingTop = 2;
        state.mPaddingRight = 3;
        state.mPaddingBottom = 4;
        state.mSpacing = 6;
    }
    TextField field;
    harness().add(field);
    field.setStyleName("measured");
    harness().step();
    uint32_t padding[4] = {};
    field.mpBox->getPadding(&padding[0], &padding[1], &padding[2], &padding[3]);
    EXPECT_EQ(std::vector<uint32_t>(padding, padding + 4), (std::vector<uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(field.mpBox->getSpacing(), 6u);
    // 300 x 0 is no fixed size: the box's measure, the input's line height
    // and the paddings.
    Kiv::Composite::LayoutSize measure = field.sizeHint();
    EXPECT_NE(measure.mWidth, 300u);
    EXPECT_EQ(measure.mHeight, 12u + 2u + 4u);
    EXPECT_FALSE(field.mIcon.isVisible());

    // A uniform padding wins over the sides.
    for (TextFieldStateStyle& state : style.mStates) {
        state.mPadding = 5;
        state.mFixedHeight = 40;
    }
    // Writing into the record does not tell the field anything, so it has to be refreshed before
    // the new values can be seen in the box.
    field.refreshState();
    field.mpBox->getPadding(&padding[0], &padding[1], &padding[2], &padding[3]);
    EXPECT_EQ(std::vector<uint32_t>(padding, padding + 4), (std::vector<uint32_t>{5, 5, 5, 5}));
    measure = field.sizeHint();
    // Width and height are both set now, so the fixed size is returned as it is, without the
    // paddings or the text's line height.
    EXPECT_EQ(measure.mWidth, 300u);
    EXPECT_EQ(measure.mHeight, 40u);

    // The style's icon shows, and widens the measure past the field's own
    // smaller icon.
    for (TextFieldStateStyle& state : style.mStates) {
        // With the height back at 0 the fixed size no longer applies, although the width is still
        // 300, and the measure comes from the contents again.
        state.mFixedHeight = 0;
        state.mIconAsset.loadQuad(Kiv::Testing::kUiAtlas, "plaque"); // 32 x 32
    }
    field.refreshState();
    EXPECT_TRUE(field.mIcon.isVisible());
    field.setIcon(Kiv::Testing::kUiAtlas, "icon0"); // 16 x 16
    field.refreshState();
    measure = field.sizeHint();
    EXPECT_GE(measure.mWidth, 32u);
    // The field's own icon gives 16 + 5 + 5 = 26 with the paddings, and the style's icon of 32 is
    // larger, so the larger one decides.
    EXPECT_EQ(measure.mHeight, 32u) << "the box alone asks for 16 + 10";
    EXPECT_EQ(field.mIcon.naturalSize().mWidth, 16u) << "the field's own icon stays";
    field.removeFromParent(false);
}

TEST_F(TextInputTest, BadInputFromThePlatformGivesEmptyOrClampedResults)
{
    TextInput input;
    place(input);
    // The input never begins editing here: the client's callback alone is enough to change the
    // text and the cursor.
    KeyboardTextClient& client = *input.mpKeyboardClient;
    // Invalid UTF-8 decodes to the empty text.
    client.onTextChanged(WString("\xff\xfe\xc3"), 0, 3);
    EXPECT_TRUE(input.text().isEmpty());
    // The cursor of 3 is clamped to the decoded text, which has length 0, and not to the three
    // bytes that came in.
    EXPECT_EQ(input.mCursorIndex, 0u);
    // A long text with the cursor at its end.
    const std::string longText(100000, 'a');
    client.onTextChanged(WString(longText.c_str()), 0, 100000);
    EXPECT_EQ(input.text().length(), 100000u);
    EXPECT_EQ(input.mCursorIndex, 100000u);
    // The same place as for sixteen characters: the cursor is held at the view's edge however far
    // the text is shifted.
    EXPECT_EQ(input.mCursor.mOffset[0], 99.0f);
    EXPECT_LT(input.mTextNode.mPosition.x, 0.0f);
    client.onTextChanged(wide("ab"), 0, 0xffffffffu);
    EXPECT_EQ(input.mCursorIndex, 2u);
    input.removeFromParent(false);
}

TEST_F(TextInputTest, AnInputDestroyedWhileEditingLeavesNothingBehind)
{
    // Held by a pointer so that the test can destroy the input at a chosen moment, in the middle
    // of a session and still attached to the root.
    auto input = std::make_unique<TextInput>();
    place(*input);
    input->beginEditing();
    harness().step();
    ASSERT_TRUE(Kiv::Platform::injectTextType("abc"));
    input.reset(); // the typing has not been delivered yet
    EXPECT_EQ(keyboard().getClient(), nullptr);
    EXPECT_EQ(widgets(), 0u) << "the input's widget goes with it";
    harness().press(20, 15); // the root no longer lists it
    // These steps also give the typing that was still waiting its chance to arrive, now that there
    // is no input to receive it.
    harness().step(2);
    harness().release(20, 15);
    harness().step();

    // An idle input going away leaves another client's keyboard alone.
    OtherClient other;
    Kiv::Input::beginTextInputWithOptions(&other, WString(), 10, 0, false, 0, WString(), false, false);
    {
        TextInput idle;
        place(idle);
        idle.removeFromParent(false);
    }
    EXPECT_EQ(keyboard().getClient(), &other);
    EXPECT_EQ(widgets(), 1u);
    // The other client's widget is closed by hand, since TearDown expects no text field to be
    // left.
    Kiv::Input::endTextInput(nullptr);
}

} // namespace
