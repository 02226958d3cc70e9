#pragma once
// The iCloud stand-in's host settings, set like the host's other "--set
// key=value" values:
//   cloud_account     the signed-in account (default "local"; [A-Za-z0-9_.-],
//                     not "." or ".."): its store is <cloud root>/<account>/
//   cloud_device      this device's name in the account's change feed
//                     (default the device name)
//   cloud_fault       none (default), network (every CloudKit operation
//                     fails), quota (saves fail, key-value writes are
//                     refused) or no-account (no account is signed in)
//   icloud_container  1 (default) or 0: whether the documents container
//                     exists
//   cloud_poll_ms     how often the stand-in looks for other devices'
//                     changes (default 100; 0: only when asked, for tests)
// The cloud root itself is the host profile's (cloud_root).
#include "Platform/UIKit/UserNotifications.h"

#include <functional>
#include <string>

namespace Kiv::Platform::CloudHost {

enum Fault { kFaultNone, kFaultNetwork, kFaultQuota, kFaultNoAccount };

struct Settings {
    std::string mAccount;
    std::string mDevice; // empty: the host profile's device name
    Fault mFault = kFaultNone;
    bool mbContainer = true;
    int mPollMs = 100;
};

// False for an unknown key or a bad value (nothing changes then).
bool setValue(const std::string& key, const std::string& value);
// A copy of the current settings.
Settings settings();
// The device name the change feed records for this process.
std::string deviceName();
// <cloud root>/<account>/, empty when the cloud root cannot be had.
std::string accountFolder();
// The user's caches folder, ending in "/": $XDG_CACHE_HOME (else
// $HOME/.cache) /<bundle id>/; empty when it cannot be had.
std::string cachesFolder();

// Whether the application registered for remote notifications; the record
// change poller posts only while this answers true. Without a check set,
// the application counts as registered.
void setRemoteNotificationsCheck(std::function<bool()> check);
bool remoteNotificationsRegistered();

// Where the record change poller's pushes go: the host sets a poster that
// hands them to the application delegate on the main thread. Without one
// (false) the poller posts the delegate's broadcast itself.
using RemoteNotificationPoster = std::function<void(const RemoteNotificationPayload& payload)>;
void setRemoteNotificationPoster(RemoteNotificationPoster poster);
bool postRemoteNotification(const RemoteNotificationPayload& payload);

// Back to the defaults (tests).
void reset();

} // namespace Kiv::Platform::CloudHost
