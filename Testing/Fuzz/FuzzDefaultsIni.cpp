// The device defaults: the input as "Defaults.ini", its sections looked up
// by a few hardware id names. Every section found holds a space-separated
// word that matches the name (a word may hold wildcards) and is at most
// 1,023 characters long.
#include "FuzzSupport.h"

#include "Client/App/BootConfig.h"
#include "KivBase/Strings/TextMatch.h"
#include "Testing/TempDir.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

const char* const kTags[] = {"HW_ID_IPHONE_1", "HW_ID_UNKNOWN", "A", " ", ""};

bool holdsMatchingWord(std::string_view section, const char* name)
{
    size_t begin = 0;
    while (begin <= section.size()) {
        size_t end = section.find(' ', begin);
        if (end == std::string_view::npos)
            end = section.size();
        const std::string word(section.substr(begin, end - begin));
        if (!word.empty() && Kiv::Base::wildcardMatch(name, word.c_str()))
            return true;
        begin = end + 1;
    }
    return false;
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
    if (!folder.write("Defaults.ini", Kiv::Fuzz::asString(data, size)))
        return 0;
    const std::string path = folder.file("Defaults.ini");
    std::vector<std::string> sections;
    for (const char* tag : kTags) {
        const bool found = Kiv::Solvane::findDefaultsSectionsIn(path.c_str(), tag, sections);
        if (found == sections.empty())
            __builtin_trap();
        for (const std::string& section : sections) {
            if (section.size() >= Kiv::Solvane::kDefaultsSectionSize || !holdsMatchingWord(section, tag))
                __builtin_trap();
        }
    }
    return 0;
}
