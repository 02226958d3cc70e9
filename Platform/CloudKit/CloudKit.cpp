/*
 * Runs the container's cloud operations one at a time on its worker and answers through
 * completions. An operation checks the configured fault, opens the account's database if needed,
 * does its reads or writes, and then calls its completion on the worker thread. Record contents
 * travel as files: a fetch writes them to a cache file held by a shared asset, and a save reads
 * them back from the file its asset names. The asset map is touched only inside queued operations,
 * so it has no lock. Change tokens are turned to text and back here, so callers can keep them
 * between runs.
 */
#include "Platform/CloudKit/CloudKit.h"

#include "KivBase/Log/Log.h"
#include "Platform/CloudKit/CloudHost.h"
#include "Platform/Foundation/FileManager.h"

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace Kiv::Platform {

namespace {

// Saved archives begin with this text. If it changes, tokens archived earlier no longer unarchive
// and their readers start without a token.
constexpr const char kTokenArchivePrefix[] = "bplist-kiv:CKServerChangeToken:";

NSError cloudError(int code, const char* description) { return NSError{kCKErrorDomain, code, description}; }

// A container that is going away answers at once, on the caller's thread.
NSError cancelledError() { return cloudError(20, "The operation was cancelled."); }

bool readFile(const std::string& path, std::string& bytes) { return readTextFile(path, bytes); }

} // namespace

// The shared state behind the copies of an asset. The destructor runs when the last copy goes and
// deletes the file only if it is owned, so an asset made from a caller's path leaves that file in
// place.
struct CKAsset::File {
    std::string mPath;
    bool mbOwned = false;
    ~File()
    {
        if (mbOwned)
            ::unlink(mPath.c_str());
    }
};

CKAsset::CKAsset(const std::string& fileURL) : mpFile(std::make_shared<File>())
{
    mpFile->mPath = fileURL;
}

const std::string& CKAsset::fileURL() const
{
    // The function returns a reference, so a default-constructed asset needs a string that
    // outlives the call.
    static const std::string kNone;
    return mpFile ? mpFile->mPath : kNone;
}

// Writes the bytes to a new cache file and returns an asset that owns it. If there is no caches
// folder, or the folder, the open or the write fails, it returns an invalid asset, which callers
// test with isValid().
CKAsset CKAsset::downloaded(const std::string& record, int64_t version, const std::string& bytes)
{
    // The counter makes each call in this process use a different name, so a new download does not
    // overwrite a file that an older asset still holds.
    static std::atomic<uint64_t> sNext{0};
    const std::string caches = CloudHost::cachesFolder();
    if (caches.empty())
        return CKAsset();
    const std::string folder = caches + "CloudKit/";
    if (!createFolderWithParents(folder))
        return CKAsset();
    // FNV-1a of the record's zone and name keeps any name inside the folder.
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : record)
        hash = (hash ^ c) * 1099511628211ull;
    char name[96];
    // The name holds the hash as 16 hex digits, then the version, the process id and the counter.
    // For version 7, process 412 and the third name made, it is "r", the 16 digits, then
    // "-7-412-2".
    std::snprintf(name, sizeof(name), "r%016" PRIx64 "-%" PRId64 "-%d-%" PRIu64, hash, version, int(::getpid()),
                  sNext.fetch_add(1));
    const std::string path = folder + name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return CKAsset();
    size_t written = 0;
    // write() may take only part of the bytes, so the loop goes on from where the last call ended.
    // An error or a zero result leaves `written` short, which is checked below.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0)
            break;
        written += size_t(n);
    }
    ::close(fd);
    CKAsset asset(path);
    // Ownership is set before the length check so that the early return destroys the asset and its
    // destructor deletes the half-written file.
    asset.mpFile->mbOwned = true;
    if (written != bytes.size())
        return CKAsset();
    return asset;
}

std::string archiveChangeToken(const CKServerChangeToken& token)
{
    return kTokenArchivePrefix + std::to_string(token.mSequence);
}

