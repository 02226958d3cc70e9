// A full profile written as a save file and read back, against bare RapidJSON
// writing and parsing the same document plus zlib compressing and inflating
// the same bytes. The files live in a private folder on tmpfs, so the sync
// of the file is not what is measured.
#include "Benchmarks/SaveBenchSupport.h"
#include "Common/Models/SaveFile.h"
#include "Common/Models/SaveRecord.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Kiv::Solvane;
using namespace Kiv::Solvane::Bench;

namespace {

// Both benchmarks work on the same made-up profile. ProfileRecord writes itself into a SaveFile
// through nested records, with values that follow from ids and indexes, so each build gives the
// same document. One benchmark times SaveFile::write and the opening of a SaveFileReader, the
// other hands the text to BareSaveRoundTrip. The records are only written here, so their fromJson
// bodies are empty.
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
        // The number of context keys cycles from one to four with the id. Attribute 6 writes 222
        // under "0", then 6, 7 and 8 under 66322, 66323 and 66324.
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
        // The product is unsigned and wraps, so no signed overflow arises, and the cast gives
        // values of both signs: room 0 writes 0 to 17, room 1 starts at -1640531535.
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
            // The 354 ids give 354 plain values and 883 context values.
            for (int id = 0; id < kAttributes; ++id)
                file.writeRecord(("attribute" + std::to_string(id)).c_str(), AttributeRecord(id));
        }
        void fromJson(SaveFileReader&) override {}
    } mAttributes;
};

void BM_SaveFileWriteAndRead(benchmark::State& state)
{
    auto folder = makeFolder();
    const std::string name = folder->file("Profile");
    const ProfileRecord profile;
    size_t bytes = 0;
    for (auto _ : state) {
        // Removing the last pass's file and building the document stay off the clock.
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
        // The SaveFile is destroyed off the clock, but the reader lives to the end of the loop
        // body, so its teardown is timed.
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
    const std::string text = source.toJsonText();
    // The constructor parses the text once, so the loop times only writing, compressing, inflating
    // and parsing.
    BareSaveRoundTrip bare(text);
    for (auto _ : state)
        benchmark::DoNotOptimize(bare.run());
    state.counters["textBytes"] = double(text.size());
}
BENCHMARK(BM_SaveFileBareRapidJsonAndZlib)->Unit(benchmark::kMicrosecond);

} // namespace
