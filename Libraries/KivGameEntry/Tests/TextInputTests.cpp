// Text input through the virtual keyboard: the field it sets up, what the
// user's typing, return and end turn into on the frame step, the field's
// placement, and the hand-over from the frame thread to the main thread.
#include "KivBase/Dispatch/Dispatch.h"
#include "KivBase/Text/WString.h"
#include "KivGameEntry/Application/MainQueue.h"
#include "KivGameEntry/Input/Input.h"
#include "KivGameEntry/Input/MainThreadCall.h"
#include "KivGameEntry/Input/TextInputClient.h"
#include "KivGameEntry/Input/VirtualKeyboard.h"
#include "Platform/UIKit/DeviceProfile.h"
#include "Platform/UIKit/KeyboardInjection.h"
#include "Platform/UIKit/NotificationCenter.h"
#include "Platform/UIKit/RootView.h"
#include "Platform/UIKit/VirtualTextField.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

using namespace Kiv::Input;
using Kiv::Base::WString;
using Kiv::Platform::CGRect;
using Kiv::Platform::DeviceProfile;
using Kiv::Platform::RootView;
using Kiv::Platform::VirtualTextField;

namespace {

std::string utf8(const WString& text) {
    return text.str();
}

// Writes every call down as text, e.g. "changed abc 3 3".
class RecordingClient : public TextInputClient {
public:
    void onEditingBegan() override { mCalls.push_back("began"); }
    void onEditingEnded(const WString& text) override {
        mCalls.push_back("ended " + utf8(text));
        if (mbEndOnEnded) {
            endTextInput(&mEndText);
        }
    }
    void onReturnPressed(const WString& text) override { mCalls.push_back("return " + utf8(text)); }
    void onTextChanged(const WString& text, uint32_t start, uint32_t end) override {
        mCalls.push_back("changed " + utf8(text) + " " + std::to_string(start) + " " + std::to_string(end));
        mLastLength = text.length();
    }
    void onValue(float) override { mCalls.push_back("value"); }

    std::vector<std::string> take() {
        std::vector<std::string> calls;
        calls.swap(mCalls);
        return calls;
    }

    std::vector<std::string> mCalls;
    bool mbEndOnEnded = false;
    WString mEndText;
    uint32_t mLastLength = 0;
};

using Calls = std::vector<std::string>;

class TextInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        DeviceProfile::current().reset();
        RootView::shared().reset();
        mObserversBefore = Kiv::Platform::NSNotificationCenter::defaultCenter().observerCount();
        initInput(INPUT_INIT_VIRTUAL_KEYBOARD);
    }
    void TearDown() override {
        shutdownInput();
        EXPECT_TRUE(RootView::shared().textFields().empty());
        EXPECT_EQ(Kiv::Platform::NSNotificationCenter::defaultCenter().observerCount(), mObserversBefore);
        RootView::shared().reset();
        DeviceProfile::current().reset();
    }

    static VirtualKeyboard& keyboard() { return *getVirtualKeyboard(); }
    static VirtualTextField* field() { return RootView::shared().topTextField(); }
    void begin(uint32_t maxLength, const char* initial = "", bool allowEmptyReturn = false) {
        beginTextInputWithOptions(&mClient, WString("Name"), maxLength, TEXT_KEYBOARD_DEFAULT, false, 0,
                                  WString(initial), false, allowEmptyReturn);
        ASSERT_NE(field(), nullptr);
    }

    RecordingClient mClient;
    size_t mObserversBefore = 0;
};

using TextInput = TextInputTest;
using TextField = TextInputTest;

// --- The field -----------------------------------------------------------------

