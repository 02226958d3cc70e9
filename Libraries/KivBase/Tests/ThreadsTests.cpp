/*
 * Exercises thread creation, naming and joining, the table that lists live threads, thread
 * objects, mutexes and semaphores, comparing the library's answers with what the operating system
 * reports. Tests that inspect a running thread hold it on a semaphore, because joining takes its
 * entry out of the table. The table is shared by the whole process, so the tests that count
 * entries take a base count first and check differences from it. Several tests also depend on a
 * strict order of signalling and joining, since plain fields are shared between threads without a
 * lock.
 */
#include "KivBase/Threads/Mutex.h"
#include "KivBase/Threads/Semaphore.h"
#include "KivBase/Threads/Thread.h"
#include "KivBase/Threads/ThreadObject.h"
#include "KivBase/Threads/ThreadTable.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <semaphore.h>
#include <semaphore>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Kiv::Base;

namespace {

// A thread that stays alive (and so in the table) until its gate opens.
struct GatedThread {
    // Starts at zero, so main() blocks until finish() releases it.
    std::binary_semaphore gate{0};
    Thread thread;

    static void* main(void* self)
    {
        static_cast<GatedThread*>(self)->gate.acquire();
        return nullptr;
    }
    int start(int32_t priorityClass, size_t stackSize = 0)
    {
        // The thread keeps a raw pointer to this object, so the object must stay in place and
        // outlive the thread; finish() has to run before it is destroyed.
        return Thread::create(&thread, main, this, priorityClass, stackSize);
    }
    void finish()
    {
        // The release must come before the join: the other way round, the join would wait for a
        // thread that is itself still waiting at the gate.
        gate.release();
        EXPECT_EQ(Thread::join(thread), 0);
    }
};

std::string systemName(pthread_t thread)
{
    // Zeroed, so a failed lookup yields an empty name. Linux thread names need at most 16 bytes
    // with the terminator, so 32 is ample.
    char name[32] = {};
    pthread_getname_np(thread, name, sizeof(name));
    return name;
}

} // namespace

TEST(ThreadsConcurrency, PriorityClassesAreRecordedNotApplied)
{
    struct Case {
        int32_t priorityClass;
        int32_t priority;
    };
    // Class 2 maps to the "unchanged" marker. The classes 7 and -1, outside 0 to 4, are still
    // accepted and recorded as given, with priority 0.
    const Case cases[] = {
        {0, 15}, {1, 22}, {2, kThreadPriorityUnchanged}, {3, 40}, {4, 47}, {7, 0}, {-1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.priorityClass);
        GatedThread gated;
        ASSERT_EQ(gated.start(c.priorityClass), 0);
        ThreadTableEntry entry;
        ASSERT_TRUE(findThreadTableEntry(gated.thread, &entry));
        EXPECT_EQ(entry.mPriorityClass, c.priorityClass);
        EXPECT_EQ(entry.mPriority, c.priority);
        // The thread runs with the default policy and priority whatever its class.
        int policy = -1;
        sched_param param{};
        ASSERT_EQ(pthread_getschedparam(gated.thread.mHandle, &policy, &param), 0);
        EXPECT_EQ(policy, SCHED_OTHER);
        // Linux allows only static priority 0 under SCHED_OTHER.
        EXPECT_EQ(param.sched_priority, 0);
        gated.finish();
        // The join inside finish() removed the entry, so the same handle no longer finds one.
        EXPECT_FALSE(findThreadTableEntry(gated.thread, &entry));
    }
}

