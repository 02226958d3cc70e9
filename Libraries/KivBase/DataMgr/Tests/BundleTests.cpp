/*
 * Checks that a Bundle parsed from bytes finds its entries by kind, key and group, and that
 * entryPath turns a found entry into its URL. BundleWriter builds the input in memory, parse takes
 * it in, the find calls hand out EntrySelection values that refer back to the bundle, and
 * entryPath resolves those. A bundle must therefore still exist when its selections are resolved.
 * The later tests damage the bytes, by section or by cutting the end, and expect warnings with
 * fewer entries or empty paths.
 */
#include "KivBase/DataMgr/Bundle.h"
#include "KivBase/DataMgr/EntryPath.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivVFS/UrlText.h"
#include "Testing/BlobWriter.h"
#include "Testing/BundleWriter.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>
#include <vector>

using namespace Kiv::DataMgr;
using Kiv::Base::hashFnv1a;
using Kiv::Testing::BundleRecord;
using Kiv::Testing::BundleWriter;

namespace {

// Reads the key hash from byte 8 of the raw table record. memcpy works whatever the alignment of
// mpEntry, which a read through a uint32_t pointer would not.
uint32_t keyOf(const EntrySelection& selection)
{
    uint32_t key;
    std::memcpy(&key, selection.mpEntry + 8, 4);
    return key;
}

std::vector<std::string> paths(const std::vector<EntrySelection>& selections)
{
    std::vector<std::string> out;
    for (const EntrySelection& selection : selections)
        out.push_back(entryPath(selection));
    return out;
}

// Expected URL of an entry that stores a digest instead of its name. A failure is reported with
// EXPECT because ASSERT returns without a value, which a function returning a string cannot do.
std::string hashed(const char* url)
{
    Kiv::Base::String out;
    EXPECT_TRUE(Kiv::VFS::hashedPath(url, out));
    return out;
}

// Drops parse's result, so a failure shows through isLoaded or the lookups. Callers pass
// temporaries: the bundle is used after those bytes are gone, so it has to hold its own copy.
Bundle parsed(const std::string& bytes)
{
    Bundle bundle;
    bundle.parse(bytes.data(), bytes.size());
    return bundle;
}

class BundleSelection : public testing::Test {
protected:
    void SetUp() override
    {
        // The order of these calls is the table order the tests compare against. Seven records
        // result: six of kind 2 and the Mesh of kind 3. Goblin appears twice to test duplicates,
        // Ghost has no data, and Tree is the one stored by name pieces.
        ASSERT_TRUE(mWriter.addDocument("Goblin", "build://Defs/goblin.def", {"Enemies", "Forest"}));
        ASSERT_TRUE(mWriter.addDocument("Troll", "build://Defs/troll.def", {"Enemies", "Caves", "Enemies"}));
        ASSERT_TRUE(mWriter.addNamedDocument("Tree", {"build://", "Defs/", "tree.def"}, {"Forest"}));
        ASSERT_TRUE(mWriter.addDocument("Goblin", "build://Defs/goblin2.def"));
        ASSERT_TRUE(mWriter.addEmpty("Ghost", {"Enemies"}));
        ASSERT_TRUE(mWriter.addDocument("Mesh", "build://Meshes/m.mesh", {"Enemies"}, 3));
        // A field holding FNV-1a("Enemies") without the '#'.
        BundleRecord bare;
        bare.keyHash = hashFnv1a("Bare");
        bare.groupHashes[0] = hashFnv1a("Enemies");
        mWriter.addRecord(bare);
        ASSERT_TRUE(mBundle.parse(mWriter.bytes().data(), mWriter.bytes().size()));
    }