// Accepts the prefix followed by 1 to 19 decimal digits and nothing else; signs and spaces are
// refused. `token` is assigned only on success, so a caller's value survives a bad archive. For
// the digits "42" the sequence goes 0, 4, 42.
bool unarchiveChangeToken(const std::string& archive, CKServerChangeToken& token)
{
    const std::string prefix = kTokenArchivePrefix;
    if (archive.compare(0, prefix.size(), prefix) != 0 || archive.size() == prefix.size()
        || archive.size() > prefix.size() + 19)
        return false;
    int64_t sequence = 0;
    for (size_t i = prefix.size(); i < archive.size(); ++i) {
        const char c = archive[i];
        if (c < '0' || c > '9')
            return false;
        sequence = sequence * 10 + (c - '0');
    }
    token.mSequence = sequence;
    return true;
}

CKContainer::CKContainer() : mWorker("CloudKit") {}

// Queued operations capture `this` and use mAssets and mDatabase, so the worker has to end while
// those members still exist.
CKContainer::~CKContainer() { mWorker.stop(); }

// Opens the store on first use. A failed open is tried again by the next call, while an open store
// is kept even if the account setting changes later.
CloudDatabase* CKContainer::database()
{
    if (mDatabase.isOpen() || mDatabase.open(CloudHost::accountFolder(), CloudHost::deviceName()))
        return &mDatabase;
    return nullptr;
}

