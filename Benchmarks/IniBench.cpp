// IniFile::getString of the last key of a 500-line file against a plain
// fgets scan to the same line.
#include "KivBase/Ini/IniFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// Times two ways of reaching the last line of one generated ini file: a lookup by section and key,
// and a bare line-by-line read that parses nothing. Both benchmarks share a single file object,
// built on the first request and deleted at program exit, so writing it stays outside the timed
// loops.
constexpr int kLineCount = 500;
constexpr int kLinesPerSection = 50;

// A private folder with "Bench.ini": ten sections of one header and 49 key
// lines each; the last line is the key "key499" of "[Section9]".
class BenchFile {
public:
    BenchFile()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/kivbench-XXXXXX";
        // mkdtemp fills in the X's in place, which is why it gets the string's own buffer. On
        // failure both members stay empty, so ready() is false and the destructor removes nothing.
        if (!mkdtemp(pattern.data()))
            return;
        mFolder = pattern;
        mPath = mFolder + "/Bench.ini";
        std::FILE* file = std::fopen(mPath.c_str(), "wb");
        if (!file)
            return;
        for (int line = 0; line < kLineCount; ++line) {
            if (line % kLinesPerSection == 0)
                std::fprintf(file, "[Section%d]\n", line / kLinesPerSection);
            else
                std::fprintf(file, "key%03d = value number %d ; note\n", line, line);
        }
        std::fclose(file);
    }
    ~BenchFile()
    {
        // rmdir takes only an empty folder, so the file has to go first.
        if (!mPath.empty())
            std::remove(mPath.c_str());
        if (!mFolder.empty())
            rmdir(mFolder.c_str());
    }
    const char* path() const { return mPath.c_str(); }
    bool ready() const { return !mPath.empty(); }

private:
    std::string mFolder;
    std::string mPath;
};

const BenchFile& benchFile()
{
    static const BenchFile file;
    return file;
}

void BM_IniGetStringLastKey(benchmark::State& state)
{
    const BenchFile& file = benchFile();
    char value[4096];
    for (auto _ : state) {
        const uint32_t length = Kiv::Base::IniFile::getString("Section9", "key499", "", value, sizeof value, file.path());
        benchmark::DoNotOptimize(length);
    }
    // The expected text has no trailing space and no "; note", so this also checks where the
    // lookup ends a value.
    if (!file.ready() || std::strcmp(value, "value number 499") != 0)
        state.SkipWithError("the last key was not found");
}

void BM_FgetsScanToLastLine(benchmark::State& state)
{
    const BenchFile& file = benchFile();
    char line[4096];
    for (auto _ : state) {
        std::FILE* stream = std::fopen(file.path(), "rb");
        if (!stream) {
            state.SkipWithError("cannot open");
            break;
        }
        int count = 0;
        while (count < kLineCount && std::fgets(line, sizeof line, stream))
            ++count;
        std::fclose(stream);
        benchmark::DoNotOptimize(count);
        benchmark::DoNotOptimize(static_cast<char*>(line));
    }
}

} // namespace

BENCHMARK(BM_IniGetStringLastKey);
BENCHMARK(BM_FgetsScanToLastLine);
