// The client's session record: the base session fields, the messaging
// connection settings under "multiplayer_clients", what a reset keeps and a
// copy carries.
#include "Client/Models/ClientSessionInfo.h"
#include "KivPlatform2/PlatformProperty.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Platform::PlatformProperty;
using Kiv::Platform::PlatformPropertyPool;

// Turns JSON text into property trees, fills session records from them and compares what each
// record then holds. The fixture owns the property pool and installs it in place of the earlier
// one for the length of a case. A tree taken through tree() stays valid until TearDown, so the
// cases can hand it to parse() without releasing it. Teardown gives the trees back first and only
// then reinstates the earlier pool.
class ClientSessionInfoTest : public ::testing::Test {
protected:
    // install() hands back the pool that was in use; it is kept so that TearDown can put it back
    // and later tests do not point at a destroyed fixture member.
    void SetUp() override { mpPrevious = PlatformPropertyPool::install(&mPool); }
    void TearDown() override
    {
        // The roots came from mPool, so they go back to it while it is still the installed pool.
        for (PlatformProperty* root : mRoots)
            mPool.releaseTree(root);
        PlatformPropertyPool::install(mpPrevious);
    }
    const PlatformProperty* tree(const std::string& json)
    {
        // The parser takes a writable, zero-terminated buffer, which json.begin() to json.end()
        // does not include; hence the copy and the added zero. The buffer ends with this call,
        // while the returned root lives on until TearDown.
        std::vector<char> text(json.begin(), json.end());
        text.push_back(0);
        PlatformProperty* root = mPool.take();
        // Recorded before parsing, so that a root whose text fails to parse is released too.
        mRoots.push_back(root);
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value. The text itself must be valid JSON: "[1, 2]" passes here and is refused
        // later by the record.
        EXPECT_TRUE(PlatformProperty::parseJson(text.data(), root)) << json;
        return root;
    }

    PlatformPropertyPool mPool;
    PlatformPropertyPool* mpPrevious = nullptr;
    std::vector<PlatformProperty*> mRoots;
};

// Members without the enclosing braces, so that a case can close the object at once or append
// further members after a comma.
const char* const kSessionFields = R"("session_id": "s-1", "game_id": "krvo", "entity": {"object_id": "p-7"})";

// A refused parse is not rolled back, which is why the session id is compared in refused rows as
// well.
TEST_F(ClientSessionInfoTest, ParseNeedsTheBaseFieldsAndTheConnectionList)
{
    struct Row {
        const char* mpName;
        std::string mJson;
        bool mbParsed;
        const char* mpSessionId; // what the base stored
        int mConnections;        // -1: no entry for the key
    };
    // The rows also pin the order of reading. "no entity" is refused but leaves "s-2", so the id
    // is stored before the entity is required. "no session id" has a connection list and still
    // gets no entry, so a failure in the base fields ends the parse before the connections. An
    // empty list makes an entry of size 0, a missing list makes none.
    const Row rows[] = {
        {"no connection list", std::string("{") + kSessionFields + "}", false, "s-1", -1},
        {"an empty connection list", std::string("{") + kSessionFields + R"(, "multiplayer_clients": {}})", true,
         "s-1", 0},
        {"two connections",
         std::string("{") + kSessionFields +
             R"(, "multiplayer_clients": {"chat": {"host": "h", "port": 8883, "topics": ["a", "b"]}, "match": {}}})",
         true, "s-1", 2},
        {"no session id", R"({"entity": {"object_id": "p-7"}, "multiplayer_clients": {}})", false, "", -1},
        {"no entity", R"({"session_id": "s-2", "multiplayer_clients": {}})", false, "s-2", -1},
        {"no object", R"([1, 2])", false, "", -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mpName);
        ClientSessionInfo record;
        EXPECT_EQ(record.parse(tree(row.mJson)), row.mbParsed);
        EXPECT_EQ(record.mSessionId, row.mpSessionId);
        // find() and not [], which would insert the missing entry and hide the difference between
        // -1 and 0.
        const auto configs = record.mConnectionConfigs.find(ClientSessionInfo::kConnectionsKey);
        if (row.mConnections < 0) {
            EXPECT_EQ(configs, record.mConnectionConfigs.end());
        } else {
            // Fatal, because the next line dereferences the iterator.
            ASSERT_NE(configs, record.mConnectionConfigs.end());
            EXPECT_EQ(int(configs->second.size()), row.mConnections);
        }
    }
    // A null tree is refused with false, not dereferenced.
    ClientSessionInfo record;
    EXPECT_FALSE(record.parse(nullptr));
}