TEST(ThreadsConcurrency, StackSizeIsPassedThrough)
{
    GatedThread gated;
    ASSERT_EQ(gated.start(2, 1 << 20), 0);
    pthread_attr_t attributes;
    // Reads the attributes of a running thread, which is why the gate is still closed here. The
    // attribute object it fills has to be destroyed afterwards.
    ASSERT_EQ(pthread_getattr_np(gated.thread.mHandle, &attributes), 0);
    size_t stackSize = 0;
    pthread_attr_getstacksize(&attributes, &stackSize);
    pthread_attr_destroy(&attributes);
    // At least 1048576 bytes, not exactly that, as the system may round the size up.
    EXPECT_GE(stackSize, size_t(1) << 20);
    gated.finish();

    Kiv::Testing::LogCapture capture;
    Thread refused;
    // Sixteen bytes is below the smallest stack pthreads accepts. Creation fails, so main() never
    // runs with the null argument given here.
    EXPECT_EQ(Thread::create(&refused, GatedThread::main, nullptr, 2, 16), EINVAL);
    EXPECT_TRUE(capture.contains("stack size"));
}

TEST(ThreadsConcurrency, NameIsCutTo15InTableAndSystem)
{
    // Two semaphores with opposite directions: "named" tells the test that the name is set, and
    // "gate" keeps the thread alive while the test looks at it.
    struct Named {
        Thread seen;
        std::binary_semaphore named{0};
        std::binary_semaphore gate{0};
        static void* main(void* self)
        {
            auto* named = static_cast<Named*>(self);
            Thread::current(&named->seen);
            setCurrentThreadName("ABCDEFGHIJKLMNOPQRST");
            // Released only after "seen" and the name are written, so the test, which acquires it
            // first, reads finished values.
            named->named.release();
            named->gate.acquire();
            return nullptr;
        }
    } named;
    Thread thread;
    ASSERT_EQ(Thread::create(&thread, Named::main, &named, 2, 0), 0);
    named.named.acquire();
    EXPECT_TRUE(Thread::equal(named.seen, thread));
    ThreadTableEntry entry;
    ASSERT_TRUE(findThreadTableEntry(thread, &entry));
    // The 20 letters A to T are cut to the first 15, A to O, which with the terminator fill the 16
    // bytes Linux allows.
    EXPECT_STREQ(entry.mName, "ABCDEFGHIJKLMNO");
    EXPECT_EQ(systemName(thread.mHandle), "ABCDEFGHIJKLMNO");
    named.gate.release();
    ASSERT_EQ(Thread::join(thread), 0);
}

TEST(ThreadsConcurrency, NamingAThreadNotMadeHereEntersIt)
{
    Thread seen;
    std::thread other([&] {
        Thread::current(&seen);
        setCurrentThreadName("outsider");
    });
    // Joining through std::thread does not go through Thread::join, so the entry outlives the
    // thread and has to be removed by hand at the end of the test.
    other.join();
    ThreadTableEntry entry;
    ASSERT_TRUE(findThreadTableEntry(seen, &entry));
    EXPECT_STREQ(entry.mName, "outsider");
    // An entry made by naming alone gets class 2 and the unchanged priority, the same pair that
    // creating a thread with class 2 records.
    EXPECT_EQ(entry.mPriorityClass, 2);
    EXPECT_EQ(entry.mPriority, kThreadPriorityUnchanged);
    threadTableRemove(seen);
}

TEST(ThreadsConcurrency, JoinRemovesOnlyItsEntryAndMovesTheLastIntoItsPlace)
{
    uint32_t base = threadTableCount();
    GatedThread threads[4];
    for (auto& gated : threads)
        ASSERT_EQ(gated.start(2), 0);
    ASSERT_EQ(threadTableCount(), base + 4);

    threads[1].finish();
    ASSERT_EQ(threadTableCount(), base + 3);
    // The order was 0, 1, 2, 3. Removing 1 moves the last entry, 3, into its place, which leaves
    // 0, 3, 2.
    const int expected[] = {0, 3, 2};
    for (uint32_t i = 0; i < 3; ++i) {
        ThreadTableEntry entry;
        ASSERT_TRUE(threadTableEntryAt(base + i, &entry));
        EXPECT_TRUE(Thread::equal(entry.mThread, threads[expected[i]].thread)) << "position " << i;
    }
    threads[0].finish();
    threads[2].finish();
    threads[3].finish();
    EXPECT_EQ(threadTableCount(), base);
}

