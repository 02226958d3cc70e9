/*
 * Runs the read, decode and release tasks of a resource chain on the real task system and checks
 * what a task placed between decode and release gets to see. The tests write a record to the
 * mounted folder, run the chain, and compare the bytes the consumer copied. Missing or damaged
 * records must cancel the consumer and still return the buffers and decode slots. The last test
 * calls the builder without a task system.
 */
#include "KivBase/DataMgr/DecodeSlots.h"
#include "KivBase/DataMgr/ResourceChain.h"
#include "KivBase/DataMgr/TaskTag.h"
#include "KivBase/DataMgr/Tests/DataMgrFixture.h"
#include "KivBase/Tasks/Task.h"
#include "KivBase/Tasks/TaskContext.h"
#include "KivRasterizer/ResourceBuffer.h"
#include "Testing/LogCapture.h"
#include "Testing/ResourceWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kiv::DataMgr;
using Kiv::Base::Task;
using Kiv::Base::TaskCallable;
using Kiv::Base::TaskHandle;

namespace {

// What the chain's consumer saw.
struct Consumer {
    // Kept apart from bytes so that a cancelled consumer can be told from one that ran and got no
    // data.
    bool ran = false;
    std::string bytes;
};

// Runs as a task. mUser0 carries the address of the Consumer on run's stack, which stays valid
// because run waits for a task that follows this one.
void consume(Task* task)
{
    auto* consumer = reinterpret_cast<Consumer*>(task->callable().mUser0);
    consumer->ran = true;
    auto* buffer = static_cast<Kiv::Rasterizer::ResourceBuffer*>(
        Kiv::Base::getTaskContext()->getInput(Kiv::Rasterizer::kResourceBufferId));
    // The bytes are copied because the buffer goes back once the release task runs.
    if (buffer)
        consumer->bytes.assign(static_cast<const char*>(buffer->mpAddress), buffer->mSize);
}

class ResourceChainTest : public Kiv::DataMgr::Tests::DataMgrTest {
protected:
    // Builds the chain with a consumer after decode (which the release waits
    // for, as the renderer's tasks do) and a waiter after the consumer, runs
    // it and waits.
    Consumer run(const std::string& url, bool hashUrl = true)
    {
        Consumer consumer;
        const ResourceChain chain = buildResourceChain(url.c_str(), true, hashUrl);
        EXPECT_NE(chain.mpRead, nullptr);
        EXPECT_EQ(chain.mpRead->tag(), TaskTag::ReadResource);
        EXPECT_EQ(chain.mpDecode->tag(), TaskTag::DecodeResource);
        EXPECT_EQ(chain.mpRelease->tag(), TaskTag::ReleaseResource);
        // Linked after decode and before release, so the decoded buffer exists when the consumer
        // starts and is kept until it ends. The links have to be made before the read is
        // submitted, or the chain could run past them.
        TaskHandle use(Task::allocate());
        use.setCallable(TaskCallable{reinterpret_cast<uintptr_t>(&consumer), 0, consume});
        use.dependOn(chain.mpDecode);
        use.precede(chain.mpRelease);
        Task* consumerTask = use.build();
        TaskHandle wait(Task::allocate());
        wait.makeWaitable(true);
        wait.dependOn(consumerTask);
        Task* waiter = wait.build();
        // Submitting the read is enough: the other tasks start as those they depend on end.
        Task::submit(chain.mpRead);
        // The wait succeeds for cancelled chains too, so the callers look at ran to learn the
        // outcome.
        EXPECT_TRUE(Task::wait(waiter));
        return consumer;
    }
};

TEST_F(ResourceChainTest, DecodesEveryRecordForm)
{
    // 3000 bytes repeating a to g, which zlib shrinks well, so the stored and decoded sizes differ
    // in the compressed cases.
    std::string payload;
    for (int i = 0; i < 3000; ++i)
        payload += static_cast<char>('a' + i % 7);
    struct Case {
        const char* name;
        Kiv::Testing::RecordOptions options;
    };
    const Case cases[] = {
        {"plain", {false, 0}}, {"zlib", {true, 0}}, {"scrambled", {false, 5}}, {"zlib scrambled", {true, 15}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each form its own file: p0, z0, p5 and z15.
        const std::string url = std::string("build://Meshes/") + (c.options.compress ? "z" : "p") +
                                std::to_string(c.options.keyChoice) + ".mesh";
        addHashed(url, Kiv::Testing::resourceRecord(payload, c.options));
        const Consumer consumer = run(url);
        EXPECT_TRUE(consumer.ran);
        EXPECT_EQ(consumer.bytes, payload);
        EXPECT_EQ(Kiv::VFS::getFileSystem()->recordedBufferCount(), 0u);
        EXPECT_EQ(DecodeSlots::inUse(), 0u);
    }
}

TEST_F(ResourceChainTest, ReadsTheUrlUnchangedWhenAsked)
{
    addPlain("build://Meshes/plain.mesh", Kiv::Testing::resourceRecord("payload", {}));
    EXPECT_EQ(run("build://Meshes/plain.mesh", false).bytes, "payload");
    // The same URL, now hashed, leads to a path where nothing was written, so the consumer is
    // cancelled.
    EXPECT_FALSE(run("build://Meshes/plain.mesh", true).ran); // not at the hashed path
}

TEST_F(ResourceChainTest, WorksWhenEveryTableSlotIsTaken)
{
    addHashed("build://a.mesh", Kiv::Testing::resourceRecord("heap slot", {true, 0}));
    // With the whole table held, the decode task has to work with a heap record.
    DecodeSlots::Ticket held[DecodeSlots::kSlotCount];
    for (DecodeSlots::Ticket& ticket : held)
        ticket = DecodeSlots::take();
    EXPECT_EQ(run("build://a.mesh").bytes, "heap slot");
    EXPECT_EQ(DecodeSlots::heapInUse(), 0u);
    // Needed for TearDown, which expects no slot in use.
    for (const DecodeSlots::Ticket& ticket : held)
        DecodeSlots::give(ticket);
}

TEST_F(ResourceChainTest, MissingOrBadRecordsCancelTheRest)
{
    const std::string good = Kiv::Testing::resourceRecord(std::string(500, 'x'), {true, 0});
    std::string corrupt = good;
    // The header takes 32 bytes, so this is byte 8 of the stored stream. The sizes stay right and
    // the error appears only when decoding.
    corrupt[40] ^= 0x5a; // inside the zlib stream
    std::string oversized = Kiv::Testing::resourceRecord("abc", {});
    // Changes the low byte of the stored size from 3 to 4: the record now claims 32 + 4 = 36 bytes
    // and the file has 35.
    oversized[4] = 4; // stored size 4, three bytes follow the header
    struct Case {
        const char* name;
        const char* url;
        std::string bytes; // empty: no file
        const char* warning;
    };
    const Case cases[] = {
        {"missing", "build://none.mesh", "", nullptr},
        {"short header", "build://short.mesh", good.substr(0, 31), "less than a record header"},
        {"stored size past the end", "build://over.mesh", oversized, "less than its header and 4 stored bytes"},
        {"truncated payload", "build://cut.mesh", good.substr(0, good.size() - 1), "less than its header"},
        {"corrupt stream", "build://bad.mesh", corrupt, "does not decode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.bytes.empty())
            addHashed(c.url, c.bytes);
        Kiv::Testing::LogCapture log;
        const Consumer consumer = run(c.url);
        EXPECT_FALSE(consumer.ran);
        if (c.warning) {
            EXPECT_TRUE(log.contains(c.warning));
        }
        // Cancelling must not skip the cleanup: buffers and slots are back even though the
        // consumer never ran.
        EXPECT_EQ(Kiv::VFS::getFileSystem()->recordedBufferCount(), 0u);
        EXPECT_EQ(DecodeSlots::inUse(), 0u);
        EXPECT_EQ(DecodeSlots::heapInUse(), 0u);
    }
}

// A plain TEST, so no fixture creates the task system. The builder then returns three null tasks
// and logs the URL as it was given, which is why callers must check the chain before submitting
// it.
TEST(ResourceChain, NoTaskSystemNoChain)
{
    Kiv::Testing::LogCapture log;
    const ResourceChain chain = buildResourceChain("build://a.mesh", true, true);
    EXPECT_EQ(chain.mpRead, nullptr);
    EXPECT_EQ(chain.mpDecode, nullptr);
    EXPECT_EQ(chain.mpRelease, nullptr);
    EXPECT_TRUE(log.contains("no tasks to load build://a.mesh"));
}

} // namespace
