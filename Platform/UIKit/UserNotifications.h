#pragma once
// The user-notification centre on the headless host: the notifications the
// system has delivered, a delegate, the authorisation the device profile
// holds, and the host's injections of delivered notifications, answers to
// them and foreground arrivals. Also the shape of a remote (push)
// notification's payload. Main thread only; the settings and authorisation
// answers come, as the system's do, on the centre's own answer thread.
#include "Platform/UIKit/DeviceProfile.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kiv::Platform {

class OperationQueue;

struct UNNotification {
    std::string mIdentifier;  // the request's identifier
    bool mbPushTrigger = false; // true for a remote notification's trigger
};

// A local notification waiting for its time trigger.
struct UNNotificationRequest {
    std::string mIdentifier;
    std::string mTitle;
    std::string mBody;
    double mDelaySeconds = 0.0; // from the moment it was added
};

// Presentation options.
enum : uint32_t {
    kUNPresentationBadge = 1,
    kUNPresentationSound = 2,
    kUNPresentationAlert = 4,
    kUNPresentationList = 8,
    kUNPresentationBanner = 16,
};

// A completion block: a function and its user data. Calling an empty one
// does nothing.
struct CompletionHandler {
    void (*mpFunction)(void* user, int32_t result) = nullptr;
    void* mpUser = nullptr;

    void operator()(int32_t result) const
    {
        if (mpFunction)
            mpFunction(mpUser, result);
    }
};

class UNUserNotificationCenterDelegate {
public:
    virtual ~UNUserNotificationCenterDelegate() = default;
    // The user answered a notification.
    virtual void didReceiveNotificationResponse(const UNNotification& notification,
                                                const CompletionHandler& completion) = 0;
    // A notification arrives while the application is in front; answers the
    // presentation options.
    virtual uint32_t willPresentNotification(const UNNotification& notification) = 0;
};

// What the system reports of the application's notification settings.
struct UNNotificationSettings {
    UNAuthorizationStatus mAuthorizationStatus = kUNAuthorizationNotDetermined;
};

class UNUserNotificationCenter {
public:
    using SettingsHandler = std::function<void(const UNNotificationSettings& settings)>;
    using AuthorizationHandler = std::function<void(bool granted)>;

    static UNUserNotificationCenter& currentNotificationCenter();

    UNUserNotificationCenter();
    // Runs the answers still due, then ends the answer thread.
    ~UNUserNotificationCenter();
    UNUserNotificationCenter(const UNUserNotificationCenter&) = delete;
    UNUserNotificationCenter& operator=(const UNUserNotificationCenter&) = delete;

    void setDelegate(UNUserNotificationCenterDelegate* delegate) { mpDelegate = delegate; }
    UNUserNotificationCenterDelegate* delegate() const { return mpDelegate; }

    const std::vector<UNNotification>& deliveredNotifications() const { return mDelivered; }
    void removeAllDeliveredNotifications() { mDelivered.clear(); }

    // Pending requests: adding one with the identifier of a pending one
    // replaces it.
    void addNotificationRequest(const UNNotificationRequest& request);
    const std::vector<UNNotificationRequest>& pendingNotificationRequests() const { return mPending; }
    void removeAllPendingNotificationRequests() { mPending.clear(); }
    // The authorisation request (alerts, sounds, badges) is counted; its
    // prompt stays unanswered.
    void requestAuthorization() { ++mAuthorizationRequests; }
    uint32_t authorizationRequestCount() const { return mAuthorizationRequests; }
    // Counted too, and answered on the answer thread: a status not yet
    // determined becomes authorised in the device profile (the host's user
    // allows the prompt), and the handler gets whether notifications are
    // allowed (any status but denied). False, with no answer to come, for an
    // empty handler.
    bool requestAuthorization(AuthorizationHandler handler);
    // Answers the profile's authorisation status, as it is at the call, on
    // the answer thread. False, with no answer to come, for an empty handler.
    bool getNotificationSettings(SettingsHandler handler);
    // Returns once every answer asked for so far has run. Not from an answer.
    void waitForAnswers();
    // True on the answer thread.
    bool isAnswerThread() const;

    // Adds a delivered notification.
    void injectDelivered(const UNNotification& notification) { mDelivered.push_back(notification); }
    // Hands the delegate a response to the notification; false without a
    // delegate. The completion handler counts its calls (completionCount).
    bool injectResponse(const UNNotification& notification);
    // Asks the delegate how to present the notification; 0 without one.
    uint32_t injectPresentation(const UNNotification& notification);
    uint32_t completionCount() const { return mCompletions; }

    // No delegate, nothing delivered or pending, counts 0; the answers still
    // due run first. Not from an answer.
    void reset();

private:
    bool answer(std::function<void()> job);

    std::unique_ptr<OperationQueue> mpAnswers; // made by the first request
    UNUserNotificationCenterDelegate* mpDelegate = nullptr;
    std::vector<UNNotification> mDelivered;
    std::vector<UNNotificationRequest> mPending;
    uint32_t mCompletions = 0;
    uint32_t mAuthorizationRequests = 0;
};

// A remote notification's payload as far as the shell reads it: the "aps"
// dictionary's "alert" entry (a text, or a dictionary with an optional
// "body"), and the "m" and "u" entries. Absent entries are empty optionals.
struct RemoteNotificationPayload {
    std::optional<std::string> mAlertText; // "alert" when it is a text
    bool mbAlertIsDictionary = false;      // "alert" is a dictionary
    std::optional<std::string> mAlertBody; // its "body"
    std::optional<std::string> mMessage;   // "m"
    std::optional<std::string> mUserData;  // "u"
    // "ck" "sid": the CloudKit subscription a content-available push is for.
    std::optional<std::string> mCloudKitSubscriptionId;
};

} // namespace Kiv::Platform
