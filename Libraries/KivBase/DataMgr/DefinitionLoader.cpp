/*
 * Turns a URL, or a selection of bundle entries, into requests on the definition store with the
 * pool index as the target. A single URL is hashed to its path first, while entry URLs are
 * enqueued as entryPath() builds them. load() holds its use of the bundle until the requests have
 * been made.
 */
#include "KivBase/DataMgr/DefinitionLoader.h"

#include "KivBase/DataMgr/Bundle.h"
#include "KivBase/DataMgr/BundleTable.h"
#include "KivBase/DataMgr/EntryPath.h"
#include "KivBase/DataMgr/Scheduler.h"
#include "KivBase/DataMgr/StoreNames.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivVFS/UrlText.h"

#include <vector>

namespace Kiv::DataMgr {

namespace {

// Widening through the signed type keeps a negative index intact: -1 becomes all ones and reads
// back as -1.
uintptr_t poolTarget(int32_t poolIndex) { return static_cast<uintptr_t>(static_cast<intptr_t>(poolIndex)); }

} // namespace

bool DefinitionLoader::request(const char* url, int32_t poolIndex)
{
    Kiv::Base::String hashed;
    if (!mpScheduler || !Kiv::VFS::hashedPath(url ? url : "", hashed))
        return false;
    return mpScheduler->enqueue(kDefinitionStoreName, hashed.c_str(), poolTarget(poolIndex), 0);
}

bool DefinitionLoader::load(const char* bundleName, const char* key, int32_t poolIndex)
{
    if (!mpBundles)
        return false;
    const char* name = bundleName ? bundleName : "ROOT";
    const uint32_t id = mpBundles->open(name);
    const Bundle* bundle = mpBundles->find(id);
    if (!bundle)
        KIV_LOG(Kiv::Base::kLogWarning, "DataMgr: bundle %s is not loaded; no definitions requested", name);
    if (bundle) {
        std::vector<EntrySelection> selections;
        if (!key) {
            bundle->findAll(Bundle::kDocumentKind, selections);
        } else if (key[0] == '#') {
            bundle->findByGroup(Bundle::kDocumentKind, Kiv::Base::hashFnv1a(key), selections);
        } else {
            EntrySelection selection;
            if (bundle->findByKey(Bundle::kDocumentKind, Kiv::Base::hashFnv1a(key), selection))
                selections.push_back(selection);
        }
        // The URLs first: a load may open further bundles.
        std::vector<Kiv::Base::String> urls;
        // Opening another bundle can grow the table's vector and move its bundles, so the bundle
        // pointer and the selections must not be used once enqueueing starts. These strings do not
        // depend on them.
        urls.reserve(selections.size());
        for (const EntrySelection& selection : selections) {
            Kiv::Base::String url = entryPath(selection);
            if (!url.empty())
                urls.push_back(std::move(url));
        }
        for (const Kiv::Base::String& url : urls) {
            if (mpScheduler)
                mpScheduler->enqueue(kDefinitionStoreName, url.c_str(), poolTarget(poolIndex), 0);
        }
    }
    mpBundles->release(id);
    // True means only that the bundle was loaded; a key that matches nothing also gives true.
    return bundle != nullptr;
}

} // namespace Kiv::DataMgr
