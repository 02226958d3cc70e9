/*
 * Keeps the key-value store in the account's database and reports what other devices change there.
 * Each access goes through store(), which opens the database on demand, and pollExternalChanges
 * reads the change feed from the last sequence seen. One mutex guards the database, its folder and
 * that sequence; notifications are posted outside it.
 */
#include "Platform/CloudKit/UbiquitousKeyValueStore.h"

#include "Platform/CloudKit/CloudHost.h"
#include "Platform/UIKit/NotificationCenter.h"

namespace Kiv::Platform {

NSUbiquitousKeyValueStore& NSUbiquitousKeyValueStore::defaultStore()
{
    static NSUbiquitousKeyValueStore sStore;
    return sStore;
}

// The caller must hold mMutex. The folder is compared on every call, so a changed account setting
// closes the old database and opens the new one; after a failed open the next call tries again.
CloudDatabase* NSUbiquitousKeyValueStore::store()
{
    const std::string folder = CloudHost::accountFolder();
    if (mDatabase.isOpen() && folder == mFolder)
        return &mDatabase;
    mDatabase.close();
    mFolder = folder;
    if (!mDatabase.open(folder, CloudHost::deviceName()))
        return nullptr;
    // Starts at the end of the feed: if the latest sequence is 40, only changes from 41 on are
    // reported.
    mSeen = mDatabase.latestSequence();
    return &mDatabase;
}

bool NSUbiquitousKeyValueStore::synchronize()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return store() != nullptr;
}

std::optional<CloudDatabase::Value> NSUbiquitousKeyValueStore::objectForKey(const std::string& key)
{
    std::lock_guard<std::mutex> lock(mMutex);
    CloudDatabase* db = store();
    CloudDatabase::Value value;
    // No database, a failed read and an absent key all come back as nothing.
    if (!db || db->value(key, value) != CloudDatabase::kFetchFound)
        return std::nullopt;
    return value;
}

void NSUbiquitousKeyValueStore::write(const std::string& key, const CloudDatabase::Value& value)
{
    // Over quota the value is dropped and the key is reported to observers instead. This happens
    // before the lock is taken, so they may call the store again.
    if (CloudHost::settings().mFault == CloudHost::kFaultQuota) {
        postChange(kNSUbiquitousKeyValueStoreQuotaViolationChange, {key});
        return;
    }
    std::lock_guard<std::mutex> lock(mMutex);
    if (CloudDatabase* db = store())
        db->setValue(key, value);
}

void NSUbiquitousKeyValueStore::setBool(const std::string& key, bool value)
{
    write(key, CloudDatabase::Value{false, value ? 1.0 : 0.0, {}});
}

void NSUbiquitousKeyValueStore::setDouble(const std::string& key, double value)
{
    write(key, CloudDatabase::Value{false, value, {}});
}

void NSUbiquitousKeyValueStore::setString(const std::string& key, const std::string& value)
{
    write(key, CloudDatabase::Value{true, 0.0, value});
}

void NSUbiquitousKeyValueStore::removeObjectForKey(const std::string& key)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (CloudDatabase* db = store())
        db->removeValue(key);
}

void NSUbiquitousKeyValueStore::pollExternalChanges()
{
    std::vector<std::string> keys;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        CloudDatabase* db = store();
        std::vector<CloudDatabase::Change> changes;
        if (!db || !db->changesSince(mSeen, changes))
            return;
        for (const CloudDatabase::Change& change : changes) {
            // Moves on before the filter, so skipped changes are not read again. With 41 from this
            // device and 42 and 43 both setting "volume" elsewhere, "volume" is reported once and
            // mSeen ends at 43.
            mSeen = change.mSequence;
            if (change.mKind != CloudDatabase::kChangeValue || change.mDevice == db->device())
                continue;
            bool known = false;
            for (const std::string& key : keys)
                known = known || key == change.mName;
            if (!known)
                keys.push_back(change.mName);
        }
    }
    if (!keys.empty())
        postChange(kNSUbiquitousKeyValueStoreServerChange, keys);
}

void NSUbiquitousKeyValueStore::postChange(int32_t reason, const std::vector<std::string>& keys)
{
    NSNotification notification;
    notification.mName = kNSUbiquitousKeyValueStoreDidChangeExternallyNotification;
    notification.mpObject = this;
    std::vector<std::string> changed = keys;
    // The map holds the addresses of a parameter and a local, valid only until this function
    // returns, so observers must copy what they keep.
    notification.mUserInfo = {{kNSUbiquitousKeyValueStoreChangeReasonKey, &reason},
                              {kNSUbiquitousKeyValueStoreChangedKeysKey, &changed}};
    NSNotificationCenter::defaultCenter().post(notification);
}

} // namespace Kiv::Platform
