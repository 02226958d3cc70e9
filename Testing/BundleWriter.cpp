/*
 * Collects a bundle's entry records, name-tree nodes, text and entry data in separate buffers,
 * which sections() frames with their fixed headers and bytes() packs into one container. The
 * document methods fill these buffers through the same low-level calls that tests can use
 * directly. Records refer to data, and nodes to text, by offset or index, so the buffers only ever
 * grow at the end.
 */
#include "Testing/BundleWriter.h"

#include "KivBase/Codec/Md5.h"
#include "KivBase/Hash/Fnv1a.h"
#include "Testing/BlobWriter.h"

namespace Kiv::Testing {

namespace {

constexpr uint32_t kNodeTableStart = 12;

} // namespace

uint32_t BundleWriter::groupHash(const std::string& group)
{
    return Kiv::Base::hashFnv1a(("#" + group).c_str());
}

bool BundleWriter::fillGroups(BundleRecord& record, const std::vector<std::string>& groups) const
{
    if (groups.size() > kMaxGroups)
        return false;
    // Slots beyond the given groups keep the record's default of 0, which marks them unused.
    for (size_t i = 0; i < groups.size(); ++i)
        record.groupHashes[i] = groupHash(groups[i]);
    return true;
}

bool BundleWriter::addDocument(const std::string& key, const std::string& url, const std::vector<std::string>& groups,
                               uint8_t kind)
{
    const size_t separator = url.find("://");
    BundleRecord record;
    record.kind = kind;
    record.keyHash = Kiv::Base::hashFnv1a(key.c_str());
    // Both refusals come before addData, so a failed call leaves no stray digest in the data
    // section.
    if (separator == std::string::npos || !fillGroups(record, groups))
        return false;
    const std::string path = url.substr(separator + 3);
    Kiv::Base::Md5 md5;
    md5.update(path.data(), static_cast<int32_t>(path.size()));
    uint8_t digest[Kiv::Base::Md5::kDigestSize];
    md5.finish(digest);
    record.dataOffset = addData(std::string(reinterpret_cast<const char*>(digest), sizeof digest));
    mRecords.push_back(record);
    return true;
}

bool BundleWriter::addNamedDocument(const std::string& key, const std::vector<std::string>& parts,
                                    const std::vector<std::string>& groups, uint8_t kind)
{
    BundleRecord record;
    record.kind = kind;
    record.flags = kNodeFlag;
    record.keyHash = Kiv::Base::hashFnv1a(key.c_str());
    if (parts.empty() || !fillGroups(record, groups))
        return false;
    // 0 means no parent, so the first part becomes a root node.
    uint32_t node = 0;
    for (const std::string& part : parts) {
        // The parent is part of the lookup key, so equal text shares a node only below the same
        // parent. Parts {a, b} make nodes 1 and 2; {a, c} then reuses 1 and adds 3. Nodes added
        // directly through addNode are not in this index and are never shared.
        auto found = mNodeIndex.find({node, part});
        if (found == mNodeIndex.end()) {
            const uint32_t added = addNode(node, addText(part));
            found = mNodeIndex.emplace(std::make_pair(node, part), added).first;
        }
        node = found->second;
    }
    std::string data;
    appendU32(data, node);
    record.dataOffset = addData(data);
    mRecords.push_back(record);
    return true;
}

bool BundleWriter::addEmpty(const std::string& key, const std::vector<std::string>& groups, uint8_t kind)
{
    BundleRecord record;
    record.kind = kind;
    record.keyHash = Kiv::Base::hashFnv1a(key.c_str());
    if (!fillGroups(record, groups))
        return false;
    // The data offset stays 0, which marks an entry without data.
    mRecords.push_back(record);
    return true;
}

uint32_t BundleWriter::addData(const std::string& bytes)
{
    const auto offset = static_cast<uint32_t>(mData.size());
    mData += bytes;
    return offset;
}

uint32_t BundleWriter::addText(const std::string& text)
{
    const auto offset = static_cast<uint32_t>(mText.size());
    mText += text;
    mText.push_back('\0');
    return offset;
}

uint32_t BundleWriter::addNode(uint32_t parent, uint32_t textOffset)
{
    appendU32(mNodes, parent);
    appendU32(mNodes, textOffset);
    // The count starts at 1 because index 0 is reserved, so the first node added gets index 1.
    return mNodeCount++;
}

void BundleWriter::addRecord(const BundleRecord& record) { mRecords.push_back(record); }

std::vector<std::pair<uint8_t, std::string>> BundleWriter::sections() const
{
    std::string table(8, '\0');
    // An overridden count changes only this field; the records written below stay the same.
    appendU32(table, mbCountSet ? mEntryCount : static_cast<uint32_t>(mRecords.size()));
    appendU32(table, 0);
    for (const BundleRecord& record : mRecords) {
        table.push_back(static_cast<char>(record.kind));
        table.push_back('\0');
        appendU16(table, record.flags);
        appendU32(table, record.dataOffset);
        appendU32(table, record.keyHash);
        appendU32(table, 0);
        for (uint32_t group : record.groupHashes)
            appendU32(table, group);
    }
    // Node 0 stands for "no parent" and is never used.
    std::string tree(kNodeTableStart + 8, '\0');
    // The prefix is the 12-byte header plus the unused node 0, which puts node 1 at byte 20, or 12
    // + 8 * 1.
    tree += mNodes;
    return {{0, table}, {1, tree}, {2, mText}, {3, mData}};
}

std::string BundleWriter::bytes() const { return sectionContainer(sections()); }

} // namespace Kiv::Testing
