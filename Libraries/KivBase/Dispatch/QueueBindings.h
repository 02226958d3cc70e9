#pragma once
// Which thread owns which owner-drained queues: a process-wide table of
// thread records under one global mutex; each record has its own recursive
// mutex and the list of the queues the thread owns, in binding order.
namespace Kiv::Base {

class DispatchQueue;

struct QueueBindings {
    // Moves the queue to the calling thread's list and makes it the owner.
    static void bind(DispatchQueue* queue);
    // Removes the queue from its owner's list and clears the owner.
    static void unbind(DispatchQueue* queue);
    // Drains the calling thread's queues (final flag clear).
    static void drainCurrentThread();
};

} // namespace Kiv::Base
