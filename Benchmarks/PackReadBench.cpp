// Reading a 1 MiB entry of a pack through the file system (open, map, give
// back, close) against a plain open/read/close of the same bytes from an
// ordinary file. Both walk every byte once. Target: the pack path within
// 1.5x of the plain read.
#include "KivBase/Codec/Md5.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/OpenMode.h"
#include "KivVFS/UrlText.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t kEntrySize = 1 << 20;
constexpr int kEntryCount = 8;

uint64_t checksum(const void* data, size_t size)
{
    // Pack data has no alignment: load words bytewise-safe.
    uint64_t sum = 0;
    const auto* bytes = static_cast<const char*>(data);
    for (size_t i = 0; i + sizeof(uint64_t) <= size; i += sizeof(uint64_t)) {
        uint64_t word;
        std::memcpy(&word, bytes + i, sizeof word);
        sum += word;
    }
    return sum;
}

void appendU32(std::string& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>(value >> shift));
}

// A pack folder with kEntryCount 1 MiB entries and one ordinary file per
// entry, in a private folder removed at exit.
struct PackFixture {
    std::string folder;
    std::vector<std::string> urls;        // hashed URLs of the entries
    std::vector<std::string> plainPaths;  // the same bytes as ordinary files
    bool mbOwnsFileSystem = false;

    PackFixture()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/kivbench-XXXXXX";
        folder = mkdtemp(pattern.data());
        std::filesystem::create_directories(folder + "/Pack");

        for (int i = 0; i < kEntryCount; ++i) {
            const std::string url = "bench://Data/entry" + std::to_string(i) + ".bin";
            std::string hashed;
            Kiv::VFS::hashedPath(url.c_str(), hashed);
            const std::string name = hashed.substr(hashed.size() - 32);
            std::string bytes(kEntrySize, '\0');
            for (size_t b = 0; b < bytes.size(); ++b)
                bytes[b] = static_cast<char>(b * 31 + static_cast<size_t>(i));

            Kiv::Base::Md5 md5;
            md5.update(name.data(), static_cast<int32_t>(name.size()));
            uint8_t id[Kiv::Base::Md5::kDigestSize];
            md5.finish(id);
            // One entry per pack: an entry whose prefix is taken is left out.
            const std::string packPath = folder + "/Pack/" + name.substr(0, 2) + ".pack";
            if (std::filesystem::exists(packPath))
                continue;
            std::string pack;
            appendU32(pack, 1);
            pack.append(reinterpret_cast<const char*>(id), sizeof id);
            appendU32(pack, 0);
            appendU32(pack, static_cast<uint32_t>(bytes.size()));
            pack += bytes;
            std::ofstream(packPath, std::ios::binary).write(pack.data(), static_cast<std::streamsize>(pack.size()));

            const std::string plain = folder + "/plain" + std::to_string(i) + ".bin";
            std::ofstream(plain, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            urls.push_back(hashed);
            plainPaths.push_back(plain);
        }
        // Other benchmarks of the program may have made the file system.
        mbOwnsFileSystem = !Kiv::VFS::fileSystemExists();
        if (mbOwnsFileSystem)
            Kiv::VFS::createFileSystem(false);
        Kiv::VFS::mount("bench", (folder + "/Pack").c_str(), true);
    }

    ~PackFixture()
    {
        if (mbOwnsFileSystem)
            Kiv::VFS::destroyFileSystem();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

// Each benchmark makes its own and ends it before the next benchmark runs:
// a file system it made goes with it.
std::unique_ptr<PackFixture> makeFixture() { return std::make_unique<PackFixture>(); }

void BM_PackReadAll(benchmark::State& state)
{
    const std::unique_ptr<PackFixture> made = makeFixture();
    PackFixture& f = *made;
    size_t next = 0;
    for (auto _ : state) {
        const std::string& url = f.urls[next++ % f.urls.size()];
        const int32_t handle = Kiv::VFS::openFile(url.c_str(), Kiv::VFS::OpenMode::Read);
        const void* data = nullptr;
        const uint64_t size = Kiv::VFS::readAll(handle, data);
        benchmark::DoNotOptimize(checksum(data, size));
        Kiv::VFS::freeBuffer(handle, data);
        Kiv::VFS::closeFile(handle);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kEntrySize));
}
BENCHMARK(BM_PackReadAll);

void BM_PlainRead(benchmark::State& state)
{
    const std::unique_ptr<PackFixture> made = makeFixture();
    PackFixture& f = *made;
    std::vector<char> buffer(kEntrySize);
    size_t next = 0;
    for (auto _ : state) {
        const std::string& path = f.plainPaths[next++ % f.plainPaths.size()];
        const int descriptor = ::open(path.c_str(), O_RDONLY);
        size_t total = 0;
        while (total < buffer.size()) {
            const ssize_t got = ::read(descriptor, buffer.data() + total, buffer.size() - total);
            if (got <= 0)
                break;
            total += static_cast<size_t>(got);
        }
        ::close(descriptor);
        benchmark::DoNotOptimize(checksum(buffer.data(), total));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kEntrySize));
}
BENCHMARK(BM_PlainRead);

} // namespace