TEST_F(ClientSessionInfoTest, TheConnectionSettingsAreRead)
{
    ClientSessionInfo record;
    ASSERT_TRUE(record.parse(tree(std::string("{") + kSessionFields +
                                  R"(, "multiplayer_clients": {"chat": {"scheme": "mqtts", "host": "m.example",)"
                                  R"( "port": 8883, "username": "u", "topics": ["room/1"]}}})")));
    // The player id comes from "object_id" inside "entity", not from a member at the top level.
    EXPECT_EQ(record.mPlayerId, "p-7");
    EXPECT_EQ(record.mGameId, "krvo");
    // A missing key would be inserted here with default settings, and the comparisons below would
    // then fail on the values.
    const auto& chat = record.mConnectionConfigs[ClientSessionInfo::kConnectionsKey]["chat"];
    EXPECT_EQ(chat.mScheme, "mqtts");
    EXPECT_EQ(chat.mHost, "m.example");
    EXPECT_EQ(chat.mPort, 8883);
    EXPECT_EQ(chat.mUserName, "u");
    EXPECT_EQ(chat.mTopics, (std::vector<Kiv::Base::String>{"room/1"}));
}

TEST_F(ClientSessionInfoTest, ResetEmptiesTheSessionAndTheProviderEntityAndKeepsTheFlagGroups)
{
    ClientSessionInfo record;
    ASSERT_TRUE(record.parse(tree(std::string("{") + kSessionFields + R"(, "multiplayer_clients": {"c": {}}})")));
    // The parsed text holds no token, so it is set by hand to give both the copy and the reset
    // something to act on.
    record.setToken("token-text");
    record.mProviderEntity = R"({"id":"E1","type":"title_player_account"})";
    record.mExtraValues["k"] = "v";
    // The groups differ in each value, so a mix-up between them shows. 513 does not fit in a byte:
    // cut to eight bits it would read 1.
    record.mFirstFlags = {1, 0, 513};
    record.mFirstExtraText = "first";
    record.mSecondFlags = {0, 1, 7};
    record.mSecondExtraText = "second";
    record.mTitleData["matchmakingConfig"] = "{}";

    ClientSessionInfo kept;
    // Assignment to an existing record, so this covers the assignment operator and not the copy
    // constructor.
    kept = record;
    EXPECT_EQ(kept.mSessionId, "s-1");
    EXPECT_EQ(kept.mToken, "token-text");
    EXPECT_EQ(kept.mProviderEntity, record.mProviderEntity);
    EXPECT_EQ(kept.mExtraValues, record.mExtraValues);
    EXPECT_EQ(kept.mFirstFlags.mValue, 513);
    EXPECT_EQ(kept.mSecondExtraText, "second");
    // Counts the keys of the outer map, here just kConnectionsKey, and not the connections below
    // it.
    EXPECT_EQ(kept.mConnectionConfigs.size(), 1u);

    // Called through a base reference, so the client's own members are emptied only if reset() is
    // dispatched virtually.
    Kiv::Platform::AuthSessionInfo& base = record;
    base.reset();
    EXPECT_EQ(record.mSessionId, "");
    EXPECT_EQ(record.mPlayerId, "");
    EXPECT_EQ(record.mToken, "");
    EXPECT_TRUE(record.mConnectionConfigs.empty());
    EXPECT_EQ(record.mProviderEntity, "") << "the reset reaches the client's part through the base";
    EXPECT_TRUE(record.mExtraValues.empty());
    EXPECT_EQ(record.mFirstFlags.mFirst, 1);
    EXPECT_EQ(record.mFirstFlags.mValue, 513);
    EXPECT_EQ(record.mFirstExtraText, "first");
    EXPECT_EQ(record.mSecondFlags.mSecond, 1);
    EXPECT_EQ(record.mSecondExtraText, "second");
    EXPECT_EQ(record.mTitleData.size(), 1u) << "the base keeps the title data";
    EXPECT_EQ(kept.mSessionId, "s-1") << "the copy is its own";
}

} // namespace
} // namespace Kiv::Solvane
