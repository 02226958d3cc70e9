// The text field stand-in: focus, typing at the cursor in UTF-16 offsets,
// the return-key rule, its notifications, the root view and the injector.
#include "Platform/UIKit/KeyboardInjection.h"
#include "Platform/UIKit/NotificationCenter.h"
#include "Platform/UIKit/RootView.h"
#include "Platform/UIKit/UIPress.h"
#include "Platform/UIKit/VirtualTextField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kiv::Platform;

namespace {

// Writes each delegate call as a word and the field's text at that moment, so that one list
// comparison checks the calls, their order and the text.
struct DelegateLog : VirtualTextFieldDelegate {
    std::vector<std::string> mCalls;
    bool mbAnswer = true;
    void textFieldDidBeginEditing(VirtualTextField& field) override { mCalls.push_back("began " + field.text()); }
    void textFieldDidEndEditing(VirtualTextField& field) override { mCalls.push_back("ended " + field.text()); }
    bool textFieldShouldReturn(VirtualTextField& field) override
    {
        mCalls.push_back("return " + field.text());
        return mbAnswer;
    }
};

// Its static functions get the log back through the void pointer given at registration, and keep
// the posting object for a text change and the frame for a keyboard show.
struct NotificationLog {
    std::vector<const void*> mObjects;
    std::vector<CGRect> mFrames;
    static void onChange(void* self, const NSNotification& n)
    {
        static_cast<NotificationLog*>(self)->mObjects.push_back(n.mpObject);
    }
    static void onShow(void* self, const NSNotification& n)
    {
        auto* frame = static_cast<const CGRect*>(n.value(kUIKeyboardFrameEndUserInfoKey));
        // The frame is copied because the pointer is good only during the post; a missing key is
        // recorded as a frame of -1s, which no test expects.
        static_cast<NotificationLog*>(self)->mFrames.push_back(frame ? *frame : CGRect{-1, -1, -1, -1});
    }
};

// The root view and the notification centre are shared by the whole process. Set-up therefore
// starts from an empty view, and tear-down takes mNotes out of the centre while it still exists,
// or a later post would write to a destroyed log.
class TextFieldStandIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        RootView::shared().reset();
        NSNotificationCenter::defaultCenter().addObserver(&mNotes, &NotificationLog::onChange,
                                                          kUITextFieldTextDidChangeNotification);
        NSNotificationCenter::defaultCenter().addObserver(&mNotes, &NotificationLog::onShow,
                                                          kUIKeyboardWillShowNotification);
        mField.setDelegate(&mDelegate);
    }
    void TearDown() override
    {
        NSNotificationCenter::defaultCenter().removeObserver(&mNotes);
        RootView::shared().reset();
    }

    VirtualTextField mField{CGRect{0, 0, 100, 50}};
    DelegateLog mDelegate;
    NotificationLog mNotes;
};

TEST_F(TextFieldStandIn, FocusNeedsAViewAndTellsTheDelegate)
{
    // The field is in no view yet, so the focus is refused. This attempt must also leave no trace
    // in the delegate's list, which at the end holds one "began" and one "ended".
    EXPECT_FALSE(mField.becomeFirstResponder());
    EXPECT_FALSE(mField.hasSelectedTextRange());
    mField.addToView(RootView::shared());
    EXPECT_EQ(mField.superview(), &RootView::shared());
    mField.setText("hi");
    EXPECT_TRUE(mField.becomeFirstResponder());
    EXPECT_TRUE(mField.becomeFirstResponder()); // already: no second call
    EXPECT_EQ(RootView::shared().firstResponderField(), &mField);
    EXPECT_TRUE(mField.resignFirstResponder());
    EXPECT_TRUE(mField.resignFirstResponder());
    EXPECT_EQ(mDelegate.mCalls, (std::vector<std::string>{"began hi", "ended hi"}));
}

TEST_F(TextFieldStandIn, OneFieldHoldsTheFocus)
{
    VirtualTextField other(CGRect{});
    DelegateLog otherLog;
    other.setDelegate(&otherLog);
    mField.addToView(RootView::shared());
    other.addToView(RootView::shared());
    EXPECT_EQ(RootView::shared().topTextField(), &other);
    ASSERT_TRUE(mField.becomeFirstResponder());
    ASSERT_TRUE(other.becomeFirstResponder());
    EXPECT_FALSE(mField.isFirstResponder());
    // Giving the focus to the other field ended the editing in this one. Both entries end in a
    // space because the text is empty.
    EXPECT_EQ(mDelegate.mCalls, (std::vector<std::string>{"began ", "ended "}));
    other.removeFromSuperview();
    EXPECT_EQ(RootView::shared().textFields().size(), 1u);
}

