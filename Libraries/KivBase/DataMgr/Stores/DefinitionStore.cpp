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

int64_t DefinitionStore::load(Job& job)
{
    const FileBytes file = readWholeFile(job.url());
    if (!file.mpAddress)
        return 0;
    const Section blob = findSection(file.mpAddress, file.mSize, kBlobSection);
    if (blob.address && blob.size >= sizeof kBlobMagic && std::memcmp(blob.address, kBlobMagic, 4) == 0) {
        const auto poolIndex = static_cast<int32_t>(static_cast<intptr_t>(job.target()));
        Kiv::Gameplay::DefinitionPool* pool = mpPools ? mpPools->pool(poolIndex) : nullptr;
        if (pool)
            pool->loadBlob(blob.address, blob.size);
        else
            KIV_LOG(Kiv::Base::kLogWarning, "DataMgr: no definition pool %d for %s", poolIndex, job.url());
    }
    Kiv::VFS::freeBuffer(file.mpAddress);
    return 0;
}

} // namespace Kiv::DataMgr
