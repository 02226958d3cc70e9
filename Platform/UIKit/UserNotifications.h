#pragma once
// The user-notification centre on the headless host: the local requests
// waiting for their time triggers and the notifications the system has
// delivered, kept in "notifications.json" under the device root so they
// outlive the process; a clock of its own (the host's wall clock plus what the
// host advanced it by) on which the requests fall due; a delegate; the
// authorisation the device profile holds; and the host's injections of
// delivered notifications, answers to them and foreground arrivals. Also the
// shape of a remote (push) notification's payload. The requests, deliveries,
// categories and clock may be used from any thread; the delegate, the
// injections and reset from the main thread only. The settings, authorisation
// and add answers come, as the system's do, on the centre's own answer thread.
#include "Platform/UIKit/DeviceProfile.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::Platform {

class OperationQueue;

struct UNNotification {
    UNNotification() = default;
    UNNotification(std::string identifier, bool pushTrigger)
        : mIdentifier(std::move(identifier)), mbPushTrigger(pushTrigger)
    {
    }

    std::string mIdentifier;  // the request's identifier
    bool mbPushTrigger = false; // true for a remote notification's trigger
    std::string mTitle;       // a local request's content
    std::string mBody;
    double mDate = 0.0;       // the centre's clock when it was delivered
};

// What a local notification shows: texts, the badge the application icon
// takes on delivery (none when negative) and the default sound.
struct UNMutableNotificationContent {
    std::string mTitle;
    std::string mBody;
    int32_t mBadge = -1;
    bool mbDefaultSound = false;
};

// Fires the interval after the request was added; repeating, again every
// interval after that.
struct UNTimeIntervalNotificationTrigger {
    double mTimeInterval = 0.0;
    bool mbRepeats = false;
};

// A local notification waiting for its time trigger.
struct UNNotificationRequest {
    std::string mIdentifier;
    UNMutableNotificationContent mContent;
    UNTimeIntervalNotificationTrigger mTrigger;
    double mFireDate = 0.0; // the centre's clock at the next delivery; set when added
};

// The shortest interval a repeating trigger takes, in seconds.
constexpr double kUNMinimumRepeatInterval = 60.0;

// Authorisation options.
enum : uint32_t {
    kUNAuthorizationOptionBadge = 1,
    kUNAuthorizationOptionSound = 2,
    kUNAuthorizationOptionAlert = 4,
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
    // Whether notifications are allowed, and the error's description (empty
    // when there was none).
    using AuthorizationHandler = std::function<void(bool granted, const std::string& error)>;
    // The error's description, empty when the request was added.
    using AddHandler = std::function<void(const std::string& error)>;

    static UNUserNotificationCenter& currentNotificationCenter();

    UNUserNotificationCenter();
    // Runs the answers still due, then ends the answer thread.
    ~UNUserNotificationCenter();
    UNUserNotificationCenter(const UNUserNotificationCenter&) = delete;
    UNUserNotificationCenter& operator=(const UNUserNotificationCenter&) = delete;

    void setDelegate(UNUserNotificationCenterDelegate* delegate) { mpDelegate = delegate; }
    UNUserNotificationCenterDelegate* delegate() const { return mpDelegate; }

    std::vector<UNNotification> deliveredNotifications();
    void removeAllDeliveredNotifications();

    // Adds a request; the handler (may be empty) is told on the answer
    // thread. Refused, as the system refuses them, are a trigger interval of
    // 0 or less and a repeating one under kUNMinimumRepeatInterval; else the
    // request falls due its interval from now on the centre's clock and
    // replaces a pending one of the same identifier. False when the answer
    // thread cannot take the answer.
    bool addNotificationRequest(const UNNotificationRequest& request, AddHandler handler);
    std::vector<UNNotificationRequest> pendingNotificationRequests();
    void removeAllPendingNotificationRequests();

    // The action categories the application registered (identifiers); each
    // call replaces the set and is counted.
    void setNotificationCategories(const std::vector<std::string>& categories);
    std::vector<std::string> notificationCategories();
    uint32_t categoryWriteCount();

    // Counted, with its options, and answered on the answer thread: a status
    // not yet determined becomes what the profile's answer says (allowed:
    // authorised, else denied), and the handler gets whether notifications
    // are allowed (any status but denied). False, with nothing asked, for an
    // empty handler.
    bool requestAuthorizationWithOptions(uint32_t options, AuthorizationHandler handler);
    uint32_t authorizationRequestCount() const { return mAuthorizationRequests; }
    uint32_t lastAuthorizationOptions() const { return mLastOptions; }
    // Answers the profile's authorisation status, as it is at the call, on
    // the answer thread; counted. False, with nothing asked, for an empty
    // handler.
    bool getNotificationSettings(SettingsHandler handler);
    uint32_t settingsRequestCount() const { return mSettingsRequests; }
    // Returns once every answer asked for so far has run. Not from an answer.
    void waitForAnswers();
    // True on the answer thread.
    bool isAnswerThread() const;

    // The centre's clock: the host's wall clock in seconds plus every advance.
    double now();
    // Moves the clock on and delivers every request now due, in the order of
    // their fire dates: each delivery is added to the delivered list and sets
    // the application badge to the content's badge; a repeating request is
    // delivered once per interval passed and stays pending, another one goes.
    // Answers what was delivered. Main thread (the badge is UIKit's).
    std::vector<UNNotification> advanceClock(double seconds);
    // The file the requests live in; empty without a device root.
    static std::string storePath();
    // Forgets what is held and reads the file of the current device root
    // again, as a new process would. An unreadable file holds nothing, with
    // one warning naming it, and is written again at the next change.
    void reload();

    // Adds a delivered notification.
    void injectDelivered(const UNNotification& notification);
    // Hands the delegate a response to the notification; false without a
    // delegate. The completion handler counts its calls (completionCount).
    bool injectResponse(const UNNotification& notification);
    // Asks the delegate how to present the notification; 0 without one.
    uint32_t injectPresentation(const UNNotification& notification);
    uint32_t completionCount() const { return mCompletions; }

    // No delegate, nothing delivered or pending, no categories, counts 0,
    // the clock back on the host's; the file is left as it is, neither read
    // nor written until reload (tests keep to memory unless they ask for
    // the file). The answers still due run first. Not from an answer.
    void reset();

private:
    bool answer(std::function<void()> job);
    // With mLock held.
    void loadLocked();
    void saveLocked();

    std::mutex mAnswersLock;
    std::unique_ptr<OperationQueue> mpAnswers; // made by the first request
    UNUserNotificationCenterDelegate* mpDelegate = nullptr;
    std::mutex mLock; // the fields below, and the file
    bool mbLoaded = false;
    bool mbFileBacked = true;
    double mClockOffset = 0.0;
    std::vector<UNNotification> mDelivered;
    std::vector<UNNotificationRequest> mPending;
    std::vector<std::string> mCategories;
    uint32_t mCategoryWrites = 0;
    uint32_t mCompletions = 0;
    std::atomic<uint32_t> mAuthorizationRequests{0};
    std::atomic<uint32_t> mLastOptions{0};
    std::atomic<uint32_t> mSettingsRequests{0};
};

// The notifications file's text for these requests and deliveries, and its
// reading: false for text that is not such a file (out then empty).
std::string writePendingNotifications(const std::vector<UNNotificationRequest>& pending,
                                      const std::vector<UNNotification>& delivered);
bool readPendingNotifications(const std::string& text, std::vector<UNNotificationRequest>& pending,
                              std::vector<UNNotification>& delivered);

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
