#pragma once
// The ubiquitous key-value store over the account's cloud store: values
// written here reach the account's database at once (so there is nothing to
// push when synchronising) and other devices' writes are found by a poll,
// which posts the store's external-change notification (object: the store)
// with reason 0 and exactly the changed keys. Under cloud_fault=quota a
// write is refused and the notification carries reason 2 instead. Any
// thread.
#include "Platform/CloudKit/CloudDatabase.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Kiv::Platform {

constexpr const char kNSUbiquitousKeyValueStoreDidChangeExternallyNotification[] =
    "NSUbiquitousKeyValueStoreDidChangeExternallyNotification";
// User-info keys: the reason (an int32_t) and the changed keys (a
// std::vector<std::string>).
constexpr const char kNSUbiquitousKeyValueStoreChangeReasonKey[] = "NSUbiquitousKeyValueStoreChangeReasonKey";
constexpr const char kNSUbiquitousKeyValueStoreChangedKeysKey[] = "NSUbiquitousKeyValueStoreChangedKeysKey";
enum NSUbiquitousKeyValueStoreChangeReason : int32_t {
    kNSUbiquitousKeyValueStoreServerChange = 0,
    kNSUbiquitousKeyValueStoreInitialSyncChange = 1,
    kNSUbiquitousKeyValueStoreQuotaViolationChange = 2,
    kNSUbiquitousKeyValueStoreAccountChange = 3,
};

class NSUbiquitousKeyValueStore {
public:
    static NSUbiquitousKeyValueStore& defaultStore();

    // The stored entry, if any.
    std::optional<CloudDatabase::Value> objectForKey(const std::string& key);
    void setBool(const std::string& key, bool value);
    void setDouble(const std::string& key, double value);
    void setString(const std::string& key, const std::string& value);
    void removeObjectForKey(const std::string& key);
    // Opens the store of the current account (again, when the host's
    // account or cloud root changed) and takes the feed's end as seen.
    bool synchronize();

    // Posts the notification for other devices' changes since the last
    // poll (none when there are none).
    void pollExternalChanges();

private:
    NSUbiquitousKeyValueStore() = default;
    // The open store of the current account, or null.
    CloudDatabase* store();
    void write(const std::string& key, const CloudDatabase::Value& value);
    void postChange(int32_t reason, const std::vector<std::string>& keys);

    std::mutex mMutex;
    CloudDatabase mDatabase;
    std::string mFolder;
    int64_t mSeen = 0;
};

} // namespace Kiv::Platform
