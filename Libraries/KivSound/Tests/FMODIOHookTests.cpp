// The mixer's file callbacks over a temporary "build" mount: hashed names,
// short reads, the two error lines and calls without a handle.
#include "KivSound/FMOD/FMODKivLowLevelIOHook.h"

#include "KivBase/Codec/Md5.h"
#include "KivBase/Log/Log.h"
#include "KivVFS/FileSystem.h"
#include "Testing/LogCapture.h"
#include "Testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

namespace Hook = Kiv::Sound::FMODHook;
using namespace Kiv::Platform::FMOD;

// Gives the 32 hex digits under which the mount stores a file. place() and the expected log line
// both build their paths from it, so they agree on the digits' case.
std::string upperMd5(const std::string& text)
{
    Kiv::Base::Md5 md5;
    md5.update(text);
    uint8_t digest[Kiv::Base::Md5::kDigestSize];
    md5.finish(digest);
    Kiv::Base::String hex;
    Kiv::Base::Md5::toHex(digest, hex, 0);
    return hex;
}

// Mounts a temporary folder as "build" and calls the hook's functions directly, with no mixer in
// between. Files get there through place(), under the name the hook must work out from the plain
// URL.
class FMODIOHook : public ::testing::Test {
protected:
    void SetUp() override
    {
        Kiv::VFS::createFileSystem(false);
        ASSERT_TRUE(Kiv::VFS::mount("build", mDir.path().c_str(), false));
        // The error text outlives a test, so it is emptied here; otherwise an old "Inconsistency"
        // could satisfy a later comparison.
        Kiv::Base::setErrorText("");
    }
    // Runs before mDir is destroyed, so the file system is gone before the folder it mounts.
    void TearDown() override { Kiv::VFS::destroyFileSystem(); }

    // Writes `bytes` where the file system keeps the URL's file: the first
    // two digits of the upper-case MD5 of the part after "build://", then
    // the whole digest.
    void place(const std::string& relative, const std::string& bytes)
    {
        const std::string md5 = upperMd5(relative);
        // The path and the two digits are joined without a separator, so the folder's path has to
        // end in one. A digest starting AB12 is stored as AB/AB12 and so on.
        std::filesystem::create_directories(mDir.path() + md5.substr(0, 2));
        ASSERT_TRUE(mDir.write(md5.substr(0, 2) + "/" + md5, bytes));
    }

    Kiv::Testing::TempDir mDir;
};

TEST_F(FMODIOHook, OpensTheUrlUnderItsHashedName)
{
    // 4,096 + 100 bytes: one full read and one short one.
    const std::string bytes(4196, 'x');
    place("Music/Credits/credits_loop.ogg", bytes);
    uint32_t size = 0;
    void* handle = nullptr;
    ASSERT_EQ(Hook::open("build://Music/Credits/credits_loop.ogg", &size, &handle, nullptr), FMOD_OK);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(size, bytes.size());
    EXPECT_GT(*static_cast<int32_t*>(handle), 0) << "the file system's 1-based handle";

    // 4,096 bytes read, then 4,096 asked with 100 left.
    std::string buffer(4096, '\0');
    uint32_t got = 0;
    EXPECT_EQ(Hook::read(handle, buffer.data(), 4096, &got, nullptr), FMOD_OK);
    EXPECT_EQ(got, 4096u);
    // A short read reports the end of the file but still delivers: `got` holds the 100 valid
    // bytes, which a caller must not throw away because of the result code.
    EXPECT_EQ(Hook::read(handle, buffer.data(), 4096, &got, nullptr), FMOD_ERR_FILE_EOF);
    EXPECT_EQ(got, 100u);
    // Back to the start.
    EXPECT_EQ(Hook::seek(handle, 4000, nullptr), FMOD_OK);
    // 4,196 - 4,000 leaves exactly the 196 bytes asked for. Reaching the last byte is not an
    // end-of-file error; asking for more than is left is.
    EXPECT_EQ(Hook::read(handle, buffer.data(), 196, &got, nullptr), FMOD_OK);
    EXPECT_EQ(got, 196u);
    EXPECT_EQ(Hook::close(handle, nullptr), FMOD_OK);
    // Shows that close() gave the handle back to the file system as well.
    EXPECT_EQ(Kiv::VFS::getFileSystem()->openFileCount(), 0u);
}

TEST_F(FMODIOHook, UnresolvedAndMissingNamesLogOneErrorLine)
{
    struct Case {
        const char* name;
        std::string line;
    };
    // A named string because the case table keeps just a pointer to its characters; it has to live
    // as long as the table.
    const std::string missing = "build://Music/none.ogg";
    const std::string md5 = upperMd5("Music/none.ogg");
    // The first two names fail before any file is looked for, as they have no scheme to resolve.
    // The third resolves, so its line shows the hashed path as well as the name asked for.
    const Case cases[] = {
        {"Music/none.ogg", "[FMOD] Could not resolve VFS path. VFS: 'Music/none.ogg'"},
        {"", "[FMOD] Could not resolve VFS path. VFS: ''"},
        {missing.c_str(),
            "[FMOD] Could not open file. Resolved: 'build://" + md5.substr(0, 2) + "/" + md5 + "' VFS: '" + missing + "'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kiv::Testing::LogCapture log;
        uint32_t size = 7;
        void* handle = nullptr;
        EXPECT_EQ(Hook::open(c.name, &size, &handle, nullptr), FMOD_ERR_FILE_NOTFOUND);
        EXPECT_EQ(handle, nullptr);
        // Counts lines of any kind, so a second message about the same failure would break the
        // test too.
        EXPECT_EQ(log.count(), 1u);
        EXPECT_EQ(log.countExact(Kiv::Base::kLogError, c.line), 1u) << (log.count() ? log.messages()[0].text : "");
    }
}

TEST_F(FMODIOHook, CallsWithoutAHandleAreInconsistentAndFail)
{
    char buffer[16];
    // Starts at a value other than 0, so the check shows that read() wrote the count even though
    // it failed.
    uint32_t got = 99;
    EXPECT_EQ(Hook::read(nullptr, buffer, sizeof buffer, &got, nullptr), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(got, 0u);
    EXPECT_STREQ(Kiv::Base::getErrorText(), "Inconsistency");
    // All three calls leave the same text. Without emptying it in between, the next check would
    // pass on the text of the call before.
    Kiv::Base::setErrorText("");
    EXPECT_EQ(Hook::seek(nullptr, 3, nullptr), FMOD_ERR_INVALID_HANDLE);
    EXPECT_STREQ(Kiv::Base::getErrorText(), "Inconsistency");
    Kiv::Base::setErrorText("");
    EXPECT_EQ(Hook::close(nullptr, nullptr), FMOD_ERR_INVALID_HANDLE);
    EXPECT_STREQ(Kiv::Base::getErrorText(), "Inconsistency");
}

} // namespace