namespace {

class NameRecorder : public ThreadObject {
public:
    // Joins here rather than in the base destructor, because run() writes mSeenName, and that
    // member is already gone when the base destructor runs.
    ~NameRecorder() override { join(); }
    void run() override
    {
        ++mRuns;
        mSeenName = systemName(pthread_self());
    }
    // Plain fields written by the thread; the test reads them only after join().
    int mRuns = 0;
    std::string mSeenName;
};

} // namespace

TEST(ThreadsConcurrency, ThreadObjectNamesItselfRunsAndJoins)
{
    NameRecorder recorder;
    recorder.join(); // never started: nothing happens
    EXPECT_FALSE(recorder.isStarted());

    ASSERT_EQ(recorder.start("RecorderWithALongName"), 0);
    EXPECT_TRUE(recorder.isStarted());
    EXPECT_STREQ(recorder.name(), "RecorderWithALo");
    {
        Kiv::Testing::LogCapture capture;
        // The short run() may have ended by now, yet a second start is still refused: the object
        // counts as started until it is joined.
        EXPECT_EQ(recorder.start("again"), EBUSY);
        EXPECT_TRUE(capture.contains("already running"));
    }
    recorder.join();
    EXPECT_FALSE(recorder.isStarted());
    EXPECT_EQ(recorder.mRuns, 1);
    EXPECT_EQ(recorder.mSeenName, "RecorderWithALo");

    // After a join the same object can be started again, here without a name, and mRuns goes from
    // 1 to 2.
    ASSERT_EQ(recorder.start(nullptr), 0);
    recorder.join();
    EXPECT_EQ(recorder.mRuns, 2);
    EXPECT_EQ(recorder.mSeenName, "");
}

namespace {

// Leaves joining to the base destructor; its run() touches nothing of its own.
class Pinger : public ThreadObject {
public:
    explicit Pinger(std::binary_semaphore* done) : mpDone(done) {}
    void run() override { mpDone->release(); }

private:
    // Not owned; the semaphore must outlive the thread.
    std::binary_semaphore* mpDone;
};

} // namespace

TEST(ThreadsConcurrency, ThreadObjectDestructorJoins)
{
    uint32_t base = threadTableCount();
    std::binary_semaphore done{0};
    {
        Pinger pinger(&done);
        ASSERT_EQ(pinger.start("pinger"), 0);
        EXPECT_EQ(threadTableCount(), base + 1);
        // Waits until run() has been entered before the object goes out of scope. Destruction
        // could otherwise begin before the new thread makes its virtual call to run().
        done.acquire();
    }
    EXPECT_EQ(threadTableCount(), base);
}

TEST(Threads, RecursiveMutexMayBeLockedTwice)
{
    Mutex recursive;
    ASSERT_EQ(recursive.init(true), 0);
    EXPECT_EQ(recursive.lock(), 0);
    // The same thread locks again without blocking. Each lock needs its own unlock, so two follow
    // before the mutex is destroyed.
    EXPECT_EQ(recursive.lock(), 0);
    EXPECT_EQ(recursive.unlock(), 0);
    EXPECT_EQ(recursive.unlock(), 0);
    EXPECT_EQ(recursive.destroy(), 0);

    Mutex plain;
    ASSERT_EQ(plain.init(), 0);
    EXPECT_EQ(plain.lock(), 0);
    EXPECT_EQ(plain.unlock(), 0);
    EXPECT_EQ(plain.destroy(), 0);
}

TEST(Threads, NamedSemaphoresAreNumberedAndUnlinked)
{
    Semaphore first;
    Semaphore second;
    ASSERT_TRUE(first.open());
    ASSERT_TRUE(second.open());
    ASSERT_TRUE(first.isNamed());
    ASSERT_TRUE(second.isNamed());

    std::string prefix = "/s-" + std::to_string(getpid()) + "-";
    std::string a = first.name();
    std::string b = second.name();
    ASSERT_EQ(a.compare(0, prefix.size(), prefix), 0) << a;
    ASSERT_EQ(b.compare(0, prefix.size(), prefix), 0) << b;
    // Names end in a running number, so if the first ends in 7 the second must end in 8. No other
    // semaphore may be opened between the two.
    EXPECT_EQ(std::stoi(b.substr(prefix.size())), std::stoi(a.substr(prefix.size())) + 1);
    // Unlinked at once: nothing is left in the shared-memory folder.
    EXPECT_NE(access(("/dev/shm/sem." + a.substr(1)).c_str(), F_OK), 0);
}

