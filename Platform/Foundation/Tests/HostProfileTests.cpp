/*
 * Compares the host's profile and folder answers with what the system itself reports and with
 * fixed expected values. The plain tests build a HostProfile of their own, so an override made in
 * one does not show in another. The folder tests share a fixture that makes home, runtime and
 * temporary folders in a test directory and points the environment at them first; a test then
 * changes a variable or plants something at a path and asks the same profile again. Paths are
 * checked as text and, through lstat, as what lies on the disk.
 */
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/HostProfile.h"
#include "Testing/ScopedEnv.h"
#include "Testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

using namespace Kiv::Platform;
using Kiv::Testing::ScopedEnv;
using Kiv::Testing::TempDir;

namespace {

bool writeFile(const std::string& path, const std::string& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first in the condition so that the file is closed after a short write too, and
    // because buffered bytes may fail to reach the disk only then.
    return std::fclose(file) == 0 && ok;
}

mode_t modeOf(const std::string& path)
{
    // lstat does not follow a symlink, so a link is never taken for the folder it names. A missing
    // path gives 0, which S_ISDIR answers with false; the "nothing is made" checks rest on that.
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

} // namespace

TEST(HostProfile, Defaults)
{
    HostProfile profile;
    EXPECT_EQ(profile.bundleId(), "com.kiv.solvane");
    EXPECT_EQ(profile.infoValue("KIVDeepLinkURL"), "solvane://");
    EXPECT_EQ(profile.infoValue("NoSuchKey"), "");
    EXPECT_EQ(profile.memoryBudget(), 268435456u);
    EXPECT_EQ(profile.platformCode(), 4);
    EXPECT_EQ(profile.vendor(), "Apple");

    char host[256] = {};
    // One byte less than the array is offered, so a name that gethostname cuts off still ends in a
    // zero.
    ASSERT_EQ(gethostname(host, sizeof(host) - 1), 0);
    EXPECT_EQ(profile.deviceName(), host);
    struct utsname names {};
    ASSERT_EQ(uname(&names), 0);
    EXPECT_EQ(profile.machine(), names.machine);
    EXPECT_EQ(profile.model(), names.machine);
    EXPECT_EQ(profile.processorCount(), uint32_t(sysconf(_SC_NPROCESSORS_ONLN)));
    EXPECT_GT(profile.physicalMemory(), 0u);
}

TEST(HostProfile, SettersOverrideAndResetRestores)
{
    HostProfile profile;
    EXPECT_TRUE(profile.setBundleId("com.example.game"));
    profile.setInfoValue("KIVDeepLinkURL", "example");
    profile.setDeviceName("Phone");
    profile.setMachine("iPhone14,2");
    profile.setModel("D63AP");
    profile.setProcessorCount(6);
    profile.setPhysicalMemory(1 << 30);
    profile.setMemoryBudget(1000);
    profile.setPlatformCode(3);
    profile.setVendor("Other");
    EXPECT_EQ(profile.bundleId(), "com.example.game");
    EXPECT_EQ(profile.infoValue("KIVDeepLinkURL"), "example");
    EXPECT_EQ(profile.deviceName(), "Phone");
    EXPECT_EQ(profile.machine(), "iPhone14,2");
    EXPECT_EQ(profile.model(), "D63AP");
    EXPECT_EQ(profile.processorCount(), 6u);
    EXPECT_EQ(profile.physicalMemory(), 1u << 30);
    EXPECT_EQ(profile.platformCode(), 3);
    EXPECT_EQ(profile.vendor(), "Other");
    // The budget of 1000 is not read back before this; its return to 268435456 below is what shows
    // that reset covers it.
    profile.reset();
    EXPECT_EQ(profile.bundleId(), "com.kiv.solvane");
    EXPECT_EQ(profile.infoValue("KIVDeepLinkURL"), "solvane://");
    EXPECT_EQ(profile.platformCode(), 4);
    EXPECT_EQ(profile.memoryBudget(), 268435456u);
}

TEST(HostProfile, BundleIdsThatAreNoFolderNameAreRefused)
{
    struct Case {
        const char* id;
        bool accepted;
    };
    // The id becomes one folder name in the data and temporary paths. An empty id, a dot name or
    // one with a slash would name the parent or lead somewhere else.
    const Case cases[] = {
        {"com.kiv.other", true}, {"a", true}, {"", false}, {".", false}, {"..", false},
        {"../escape", false}, {"com/kiv", false}, {"/abs", false},
    };
    for (const Case& c : cases) {
        // A new profile for each row, so a refused id is seen to leave the default and not the id
        // accepted a row earlier.
        HostProfile profile;
        EXPECT_EQ(profile.setBundleId(c.id), c.accepted) << c.id;
        EXPECT_EQ(profile.bundleId(), c.accepted ? c.id : "com.kiv.solvane") << c.id;
    }
}

TEST(HostProfile, MemoryFigures)
{
    HostProfile profile;
    uint64_t resident = profile.memoryUsed();
    EXPECT_GT(resident, 0u);
    // Resident memory is counted in whole pages, so nothing is left over after dividing by the
    // page size.
    EXPECT_EQ(resident % uint64_t(sysconf(_SC_PAGESIZE)), 0u);

    // Each row is the memory used and what remains of the default budget: 268435456 - 100 =
    // 268435356. Use of 400000000 is over the budget and must give 0, not an unsigned wrap to a
    // huge number.
    const uint64_t cases[][2] = {
        {100, 268435356}, {268435456, 0}, {400000000, 0}, {0, 268435456},
    };
    for (const auto& c : cases) {
        profile.setMemoryUsed(c[0]);
        EXPECT_EQ(profile.memoryUsed(), c[0]);
        EXPECT_EQ(profile.memoryAvailable(), c[1]) << c[0];
    }
    // The last row fixed the figure at 0, so a value above 0 here can only come from measuring
    // again.
    profile.setMemoryUsed(std::nullopt);
    EXPECT_GT(profile.memoryUsed(), 0u);
}

class HostFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        mHome = mDir.file("home");
        mRuntime = mDir.file("run");
        mTemporary = mDir.file("tmp");
        for (const std::string& folder : {mHome, mRuntime, mTemporary})
            ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        mEnv.set("HOME", (mHome + "/").c_str()); // a trailing slash is not doubled
        // Without this variable the data folder is expected under the home folder, in
        // .local/share.
        mEnv.set("XDG_DATA_HOME", nullptr);
        mEnv.set("XDG_RUNTIME_DIR", mRuntime.c_str());
        mEnv.set("TMPDIR", mTemporary.c_str());
    }

    // Has no trailing slash, because lstat, symlink and unlink must act on the entry itself;
    // folderPath returns the same path with one. The default bundle id is spelled out, so this
    // fits only tests that leave the id alone.
    std::string fallback() const { return mTemporary + "/com.kiv.solvane-" + std::to_string(geteuid()); }

    // Declared first and so destroyed last: the folders outlive the environment object and the
    // profile that refer to them.
    TempDir mDir;
    ScopedEnv mEnv;
    HostProfile mProfile;
    std::string mHome;
    std::string mRuntime;
    std::string mTemporary;
};

