#pragma once
// The composite's job queue "DispatchQueue_Composite", a concurrent queue on
// the "Dispatch" pool on which render-task recording runs. Without the
// dispatch system there is no queue and the same work runs inline.
namespace Kiv::Base {
class DispatchQueue;
}

namespace Kiv::Composite {

// Creates and attaches the queue when the dispatch system runs; otherwise
// nothing. A second call keeps the first queue.
void createCompositeQueue();
// Waits for the queued jobs, then destroys the queue.
void destroyCompositeQueue();
bool hasCompositeQueue();
Kiv::Base::DispatchQueue* getCompositeQueue();
// Returns once every job pushed to the composite queue before has run;
// nothing without a queue.
void waitForCompositeQueue();

} // namespace Kiv::Composite
