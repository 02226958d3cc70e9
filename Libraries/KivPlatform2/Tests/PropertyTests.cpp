// Property trees: members by hash, setters and kinds, the pool, and the two
// JSON mappings (the in-place reader and the writer).
#include "KivBase/Hash/Lookup2.h"
#include "KivPlatform2/PlatformProperty.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Kiv::Platform;

// "name:kind=value", containers as name:kind[children], siblings by ",".
std::string dump(const PlatformProperty* node)
{
    // The kind goes out as its number, so the expected strings below pin the enum's values as well
    // as the tree. A root from the pool has an empty name, which is why its dump starts with the
    // colon: an object holding int32 a = 5 gives ":8[a:2=5]".
    std::string out = std::string(node->mName) + ":" + std::to_string(node->mKind);
    switch (node->mKind) {
    case kPropertyBool:
        out += node->mValue.mBool ? "=true" : "=false";
        break;
    case kPropertyInt64:
        out += "=" + std::to_string(node->mValue.mInt64);
        break;
    case kPropertyInt32:
        out += "=" + std::to_string(node->mValue.mInt32);
        break;
    case kPropertyUInt32:
        out += "=" + std::to_string(node->mValue.mUInt32);
        break;
    case kPropertyFloat: {
        char text[32];
        // %g keeps six significant digits, so 0.1f reads as 0.1 and floats that differ only
        // further down look equal here. The longest such text is far shorter than 32 characters.
        std::snprintf(text, sizeof text, "=%g", double(node->mValue.mFloat));
        out += text;
        break;
    }
    case kPropertyString:
        // The string is quoted but not escaped: a quote or line break inside it appears as it is.
        out += "=\"" + PlatformProperty::stringOf(node) + "\"";
        break;
    case kPropertyArray:
    case kPropertyObject: {
        out += "[";
        // Children come in list order, so a dump also checks the order of insertion. An array's
        // children show their names too, such as 0 and 1.
        for (const PlatformProperty* child = node->firstChild(); child; child = child->mpNext)
            out += dump(child) + (child->mpNext ? "," : "");
        out += "]";
        break;
    }
    // An unset node shows only its name and number, for example ":10".
    default:
        break;
    }
    return out;
}

// Gives each case its own pool. The setters take no pool argument and draw from the installed one,
// so the free count of mPool shows whether every node came back.
class PropertyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mpPrevious = PlatformPropertyPool::install(&mPool);
        mStartFree = mPool.freeCount();
    }
    // Runs before mPool is destroyed, so no pointer to a dead pool stays installed.
    void TearDown() override { PlatformPropertyPool::install(mpPrevious); }

    // Takes a node that releaseAll gives back later. A node that gets attached to another must
    // come straight from mPool.take() instead: its parent releases it, and an entry in mRoots
    // would release it twice.
    PlatformProperty* root()
    {
        PlatformProperty* node = mPool.take();
        mRoots.push_back(node);
        return node;
    }
    void releaseAll()
    {
        for (PlatformProperty* node : mRoots)
            mPool.releaseTree(node);
        // The emptied list lets a second call pass without releasing the same trees again.
        mRoots.clear();
    }
    // Parses a copy of the text into a fresh root.
    bool parse(const std::string& text, PlatformProperty*& out)
    {
        // The parser works inside the text it is given, so it gets a writable copy ending in a
        // zero byte. The copy is gone when this function returns, while the callers still dump the
        // tree, so the tree must own its strings.
        std::vector<char> buffer(text.begin(), text.end());
        buffer.push_back(0);
        // The root is handed out before the parse runs, so a caller can also look at what a failed
        // parse left, and releaseAll collects it in either case.
        out = root();
        return PlatformProperty::parseJson(buffer.data(), out);
    }

    PlatformPropertyPool mPool;
    PlatformPropertyPool* mpPrevious = nullptr;
    uint32_t mStartFree = 0;
    std::vector<PlatformProperty*> mRoots;
};

