#pragma once
// The line reading the content tool's small text sources share: a "#" starts
// a comment, blank lines are skipped, and a problem is reported as
// "<name>:<line>: ...".
#include <sstream>
#include <string>

namespace Kiv::Tools {

// The folder part of a source's name, with its last slash (empty for none).
inline std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}


struct SourceLine {
    int number;           // from 1
    std::string where;    // "<name>:<number>: "
    std::string keyword;  // the line's first word
    std::istringstream& words; // the rest of the line
};

// Calls `read(line)` for each line holding a word; stops at the first line
// `read` refuses and answers false then.
template <class Read>
bool forEachSourceLine(const std::string& text, const std::string& name, Read&& read)
{
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        std::istringstream words(line.substr(0, line.find('#')));
        std::string keyword;
        if (!(words >> keyword))
            continue;
        SourceLine source{number, name + ":" + std::to_string(number) + ": ", keyword, words};
        if (!read(source))
            return false;
    }
    return true;
}

} // namespace Kiv::Tools
