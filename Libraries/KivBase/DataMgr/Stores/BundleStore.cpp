/*
 * Reads a bundle file, lets the target bundle parse it and frees the file within the same load
 * call.
 */
#include "KivBase/DataMgr/Stores/BundleStore.h"

#include "KivBase/DataMgr/Bundle.h"
#include "KivBase/DataMgr/FileRead.h"
#include "KivBase/DataMgr/Job.h"
#include "KivBase/DataMgr/StoreNames.h"
#include "KivVFS/FileSystem.h"

namespace Kiv::DataMgr {

const char* BundleStore::name() const { return kBundleStoreName; }

int64_t BundleStore::load(Job& job)
{
    auto* bundle = reinterpret_cast<Bundle*>(job.target());
    const FileBytes file = readWholeHashedFile(job.url());
    if (!file.mpAddress)
        return 0;
    if (bundle)
        bundle->parse(file.mpAddress, file.mSize);
    // The bytes go away here, so the bundle must not keep pointers into them after parse.
    Kiv::VFS::freeBuffer(file.mpAddress);
    return 0;
}

} // namespace Kiv::DataMgr
