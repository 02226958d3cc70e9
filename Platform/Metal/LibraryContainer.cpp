/*
 * Converts shader libraries between packed bytes and a list of records, in both directions.
 * Reading walks the data with one cursor and checks each length against what is left; writing
 * appends the same fields in the same order, so a change to one side needs the matching change in
 * the other. Both map stages through one table, which also supplies the stage names used in
 * library source. A failure returns false with a reason and may leave the output partly filled.
 */
#include "Platform/Metal/LibraryContainer.h"

#include <cstring>

namespace Kiv::Platform {

namespace {

constexpr char kLibraryMagic[4] = {'M', 'T', 'L', 'B'};
// Caps a function at 16,777,216 words, or 64 MiB of code. The reader and the writer both apply it,
// so code that can be written is never too long to be read back.
constexpr uint32_t kMaxSpirvWords = 1u << 24;
// The smallest record: a two-byte name length, a one-byte name, the stage
// byte, the word count and one word.
constexpr size_t kSmallestRecord = 2 + 1 + 1 + 4 + 4;

struct StageCode {
    MTLFunctionType type;
    uint8_t code;
    const char* name;
};

// The lookups by code, by type and by name all scan this table. The codes are stored in
// containers, so changing one makes existing libraries read as another stage or fail.
constexpr StageCode kStages[] = {
    {kMTLFunctionTypeVertex, 0, "vertex"},
    {kMTLFunctionTypeFragment, 1, "fragment"},
};

const StageCode* stageOfCode(uint8_t code)
{
    for (const StageCode& stage : kStages) {
        if (stage.code == code)
            return &stage;
    }
    return nullptr;
}

const StageCode* stageOfType(MTLFunctionType type)
{
    for (const StageCode& stage : kStages) {
        if (stage.type == type)
            return &stage;
    }
    return nullptr;
}

} // namespace

bool libraryStageNamed(const std::string& name, MTLFunctionType& out)
{
    // out is written only on a match, so the caller's value survives an unknown name.
    for (const StageCode& stage : kStages) {
        if (name == stage.name) {
            out = stage.type;
            return true;
        }
    }
    return false;
}

const char* libraryStageName(MTLFunctionType type)
{
    const StageCode* stage = stageOfType(type);
    return stage ? stage->name : "?";
}

bool parseLibraryContainer(const void* data, size_t size, std::vector<LibraryRecord>& out, std::string& error)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t at = 0;
    // at never passes size, so size - at cannot wrap around, whereas a test on at + length could
    // overflow.
    auto take = [&](void* target, size_t length) {
        if (length > size - at)
            return false;
        std::memcpy(target, bytes + at, length);
        at += length;
        return true;
    };
    char magic[4];
    uint32_t count = 0;
    if (!data || size < 8 || !take(magic, 4) || std::memcmp(magic, kLibraryMagic, 4) != 0) {
        error = "library data does not start with \"MTLB\"";
        return false;
    }
    take(&count, 4);
    // A count the data cannot hold is refused before anything is reserved.
    if (count == 0 || count > (size - at) / kSmallestRecord) {
        error = "library function count " + std::to_string(count) + " does not fit the data";
        return false;
    }
    out.clear();
    for (uint32_t i = 0; i < count; ++i) {
        LibraryRecord record;
        uint16_t nameLength = 0;
        uint8_t code = 0;
        uint32_t wordCount = 0;
        if (!take(&nameLength, 2) || nameLength == 0 || nameLength > size - at) {
            error = "library record " + std::to_string(i) + " is truncated in its name";
            return false;
        }
        record.name.assign(reinterpret_cast<const char*>(bytes + at), nameLength);
        at += nameLength;
        if (!take(&code, 1) || !take(&wordCount, 4)) {
            error = "library record " + std::to_string(i) + " is truncated";
            return false;
        }
        const StageCode* stage = stageOfCode(code);
        if (!stage) {
            error = "library record " + std::to_string(i) + " has an unknown stage";
            return false;
        }
        if (wordCount == 0 || wordCount > kMaxSpirvWords || size_t(wordCount) * 4 > size - at) {
            error = "library record " + std::to_string(i) + " has a word count past the data";
            return false;
        }
        record.type = stage->type;
        record.words.resize(wordCount);
        // The word count was checked against the remaining bytes above, so this copy cannot fall
        // short and its result is not tested.
        take(record.words.data(), size_t(wordCount) * 4);
        out.push_back(std::move(record));
    }
    if (at != size) {
        error = "library data has " + std::to_string(size - at) + " bytes after its last record";
        return false;
    }
    return true;
}

bool writeLibraryContainer(const std::vector<LibraryRecord>& records, std::vector<uint8_t>& out, std::string& error)
{
    out.assign(kLibraryMagic, kLibraryMagic + 4);
    auto put = [&](const void* data, size_t length) {
        const auto* source = static_cast<const uint8_t*>(data);
        out.insert(out.end(), source, source + length);
    };
    if (records.empty()) {
        error = "a library needs at least one function";
        return false;
    }
    const uint32_t count = static_cast<uint32_t>(records.size());
    put(&count, 4);
    for (const LibraryRecord& record : records) {
        const StageCode* stage = stageOfType(record.type);
        if (record.name.empty() || record.name.size() > UINT16_MAX) {
            error = "function name \"" + record.name.substr(0, 40) + "\" is empty or too long";
            return false;
        }
        if (!stage || record.words.empty() || record.words.size() > kMaxSpirvWords) {
            error = "function " + record.name + " has no stage or a bad word count";
            return false;
        }
        // Both casts keep the value because of the checks above. A two-letter name with five words
        // makes a record of 2 + 2 + 1 + 4 + 20 = 29 bytes.
        const uint16_t nameLength = static_cast<uint16_t>(record.name.size());
        const uint32_t wordCount = static_cast<uint32_t>(record.words.size());
        put(&nameLength, 2);
        put(record.name.data(), nameLength);
        put(&stage->code, 1);
        put(&wordCount, 4);
        put(record.words.data(), record.words.size() * 4);
    }
    return true;
}

std::vector<uint8_t> writeLibraryContainer(const std::vector<LibraryRecord>& records)
{
    std::vector<uint8_t> bytes;
    std::string error;
    // A failed write can leave the magic and earlier records behind; clearing them makes an empty
    // result mean failure.
    if (!writeLibraryContainer(records, bytes, error))
        bytes.clear();
    return bytes;
}

} // namespace Kiv::Platform
