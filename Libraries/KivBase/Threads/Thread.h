#pragma once
// The engine's thin layer over POSIX threads: creation at one of five priority
// classes, join, the calling thread's handle and its name. Every thread made
// here is entered in the process-wide thread table (ThreadTable.h).
#include <pthread.h>

#include <cstddef>
#include <cstdint>

namespace Kiv::Base {

using ThreadEntry = void* (*)(void* argument);

// Priority classes. Class 2 keeps the default priority; a value outside
// 0..4 asks for priority 0.
enum : int32_t {
    kThreadClassBackground = 0, // 15
    kThreadClassLow = 1,        // 22
    kThreadClassDefault = 2,    // untouched
    kThreadClassHigh = 3,       // 40
    kThreadClassFrame = 4,      // 47
};

// The table's priority for a class-2 thread: it keeps whatever it started with.
constexpr int32_t kThreadPriorityUnchanged = -1;

// The scheduling priority a class stands for, or kThreadPriorityUnchanged.
int32_t threadPriorityForClass(int32_t priorityClass);

struct Thread {
    pthread_t mHandle{};

    // Starts entry(argument). stackSize 0 means the default stack. The class's
    // priority is recorded in the thread's table entry; it is not applied,
    // since the default policy (SCHED_OTHER) accepts only priority 0.
    // Answers 0 or the error number of the failing POSIX call.
    static int create(Thread* out, ThreadEntry entry, void* argument, int32_t priorityClass, size_t stackSize);
    // Waits for the thread to end, then removes its table entry.
    static int join(const Thread& thread);
    static void current(Thread* out);
    static bool equal(const Thread& a, const Thread& b);
};

// Names the calling thread (first 15 characters) for the system and in its
// table entry, adding an entry when the thread has none.
void setCurrentThreadName(const char* name);

} // namespace Kiv::Base
