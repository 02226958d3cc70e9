// The user defaults' file: the bytes as defaults.json on a private device,
// then every getter and one setter; the file written back must be a JSON
// object holding what was set, and a second store must read it.
#include "FuzzSupport.h"

#include "Platform/Foundation/HostProfile.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Testing/TempDir.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <fstream>
#include <sstream>

namespace {

// Traps in every build, where an assert would vanish under NDEBUG.
void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// A file that cannot be opened gives an empty string, which rapidjson reports as a parse error, so
// a missing file fails the check on the written document.
std::string readWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Kiv::Testing::TempDir folder;
    static bool ready = false;
    if (!ready) {
        Kiv::Platform::HostProfile::current().setDeviceRoot(folder.path());
        ready = true;
    }
    if (!folder.write("defaults.json", Kiv::Fuzz::asString(data, size)))
        return 0;

    Kiv::Platform::NSUserDefaults defaults;
    defaults.synchronize();
    static const char* const kKeys[] = {"", "a", "n", "b", "flag", "review_count", "review_time", "fuzz"};
    for (const char* key : kKeys) {
        // 7 marks an untouched result: a getter that returns false must leave it as it was.
        uint64_t number = 7;
        const bool found = defaults.unsignedLongLongForKey(key, number);
        check(found || number == 7);
        const bool has = defaults.hasKey(key);
        // This holds one way only: a key may be present and still not read as an unsigned number.
        check(!found || has);
        defaults.boolForKey(key, true);
    }
    // The largest uint64_t. A double cannot hold it and would round it up to 2^64, so a store that
    // passed numbers through double would fail the exact comparison below.
    defaults.setUnsignedLongLong("fuzz", 18446744073709551615ull);

    rapidjson::Document written;
    const std::string bytes = readWhole(folder.file("defaults.json"));
    written.Parse<rapidjson::kParseIterativeFlag>(bytes.data(), bytes.size());
    check(!written.HasParseError() && written.IsObject());
    const auto member = written.FindMember("fuzz");
    // The order matters: the end test guards the dereference, and IsUint64 guards GetUint64, which
    // asserts on other types.
    check(member != written.MemberEnd() && member->value.IsUint64()
          && member->value.GetUint64() == 18446744073709551615ull);

    Kiv::Platform::NSUserDefaults again;
    uint64_t number = 0;
    check(again.unsignedLongLongForKey("fuzz", number) && number == 18446744073709551615ull);
    return 0;
}
