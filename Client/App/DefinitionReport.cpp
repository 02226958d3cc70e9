/*
 * Writes trace lines that compare the definition documents as stored with the pool in memory.
 * traceDefinitionReport opens the ROOT bundle, reads each document it lists and hands the bytes to
 * traceSymbols, which walks the chunks and looks each name up in the pool. The pool is only read,
 * and the bundle id and each document buffer are given back before the function returns.
 */
#include "Client/App/DefinitionReport.h"

#include "Client/App/HostHooks.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/DataMgr/Bundle.h"
#include "KivBase/DataMgr/BundleTable.h"
#include "KivBase/DataMgr/EntryPath.h"
#include "KivBase/DataMgr/FileRead.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivRTTI/Data/Section.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"

#include <cstring>
#include <vector>

namespace Kiv::Solvane {

namespace {

constexpr char kRootBundle[] = "ROOT";
constexpr char kRootBundleUrl[] = "build://ROOT.bundle";
constexpr uint8_t kDefinitionSection = 5;
constexpr uint32_t kSymbolTag = 0x424d5953; // "SYMB"
constexpr uint32_t kBlobHeaderSize = 16;
constexpr uint32_t kChunkHeaderSize = 8;
// Counted from the chunk's start: 8 bytes of chunk header, then 4 for the object offset and 4 for
// the type hash.
constexpr uint32_t kSymbolNameOffset = 16; // header, object offset, type hash

using Kiv::Base::readU32;

// Each SYMB name of the document's DEF0 blob, in chunk order; stops at the
// first chunk that does not fit.
void traceSymbols(const uint8_t* document, uint64_t size, const Kiv::Gameplay::DefinitionPools* pools,
                  int32_t poolIndex)
{
    const Kiv::DataMgr::Section blob = Kiv::DataMgr::findSection(document, size, kDefinitionSection);
    if (!blob.address || blob.size < kBlobHeaderSize || std::memcmp(blob.address, "DEF0", 4) != 0)
        return;
    uint64_t at = readU32(blob.address + 4);
    while (at + kChunkHeaderSize <= blob.size) {
        const uint32_t tag = readU32(blob.address + at);
        const uint32_t chunkSize = readU32(blob.address + at + 4);
        // chunkSize includes the header, so less than 8 cannot be right, and a size of 0 would
        // keep the loop on the same chunk for good. The subtraction cannot wrap, because the loop
        // condition has at + 8 within the blob.
        if (chunkSize < kChunkHeaderSize || chunkSize > blob.size - at)
            return;
        if (tag == kSymbolTag && chunkSize > kSymbolNameOffset) {
            const char* name = reinterpret_cast<const char*>(blob.address + at + kSymbolNameOffset);
            // The name must end inside its chunk: a 24-byte chunk leaves 8 bytes, so up to 7
            // characters and the zero. Without a zero, strnlen returns the full 8 and the name is
            // skipped.
            const size_t length = strnlen(name, chunkSize - kSymbolNameOffset);
            if (length < chunkSize - kSymbolNameOffset) {
                const bool found = pools && pools->findByName(poolIndex, name, nullptr) != nullptr;
                traceLine("definitions pool %d symbol %s %s", poolIndex, name, found ? "found" : "missing");
            }
        }
        at += chunkSize;
    }
}

} // namespace

void traceDefinitionReport(Kiv::DataMgr::BundleTable* bundles, const Kiv::Gameplay::DefinitionPools* pools,
                           int32_t poolIndex)
{
    if (!getHostHooks().mpTrace || !bundles)
        return;
    Kiv::Base::String hashed;
    Kiv::VFS::hashedPath(kRootBundleUrl, hashed);
    const uint32_t id = bundles->open(kRootBundle);
    const Kiv::DataMgr::Bundle* bundle = bundles->find(id);
    if (!bundle) {
        traceLine("definitions bundle %s path %s missing", kRootBundleUrl, hashed.c_str());
        // The id from open is released on this path too.
        bundles->release(id);
        return;
    }
    traceLine("definitions bundle %s path %s entries %u", kRootBundleUrl, hashed.c_str(), bundle->entryCount());
    std::vector<Kiv::DataMgr::EntrySelection> documents;
    bundle->findAll(Kiv::DataMgr::Bundle::kDocumentKind, documents);
    for (const Kiv::DataMgr::EntrySelection& selection : documents) {
        const Kiv::Base::String url = Kiv::DataMgr::entryPath(selection);
        if (url.empty())
            continue;
        traceLine("definitions document %s", url.c_str());
        const Kiv::DataMgr::FileBytes bytes = Kiv::DataMgr::readWholeFile(url.c_str());
        if (!bytes.mpAddress)
            continue;
        traceSymbols(static_cast<const uint8_t*>(bytes.mpAddress), bytes.mSize, pools, poolIndex);
        // The buffer belongs to this loop, so each document is freed before the next one is read.
        Kiv::VFS::freeBuffer(bytes.mpAddress);
    }
    bundles->release(id);
}

} // namespace Kiv::Solvane
