/*
 * Exercises a file write that must either replace the whole target or leave it as it was. The
 * fixture installs a table of replacement system calls that count their uses and fail on demand,
 * and takes it out again after each test. A test picks a fault, writes, then checks the result,
 * the bytes on disk and the folder listing, where a leftover temporary would appear.
 */
#include "KivBase/Files/AtomicWrite.h"
#include "Testing/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace Kiv::Base;
using Kiv::Testing::TempDir;

namespace {

// Counts the calls and fails the chosen one.
enum class Fault { None, Open, ShortWrite, NoSpace, FileSync, FolderSync, Rename };
// The replacements are plain functions without a context argument, so the chosen fault and the
// counters have to be globals.
Fault gFault = Fault::None;
int gOpens = 0;
int gSyncs = 0;
int gWrites = 0;

int countingOpen(char* name)
{
    ++gOpens;
    if (gFault == Fault::Open) {
        errno = EACCES;
        return -1;
    }
    return mkostemp(name, O_CLOEXEC);
}

ssize_t faultyWrite(int descriptor, const void* data, size_t size)
{
    ++gWrites;
    if (gFault == Fault::NoSpace) {
        errno = ENOSPC;
        return -1;
    }
    // The first call stores half of what it is given and later ones report 0 bytes without setting
    // errno. A writer that retries until all is written must treat 0 as failure, or it would loop
    // forever.
    if (gFault == Fault::ShortWrite)
        return gWrites == 1 && size > 1 ? ::write(descriptor, data, size / 2) : 0;
    return ::write(descriptor, data, size);
}

int faultySync(int descriptor)
{
    ++gSyncs;
    // The calls are told apart by order alone: the first sync is the file, the second its folder.
    // The counter must therefore be zero before the write under test.
    if ((gFault == Fault::FileSync && gSyncs == 1) || (gFault == Fault::FolderSync && gSyncs == 2)) {
        errno = EIO;
        return -1;
    }
    return ::fsync(descriptor);
}

int faultyRename(const char* from, const char* to)
{
    if (gFault == Fault::Rename) {
        errno = EXDEV;
        return -1;
    }
    return ::rename(from, to);
}

// The setter keeps this address, not a copy, so the table needs static lifetime.
const FileOperations kFaulty = {countingOpen, faultyWrite, faultySync, faultyRename};

class AtomicWrite : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Globals outlive the fixture object, so each test has to start by clearing what the last
        // one left.
        gFault = Fault::None;
        gOpens = gSyncs = gWrites = 0;
        setFileOperations(&kFaulty);
    }
    void TearDown() override { setFileOperations(nullptr); }

    TempDir mDir;
};

} // namespace

TEST_F(AtomicWrite, ReplacesWholeAndLeavesOnlyTheFile)
{
    std::string path = mDir.file("installId");
    ASSERT_TRUE(writeFileAtomically(path, "first"));
    ASSERT_TRUE(writeFileAtomically(path, "second"));
    EXPECT_EQ(mDir.read("installId"), "second");
    std::string big(100000, 'z');
    ASSERT_TRUE(writeFileAtomically(path, big));
    EXPECT_EQ(mDir.read("installId"), big);
    ASSERT_TRUE(writeFileAtomically(path, ""));
    EXPECT_EQ(mDir.read("installId"), "");
    EXPECT_EQ(mDir.entries(), std::vector<std::string>{"installId"});

    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // mkostemp creates the temporary with mode 0600, and the rename carries that mode over to the
    // final name.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The file and then its folder are synced.
    EXPECT_EQ(gOpens, 4);
    EXPECT_EQ(gSyncs, 8);
}

TEST_F(AtomicWrite, RefusedPathsWriteNothing)
{
    EXPECT_FALSE(writeFileAtomically(mDir.file("missing/installId"), "x"));
    EXPECT_FALSE(writeFileAtomically(mDir.path(), "x"));
    EXPECT_FALSE(writeFileAtomically("", "x"));
    EXPECT_FALSE(writeFileAtomically(mDir.file("x"), nullptr, 3));
    EXPECT_TRUE(mDir.entries().empty());
}

TEST_F(AtomicWrite, FailuresKeepTheOldFileAndRemoveTheTemporary)
{
    const std::string old(70000, 'o');
    const std::string fresh(90000, 'n');
    // FolderSync is left out because it strikes after the rename, when the old bytes are already
    // gone; it has its own test below.
    for (Fault fault : {Fault::Open, Fault::ShortWrite, Fault::NoSpace, Fault::FileSync, Fault::Rename}) {
        SCOPED_TRACE(int(fault));
        ASSERT_TRUE(mDir.write("save.json", old));
        gFault = fault;
        gOpens = gSyncs = gWrites = 0;
        EXPECT_FALSE(writeFileAtomically(mDir.file("save.json"), fresh));
        EXPECT_EQ(mDir.read("save.json"), old);
        EXPECT_EQ(mDir.entries(), std::vector<std::string>{"save.json"});
    }
}

TEST_F(AtomicWrite, FailedFolderSyncReportsFailureWithTheNewBytesInPlace)
{
    ASSERT_TRUE(mDir.write("save.json", "old"));
    gFault = Fault::FolderSync;
    // A false result does not prove that the old content survived: here the rename has happened
    // and only the folder sync failed.
    EXPECT_FALSE(writeFileAtomically(mDir.file("save.json"), "new"));
    EXPECT_EQ(mDir.read("save.json"), "new");
    EXPECT_EQ(mDir.entries(), std::vector<std::string>{"save.json"});
}

TEST(AtomicWriteSeam, NullRestoresTheSystemOperations)
{
    // A plain TEST is used because the fixture would already have installed the replacements, and
    // this line must capture the system table.
    const FileOperations* system = &fileOperations();
    setFileOperations(&kFaulty);
    EXPECT_EQ(&fileOperations(), &kFaulty);
    setFileOperations(nullptr);
    EXPECT_EQ(&fileOperations(), system);
}
