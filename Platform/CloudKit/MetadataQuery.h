#pragma once
// The ubiquitous-documents metadata query over the documents folder of the
// account (<account folder>/Documents/): its results are the "*.data" files
// there. A file this device wrote (noteLocalWrite) is current at once; one
// that another device wrote or changed shows "not downloaded" until a
// download is started, then "downloading" for one poll, then "current".
// Each poll that changes a result posts the update notification (object:
// the query); the first poll after start posts the gathering one. Any
// thread; the notifications go out on the polling thread.
#include <map>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <vector>

namespace Kiv::Platform {

constexpr const char kNSMetadataQueryDidFinishGatheringNotification[] = "NSMetadataQueryDidFinishGatheringNotification";
constexpr const char kNSMetadataQueryDidUpdateNotification[] = "NSMetadataQueryDidUpdateNotification";

enum NSMetadataUbiquitousItemDownloadingStatus {
    kNSMetadataUbiquitousItemDownloadingStatusNotDownloaded,
    kNSMetadataUbiquitousItemDownloadingStatusDownloaded,
    kNSMetadataUbiquitousItemDownloadingStatusCurrent,
};

struct NSMetadataItem {
    std::string mURL;
    NSMetadataUbiquitousItemDownloadingStatus mStatus = kNSMetadataUbiquitousItemDownloadingStatusCurrent;
    bool mbIsDownloading = false;
};

class NSMetadataQuery {
public:
    NSMetadataQuery() = default;
    NSMetadataQuery(const NSMetadataQuery&) = delete;
    NSMetadataQuery& operator=(const NSMetadataQuery&) = delete;

    // Watches the folder (ending in "/"); the files already there count as
    // current.
    void startQuery(const std::string& folder);
    void stopQuery();
    bool isStarted() const;
    void disableUpdates();
    void enableUpdates();
    std::vector<NSMetadataItem> results() const;

    // Starts the download of a result that is not downloaded; false for an
    // unknown URL.
    bool startDownloadingUbiquitousItem(const std::string& url);
    // This device wrote the file: it is current as it now is.
    void noteLocalWrite(const std::string& url);

    // Looks at the folder once and moves the downloads on.
    void poll();

private:
    struct Signature {
        off_t mSize = -1;
        long long mModified = -1;
        bool operator==(const Signature& other) const
        {
            return mSize == other.mSize && mModified == other.mModified;
        }
    };
    struct Entry {
        Signature mCurrent; // what this device has
        Signature mSeen;    // what the folder holds
        NSMetadataItem mItem;
        bool mbRequested = false;
    };
    static Signature signatureOf(const std::string& path);
    std::map<std::string, Signature> scan() const;

    mutable std::mutex mMutex;
    std::string mFolder;
    bool mbStarted = false;
    bool mbGathered = false;
    int mUpdatesDisabled = 0;
    std::map<std::string, Entry> mEntries;
};

} // namespace Kiv::Platform
