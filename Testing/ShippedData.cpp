/*
 * Gives tests the build's packed data through the virtual file system: it mounts the data folder,
 * loads definition documents into pools, and reads or decodes single files. The mount is shared
 * state, held in file-level variables that remember whether a file system was made here, how many
 * holds are alive and whether an unmount is waiting for them. Some functions mount for themselves,
 * while loadShippedDocuments, readShippedFile and packedDataFile expect the mount to be in place
 * already.
 */
#include "Testing/ShippedData.h"

#include "Common/DesignData/CompanionValues.h"
#include "KivBase/DataMgr/Bundle.h"
#include "KivBase/DataMgr/EntryPath.h"
#include "KivBase/DataMgr/FileRead.h"
#include "KivBase/DataMgr/Stores/DefinitionStore.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Memory/Memory.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivRTTI/Data/DecodeSlot.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/SourceTree.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace Kiv::Testing {

namespace {

constexpr char kScheme[] = "build";
constexpr char kRootBundle[] = "build://ROOT.bundle";

// True while a file system created by mountShippedData is ours to destroy. It stays false when the
// mount went into one that already existed.
bool gMadeFileSystem = false;
// The holds alive, and whether an unmount was asked for while one lived.
uint32_t gHolds = 0;
bool gUnmountPending = false;

} // namespace

std::string shippedDataFolder() { return buildPath("Data"); }

// Can be called repeatedly: if the root bundle already resolves, nothing is mounted again. After a
// failed mount, a file system created here remains until unmountShippedData.
bool mountShippedData()
{
    if (!Kiv::VFS::fileSystemExists()) {
        Kiv::VFS::createFileSystem(false);
        gMadeFileSystem = true;
    }
    // Asked of the current instance: a test that makes and destroys its own
    // file system around this takes the mount with it, and the next
    // instance has none.
    Kiv::Base::String served;
    if (!Kiv::VFS::resolvePath(kRootBundle, served)) {
        const std::string folder = shippedDataFolder();
        if (!Kiv::VFS::mount(kScheme, folder.c_str(), false)) {
            KIV_LOG(Kiv::Base::kLogError, "ShippedData: %s could not be mounted", folder.c_str());
            return false;
        }
    }
    return true;
}

// On success urls holds the root bundle's hashed path first, then one entry for each document that
// loaded. A failing document is logged and turns the result false, but the remaining ones are
// still tried, so the pool can be partly filled on false.
bool loadShippedDocuments(Kiv::Gameplay::DefinitionPool* pool, int32_t poolIndex, std::vector<std::string>* urls)
{
    const Kiv::DataMgr::FileBytes file = Kiv::DataMgr::readWholeHashedFile(kRootBundle);
    Kiv::DataMgr::Bundle bundle;
    const bool parsed = file.mpAddress && bundle.parse(file.mpAddress, file.mSize);
    // Freed before the result is looked at, so the early return for a failed parse does not leak
    // the buffer.
    if (file.mpAddress)
        Kiv::VFS::freeBuffer(file.mpAddress);
    if (!parsed) {
        KIV_LOG(Kiv::Base::kLogError, "ShippedData: %s did not load from %s", kRootBundle,
                shippedDataFolder().c_str());
        return false;
    }
    if (urls) {
        Kiv::Base::String hashed;
        Kiv::VFS::hashedPath(kRootBundle, hashed);
        urls->assign(1, hashed.c_str());
    }
    std::vector<Kiv::DataMgr::EntrySelection> documents;
    bundle.findAll(Kiv::DataMgr::Bundle::kDocumentKind, documents);
    // A bundle that parses but lists no documents counts as a failure.
    bool loaded = !documents.empty();
    for (const Kiv::DataMgr::EntrySelection& document : documents) {
        const Kiv::Base::String url = Kiv::DataMgr::entryPath(document);
        if (url.empty() || !Kiv::DataMgr::loadDefinitionDocument(url.c_str(), pool, poolIndex)) {
            KIV_LOG(Kiv::Base::kLogError, "ShippedData: the document %s did not load into pool %d", url.c_str(),
                    poolIndex);
            loaded = false;
        } else if (urls) {
            urls->push_back(url.c_str());
        }
    }
    return loaded;
}

bool loadShippedDocument(const char* url, Kiv::Gameplay::DefinitionPool& pool)
{
    if (!mountShippedData())
        return false;
    Kiv::Base::String hashed;
    if (!Kiv::VFS::hashedPath(url, hashed) || !Kiv::DataMgr::loadDefinitionDocument(hashed.c_str(), &pool, -1)) {
        KIV_LOG(Kiv::Base::kLogError, "ShippedData: the document %s did not load", url);
        return false;
    }
    return true;
}

// Stops at the first document that fails, because the && skips the later loads; documents loaded
// before it stay in the pool. An empty list succeeds.
bool loadShippedDocumentsIntoWorld(const std::vector<std::string>& urls)
{
    Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    Kiv::Gameplay::DefinitionPool* pool = pools ? pools->pool(0) : nullptr;
    if (!pool) {
        KIV_LOG(Kiv::Base::kLogError, "ShippedData: no definition pool 0");
        return false;
    }
    // Must be asked before the loop, since loadShippedDocument may create the file system. Only
    // then is it taken down again at the end; a caller's own is left alone.
    const bool hadFileSystem = Kiv::VFS::fileSystemExists();
    bool loaded = true;
    for (const std::string& url : urls)
        loaded = loaded && loadShippedDocument(url.c_str(), *pool);
    if (!hadFileSystem)
        unmountShippedData();
    return loaded;
}

