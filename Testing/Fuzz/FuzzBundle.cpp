// A bundle file, parsed and then queried the way the data manager does: by
// key, every document, and by group, each selected entry's data followed into
// the name tree for its URL.
#include "FuzzSupport.h"

#include "KivBase/DataMgr/Bundle.h"
#include "KivBase/DataMgr/EntryPath.h"
#include "KivBase/Hash/Fnv1a.h"

#include <cstring>
#include <vector>

using Kiv::DataMgr::Bundle;
using Kiv::DataMgr::EntrySelection;

namespace {

// Touches what a selection points at, as a reader of the entry would.
uint32_t touch(const EntrySelection& selection)
{
    uint32_t sum = selection.mpEntry[0];
    if (selection.mpData)
        sum += selection.mpData[0];
    return sum;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Bundle bundle;
    if (!bundle.parse(data, size))
        return 0;
    volatile uint32_t sink = 0;
    for (uint8_t kind : {uint8_t(0), Bundle::kDocumentKind}) {
        std::vector<EntrySelection> all;
        bundle.findAll(kind, all);
        for (const EntrySelection& selection : all) {
            sink = sink + touch(selection);
            sink = sink + uint32_t(Kiv::DataMgr::entryPath(selection).size());
            uint32_t keyHash;
            std::memcpy(&keyHash, selection.mpEntry + 8, 4);
            EntrySelection byKey{};
            if (bundle.findByKey(kind, keyHash, byKey))
                sink = sink + touch(byKey);
            uint32_t groupHash;
            std::memcpy(&groupHash, selection.mpEntry + 16, 4);
            std::vector<EntrySelection> group;
            bundle.findByGroup(kind, groupHash, group);
            for (const EntrySelection& member : group)
                sink = sink + touch(member);
        }
    }
    EntrySelection named{};
    if (bundle.findByKey(Bundle::kDocumentKind, Kiv::Base::hashFnv1a("Fuzz"), named))
        sink = sink + uint32_t(Kiv::DataMgr::entryPath(named).size());
    return 0;
}