// Reads the setting on each call, so a changed fault applies from the next operation. The quota
// fault counts only when `save` is true: a modifyRecords call that only deletes passes false and
// still works when storage is full.
CKErrorResult CKContainer::faultError(bool save) const
{
    switch (CloudHost::settings().mFault) {
    case CloudHost::kFaultNetwork:
        return cloudError(kCKErrorNetworkUnavailable, "The Internet connection appears to be offline.");
    case CloudHost::kFaultNoAccount:
        return cloudError(kCKErrorNotAuthenticated, "No iCloud account is configured.");
    case CloudHost::kFaultQuota:
        if (save)
            return cloudError(kCKErrorQuotaExceeded, "The user's iCloud storage is full.");
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

void CKContainer::accountStatus(AccountStatusHandler completion)
{
    if (!completion)
        return;
    // The handler is shared between the queued lambda and this function. Had the lambda taken it
    // over, there would be nothing left to call when the queue refuses the operation.
    auto done = std::make_shared<AccountStatusHandler>(std::move(completion));
    const bool queued = mWorker.addOperation([this, done] {
        const AccountStatusHandler& completion = *done;
        const CloudHost::Fault fault = CloudHost::settings().mFault;
        if (fault == CloudHost::kFaultNetwork) {
            completion(kCKAccountStatusCouldNotDetermine, faultError(false));
            return;
        }
        // A missing account is a normal answer here, a status without an error, while the other
        // operations fail with kCKErrorNotAuthenticated. The quota fault still counts as
        // available.
        completion(fault == CloudHost::kFaultNoAccount ? kCKAccountStatusNoAccount : kCKAccountStatusAvailable,
                   std::nullopt);
    });
    if (!queued)
        (*done)(kCKAccountStatusCouldNotDetermine, cancelledError());
}

// The completion gets either a record or an error, not both. The version is looked up first, and
// the contents are read and written to a new cache file only if the cached asset cannot serve.
void CKContainer::fetchRecord(const std::string& zone, const std::string& recordName, FetchRecordHandler completion)
{
    if (!completion)
        return;
    auto done = std::make_shared<FetchRecordHandler>(std::move(completion));
    const bool queued = mWorker.addOperation([this, zone, recordName, done] {
        const FetchRecordHandler& completion = *done;
        if (CKErrorResult error = faultError(false)) {
            completion(std::nullopt, error);
            return;
        }
        CloudDatabase* db = database();
        CloudDatabase::Record stored;
        int64_t version = 0;
        // The contents are read only when this process has no file of the
        // record's current version.
        CloudDatabase::FetchResult result =
            db ? db->fetchRecordHeader(zone, recordName, stored, version) : CloudDatabase::kFetchFailed;
        const std::string assetKey = zone + "/" + recordName;
        auto cached = mAssets.find(assetKey);
        struct stat info {};
        // Reuse needs the same version and a file that still exists, since a cache file can be
        // removed from outside. With version 3 cached and version 4 in the store, the contents are
        // read again.
        const bool reuse = result == CloudDatabase::kFetchFound && cached != mAssets.end()
                           && cached->second.first == version
                           && ::stat(cached->second.second.fileURL().c_str(), &info) == 0;
        // The version is passed again, so that the cache entry is filed under the version
        // belonging to the contents read now, not the one the header lookup saw.
        if (result == CloudDatabase::kFetchFound && !reuse)
            result = db->fetchRecord(zone, recordName, stored, &version);
        if (result == CloudDatabase::kFetchFailed) {
            completion(std::nullopt, cloudError(kCKErrorNetworkUnavailable, "The cloud store cannot be read."));
            return;
        }
        if (result == CloudDatabase::kFetchMissing) {
            completion(std::nullopt, cloudError(kCKErrorUnknownItem, "Record not found"));
            return;
        }
        CKRecord record;
        record.mRecordType = stored.mType;
        record.mRecordName = recordName;
        record.mZoneName = zone;
        record.mName = stored.mNameField;
        if (reuse) {
            record.mContents = cached->second.second;
        } else {
            record.mContents = CKAsset::downloaded(assetKey, version, stored.mContents);
            // Replacing the entry drops the map's hold on the older asset, whose file goes once no
            // caller has a copy. After a failed download the entry is erased, so an outdated
            // version is not kept.
            if (record.mContents.isValid())
                mAssets[assetKey] = {version, record.mContents};
            else
                mAssets.erase(assetKey);
        }
        if (!record.mContents.isValid()) {
            completion(std::nullopt, cloudError(kCKErrorAssetNotAvailable, "The asset could not be downloaded."));
            return;
        }
        completion(record, std::nullopt);
    });
    if (!queued)
        (*done)(std::nullopt, cancelledError());
}

// Saves come first, then deletions, and the first error ends the work. If the second of three
// saves fails, the first stays written, and the third save and the deletions are not tried. The
// `zone` argument decides where records go; a record's own mZoneName is not read. The completion
// may be empty.
void CKContainer::modifyRecords(const std::vector<CKRecord>& save, const std::string& zone,
                                const std::vector<std::string>& deleteNames, ModifyRecordsHandler completion)
{
    auto done = std::make_shared<ModifyRecordsHandler>(std::move(completion));
    const bool queued = mWorker.addOperation([this, save, zone, deleteNames, done] {
        const ModifyRecordsHandler& completion = *done;
        CKErrorResult error = faultError(!save.empty());
        CloudDatabase* db = error ? nullptr : database();
        if (!error && !db)
            error = cloudError(kCKErrorNetworkUnavailable, "The cloud store cannot be opened.");
        for (size_t i = 0; !error && i < save.size(); ++i) {
            const CKRecord& record = save[i];
            CloudDatabase::Record stored{record.mRecordType, record.mRecordName, record.mName, {}};
            // The asset's file is read when the operation runs, not when it is queued, so it must
            // exist until the completion is called.
            if (!record.mContents.isValid() || !readFile(record.mContents.fileURL(), stored.mContents))
                error = cloudError(kCKErrorAssetFileNotFound, "The asset's file was not found.");
            else if (!db->hasZone(zone))
                error = cloudError(26, "Zone does not exist");
            else if (!db->saveRecord(zone, stored))
                error = cloudError(kCKErrorNetworkUnavailable, "The record could not be written.");
        }
        for (size_t i = 0; !error && i < deleteNames.size(); ++i)
            if (!db->deleteRecord(zone, deleteNames[i]))
                error = cloudError(kCKErrorNetworkUnavailable, "The record could not be removed.");
        if (completion)
            completion(error);
    });
    if (!queued && *done)
        (*done)(cancelledError());
}

// Writes the zones in order and stops at the first failure. With an error the completion gets an
// empty list, even if earlier zones were written.
void CKContainer::modifyRecordZones(const std::vector<std::string>& zones, SavedListHandler completion)
{
    auto done = std::make_shared<SavedListHandler>(std::move(completion));
    const bool queued = mWorker.addOperation([this, zones, done] {
        const SavedListHandler& completion = *done;
        std::vector<std::string> saved;
        CKErrorResult error = faultError(false);
        CloudDatabase* db = error ? nullptr : database();
        if (!error && !db)
            error = cloudError(kCKErrorNetworkUnavailable, "The cloud store cannot be opened.");
        for (size_t i = 0; !error && i < zones.size(); ++i) {
            if (db->saveZone(zones[i]))
                saved.push_back(zones[i]);
            else
                error = cloudError(kCKErrorNetworkUnavailable, "The zone could not be written.");
        }
        if (completion)
            completion(error ? std::vector<std::string>() : saved, error);
    });
    if (!queued && *done)
        (*done)({}, cancelledError());
}

void CKContainer::fetchSubscription(const std::string& id, FetchSubscriptionHandler completion)
{
    auto done = std::make_shared<FetchSubscriptionHandler>(std::move(completion));
    const bool queued = mWorker.addOperation([this, id, done] {
        const FetchSubscriptionHandler& completion = *done;
        CKErrorResult error = faultError(false);
        CloudDatabase* db = error ? nullptr : database();
        bool exists = false;
        if (!error && db)
            exists = db->hasSubscription(id);
        // A store that cannot be opened is answered like a missing subscription, because `exists`
        // is still false.
        if (!error && !exists)
            error = cloudError(kCKErrorUnknownItem, "Subscription not found");
        if (completion)
            completion(exists, error);
    });
    if (!queued && *done)
        (*done)(false, cancelledError());
}

void CKContainer::modifySubscriptions(const std::string& id, const std::string& zone, SavedListHandler completion)
{
    auto done = std::make_shared<SavedListHandler>(std::move(completion));
    const bool queued = mWorker.addOperation([this, id, zone, done] {
        const SavedListHandler& completion = *done;
        CKErrorResult error = faultError(false);
        CloudDatabase* db = error ? nullptr : database();
        if (!error && (!db || !db->saveSubscription(id, zone)))
            error = cloudError(kCKErrorNetworkUnavailable, "The subscription could not be written.");
        if (completion)
            completion(error ? std::vector<std::string>() : std::vector<std::string>{id}, error);
    });
    if (!queued && *done)
        (*done)({}, cancelledError());
}

// Neither callback runs on a fault, an unreadable store or a refused operation, so callers must
// not wait for one. The token callback comes before the zone callbacks.
void CKContainer::fetchDatabaseChanges(const std::optional<CKServerChangeToken>& token, TokenHandler tokenUpdated,
                                       ZoneChangedHandler zoneChanged)
{
    mWorker.addOperation([this, token, tokenUpdated = std::move(tokenUpdated), zoneChanged = std::move(zoneChanged)] {
        if (faultError(false))
            return;
        CloudDatabase* db = database();
        std::vector<CloudDatabase::Change> changes;
        if (!db || !db->changesSince(token ? token->mSequence : 0, changes))
            return;
        std::set<std::string> zones;
        // The newest sequence also moves past this device's own changes, but only record changes
        // from other devices name a zone. With token 5 and changes 6 (own), 7 and 8 (another
        // device, zone Z), the token becomes 8 and Z is reported once. This relies on the changes
        // coming in ascending order.
        int64_t newest = token ? token->mSequence : 0;
        for (const CloudDatabase::Change& change : changes) {
            newest = change.mSequence;
            if (change.mKind == CloudDatabase::kChangeRecord && change.mDevice != db->device())
                zones.insert(change.mZone);
        }
        // Without a token the callback runs even if the feed is empty, giving the caller sequence
        // 0 to start from. With a token it runs only when the sequence has moved.
        if (tokenUpdated && (!token || newest != token->mSequence))
            tokenUpdated(CKServerChangeToken{newest});
        if (zoneChanged)
            for (const std::string& zone : zones)
                zoneChanged(zone);
    });
}

} // namespace Kiv::Platform
