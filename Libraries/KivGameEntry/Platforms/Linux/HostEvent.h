#pragma once
// One event the host plays into the shell: from an event script line, a
// signal, or a test. Each kind uses the fields its comment names.
#include "KivGameEntry/Input/PlatformTouch.h"
#include "Platform/UIKit/UIPress.h"

#include <cstdint>
#include <string>

namespace Kiv::GameEntry {

enum class HostEventKind : uint32_t {
    Background,         // resign active, then enter the background
    Foreground,         // enter the foreground, then become active
    Expire,             // the running background task runs out of time
    Terminate,          // the system terminates the application; the run ends
    MemoryWarning,      // mCount warnings in a row
    OpenUrl,            // mText
    Activity,           // a web activity continues with the page URL mText (may be empty)
    Call,               // mbOutgoing, mbConnected, mbEnded
    Battery,            // mBatteryState (0 unknown, 1 unplugged, 2 charging, 3 full), mBatteryLevel
    PushToken,          // push registration succeeded with the token bytes mText
    PushFailed,         // push registration failed with the error text mText
    RemoteNotification, // mAlert (mbAlertIsBody: inside an "alert" dictionary), mMessage, mUserData
    LocalNotification,  // the user answered the local notification mText
    Touch,              // mTouchId, mTouchPhase, mX, mY (points), mTapCount
    Layout,             // the screen becomes mWidth x mHeight points and is laid out again
    Key,                // a hardware key press begins (mbDown) or ends: mUsage, mPressPhase
    Text,               // the user acts on the focused text field: mTextAction (mText for Type)
    KeyboardWillShow,   // the on-screen keyboard's final frame mX, mY, mWidth, mHeight (points)
    Pad,                // a game controller: mPadAction, mPadId and the action's fields
    ShareDone,          // the user is done with the share sheet on screen (the oldest one)
    GameCenterLogin,    // the player answers Game Center's sign-in screen: mText ok, cancel or offline
    AdvanceClock,       // the notification centre's clock moves mSeconds on; what falls due is delivered
    AutoPlay,           // the test's player device plays local player 0 from now (mbOn) or stops
};

enum class HostTextAction : uint32_t {
    Begin,  // the user taps the topmost field
    Type,   // the user types mText (UTF-8)
    Return, // the user presses return
    End,    // the user dismisses the keyboard
};

enum class HostPadAction : uint32_t {
    Connect,    // product category mText, vendor name mVendor
    Disconnect,
    Press,      // pressable element mElement pressed (mbPressed) or let go
    Stick,      // thumbstick mElement at mX, mY (-1..1, y up)
    Trigger,    // trigger mElement at mValue (0..1)
};

struct HostEvent {
    HostEventKind mKind = HostEventKind::Background;
    uint32_t mFrame = 0; // display refresh before whose tick it runs (0: during launch)
    uint32_t mLine = 0;  // script line, 0 when not from a script

    std::string mText;
    uint32_t mCount = 1;
    uint32_t mSeconds = 0;

    bool mbOutgoing = false;
    bool mbConnected = false;
    bool mbEnded = false;

    int32_t mBatteryState = 0;
    float mBatteryLevel = 0.0f;

    std::string mAlert;
    bool mbHasAlert = false;
    bool mbAlertIsBody = false;
    std::string mMessage;
    bool mbHasMessage = false;
    std::string mUserData;
    bool mbHasUserData = false;

    uint32_t mTouchId = 0;
    Kiv::Input::TouchPhase mTouchPhase = Kiv::Input::TouchPhase::Began;
    float mX = 0.0f;
    float mY = 0.0f;
    uint32_t mTapCount = 1;

    float mWidth = 0.0f;
    float mHeight = 0.0f;

    bool mbDown = false;
    uint32_t mUsage = 0; // USB HID usage (keyboard page)
    Kiv::Platform::UIPressPhase mPressPhase = Kiv::Platform::UIPressPhase::Began;

    HostTextAction mTextAction = HostTextAction::Begin;

    HostPadAction mPadAction = HostPadAction::Connect;
    uint32_t mPadId = 0;  // the script's name for the controller
    std::string mVendor;
    uint32_t mElement = 0; // a Kiv::Platform::GCElement
    bool mbPressed = false;
    float mValue = 0.0f;

    bool mbOn = false;
};

// The event's name as scripts write it ("background", "open-url", ...).
const char* hostEventName(HostEventKind kind);

} // namespace Kiv::GameEntry
