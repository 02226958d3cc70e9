#pragma once
// The UI theme's style cache: what the theme keeps made for its overlay,
// under the id it was made for. Nothing in the game makes it yet, so a
// destroy finds none; the client models destroy it with kAll when they go.
// Frame thread only.
#include "KivBase/Containers/Array.h"
#include "KivComposite/Node/Node.h"

#include <cstdint>
#include <memory>

namespace Kiv::Composite {
class LayoutNode;
}

namespace Kiv::Solvane::ThemeStyleCache {

// Destroys whatever is cached.
inline constexpr int32_t kAll = -1;

// What a record holds for its entry.
class CachedObject {
public:
    virtual ~CachedObject() = default;
};

// One cached entry: its object and three nodes of its own.
struct Record {
    static constexpr uint32_t kNodeCount = 3;
    // The object goes first, then the nodes.
    ~Record() { mpObject.reset(); }

    std::unique_ptr<CachedObject> mpObject;
    Kiv::Composite::Node mNodes[kNodeCount];
};

// One slot of the ring of recent uses.
struct RingEntry {
    static constexpr uint32_t kArrayCount = 3;
    Kiv::Base::Array<uint32_t> mArrays[kArrayCount];
};

struct Cache {
    static constexpr uint32_t kRingSize = 16;

    int32_t mId = 0;
    // Owned; its layout goes back to the pool when the cache goes.
    Kiv::Composite::LayoutNode* mpRoot = nullptr;
    // The ring: mRingCount entries in use, the newest at mRingHead.
    uint32_t mRingCount = 0;
    uint32_t mRingHead = 0;
    RingEntry mRing[kRingSize];
    // Owned, mRecordCount of them, from allocateRecords.
    Record* mpRecords = nullptr;
    uint32_t mRecordCount = 0;
};

// count records made in one block, for Cache::mpRecords; null for 0.
Record* allocateRecords(uint32_t count);

// A negative id destroys the cache when there is one; another id only when
// the cache was made for that id. Destroying deletes each record (its object,
// then its three nodes), returns the root's layout to its pool and deletes
// the root, frees the record array, then frees the ring entries' arrays from
// the newest entry back.
void destroy(int32_t id);
bool exists();
// Takes the cache (an old one is destroyed first); null leaves none.
void adopt(Cache* cache);

} // namespace Kiv::Solvane::ThemeStyleCache
