/*
 * Items are kept in one list in the order added, with the hashed name as their key. The first two
 * characters of that name choose the pack or subfolder an item goes to, and both writers work from
 * the same list without changing it, so either or both may be called, at any point.
 */
#include "Testing/PackWriter.h"

#include "KivBase/Codec/Md5.h"

#include <filesystem>
#include <fstream>
#include <set>

namespace Kiv::Testing {

namespace {

// The result is 16 raw bytes that may include zeros, so it is built with an explicit length and
// must not be treated as a C string.
std::string md5Raw(const std::string& text)
{
    Kiv::Base::Md5 md5;
    md5.update(text.data(), static_cast<int32_t>(text.size()));
    uint8_t digest[Kiv::Base::Md5::kDigestSize];
    md5.finish(digest);
    return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

// Shifting puts the lowest byte first on any host: 0x01020304 is appended as 04 03 02 01.
void appendU32(std::string& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xff));
}

} // namespace

// The scheme is left out of the hash, so URLs differing only in scheme share one name and one
// item.
std::string PackWriter::hashedName(const std::string& url)
{
    const size_t separator = url.find("://");
    if (separator == std::string::npos)
        return {};
    const std::string digest = md5Raw(url.substr(separator + 3));
    std::string hex;
    Kiv::Base::Md5::toHex(reinterpret_cast<const uint8_t*>(digest.data()), hex, 0);
    return hex;
}

// Hashes the name's text, not the digest that text spells out.
std::string PackWriter::entryId(const std::string& hashedName)
{
    return md5Raw(hashedName);
}

bool PackWriter::addFile(const std::string& url, const std::string& bytes)
{
    std::string name = hashedName(url);
    if (name.empty())
        return false;
    // A replaced item keeps its place in the order and the URL it was first added with.
    for (Item& item : mItems) {
        if (item.hashedName == name) {
            item.bytes = bytes;
            return true;
        }
    }
    mItems.push_back(Item{url, std::move(name), bytes});
    return true;
}

bool PackWriter::addNamedFile(const std::string& scheme, const std::string& name, const std::string& bytes)
{
    // The first two characters serve as the prefix, and a slash would split the file name into
    // folders.
    if (name.size() < 2 || name.find('/') != std::string::npos)
        return false;
    for (Item& item : mItems) {
        if (item.hashedName == name) {
            item.bytes = bytes;
            return true;
        }
    }
    mItems.push_back(Item{scheme + "://" + name.substr(0, 2) + "/" + name, name, bytes});
    return true;
}

std::vector<std::string> PackWriter::prefixes() const
{
    std::set<std::string> found;
    for (const Item& item : mItems)
        found.insert(item.hashedName.substr(0, 2));
    return {found.begin(), found.end()};
}

std::string PackWriter::packBytes(const std::string& prefix) const
{
    std::vector<const Item*> members;
    for (const Item& item : mItems) {
        // Only a prefix of exactly two characters can match.
        if (item.hashedName.compare(0, 2, prefix) == 0)
            members.push_back(&item);
    }
    if (members.empty())
        return {};
    std::string directory;
    std::string data;
    appendU32(directory, static_cast<uint32_t>(members.size()));
    for (const Item* item : members) {
        directory += entryId(item->hashedName);
        // Taken before the bytes are appended, so it is where this item starts. Items of 5 and 3
        // bytes get offsets 0 and 5; their directory takes 4 + 2 * 24 = 52 bytes, which puts the
        // second at file byte 57.
        appendU32(directory, static_cast<uint32_t>(data.size()));
        appendU32(directory, static_cast<uint32_t>(item->bytes.size()));
        data += item->bytes;
    }
    return directory + data;
}

bool PackWriter::writePacks(const std::string& folder) const
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The error code is tested, not the return value, which is also false when the folder already
    // exists.
    if (error)
        return false;
    for (const std::string& prefix : prefixes()) {
        // The first failure ends the run; packs already written stay on disk.
        if (!writeWholeFile(folder + "/" + prefix + ".pack", packBytes(prefix)))
            return false;
    }
    return true;
}

bool PackWriter::writeHashedFolder(const std::string& folder) const
{
    for (const Item& item : mItems) {
        const std::string directory = folder + "/" + item.hashedName.substr(0, 2);
        std::error_code error;
        std::filesystem::create_directories(directory, error);
        if (error || !writeWholeFile(directory + "/" + item.hashedName, item.bytes))
            return false;
    }
    return true;
}

bool writeWholeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing before the test flushes the buffer, so a late write error also counts as failure.
    out.close();
    return static_cast<bool>(out);
}

} // namespace Kiv::Testing
