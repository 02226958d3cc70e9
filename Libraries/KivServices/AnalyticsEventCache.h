#pragma once
// The analytics event cache on disk: every event is one line of a cache file
// ("gec." + a UUID) in the cache folder, after a first line holding the
// file's creation time; 500 events close the file into a batch, a request
// body kept in memory until the upload delivers it. Files left by an earlier
// process are taken up again when the cache is made, unless a day old.
//
// Two locks: the writer lock (the open file) is always taken before the
// batch lock (the batches and their in-flight flags).
#include "KivBase/Codec/Uuid.h"
#include "KivBase/Threads/Mutex.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Kiv::Services {

constexpr int32_t kAnalyticsBatchEvents = 500;
// A file this many seconds old (or older) is dropped at the recovery scan.
constexpr uint64_t kAnalyticsCacheLifetimeSeconds = 86400;
// The recovery reads lines with a buffer of this size: longer event lines
// are skipped.
constexpr size_t kAnalyticsLineBuffer = 10240;
constexpr char kAnalyticsFilePrefix[] = "gec.";
constexpr char kAnalyticsBodyHead[] = "{\"events\": [";
constexpr char kAnalyticsBodyTail[] = "]}";

// One cache file. Destroying one that holds no event deletes its file; one
// that holds events leaves it on disk.
class AnalyticsCacheFile {
public:
    AnalyticsCacheFile(std::string name, const std::string& folder);
    virtual ~AnalyticsCacheFile();
    AnalyticsCacheFile(const AnalyticsCacheFile&) = delete;
    AnalyticsCacheFile& operator=(const AnalyticsCacheFile&) = delete;

    // Deletes the file at the path.
    virtual void removeFile();

    std::string mName; // 36 characters
    std::string mBatchText;
    int32_t mEventCount = 0;
    std::string mPath; // folder + "gec." + name
    uint64_t mCreationTime = 0; // seconds since the epoch
};

// The file being appended to.
class AnalyticsCacheWriter : public AnalyticsCacheFile {
public:
    // Opens the path for appending and writes the creation time; without a
    // file the events are still kept and counted in memory.
    AnalyticsCacheWriter(std::string name, const std::string& folder, uint64_t creationTime);
    ~AnalyticsCacheWriter() override;

    void removeFile() override;
    // False once the writer holds a full batch.
    bool append(std::string_view eventText);
    // Writes out what the stream buffers.
    void flushStream();

    int32_t mFlushCountdown = 5;
    FILE* mpFile = nullptr;

private:
    void close();
};

// A closed file held as a ready request body.
class AnalyticsBatch : public AnalyticsCacheFile {
public:
    using AnalyticsCacheFile::AnalyticsCacheFile;
    // Reads the file left on disk: the creation time, then its event lines.
    void load();

    uint8_t mbInFlight = 0;
};

// A batch on its way to the upload.
struct AnalyticsUpload {
    std::string mName;
    std::string mBody;
};

// The event lines of a cache file's text after its first line, as the
// recovery takes them: empty lines, lines holding a NUL, lines longer than
// the line buffer and an unfinished last line are left out. False when the
// first line is not a creation time. longestLine replaces the buffer's
// limit for readers that want every line.
bool readAnalyticsCacheText(const std::string& text, uint64_t& creationTime, std::vector<std::string>& events,
                            size_t longestLine = kAnalyticsLineBuffer - 2);
// The same for the file at the path; false as well when it cannot be read.
bool readAnalyticsCacheFile(const std::string& path, uint64_t& creationTime, std::vector<std::string>& events,
                            size_t longestLine = kAnalyticsLineBuffer - 2);

class AnalyticsEventCache {
public:
    // folder ends in "/"; the recovery scan runs at once (the clock's
    // seconds decide what is stale).
    explicit AnalyticsEventCache(std::string folder);
    // Forgets everything, leaving the files on disk.
    ~AnalyticsEventCache();
    AnalyticsEventCache(const AnalyticsEventCache&) = delete;
    AnalyticsEventCache& operator=(const AnalyticsEventCache&) = delete;

    // Appends one event line; a full writer becomes a batch. False when the
    // event was refused.
    bool append(std::string_view eventText);
    // Closes the open writer into a batch (an empty one is deleted), marks
    // every batch not in flight as in flight and answers their bodies.
    std::vector<AnalyticsUpload> collect();
    // Forgets the writer and every batch; with deleteFiles their files go
    // too, and so does every other cache file in the folder.
    void clear(bool deleteFiles);
    // The upload's answer for a batch: delivered deletes it and its file,
    // otherwise it waits for the next collect. Unknown names are ignored.
    void batchResult(const std::string& name, bool delivered);

    const std::string& folder() const { return mFolder; }
    // Names of the batches held, and the open writer's name (empty when
    // none).
    std::vector<std::string> batchNames();
    std::string writerName();
    // Writes out what the writer's stream buffers (for readers of the file).
    void flushWriter();
    // The names of the files this cache opened, oldest first; take empties
    // the list.
    std::vector<std::string> takeOpenedNames();

private:
    void recover();
    void rotateLocked();
    void removeFolderFiles();

    std::string mFolder;
    Kiv::Base::UuidSource mNames;
    Kiv::Base::Mutex mWriterLock;
    std::unique_ptr<AnalyticsCacheWriter> mpWriter;
    Kiv::Base::Mutex mBatchLock;
    std::map<std::string, std::unique_ptr<AnalyticsBatch>> mBatches;
    std::vector<std::string> mOpened; // under the writer lock
};

} // namespace Kiv::Services
