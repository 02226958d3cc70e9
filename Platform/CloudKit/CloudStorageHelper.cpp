/*
 * Gives one owner access to key-value changes, iCloud documents and CloudKit records, and tells it
 * when other devices change them. Record calls go to the container's worker; a synchronous call
 * waits for the completion, while an asynchronous one returns false at once and most report later
 * through the owner. A poller thread watches the account's feed and raises a remote notification,
 * which leads to a fetch from the saved token and then to the owner. mStateMutex guards the owner,
 * token and file sets, and mPollMutex the poller's state. Synchronous calls must not run on the
 * worker thread, which would wait for itself.
 */
#include "Platform/CloudKit/CloudStorageHelper.h"

#include "KivBase/Files/AtomicWrite.h"
#include "Platform/CloudKit/CloudHost.h"
#include "Platform/CloudKit/UbiquitousKeyValueStore.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UIKit/NSLog.h"
#include "Platform/UIKit/NotificationCenter.h"
#include "Platform/UIKit/UserNotifications.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace Kiv::Platform {

namespace {


// Guards gpCurrent, which points to the helper constructed last, or is null once that one is
// destroyed.
std::mutex gCurrentMutex;
CloudStorageHelper* gpCurrent = nullptr;

// A synchronous call's wait for its completion.
class Signal {
public:
    void signal()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // The flag remembers a completion that arrives before the caller starts to wait, which a
        // bare notification would lose. It is not reset, so a Signal serves one call only.
        mbDone = true;
        mChanged.notify_all();
    }
    void wait()
    {
        std::unique_lock<std::mutex> lock(mMutex);
        mChanged.wait(lock, [this] { return mbDone; });
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    bool mbDone = false;
};

// Held by shared_ptr in both the caller and the completion, because an asynchronous caller
// returns, and drops its copy, before the completion may have run. The result is set before the
// signal, so a woken caller reads the final value.
struct CallState {
    std::atomic<bool> mbResult{false};
    Signal mSignal;
};

bool writeAtomically(const std::string& path, const std::string& text)
{
    return Kiv::Base::writeFileAtomically(path, text);
}

// Turns a document's path back into the name documentPath() was given. "/docs/save.1.data" becomes
// "save.1.data" and then "save.1", as only the last extension is cut.
std::string lastPathComponentWithoutExtension(const std::string& url)
{
    const size_t slash = url.rfind('/');
    std::string name = slash == std::string::npos ? url : url.substr(slash + 1);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// The notification center takes a plain function and an observer pointer, so this and the two
// functions below pass the call on to the helper. The helper must therefore be removed as an
// observer before it is gone.
void onKeyValueChange(void* observer, const NSNotification& notification)
{
    static_cast<CloudStorageHelper*>(observer)->ubiquitousKeyValueStoreDidChange(notification);
}

void onMetadataQuery(void* observer, const NSNotification& notification)
{
    static_cast<CloudStorageHelper*>(observer)->didFinishMetadataQuery(notification);
}

void onRemoteNotification(void* observer, const NSNotification& notification)
{
    static_cast<CloudStorageHelper*>(observer)->handleNotification(notification);
}

} // namespace

// Blocks until the worker has answered the zone and subscription requests, so it must not run on
// that worker.
CloudStorageHelper::CloudStorageHelper(CloudStorageHelperOwner* owner)
{
    // 1-2: the current helper and its owner; the URL sets start empty.
    {
        std::lock_guard<std::mutex> lock(gCurrentMutex);
        gpCurrent = this;
    }
    mpOwner = owner;
    // 3: the key-value store.
    NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
    // Registered before synchronize(), so that a change posted from then on reaches this helper.
    center.addObserver(this, &onKeyValueChange, kNSUbiquitousKeyValueStoreDidChangeExternallyNotification);
    NSUbiquitousKeyValueStore::defaultStore().synchronize();
    // 4: the documents folder and its query.
    if (CloudHost::settings().mbContainer) {
        const std::string account = CloudHost::accountFolder();
        if (!account.empty())
            mContainerFolder = account + "Documents/";
    }
    const std::string folder = containerURL();
    if (!folder.empty()) {
        struct stat info {};
        if (::stat(folder.c_str(), &info) != 0 && !createFolderWithParents(folder))
            NSLog("failed to create iCloud drive path %s", std::strerror(errno));
        center.addObserver(this, &onMetadataQuery, kNSMetadataQueryDidFinishGatheringNotification);
        center.addObserver(this, &onMetadataQuery, kNSMetadataQueryDidUpdateNotification);
        mQuery.startQuery(folder);
        mbQueryRunning = true;
    }
    // 5-8: CloudKit.
    mbHasCloudKit = true;
    // The token is loaded first because the poller's starting point below depends on it. The zone
    // comes before the subscription, which names that zone.
    loadLastChangeToken();
    createZoneIfNeeded();
    createSubscriptionIfNeeded();
    // 9: record changes from other devices.
    center.addObserver(this, &onRemoteNotification, kRemoteNotificationBroadcast);

    // The poller starts where this device's token left off.
    {
        std::lock_guard<std::mutex> lock(mStateMutex);
        // -1 stands for "no token", since 0 is a valid sequence.
        mPolledSequence = mLastChangeToken ? mLastChangeToken->mSequence : -1;
    }
    if (mPolledSequence < 0) {
        // Without a token, polling starts at the end of the feed, so changes already there raise
        // no notification. A saved token 12 means changes after 12 are looked at; with no token
        // and a latest sequence of 40, those after 40.
        CloudDatabase* db = mContainer.database();
        mPolledSequence = db ? db->latestSequence() : 0;
    }
    // Started last, because the thread uses the query, the container and mPolledSequence set up
    // above. With an interval of 0 or less no thread runs, and changes are noticed only when
    // pollNow() is called.
    if (CloudHost::settings().mPollMs > 0)
        mPoller = std::thread([this] { pollLoop(); });
}

// The order matters: the owner is cut off, the poller ends, the observers go, and then the
// container's operations are waited for. Removing the observers before that wait keeps
// handleNotification() from queueing more work. It must not run on the worker thread or inside an
// owner callback, as it would wait for itself.
CloudStorageHelper::~CloudStorageHelper()
{
    {
        std::lock_guard<std::mutex> lock(gCurrentMutex);
        if (gpCurrent == this)
            gpCurrent = nullptr;
    }
    {
        // Owner callbacks run under this mutex, so taking it waits for one in progress. After this
        // block no further callback reaches the owner.
        std::lock_guard<std::mutex> lock(mStateMutex);
        mpOwner = nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(mPollMutex);
        // Set under the mutex so that pollLoop() cannot miss the wake-up between testing the flag
        // and going to sleep.
        mbPollStop = true;
        mPollWake.notify_all();
    }
    if (mPoller.joinable())
        mPoller.join();
    NSNotificationCenter::defaultCenter().removeObserver(this);
    if (mbQueryRunning)
        mQuery.stopQuery();
    // Completions capture `this`, so the helper must stay whole until the operations have run.
    mContainer.waitForOperations();
}

CloudStorageHelper* CloudStorageHelper::current()
{
    std::lock_guard<std::mutex> lock(gCurrentMutex);
    return gpCurrent;
}

// Calls the owner with mStateMutex held, so the owner cannot be detached during the call. The
// mutex is not recursive: a callback must not call a helper method that locks it, and should
// return quickly, since other users of the state wait.
void CloudStorageHelper::post(const std::function<void(CloudStorageHelperOwner&)>& call)
{
    std::lock_guard<std::mutex> lock(mStateMutex);
    if (mpOwner)
        call(*mpOwner);
}

std::string CloudStorageHelper::containerURL() const { return mContainerFolder; }

// Maps a name to a file directly inside the documents folder, so "save" becomes "save.data" there.
// An empty result means the name is refused or there is no container. A slash would reach into
// another folder, and a zero byte would cut the path short when it is passed as a C string.
std::string CloudStorageHelper::documentPath(const std::string& name) const
{
    const std::string folder = containerURL();
    if (folder.empty() || name.empty() || name.find('/') != std::string::npos || name == "." || name == ".."
        || name.find('\0') != std::string::npos)
        return std::string();
    return folder + name + ".data";
}

bool CloudStorageHelper::fileExists(const std::string& name) const
{
    const std::string path = documentPath(name);
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

bool CloudStorageHelper::storeDataToFile(const std::string& text, const std::string& name)
{
    const std::string path = documentPath(name);
    if (path.empty())
        return false;
    if (!writeAtomically(path, text)) {
        NSLog("Failed to write iCloud document: %s", std::strerror(errno));
        return false;
    }
    // Reached only after a successful write, so the query is not told of a write that failed.
    mQuery.noteLocalWrite(path);
    return true;
}

// An empty file counts as a failed read. A document stored with empty text therefore exists for
// fileExists() but gives nullopt here.
std::optional<std::string> CloudStorageHelper::loadFileData(const std::string& name) const
{
    const std::string path = documentPath(name);
    if (path.empty())
        return std::nullopt;
    std::string text;
    if (!readTextFile(path, text) || text.empty()) {
        NSLog("Failed to read iCloud document: %s", "The file could not be read.");
        return std::nullopt;
    }
    return text;
}

bool CloudStorageHelper::removeFile(const std::string& name)
{
    const std::string path = documentPath(name);
    if (path.empty())
        return false;
    if (::unlink(path.c_str()) != 0) {
        NSLog("Failed to delete iCloud document: %s", std::strerror(errno));
        return false;
    }
    return true;
}

// Makes a file name from a key by replacing each byte outside letters, digits, '_', '-' and '.'
// with '_'. A leading dot is replaced too: "a/b.c" becomes "a_b.c.tmp" and ".x" becomes "_x.tmp".
// An empty result means there is no caches folder.
std::string CloudStorageHelper::temporaryFilePath(const std::string& key)
{
    const std::string caches = CloudHost::cachesFolder();
    if (caches.empty())
        return caches;
    std::string name = key;
    for (size_t i = 0; i < name.size(); ++i) {
        char& c = name[i];
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
                           || c == '-' || (c == '.' && i > 0);
        if (!plain)
            c = '_';
    }
    return caches + name + ".tmp";
}

// Uses a full record fetch, so a record whose asset cannot be put in the cache also counts as not
// existing.
bool CloudStorageHelper::dataExists(const std::string& key, bool async)
{
    if (!mbHasCloudKit) {
        if (async)
            post([&key](CloudStorageHelperOwner& owner) { owner.postDataExists(key, false); });
        return false;
    }
    auto state = std::make_shared<CallState>();
    // The key is captured by value because an asynchronous caller's string may be gone when the
    // completion runs.
    mContainer.fetchRecord(kCloudStorageZoneName, key,
                           [this, state, key, async](const std::optional<CKRecord>& record, const CKErrorResult& error) {
                               state->mbResult = record && !error;
                               if (async) {
                                   const bool exists = state->mbResult;
                                   post([&](CloudStorageHelperOwner& owner) { owner.postDataExists(key, exists); });
                               } else {
                                   state->mSignal.signal();
                               }
                           });
    if (!async)
        state->mSignal.wait();
    // An asynchronous call answers false at once, however soon its
    // operation finishes.
    return !async && state->mbResult;
}

// Writes the text to a temporary file, fetches the record, puts the file in as its contents and
// saves it. These are two container operations, the second queued from the first one's completion,
// and a synchronous caller waits for both.
bool CloudStorageHelper::storeData(const std::string& text, const std::string& key, bool async)
{
    auto fail = [this, &key, async] {
        if (async)
            post([&key](CloudStorageHelperOwner& owner) { owner.postDataStored(key, false); });
        return false;
    };
    if (!mbHasCloudKit)
        return fail();
    const std::string temporary = temporaryFilePath(key);
    // modifyRecords() takes contents as a file, so the text must be on disk before the operation
    // is queued. The asset made from this path does not own it, so the file stays after the save
    // and the next store under this key replaces it.
    if (temporary.empty() || !createFolderWithParents(CloudHost::cachesFolder()) || !writeAtomically(temporary, text))
        return fail();

    auto state = std::make_shared<CallState>();
    // Each path through the completions must end in one call of this, or a synchronous caller
    // would wait forever.
    auto finish = [this, state, key, async] {
        if (async) {
            const bool ok = state->mbResult;
            post([&](CloudStorageHelperOwner& owner) { owner.postDataStored(key, ok); });
        } else {
            state->mSignal.signal();
        }
    };
    mContainer.fetchRecord(
        kCloudStorageZoneName, key,
        [this, state, key, temporary, finish](const std::optional<CKRecord>& fetched, const CKErrorResult& error) {
            // The destructor clears the current helper before it waits for the operations. A fetch
            // that ends when no helper is current stops here and does not queue a save.
            if (!current()) {
                finish();
                return;
            }
            std::optional<CKRecord> record = fetched;
            if (error) {
                NSLog("Failed to fetch iCloud record while preparing to store data. Error: '%s'",
                      error->mLocalizedDescription.c_str());
                // These errors mean the record or its old contents are not there, which does not
                // matter as the contents are replaced anyway. A missing record (code 11) leads to
                // a new one, while a network error (code 3) ends the call with false.
                const bool tolerated = error->mDomain == kCKErrorDomain
                                       && (error->mCode == kCKErrorUnknownItem || error->mCode == kCKErrorAssetFileNotFound
                                           || error->mCode == kCKErrorAssetNotAvailable);
                if (!tolerated) {
                    finish();
                    return;
                }
                record.reset();
            }
            if (!record) {
                record = CKRecord{};
                record->mRecordType = kCloudStorageRecordType;
                record->mRecordName = key;
                record->mZoneName = kCloudStorageZoneName;
            }
            record->mContents = CKAsset(temporary);
            record->mName = key;
            // This runs on the worker, so it may only queue the save and must not wait for it; the
            // save cannot start until this completion returns.
            mContainer.modifyRecords({*record}, kCloudStorageZoneName, {}, [state, finish](const CKErrorResult& saveError) {
                if (saveError)
                    NSLog("Failed to store iCloud record: %s", saveError->mLocalizedDescription.c_str());
                else
                    state->mbResult = true;
                finish();
            });
        });
    if (!async)
        state->mSignal.wait();
    return !async && state->mbResult;
}

// A synchronous call overwrites `output` with the text, or with an empty string if the fetch or
// read fails. Unlike loadFileData(), empty contents count as success.
bool CloudStorageHelper::loadData(const std::string& key, std::string& output, bool async)
{
    if (!mbHasCloudKit) {
        if (async)
            post([&key](CloudStorageHelperOwner& owner) { owner.postDataLoaded(key, "", false); });
        return false;
    }
    auto state = std::make_shared<CallState>();
    // An asynchronous completion must not write to `output`, which may be gone by then, and passes
    // the text to the owner instead. A synchronous caller is blocked, so the pointer stays valid
    // until the signal.
    std::string* target = async ? nullptr : &output;
    mContainer.fetchRecord(
        kCloudStorageZoneName, key,
        [this, state, key, async, target](const std::optional<CKRecord>& record, const CKErrorResult& error) {
            std::string text;
            if (record && !error) {
                // The file is read inside the completion, while the record's asset keeps it from
                // being deleted.
                if (!record->mContents.isValid() || !readTextFile(record->mContents.fileURL(), text)) {
                    NSLog("Failed to load iCloud record: %s", "The record's asset could not be read.");
                    text.clear();
                } else {
                    state->mbResult = true;
                }
            } else {
                NSLog("Failed to load iCloud record: %s", error ? error->mLocalizedDescription.c_str() : "no record");
            }
            if (async) {
                const bool ok = state->mbResult;
                post([&](CloudStorageHelperOwner& owner) { owner.postDataLoaded(key, text, ok); });
            } else {
                *target = text;
                state->mSignal.signal();
            }
        });
    if (!async)
        state->mSignal.wait();
    return !async && state->mbResult;
}

// The only record call whose asynchronous form does not report to the owner; a failure is just
// logged. `this` is not captured, as the completion uses only the shared state.
bool CloudStorageHelper::removeData(const std::string& key, bool async)
{
    if (!mbHasCloudKit)
        return false;
    auto state = std::make_shared<CallState>();
    mContainer.modifyRecords({}, kCloudStorageZoneName, {key}, [state, async](const CKErrorResult& error) {
        if (error)
            NSLog("Failed to remove iCloud record: %s", error->mLocalizedDescription.c_str());
        else
            state->mbResult = true;
        if (!async)
            state->mSignal.signal();
    });
    if (!async)
        state->mSignal.wait();
    return !async && state->mbResult;
}

// Has no asynchronous form and blocks until the worker answers, so it also waits for the
// operations queued before it.
bool CloudStorageHelper::isAccountAvailable()
{
    if (!mbHasCloudKit)
        return false;
    auto state = std::make_shared<CallState>();
    mContainer.accountStatus([state](CKAccountStatus status, const CKErrorResult& error) {
        state->mbResult = !error && status == kCKAccountStatusAvailable;
        state->mSignal.signal();
    });
    state->mSignal.wait();
    return state->mbResult;
}

// Passes on changes of the default store only. A notification without a reason, or one about a
// quota violation, is dropped; one without a key list reaches the owner with an empty list.
void CloudStorageHelper::ubiquitousKeyValueStoreDidChange(const NSNotification& notification)
{
    if (notification.mpObject != &NSUbiquitousKeyValueStore::defaultStore())
        return;
    const auto* reason = static_cast<const int32_t*>(notification.value(kNSUbiquitousKeyValueStoreChangeReasonKey));
    if (!reason || *reason == kNSUbiquitousKeyValueStoreQuotaViolationChange)
        return;
    const auto* keys =
        static_cast<const std::vector<std::string>*>(notification.value(kNSUbiquitousKeyValueStoreChangedKeysKey));
    const std::vector<std::string> changed = keys ? *keys : std::vector<std::string>();
    post([&changed](CloudStorageHelperOwner& owner) { owner.postKeyValuesChanged(changed); });
}

// Collects files that are downloading and reports them together once none is left. If A and B are
// both downloading and A finishes first, nothing is posted; when B finishes, the owner gets both
// names. A file that is already current when first seen is not reported, because it was not
// entered in mUpdatedFiles.
void CloudStorageHelper::didFinishMetadataQuery(const NSNotification& notification)
{
    if (notification.mpObject != &mQuery)
        return;
    // Keeps the results from changing while they are walked. No path may leave before
    // enableUpdates() at the end, or the query would stay disabled.
    mQuery.disableUpdates();
    std::vector<std::string> names;
    {
        std::lock_guard<std::mutex> lock(mStateMutex);
        for (const NSMetadataItem& item : mQuery.results()) {
            if (item.mStatus == kNSMetadataUbiquitousItemDownloadingStatusCurrent) {
                mDownloadingFiles.erase(item.mURL);
            } else if (item.mbIsDownloading) {
                mDownloadingFiles.insert(item.mURL);
                mUpdatedFiles.insert(item.mURL);
            } else if (item.mStatus == kNSMetadataUbiquitousItemDownloadingStatusNotDownloaded) {
                // A file whose download cannot be started is not added to the sets here, so it
                // does not hold back the report of the others.
                if (mQuery.startDownloadingUbiquitousItem(item.mURL)) {
                    mDownloadingFiles.insert(item.mURL);
                    mUpdatedFiles.insert(item.mURL);
                } else {
                    NSLog("Failed to start iCloud download %s", "The file is gone.");
                }
            }
        }
        if (!mUpdatedFiles.empty() && mDownloadingFiles.empty()) {
            for (const std::string& url : mUpdatedFiles)
                names.push_back(lastPathComponentWithoutExtension(url));
            mUpdatedFiles.clear();
            // Calls the owner directly because mStateMutex is already held; going through post()
            // would lock it a second time and hang.
            if (mpOwner)
                mpOwner->postDocumentsUpdated(names);
        }
    }
    mQuery.enableUpdates();
}

// Reacts only to payloads that carry a CloudKit subscription id. The fetch runs later on the
// worker: it stores the new token first and then, if the storage zone changed, tells the owner
// once.
void CloudStorageHelper::handleNotification(const NSNotification& notification)
{
    const auto* payload = static_cast<const RemoteNotificationPayload*>(notification.value("userInfo"));
    if (!payload || !payload->mCloudKitSubscriptionId)
        return;
    mContainer.fetchDatabaseChanges(
        lastChangeToken(), [this](const CKServerChangeToken& token) { saveChangeToken(token); },
        [this](const std::string& zone) {
            if (zone == kCloudStorageZoneName)
                notifyDataChanges();
        });
}

// Keeps the token in memory for the next fetch and in the user defaults for the next run. The
// defaults are written after the lock is released, so other users of the state do not wait for
// them.
void CloudStorageHelper::saveChangeToken(const CKServerChangeToken& token)
{
    {
        std::lock_guard<std::mutex> lock(mStateMutex);
        mLastChangeToken = token;
    }
    NSUserDefaults::standardUserDefaults().setString(kCloudKitLastChangeTokenKey, archiveChangeToken(token));
}

// A missing or malformed archive leaves no token. The next fetch of changes then starts from
// sequence 0, while the poller starts from the feed's latest.
void CloudStorageHelper::loadLastChangeToken()
{
    std::string archive;
    CKServerChangeToken token;
    if (!NSUserDefaults::standardUserDefaults().stringForKey(kCloudKitLastChangeTokenKey, archive)
        || !unarchiveChangeToken(archive, token))
        return;
    std::lock_guard<std::mutex> lock(mStateMutex);
    mLastChangeToken = token;
}

std::optional<CKServerChangeToken> CloudStorageHelper::lastChangeToken() const
{
    std::lock_guard<std::mutex> lock(mStateMutex);
    return mLastChangeToken;
}

void CloudStorageHelper::notifyDataChanges()
{
    post([](CloudStorageHelperOwner& owner) { owner.postDataChanged(); });
}

// The flag in the user defaults spares the request once the zone has been made. It is set only on
// success, so a failed attempt is repeated by the next call.
bool CloudStorageHelper::createZoneIfNeeded()
{
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    if (defaults.boolForKey(kCloudKitZoneCreatedKey, false))
        return true;
    auto state = std::make_shared<CallState>();
    mContainer.modifyRecordZones({kCloudStorageZoneName},
                                 [state](const std::vector<std::string>& saved, const CKErrorResult& error) {
                                     if (error)
                                         NSLog("Failed creating new iCloud zone: %s",
                                               error->mLocalizedDescription.c_str());
                                     state->mbResult = !error && !saved.empty();
                                     state->mSignal.signal();
                                 });
    state->mSignal.wait();
    if (state->mbResult)
        defaults.setBool(kCloudKitZoneCreatedKey, true);
    return state->mbResult;
}

// Looks the subscription up before creating it, so one already in the account only sets the local
// flag. A failed lookup, whatever its error, goes on to the save, and that result decides the
// answer.
bool CloudStorageHelper::createSubscriptionIfNeeded()
{
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    if (defaults.boolForKey(kCloudKitDataSubscribedKey, false))
        return true;
    auto found = std::make_shared<CallState>();
    mContainer.fetchSubscription(kCloudStorageSubscriptionId, [found](bool exists, const CKErrorResult& error) {
        found->mbResult = exists && !error;
        found->mSignal.signal();
    });
    found->mSignal.wait();
    if (found->mbResult) {
        defaults.setBool(kCloudKitDataSubscribedKey, true);
        return true;
    }
    auto state = std::make_shared<CallState>();
    mContainer.modifySubscriptions(kCloudStorageSubscriptionId, kCloudStorageZoneName,
                                   [state](const std::vector<std::string>& saved, const CKErrorResult& error) {
                                       if (error)
                                           NSLog("Failed creating iCloud subscription: %s",
                                                 error->mLocalizedDescription.c_str());
                                       state->mbResult = !error && !saved.empty();
                                       state->mSignal.signal();
                                   });
    state->mSignal.wait();
    if (state->mbResult)
        defaults.setBool(kCloudKitDataSubscribedKey, true);
    return state->mbResult;
}

void CloudStorageHelper::pollNow()
{
    // The key-value store and the document query are polled before the checks below, so a CloudKit
    // fault does not hold them up.
    NSUbiquitousKeyValueStore::defaultStore().pollExternalChanges();
    if (mbQueryRunning)
        mQuery.poll();

    CloudDatabase* db = mContainer.database();
    std::vector<CloudDatabase::Change> changes;
    // Returning before mPolledSequence moves means changes made during a fault are still found by
    // the first poll after it ends.
    if (!db || CloudHost::settings().mFault != CloudHost::kFaultNone)
        return;
    // The mutex is held only to copy the sequence, not while the database is read or a
    // notification is delivered.
    int64_t polled = 0;
    {
        std::lock_guard<std::mutex> lock(mPollMutex);
        polled = mPolledSequence;
    }
    if (!db->changesSince(polled, changes) || changes.empty())
        return;
    bool foreign = false;
    for (const CloudDatabase::Change& change : changes)
        foreign = foreign || (change.mKind == CloudDatabase::kChangeRecord && change.mDevice != db->device());
    {
        std::lock_guard<std::mutex> lock(mPollMutex);
        // Moves on even if the changes are this device's own or no notification follows, so they
        // are not looked at again. From 10, with changes 11 (own) and 12 (another device), it
        // becomes 12 and one notification covers both.
        mPolledSequence = changes.back().mSequence;
    }
    if (!foreign || !db->hasSubscription(kCloudStorageSubscriptionId) || !CloudHost::remoteNotificationsRegistered())
        return;
    RemoteNotificationPayload payload;
    payload.mCloudKitSubscriptionId = kCloudStorageSubscriptionId;
    // True ends the work here; otherwise the notification is posted directly to the center, where
    // handleNotification() is registered for it.
    if (CloudHost::postRemoteNotification(payload))
        return;
    NSNotification notification;
    notification.mName = kRemoteNotificationBroadcast;
    // The notification carries the address of a local variable, so observers must read the payload
    // during delivery and not keep the pointer.
    notification.mUserInfo = {{"userInfo", &payload}};
    NSNotificationCenter::defaultCenter().post(notification);
}

// Waits one interval before each poll, the first included. The interval is read again each round,
// so a changed setting applies from the next wait.
void CloudStorageHelper::pollLoop()
{
    std::unique_lock<std::mutex> lock(mPollMutex);
    while (!mbPollStop) {
        const auto interval = std::chrono::milliseconds(CloudHost::settings().mPollMs);
        mPollWake.wait_for(lock, interval, [this] { return mbPollStop; });
        if (mbPollStop)
            break;
        // pollNow() locks this mutex itself, and the destructor needs it to set the stop flag, so
        // it must be free during the poll. The flag is tested again after relocking, so a stop
        // that comes during a poll ends the loop without another wait.
        lock.unlock();
        pollNow();
        lock.lock();
    }
}

} // namespace Kiv::Platform
