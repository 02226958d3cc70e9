#pragma once
// The composite's job queue as the renderer waits on it. Recording runs
// inline for now, so nothing is ever pending and the wait returns at once.
namespace Kiv::Composite {

// Returns once every job pushed to the composite queue before has run.
void waitForCompositeQueue();

} // namespace Kiv::Composite