TEST_F(TextField, SetUpWithOptions) {
    beginTextInputWithOptions(&mClient, WString("Your name"), 8, TEXT_KEYBOARD_EMAIL, true, 99, WString("abc"),
                              true, true);
    VirtualTextField* shown = field();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(RootView::shared().textFields().size(), 1u);
    EXPECT_EQ(keyboard().getClient(), &mClient);
    EXPECT_EQ(shown->placeholder(), "Your name");
    EXPECT_EQ(shown->text(), "abc");
    // Just below the screen of 844 x 390 points.
    EXPECT_EQ(shown->frame(), (CGRect{0, 390, 844, 50}));
    EXPECT_TRUE(shown->isSecureTextEntry());
    EXPECT_EQ(shown->keyboardType(), Kiv::Platform::kUIKeyboardTypeEmailAddress);
    EXPECT_EQ(shown->autocorrectionType(), Kiv::Platform::kUITextAutocorrectionTypeDefault);
    EXPECT_FALSE(shown->enablesReturnKeyAutomatically());
    EXPECT_EQ(shown->autocapitalizationType(), Kiv::Platform::kUITextAutocapitalizationTypeNone);
    EXPECT_EQ(shown->keyboardAppearance(), Kiv::Platform::kUIKeyboardAppearanceDefault);
    EXPECT_EQ(shown->returnKeyType(), Kiv::Platform::kUIReturnKeyDone);
    EXPECT_EQ(shown->textAlignment(), Kiv::Platform::kUITextAlignmentLeft);
    EXPECT_EQ(shown->borderStyle(), Kiv::Platform::kUITextBorderStyleRoundedRect);
    EXPECT_EQ(shown->layer().mBackgroundColor, Kiv::Platform::UIColor::white());
    EXPECT_EQ(shown->layer().mBorderWidth, 0.0);
    EXPECT_EQ(shown->layer().mCornerRadius, 2.0);
    EXPECT_TRUE(shown->adjustsFontSizeToFitWidth());
    EXPECT_EQ(shown->inputViewReloadCount(), 1u);
    for (const Kiv::Platform::MarginView* margin : {&shown->leftView(), &shown->rightView()}) {
        EXPECT_TRUE(margin->mbPresent);
        EXPECT_EQ(margin->mFrame, (CGRect{0, 0, 5, 20}));
    }
    EXPECT_EQ(shown->leftViewMode(), Kiv::Platform::kUITextFieldViewModeAlways);
    EXPECT_EQ(shown->rightViewMode(), Kiv::Platform::kUITextFieldViewModeAlways);
    EXPECT_TRUE(shown->isFirstResponder());
    EXPECT_NE(shown->delegate(), nullptr);
}

TEST_F(TextField, KeyboardTypes) {
    const struct {
        uint32_t mType;
        Kiv::Platform::UIKeyboardType mPlatform;
    } cases[] = {
        {TEXT_KEYBOARD_DEFAULT, Kiv::Platform::kUIKeyboardTypeDefault},
        {TEXT_KEYBOARD_EMAIL, Kiv::Platform::kUIKeyboardTypeEmailAddress},
        {TEXT_KEYBOARD_ASCII, Kiv::Platform::kUIKeyboardTypeASCIICapable},
        {3, Kiv::Platform::kUIKeyboardTypeDefault},
        {0xFFFFFFFFu, Kiv::Platform::kUIKeyboardTypeDefault},
    };
    for (const auto& c : cases) {
        beginTextInputWithOptions(&mClient, WString(), 10, c.mType, false, 0, WString(), false, false);
        ASSERT_NE(field(), nullptr);
        EXPECT_EQ(field()->keyboardType(), c.mPlatform) << c.mType;
    }
    // Each begin on the main thread replaced the field.
    EXPECT_EQ(RootView::shared().textFields().size(), 1u);
}

TEST_F(TextField, DefaultBegin) {
    keyboard().beginTextInput(&mClient);
    VirtualTextField* shown = field();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->placeholder(), "");
    EXPECT_EQ(shown->text(), "");
    EXPECT_FALSE(shown->isSecureTextEntry());
    EXPECT_EQ(shown->autocorrectionType(), Kiv::Platform::kUITextAutocorrectionTypeNo);
    EXPECT_TRUE(shown->enablesReturnKeyAutomatically());
    // The return key needs text.
    EXPECT_FALSE(Kiv::Platform::injectTextReturn());
    // 2,048 units at most.
    const std::string longText(2100, 'x');
    ASSERT_TRUE(Kiv::Platform::injectTextType(longText.c_str()));
    EXPECT_EQ(shown->text().size(), 2048u);
    EXPECT_TRUE(Kiv::Platform::injectTextReturn());
    updateInput();
    const Calls calls = mClient.take();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], "began");
    EXPECT_EQ(calls[2].substr(calls[2].size() - 10), " 2048 2048");
}