    BundleWriter mWriter;
    Bundle mBundle;
};

TEST_F(BundleSelection, ByKeyTheFirstOfTheKindWins)
{
    EXPECT_EQ(mBundle.entryCount(), 7u);
    EntrySelection selection{};
    // Two records share this key; the path tells them apart, since goblin2.def would give another
    // hash.
    ASSERT_TRUE(mBundle.findByKey(2, hashFnv1a("Goblin"), selection));
    EXPECT_EQ(entryPath(selection), hashed("build://Defs/goblin.def"));
    // The selection keeps the bundle's address, so it is good only while that object stays where
    // it is.
    EXPECT_EQ(selection.mpBundle, &mBundle);

    EXPECT_FALSE(mBundle.findByKey(2, hashFnv1a("Mesh"), selection)); // another kind
    ASSERT_TRUE(mBundle.findByKey(3, hashFnv1a("Mesh"), selection));
    EXPECT_FALSE(mBundle.findByKey(2, hashFnv1a("Nobody"), selection));

    // An entry without data is still found. Callers have to check mpData or the empty path, not
    // just the returned bool.
    ASSERT_TRUE(mBundle.findByKey(2, hashFnv1a("Ghost"), selection));
    EXPECT_EQ(selection.mpData, nullptr); // no data
    EXPECT_EQ(entryPath(selection), "");
}

TEST_F(BundleSelection, AllOfAKindInTableOrder)
{
    std::vector<EntrySelection> all;
    mBundle.findAll(2, all);
    // Seven records less the Mesh. The second Goblin is listed too: duplicates are dropped by
    // findByKey, not here.
    ASSERT_EQ(all.size(), 6u);
    const char* const keys[] = {"Goblin", "Troll", "Tree", "Goblin", "Ghost", "Bare"};
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(keyOf(all[i]), hashFnv1a(keys[i])) << i;
    EXPECT_EQ(all[2].mpData != nullptr, true);
}

TEST_F(BundleSelection, GroupsMatchTheHashOfTheWholeKeyOncePerField)
{
    std::vector<EntrySelection> enemies;
    mBundle.findByGroup(2, hashFnv1a("#Enemies"), enemies);
    // Troll lists the group twice and comes twice; the other kind and the
    // bare "Enemies" hash do not match.
    std::vector<uint32_t> keys;
    for (const EntrySelection& selection : enemies)
        keys.push_back(keyOf(selection));
    // Ghost is in the result although it has no data, so a group lookup does not filter on data
    // either.
    EXPECT_EQ(keys, (std::vector<uint32_t>{hashFnv1a("Goblin"), hashFnv1a("Troll"), hashFnv1a("Troll"),
                                           hashFnv1a("Ghost")}));

    // The reverse check: the caller's hash is compared as given, so leaving out the '#' finds the
    // one record whose field holds that bare hash.
    std::vector<EntrySelection> bare;
    mBundle.findByGroup(2, hashFnv1a("Enemies"), bare);
    ASSERT_EQ(bare.size(), 1u);
    EXPECT_EQ(keyOf(bare[0]), hashFnv1a("Bare"));

    std::vector<EntrySelection> forest;
    mBundle.findByGroup(2, hashFnv1a("#Forest"), forest);
    // Forest is Goblin's second group, so later group fields are searched as well. The two paths
    // also show both URL forms: Goblin's digest gives the hashed form, Tree's name pieces give the
    // original URL.
    EXPECT_EQ(paths(forest), (std::vector<std::string>{hashed("build://Defs/goblin.def"), "build://Defs/tree.def"}));
}

TEST(EntryPath, DigestEntriesGiveTheHashedPathForm)
{
    BundleWriter writer;
    ASSERT_TRUE(writer.addDocument("x", "build://Definitions/Engine.def"));
    const Bundle bundle = parsed(writer.bytes());
    EntrySelection selection{};
    ASSERT_TRUE(bundle.findByKey(2, hashFnv1a("x"), selection));
    const std::string url = entryPath(selection);
    EXPECT_TRUE(std::regex_match(url, std::regex("build://([0-9A-F]{2})/\\1[0-9A-F]{30}"))) << url;
    EXPECT_EQ(url, hashed("build://Definitions/Engine.def"));
}

TEST(EntryPath, NameTreeEntriesJoinTheirAncestors)
{
    BundleWriter writer;
    ASSERT_TRUE(writer.addNamedDocument("a", {"build://", "Defs/", "Units/", "a.def"}));
    ASSERT_TRUE(writer.addNamedDocument("b", {"build://", "Defs/", "b.def"}));
    ASSERT_TRUE(writer.addNamedDocument("c", {"build://c.def"}));
    const Bundle bundle = parsed(writer.bytes());
    std::vector<EntrySelection> all;
    bundle.findAll(2, all);
    // Pieces are joined from the root down with nothing put between them, so folder pieces must
    // carry their own slash. A single node holding the whole URL works as well.
    EXPECT_EQ(paths(all), (std::vector<std::string>{"build://Defs/Units/a.def", "build://Defs/b.def", "build://c.def"}));
}

// A bundle the test breaks on purpose: one name-tree entry (node 2 below
// node 1) and one digest entry.
struct BrokenCase {
    const char* name;
    // Changes the section list before it is packed. The lambdas below capture nothing, which is
    // what lets them convert to this plain function pointer.
    void (*breakIt)(std::vector<std::pair<uint8_t, std::string>>& sections);
    size_t entriesLeft; // entries findAll still lists
    size_t pathsLeft;   // of those, entries with a URL
    // Text that must occur in some logged message; null means nothing may be logged.
    const char* warning;
};

// Overwrites four bytes, lowest first, without growing the string, so at + 3 must lie inside it.
void putU32(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// The offsets follow the layout: section 0 has a 16-byte header with the count at byte 8, then
// 32-byte records with the data offset at byte 4; section 1 has 12 bytes, then 8-byte nodes
// holding the parent and the text offset. So 16 + 32 + 4 = 52 is the second record's data offset,
// and 16 + 32 + 31 = 79 bytes leave one whole record. Damage to the table or the data loses
// entries; damage to the name tree leaves the entry listed and empties its path.
const BrokenCase kBrokenCases[] = {
    {"whole", [](auto&) {}, 2, 2, nullptr},
    {"count past the table", [](auto& s) { putU32(s[0].second, 8, 1000); }, 2, 2, "lists 1000 entries"},
    {"table cut inside a record", [](auto& s) { s[0].second.resize(16 + 32 + 31); }, 1, 1, "lists 2 entries"},
    {"table without its header", [](auto& s) { s[0].second.resize(10); }, 0, 0, "lists 0 entries"},
    {"data offset past section 3", [](auto& s) { putU32(s[0].second, 16 + 32 + 4, 9999); }, 1, 1, "outside the"},
    {"digest cut by the end of section 3", [](auto& s) { s[3].second.resize(s[3].second.size() - 1); }, 1, 1,
     "outside the"},
    {"no section 3", [](auto& s) { s.pop_back(); }, 0, 0, "outside the"},
    {"node outside section 1", [](auto& s) { putU32(s[3].second, 4, 77); }, 2, 1, "names node 77"},
    {"text offset outside section 2", [](auto& s) { putU32(s[1].second, 12 + 8 * 2 + 4, 500); }, 2, 1,
     "no terminated text"},
    {"text without terminator", [](auto& s) { s[2].second.back() = 'x'; }, 2, 1, "no terminated text"},
    {"loop in the tree", [](auto& s) { putU32(s[1].second, 12 + 8 * 1, 2); }, 2, 1, "loop in its name tree"},
    {"node points at itself", [](auto& s) { putU32(s[1].second, 12 + 8 * 2, 2); }, 2, 1, "loop"},
    {"no name tree", [](auto& s) { s[1].second.clear(); }, 2, 1, "outside its 0 nodes"},
};

TEST(BundleBadInput, EntriesThatLeaveTheirSectionsAreSkipped)
{
    for (const BrokenCase& c : kBrokenCases) {
        SCOPED_TRACE(c.name);
        BundleWriter writer;
        ASSERT_TRUE(writer.addNamedDocument("tree", {"build://", "t.def"}));
        ASSERT_TRUE(writer.addDocument("digest", "build://d.def"));
        // Built anew for each case, so that the damage of one does not carry over to the next.
        auto sections = writer.sections();
        c.breakIt(sections);
        Kiv::Testing::LogCapture log;
        const Bundle bundle = parsed(Kiv::Testing::sectionContainer(sections));
        // Damage inside sections does not fail the parse as long as the container itself is well
        // formed.
        ASSERT_TRUE(bundle.isLoaded());
        std::vector<EntrySelection> all;
        bundle.findAll(2, all);
        EXPECT_EQ(all.size(), c.entriesLeft);
        size_t withPath = 0;
        // Paths are resolved before the log is examined, so warnings from parsing, listing and
        // resolving are all counted.
        for (const std::string& path : paths(all))
            withPath += path.empty() ? 0 : 1;
        EXPECT_EQ(withPath, c.pathsLeft);
        if (c.warning) {
            EXPECT_TRUE(log.contains(c.warning));
            for (const auto& message : log.messages())
                EXPECT_EQ(message.level, Kiv::Base::kLogWarning) << message.text;
        } else {
            EXPECT_EQ(log.count(), 0u);
        }
    }
}

TEST(BundleBadInput, TruncatedFilesLoadNothingAndNeverReadPastTheirEnd)
{
    // One entry of each form: cut anywhere, the entry is lost with a Warning.
    BundleWriter tree;
    ASSERT_TRUE(tree.addNamedDocument("entry", {"build://", "Defs/", "t.def"}, {"G"}));
    BundleWriter digest;
    ASSERT_TRUE(digest.addDocument("entry", "build://d.def", {"G"}));
    for (const BundleWriter* writer : {&tree, &digest}) {
        const std::string whole = writer->bytes();
        // Starts at 1 and stops one byte short of the whole, so every input here is a non-empty,
        // incomplete file.
        for (size_t length = 1; length < whole.size(); ++length) {
            SCOPED_TRACE(testing::Message() << (writer == &tree ? "tree" : "digest") << " cut at " << length);
            // A copy of exactly that size, so the sanitizer sees any read past it.
            std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
            Kiv::Testing::LogCapture log;
            Bundle bundle;
            // The result is not checked, because what matters is the outcome: whether or not a cut
            // parses, no lookup may yield a path.
            bundle.parse(cut.data(), cut.size());
            std::vector<EntrySelection> selections;
            bundle.findAll(2, selections);
            bundle.findByGroup(2, BundleWriter::groupHash("G"), selections);
            EntrySelection one{};
            if (bundle.findByKey(2, hashFnv1a("entry"), one))
                selections.push_back(one);
            for (const std::string& path : paths(selections))
                EXPECT_EQ(path, "");
            EXPECT_GT(log.count(), 0u);
        }
    }
}

TEST(Bundle, ParseReplacesTheCopyAndMovesKeepIt)
{
    BundleWriter first;
    ASSERT_TRUE(first.addDocument("one", "build://1.def"));
    BundleWriter second;
    ASSERT_TRUE(second.addDocument("two", "build://2.def"));
    ASSERT_TRUE(second.addDocument("three", "build://3.def"));
    Bundle bundle = parsed(first.bytes());
    EXPECT_EQ(bundle.entryCount(), 1u);
    const std::string bytes = second.bytes();
    // Parsing into a loaded bundle replaces its entries: the count becomes 2, not 1 + 2 = 3.
    ASSERT_TRUE(bundle.parse(bytes.data(), bytes.size()));
    EXPECT_EQ(bundle.entryCount(), 2u);

    Bundle moved = std::move(bundle);
    // Reading the moved-from bundle is intended here: it must report itself empty.
    EXPECT_FALSE(bundle.isLoaded());
    EntrySelection selection{};
    ASSERT_TRUE(moved.findByKey(2, hashFnv1a("three"), selection));
    EXPECT_EQ(entryPath(selection), hashed("build://3.def"));

    Kiv::Testing::LogCapture log;
    // A failed parse also drops what was loaded before, so the old entries cannot be used as a
    // fallback.
    EXPECT_FALSE(moved.parse("not a bundle", 12));
    EXPECT_FALSE(moved.isLoaded());
    EXPECT_FALSE(moved.parse(nullptr, 0));
}

} // namespace
