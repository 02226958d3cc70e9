/*
 * Finds the definition blob inside a document and hands it to a pool. The store's load only turns
 * the job's target into a pool and passes it to loadDefinitionDocument, which can also be called
 * without a job.
 */
#include "KivBase/DataMgr/Stores/DefinitionStore.h"

#include "KivBase/DataMgr/FileRead.h"
#include "KivBase/DataMgr/Job.h"
#include "KivBase/DataMgr/StoreNames.h"
#include "KivBase/Log/Log.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivRTTI/Data/DefinitionPool.h"
#include "KivRTTI/Data/Section.h"
#include "KivVFS/FileSystem.h"

#include <cstring>

namespace Kiv::DataMgr {

namespace {

constexpr uint8_t kBlobSection = 5;
constexpr char kBlobMagic[4] = {'D', 'E', 'F', '0'};

} // namespace

const char* DefinitionStore::name() const { return kDefinitionStoreName; }

bool loadDefinitionDocument(const char* url, Kiv::Gameplay::DefinitionPool* pool, int32_t poolIndex)
{
    const FileBytes file = readWholeFile(url);
    if (!file.mpAddress)
        return false;
    bool loaded = false;
    const Section blob = findSection(file.mpAddress, file.mSize, kBlobSection);
    // The size test guards the four-byte compare. A missing pool is reported only past this point,
    // so documents without such a blob are passed over silently.
    if (blob.address && blob.size >= sizeof kBlobMagic && std::memcmp(blob.address, kBlobMagic, 4) == 0) {
        if (pool)
            loaded = pool->loadBlob(blob.address, blob.size);
        else
            KIV_LOG(Kiv::Base::kLogWarning, "DataMgr: no definition pool %d for %s", poolIndex, url);
    }
    Kiv::VFS::freeBuffer(file.mpAddress);
    return loaded;
}

int64_t DefinitionStore::load(Job& job)
{
    // The target is a number here, not a pointer; through the signed casts an all-ones target
    // becomes index -1.
    const auto poolIndex = static_cast<int32_t>(static_cast<intptr_t>(job.target()));
    loadDefinitionDocument(job.url(), mpPools ? mpPools->pool(poolIndex) : nullptr, poolIndex);
    return 0;
}

} // namespace Kiv::DataMgr