TEST_F(TextField, FramePlacement) {
    const struct {
        float mX, mY, mWidth, mHeight;
        bool mInPoints;
        double mNativeScale;
        float mContentScale;
        CGRect mFrame;
    } cases[] = {
        {0, 0, 0, 0, false, 3, 1, {0, 0, 1, 1}},
        {50, 60, 0, 0, true, 3, 1, {0, 0, 1, 1}},
        {300, 600, 30, 90, false, 3, 1, {100, 200, 10, 30}},
        {301, 602, 31, 92, false, 3, 1, {100, 200, 10, 30}},
        {300, 600, 30, 90, false, 3, 2, {50, 100, 5, 15}},
        {12.7f, 5.2f, 100.9f, 0, true, 3, 1, {12, 5, 100, 0}},
        {-7.5f, 10, 20, 20, true, 3, 1, {-7, 10, 20, 20}},
        // No native scale: the scale (2 here) stands in.
        {300, 600, 30, 90, false, 0, 1, {150, 300, 15, 45}},
    };
    begin(16);
    for (const auto& c : cases) {
        DeviceProfile::current().mNativeScale = c.mNativeScale;
        DeviceProfile::current().mScale = 2;
        RootView::shared().setContentScale(c.mContentScale);
        keyboard().setFieldFrame(c.mX, c.mY, c.mWidth, c.mHeight, c.mInPoints);
        const CGRect frame = field()->frame();
        EXPECT_EQ(frame, c.mFrame) << c.mX << " " << c.mY << " -> " << frame.mX << " " << frame.mY << " "
                                   << frame.mWidth << " " << frame.mHeight;
    }
    // Without a field nothing happens.
    endTextInput(nullptr);
    keyboard().setFieldFrame(1, 2, 3, 4, true);
    EXPECT_EQ(field(), nullptr);
}

TEST_F(TextField, SitsOnTopOfTheKeyboard) {
    EXPECT_TRUE(Kiv::Platform::injectKeyboardWillShow(CGRect{0, 200, 844, 190})); // no field: nothing
    begin(16);
    keyboard().setFieldFrame(0, 0, 400, 44.9f, true);
    DeviceProfile::current().mSafeArea = Kiv::Platform::UIEdgeInsets{0, 47, 21, 30};
    Kiv::Platform::injectKeyboardWillShow(CGRect{10, 200, 824, 190});
    EXPECT_EQ(field()->frame(), (CGRect{10, 156, 824, 44}));
    EXPECT_EQ(field()->leftView().mFrame, (CGRect{0, 0, 47, 44}));
    EXPECT_EQ(field()->rightView().mFrame, (CGRect{0, 0, 30, 44}));
}

TEST_F(TextField, SetAndClearTextForTheCurrentClientOnly) {
    RecordingClient other;
    begin(16, "start");
    keyboard().setText(&other, WString("other"));
    keyboard().setText(nullptr, WString("none"));
    EXPECT_EQ(field()->text(), "start");
    keyboard().setText(&mClient, WString("x\xC3\xA9y"));
    EXPECT_EQ(field()->text(), "x\xC3\xA9y");
    clearText(&other);
    EXPECT_EQ(field()->text(), "x\xC3\xA9y");
    clearText(&mClient);
    EXPECT_EQ(field()->text(), "");
    // Setting text is not typing: no change event.
    updateInput();
    EXPECT_EQ(mClient.take(), (Calls{"began"}));
}

TEST_F(TextField, EndHandsBackTheTextAndTakesTheFieldDown) {
    begin(16, "caf\xC3\xA9");
    WString text;
    endTextInput(&text);
    EXPECT_EQ(utf8(text), "caf\xC3\xA9");
    EXPECT_EQ(field(), nullptr);
    EXPECT_EQ(keyboard().getClient(), nullptr);

    text = WString("stale");
    endTextInput(&text); // no field: the empty text
    EXPECT_TRUE(text.isEmpty());
    // Nothing is delivered to a client that is no longer current.
    updateInput();
    EXPECT_TRUE(mClient.take().empty());
}

// --- Events --------------------------------------------------------------------

