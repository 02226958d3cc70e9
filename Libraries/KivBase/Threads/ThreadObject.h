#pragma once
// Base of objects that own one thread running their run(). A subclass whose
// run() uses the subclass's own members must join in its own destructor: by
// the time this base's destructor joins, the subclass part is gone.
#include "KivBase/Threads/Thread.h"

namespace Kiv::Base {

class ThreadObject {
public:
    ThreadObject() = default;
    virtual ~ThreadObject();
    virtual void run() = 0;

    ThreadObject(const ThreadObject&) = delete;
    ThreadObject& operator=(const ThreadObject&) = delete;

    // Starts the thread at priority class 2 with the default stack; it names
    // itself (first 15 characters of name; empty when null) and calls run().
    // Answers 0, or the creation error; an object already started is refused.
    int start(const char* name);
    // Joins a started thread and clears the started flag; nothing otherwise.
    void join();

    bool isStarted() const { return mbStarted; }
    const char* name() const { return mName; }

private:
    static void* threadMain(void* object);

    Thread mThread;
    bool mbStarted = false;
    char mName[16] = {};
};

} // namespace Kiv::Base
