/*
 * Gathers the source tree's text lines into one run of binary string records in memory, then hands
 * it to the localisation as a single table.
 */
#include "Testing/ShippedEnglish.h"

#include "KivBase/Loc/Localization.h"
#include "Testing/SourceTree.h"
#include "Testing/StringsWriter.h"

#include <cstdint>
#include <fstream>
#include <string>

namespace Kiv::Testing {

bool loadShippedEnglish()
{
    std::ifstream file(sourcePath("Data/Localization/english.strings"));
    if (!file.good())
        return false;
    std::string table;
    std::string line;
    while (std::getline(file, line)) {
        const size_t space = line.find(' ');
        // A line needs a space with a key before it; anything else is skipped.
        if (line.empty() || space == std::string::npos || space == 0)
            continue;
        // "#" starts a comment, unless the key is a "#XXXXXXXX" text id.
        const std::string key = line.substr(0, space);
        // Nine characters are "#" and eight hex digits: "#0012ABCD" stays a key, "#note" is
        // dropped.
        const bool id = key.size() == 9 && key[0] == '#' &&
                        key.find_first_not_of("0123456789ABCDEFabcdef", 1) == std::string::npos;
        if (key[0] == '#' && !id)
            continue;
        // Only the first space separates, so "a b c" gives key "a" and text "b c".
        table += stringsRecord(key, line.substr(space + 1));
    }
    return Kiv::Base::Localization::loadTable(nullptr, table.data(), uint32_t(table.size()), false);
}

} // namespace Kiv::Testing
