#pragma once
// Timed calls run from the composite clock, as the nodes reach them. Until
// the scheduler exists nothing is scheduled, so cancelling does nothing.
namespace Kiv::Composite {

class Scheduler {
public:
    // Removes every one-shot and repeating call bound to the object.
    static void cancelAllFor(const void* object);
};

} // namespace Kiv::Composite
