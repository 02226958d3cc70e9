#pragma once
// Writes bundles (the data manager's index files) for tests and the content
// tool. A bundle is a section container with four sections:
//   0  entry table: 8 zero bytes, u32 entry count, 4 zero bytes, then one
//      32-byte record per entry {byte kind, a zero byte, u16 flags, u32 data
//      offset into section 3 (0 = none), u32 FNV-1a of the key, 4 zero bytes,
//      four u32 group hashes (FNV-1a of '#' + group name, 0 when unused)}
//   1  name tree: 12 zero bytes, then node n at 12 + 8 n {u32 parent node
//      (0 = none), u32 offset of its text in section 2}; node 0 is unused
//   2  text: zero-terminated strings
//   3  entry data: 4 zero bytes (so no entry's data sits at offset 0), then
//      16-byte MD5 digests (flags bit 1 clear) or u32 name-tree nodes (bit 1 set)
// All integers little-endian.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::Testing {

// The only entry kind the engine reads: a definition document.
constexpr uint8_t kBundleDocumentKind = 2;

struct BundleRecord {
    uint8_t kind = kBundleDocumentKind;
    uint16_t flags = 0;
    uint32_t dataOffset = 0;
    uint32_t keyHash = 0;
    uint32_t groupHashes[4] = {};
};

class BundleWriter {
public:
    static constexpr uint16_t kNodeFlag = 0x0002;
    static constexpr uint32_t kMaxGroups = 4;

    // What a group field holds for a group name: FNV-1a of '#' + name.
    static uint32_t groupHash(const std::string& group);

    // An entry in the hashed layout: its data is the MD5 digest of the URL's
    // path (the text after "://"). False, adding nothing, for a URL without
    // "://" or more than four groups.
    bool addDocument(const std::string& key, const std::string& url, const std::vector<std::string>& groups = {},
                     uint8_t kind = kBundleDocumentKind);
    // An entry whose data is a name-tree node; its URL is the parts joined in
    // order, each part a node below the one before (equal prefixes share their
    // nodes). False for no parts or more than four groups.
    bool addNamedDocument(const std::string& key, const std::vector<std::string>& parts,
                          const std::vector<std::string>& groups = {}, uint8_t kind = kBundleDocumentKind);
    // An entry without data. False for more than four groups.
    bool addEmpty(const std::string& key, const std::vector<std::string>& groups = {},
                  uint8_t kind = kBundleDocumentKind);

    // The pieces, for bundles a test wants to get wrong on purpose.
    // Appends bytes to section 3; answers their offset.
    uint32_t addData(const std::string& bytes);
    // Appends the text and its terminator to section 2; answers its offset.
    uint32_t addText(const std::string& text);
    // Appends a node; answers its index (1 for the first).
    uint32_t addNode(uint32_t parent, uint32_t textOffset);
    // Appends a record exactly as given.
    void addRecord(const BundleRecord& record);
    // Overrides the entry count written in section 0 (the record count by default).
    void setEntryCount(uint32_t count) { mEntryCount = count; mbCountSet = true; }

    // Sections 0 to 3 with their ids, in order.
    std::vector<std::pair<uint8_t, std::string>> sections() const;
    // The whole bundle file.
    std::string bytes() const;

private:
    bool fillGroups(BundleRecord& record, const std::vector<std::string>& groups) const;

    std::vector<BundleRecord> mRecords;
    std::string mNodes;
    std::string mText;
    std::string mData = std::string(4, '\0');
    std::map<std::pair<uint32_t, std::string>, uint32_t> mNodeIndex; // {parent, text} -> node
    uint32_t mNodeCount = 1;
    uint32_t mEntryCount = 0;
    bool mbCountSet = false;
};

} // namespace Kiv::Testing