bool loadShippedDefinitions(int32_t poolIndex)
{
    if (!mountShippedData())
        return false;
    Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    Kiv::Gameplay::DefinitionPool* pool = pools ? pools->pool(poolIndex) : nullptr;
    if (!pool) {
        KIV_LOG(Kiv::Base::kLogError, "ShippedData: no definition pool %d", poolIndex);
        return false;
    }
    // The documents' companion values come with them, as the game loads them.
    const bool documents = loadShippedDocuments(pool, poolIndex);
    // Loaded even when the documents failed, because both results are kept and joined only at the
    // return.
    const bool companions =
        Kiv::Solvane::CompanionValues::instance().loadFile(Kiv::Solvane::CompanionValues::kTableUrl);
    return documents && companions;
}

// Both outputs are written only on success; on false they keep what the caller had in them. The
// bytes are the file as stored, still undecoded.
bool readShippedFile(const char* url, std::string& hashedUrl, std::string& bytes)
{
    Kiv::Base::String hashed;
    if (!Kiv::VFS::hashedPath(url, hashed))
        return false;
    const Kiv::DataMgr::FileBytes file = Kiv::DataMgr::readWholeHashedFile(url);
    if (!file.mpAddress)
        return false;
    bytes.assign(static_cast<const char*>(file.mpAddress), size_t(file.mSize));
    Kiv::VFS::freeBuffer(file.mpAddress);
    hashedUrl = hashed.c_str();
    return true;
}

void unmountShippedData()
{
    // While a hold lives the request is only noted, and the last hold's destructor carries it out.
    if (gHolds > 0) {
        gUnmountPending = true;
        return;
    }
    // The file system has no unmount: one made here goes, a mount in another's
    // stays with it.
    if (gMadeFileSystem) {
        Kiv::VFS::destroyFileSystem();
    }
    gMadeFileSystem = false;
}

ShippedDataHold::ShippedDataHold()
{
    // Has to come before mountShippedData, which creates a missing file system and would make this
    // always false.
    mbMadeFileSystem = !Kiv::VFS::fileSystemExists();
    mbMounted = mountShippedData();
    ++gHolds;
}

ShippedDataHold::~ShippedDataHold()
{
    // The count drops before unmountShippedData is called, which would otherwise defer the unmount
    // again. With two nested holds, the inner one takes the count from 2 to 1 and returns; the
    // outer one reaches 0 and decides by its own mbMadeFileSystem or a pending request.
    if (--gHolds > 0)
        return;
    const bool unmount = gUnmountPending || mbMadeFileSystem;
    gUnmountPending = false;
    if (unmount)
        unmountShippedData();
}

// Reads the packed file straight from the build folder; the file system is used only to turn the
// url into its hashed name. A file that cannot be opened gives an empty string.
std::string packedDataFile(const char* url)
{
    Kiv::Base::String hashed;
    if (!Kiv::VFS::hashedPath(url, hashed))
        return {};
    const std::string name = hashed.substr(hashed.find("://") + 3).c_str();
    std::ifstream in(buildPath("Data") + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Takes a whole record, a ResourceHeader followed by the stored payload, and returns the decoded
// payload. A record shorter than the header, or one that fails to decode, gives an empty string.
std::string decodedRecordPayload(const std::string& record)
{
    if (record.size() < sizeof(Kiv::DataMgr::ResourceHeader))
        return {};
    Kiv::DataMgr::DecodeSlot slot{};
    std::memcpy(&slot.header, record.data(), sizeof(slot.header));
    // The slot gets a heap copy of its own, matching kSourceHeap below, because it is handed to
    // releaseSlotSource at the end and the caller's string must not be.
    auto* source = static_cast<uint8_t*>(Kiv::Base::memAllocArray(record.size()));
    std::memcpy(source, record.data(), record.size());
    slot.source.address = source;
    slot.source.size = record.size();
    slot.payload.address = source + sizeof(slot.header);
    slot.payload.size = slot.header.storedSize;
    slot.sourceKind = Kiv::DataMgr::kSourceHeap;
    std::string payload;
    if (Kiv::DataMgr::decodeSlot(slot)) {
        // Copied out before the source is released, as an output the slot does not own may depend
        // on it. Only an owned output is freed here.
        payload.assign(static_cast<const char*>(slot.output.address), size_t(slot.output.size));
        if (slot.outputOwned)
            Kiv::Base::memFreeArray(slot.output.address);
    }
    Kiv::DataMgr::releaseSlotSource(slot);
    return payload;
}

// A failed read and a failed decode both give an empty string, so a test cannot tell them apart
// from the result.
std::string shippedRecordPayload(const char* url)
{
    std::string hashed;
    std::string bytes;
    if (!readShippedFile(url, hashed, bytes))
        return {};
    return decodedRecordPayload(bytes);
}

} // namespace Kiv::Testing
