#pragma once
// The world's dispatch queues: "__Default_Concurrent_Queue" on the
// "Dispatch" pool, "__LongRunning_Concurrent_Queue" (serial, on its own
// one-thread pool "LongRunning") and the owner-drained
// "__Update_Serial_Queue". They exist only while the dispatch system is on.
namespace Kiv::Base {
class DispatchQueue;
}

namespace Kiv::Gameplay {

// False, creating nothing, when the dispatch system is off. The default
// queue is made only with the flag.
bool createWorldQueues(bool defaultQueue);
// Drains the update queue (final) and destroys it, destroys the default and
// long-running queues, then shuts the "LongRunning" pool down.
void destroyWorldQueues();

// When the update queue exists: drains it on the calling thread / makes the
// calling thread its owner.
void drainUpdateQueue();
void bindUpdateQueue();
// When the default queue exists: waits until everything pushed before has
// run.
void waitForDefaultQueue();

// Null while the queue does not exist.
Kiv::Base::DispatchQueue* getWorldDefaultQueue();
Kiv::Base::DispatchQueue* getWorldUpdateQueue();
Kiv::Base::DispatchQueue* getWorldLongRunningQueue();

} // namespace Kiv::Gameplay