TEST_F(TextFieldStandIn, TypingReplacesTheSelectionInUtf16Offsets)
{
    mField.addToView(RootView::shared());
    // The text is 1 + 4 = 5 bytes but 1 + 2 = 3 UTF-16 units, so a length or cursor counted in
    // bytes would fail the checks below.
    mField.setText("a\xF0\x9F\x98\x80"); // a, then one character of two UTF-16 units
    EXPECT_EQ(mField.textLength(), 3u);
    ASSERT_TRUE(mField.becomeFirstResponder());
    EXPECT_EQ(mField.selectedRangeEndOffset(), 3u);
    // Two bytes that make one UTF-16 unit: the cursor moves from 3 to 4, where adding bytes would
    // give 5.
    ASSERT_TRUE(mField.insertText("\xC3\xA9"));
    EXPECT_EQ(mField.text(), "a\xF0\x9F\x98\x80\xC3\xA9");
    EXPECT_EQ(mField.selectedRangeStartOffset(), 4u);
    EXPECT_EQ(mField.selectedRangeEndOffset(), 4u);
    // The single post belongs to the insertion; setText above posted nothing.
    ASSERT_EQ(mNotes.mObjects.size(), 1u);
    EXPECT_EQ(mNotes.mObjects[0], &mField);
    EXPECT_FALSE(mField.insertText("\xF0\x9F")); // cut off: refused, nothing posted
    EXPECT_EQ(mNotes.mObjects.size(), 1u);
    // Null counts as an empty text, and the cursor has to come back from 4 to 0 so that it does
    // not lie past the end.
    mField.setText(nullptr);
    EXPECT_EQ(mField.text(), "");
    EXPECT_EQ(mField.selectedRangeEndOffset(), 0u);
}

TEST_F(TextFieldStandIn, ReturnKeyRule)
{
    mField.addToView(RootView::shared());
    EXPECT_FALSE(mField.pressReturn()); // no focus
    ASSERT_TRUE(mField.becomeFirstResponder());
    mField.setEnablesReturnKeyAutomatically(true);
    // With the flag on, the key works only while there is text, and the field is still empty here.
    EXPECT_FALSE(mField.isReturnKeyEnabled());
    EXPECT_FALSE(mField.pressReturn());
    mField.insertText("x");
    EXPECT_TRUE(mField.pressReturn());
    mField.setEnablesReturnKeyAutomatically(false);
    mField.setText("");
    EXPECT_TRUE(mField.pressReturn());
    // The two refused presses never reached the delegate. The last entry has an empty text because
    // the flag was off again by then.
    EXPECT_EQ(mDelegate.mCalls, (std::vector<std::string>{"began ", "return x", "return "}));
}

TEST_F(TextFieldStandIn, InjectorActsOnTheFieldsOfTheRootView)
{
    // The root view is empty, so the injector finds no field to act on and each call answers
    // false.
    EXPECT_FALSE(injectTextBegin());
    EXPECT_FALSE(injectTextType("a"));
    EXPECT_FALSE(injectTextReturn());
    EXPECT_FALSE(injectTextEnd());
    mField.addToView(RootView::shared());
    // Begin picks the field as the one added last; the three calls after it find the same field
    // through its focus.
    EXPECT_TRUE(injectTextBegin());
    EXPECT_TRUE(injectTextType("ab"));
    EXPECT_TRUE(injectTextReturn());
    EXPECT_TRUE(injectTextEnd());
    EXPECT_EQ(mDelegate.mCalls, (std::vector<std::string>{"began ", "return ab", "ended ab"}));
    EXPECT_TRUE(injectKeyboardWillShow(CGRect{1, 2, 3, 4}));
    ASSERT_EQ(mNotes.mFrames.size(), 1u);
    // The log copied the frame during the post, so it can be compared although the injector's
    // local is gone.
    EXPECT_EQ(mNotes.mFrames[0], (CGRect{1, 2, 3, 4}));
}

TEST_F(TextFieldStandIn, DestroyedFieldLeavesTheView)
{
    {
        VirtualTextField temporary(CGRect{});
        temporary.addToView(RootView::shared());
        // Adding to the same parent again returns early, so the field is listed once.
        temporary.addToView(RootView::shared());
        EXPECT_EQ(RootView::shared().textFields().size(), 1u);
    }
    // The field was destroyed at the closing brace; had its destructor not taken it out, the list
    // would hold a dangling pointer.
    EXPECT_TRUE(RootView::shared().textFields().empty());
    mField.addToView(RootView::shared());
    RootView::shared().reset();
    // The reset clears both sides, the view's list and the field's own link back to the view.
    EXPECT_EQ(mField.superview(), nullptr);
    EXPECT_FLOAT_EQ(RootView::shared().contentScale(), 1.0f);
}

TEST(UIPress, KeyPressEvent)
{
    const UIPressesEvent event = makeKeyPressEvent(227, UIPressPhase::Stationary);
    ASSERT_EQ(event.mAllPresses.size(), 1u);
    EXPECT_TRUE(event.mAllPresses[0].mbHasKey);
    EXPECT_EQ(event.mAllPresses[0].mKey.mKeyCode, 227u);
    EXPECT_EQ(event.mAllPresses[0].mPhase, UIPressPhase::Stationary);
}

} // namespace