TEST_F(TextInput, NinthCharacterIsCut) {
    begin(8);
    updateInput();
    mClient.take();
    ASSERT_TRUE(Kiv::Platform::injectTextType("abcdefgh"));
    ASSERT_TRUE(Kiv::Platform::injectTextType("i"));
    EXPECT_EQ(field()->text(), "abcdefgh");
    updateInput();
    EXPECT_EQ(mClient.take(), (Calls{"changed abcdefgh 8 8"}));
}

TEST_F(TextInput, CutCountsCharactersAndKeepsThemWhole) {
    begin(3);
    // e acute, euro sign, an emoji (outside 16 bits), then x.
    ASSERT_TRUE(Kiv::Platform::injectTextType("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80x"));
    EXPECT_EQ(field()->text(), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    updateInput();
    const Calls calls = mClient.take();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(mClient.mLastLength, 3u);
    // The cursor counts the units of the text it comes with.
    EXPECT_EQ(calls[1].substr(calls[1].size() - 4), " 3 3");
}

TEST_F(TextInput, OneFrameDeliversInTheFixedOrder) {
    begin(16);
    // Caused in the order typing, return, end, and all in one frame.
    ASSERT_TRUE(Kiv::Platform::injectTextType("h"));
    ASSERT_TRUE(Kiv::Platform::injectTextType("i"));
    ASSERT_TRUE(Kiv::Platform::injectTextReturn());
    ASSERT_TRUE(Kiv::Platform::injectTextEnd());
    updateInput();
    EXPECT_EQ(mClient.take(), (Calls{"began", "ended hi", "return hi", "changed hi 2 2"}));
    updateInput();
    EXPECT_TRUE(mClient.take().empty());

    // Back in the field: began again, typing merged into one change.
    ASSERT_TRUE(Kiv::Platform::injectTextBegin());
    ASSERT_TRUE(Kiv::Platform::injectTextType("!"));
    ASSERT_TRUE(Kiv::Platform::injectTextType("?"));
    updateInput();
    EXPECT_EQ(mClient.take(), (Calls{"began", "changed hi!? 4 4"}));
}

TEST_F(TextInput, ClientEndingInputInEndedGetsNothingMore) {
    mClient.mbEndOnEnded = true;
    begin(16);
    ASSERT_TRUE(Kiv::Platform::injectTextType("ok"));
    ASSERT_TRUE(Kiv::Platform::injectTextReturn());
    ASSERT_TRUE(Kiv::Platform::injectTextEnd());
    updateInput();
    EXPECT_EQ(mClient.take(), (Calls{"began", "ended ok"}));
    EXPECT_EQ(utf8(mClient.mEndText), "ok");
    EXPECT_EQ(field(), nullptr);
    updateInput();
    EXPECT_TRUE(mClient.take().empty());
}

TEST_F(TextInput, DestroyedClientIsDetachedFirst) {
    auto* doomed = new RecordingClient();
    beginTextInputWithOptions(doomed, WString(), 16, 0, false, 0, WString(), false, false);
    ASSERT_TRUE(Kiv::Platform::injectTextType("x"));
    delete doomed;
    EXPECT_EQ(keyboard().getClient(), nullptr);
    updateInput(); // would reach freed memory if the client were still current
    endTextInput(nullptr);
}

TEST_F(TextInput, BadTypingIsRefused) {
    begin(16);
    updateInput();
    mClient.take();
    for (const char* bad : {"\xC3", "\xED\xA0\x80", "\xC0\x80", "\x80", "a\xFF"}) {
        EXPECT_FALSE(Kiv::Platform::injectTextType(bad));
    }
    EXPECT_FALSE(Kiv::Platform::injectTextType(nullptr));
    EXPECT_EQ(field()->text(), "");
    // Without the focus the user cannot type or press return.
    ASSERT_TRUE(Kiv::Platform::injectTextEnd());
    EXPECT_FALSE(Kiv::Platform::injectTextType("a"));
    EXPECT_FALSE(Kiv::Platform::injectTextReturn());
    EXPECT_FALSE(Kiv::Platform::injectTextEnd());
    updateInput();
    EXPECT_EQ(mClient.take(), (Calls{"ended "}));
}

TEST_F(TextInput, ReturnWithAnEmptyFieldWhenAllowed) {
    begin(16, "", true);
    EXPECT_TRUE(Kiv::Platform::injectTextReturn());
    updateInput();
    EXPECT_EQ(mClient.take(), (Calls{"began", "return "}));
}

TEST_F(TextInput, NewBeginStartsFromAClearRecord) {
    begin(16);
    ASSERT_TRUE(Kiv::Platform::injectTextType("old"));
    begin(16);
    updateInput();
    // The first field's change and end are dropped with the record; the new
    // field began editing.
    EXPECT_EQ(mClient.take(), (Calls{"began"}));
}

TEST(TextInputDevice, OperationsWithoutTheDevice) {
    RecordingClient client;
    WString text("kept");
    beginTextInputWithOptions(&client, WString(), 8, 0, false, 0, WString(), false, false);
    endTextInput(&text);
    clearText(&client);
    EXPECT_EQ(utf8(text), "kept");
    EXPECT_TRUE(RootView::shared().textFields().empty());
}

TEST(TextInputDevice, ShutdownTakesAFieldDown) {
    RootView::shared().reset();
    initInput(kDefaultInputFlags);
    RecordingClient client;
    getVirtualKeyboard()->beginTextInput(&client);
    ASSERT_EQ(RootView::shared().textFields().size(), 1u);
    shutdownInput();
    EXPECT_TRUE(RootView::shared().textFields().empty());
    EXPECT_FALSE(Kiv::Platform::injectTextType("a"));
}

// --- From the frame thread -------------------------------------------------------

// The test's thread plays the main thread: it owns the main queue and drains
// it until the frame thread's work is done.
class TextInputConcurrency : public ::testing::Test {
protected:
    void SetUp() override {
        RootView::shared().reset();
        ASSERT_TRUE(Kiv::Base::initDispatch(2, 64, nullptr));
        Kiv::GameEntry::createMainQueue();
        ASSERT_NE(Kiv::GameEntry::getMainQueue(), nullptr);
        initInput(INPUT_INIT_VIRTUAL_KEYBOARD);
    }
    void TearDown() override {
        shutdownInput();
        Kiv::GameEntry::destroyMainQueue();
        Kiv::Base::shutdownDispatch();
        RootView::shared().reset();
    }

    // Runs work on a frame thread, draining the main queue meanwhile.
    template <typename Work>
    void onFrameThread(Work work) {
        std::atomic<bool> done{false};
        std::thread frame([&] {
            EXPECT_FALSE(isMainThread());
            work();
            done.store(true);
        });
        while (!done.load()) {
            Kiv::GameEntry::drainMainQueue();
        }
        frame.join();
    }

    RecordingClient mClient;
};

TEST_F(TextInputConcurrency, FieldWorkRunsOnTheMainThread) {
    EXPECT_TRUE(isMainThread());
    onFrameThread([this] {
        beginTextInputWithOptions(&mClient, WString("first"), 8, 0, false, 0, WString("abc"), false, false);
    });
    VirtualTextField* first = RootView::shared().topTextField();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->placeholder(), "first");

    // From the frame thread the options variant leaves a shown field alone...
    onFrameThread([this] {
        beginTextInputWithOptions(&mClient, WString("second"), 8, 0, false, 0, WString(), false, false);
    });
    EXPECT_EQ(RootView::shared().topTextField(), first);
    EXPECT_EQ(first->placeholder(), "first");

    // ...while the default variant replaces it.
    onFrameThread([this] { getVirtualKeyboard()->beginTextInput(&mClient); });
    ASSERT_EQ(RootView::shared().textFields().size(), 1u);
    EXPECT_EQ(RootView::shared().topTextField()->placeholder(), "");

    ASSERT_TRUE(Kiv::Platform::injectTextType("typed"));
    WString text;
    onFrameThread([this, &text] {
        updateInput();
        getVirtualKeyboard()->setFieldFrame(300, 600, 30, 90, false);
        endTextInput(&text);
    });
    EXPECT_EQ(utf8(text), "typed");
    EXPECT_TRUE(RootView::shared().textFields().empty());
    EXPECT_EQ(mClient.take(), (Calls{"began", "changed typed 5 5"}));
}

} // namespace
