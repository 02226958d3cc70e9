#pragma once
// CloudKit on the headless host: the default container, its private
// database and the operations the cloud storage helper runs, over the
// account's SQLite store (CloudDatabase). Every operation runs on the
// container's one worker thread ("CloudKit") and calls its completion
// there; once the container is going away an operation is answered at once
// on the caller's thread with code 20 (cancelled), so no waiter is left. The host's cloud_fault setting makes operations fail as they do on
// a phone without network (code 3), over quota (25, saves only) or without
// an account (9).
#include "Platform/CloudKit/CloudDatabase.h"
#include "Platform/Foundation/OperationQueue.h"

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kiv::Platform {

constexpr const char kCKErrorDomain[] = "CKErrorDomain";
enum CKErrorCode : int {
    kCKErrorNetworkUnavailable = 3,
    kCKErrorNotAuthenticated = 9,
    kCKErrorUnknownItem = 11,
    kCKErrorAssetFileNotFound = 16,
    kCKErrorQuotaExceeded = 25,
    kCKErrorAssetNotAvailable = 35,
};

struct NSError {
    std::string mDomain;
    int mCode = 0;
    std::string mLocalizedDescription;
};
using CKErrorResult = std::optional<NSError>;

enum CKAccountStatus : int {
    kCKAccountStatusCouldNotDetermine = 0,
    kCKAccountStatusAvailable = 1,
    kCKAccountStatusRestricted = 2,
    kCKAccountStatusNoAccount = 3,
};

// A file holding an asset's bytes. A downloaded asset's file is a cache file
// removed when the last copy of the asset goes.
class CKAsset {
public:
    CKAsset() = default;
    explicit CKAsset(const std::string& fileURL);
    const std::string& fileURL() const;
    bool isValid() const { return mpFile != nullptr; }

    // The cache file in <caches>/CloudKit/ of one version of a record's
    // asset: written from `bytes` unless this process has it already, and
    // removed when its last copy goes. Invalid when it cannot be written.
    static CKAsset downloaded(const std::string& record, int64_t version, const std::string& bytes);

private:
    struct File;
    std::shared_ptr<File> mpFile;
};

struct CKRecord {
    std::string mRecordType;
    std::string mRecordName;
    std::string mZoneName;
    std::string mName;  // the field "name"
    CKAsset mContents;  // the field "contents"
};

// The server's change token: the account feed's sequence number.
struct CKServerChangeToken {
    int64_t mSequence = 0;
};
// Keyed archiving with secure coding: only a well-formed archive of a token
// unarchives.
std::string archiveChangeToken(const CKServerChangeToken& token);
bool unarchiveChangeToken(const std::string& archive, CKServerChangeToken& token);

class CKContainer {
public:
    // The default container of the account of the host's settings, with its
    // worker thread; the account's store opens with the first operation.
    CKContainer();
    // Runs the operations already queued, then ends the worker.
    ~CKContainer();
    CKContainer(const CKContainer&) = delete;
    CKContainer& operator=(const CKContainer&) = delete;

    using AccountStatusHandler = std::function<void(CKAccountStatus status, const CKErrorResult& error)>;
    void accountStatus(AccountStatusHandler completion);

    // The private database's operations.
    using FetchRecordHandler = std::function<void(const std::optional<CKRecord>& record, const CKErrorResult& error)>;
    void fetchRecord(const std::string& zone, const std::string& recordName, FetchRecordHandler completion);
    using ModifyRecordsHandler = std::function<void(const CKErrorResult& error)>;
    void modifyRecords(const std::vector<CKRecord>& save, const std::string& zone,
                       const std::vector<std::string>& deleteNames, ModifyRecordsHandler completion);
    using SavedListHandler = std::function<void(const std::vector<std::string>& saved, const CKErrorResult& error)>;
    void modifyRecordZones(const std::vector<std::string>& zones, SavedListHandler completion);
    using FetchSubscriptionHandler = std::function<void(bool exists, const CKErrorResult& error)>;
    void fetchSubscription(const std::string& id, FetchSubscriptionHandler completion);
    void modifySubscriptions(const std::string& id, const std::string& zone, SavedListHandler completion);
    // The changes after `token` that other devices made: the token callback
    // with the newest sequence, then the changed-zone callback once per zone
    // that holds a changed record.
    using TokenHandler = std::function<void(const CKServerChangeToken& token)>;
    using ZoneChangedHandler = std::function<void(const std::string& zone)>;
    void fetchDatabaseChanges(const std::optional<CKServerChangeToken>& token, TokenHandler tokenUpdated,
                              ZoneChangedHandler zoneChanged);

    // Returns once every operation queued so far has run (tests).
    void waitForOperations() { mWorker.waitUntilAllOperationsAreFinished(); }
    bool isWorkerThread() const { return mWorker.isCurrent(); }
    // The account's store, opened on first use (null when it cannot be).
    CloudDatabase* database();

private:
    // The error every operation gets under the current fault, if any.
    CKErrorResult faultError(bool save) const;

    // The newest downloaded asset of each record (the worker's): a fetch of
    // an unchanged record shares its file.
    std::map<std::string, std::pair<int64_t, CKAsset>> mAssets;
    CloudDatabase mDatabase;
    OperationQueue mWorker;
};

} // namespace Kiv::Platform
