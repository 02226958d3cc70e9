/*
 * Passes whole response documents to a load function given at construction, which keeps this store
 * free of the manager's type. URLs with another ending are dropped before any file access.
 */
#include "KivBase/DataMgr/Stores/ResponseStore.h"

#include "KivBase/DataMgr/Job.h"
#include "KivBase/DataMgr/StoreNames.h"
#include "KivBase/Memory/Memory.h"
#include "KivVFS/FileSystem.h"

namespace Kiv::DataMgr {

namespace {

// Must stay lower case, as only the URL's characters are folded before the compare.
constexpr char kSuffix[] = ".response";

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool hasResponseSuffix(const Kiv::Base::String& url)
{
    const size_t length = sizeof kSuffix - 1;
    if (url.size() < length)
        return false;
    // For "A.RESPONSE", 10 characters against a suffix of 9, the tail starts at index 1.
    const char* tail = url.c_str() + url.size() - length;
    for (size_t i = 0; i < length; ++i) {
        if (asciiLower(tail[i]) != kSuffix[i])
            return false;
    }
    return true;
}

} // namespace

const char* ResponseStore::name() const { return kResponseStoreName; }

int64_t ResponseStore::load(Job& job)
{
    if (!hasResponseSuffix(job.mUrl))
        return 0;
    void* bytes = nullptr;
    const uint64_t size = Kiv::VFS::loadFile(job.url(), bytes, false);
    if (size && bytes && mpLoadFunction)
        mpLoadFunction(mpManager, job.url(), bytes, size);
    if (bytes)
        Kiv::Base::memFreeArray(bytes);
    return 0;
}

} // namespace Kiv::DataMgr