TEST_F(PropertyTest, MembersSettersAndThePool)
{
    {
        // An unset root becomes an object with one kind-2 member.
        PlatformProperty* node = root();
        PlatformProperty::setInt32(node, "a", 5);
        EXPECT_EQ(dump(node), ":8[a:2=5]");
        // A second store of a string keeps one member with the new bytes.
        PlatformProperty::setString(node, "s", "first");
        PlatformProperty::setString(node, "s", Kiv::Base::String("second"));
        EXPECT_EQ(dump(node), ":8[a:2=5,s:4=\"second\"]");
        // Another kind replaces the member in place (the string's bytes are
        // freed: ASan), and a container's children go back to the pool.
        PlatformProperty::setFloat(node, "s", 1.5f);
        EXPECT_EQ(dump(node), ":8[a:2=5,s:3=1.5]");
    }
    {
        // Names over 63 bytes are cut but hashed whole.
        PlatformProperty* node = root();
        // The stored name is 63 characters but the hash covers all 70. A lookup of the
        // 63-character name therefore hashes other input and finds nothing, although the stored
        // name reads exactly the same.
        const std::string name70(70, 'n');
        PlatformProperty::setBool(node, name70.c_str(), true);
        const PlatformProperty* found = PlatformProperty::findMember(static_cast<const PlatformProperty*>(node), name70.c_str());
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(std::string(found->mName), std::string(63, 'n'));
        EXPECT_EQ(found->mHash, Kiv::Base::hashLookup2(name70.data(), 70, 0x12345678u));
        EXPECT_EQ(PlatformProperty::findMember(static_cast<const PlatformProperty*>(node), std::string(63, 'n').c_str()),
                  nullptr);
    }
    {
        // A string node has no members: null, and the creating lookup logs
        // the names only.
        PlatformProperty* node = root();
        PlatformProperty::storeString(node, "secret-value", 12);
        Kiv::Testing::LogCapture log;
        EXPECT_EQ(PlatformProperty::findMember(node, "x", true), nullptr);
        EXPECT_EQ(log.countExact(Kiv::Base::kLogError, "Failed to get struct property. Name: x, Create Flag true"), 1u);
        // The setter goes through the same creating lookup, so it logs the same message and leaves
        // the string node as it was.
        PlatformProperty::setInt32(node, "y", 1);
        EXPECT_TRUE(log.contains("Name: y, Create Flag true"));
        EXPECT_FALSE(log.contains("secret-value"));
        EXPECT_EQ(dump(node), ":4=\"secret-value\"");
    }
    {
        // detach unlinks only the first child of that name.
        PlatformProperty* node = root();
        // Both nodes belong to the root once attached, so neither is entered in mRoots.
        PlatformProperty* one = mPool.take();
        PlatformProperty::storeInt32(one, 1);
        PlatformProperty* two = mPool.take();
        PlatformProperty::storeInt32(two, 2);
        ASSERT_TRUE(PlatformProperty::attachMember(node, "d", one));
        // Attaching does not replace a member of the same name, unlike the setters. The second
        // node goes behind the first.
        ASSERT_TRUE(PlatformProperty::attachMember(node, "d", two));
        PlatformProperty* detached = PlatformProperty::detachMember(node, "d");
        ASSERT_EQ(detached, one);
        EXPECT_EQ(detached->mpNext, nullptr);
        EXPECT_EQ(dump(node), ":8[d:2=2]");
        // A detached node belongs to the caller again. Without this release the free count at the
        // end would be one short.
        mPool.releaseTree(detached);
        EXPECT_EQ(PlatformProperty::detachMember(node, "missing"), nullptr);
    }
    {
        // removeMember returns the whole subtree to the pool.
        PlatformProperty* node = root();
        PlatformProperty* nested = mPool.take();
        PlatformProperty::setInt32(nested, "x", 1);
        PlatformProperty::setString(nested, "y", "z");
        PlatformProperty::attachMember(node, "n", nested);
        const uint32_t before = mPool.freeCount();
        EXPECT_TRUE(PlatformProperty::removeMember(node, "n"));
        // Three nodes come back: the nested object and its members x and y.
        EXPECT_EQ(mPool.freeCount(), before + 3);
        EXPECT_FALSE(PlatformProperty::removeMember(node, "n"));
    }
    {
        // The integer getter: bools, integer kinds and floats (toward zero);
        // strings, containers and unset members are not found.
        PlatformProperty* node = root();
        PlatformProperty::setFloat(node, "f", -2.75f);
        PlatformProperty::setUInt32(node, "u", 4000000000u);
        PlatformProperty::setString(node, "s", "7");
        // The creating lookup leaves a member of kind 10. The name is found, but there is no value
        // for the getter to give.
        PlatformProperty::findMember(node, "unset", true);
        int64_t value = 0;
        EXPECT_TRUE(PlatformProperty::getInt(node, "f", value));
        EXPECT_EQ(value, -2);
        EXPECT_TRUE(PlatformProperty::getInt(node, "u", value));
        // The value is above the int32 range. Read through a signed 32-bit integer it would come
        // out as -294967296.
        EXPECT_EQ(value, 4000000000);
        EXPECT_FALSE(PlatformProperty::getInt(node, "s", value));
        EXPECT_FALSE(PlatformProperty::getInt(node, "unset", value));
        Kiv::Base::String text;
        EXPECT_FALSE(PlatformProperty::getString(node, "f", text));
        EXPECT_TRUE(PlatformProperty::getString(node, "s", text));
        EXPECT_EQ(text, "7");
    }
    releaseAll();
    // Every node the pool ever handed out is free again, those of replaced and removed members
    // included.
    EXPECT_EQ(mPool.freeCount(), mPool.allocatedCount());
}

