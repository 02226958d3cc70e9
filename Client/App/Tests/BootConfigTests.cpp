/*
 * Checks where the boot configuration looks for its ini files and what it reads out of them. The
 * fixture gives each test a temporary folder, and most expected paths are built from it through
 * program arguments, an environment variable or an appdata mount. Some found paths are kept
 * between calls, so tests that change the arguments midway either release the kept paths first or
 * check that they stay. The section searches take a path directly and depend on the ini text
 * alone.
 */
#include "Client/App/BootConfig.h"
#include "KivBase/Device/DeviceInfo.h"
#include "KivVFS/FileSystem.h"
#include "Testing/ProgramArguments.h"
#include "Testing/ScopedEnv.h"
#include "Testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace S = Kiv::Solvane;

namespace {

class BootConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A path kept by an earlier test in the same process would otherwise answer for this one.
        S::releaseBootConfigPaths();
        // The default user folder is made under this variable, which keeps the test from writing
        // into the home folder of whoever runs it.
        mEnv.set("XDG_DATA_HOME", mDir.file("data").c_str());
        mArguments.set({});
    }
    void TearDown() override
    {
        S::releaseBootConfigPaths();
        // Only a test that called mountAppData has a file system to destroy.
        if (mbFileSystem)
            Kiv::VFS::destroyFileSystem();
    }
    // The appdata scheme mounted on a folder of its own.
    void mountAppData(const std::string& folder)
    {
        ASSERT_FALSE(Kiv::VFS::fileSystemExists());
        Kiv::VFS::createFileSystem(false);
        // Set before the mount is checked, so TearDown destroys the file system even when the
        // mount fails and the assertion leaves this helper early.
        mbFileSystem = true;
        ASSERT_TRUE(Kiv::VFS::mount("appdata", folder.c_str(), false));
    }
    // Rewrites the same Startup.ini on each call. The release makes the next lookup go through the
    // new arguments and not answer with a path kept from before.
    void useStartup(const std::string& text)
    {
        ASSERT_TRUE(mDir.write("Startup.ini", text));
        mArguments.set({"--config", mDir.file("Startup.ini")});
        S::releaseBootConfigPaths();
    }

    // Declared first and therefore destroyed last, after the environment and arguments that name
    // paths in it.
    Kiv::Testing::TempDir mDir;
    Kiv::Testing::ScopedEnv mEnv;
    Kiv::Testing::ProgramArguments mArguments;
    bool mbFileSystem = false;
};

} // namespace

TEST_F(BootConfigTest, StartupPathSearchOrder)
{
    // No file anywhere: empty.
    EXPECT_EQ(S::startupIniPath(), "");

    // A named file that exists is used and kept, even once it is gone.
    ASSERT_TRUE(mDir.write("named.ini", "[Debug]\n"));
    // No release is needed here: the empty answer above is not kept, so the next call searches
    // again with the new arguments.
    mArguments.set({"--config", mDir.file("named.ini")});
    EXPECT_EQ(S::startupIniPath(), mDir.file("named.ini"));
    std::remove(mDir.file("named.ini").c_str());
    EXPECT_EQ(S::startupIniPath(), mDir.file("named.ini"));
    EXPECT_STREQ(S::startupIniPathC(), mDir.file("named.ini").c_str());
}

TEST_F(BootConfigTest, MissingConfigFallsBackToAppData)
{
    ASSERT_EQ(::mkdir(mDir.file("app").c_str(), 0700), 0);
    ASSERT_TRUE(mDir.write("app/Startup.ini", "[Backend]\n"));
    mountAppData(mDir.file("app"));
    // A "--config" file that does not exist does not end the search; it goes on to the appdata
    // mount.
    mArguments.set({"--config", mDir.file("missing.ini")});
    const std::string found = S::startupIniPath();
    EXPECT_EQ(found, mDir.file("app/Startup.ini"));
    // With start position 0, rfind can match only at the beginning, so npos means the path does
    // not start with the scheme.
    EXPECT_EQ(found.rfind("appdata://", 0), std::string::npos) << "a real path, not the URL";
}

TEST_F(BootConfigTest, StartupBesideTheExecutableIsNeverKept)
{
    // The second argument gives the program's path. No file named solvane is made, because only
    // the folder part matters to the search.
    mArguments.set({}, mDir.file("solvane"));
    EXPECT_EQ(S::startupIniPath(), "");
    ASSERT_TRUE(mDir.write("Startup.ini", "[Debug]\n"));
    EXPECT_EQ(S::startupIniPath(), mDir.file("Startup.ini"));
    std::remove(mDir.file("Startup.ini").c_str());
    EXPECT_EQ(S::startupIniPath(), "") << "looked for again on every call";
}

