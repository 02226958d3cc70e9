#pragma once
// Makes packed game data for tests and tools from a list of (URL, bytes):
// either pack files (one per two-character prefix of the hashed names) or a
// hashed folder (one file per hashed name, under a folder per prefix). Both
// layouts serve the same URLs with the same bytes.
//
// Pack file: u32 entry count, 24-byte directory entries {16-byte MD5 of the
// 32-character hashed name, u32 offset from the end of the directory, u32
// size}, then the data, all little-endian, entries in the order added.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Kiv::Testing {

class PackWriter {
public:
    struct Item {
        std::string url;        // as added, e.g. "build://UI/App.xaml"
        std::string hashedName; // the 32 upper-case hex digits of MD5(path)
        std::string bytes;
    };

    // The 32-character hashed name of a URL's path (the text after "://");
    // empty when the text has no "://".
    static std::string hashedName(const std::string& url);
    // MD5 of a hashed name as raw bytes: the id of its pack directory entry.
    static std::string entryId(const std::string& hashedName);

    // False when the URL has no "://". Adding a URL again replaces its bytes.
    bool addFile(const std::string& url, const std::string& bytes);
    // Adds bytes served at <scheme>://<the name's first two characters>/<name>
    // as they stand: the name takes the place of a hashed name (a shader
    // program library, found by its code name). False for a name shorter
    // than two characters or holding a '/'; adding a name again replaces its
    // bytes.
    bool addNamedFile(const std::string& scheme, const std::string& name, const std::string& bytes);

    // The prefixes in use, sorted.
    std::vector<std::string> prefixes() const;
    // The whole pack file of one prefix (empty when no item has it).
    std::string packBytes(const std::string& prefix) const;

    // Writes "<prefix>.pack" for every prefix into the folder (made if needed).
    bool writePacks(const std::string& folder) const;
    // Writes folder/<prefix>/<hashed name> for every item.
    bool writeHashedFolder(const std::string& folder) const;

    const std::vector<Item>& items() const { return mItems; }

private:
    std::vector<Item> mItems;
};

// Writes bytes to a file, replacing it; true on success.
bool writeWholeFile(const std::string& path, const std::string& bytes);

} // namespace Kiv::Testing