TEST_F(PropertyTest, JsonTextBecomesTheTree)
{
    // The tree is compared for refused texts too, so a row with ok false pins the part that was
    // built before the error.
    struct Case {
        const char* text;
        bool ok;
        const char* tree;
    };
    // Whole numbers take int32 when they fit, otherwise int64: -3 is kind 2, 3000000000 is kind 1,
    // and 18446744073709551615 (2^64 - 1) wraps to -1. A null adds no member and uses up no index,
    // so [1, null, 2] gives elements 0 and 1. A top-level array becomes an object (8) with the
    // indexes as names, while a nested one is an array (7).
    const Case cases[] = {
        {R"({"n": 3000000000})", true, ":8[n:1=3000000000]"},
        {R"({"n": -3})", true, ":8[n:2=-3]"},
        {R"({"n": 1.5})", true, ":8[n:3=1.5]"},
        {R"({"n": 18446744073709551615})", true, ":8[n:1=-1]"},
        {R"({"n": 1e400})", false, ":8[]"},
        {R"({"n": null})", true, ":8[]"},
        {R"([10, {"x": 1}, 20])", true, ":8[0:2=10,1:8[x:2=1],2:2=20]"},
        {R"({"a": [1, null, 2]})", true, ":8[a:7[0:2=1,1:2=2]]"},
        {R"({"a": 1} x)", false, ":8[a:2=1]"},
        {"", false, ":10"},
        {"  {}", true, ":8[]"},
        {R"({"s": "\u00e9\ud83d\ude00"})", true, ":8[s:4=\"\xc3\xa9\xf0\x9f\x98\x80\"]"},
        {R"({"b": true, "c": false})", true, ":8[b:0=true,c:0=false]"},
        {R"("top")", true, ":4=\"top\""},
        // A repeated key of another kind replaces the member; of the same
        // kind it overwrites; a repeated container adds a second member.
        {R"({"k": "text", "k": 5})", true, ":8[k:2=5]"},
        {R"({"k": {"x": 1}, "k": 2})", true, ":8[k:2=2]"},
        {R"({"k": 1, "k": 2})", true, ":8[k:2=2]"},
        {R"({"k": {}, "k": {}})", true, ":8[k:8[],k:8[]]"},
        {R"({"a": [1, 2)", false, ":8[a:7[0:2=1,1:2=2]]"},
    };
    for (const Case& c : cases) {
        PlatformProperty* tree = nullptr;
        EXPECT_EQ(parse(c.text, tree), c.ok) << c.text;
        EXPECT_EQ(dump(tree), c.tree) << c.text;
    }
    releaseAll();
    EXPECT_EQ(mPool.freeCount(), mPool.allocatedCount());
}

