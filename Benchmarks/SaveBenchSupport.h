#pragma once
// Shared by the save benchmarks: a private folder on tmpfs, and the bare
// work a save and a load cannot avoid (RapidJSON writing and parsing the
// document, zlib compressing and inflating its bytes) to compare with.
#include "Testing/TempDir.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <zlib.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace Kiv::Solvane::Bench {

// A private folder on tmpfs when there is one, so that the sync of a file
// is not what is measured.
inline std::unique_ptr<Kiv::Testing::TempDir> makeFolder()
{
    const char* previous = std::getenv("TMPDIR");
    const std::string kept = previous ? previous : "";
    if (access("/dev/shm", W_OK) == 0)
        setenv("TMPDIR", "/dev/shm", 1);
    auto folder = std::make_unique<Kiv::Testing::TempDir>();
    if (previous)
        setenv("TMPDIR", kept.c_str(), 1);
    else
        unsetenv("TMPDIR");
    return folder;
}

// One bare round trip of the document of `text` per run().
class BareSaveRoundTrip {
public:
    explicit BareSaveRoundTrip(const std::string& text)
        : mStream(compressBound(uLong(text.size() + 1))), mInflated(text.size() + 1)
    {
        mDocument.Parse(text.c_str(), text.size());
    }

    bool run()
    {
        rapidjson::StringBuffer buffer(nullptr, 256);
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        mDocument.Accept(writer);
        uLongf streamSize = uLongf(mStream.size());
        compress2(mStream.data(), &streamSize, reinterpret_cast<const Bytef*>(buffer.GetString()),
                  uLong(buffer.GetSize() + 1), Z_DEFAULT_COMPRESSION);
        uLongf inflatedSize = uLongf(mInflated.size());
        uncompress(mInflated.data(), &inflatedSize, mStream.data(), streamSize);
        rapidjson::Document parsed;
        parsed.Parse(reinterpret_cast<const char*>(mInflated.data()), inflatedSize - 1);
        return parsed.HasParseError();
    }

private:
    rapidjson::Document mDocument;
    std::vector<Bytef> mStream;
    std::vector<Bytef> mInflated;
};

} // namespace Kiv::Solvane::Bench
