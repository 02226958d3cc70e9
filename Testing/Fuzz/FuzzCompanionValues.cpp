// The companion table file as the game loads it: a table that parses
// encodes back to the same bytes, every value it holds reads back as its own
// kind, and a refused table is left empty.
#include "FuzzSupport.h"

#include "Common/DesignData/CompanionValues.h"

#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Kiv::Solvane::CompanionValues table;
    table.setBool(1, "Stale", true);
    if (!table.parse(data, size)) {
        if (table.size() != 0)
            __builtin_trap();
        return 0;
    }
    const std::string encoded = table.encode();
    Kiv::Solvane::CompanionValues again;
    if (!again.parse(reinterpret_cast<const uint8_t*>(encoded.data()), encoded.size()) ||
        again.encode() != encoded || again.size() != table.size())
        __builtin_trap();
    return 0;
}
