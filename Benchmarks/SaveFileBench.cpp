// A full profile written as a save file and read back, against bare RapidJSON
// writing and parsing the same document plus zlib compressing and inflating
// the same bytes. The files live in a private folder on tmpfs, so the sync
// of the file is not what is measured.
#include "Common/Models/SaveFile.h"
#include "Common/Models/SaveRecord.h"
#include "Testing/TempDir.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <zlib.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Kiv::Solvane;

namespace {

constexpr int kAttributes = 354;
constexpr int kRooms = 24;
constexpr int kRoomFields = 18;

// One attribute: its plain value and values under a few context keys.
class AttributeRecord : public SaveRecord {
public:
    explicit AttributeRecord(int id) : mId(id) {}
    void toJson(SaveFile& file) const override
    {
        file.writeInt("0", mId * 37);
        for (int context = 0; context < 1 + mId % 4; ++context)
            file.writeInt(std::to_string(0x10000 + mId * 131 + context).c_str(), mId + context);
    }
    void fromJson(SaveFileReader&) override {}

private:
    int mId;
};

class RoomRecord : public SaveRecord {
public:
    explicit RoomRecord(int index) : mIndex(index) {}
    void toJson(SaveFile& file) const override
    {
        static const std::vector<std::string> names = [] {
            std::vector<std::string> fields;
            for (int i = 0; i < kRoomFields; ++i)
                fields.push_back("field" + std::to_string(i));
            return fields;
        }();
        for (int i = 0; i < kRoomFields; ++i)
            file.writeInt(names[i].c_str(), int32_t(uint32_t(mIndex * 2654435761u + i)));
    }
    void fromJson(SaveFileReader&) override {}

private:
    int mIndex;
};

class ProfileRecord : public SaveRecord {
public:
    void toJson(SaveFile& file) const override
    {
        file.writeInt("version", 7);
        file.writeRecord("attributes", mAttributes);
        file.beginArray("rooms", true);
        for (int i = 0; i < kRooms; ++i)
            file.appendRecord(RoomRecord(i));
        file.endArray();
        file.writeFloat("playTime", 5123.25f);
    }
    void fromJson(SaveFileReader&) override {}

private:
    class Attributes : public SaveRecord {
    public:
        void toJson(SaveFile& file) const override
        {
            for (int id = 0; id < kAttributes; ++id)
                file.writeRecord(("attribute" + std::to_string(id)).c_str(), AttributeRecord(id));
        }
        void fromJson(SaveFileReader&) override {}
    } mAttributes;
};

// A private folder on tmpfs when there is one.
std::unique_ptr<Kiv::Testing::TempDir> makeFolder()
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

void BM_SaveFileWriteAndRead(benchmark::State& state)
{
    auto folder = makeFolder();
    const std::string name = folder->file("Profile");
    const ProfileRecord profile;
    size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        unlink((name + ".json").c_str());
        auto file = std::make_unique<SaveFile>(name, true, false);
        profile.toJson(*file);
        bytes = file->toJsonText().size();
        state.ResumeTiming();

        file->write();
        SaveFileReader reader(name, true);
        benchmark::DoNotOptimize(reader.isValid());

        state.PauseTiming();
        file.reset();
        state.ResumeTiming();
    }
    state.counters["textBytes"] = double(bytes);
}
BENCHMARK(BM_SaveFileWriteAndRead)->Unit(benchmark::kMicrosecond);

void BM_SaveFileBareRapidJsonAndZlib(benchmark::State& state)
{
    SaveFile source;
    ProfileRecord().toJson(source);
    rapidjson::Document document;
    const std::string text = source.toJsonText();
    document.Parse(text.c_str(), text.size());
    std::vector<Bytef> stream(compressBound(uLong(text.size() + 1)));
    std::vector<Bytef> inflated(text.size() + 1);
    for (auto _ : state) {
        rapidjson::StringBuffer buffer(nullptr, 256);
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        document.Accept(writer);
        uLongf streamSize = uLongf(stream.size());
        compress2(stream.data(), &streamSize, reinterpret_cast<const Bytef*>(buffer.GetString()),
                  uLong(buffer.GetSize() + 1), Z_DEFAULT_COMPRESSION);
        uLongf inflatedSize = uLongf(inflated.size());
        uncompress(inflated.data(), &inflatedSize, stream.data(), streamSize);
        rapidjson::Document parsed;
        parsed.Parse(reinterpret_cast<const char*>(inflated.data()), inflatedSize - 1);
        benchmark::DoNotOptimize(parsed.HasParseError());
    }
    state.counters["textBytes"] = double(text.size());
}
BENCHMARK(BM_SaveFileBareRapidJsonAndZlib)->Unit(benchmark::kMicrosecond);

} // namespace
