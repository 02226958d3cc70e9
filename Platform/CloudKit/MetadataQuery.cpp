/*
 * Rescans one folder and turns differences between what this device has and what the folder holds
 * into item states and notifications. startQuery takes a baseline, and poll then compares each new
 * scan with it and moves every entry through not downloaded, downloading and current. The entries,
 * the flags and the folder are shared under one mutex, and notifications are posted only after it
 * is released.
 */
#include "Platform/CloudKit/MetadataQuery.h"

#include "Platform/UIKit/NotificationCenter.h"

#include <dirent.h>
#include <sys/stat.h>

namespace Kiv::Platform {

namespace {

// The size test is strict, so a file named just ".data" (5 characters) is refused while "a.data"
// (6) passes. It also runs first, which keeps the subtraction from wrapping below zero on shorter
// names.
bool endsWithData(const std::string& name)
{
    static const std::string kExtension = ".data";
    return name.size() > kExtension.size() && name.compare(name.size() - kExtension.size(), kExtension.size(), kExtension) == 0;
}

} // namespace

// A path that is missing or not a regular file gives the default signature with size -1, which
// scan uses to leave it out; an empty file has size 0 and stays in. The time is joined into
// nanoseconds: 3 s and 5 ns become 3000000005.
NSMetadataQuery::Signature NSMetadataQuery::signatureOf(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return Signature{};
    return Signature{info.st_size, (long long)info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec};
}

// Takes no lock although it reads mFolder: both callers already hold mMutex, which is not
// recursive. A folder that cannot be opened gives an empty map, so poll then drops every entry.
std::map<std::string, NSMetadataQuery::Signature> NSMetadataQuery::scan() const
{
    std::map<std::string, Signature> found;
    DIR* dir = ::opendir(mFolder.c_str());
    if (!dir)
        return found;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!endsWithData(name))
            continue;
        const std::string url = mFolder + name;
        Signature signature = signatureOf(url);
        if (signature.mSize >= 0)
            found[url] = signature;
    }
    ::closedir(dir);
    return found;
}

void NSMetadataQuery::startQuery(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mFolder = folder;
    mEntries.clear();
    for (const auto& [url, signature] : scan()) {
        Entry entry;
        // Equal signatures make existing files count as current, so the next poll does not report
        // them as not downloaded.
        entry.mCurrent = entry.mSeen = signature;
        entry.mItem.mURL = url;
        mEntries[url] = entry;
    }
    mbStarted = true;
    // Makes the next poll post the gathering notification even when the folder has not changed.
    mbGathered = false;
}

void NSMetadataQuery::stopQuery()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mbStarted = false;
    mEntries.clear();
}

bool NSMetadataQuery::isStarted() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mbStarted;
}

void NSMetadataQuery::disableUpdates()
{
    std::lock_guard<std::mutex> lock(mMutex);
    // A counter rather than a flag, so nested disables need as many enables before poll works
    // again; surplus enables stop at zero.
    ++mUpdatesDisabled;
}

void NSMetadataQuery::enableUpdates()
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (mUpdatesDisabled > 0)
        --mUpdatesDisabled;
}

std::vector<NSMetadataItem> NSMetadataQuery::results() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    std::vector<NSMetadataItem> items;
    for (const auto& [url, entry] : mEntries)
        items.push_back(entry.mItem);
    return items;
}

bool NSMetadataQuery::startDownloadingUbiquitousItem(const std::string& url)
{
    std::lock_guard<std::mutex> lock(mMutex);
    auto found = mEntries.find(url);
    if (found == mEntries.end())
        return false;
    // Only records the wish; the item's state moves at the next poll.
    found->second.mbRequested = true;
    return true;
}

void NSMetadataQuery::noteLocalWrite(const std::string& url)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mbStarted)
        return;
    Entry& entry = mEntries[url];
    // Taking the signature right after the write keeps poll from seeing this device's own change
    // as another device's. It also ends a download in progress.
    entry.mCurrent = entry.mSeen = signatureOf(url);
    entry.mItem = NSMetadataItem{url, kNSMetadataUbiquitousItemDownloadingStatusCurrent, false};
    entry.mbRequested = false;
}

void NSMetadataQuery::poll()
{
    const char* name = nullptr;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (!mbStarted || mUpdatesDisabled > 0)
            return;
        bool changed = !mbGathered;
        const std::map<std::string, Signature> found = scan();
        for (auto it = mEntries.begin(); it != mEntries.end();) {
            if (found.count(it->first)) {
                ++it;
                continue;
            }
            it = mEntries.erase(it);
            changed = true;
        }
        for (const auto& [url, signature] : found) {
            Entry& entry = mEntries[url];
            NSMetadataItem& item = entry.mItem;
            item.mURL = url;
            const NSMetadataItem before = item;
            // The order of these branches gives each state one poll. For a new file from another
            // device, poll 1 reports not downloaded; after a request, poll 2 sets the downloading
            // flag; poll 3 makes it current and takes the signature found then as the new
            // baseline.
            if (item.mbIsDownloading) {
                // One poll of downloading, then the file is this device's.
                item = NSMetadataItem{url, kNSMetadataUbiquitousItemDownloadingStatusCurrent, false};
                entry.mCurrent = entry.mSeen = signature;
                entry.mbRequested = false;
            } else if (entry.mbRequested) {
                item = NSMetadataItem{url, kNSMetadataUbiquitousItemDownloadingStatusDownloaded, true};
            } else if (!(signature == entry.mCurrent)) {
                item = NSMetadataItem{url, kNSMetadataUbiquitousItemDownloadingStatusNotDownloaded, false};
                entry.mSeen = signature;
            }
            changed = changed || before.mStatus != item.mStatus || before.mbIsDownloading != item.mbIsDownloading
                      || entry.mSeen.mSize < 0;
        }
        if (!changed)
            return;
        name = mbGathered ? kNSMetadataQueryDidUpdateNotification : kNSMetadataQueryDidFinishGatheringNotification;
        mbGathered = true;
    }
    // The mutex is free by now, so an observer may call results or startDownloadingUbiquitousItem
    // from its handler without deadlock.
    NSNotification notification;
    notification.mName = name;
    notification.mpObject = this;
    NSNotificationCenter::defaultCenter().post(notification);
}

} // namespace Kiv::Platform
