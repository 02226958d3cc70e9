#pragma once
// The completion waiters (Kiv::DataMgr::Waiters): one process-wide list of
// {callback, user data, address of the caller's id holder, next id}, created
// with the first scheduler and freed with it. A finished job with a
// completion id fires the chain that starts at the entry whose holder holds
// that id. The list has its own mutex: a completion handed to the default
// queue fires on a worker while the owner thread registers or removes
// waiters. Callbacks run without the mutex held, so they may register and
// remove waiters themselves.
#include <cstdint>

namespace Kiv::DataMgr {

using WaiterCallback = void (*)(void* userData);

// Takes the next id (the counter starts at 0, so the first id is 1), writes it
// into *holder and appends the entry. Without a waiter list, or without a
// holder, nothing is registered (a given holder gets 0), with a Warning.
void registerWaiter(uint32_t* holder, WaiterCallback callback, void* userData, uint32_t nextId);

// Removes the entry whose holder holds the id in *holder (0: nothing):
// entries whose next id is that id take the removed entry's next id, and the
// last entry moves into its place. The holder keeps its value.
void removeWaiter(uint32_t* holder);

// Fires the chain that starts at id: the first entry whose holder holds the
// id runs its callback, then the same for its next id, until an id of 0 or
// one that no entry holds. Used by the scheduler when a job completes.
void fireWaiters(uint32_t id);

// The list's lifetime, driven by the scheduler. create answers false when the
// list exists already.
bool createWaiters();
void destroyWaiters();
bool waitersExist();
uint32_t waiterCount();

} // namespace Kiv::DataMgr
