// Loading the game's packed data at start-up: the build's Data/ mounted, the
// ROOT bundle read and every definition document it lists loaded into a
// definition pool, as the program does, against a plain open/read/close of
// the same files. Checked once before timing that both read the same bytes.
// Target: a whole load well under 1 s on one core; the ratio to the plain
// read is reported ("x_plain").
#include "Common/DesignData/StartupTypes.h"
#include "KivBase/DataMgr/FileRead.h"
#include "KivRTTI/Data/DefinitionPool.h"
#include "KivVFS/FileSystem.h"
#include "Testing/ShippedData.h"
#include "Testing/Scenarios/RoleWorld.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr double kBudgetSeconds = 1.0;
constexpr char kSchemePrefix[] = "build://";

// A definition pool as large as a shipped-data world's, with the record
// types the documents name registered.
struct Pool : Kiv::Testing::PrivateDefinitionPool {
    Pool() : PrivateDefinitionPool(Kiv::Testing::kShippedDefinitionBytes) { Kiv::Solvane::registerStartupTypes(); }
};

// The whole start-up load into the pool, from no file system to none; the
// URLs of the files it read when asked.
bool loadOnce(Pool& pool, std::vector<std::string>* urls = nullptr)
{
    pool.pool.clear();
    const bool loaded = Kiv::Testing::mountShippedData() && Kiv::Testing::loadShippedDocuments(&pool.pool, 0, urls);
    Kiv::Testing::unmountShippedData();
    return loaded;
}

// The file under the data folder that a hashed URL names.
std::string plainPath(const std::string& url)
{
    return Kiv::Testing::shippedDataFolder() + "/" + url.substr(sizeof kSchemePrefix - 1);
}

// One file's bytes through open/read/close into the buffer; the byte count,
// or -1 when the file cannot be read whole.
int64_t readPlain(const std::string& path, std::vector<char>& buffer)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY);
    if (descriptor < 0)
        return -1;
    struct stat info {};
    int64_t total = -1;
    if (::fstat(descriptor, &info) == 0) {
        buffer.resize(size_t(info.st_size));
        total = 0;
        while (total < info.st_size) {
            const ssize_t got = ::read(descriptor, buffer.data() + total, size_t(info.st_size - total));
            if (got <= 0) {
                total = -1;
                break;
            }
            total += got;
        }
    }
    ::close(descriptor);
    return total;
}

// Every file once, plainly; the bytes read in all, or -1.
int64_t readAllPlain(const std::vector<std::string>& paths, std::vector<char>& buffer)
{
    int64_t bytes = 0;
    for (const std::string& path : paths) {
        const int64_t got = readPlain(path, buffer);
        if (got < 0)
            return -1;
        benchmark::DoNotOptimize(buffer.data());
        bytes += got;
    }
    return bytes;
}

// The files the load reads and their size, found by one load and checked
// once: the file system and the plain read give the same bytes of each.
struct LoadFiles {
    std::vector<std::string> paths;
    int64_t bytes = 0;
    std::string problem;
};

const LoadFiles& loadFiles()
{
    static const LoadFiles files = [] {
        LoadFiles found;
        Pool pool;
        std::vector<std::string> urls;
        if (!loadOnce(pool, &urls)) {
            found.problem = "the shipped data did not load";
            return found;
        }
        Kiv::Testing::mountShippedData();
        std::vector<char> plain;
        for (const std::string& url : urls) {
            const std::string path = plainPath(url);
            const int64_t size = readPlain(path, plain);
            const Kiv::DataMgr::FileBytes mounted = Kiv::DataMgr::readWholeFile(url.c_str());
            const bool same = size >= 0 && mounted.mpAddress && mounted.mSize == uint64_t(size) &&
                              std::memcmp(mounted.mpAddress, plain.data(), size_t(size)) == 0;
            if (mounted.mpAddress)
                Kiv::VFS::freeBuffer(mounted.mpAddress);
            if (!same) {
                found.problem = "the mounted and the plain bytes of " + url + " differ";
                break;
            }
            found.paths.push_back(path);
            found.bytes += size;
        }
        Kiv::Testing::unmountShippedData();
        return found;
    }();
    return files;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ShippedDataLoad(benchmark::State& state)
{
    const LoadFiles& files = loadFiles();
    if (!files.problem.empty()) {
        state.SkipWithError(files.problem.c_str());
        return;
    }
    Pool pool;
    bool loaded = true;
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        loaded = loadOnce(pool) && loaded;
        seconds += secondsSince(start);
    }
    if (!loaded) {
        state.SkipWithError("a load failed");
        return;
    }
    // The plain read of the same files as often, for the ratio.
    std::vector<char> buffer;
    const auto start = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < int64_t(state.iterations()); ++i)
        readAllPlain(files.paths, buffer);
    const double plainSeconds = secondsSince(start);
    const double perLoad = seconds / double(state.iterations());
    state.counters["files"] = double(files.paths.size());
    state.counters["load_ms"] = perLoad * 1e3;
    state.counters["x_plain"] = plainSeconds > 0.0 ? seconds / plainSeconds : 0.0;
    state.SetBytesProcessed(int64_t(state.iterations()) * files.bytes);
    if (perLoad > kBudgetSeconds)
        state.SkipWithError("a start-up load takes more than 1 s");
}
BENCHMARK(BM_ShippedDataLoad)->Unit(benchmark::kMicrosecond);

void BM_ShippedDataPlainRead(benchmark::State& state)
{
    const LoadFiles& files = loadFiles();
    if (!files.problem.empty()) {
        state.SkipWithError(files.problem.c_str());
        return;
    }
    std::vector<char> buffer;
    int64_t bytes = 0;
    for (auto _ : state)
        bytes = readAllPlain(files.paths, buffer);
    if (bytes != files.bytes)
        state.SkipWithError("the plain read did not read every byte");
    state.SetBytesProcessed(int64_t(state.iterations()) * files.bytes);
}
BENCHMARK(BM_ShippedDataPlainRead)->Unit(benchmark::kMicrosecond);

} // namespace
