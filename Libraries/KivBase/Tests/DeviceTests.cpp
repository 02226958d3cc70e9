/*
 * Checks the device record, its name tables and the memory report against a host whose answers the
 * tests choose. Values go into HostProfile and the environment, DeviceInfo turns them into fields,
 * folder paths and an install identifier, and the tests compare these with expected texts or read
 * the written files back. The host profile, gDeviceInfo and the remembered report path are shared
 * by the whole process, so the fixtures reset or restore them around each test. Host values and
 * variables must be in place before init, getPath or a report call uses them.
 */
#include "KivBase/Device/AutoreleasePool.h"
#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Device/DeviceNames.h"
#include "KivBase/Device/MemoryReport.h"
#include "Platform/Foundation/HostProfile.h"
#include "Testing/LogCapture.h"
#include "Testing/ScopedEnv.h"
#include "Testing/TempDir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace Kiv::Base;
using Kiv::Platform::HostProfile;
using Kiv::Testing::ScopedEnv;
using Kiv::Testing::TempDir;

namespace {

// Accepts 36 characters with dashes at 8, 13, 18 and 23 and hex digits elsewhere. Identifiers are
// newly made in each run, so tests can check their shape but not their value.
bool isUuidV4(const char* text)
{
    if (std::strlen(text) != 36)
        return false;
    for (int i = 0; i < 36; ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // Fails both ways: a dash position without a dash, and a dash anywhere else.
        if (dash != (text[i] == '-'))
            return false;
        // The cast matters because isxdigit is undefined for negative char values.
        if (!dash && !std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    // Index 14 is the first character after the second dash, where a UUID keeps its version digit.
    return text[14] == '4';
}

// Keeps home, data, runtime and temporary folders inside a TempDir, and puts
// the host profile, the process record and the report path back afterwards.
class DeviceFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        mHome = mDir.file("home");
        mData = mDir.file("data");
        mRuntime = mDir.file("run");
        mTemporary = mDir.file("tmp");
        // mData is left out on purpose of the checks: install identifier tests need it absent,
        // prepared by hand, or replaced by a plain file.
        for (const std::string& folder : {mHome, mRuntime, mTemporary})
            ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        mEnv.set("HOME", mHome.c_str());
        mEnv.set("XDG_DATA_HOME", mData.c_str());
        mEnv.set("XDG_RUNTIME_DIR", mRuntime.c_str());
        mEnv.set("TMPDIR", mTemporary.c_str());
        HostProfile::current().reset();
        // The report path is remembered between calls, so one from an earlier test would point
        // into that test's folder.
        forgetMemoryReportPath();
        // Saved by value before a derived SetUp writes to the global record; TearDown copies it
        // back.
        mSavedRecord = gDeviceInfo;
    }

    void TearDown() override
    {
        gDeviceInfo = mSavedRecord;
        HostProfile::current().reset();
        forgetMemoryReportPath();
    }

    // The data folder followed by the bundle identifier, the same place getPath gives for kind 4.
    std::string installIdPath() const { return mData + "/com.kiv.solvane/installId"; }

    // A file that can't be opened gives an empty text, just like an empty file, so tests that care
    // about existence use access instead.
    static std::string readAll(const std::string& path)
    {
        std::string text;
        if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
            char chunk[512];
            size_t got = 0;
            while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
                text.append(chunk, got);
            std::fclose(file);
        }
        return text;
    }

    // Members are destroyed in reverse order, so mEnv goes first and the folder outlasts it.
    TempDir mDir;
    ScopedEnv mEnv;
    std::string mHome;
    std::string mData;
    std::string mRuntime;
    std::string mTemporary;
    DeviceInfo mSavedRecord;
};

// Writable arrays, because the argument list holds char* and a string literal doesn't convert to
// that. The closing null isn't counted: tests pass 3 for these four entries.
char gProgram[] = "/opt/solvane/solvane";
char gConfig[] = "--config";
char gIni[] = "a.ini";
char* gArguments[] = {gProgram, gConfig, gIni, nullptr};

} // namespace

