#include "Platform/Foundation/HostProfile.h"
#include "Platform/Security/Keychain.h"
#include "Testing/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace {

using namespace Kiv::Platform;

class KeychainTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(HostProfile::current().setDeviceRoot(mDir.file("device"))); }
    void TearDown() override { HostProfile::current().reset(); }

    static unsigned modeOf(const std::string& path)
    {
        struct stat info {};
        return lstat(path.c_str(), &info) == 0 ? unsigned(info.st_mode & 07777) : 0u;
    }

    Kiv::Testing::TempDir mDir;
};

TEST_F(KeychainTest, ItemsAreStoredFoundReplacedAndRemoved)
{
    std::string secret;
    EXPECT_FALSE(Keychain::find("solvane.auth", "player: a", secret));
    ASSERT_TRUE(Keychain::store("solvane.auth", "player: a", "token-1"));
    ASSERT_TRUE(Keychain::store("solvane.auth", "player: b", "token-2"));
    ASSERT_TRUE(Keychain::store("solvane.auth", "player: a", "token-3"));
    EXPECT_TRUE(Keychain::find("solvane.auth", "player: a", secret));
    EXPECT_EQ(secret, "token-3");
    EXPECT_FALSE(Keychain::find("other.service", "player: a", secret)) << "an item belongs to its service";
    EXPECT_TRUE(secret.empty());

    // One file per account, named by its hex, 0600 in a 0700 folder.
    const std::string path = Keychain::itemPath("player: a");
    EXPECT_EQ(path, mDir.file("device") + "/keychain/706c617965723a2061");
    EXPECT_EQ(modeOf(mDir.file("device") + "/keychain"), 0700u);
    EXPECT_EQ(modeOf(path), 0600u);

    EXPECT_TRUE(Keychain::remove("other.service", "player: a")) << "nothing of that service to remove";
    EXPECT_TRUE(Keychain::find("solvane.auth", "player: a", secret));
    EXPECT_TRUE(Keychain::remove("solvane.auth", "player: a"));
    EXPECT_FALSE(Keychain::find("solvane.auth", "player: a", secret));
    EXPECT_EQ(modeOf(path), 0u);
    EXPECT_TRUE(Keychain::find("solvane.auth", "player: b", secret));
    EXPECT_EQ(secret, "token-2");
    EXPECT_TRUE(Keychain::remove("solvane.auth", "player: a")) << "removing a missing item is no failure";
}

TEST_F(KeychainTest, AccountsNeverLeaveTheFolderAndAnOpenFolderIsClosed)
{
    // A name with slashes or dots is written as hex, inside the folder.
    ASSERT_TRUE(Keychain::store("solvane.auth", "../../escape", "x"));
    EXPECT_EQ(Keychain::itemPath("../../escape").rfind(mDir.file("device") + "/keychain/", 0), 0u);
    EXPECT_FALSE(Keychain::store("solvane.auth", "", "x"));
    EXPECT_FALSE(Keychain::store("", "a", "x"));

    // A folder others may enter is made private before an item goes in.
    ASSERT_EQ(chmod((mDir.file("device") + "/keychain").c_str(), 0755), 0);
    ASSERT_TRUE(Keychain::store("solvane.auth", "a", "y"));
    EXPECT_EQ(modeOf(mDir.file("device") + "/keychain"), 0700u);

    // A device root that cannot be made stores nothing.
    std::ofstream(mDir.file("plain")) << "a file";
    ASSERT_TRUE(HostProfile::current().setDeviceRoot(mDir.file("plain")));
    EXPECT_FALSE(Keychain::store("solvane.auth", "a", "z"));
}

} // namespace