TEST_F(BootConfigTest, UserSettingsPath)
{
    // Without "--userdata": the application-support folder, made when missing.
    const std::string user = S::userIniPath();
    ASSERT_FALSE(user.empty());
    EXPECT_EQ(user.rfind(mDir.file("data/"), 0), 0u) << user;
    EXPECT_EQ(user.substr(user.size() - 9), "/User.ini");
    struct stat info {};
    // Dropping the 8 characters of "User.ini" leaves the folder, and stat succeeds only if the
    // folder exists by now.
    EXPECT_EQ(::stat(user.substr(0, user.size() - 8).c_str(), &info), 0);
    EXPECT_STREQ(S::userIniPathC(), user.c_str());

    struct Case {
        std::vector<std::string> mWords;
        std::string mPath;
    };
    ASSERT_TRUE(mDir.write("mine.ini", ""));
    // A missing file and an option without a value both give an empty path, with no fall back to
    // the default folder. The last row names a folder and is accepted, so the path has to exist
    // but need not be a regular file.
    const Case cases[] = {
        {{"--userdata", mDir.file("nowhere.ini")}, ""},
        {{"--userdata"}, ""},
        {{"--userdata", mDir.file("mine.ini")}, mDir.file("mine.ini")},
        {{"--userdata", mDir.path()}, mDir.path()},
    };
    for (const Case& entry : cases) {
        // The user path is kept after the first lookup, so without this each row would see the
        // answer of the one before.
        S::releaseBootConfigPaths();
        mArguments.set(entry.mWords);
        EXPECT_EQ(S::userIniPath(), entry.mPath) << entry.mWords.back();
        EXPECT_STREQ(S::userIniPathC(), entry.mPath.c_str());
    }
    // The C form is copied again from the kept text after a release.
    S::releaseUserIniPathC();
    EXPECT_STREQ(S::userIniPathC(), mDir.path().c_str());
}

TEST_F(BootConfigTest, LongPathsAreCutInTheirCForms)
{
    std::string folder = mDir.path();
    // Each turn adds 41 characters, 40 letters and a slash, and makes that folder at once, because
    // mkdir creates one level at a time.
    while (folder.size() < 300) {
        folder += std::string(40, 'f') + "/";
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    }
    const std::string path = folder + "Startup.ini";
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    mArguments.set({"--config", path, "--userdata", path});
    EXPECT_EQ(S::startupIniPath(), path);
    // kBootPathSize counts the terminating zero, so the C form holds one character less. The
    // std::string form above stays whole.
    EXPECT_EQ(std::strlen(S::startupIniPathC()), S::kBootPathSize - 1);
    EXPECT_EQ(std::string(S::startupIniPathC()), path.substr(0, S::kBootPathSize - 1));
    EXPECT_EQ(std::strlen(S::userIniPathC()), S::kBootPathSize - 1);
}

TEST_F(BootConfigTest, BackendFromTheStartupSettings)
{
    struct Case {
        const char* mFile; // null: no start-up settings
        const char* mUrl;
        const char* mTitle;
    };
    // No file, an empty base_url and a base_url under another section all count as having no
    // backend, which leaves the game offline.
    const Case cases[] = {
        {nullptr, "", ""},
        {"[Backend]\nbase_url=\n", "", ""},
        {"[Other]\nbase_url=https://x.example/api/\n", "", ""},
        {"[Backend]\nbase_url=https://x.example/api/\nplayfab_title_id=1A2B3\n", "https://x.example/api/", "1A2B3"},
    };
    for (const Case& entry : cases) {
        S::releaseBootConfigPaths();
        if (entry.mFile)
            useStartup(entry.mFile);
        else
            mArguments.set({});
        // A std::string must not be built from a null pointer, so the row without a file gets a
        // label of its own.
        const std::string label = entry.mFile ? entry.mFile : "none";
        // Starting values that no row expects show that both outputs are written even when there
        // are no settings.
        std::string url = "stale";
        int32_t port = 0;
        S::getBackendAddress(url, port);
        EXPECT_EQ(url, entry.mUrl) << label;
        EXPECT_EQ(port, 443);
        EXPECT_NE(S::isOnline(), S::isOffline()) << label;
        EXPECT_EQ(S::isOnline(), entry.mUrl[0] != '\0') << label;
        EXPECT_EQ(S::environmentSection(), std::string("environment: ") + entry.mUrl) << label;
        EXPECT_EQ(S::getPlayFabTitleId(), entry.mTitle) << label;
    }
}

