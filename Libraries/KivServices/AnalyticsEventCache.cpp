#include "KivServices/AnalyticsEventCache.h"

#include "KivBase/Time/Clock.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <utility>

namespace Kiv::Services {

namespace {

// The name's length in a file name: "gec." and 36 characters.
constexpr size_t kFileNameSize = sizeof(kAnalyticsFilePrefix) - 1 + 36;

uint64_t nowSeconds()
{
    const int64_t now = Kiv::Base::timeNow();
    return now > 0 ? uint64_t(now) : 0;
}

// Makes the folder and any missing parent.
void makeFolder(const std::string& folder)
{
    for (size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0770) != 0 && errno != EEXIST)
            return;
    }
}

bool readWholeFile(const std::string& path, std::string& out)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    char chunk[16384];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        out.append(chunk, got);
    std::fclose(file);
    return true;
}

bool isDirectory(const std::string& path, const dirent& entry)
{
    if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK)
        return entry.d_type == DT_DIR;
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

bool readAnalyticsCacheText(const std::string& text, uint64_t& creationTime, std::vector<std::string>& events,
                            size_t longestLine)
{
    creationTime = 0;
    size_t end = text.find('\n');
    const size_t headerEnd = end == std::string::npos ? text.size() : end;
    if (headerEnd == 0 || headerEnd > 20)
        return false;
    uint64_t value = 0;
    for (size_t i = 0; i < headerEnd; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return false;
        const uint64_t digit = uint64_t(c - '0');
        if (value > (UINT64_MAX - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    creationTime = value;
    if (end == std::string::npos)
        return true;
    size_t start = end + 1;
    while (start < text.size()) {
        end = text.find('\n', start);
        // A last line without its "\n" was cut off while being written.
        if (end == std::string::npos)
            break;
        const size_t size = end - start;
        // A line longer than the buffer would come apart into pieces that
        // are not JSON; it is left out whole.
        if (size > 0 && size <= longestLine && std::memchr(text.data() + start, '\0', size) == nullptr)
            events.emplace_back(text, start, size);
        start = end + 1;
    }
    return true;
}

AnalyticsCacheFile::AnalyticsCacheFile(std::string name, const std::string& folder)
    : mName(std::move(name)), mPath(folder + kAnalyticsFilePrefix + mName)
{
}

AnalyticsCacheFile::~AnalyticsCacheFile()
{
    if (mEventCount == 0)
        AnalyticsCacheFile::removeFile();
}

void AnalyticsCacheFile::removeFile() { ::unlink(mPath.c_str()); }

AnalyticsCacheWriter::AnalyticsCacheWriter(std::string name, const std::string& folder, uint64_t creationTime)
    : AnalyticsCacheFile(std::move(name), folder)
{
    mCreationTime = creationTime;
    // Without the application-support folder the events stay in memory.
    if (folder.empty())
        return;
    makeFolder(folder);
    mpFile = std::fopen(mPath.c_str(), "a");
    if (!mpFile)
        return;
    std::fprintf(mpFile, "%llu\n", static_cast<unsigned long long>(mCreationTime));
    std::fflush(mpFile);
}

AnalyticsCacheWriter::~AnalyticsCacheWriter() { close(); }

void AnalyticsCacheWriter::close()
{
    if (mpFile)
        std::fclose(mpFile);
    mpFile = nullptr;
}

void AnalyticsCacheWriter::removeFile()
{
    close();
    AnalyticsCacheFile::removeFile();
}

bool AnalyticsCacheWriter::append(std::string_view eventText)
{
    if (mEventCount >= kAnalyticsBatchEvents)
        return false;
    if (mEventCount > 0)
        mBatchText += ',';
    else // room for a full batch of events like the first, and the body's ends
        mBatchText.reserve((eventText.size() + 1) * kAnalyticsBatchEvents + sizeof(kAnalyticsBodyHead) +
                           sizeof(kAnalyticsBodyTail));
    mBatchText += eventText;
    if (mpFile) {
        std::fwrite(eventText.data(), 1, eventText.size(), mpFile);
        std::fputc('\n', mpFile);
        if (--mFlushCountdown <= 0) {
            std::fflush(mpFile);
            mFlushCountdown = 5;
        }
    }
    ++mEventCount;
    return true;
}

void AnalyticsCacheWriter::flushStream()
{
    if (mpFile)
        std::fflush(mpFile);
}

void AnalyticsBatch::load()
{
    std::string text;
    if (!readWholeFile(mPath, text))
        return;
    std::vector<std::string> events;
    if (!readAnalyticsCacheText(text, mCreationTime, events))
        return;
    mBatchText = kAnalyticsBodyHead;
    for (const std::string& line : events) {
        if (mEventCount > 0)
            mBatchText += ',';
        mBatchText += line;
        ++mEventCount;
    }
    mBatchText += kAnalyticsBodyTail;
}

AnalyticsEventCache::AnalyticsEventCache(std::string folder) : mFolder(std::move(folder)), mNames(std::random_device{}())
{
    mWriterLock.init();
    mBatchLock.init();
    recover();
}

AnalyticsEventCache::~AnalyticsEventCache()
{
    clear(false);
    mBatchLock.destroy();
    mWriterLock.destroy();
}

void AnalyticsEventCache::recover()
{
    Kiv::Base::ScopedLock batchLock(mBatchLock);
    if (mFolder.empty())
        return;
    DIR* folder = ::opendir(mFolder.c_str());
    if (!folder)
        return;
    const uint64_t now = nowSeconds();
    while (const dirent* entry = ::readdir(folder)) {
        const size_t size = std::strlen(entry->d_name);
        if (size != kFileNameSize || std::strncmp(entry->d_name, kAnalyticsFilePrefix, 4) != 0)
            continue;
        const std::string path = mFolder + entry->d_name;
        if (isDirectory(path, *entry))
            continue;
        auto batch = std::make_unique<AnalyticsBatch>(std::string(entry->d_name + 4), mFolder);
        batch->load();
        if (batch->mCreationTime + kAnalyticsCacheLifetimeSeconds > now && batch->mEventCount > 0) {
            std::string name = batch->mName;
            mBatches[name] = std::move(batch);
        } else {
            batch->removeFile();
        }
    }
    ::closedir(folder);
}

bool AnalyticsEventCache::append(std::string_view eventText)
{
    Kiv::Base::ScopedLock writerLock(mWriterLock);
    if (!mpWriter) {
        mpWriter = std::make_unique<AnalyticsCacheWriter>(mNames.next(), mFolder, nowSeconds());
        mOpened.push_back(mpWriter->mName);
    }
    if (!mpWriter->append(eventText))
        return false;
    if (mpWriter->mEventCount >= kAnalyticsBatchEvents)
        rotateLocked();
    return true;
}

void AnalyticsEventCache::rotateLocked()
{
    Kiv::Base::ScopedLock batchLock(mBatchLock);
    auto batch = std::make_unique<AnalyticsBatch>(mpWriter->mName, mFolder);
    batch->mCreationTime = mpWriter->mCreationTime;
    batch->mEventCount = mpWriter->mEventCount;
    // The writer's text becomes the body in place: its room was reserved.
    batch->mBatchText = std::move(mpWriter->mBatchText);
    batch->mBatchText.insert(0, kAnalyticsBodyHead);
    batch->mBatchText += kAnalyticsBodyTail;
    mBatches[batch->mName] = std::move(batch);
    mpWriter.reset();
}

std::vector<AnalyticsUpload> AnalyticsEventCache::collect()
{
    std::vector<AnalyticsUpload> uploads;
    Kiv::Base::ScopedLock writerLock(mWriterLock);
    if (mpWriter) {
        if (mpWriter->mEventCount > 0)
            rotateLocked();
        else
            mpWriter.reset();
    }
    Kiv::Base::ScopedLock batchLock(mBatchLock);
    for (auto& [name, batch] : mBatches) {
        if (batch->mbInFlight)
            continue;
        batch->mbInFlight = 1;
        uploads.push_back({name, batch->mBatchText});
    }
    return uploads;
}

void AnalyticsEventCache::clear(bool deleteFiles)
{
    Kiv::Base::ScopedLock writerLock(mWriterLock);
    Kiv::Base::ScopedLock batchLock(mBatchLock);
    if (mpWriter && deleteFiles)
        mpWriter->removeFile();
    mpWriter.reset();
    for (auto& entry : mBatches) {
        if (deleteFiles)
            entry.second->removeFile();
    }
    mBatches.clear();
    // Refused consent leaves no event on disk: files an earlier undecided
    // flush let go of are deleted as well.
    if (deleteFiles)
        removeFolderFiles();
}

void AnalyticsEventCache::removeFolderFiles()
{
    if (mFolder.empty())
        return;
    DIR* folder = ::opendir(mFolder.c_str());
    if (!folder)
        return;
    while (const dirent* entry = ::readdir(folder)) {
        if (std::strlen(entry->d_name) != kFileNameSize || std::strncmp(entry->d_name, kAnalyticsFilePrefix, 4) != 0)
            continue;
        const std::string path = mFolder + entry->d_name;
        if (!isDirectory(path, *entry))
            ::unlink(path.c_str());
    }
    ::closedir(folder);
}

void AnalyticsEventCache::batchResult(const std::string& name, bool delivered)
{
    Kiv::Base::ScopedLock batchLock(mBatchLock);
    auto found = mBatches.find(name);
    if (found == mBatches.end())
        return;
    if (delivered) {
        found->second->removeFile();
        mBatches.erase(found);
    } else {
        found->second->mbInFlight = 0;
    }
}

std::vector<std::string> AnalyticsEventCache::batchNames()
{
    Kiv::Base::ScopedLock batchLock(mBatchLock);
    std::vector<std::string> names;
    for (const auto& entry : mBatches)
        names.push_back(entry.first);
    return names;
}

std::string AnalyticsEventCache::writerName()
{
    Kiv::Base::ScopedLock writerLock(mWriterLock);
    return mpWriter ? mpWriter->mName : std::string();
}

void AnalyticsEventCache::flushWriter()
{
    Kiv::Base::ScopedLock writerLock(mWriterLock);
    if (mpWriter)
        mpWriter->flushStream();
}

std::vector<std::string> AnalyticsEventCache::takeOpenedNames()
{
    Kiv::Base::ScopedLock writerLock(mWriterLock);
    return std::exchange(mOpened, {});
}

bool readAnalyticsCacheFile(const std::string& path, uint64_t& creationTime, std::vector<std::string>& events,
                            size_t longestLine)
{
    std::string text;
    return readWholeFile(path, text) && readAnalyticsCacheText(text, creationTime, events, longestLine);
}

} // namespace Kiv::Services