TEST_F(PropertyTest, NestingIsBoundedWithoutACrash)
{
    PlatformProperty* tree = nullptr;
    // Depth 64 is the last one accepted. The 100000 open brackets check that the depth stops the
    // parser, not the length of the text.
    EXPECT_TRUE(parse(std::string(64, '[') + std::string(64, ']'), tree));
    EXPECT_FALSE(parse(std::string(65, '[') + std::string(65, ']'), tree));
    EXPECT_FALSE(parse(std::string(100000, '['), tree));
    releaseAll();
    EXPECT_EQ(mPool.freeCount(), mPool.allocatedCount());
}

TEST_F(PropertyTest, TreesBecomeJsonText)
{
    PlatformProperty* node = root();
    // Int64 values are written as unsigned: -5 becomes 2^64 - 5, which is 18446744073709551611.
    PlatformProperty::setInt64(node, "big", -5);
    PlatformProperty::setString(node, "method", "POST");
    PlatformProperty::setUInt32(node, "u", 7);
    PlatformProperty::setBool(node, "b", false);
    // The float is widened to double before it is written, which brings out the digits
    // 0.10000000149011612.
    PlatformProperty::setFloat(node, "f", 0.1f);
    PlatformProperty::findMember(node, "unset", true); // kind 10: skipped
    PlatformProperty* weird = PlatformProperty::findMember(node, "five", true);
    weird->mKind = 5; // kinds 5 and 6 are not written either
    PlatformProperty* nested = mPool.take();
    PlatformProperty::setString(nested, "method", "x");
    PlatformProperty::setInt32(nested, "keep", 1);
    PlatformProperty::attachMember(node, "o", nested);
    PlatformProperty* list = mPool.take();
    // The kind is set by hand because attaching to an unset node would make it an object, as the
    // roots above show.
    list->mKind = kPropertyArray;
    PlatformProperty* element = mPool.take();
    PlatformProperty::storeString(element, "a\0b", 3); // up to the zero byte
    PlatformProperty::attachMember(list, "0", element);
    PlatformProperty::attachMember(node, "l", list);
    // The set holds hashes, not names, and applies at every depth: "method" is left out of the
    // root and of "o", where only "keep" remains.
    const PropertyNameSet excluded{PlatformProperty::hashName("method")};
    EXPECT_EQ(PlatformProperty::objectJson(node, &excluded),
              R"({"big":18446744073709551611,"u":7,"b":false,"f":0.10000000149011612,"o":{"keep":1},"l":["a"]})");
    weird->mKind = kPropertyUnset;
    releaseAll();
}

TEST_F(PropertyTest, ParsedTextsRoundTripToTheSameTree)
{
    // The values are picked to come back as the same kind: 3000000000 stays an int64, -7 an int32,
    // and 0.25 is exact in binary.
    const char* texts[] = {
        R"({"a": 1, "b": [true, "x", {"c": -7}], "d": 3000000000, "e": {"f": {"g": "h"}}})",
        R"({"s": "line\nbreak \"quoted\" \u00e9"})",
        R"({"f": 0.25, "list": [[1], [2, [3]]]})",
    };
    for (const char* text : texts) {
        PlatformProperty* first = nullptr;
        ASSERT_TRUE(parse(text, first)) << text;
        const std::string written = PlatformProperty::objectJson(first, nullptr);
        PlatformProperty* second = nullptr;
        ASSERT_TRUE(parse(written, second)) << written;
        EXPECT_EQ(dump(first), dump(second)) << text;
    }
    releaseAll();
}

} // namespace