TEST(Threads, ATakenSemaphoreNameIsSkippedNotShared)
{
    Semaphore probe;
    ASSERT_TRUE(probe.open());
    ASSERT_TRUE(probe.isNamed());
    const std::string prefix = "/s-" + std::to_string(getpid()) + "-";
    // If the probe got number 7, the planted names take 8 and 9, and the next semaphore has to end
    // up with 10.
    const int next = std::stoi(std::string(probe.name()).substr(prefix.size())) + 1;
    // A stranger holds the next two names, with counts of its own.
    std::vector<std::string> planted;
    for (int n = next; n < next + 2; ++n) {
        planted.push_back(prefix + std::to_string(n));
        // O_EXCL makes this fail if the name already exists. The starting count of 5 means that a
        // semaphore shared by mistake would let tryWait() succeed.
        sem_t* taken = sem_open(planted.back().c_str(), O_CREAT | O_EXCL, 0600, 5);
        ASSERT_NE(taken, SEM_FAILED) << planted.back();
        // Closes only this handle; the name stays in the system until sem_unlink.
        sem_close(taken);
    }
    Semaphore mine;
    ASSERT_TRUE(mine.open());
    EXPECT_EQ(std::string(mine.name()), prefix + std::to_string(next + 2));
    // Its count is its own: the stranger's posts are not seen.
    EXPECT_FALSE(mine.tryWait());
    // The stranger's names are left as they were.
    for (const std::string& name : planted) {
        EXPECT_EQ(access(("/dev/shm/sem." + name.substr(1)).c_str(), F_OK), 0) << name;
        sem_unlink(name.c_str());
    }
}

TEST(Threads, SemaphoreCountsAndTimesOut)
{
    for (bool named : {true, false}) {
        SCOPED_TRACE(named);
        // The switch is static and affects every later open, so it is set for this one open and
        // turned back on right after.
        Semaphore::setNamedSemaphoresAvailable(named);
        Semaphore semaphore;
        ASSERT_TRUE(semaphore.open());
        Semaphore::setNamedSemaphoresAvailable(true);
        EXPECT_EQ(semaphore.isNamed(), named);
        if (!named) {
            EXPECT_STREQ(semaphore.name(), "");
        }

        // The count runs 0, then 2 after two posts, 1 after wait() and 0 after timedWait(), so the
        // try fails both at the start and at the end.
        EXPECT_FALSE(semaphore.tryWait());
        EXPECT_EQ(semaphore.timedWait(1), ETIMEDOUT);
        EXPECT_EQ(semaphore.post(), 0);
        EXPECT_EQ(semaphore.post(), 0);
        EXPECT_EQ(semaphore.wait(), 0);
        EXPECT_EQ(semaphore.timedWait(1), 0);
        EXPECT_FALSE(semaphore.tryWait());
        semaphore.close();
        EXPECT_FALSE(semaphore.isOpen());
    }
}

TEST(ThreadsConcurrency, SemaphorePostWakesAnotherThread)
{
    Semaphore ping;
    Semaphore pong;
    ASSERT_TRUE(ping.open());
    ASSERT_TRUE(pong.open());
    // A plain int is enough: the threads take strict turns, with ping handing it to the other
    // thread and pong handing it back.
    int shared = 0;
    std::thread other([&] {
        for (int i = 0; i < 1000; ++i) {
            ASSERT_EQ(ping.wait(), 0);
            ++shared;
            pong.post();
        }
    });
    for (int i = 0; i < 1000; ++i) {
        ping.post();
        ASSERT_EQ(pong.wait(), 0);
        EXPECT_EQ(shared, i + 1);
    }
    other.join();
}
