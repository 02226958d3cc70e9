// Deep links: the URL grammar, the record base class and the factory call.
#include "KivBase/Hash/Lookup2.h"
#include "KivComposite/Flow/DeepLink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kiv::Composite;

namespace {

// The text up to the first "://" is skipped, and it may be empty. The first segment is dropped as
// a host when a slash follows it and it contains a dot, colon or @: "h:1/p/q" gives "p/q", but
// "host:80" stays whole. A slash after the question mark does not count. In the query the first of
// two equal keys wins, a pair splits at its first equals sign, and nothing is percent-decoded. An
// empty piece gives an empty key, except after a trailing "&".
TEST(DeepLinkUrl, GrammarTable)
{
    struct Case {
        const char* url;
        const char* path;
        DeepLinkQuery query;
    };
    const Case cases[] = {
        {"x://a.b/c/d?k=v&k=w", "c/d", {{"k", "v"}}},
        {"x://c/d", "c/d", {}},
        {"x://host:80", "host:80", {}},
        {"x://p?a&b=", "p", {{"a", ""}, {"b", ""}}},
        {"x://p?=v", "p", {{"", "v"}}},
        {"x://p?a=1&&b=2", "p", {{"", ""}, {"a", "1"}, {"b", "2"}}},
        {"x://p?a=1&", "p", {{"a", "1"}}},
        {"x://p?&a", "p", {{"", ""}, {"a", ""}}},
        {"x://dropin/?matchPIN=12&timestamp=3", "dropin/", {{"matchPIN", "12"}, {"timestamp", "3"}}},
        {"x://www.example.com/dropin/?matchPIN=1", "dropin/", {{"matchPIN", "1"}}},
        {"x://user@h/p", "p", {}},
        {"x://h:1/p/q", "p/q", {}},
        {"://p", "p", {}},
        {"x://", "", {}},
        {"x://a/b?c=d=e&f=%20+", "a/b", {{"c", "d=e"}, {"f", "%20+"}}},
        {"x://p?q/r.s=1", "p", {{"q/r.s", "1"}}},
        {"a://b://c", "/c", {}},
        {"X://P?K=V", "P", {{"K", "V"}}},
    };
    for (const Case& test : cases) {
        // Old contents in both outputs show that a successful parse replaces them: the stale key
        // must not survive next to the new ones.
        std::string path = "old";
        DeepLinkQuery query{{"stale", "1"}};
        ASSERT_TRUE(parseDeepLinkUrl(test.url, path, query)) << test.url;
        EXPECT_EQ(path, test.path) << test.url;
        EXPECT_EQ(query, test.query) << test.url;
    }
}

TEST(DeepLinkUrl, WithoutASchemeSeparatorNothingChanges)
{
    // Each of these lacks the exact sequence "://". The parse then answers false before it touches
    // either output.
    for (const char* url : {"p?a=b", "", "x:/p", "x//p", "x:p?a"}) {
        std::string path = "kept";
        DeepLinkQuery query{{"k", "v"}};
        EXPECT_FALSE(parseDeepLinkUrl(url, path, query)) << url;
        EXPECT_EQ(path, "kept");
        EXPECT_EQ(query, (DeepLinkQuery{{"k", "v"}}));
    }
}

// Keys in byte order, a key before the longer keys it begins; bytes above
// 127 after the others.
TEST(DeepLinkUrl, QueryKeysAreOrderedByTheirBytes)
{
    std::string path;
    DeepLinkQuery query;
    ASSERT_TRUE(parseDeepLinkUrl("x://p?ab=1&\xC3\xA9=2&a=3&B=4&abc=5", path, query));
    std::vector<std::string> keys;
    for (const auto& [key, value] : query)
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"B", "a", "ab", "abc", "\xC3\xA9"}));
}

TEST(DeepLinkUrl, BytesAfterANulAreKept)
{
    std::string path;
    DeepLinkQuery query;
    const std::string url("x://p\0q?k=\0v", 12);
    ASSERT_TRUE(parseDeepLinkUrl(url, path, query));
    EXPECT_EQ(path, std::string("p\0q", 3));
    EXPECT_EQ(query.at("k"), std::string("\0v", 2));
}

class Record : public DeepLink {
public:
    // The record's own kind goes into mKind through the base constructor, but isType is not
    // overridden here.
    Record(const std::string& path, const DeepLinkQuery& query) : DeepLink(kKind), mPath(path), mQuery(query) {}
    DeepLink* clone() const override { return new Record(mPath, mQuery); }

    static inline const uint32_t kKind = deepLinkKindFromName("TEST::Record");
    std::string mPath;
    DeepLinkQuery mQuery;
};

class RecordingFactory : public DeepLinkFactory {
public:
    // Counts every call, also those answered with null, so a test can tell an unknown path from a
    // URL that never got this far.
    DeepLink* create(const std::string& path, const DeepLinkQuery& query) override
    {
        ++mCalls;
        return path == "known" ? new Record(path, query) : nullptr;
    }
    int mCalls = 0;
};

TEST(DeepLink, CreateHandsThePathAndQueryToTheFactory)
{
    RecordingFactory factory;
    DeepLink* record = createDeepLink(&factory, "x://known?a=1");
    ASSERT_NE(record, nullptr);
    // The cast holds because this factory creates nothing but Record objects. The caller owns the
    // result and deletes it.
    auto* typed = static_cast<Record*>(record);
    EXPECT_EQ(typed->mPath, "known");
    EXPECT_EQ(typed->mQuery, (DeepLinkQuery{{"a", "1"}}));
    EXPECT_EQ(record->mKind, Record::kKind);
    EXPECT_EQ(record->mConsumed, 0);
    delete record;
    EXPECT_EQ(createDeepLink(&factory, "x://unknown"), nullptr);
    EXPECT_EQ(factory.mCalls, 2);
    // No "://" means that the parse fails first, so the count stays at 2. A missing factory also
    // gives null.
    EXPECT_EQ(createDeepLink(&factory, "p?a=b"), nullptr);
    EXPECT_EQ(factory.mCalls, 2) << "no parse, no factory call";
    EXPECT_EQ(createDeepLink(nullptr, "x://known"), nullptr);
}

TEST(DeepLink, KindsAreMaskedLookup2AndTheBaseAnswersOnlyItsOwn)
{
    EXPECT_EQ(deepLinkKindFromName("COMPOSITE::DeepLink"),
              Kiv::Base::hashLookup2("COMPOSITE::DeepLink", 0x12345678u) & 0xFFFFFFu);
    EXPECT_EQ(DEEPLINK, deepLinkKindFromName("COMPOSITE::DeepLink"));
    // The mask keeps 24 bits, so 0xFFFFFF is the largest kind.
    EXPECT_LE(deepLinkKindFromName("anything"), 0xFFFFFFu);
    Record record("p", {});
    EXPECT_TRUE(record.isType(DEEPLINK)) << "the record keeps the base's answer";
    // isType compares with the base's constant and not with mKind, so a record denies even its own
    // kind. Code that needs the concrete type has to read mKind.
    EXPECT_FALSE(record.isType(Record::kKind));
    EXPECT_FALSE(record.isType(DEEPLINK + 1));
    EXPECT_FALSE(record.isType(0));
    DeepLink* copy = record.clone();
    EXPECT_EQ(static_cast<Record*>(copy)->mPath, "p");
    delete copy;
}

} // namespace