TEST_F(BootConfigTest, DefaultsSectionsByHardwareId)
{
    // The tag begins after 1,100 letters, beyond the 1,023 characters that are compared, so
    // HW_ID_B does not find this section.
    const std::string longName = std::string(1100, 'L') + " HW_ID_B";
    ASSERT_TRUE(mDir.write("Defaults.ini", "[HW_ID_A HW_ID_B]\nx=1\n[HW_ID_C]\nx=2\n[HW_ID_B HW_ID_B]\nx=3\n["
                                               + longName + "]\nx=4\n[HW_ID_BB]\nx=5\n"));
    const std::string path = mDir.file("Defaults.ini");
    struct Case {
        const char* mTag;
        std::vector<std::string> mSections;
    };
    // A section is added once for each matching word, so "HW_ID_B HW_ID_B" comes twice. Words are
    // compared whole: HW_ID_B does not find HW_ID_BB, and HW_ID finds nothing.
    const Case cases[] = {
        {"HW_ID_B", {"HW_ID_A HW_ID_B", "HW_ID_B HW_ID_B", "HW_ID_B HW_ID_B"}},
        {"HW_ID_A", {"HW_ID_A HW_ID_B"}},
        {"HW_ID_D", {}},
        {"HW_ID", {}},
        {"", {}},
    };
    for (const Case& entry : cases) {
        // The old entry has to be gone afterwards, also when nothing matches: the search replaces
        // the list and does not append to it.
        std::vector<std::string> found = {"stale"};
        EXPECT_EQ(S::findDefaultsSectionsIn(path.c_str(), entry.mTag, found), !entry.mSections.empty()) << entry.mTag;
        EXPECT_EQ(found, entry.mSections) << entry.mTag;
    }
    // A name longer than the buffer is compared cut to 1,023 characters.
    std::vector<std::string> found;
    EXPECT_TRUE(S::findDefaultsSectionsIn(path.c_str(), std::string(1023, 'L').c_str(), found));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].size(), 1023u);
    // No file and a null tag find nothing.
    EXPECT_FALSE(S::findDefaultsSectionsIn(mDir.file("none.ini").c_str(), "HW_ID_B", found));
    EXPECT_TRUE(found.empty());
    EXPECT_FALSE(S::findDefaultsSectionsIn(path.c_str(), nullptr, found));
    // Defaults.ini lies in the executable's folder.
    const std::string defaults = S::defaultsIniPath();
    EXPECT_EQ(defaults.substr(defaults.size() - 13), "/Defaults.ini");
}

// A section's words are patterns over the whole hardware id: "?" one
// character, "*" any run; the other words need not match.
TEST_F(BootConfigTest, DefaultsSectionsMatchPatterns)
{
    // The lower-case section is in none of the expected answers, although HW_ID_IPAD_1 would match
    // it if case were ignored.
    ASSERT_TRUE(mDir.write("Defaults.ini", "[HW_ID_IPHONE_* OTHER]\nx=1\n[HW_ID_IPAD_?]\nx=2\n[*_IPAD_1]\nx=3\n"
                                           "[hw_id_ipad_1]\nx=4\n"));
    const std::string path = mDir.file("Defaults.ini");
    struct Case {
        const char* mTag;
        std::vector<std::string> mSections;
    };
    // "*" also takes an empty run, so HW_ID_IPHONE_ matches. HW_ID_IPAD_12 fails twice: "?" takes
    // the 1 and leaves the 2, and "*_IPAD_1" must end at the 1. The leading X fails because a
    // pattern has to match from the first character on.
    const Case cases[] = {
        {"HW_ID_IPHONE_1", {"HW_ID_IPHONE_* OTHER"}},
        {"HW_ID_IPHONE_", {"HW_ID_IPHONE_* OTHER"}},
        {"HW_ID_IPHONE_14_PRO", {"HW_ID_IPHONE_* OTHER"}},
        {"OTHER", {"HW_ID_IPHONE_* OTHER"}},
        {"HW_ID_IPAD_1", {"HW_ID_IPAD_?", "*_IPAD_1"}},
        {"HW_ID_IPAD_12", {}},
        {"XHW_ID_IPHONE_1", {}},
        {"HW_ID_IPHONE", {}},
    };
    for (const Case& entry : cases) {
        std::vector<std::string> found;
        EXPECT_EQ(S::findDefaultsSectionsIn(path.c_str(), entry.mTag, found), !entry.mSections.empty()) << entry.mTag;
        EXPECT_EQ(found, entry.mSections) << entry.mTag;
    }
}

TEST_F(BootConfigTest, HardwareIdNames)
{
    Kiv::Base::DeviceInfo& device = Kiv::Base::gDeviceInfo;
    // The device record is global, so its id is put back at the end. The loop uses EXPECT and not
    // ASSERT, so a failed row cannot return before that.
    const int32_t saved = device.mHardwareId;
    const std::pair<int32_t, const char*> cases[] = {
        {0, "HW_ID_UNKNOWN"}, {54, "HW_ID_UNKNOWN"}, {1, "HW_ID_IPHONE_1"}};
    for (const auto& [id, name] : cases) {
        device.mHardwareId = id;
        EXPECT_STREQ(S::hardwareIdName(), name) << id;
    }
    device.mHardwareId = saved;
}
