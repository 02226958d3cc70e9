/*
 * Builds the URL of a bundle entry in one of two ways, chosen by a flag in the entry. A digest
 * entry is formatted directly from its bytes. A tree entry is climbed from its node to the top,
 * collecting texts from section 2, which are then joined in reverse. Indexes and offsets are
 * checked against the section sizes before use, and a failed check gives the empty text.
 */
#include "KivBase/DataMgr/EntryPath.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Codec/Md5.h"
#include "KivBase/DataMgr/Bundle.h"
#include "KivBase/Log/Log.h"

#include <cstring>
#include <vector>

namespace Kiv::DataMgr {

namespace {

// Node n starts at byte 12 + 8n of section 1, so node 3 is at 36: its parent's index comes first,
// its text offset 4 bytes later.
constexpr uint64_t kNodeTableStart = 12;
constexpr uint64_t kNodeSize = 8;

using Kiv::Base::readU32;

Kiv::Base::String digestPath(const uint8_t* digest)
{
    Kiv::Base::String hex;
    Kiv::Base::Md5::toHex(digest, hex, 0);
    Kiv::Base::String url = "build://";
    url.append(hex, 0, 2);
    url += '/';
    url += hex;
    return url;
}

// The terminated text at the offset inside section 2, or null.
const char* nodeText(const Bundle& bundle, uint32_t offset)
{
    const uint8_t* text = bundle.section2();
    const uint64_t size = bundle.section2Size();
    if (!text || offset >= size)
        return nullptr;
    // Without a zero byte before the section's end, appending the text would read past it.
    if (!std::memchr(text + offset, 0, size - offset))
        return nullptr;
    return reinterpret_cast<const char*>(text + offset);
}

Kiv::Base::String treePath(const Bundle& bundle, uint32_t node)
{
    const uint8_t* tree = bundle.section1();
    const uint64_t size = bundle.section1Size();
    // The size test keeps the subtraction from wrapping, and a partial last record is not counted:
    // 30 bytes give 2 nodes.
    const uint64_t nodeCount = tree && size >= kNodeTableStart ? (size - kNodeTableStart) / kNodeSize : 0;
    std::vector<const char*> texts;
    for (;;) {
        if (node >= nodeCount) {
            KIV_LOG(Kiv::Base::kLogWarning, "DataMgr: bundle %08x names node %u, outside its %llu nodes",
                    bundle.nameHash(), node, static_cast<unsigned long long>(nodeCount));
            return {};
        }
        // A climb without repeats visits each node at most once, so needing another after
        // nodeCount texts proves a loop.
        if (texts.size() >= nodeCount) {
            KIV_LOG(Kiv::Base::kLogWarning, "DataMgr: bundle %08x has a loop in its name tree at node %u",
                    bundle.nameHash(), node);
            return {};
        }
        const uint8_t* record = tree + kNodeTableStart + uint64_t(node) * kNodeSize;
        const char* text = nodeText(bundle, readU32(record + 4));
        if (!text) {
            KIV_LOG(Kiv::Base::kLogWarning, "DataMgr: bundle %08x node %u has no terminated text", bundle.nameHash(),
                    node);
            return {};
        }
        texts.push_back(text);
        node = readU32(record);
        // The climb stops before reading node 0, so that node's text is used only when the entry
        // itself names node 0.
        if (node == 0)
            break;
    }
    Kiv::Base::String url;
    // No separator is added, so the texts must carry their own slashes.
    for (auto text = texts.rbegin(); text != texts.rend(); ++text)
        url += *text;
    return url;
}

} // namespace

Kiv::Base::String entryPath(const EntrySelection& selection)
{
    if (!selection.mpEntry || !selection.mpData || !selection.mpBundle)
        return {};
    uint16_t flags;
    std::memcpy(&flags, selection.mpEntry + 2, sizeof flags);
    if (!(flags & Bundle::kNodeFlag))
        return digestPath(selection.mpData);
    return treePath(*selection.mpBundle, readU32(selection.mpData));
}

} // namespace Kiv::DataMgr
