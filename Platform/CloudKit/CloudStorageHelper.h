#pragma once
// The platform side of cloud storage: the key-value store, the documents of
// the iCloud container and the CloudKit records of zone "DataStore" in the
// private database, one record of type "Data" per key (field "name": the
// key; field "contents": an asset holding the text). Creating the helper
// sets it all up (observers, the document query, the zone and the
// subscription, each made once per installation and remembered in the user
// defaults); what other devices change reaches the owner as events.
//
// On this host a poller looks at the account's store every 100 ms: it moves
// the document query on, hands the key-value store's external changes out,
// and, when another device changed a record, the subscription exists and the
// application registered for remote notifications, posts the remote
// notification broadcast with a CloudKit payload.
#include "Platform/CloudKit/CloudKit.h"
#include "Platform/CloudKit/MetadataQuery.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Kiv::Platform {

struct NSNotification;

// What the helper posts to; called from the helper's threads.
class CloudStorageHelperOwner {
public:
    virtual ~CloudStorageHelperOwner() = default;
    virtual void postKeyValuesChanged(const std::vector<std::string>& keys) = 0;
    virtual void postDocumentsUpdated(const std::vector<std::string>& names) = 0;
    virtual void postDataChanged() = 0;
    virtual void postDataExists(const std::string& key, bool exists) = 0;
    virtual void postDataStored(const std::string& key, bool ok) = 0;
    virtual void postDataLoaded(const std::string& key, const std::string& contents, bool ok) = 0;
};

constexpr const char kCloudStorageZoneName[] = "DataStore";
constexpr const char kCloudStorageRecordType[] = "Data";
constexpr const char kCloudStorageSubscriptionId[] = "data-subscription-id";
constexpr const char kCloudKitLastChangeTokenKey[] = "cloudKitLastChangeToken";
constexpr const char kCloudKitZoneCreatedKey[] = "isCloudKitZoneCreated";
constexpr const char kCloudKitDataSubscribedKey[] = "isCloudKitDataSubscribed";
constexpr const char kRemoteNotificationBroadcast[] =
    "application:didReceiveRemoteNotification:fetchCompletionHandler:";

class CloudStorageHelper {
public:
    // Sets everything up, in order, waiting for the zone and the
    // subscription; the owner may be null.
    explicit CloudStorageHelper(CloudStorageHelperOwner* owner);
    // Forgets the owner and itself, stops observing, stops the query and the
    // poller, then lets the operations already queued finish (they post
    // nothing; synchronous callers are still answered).
    ~CloudStorageHelper();
    CloudStorageHelper(const CloudStorageHelper&) = delete;
    CloudStorageHelper& operator=(const CloudStorageHelper&) = delete;

    // The helper that exists, or null.
    static CloudStorageHelper* current();

    // The container's "Documents" folder (ending in "/"), empty without an
    // iCloud container.
    std::string containerURL() const;
    // Documents "<name>.data" in the container; false or nothing without one.
    bool fileExists(const std::string& name) const;
    bool storeDataToFile(const std::string& text, const std::string& name);
    std::optional<std::string> loadFileData(const std::string& name) const;
    bool removeFile(const std::string& name);

    // Records. A synchronous call waits for CloudKit's answer and posts
    // nothing; an asynchronous one returns false at once and the answer
    // comes as an event (none for a removal).
    bool dataExists(const std::string& key, bool async);
    bool storeData(const std::string& text, const std::string& key, bool async);
    bool loadData(const std::string& key, std::string& output, bool async);
    bool removeData(const std::string& key, bool async);
    bool isAccountAvailable();

    // Notification handlers.
    void ubiquitousKeyValueStoreDidChange(const NSNotification& notification);
    void didFinishMetadataQuery(const NSNotification& notification);
    void handleNotification(const NSNotification& notification);

    void saveChangeToken(const CKServerChangeToken& token);
    void loadLastChangeToken();
    void notifyDataChanges();
    bool createZoneIfNeeded();
    bool createSubscriptionIfNeeded();

    bool hasCloudKit() const { return mbHasCloudKit; }
    std::optional<CKServerChangeToken> lastChangeToken() const;
    CKContainer& container() { return mContainer; }
    // One round of the poller, on the calling thread (tests).
    void pollNow();
    // Returns once the CloudKit operations queued so far have run (tests).
    void waitForOperations() { mContainer.waitForOperations(); }

    // The temporary file a store of `key` writes: "<key>.tmp" in the caches
    // folder, the key's bytes outside [A-Za-z0-9_.-] (and a leading ".")
    // written as "_" so it stays in that folder.
    static std::string temporaryFilePath(const std::string& key);

private:
    std::string documentPath(const std::string& name) const;
    void post(const std::function<void(CloudStorageHelperOwner&)>& call);
    void pollLoop();

    mutable std::mutex mStateMutex; // the owner, token, download sets
    CloudStorageHelperOwner* mpOwner = nullptr;
    std::set<std::string> mDownloadingFiles;
    std::set<std::string> mUpdatedFiles;
    std::optional<CKServerChangeToken> mLastChangeToken;
    std::atomic<bool> mbHasCloudKit{false};
    std::string mContainerFolder;
    NSMetadataQuery mQuery;
    bool mbQueryRunning = false;
    CKContainer mContainer;
    int64_t mPolledSequence = 0; // the poller's thread
    std::mutex mPollMutex;
    std::condition_variable mPollWake;
    bool mbPollStop = false;
    std::thread mPoller;
};

} // namespace Kiv::Platform
