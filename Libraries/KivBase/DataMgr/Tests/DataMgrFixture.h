#pragma once
// What the data manager's tests share: a file system with "build" mounted on
// a private folder, the task system, and a check at the end that every file,
// buffer, task, decode slot and job went back.
#include "KivBase/DataMgr/DecodeSlots.h"
#include "KivBase/DataMgr/Job.h"
#include "KivBase/DataMgr/JobQueue.h"
#include "KivBase/DataMgr/Scheduler.h"
#include "KivBase/DataMgr/Store.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivVFS/FileSystem.h"
#include "Testing/PackWriter.h"
#include "Testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Kiv::DataMgr::Tests {

class DataMgrTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(mDir.file("build"));
        Kiv::VFS::createFileSystem(false);
        ASSERT_TRUE(Kiv::VFS::mount("build", mDir.file("build").c_str(), false));
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(256 * 1024));
    }

    void TearDown() override
    {
        EXPECT_EQ(Kiv::VFS::getFileSystem()->openFileCount(), 0u);
        EXPECT_EQ(Kiv::VFS::getFileSystem()->recordedBufferCount(), 0u);
        EXPECT_EQ(DecodeSlots::inUse(), 0u);
        EXPECT_EQ(DecodeSlots::heapInUse(), 0u);
        EXPECT_EQ(Kiv::Base::TaskSystem::pooledTasksInUse(), 0u);
        Kiv::Base::TaskSystem::destroy();
        Kiv::VFS::destroyFileSystem();
    }

    // Writes the bytes where the URL's hashed path finds them.
    void addHashed(const std::string& url, const std::string& bytes)
    {
        const std::string name = Kiv::Testing::PackWriter::hashedName(url);
        ASSERT_EQ(name.size(), 32u) << url;
        std::filesystem::create_directories(mDir.file("build/" + name.substr(0, 2)));
        ASSERT_TRUE(mDir.write("build/" + name.substr(0, 2) + "/" + name, bytes));
    }

    // Writes the bytes where the URL itself finds them (build://<path>).
    void addPlain(const std::string& url, const std::string& bytes)
    {
        const std::string path = "build/" + url.substr(url.find("://") + 3);
        std::filesystem::create_directories(std::filesystem::path(mDir.file(path)).parent_path());
        ASSERT_TRUE(mDir.write(path, bytes));
    }

    Kiv::Testing::TempDir mDir;
};

// A store that records what it was asked, by name of its choice.
class RecordingStore : public Store {
public:
    struct Call {
        std::string phase;
        std::string url;
        uintptr_t slots[kJobSlotCount];
        uint32_t completionId;
        int32_t useCount;
    };

    explicit RecordingStore(const char* name) : mName(name) {}

    const char* name() const override { return mName.c_str(); }
    void start(Job& job) override { record("start", job); }
    int64_t load(Job& job) override
    {
        record("load", job);
        return 0;
    }
    void finish(Job& job) override { record("finish", job); }

    std::vector<Call> mCalls;

private:
    void record(const char* phase, const Job& job)
    {
        Call call{phase, job.mUrl, {}, job.mCompletionId, job.mUseCount.load()};
        for (int i = 0; i < kJobSlotCount; ++i)
            call.slots[i] = job.mSlots[i];
        mCalls.push_back(call);
    }

    std::string mName;
};

} // namespace Kiv::DataMgr::Tests
