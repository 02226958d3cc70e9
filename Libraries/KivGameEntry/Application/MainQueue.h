#pragma once
// The main thread's queue "__Main_OS_Serial_Queue": an owner-drained dispatch
// queue through which any thread hands work to the main thread. The record
// lives for the whole process; the game creates it from its init, drains it
// after every tick and destroys it in its shutdown.
namespace Kiv::Base {
class DispatchQueue;
}

namespace Kiv::GameEntry {

// When the dispatch system runs, creates the queue owned by the calling
// thread; otherwise (or when it exists already) does nothing.
void createMainQueue();
// When created, runs the jobs pushed so far on the calling thread.
void drainMainQueue();
// When created, drains it to the end and destroys it.
void destroyMainQueue();
// The queue while it is created, else null.
Kiv::Base::DispatchQueue* getMainQueue();

} // namespace Kiv::GameEntry
