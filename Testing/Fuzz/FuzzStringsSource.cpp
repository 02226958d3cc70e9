// A strings source as the content tool reads it: what it accepts is a table
// file whose every record loads back into the localisation tables; what it
// refuses gives an error text and no output.
#include "FuzzSupport.h"

#include "KivBase/Codec/Base64.h"
#include "KivBase/Loc/Localization.h"
#include "Tools/kivdata/StringsSource.h"

#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Bound the source: the tool reads the project's own files.
    if (size > 64 * 1024)
        return 0;
    std::string bytes;
    std::string error;
    if (!Kiv::Tools::compileStrings(Kiv::Fuzz::asString(data, size), "fuzz", bytes, error)) {
        if (error.empty() || !bytes.empty())
            std::abort(); // a refusal says why and writes nothing
        return 0;
    }
    if (bytes.empty())
        return 0;
    // The records the file holds, walked from its decoded bytes: they must
    // fill it exactly.
    std::vector<unsigned char> raw(Kiv::Base::base64DecodedSize(uint32_t(bytes.size())) + 1);
    const size_t length = Kiv::Base::base64DecodeInto(raw.data(), bytes.data(), uint32_t(bytes.size()), true, false);
    uint32_t records = 0;
    size_t at = 0;
    while (at < length) {
        if (length - at < 3)
            std::abort();
        const size_t key = raw[at];
        const size_t text = size_t(raw[at + 1]) | size_t(raw[at + 2]) << 8;
        if (key == 0 || text == 0 || length - at - 3 < key + text)
            std::abort(); // an empty key or text, or a record past the end
        at += 3 + key + text;
        ++records;
    }
    Kiv::Base::Localization::init();
    uint32_t loaded = 0;
    if (!Kiv::Base::Localization::loadTable("fuzz", bytes.data(), uint32_t(bytes.size()), true, &loaded) ||
        loaded != records)
        std::abort(); // whatever the tool writes, the loader must take whole
    Kiv::Base::Localization::shutdown();
    return 0;
}
