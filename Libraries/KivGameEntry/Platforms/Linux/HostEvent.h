#pragma once
// One event the host plays into the shell: from an event script line, a
// signal, or a test. Each kind uses the fields its comment names.
#include "KivGameEntry/Input/PlatformTouch.h"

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
};

struct HostEvent {
    HostEventKind mKind = HostEventKind::Background;
    uint32_t mFrame = 0; // display refresh before whose tick it runs (0: during launch)
    uint32_t mLine = 0;  // script line, 0 when not from a script

    std::string mText;
    uint32_t mCount = 1;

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
};

// The event's name as scripts write it ("background", "open-url", ...).
const char* hostEventName(HostEventKind kind);

} // namespace Kiv::GameEntry
