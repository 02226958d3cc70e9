#pragma once
// Messages the platform posts to the application object, each a code and a
// pointer to a payload that lives only during the call. Texts are fixed,
// always terminated character fields.
#include <cstdint>

namespace Kiv::GameEntry {

enum ApplicationMessage : int32_t {
    kMessageBattery = 0,            // BatteryMessage
    kMessageOpenUrl = 1,            // char[kOpenUrlSize]: the absolute URL
    kMessagePushToken = 2,          // char[kMessageTextSize]: the token's description
    kMessageRemoteNotification = 3, // RemoteNotificationMessage
    kMessageLocalNotification = 4,  // char[kMessageTextSize]: the request identifier
    kMessageCallIncoming = 9,       // no payload: a call is ringing
    kMessageCallDialing = 10,       // no payload: an outgoing call is dialling
    kMessageCallConnected = 11,     // no payload: a call connected and has not ended
    kMessageCallEnded = 12,         // no payload: a call ended (or none of the above)
};

constexpr uint32_t kOpenUrlSize = 512;
constexpr uint32_t kMessageTextSize = 256;

struct BatteryMessage {
    int32_t mState; // 0 unknown, 1 unplugged, 2 charging, 3 full
    float mLevel;
};

struct RemoteNotificationMessage {
    char mAlert[kMessageTextSize];    // the alert body
    char mMessage[kMessageTextSize];  // the "m" entry
    char mUserData[kMessageTextSize]; // the "u" entry
};

} // namespace Kiv::GameEntry
