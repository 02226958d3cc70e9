#include "Tools/kivdata/BundleSource.h"

#include "KivVFS/Url.h"
#include "Testing/BundleWriter.h"

#include <sstream>

namespace Kiv::Tools {

bool compileBundle(const std::string& text, const std::string& name, std::string& bytes, std::string& error,
                   std::vector<std::string>* documents)
{
    Kiv::Testing::BundleWriter writer;
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        const std::string where = name + ":" + std::to_string(number) + ": ";
        // A line whose first word begins with '#' is a comment.
        std::istringstream words(line);
        std::string key;
        if (!(words >> key) || key[0] == '#')
            continue;
        std::string path;
        if (!(words >> path) || path[0] == '#') {
            error = where + "expected: <key> <document path> [#group ...]";
            return false;
        }
        const std::string url = "build://" + path;
        if (!Kiv::VFS::Url(url.c_str()).valid) {
            error = where + "\"" + path + "\" is not a valid path";
            return false;
        }
        std::vector<std::string> groups;
        for (std::string group; words >> group;) {
            if (group.size() < 2 || group[0] != '#') {
                error = where + "\"" + group + "\" is not a group (#name)";
                return false;
            }
            groups.push_back(group.substr(1));
        }
        if (groups.size() > Kiv::Testing::BundleWriter::kMaxGroups) {
            error = where + "more than 4 groups";
            return false;
        }
        writer.addDocument(key, url, groups);
        if (documents)
            documents->push_back(path);
    }
    bytes = writer.bytes();
    return true;
}

} // namespace Kiv::Tools
