#pragma once
// The calling thread's own semaphore, made on first use and closed when the
// thread ends. Synchronous submissions wait on it.
namespace Kiv::Base {

class Semaphore;

class ThreadSemaphore {
public:
    // Null (with a log line) when the semaphore cannot be made.
    static Semaphore* current();
};

} // namespace Kiv::Base