TEST(DeviceNames, HardwareIdNames)
{
    struct Case {
        int32_t code;
        const char* name;
    };
    // Unnamed codes inside the range, such as 12, 20 and 33, give the same text as codes outside
    // it, such as -1 and 54.
    const Case cases[] = {
        {0, "HW_ID_UNKNOWN"}, {-1, "HW_ID_UNKNOWN"}, {54, "HW_ID_UNKNOWN"}, {12, "HW_ID_UNKNOWN"},
        {20, "HW_ID_UNKNOWN"}, {33, "HW_ID_UNKNOWN"}, {40, "HW_ID_UNKNOWN"}, {44, "HW_ID_UNKNOWN"},
        {45, "HW_ID_UNKNOWN"}, {INT32_MIN, "HW_ID_UNKNOWN"},
        {1, "HW_ID_IPHONE_1"}, {2, "HW_ID_IPHONE_3"}, {8, "HW_ID_IPHONE_X"}, {11, "HW_ID_IPHONE_13"},
        {13, "HW_ID_IPOD_1"}, {19, "HW_ID_IPOD_7"},
        {21, "HW_ID_IPAD_1"}, {24, "HW_ID_IPAD_3L"}, {28, "HW_ID_IPAD_11"}, {29, "HW_ID_IPAD_14"},
        {30, "HW_ID_IPAD_7"}, {32, "HW_ID_IPAD_13"},
        {34, "HW_ID_APPLETV_1"}, {38, "HW_ID_APPLETV_4K_1"}, {39, "HW_ID_APPLETV_4K_2"},
        {41, "HW_ID_I386"}, {42, "HW_ID_X86_64"}, {43, "HW_ID_ANDROID"},
        {46, "HW_ID_XBOX_ONE"}, {50, "HW_ID_XBOX_SERIES_X"}, {51, "HW_ID_PS4"}, {52, "HW_ID_PS5"},
        {53, "HW_ID_PS4_PRO"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(hardwareIdName(c.code), c.name) << c.code;

    DeviceInfo record;
    record.mHardwareId = 8;
    EXPECT_STREQ(record.getHardwareIdName(), "HW_ID_IPHONE_X");
}

TEST(DeviceNames, PlatformTablesAndTheRunningPlatform)
{
    EXPECT_STREQ(gPlatformNames[2], "Win32");
    EXPECT_STREQ(gPlatformOsNames[2], "Windows");
    EXPECT_STREQ(gPlatformNames[10], "PlayStation5");
    EXPECT_STREQ(gPlatformOsNames[0], "INVALID");

    HostProfile& host = HostProfile::current();
    EXPECT_STREQ(runningPlatformName(), "iOS");
    EXPECT_STREQ(runningPlatformOsName(), "iOS");
    host.setPlatformCode(3);
    EXPECT_STREQ(runningPlatformName(), "Linux");
    // Index 10 still has a name, while code 11 falls back to the text of index 0.
    host.setPlatformCode(11);
    EXPECT_STREQ(runningPlatformOsName(), "INVALID");
    // This test has no fixture, so it must undo its own platform code. The checks above are
    // EXPECTs, which let the test run on to this line even when one fails.
    host.reset();
}

// A record that was never initialised must still answer each getter with a usable value: texts are
// empty or defaults instead of null, and there is one core, not zero.
TEST(DeviceRecord, StaticDefaults)
{
    DeviceInfo record;
    EXPECT_FALSE(record.mbInitialised);
    EXPECT_EQ(record.getArgument(0), nullptr);
    EXPECT_STREQ(record.getCountry(), "US");
    EXPECT_STREQ(record.getPreferredLanguages(), "en");
    EXPECT_STREQ(record.getInstallId(), "");
    EXPECT_STREQ(record.getOsText(), "");
    EXPECT_FALSE(record.isHighResolution());
    EXPECT_EQ(record.getButtonSwap(), 0);
    EXPECT_EQ(record.getCpuCores(), 1u);
    EXPECT_EQ(record.mVramBytes, 0u);
}

TEST(DeviceRecord, OsVersionComparison)
{
    DeviceInfo record;
    record.mOsVersion[0] = 15;
    record.mOsVersion[1] = 4;
    record.mOsVersion[2] = 0;
    struct Case {
        int32_t major, minor, patch;
        bool atLeast;
    };
    // The first part that differs decides. Against 15.4.0, 14.9.9 passes on the major part alone
    // and 15.3.99 passes because 3 is below 4, whatever the patch.
    const Case cases[] = {
        {15, 4, 0, true}, {14, 9, 9, true}, {15, 3, 99, true}, {0, 0, 0, true},
        {15, 4, 1, false}, {16, 0, 0, false}, {15, 5, 0, false}, {-1, 0, 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(record.isOsVersionAtLeast(c.major, c.minor, c.patch), c.atLeast)
            << c.major << "." << c.minor << "." << c.patch;

    // Parts are numbered 0 to 2; an index on either side reads 0.
    const int32_t parts[][2] = {{0, 15}, {1, 4}, {2, 0}, {3, 0}, {-1, 0}};
    for (const auto& part : parts)
        EXPECT_EQ(record.getOsVersionPart(part[0]), part[1]) << part[0];
}

TEST(DeviceRecord, ArgumentLookups)
{
    DeviceInfo record;
    record.setArguments(3, gArguments);
    EXPECT_STREQ(record.getArgumentValue("--config"), "a.ini");
    EXPECT_EQ(record.getArgumentValue("--missing"), nullptr);
    EXPECT_EQ(record.getArgumentValue("a.ini"), nullptr); // last: nothing follows
    EXPECT_EQ(record.getArgumentValue(gProgram), nullptr); // searched from index 1
    EXPECT_FALSE(record.hasArgument(gProgram));
    EXPECT_TRUE(record.hasArgument("--config"));
    // The whole argument must match; a prefix isn't enough.
    EXPECT_FALSE(record.hasArgument("--conf"));
    EXPECT_FALSE(record.hasArgument(nullptr));

    struct Case {
        int32_t index;
        const char* argument;
    };
    const Case cases[] = {{0, gProgram}, {2, gIni}, {3, nullptr}, {-1, nullptr}, {INT32_MAX, nullptr}};
    // Compares pointers, not text: the record hands back the caller's own strings, so these must
    // outlive it.
    for (const Case& c : cases)
        EXPECT_EQ(record.getArgument(c.index), c.argument) << c.index;

    // Stored once.
    char other[] = "other";
    char* otherArguments[] = {other, nullptr};
    record.setArguments(1, otherArguments);
    EXPECT_EQ(record.getArgument(0), gProgram);
    // Index 2 exists just in the first list, so this also shows that the count wasn't replaced.
    EXPECT_EQ(record.getArgument(2), gIni);
}

TEST(DeviceRecord, TitleIdIsSetOnce)
{
    DeviceInfo record;
    // Null and empty titles are ignored and don't use up the single assignment, so "solvane" is
    // still accepted after them.
    record.setTitleId(nullptr);
    record.setTitleId("");
    EXPECT_STREQ(record.mTitleId, "");
    record.setTitleId("solvane");
    record.setTitleId("other");
    EXPECT_STREQ(record.mTitleId, "solvane");

    DeviceInfo longTitle;
    std::string text(300, 't');
    longTitle.setTitleId(text.c_str());
    // A title of 300 characters is cut to 127, with the terminator still in place.
    EXPECT_EQ(std::strlen(longTitle.mTitleId), 127u);
}

TEST(DeviceAutorelease, CreateStoresNoPool)
{
    // Starts as a non-null value, so that a create which wrote nothing would be noticed. The
    // pointer is just compared, not followed.
    AutoreleasePool* pool = reinterpret_cast<AutoreleasePool*>(&pool);
    AutoreleasePool::create(&pool);
    EXPECT_EQ(pool, nullptr);
    // A null destination must be accepted; the check is that the call returns.
    AutoreleasePool::create(nullptr);
}

TEST_F(DeviceFixture, InitFillsTheRecordFromTheHost)
{
    HostProfile& host = HostProfile::current();
    host.setInfoValue("KIVDeepLinkURL", "solvane");
    host.setMachine("iPhone12,1");
    host.setModel("N104AP");
    host.setDeviceName("Test Phone");
    // The ull suffix makes this a 64-bit shift: 4 x 2^30 = 4294967296 doesn't fit in 32 bits.
    host.setPhysicalMemory(4ull << 30);
    DeviceInfo record;
    record.init(3, gArguments);

    EXPECT_TRUE(record.mbInitialised);
    EXPECT_STREQ(record.getArgumentValue("--config"), "a.ini");
    EXPECT_STREQ(record.getBundleId(), "com.kiv.solvane");
    EXPECT_STREQ(record.getDeepLinkUrl(), "solvane");
    EXPECT_STREQ(record.getMachine(), "iPhone12,1");
    EXPECT_STREQ(record.getModel(), "N104AP");
    EXPECT_STREQ(record.getDeviceName(), "Test Phone");
    EXPECT_STREQ(record.mVendor, "Apple");
    EXPECT_EQ(record.getRamBytes(), 4ull << 30);
    EXPECT_TRUE(isUuidV4(record.getInstallId())) << record.getInstallId();
}

TEST_F(DeviceFixture, ProcessorCountIsAtLeastOne)
{
    // Pairs of host count and expected count: 0 is raised to 1, other values pass through.
    const uint32_t cases[][2] = {{0, 1}, {1, 1}, {6, 6}};
    for (const auto& c : cases) {
        HostProfile::current().setProcessorCount(c[0]);
        DeviceInfo record;
        record.init(0, nullptr);
        EXPECT_EQ(record.mCpuCores, c[1]) << c[0];
        EXPECT_EQ(record.getCpuCores(), c[1]) << c[0];
    }
}

TEST_F(DeviceFixture, LongHostTextsAreCut)
{
    std::string longName(400, 'n');
    HostProfile::current().setDeviceName(longName);
    HostProfile::current().setMachine(longName);
    DeviceInfo record;
    record.init(0, nullptr);
    // Each text has its own limit: the same 400 characters become 255 for the device name and 63
    // for the machine.
    EXPECT_EQ(std::strlen(record.getDeviceName()), 255u);
    EXPECT_EQ(std::strlen(record.getMachine()), 63u);
}

TEST_F(DeviceFixture, InstallIdIsCreatedThenKept)
{
    DeviceInfo first;
    first.init(0, nullptr);
    ASSERT_TRUE(isUuidV4(first.getInstallId()));
    // The file holds the bare identifier; even a trailing newline would make this differ.
    EXPECT_EQ(readAll(installIdPath()), first.getInstallId());

    DeviceInfo second;
    second.init(0, nullptr);
    // A new record shares nothing with the first in memory, so equal identifiers mean that the
    // second was read from the file.
    EXPECT_STREQ(second.getInstallId(), first.getInstallId());

    // No temporary file is left beside it.
    std::vector<std::string> names;
    if (DIR* folder = opendir((mData + "/com.kiv.solvane").c_str())) {
        while (dirent* entry = readdir(folder)) {
            // Skips the "." and ".." entries that readdir reports.
            if (entry->d_name[0] != '.')
                names.push_back(entry->d_name);
        }
        closedir(folder);
    }
    EXPECT_EQ(names, std::vector<std::string>{"installId"});
}

TEST_F(DeviceFixture, EmptyInstallIdFileIsReplaced)
{
    std::string folder = mData + "/com.kiv.solvane";
    // Makes a file of zero length, which must count as no identifier and be overwritten.
    ASSERT_EQ(std::system(("mkdir -p '" + folder + "' && : > '" + installIdPath() + "'").c_str()), 0);
    DeviceInfo record;
    record.init(0, nullptr);
    ASSERT_TRUE(isUuidV4(record.getInstallId()));
    EXPECT_EQ(readAll(installIdPath()), record.getInstallId());
}

TEST_F(DeviceFixture, StoredInstallIdIsReadUpTo63Characters)
{
    std::string folder = mData + "/com.kiv.solvane";
    ASSERT_EQ(std::system(("mkdir -p '" + folder + "'").c_str()), 0);
    // Not shaped like a UUID: stored text is taken as it is, and 80 characters exceed what the
    // record keeps.
    std::string stored(80, 'k');
    if (std::FILE* file = std::fopen(installIdPath().c_str(), "wb")) {
        std::fwrite(stored.data(), 1, stored.size(), file);
        std::fclose(file);
    }
    DeviceInfo record;
    record.init(0, nullptr);
    EXPECT_EQ(std::string(record.getInstallId()), stored.substr(0, 63));
    EXPECT_EQ(readAll(installIdPath()), stored); // left as it was
}

TEST_F(DeviceFixture, UnwritableInstallIdStillGivesAnIdentifier)
{
    // A file where the data folder should be: nothing can be created below.
    ASSERT_EQ(std::system((": > '" + mData + "'").c_str()), 0);
    DeviceInfo first;
    first.init(0, nullptr);
    // Failing to save must not leave the field empty. The two identifiers aren't compared, since
    // nothing on disk links the two records.
    EXPECT_TRUE(isUuidV4(first.getInstallId()));
    DeviceInfo second;
    second.init(0, nullptr);
    EXPECT_TRUE(isUuidV4(second.getInstallId()));
}

TEST_F(DeviceFixture, FolderPathsEndInSlash)
{
    std::string executable;
    {
        char link[4096];
        // readlink doesn't terminate its result, so the text is built from the returned length.
        ssize_t length = readlink("/proc/self/exe", link, sizeof(link) - 1);
        ASSERT_GT(length, 0);
        executable.assign(link, size_t(length));
        // Drops the program name but keeps the slash before it.
        executable.erase(executable.rfind('/') + 1);
    }
    std::string uid = std::to_string(geteuid());
    struct Case {
        int32_t kind;
        std::string folder;
    };
    // Kinds 0 and 3 share the program's folder. Unknown kinds such as 9 and -1 get the runtime
    // folder, like kind 2.
    const Case cases[] = {
        {0, executable},
        {3, executable},
        {1, mHome + "/Documents/"},
        {4, mData + "/com.kiv.solvane/"},
        {5, mHome + "/"},
        {2, mRuntime + "/com.kiv.solvane/"},
        {9, mRuntime + "/com.kiv.solvane/"},
        {-1, mRuntime + "/com.kiv.solvane/"},
    };
    // Not initialised: getPath works from the host and the environment alone.
    DeviceInfo record;
    for (const Case& c : cases) {
        char path[1024];
        ASSERT_TRUE(record.getPath(c.kind, path, sizeof(path))) << c.kind;
        EXPECT_EQ(std::string(path), c.folder) << c.kind;
        EXPECT_EQ(path[std::strlen(path) - 1], '/') << c.kind;
    }

    // Without the data and runtime variables: under home, and a per-user
    // folder in TMPDIR.
    mEnv.set("XDG_DATA_HOME", nullptr);
    mEnv.set("XDG_RUNTIME_DIR", nullptr);
    char path[1024];
    ASSERT_TRUE(record.getPath(4, path, sizeof(path)));
    EXPECT_EQ(std::string(path), mHome + "/.local/share/com.kiv.solvane/");
    ASSERT_TRUE(record.getPath(2, path, sizeof(path)));
    // The user number is part of the name because the temporary folder can be shared between
    // users.
    EXPECT_EQ(std::string(path), mTemporary + "/com.kiv.solvane-" + uid + "/");
    struct stat info {};
    ASSERT_EQ(lstat(path, &info), 0);
    // The 07777 mask also covers the set-id and sticky bits, so the mode must be exactly
    // owner-only.
    EXPECT_EQ(info.st_mode & 07777, 0700u);
}

TEST_F(DeviceFixture, PathThatDoesNotFitIsRefused)
{
    DeviceInfo record;
    Kiv::Testing::LogCapture capture;
    char path[8];
    // Filled with a non-zero byte, so the empty text below shows that the refusal itself wrote a
    // terminator.
    std::memset(path, 'x', sizeof(path));
    EXPECT_FALSE(record.getPath(5, path, sizeof(path)));
    EXPECT_STREQ(path, "");
    EXPECT_TRUE(capture.contains("does not fit"));
    EXPECT_FALSE(record.getPath(5, nullptr, 8));
}

TEST_F(DeviceFixture, PeakMemoryKeepsTheLargestValue)
{
    HostProfile& host = HostProfile::current();
    DeviceInfo record;
    const uint64_t megabyte = 1048576;
    host.setMemoryUsed(120 * megabyte);
    EXPECT_EQ(record.getMemoryUsed(), 120 * megabyte);
    // The limit is 256 MB, so 256 - 120 = 136 MB are left.
    EXPECT_EQ(record.getMemoryAvailable(), 136 * megabyte);
    host.setMemoryUsed(100 * megabyte);
    EXPECT_EQ(record.getMemoryUsed(), 100 * megabyte);
    EXPECT_EQ(record.mPeakMemoryUsed, 120 * megabyte);
    host.setMemoryUsed(300 * megabyte);
    // Use above the limit gives 0; an unsigned 256 - 300 would wrap to a huge number.
    EXPECT_EQ(record.getMemoryAvailable(), 0u);
    // A failed query reads 0 and leaves the peak.
    host.setMemoryUsed(0);
    EXPECT_EQ(record.getMemoryUsed(), 0u);
    // Still 120 after the host reported 300, because asking for the available memory doesn't raise
    // the peak.
    EXPECT_EQ(record.mPeakMemoryUsed, 120 * megabyte);

    // With no value set, the use is measured from the running process, unlike the 0 above, which
    // stands for a failed query.
    host.setMemoryUsed(std::nullopt);
    EXPECT_GT(record.getMemoryUsed(), 0u);
}

// Puts fixed values into the global record and the host, so that the whole report text can be
// compared exactly.
class DeviceReport : public DeviceFixture {
protected:
    void SetUp() override
    {
        // Must come first: it saves gDeviceInfo before the lines below overwrite it, and its host
        // reset would discard the memory value.
        DeviceFixture::SetUp();
        HostProfile::current().setMemoryUsed(104857600);
        gDeviceInfo.mHardwareId = 9;
        std::strcpy(gDeviceInfo.mMachine, "iPhone12,1");
        std::strcpy(gDeviceInfo.mInstallId, "11111111-2222-4333-8444-555555555555");
        gDeviceInfo.mCpuCores = 6;
        gDeviceInfo.mRamBytes = 4294967296ull;
        gDeviceInfo.mVramBytes = 0;
        std::strcpy(gDeviceInfo.mOsText, "iOS (15.4)");
        std::strcpy(gDeviceInfo.mCountry, "FR");
        std::strcpy(gDeviceInfo.mPreferredLanguages, "fr-FR en-US ");
    }

    std::string reportPath() const { return mRuntime + "/com.kiv.solvane/kiv_memory_report.txt"; }

    // Must follow the values set in SetUp. Free memory is 268435456 - 104857600 = 163577856 bytes,
    // or 156 MB of 1048576 bytes each. A null extra adds nothing, not even a blank line.
    static std::string expected(const char* reason, const char* extra)
    {
        std::string text = std::string("Reason:              ") + reason + "\n"
            "Hardware ID:         HW_ID_IPHONE_11\n"
            "Hardware ID Name:    iPhone12,1\n"
            "Hardware Device ID:  11111111-2222-4333-8444-555555555555\n"
            "Hardware CPU Cores:  6\n"
            "Hardware RAM:        4294967296 bytes\n"
            "Hardware VRAM:       0 bytes\n"
            "\n"
            "Memory Used:         104857600 bytes (100.00 MB)\n"
            "Memory Free:         163577856 bytes (156.00 MB)\n"
            "Memory Max:          268435456 bytes (256.00 MB)\n"
            "\n"
            "OS Version:          iOS (15.4)\n"
            "Country Code:        FR\n"
            "Preferred Languages: fr-FR en-US \n"
            "\n";
        if (extra)
            text += std::string(extra) + "\n\n";
        return text;
    }
};

TEST_F(DeviceReport, WritesTheLinesInOrder)
{
    EXPECT_EQ(std::string(memoryReportPath()), reportPath());
    writeMemoryReport(nullptr, nullptr);
    // A null reason is written as "Memory Crash".
    EXPECT_EQ(readAll(reportPath()), expected("Memory Crash", nullptr));
    // Writing the report also measures the memory in use and so updates the peak.
    EXPECT_EQ(gDeviceInfo.mPeakMemoryUsed, 104857600u);
}

TEST_F(DeviceReport, SecondWarningReplacesTheFirst)
{
    // The extra text comes first and the reason second, the reverse of expected. This longer
    // report goes first so that leftovers of it would show after the shorter one.
    writeMemoryReport("first extra with a longer text than the second", "first");
    writeMemoryReport("extra", "second");
    EXPECT_EQ(readAll(reportPath()), expected("second", "extra"));
}

TEST_F(DeviceReport, DeleteRemovesTheReport)
{
    // Having nothing to delete counts as success.
    EXPECT_EQ(deleteMemoryReport(), 0); // none yet
    writeMemoryReport(nullptr, nullptr);
    ASSERT_EQ(access(reportPath().c_str(), F_OK), 0);
    EXPECT_EQ(deleteMemoryReport(), 0);
    EXPECT_NE(access(reportPath().c_str(), F_OK), 0);
    EXPECT_EQ(deleteMemoryReport(), 0);
}

TEST_F(DeviceReport, DeleteFindsAReportOfAnEarlierRun)
{
    std::string folder = mRuntime + "/com.kiv.solvane";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    // The file is made by hand, so the delete must work out the path itself instead of relying on
    // an earlier write.
    ASSERT_EQ(std::system((": > '" + reportPath() + "'").c_str()), 0);
    EXPECT_EQ(deleteMemoryReport(), 0);
    EXPECT_NE(access(reportPath().c_str(), F_OK), 0);
}

TEST_F(DeviceReport, UnwritableReportIsSkipped)
{
    // The report's name taken by a folder: opening for writing fails.
    std::string folder = mRuntime + "/com.kiv.solvane";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(reportPath().c_str(), 0700), 0);
    Kiv::Testing::LogCapture capture;
    writeMemoryReport(nullptr, nullptr);
    EXPECT_EQ(capture.count(), 0u);
    // The name must still belong to a folder. info starts zeroed, so a failed stat gives mode 0
    // and fails the check.
    EXPECT_TRUE(S_ISDIR([&] {
        struct stat info {};
        stat(reportPath().c_str(), &info);
        return info.st_mode;
    }()));
}

TEST_F(DeviceReport, NoPrivateFolderMeansNoReport)
{
    // Runtime folder not private, and the temporary fallback refused too: the
    // per-user folder exists with group access.
    ASSERT_EQ(chmod(mRuntime.c_str(), 0700), 0);
    std::string runtimeFolder = mRuntime + "/com.kiv.solvane";
    ASSERT_EQ(mkdir(runtimeFolder.c_str(), 0755), 0);
    // mkdir's mode is reduced by the umask, so chmod sets the exact bits the test depends on.
    ASSERT_EQ(chmod(runtimeFolder.c_str(), 0755), 0);
    std::string fallback = mTemporary + "/com.kiv.solvane-" + std::to_string(geteuid());
    ASSERT_EQ(mkdir(fallback.c_str(), 0700), 0);
    ASSERT_EQ(chmod(fallback.c_str(), 0770), 0);

    Kiv::Testing::LogCapture capture;
    // Having no usable folder is reported as an empty text, not null. Writing then does nothing,
    // deleting still returns 0, and neither logs.
    EXPECT_STREQ(memoryReportPath(), "");
    writeMemoryReport(nullptr, nullptr);
    EXPECT_EQ(deleteMemoryReport(), 0);
    EXPECT_EQ(capture.count(), 0u);
    EXPECT_NE(access((runtimeFolder + "/kiv_memory_report.txt").c_str(), F_OK), 0);
    EXPECT_NE(access((fallback + "/kiv_memory_report.txt").c_str(), F_OK), 0);
}
