/*
 * Keeps a locked list of callbacks linked into chains by numeric ids and runs a chain on request.
 * registerWaiter hands out an id through the caller's holder, and a later entry can name that id
 * as its next, which is how chains form. fireWaiters follows the next ids one lookup at a time and
 * releases the mutex around each callback. removeWaiter closes the gap that an entry leaves in its
 * chain. The list exists only between createWaiters and destroyWaiters, and the other functions
 * check for it under the mutex.
 */
#include "KivBase/DataMgr/Waiters.h"

#include "KivBase/Log/Log.h"
#include "KivBase/Threads/Mutex.h"

#include <vector>

namespace Kiv::DataMgr {

namespace {

// An entry doesn't store its own id: each search reads it through mpHolder. The holder must
// therefore stay valid while the entry is listed, and changing its value changes the id that the
// entry answers to.
struct WaiterEntry {
    WaiterCallback mpCallback;
    void* mpUserData;
    uint32_t* mpHolder;
    uint32_t mNextId;
};

struct WaiterList {
    uint32_t mCounter = 0;
    std::vector<WaiterEntry> mEntries;
};

struct WaiterState {
    WaiterState() { mMutex.init(); }
    Kiv::Base::Mutex mMutex;
    WaiterList* mpList = nullptr;
};

// The state is built on first use, and the language makes that initialisation run once even when
// threads arrive together. The mutex is thus initialised before anyone can lock it.
WaiterState& state()
{
    static WaiterState instance;
    return instance;
}

// The first entry whose holder holds the id; the caller holds the mutex.
WaiterEntry* findHolding(WaiterList& list, uint32_t id)
{
    for (WaiterEntry& entry : list.mEntries) {
        if (*entry.mpHolder == id)
            return &entry;
    }
    return nullptr;
}

} // namespace

void registerWaiter(uint32_t* holder, WaiterCallback callback, void* userData, uint32_t nextId)
{
    WaiterState& waiters = state();
    Kiv::Base::ScopedLock lock(waiters.mMutex);
    if (!holder || !waiters.mpList) {
        if (holder)
            *holder = 0;
        KIV_LOG(Kiv::Base::kLogWarning, "DataMgr: waiter not registered (%s)",
                holder ? "no waiter list" : "no id holder");
        return;
    }
    WaiterList& list = *waiters.mpList;
    // Id 0 means "none"; a wrapped counter skips it.
    uint32_t id = list.mCounter + 1;
    if (id == 0)
        id = 1;
    // The counter is stored after the skip, so after 0xFFFFFFFF the ids go on 1, 2, 3 and not 1,
    // 1, 2.
    list.mCounter = id;
    *holder = id;
    list.mEntries.push_back(WaiterEntry{callback, userData, holder, nextId});
}

void removeWaiter(uint32_t* holder)
{
    if (!holder)
        return;
    WaiterState& waiters = state();
    Kiv::Base::ScopedLock lock(waiters.mMutex);
    // The holder is read under the mutex because registerWaiter writes holders under it.
    const uint32_t id = *holder;
    if (id == 0 || !waiters.mpList)
        return;
    WaiterList& list = *waiters.mpList;
    WaiterEntry* removed = findHolding(list, id);
    if (!removed)
        return;
    // Entries are relinked before the slot is overwritten, since both the id and its successor
    // belong to the old entry. With chain 1 -> 2 -> 3, removing 2 makes entry 1 point to 3, and
    // entry 3 then moves into the free slot. Chains link by id and not by position, so the move
    // breaks none.
    const uint32_t next = removed->mNextId;
    for (WaiterEntry& entry : list.mEntries) {
        if (entry.mNextId == id)
            entry.mNextId = next;
    }
    *removed = list.mEntries.back();
    list.mEntries.pop_back();
}

void fireWaiters(uint32_t id)
{
    WaiterState& waiters = state();
    // A chain visits each entry at most once; a longer walk is a loop.
    size_t budget = 0;
    // The budget is taken once, at the first lookup. With two entries linked 1 -> 2 -> 1, it
    // starts at 2, both callbacks run once, and the third lookup finds it at 0 and ends the walk.
    bool first = true;
    while (id != 0) {
        WaiterCallback callback;
        void* userData;
        {
            Kiv::Base::ScopedLock lock(waiters.mMutex);
            if (!waiters.mpList)
                return;
            if (first) {
                budget = waiters.mpList->mEntries.size();
                first = false;
            }
            WaiterEntry* entry = budget ? findHolding(*waiters.mpList, id) : nullptr;
            if (!entry)
                return;
            --budget;
            // Everything needed later is copied out before the lock ends: a callback that
            // registers or removes waiters can move the entries, and destroyWaiters can free them.
            // An entry may thus remove itself in its callback and the walk still goes on to its
            // old next id.
            callback = entry->mpCallback;
            userData = entry->mpUserData;
            id = entry->mNextId;
        }
        if (callback)
            callback(userData);
    }
}

bool createWaiters()
{
    WaiterState& waiters = state();
    Kiv::Base::ScopedLock lock(waiters.mMutex);
    if (waiters.mpList)
        return false;
    waiters.mpList = new WaiterList();
    return true;
}

// Entries are dropped without running their callbacks, and the holders keep their old ids. A walk
// in progress finds the null list at its next lookup and stops.
void destroyWaiters()
{
    WaiterState& waiters = state();
    Kiv::Base::ScopedLock lock(waiters.mMutex);
    delete waiters.mpList;
    waiters.mpList = nullptr;
}

bool waitersExist()
{
    WaiterState& waiters = state();
    Kiv::Base::ScopedLock lock(waiters.mMutex);
    return waiters.mpList != nullptr;
}

uint32_t waiterCount()
{
    WaiterState& waiters = state();
    Kiv::Base::ScopedLock lock(waiters.mMutex);
    return waiters.mpList ? static_cast<uint32_t>(waiters.mpList->mEntries.size()) : 0;
}

} // namespace Kiv::DataMgr