TEST_F(HostFolders, KindsResolveUnderTheEnvironment)
{
    struct Case {
        int kind;
        std::string folder;
    };
    // The unnamed kind 42 is expected to land in the temporary folder, like kFolderTemporary.
    const Case cases[] = {
        {kFolderDocuments, mHome + "/Documents/"},
        {kFolderHome, mHome + "/"},
        {kFolderApplicationSupport, mHome + "/.local/share/com.kiv.solvane/"},
        {kFolderTemporary, mRuntime + "/com.kiv.solvane/"},
        {42, mRuntime + "/com.kiv.solvane/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mProfile.folderPath(c.kind), c.folder) << c.kind;

    std::string executable = mProfile.folderPath(kFolderExecutable);
    ASSERT_FALSE(executable.empty());
    EXPECT_EQ(executable.back(), '/');
    EXPECT_EQ(mProfile.folderPath(kFolderResources), executable);
    EXPECT_TRUE(S_ISDIR(modeOf(executable)));

    // Only the temporary folder is made.
    EXPECT_FALSE(S_ISDIR(modeOf(mHome + "/Documents")));
    // The folder exists because the loop above asked for its path; the mode check depends on that
    // order.
    EXPECT_EQ(modeOf(mRuntime + "/com.kiv.solvane") & 07777, 0700u);

    // The profile is not rebuilt, so the new answer shows that the variable is looked up at each
    // call and not remembered from the first.
    mEnv.set("XDG_DATA_HOME", mDir.file("data").c_str());
    EXPECT_EQ(mProfile.folderPath(kFolderApplicationSupport), mDir.file("data") + "/com.kiv.solvane/");
    // Relative values are ignored.
    mEnv.set("XDG_DATA_HOME", "relative/data");
    EXPECT_EQ(mProfile.folderPath(kFolderApplicationSupport), mHome + "/.local/share/com.kiv.solvane/");
    ASSERT_TRUE(mProfile.setBundleId("com.example.game"));
    EXPECT_EQ(mProfile.folderPath(kFolderApplicationSupport), mHome + "/.local/share/com.example.game/");
}

TEST_F(HostFolders, TheDeviceRootAndItsSetting)
{
    mEnv.set("XDG_STATE_HOME", nullptr);
    // A slash in the name would add a folder level, so it turns into an underscore; the apostrophe
    // stays.
    mProfile.setDeviceName("Kim's/pad");
    EXPECT_EQ(mProfile.deviceRoot(), mHome + "/.local/state/kiv-device/Kim's_pad/");
    mEnv.set("XDG_STATE_HOME", mDir.file("state").c_str());
    EXPECT_EQ(mProfile.deviceRoot(), mDir.file("state") + "/kiv-device/Kim's_pad/");
    // As a folder name this would climb out of kiv-device, so the fixed name "device" takes its
    // place.
    mProfile.setDeviceName("..");
    EXPECT_EQ(mProfile.deviceRoot(), mDir.file("state") + "/kiv-device/device/");
    EXPECT_FALSE(S_ISDIR(modeOf(mDir.file("state")))) << "nothing is made";

    // Only an absolute path without ".." parts is taken.
    for (const char* refused : {"relative/root", "/a/../b", "/..", "/a/.."})
        EXPECT_FALSE(mProfile.setDeviceRoot(refused)) << refused;
    EXPECT_EQ(mProfile.deviceRoot(), mDir.file("state") + "/kiv-device/device/");
    // The part "..b" merely begins with two dots. Parts are compared whole, so this path is
    // accepted, and it comes back with a slash added.
    EXPECT_TRUE(mProfile.setDeviceRoot("/a/..b/c"));
    EXPECT_EQ(mProfile.deviceRoot(), "/a/..b/c/");
    // An empty text takes the override off, and the root is derived from the environment and
    // device name again.
    EXPECT_TRUE(mProfile.setDeviceRoot(""));
    EXPECT_EQ(mProfile.deviceRoot(), mDir.file("state") + "/kiv-device/device/");
    EXPECT_TRUE(mProfile.setDeviceRoot("/a/..b/c"));
    mProfile.reset();
    // Only inequality is checked, since reset also drops the device name set above and the root
    // then depends on the machine.
    EXPECT_NE(mProfile.deviceRoot(), "/a/..b/c/");

    mProfile.setExecutableFolder(mHome);
    EXPECT_EQ(mProfile.folderPath(kFolderExecutable), mHome + "/");
    // Empty again means no override: the answer returns to the real executable's folder.
    mProfile.setExecutableFolder("");
    EXPECT_NE(mProfile.folderPath(kFolderExecutable), mHome + "/");
}

TEST_F(HostFolders, TheCloudRootIsSharedByTheDevicesOfOneAccount)
{
    mEnv.set("XDG_STATE_HOME", nullptr);
    mProfile.setDeviceName("Kim's pad");
    EXPECT_EQ(mProfile.cloudRoot(), mHome + "/.local/state/kiv-cloud/");
    mEnv.set("XDG_STATE_HOME", mDir.file("state").c_str());
    EXPECT_EQ(mProfile.cloudRoot(), mDir.file("state") + "/kiv-cloud/") << "no device name in it";
    for (const char* refused : {"relative/root", "/a/../b", "/.."})
        EXPECT_FALSE(mProfile.setCloudRoot(refused)) << refused;
    EXPECT_TRUE(mProfile.setCloudRoot("/shared/cloud"));
    EXPECT_EQ(mProfile.cloudRoot(), "/shared/cloud/");
    // The two roots are overridden separately. The space in the device name is kept, unlike a
    // slash.
    EXPECT_EQ(mProfile.deviceRoot(), mDir.file("state") + "/kiv-device/Kim's pad/") << "the device root stays";
    mProfile.reset();
    // reset drops the override but not the environment, so XDG_STATE_HOME still decides.
    EXPECT_EQ(mProfile.cloudRoot(), mDir.file("state") + "/kiv-cloud/");
    EXPECT_FALSE(S_ISDIR(modeOf(mDir.file("state")))) << "nothing is made";
}

TEST_F(HostFolders, TemporaryFallsBackToAPerUserFolder)
{
    mEnv.set("XDG_RUNTIME_DIR", nullptr);
    // The mask is 0277, under which mkdir with 0700 would leave 0500. Finding 0700 below therefore
    // means the mode was set explicitly afterwards.
    mode_t oldMask = umask(0077 | 0200); // even a strange umask gives 0700
    std::string folder = mProfile.folderPath(kFolderTemporary);
    // The mask belongs to the whole process, so it is put back right after the one call under
    // test.
    umask(oldMask);
    EXPECT_EQ(folder, fallback() + "/");
    EXPECT_EQ(modeOf(fallback()) & 07777, 0700u);
    // Asked again: the same folder, accepted as it is.
    EXPECT_EQ(mProfile.folderPath(kFolderTemporary), folder);
}

TEST_F(HostFolders, UnsafeTemporaryFoldersAreRefused)
{
    // With no runtime folder the fallback is the last choice, so each refusal below shows as an
    // empty path.
    mEnv.set("XDG_RUNTIME_DIR", nullptr);
    std::string target = mDir.file("elsewhere");
    // The target is itself a private folder, so being reached through a link is the one ground for
    // refusal.
    ASSERT_EQ(mkdir(target.c_str(), 0700), 0);
    // A symlink in place of the folder.
    ASSERT_EQ(symlink(target.c_str(), fallback().c_str()), 0);
    EXPECT_EQ(mProfile.folderPath(kFolderTemporary), "");
    ASSERT_EQ(unlink(fallback().c_str()), 0);

    // A folder others may enter.
    ASSERT_EQ(mkdir(fallback().c_str(), 0700), 0);
    // chmod is not subject to the umask, so the mode is exactly 0755 on any machine.
    ASSERT_EQ(chmod(fallback().c_str(), 0755), 0);
    EXPECT_EQ(mProfile.folderPath(kFolderTemporary), "");
    ASSERT_EQ(rmdir(fallback().c_str()), 0);

    // A file in its place.
    ASSERT_TRUE(writeFile(fallback(), "x"));
    EXPECT_EQ(mProfile.folderPath(kFolderTemporary), "");
}

TEST_F(HostFolders, NeverTheSharedTmpItself)
{
    mEnv.set("XDG_RUNTIME_DIR", nullptr);
    // With both variables gone the fallback is built in the real /tmp, outside the test directory.
    mEnv.set("TMPDIR", nullptr);
    std::string folder = mProfile.folderPath(kFolderTemporary);
    std::string expected = "/tmp/com.kiv.solvane-" + std::to_string(geteuid()) + "/";
    // /tmp may be shared with someone who took the name first: refused then.
    if (!folder.empty()) {
        EXPECT_EQ(folder, expected);
    }
    EXPECT_NE(folder, "/tmp/");
    mEnv.set("TMPDIR", "/tmp/");
    EXPECT_NE(mProfile.folderPath(kFolderTemporary), "/tmp/");
    // The test directory's removal does not reach /tmp, so the folder is taken away by hand.
    if (!folder.empty())
        rmdir(folder.c_str()); // only when empty
}

TEST_F(HostFolders, RuntimeFolderNotPrivateFallsBack)
{
    std::string runtimeFolder = mRuntime + "/com.kiv.solvane";
    ASSERT_EQ(mkdir(runtimeFolder.c_str(), 0700), 0);
    // Group access alone is enough to disqualify the folder. It is passed over for the fallback,
    // not corrected.
    ASSERT_EQ(chmod(runtimeFolder.c_str(), 0750), 0);
    EXPECT_EQ(mProfile.folderPath(kFolderTemporary), fallback() + "/");
}

TEST(HostFileManager, CreateFolderWithParents)
{
    TempDir dir;
    std::string deep = dir.file("a/b/c");
    EXPECT_TRUE(createFolderWithParents(deep));
    EXPECT_TRUE(S_ISDIR(modeOf(deep)));
    EXPECT_TRUE(createFolderWithParents(deep + "/")); // already there
    EXPECT_FALSE(createFolderWithParents(""));
    ASSERT_TRUE(dir.write("file", "x"));
    // A regular file stands where a parent folder is needed, so no folder can be made below it.
    EXPECT_FALSE(createFolderWithParents(dir.file("file/sub")));
}

TEST(HostFileManager, ReadTextFile)
{
    TempDir dir;
    std::string text = "left";
    EXPECT_FALSE(readTextFile(dir.file("missing"), text));
    // A failed read empties the string; the earlier text does not survive it.
    EXPECT_EQ(text, "");

    std::string big(10000, 'z');
    ASSERT_TRUE(dir.write("big", big));
    ASSERT_TRUE(readTextFile(dir.file("big"), text));
    EXPECT_EQ(text, big);

    ASSERT_TRUE(dir.write("empty", ""));
    // An empty file is a success, unlike a missing one, and the 10000 characters from the read
    // before must be gone.
    ASSERT_TRUE(readTextFile(dir.file("empty"), text));
    EXPECT_EQ(text, "");
}
