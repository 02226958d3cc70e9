/*
 * Checks how save documents are named, written, read back and protected against failures, mostly
 * by comparing real files in a temporary folder. A SaveFile loads its path when constructed and
 * writes it on write() or, failing that, in its destructor, so many tests close a scope before
 * they look at the disk. The SaveFiles fixture routes the writer's system calls through kCounting,
 * which counts opened temporaries and fails the call chosen in gFault. Helpers load the same path
 * as raw text, as a reader and as a SaveFile, since the three can differ in what they accept.
 */
#include "Common/Models/SaveFile.h"
#include "Common/Tests/SaveFileFixtures.h"
#include "KivBase/Files/AtomicWrite.h"
#include "KivBase/Memory/Memory.h"
#include "Testing/LogCapture.h"
#include "Testing/TempDir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fcntl.h>
#include <limits>
#include <unistd.h>
#include <vector>
#include <zlib.h>

using namespace Kiv::Solvane;
using namespace Kiv::Solvane::Testing;
using Kiv::Testing::LogCapture;
using Kiv::Testing::TempDir;

namespace {

// SaveFile::read as a string; nullopt for no text.
std::optional<std::string> readCompressed(const std::string& path)
{
    uint32_t length = 0;
    char* text = SaveFile::read(path, length);
    if (!text)
        return std::nullopt;
    // Built from the length and not as a C string, because the text ends in a NUL that the tests
    // compare too.
    std::string bytes(text, length);
    Kiv::Base::memFreeArray(text);
    return bytes;
}

bool readerIsValid(const std::string& path, bool compressed = true)
{
    SaveFileReader reader(path, compressed);
    return reader.isValid();
}

// What a SaveFile over the path starts from.
std::string loadedText(const std::string& path) { return UnsavedFile(path, true, false).toJsonText(); }

// Counts the temporaries the writer opens; fails the chosen call.
enum class Fault { None, ShortWrite, NoSpace, Sync, Rename };
// Looked up at each call, so a test can load a file normally and set the fault just before the
// destructor writes.
Fault gFault = Fault::None;
int gOpens = 0;
// Counts only under ShortWrite, where the first call alone makes progress. It must be zero before
// such a write.
int gWrites = 0;

// The entries stand for open, write, sync and rename. Without a fault each one calls the real
// function; a failing one returns -1 with errno set, as the system call would. ShortWrite instead
// returns 0 on the second call, which the writer has to take as a failure and not retry for ever.
const Kiv::Base::FileOperations kCounting = {
    [](char* name) {
        ++gOpens;
        return mkostemp(name, O_CLOEXEC);
    },
    [](int descriptor, const void* data, size_t size) -> ssize_t {
        if (gFault == Fault::NoSpace) {
            errno = ENOSPC;
            return -1;
        }
        // Half of the bytes at first, no progress afterwards.
        if (gFault == Fault::ShortWrite)
            return ++gWrites == 1 ? ::write(descriptor, data, size / 2) : 0;
        return ::write(descriptor, data, size);
    },
    [](int descriptor) {
        if (gFault == Fault::Sync) {
            errno = EIO;
            return -1;
        }
        return ::fsync(descriptor);
    },
    [](const char* from, const char* to) {
        if (gFault == Fault::Rename) {
            errno = EACCES;
            return -1;
        }
        return ::rename(from, to);
    },
};

class SaveFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        gFault = Fault::None;
        gOpens = gWrites = 0;
        Kiv::Base::setFileOperations(&kCounting);
    }
    // The operations are set for the whole process, so they must not stay in place for tests
    // outside this fixture.
    void TearDown() override { Kiv::Base::setFileOperations(nullptr); }

    TempDir mDir;
};

} // namespace

TEST(SavePaths, JsonSuffix)
{
    // Only an exact, lower-case ".json" at the end counts as the suffix: "json" lacks the dot and
    // "X.JSON" differs in case, so both get it added.
    const std::pair<const char*, const char*> cases[] = {
        {"x", "x.json"},           {"x.json", "x.json"}, {"X.JSON", "X.JSON.json"},
        {"json", "json.json"},     {".json", ".json"},   {"a/b.jso", "a/b.jso.json"},
        {"GameState1", "GameState1.json"},
    };
    for (const auto& [name, path] : cases)
        EXPECT_EQ(SavePaths::filePath(name), path) << name;
    // An empty name stays empty instead of becoming ".json", because an empty path means a
    // document without a file.
    EXPECT_EQ(SavePaths::filePath(""), "");
}

TEST(SavePaths, PlayerIdStaysInTheFolder)
{
    // Replacement goes byte by byte, so the two-byte é gives two underscores and "../x" gives
    // three. A single dot inside an id stays, but a leading dot or a pair of dots does not. 128
    // characters are still accepted.
    const std::pair<std::string, std::string> cases[] = {
        {"G:123", "G_123"},    {"a/b", "a_b"},     {"a\\b", "a_b"},      {"../x", "___x"},
        {"..", "__"},          {".hidden", "_hidden"}, {"\n", "_"},      {"caf\xc3\xa9", "caf__"},
        {"a..b", "a__b"},      {"a.b-c_D9", "a.b-c_D9"}, {"/", "_"},      {std::string(128, 'p'), std::string(128, 'p')},
    };
    for (const auto& [id, part] : cases) {
        const std::string path = SavePaths::documentPath("/saves/", id, "GameState1");
        EXPECT_EQ(path, "/saves/" + part + ".GameState1") << id;
        const std::string file = path.substr(std::string("/saves/").size());
        EXPECT_EQ(file.find('/'), std::string::npos) << id;
        EXPECT_NE(file.front(), '.') << id;
    }
    // A missing separator after the folder is added, and a slash in the document name is replaced
    // like one in the id.
    EXPECT_EQ(SavePaths::documentPath("/saves", "p", "Profile"), "/saves/p.Profile");
    EXPECT_EQ(SavePaths::documentPath("/saves/", "p", "a/b"), "/saves/p.a_b");
}

TEST_F(SaveFiles, RefusedPlayerIdReadsAndWritesNothing)
{
    for (const std::string& id : {std::string(), std::string(200, 'p')}) {
        LogCapture log;
        const std::string path = SavePaths::documentPath(mDir.path(), id, "GameState1");
        // The refusal is logged once, here; the empty path then turns the load and the write below
        // into no-ops.
        EXPECT_EQ(path, "");
        EXPECT_EQ(log.count(), 1u);
        {
            SaveFile file(path, true, false);
            file.writeInt("a", 1);
            SaveFileReader reader(path, true);
            EXPECT_FALSE(reader.isValid());
        }
        // Checked after the scope, so that the write in the destructor is covered as well.
        EXPECT_EQ(gOpens, 0);
        EXPECT_TRUE(mDir.entries().empty());
    }
}

TEST_F(SaveFiles, EmptyDocumentCompressedForm)
{
    const std::string path = mDir.file("empty.json");
    // The name is given without its suffix; SaveFile adds ".json" itself. The temporary is written
    // before the next line reads the file.
    SaveFile(mDir.file("empty"), true, false).write();
    const std::string bytes = mDir.read("empty.json");
    // 45 is the size of everything before the stream: 4 for the magic, 4 for the digest size, 33
    // for the digest and 4 for the text length.
    ASSERT_GE(bytes.size(), 45u);
    EXPECT_EQ(fromLe32(bytes, 0), 1234u);
    EXPECT_EQ(fromLe32(bytes, 4), 33u);
    // MD5 of the bytes '{', '}', NUL.
    EXPECT_EQ(bytes.substr(8, 33), std::string("5394CA54D4F8869FF9B952B60324CB1B") + '\0');
    // "{}" and its NUL: both the digest and the length cover the terminator.
    EXPECT_EQ(fromLe32(bytes, 41), 3u);
    std::string inflated(16, 'x');
    uLongf size = inflated.size();
    // `size` goes in as the room available and comes back as the inflated size, which is why the
    // comparison below cuts the buffer to it.
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(inflated.data()), &size,
                         reinterpret_cast<const Bytef*>(bytes.data() + 45), uLong(bytes.size() - 45)),
              Z_OK);
    EXPECT_EQ(inflated.substr(0, size), std::string("{}") + '\0');
}

TEST_F(SaveFiles, WriteThenReadGivesTheTextAndItsNul)
{
    const std::string path = mDir.file("doc.json");
    std::string text;
    {
        SaveFile file(path, true, false);
        file.writeInt("a", 1);
        file.writeString("s", "x\"y");
        text = file.toJsonText();
    }
    EXPECT_EQ(text, R"({"a":1,"s":"x\"y"})");
    // The stored text has one NUL more than toJsonText() gives; loading it as a document drops
    // that again.
    EXPECT_EQ(readCompressed(path), text + '\0');
    EXPECT_TRUE(readerIsValid(path));
    EXPECT_EQ(loadedText(path), text);
}

TEST_F(SaveFiles, StoredStreamLengthFormReadsLikeTheFirst)
{
    const std::string text = R"({"b":[1,2]})";
    RawSaveFile raw;
    raw.mMagic = SaveFormat::kMagicWithLength;
    // The stored stream length tells where the stream ends, so bytes behind it must not disturb
    // the load.
    raw.mTrailing = "trailing bytes";
    ASSERT_TRUE(mDir.write("long.json", raw.bytes(text)));
    EXPECT_EQ(readCompressed(mDir.file("long.json")), text + '\0');
    EXPECT_TRUE(readerIsValid(mDir.file("long.json")));
    EXPECT_EQ(loadedText(mDir.file("long.json")), text);
}

TEST_F(SaveFiles, DamagedHeadersAreRejected)
{
    const std::string text = R"({"kept":1})";
    // The digest is correct except for the case of its letters, so a rejection shows that the
    // comparison is case-sensitive.
    std::string lower = md5Upper(text + '\0');
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    std::vector<std::pair<const char*, RawSaveFile>> cases(5);
    cases[0].first = "lower-case digest";
    cases[0].second.mDigest = lower;
    cases[1].first = "digest length 32";
    // Only the size field changes; the file still holds 33 digest bytes. Size and digest are
    // therefore tested apart.
    cases[1].second.mDigestSize = 32;
    cases[2].first = "digest length 34";
    cases[2].second.mDigestSize = 34;
    cases[3].first = "wrong magic";
    cases[3].second.mMagic = 1236;
    cases[4].first = "text length too small";
    // The text has 10 characters and a NUL, so the correct value would be 11 and the stream
    // inflates to more than the header promises.
    cases[4].second.mTextSize = 3;
    for (const auto& [name, raw] : cases) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(mDir.write("bad.json", raw.bytes(text)));
        EXPECT_EQ(readCompressed(mDir.file("bad.json")), std::nullopt);
        // A rejected file is not an error for a SaveFile: it starts from an empty object.
        EXPECT_EQ(loadedText(mDir.file("bad.json")), "{}");
        EXPECT_FALSE(readerIsValid(mDir.file("bad.json")));
    }
}

TEST_F(SaveFiles, EmptyAndMissingFiles)
{
    ASSERT_TRUE(mDir.write("zero.json", ""));
    EXPECT_EQ(readCompressed(mDir.file("zero.json")), std::nullopt);
    EXPECT_EQ(loadedText(mDir.file("zero.json")), "{}");
    EXPECT_FALSE(readerIsValid(mDir.file("zero.json")));

    EXPECT_FALSE(readerIsValid(mDir.file("missing.json")));
    EXPECT_EQ(loadedText(mDir.file("missing.json")), "{}");
    // Looking for a missing file must not leave one behind.
    EXPECT_TRUE(mDir.read("missing.json").empty());
}

TEST_F(SaveFiles, WritesOnceOnly)
{
    const std::string path = mDir.file("once.json");
    {
        SaveFile file(path, true, false);
        file.writeInt("a", 1);
        file.write();
        // Changes the document in memory only. The first write() marks it as saved, so neither the
        // second call nor the destructor writes again, and the file keeps 1.
        file.writeInt("a", 2);
        file.write();
        EXPECT_EQ(gOpens, 1);
    }
    EXPECT_EQ(gOpens, 1);
    EXPECT_EQ(readCompressed(path), std::string(R"({"a":1})") + '\0');
    // The exact listing also shows that no temporary was left in the folder.
    EXPECT_EQ(mDir.entries(), std::vector<std::string>{"once.json"});
}

TEST_F(SaveFiles, DocumentWithoutAFileIsNeverWritten)
{
    {
        SaveFile file;
        file.writeInt("level", 3);
        file.beginArray("rooms", true);
        file.appendFloat(0.5f);
        file.endArray();
        EXPECT_EQ(file.toJsonText(), R"({"level":3,"rooms":[0.5]})");
        EXPECT_EQ(file.path(), "");
        // Without a path this does nothing, and neither does the destructor at the end of the
        // scope.
        file.write();
    }
    EXPECT_EQ(gOpens, 0);
}

TEST_F(SaveFiles, PlainTextFiles)
{
    ASSERT_TRUE(mDir.write("plain.json", "{ \"a\" : [1, 2.5] }\n"));
    // A reader that allows the compressed form still accepts plain text; the flag adds a form and
    // does not require it.
    EXPECT_TRUE(readerIsValid(mDir.file("plain.json"), true));
    EXPECT_TRUE(readerIsValid(mDir.file("plain.json"), false));
    EXPECT_EQ(loadedText(mDir.file("plain.json")), R"({"a":[1,2.5]})");

    // The parser is strict: a trailing comma, text after the document, a comment or a missing
    // brace each reject the whole file.
    for (const char* broken : {"{\"a\":1,}", "{\"a\":1} x", "// c\n{}", "{\"a\":1"}) {
        ASSERT_TRUE(mDir.write("broken.json", broken));
        EXPECT_FALSE(readerIsValid(mDir.file("broken.json"))) << broken;
        EXPECT_EQ(loadedText(mDir.file("broken.json")), "{}") << broken;
    }

    // Written as plain text: the text alone, no NUL.
    {
        SaveFile file(mDir.file("out"), false, false);
        file.writeInt("a", 1);
    }
    EXPECT_EQ(mDir.read("out.json"), R"({"a":1})");
    // The reader's plain text stops at a NUL.
    ASSERT_TRUE(mDir.write("nul.json", std::string("{}\0garbage", 10)));
    EXPECT_TRUE(readerIsValid(mDir.file("nul.json")));
}

TEST_F(SaveFiles, ReaderWithoutCompressionIgnoresTheCompressedForm)
{
    SaveFile(mDir.file("c"), true, false).write();
    EXPECT_TRUE(readerIsValid(mDir.file("c.json"), true));
    // The compressed bytes are then taken as plain text, which does not parse.
    EXPECT_FALSE(readerIsValid(mDir.file("c.json"), false));
}

TEST_F(SaveFiles, PrettyText)
{
    SaveFile file(mDir.file("pretty"), false, true);
    file.writeInt("a", 1);
    file.beginArray("l", true);
    file.appendInt(2);
    file.endArray();
    // Pretty text indents by four spaces per level and puts each array element on its own line.
    EXPECT_EQ(file.toJsonText(), "{\n    \"a\": 1,\n    \"l\": [\n        2\n    ]\n}");
}

TEST_F(SaveFiles, LoadTextReplacesOnlyOnSuccess)
{
    SaveFile file;
    file.loadText(R"({"a":1})");
    // Neither broken nor empty text may clear what was loaded before.
    file.loadText("{broken");
    file.loadText("");
    EXPECT_EQ(file.toJsonText(), R"({"a":1})");
    // The 9 bytes are 7 of JSON, a NUL and a stray brace. Parsing stops at the NUL, so the brace
    // does no harm.
    file.loadText(std::string("{\"b\":2}\0{", 9));
    EXPECT_EQ(file.toJsonText(), R"({"b":2})");

    SaveFileReader reader;
    EXPECT_FALSE(reader.isValid());
    reader.loadText(R"({"a":1})");
    EXPECT_TRUE(reader.isValid());
    reader.loadText("[");
    // isValid() speaks of the latest text, while the values of the last good one stay readable, as
    // the readInt below shows.
    EXPECT_FALSE(reader.isValid());
    int32_t a = 0;
    reader.readInt("a", a);
    EXPECT_EQ(a, 1);
}

TEST_F(SaveFiles, FailedWritesKeepTheOldFile)
{
    const std::string path = SavePaths::documentPath(mDir.path(), "G:123", "GameState1");
    {
        SaveFile file(path, true, false);
        // Repeated letters compress well, but the text is long enough to make the old file clearly
        // different from the one the faulted writes would give.
        file.writeString("old", std::string(50000, 'o'));
    }
    const std::string old = mDir.read("G_123.GameState1.json");
    ASSERT_FALSE(old.empty());
    for (Fault fault : {Fault::ShortWrite, Fault::NoSpace, Fault::Sync, Fault::Rename}) {
        SCOPED_TRACE(int(fault));
        LogCapture log;
        {
            SaveFile file(path, true, false);
            file.writeString("new", std::string(70000, 'n'));
            // Set after the constructor has loaded the old file, so that the fault hits only the
            // write in the destructor.
            gFault = fault;
            gWrites = 0;
        }
        gFault = Fault::None;
        // The new text goes to a temporary first and replaces the old file by a rename, so a
        // failure at any of the four steps leaves the old bytes. The listing below shows that the
        // temporary is removed too.
        EXPECT_EQ(mDir.read("G_123.GameState1.json"), old);
        EXPECT_EQ(mDir.entries(), std::vector<std::string>{"G_123.GameState1.json"});
        ASSERT_EQ(log.count(), 1u);
        const std::string line = log.messages()[0].text;
        EXPECT_EQ(log.messages()[0].level, Kiv::Base::kLogWarning);
        EXPECT_NE(line.find("GameState1"), std::string::npos) << line;
        // The warning names the document but neither the player id nor the folder, so both stay
        // out of the log.
        EXPECT_EQ(line.find("G_123"), std::string::npos) << line;
        EXPECT_EQ(line.find(mDir.path()), std::string::npos) << line;
    }
}

// A file that holds bytes but gives no document is kept beside the new one
// (its path and ".damaged") when the document is written back, once; files
// that hold nothing, or a document, are simply replaced.
TEST_F(SaveFiles, DamagedFileIsMovedAsideBeforeTheWriteThatReplacesIt)
{
    RawSaveFile badDigest;
    // 32 characters, so the digest has the right length and only its value is wrong.
    badDigest.mDigest = std::string(32, '0');
    const struct {
        const char* what;
        std::string bytes;
        bool damaged;
        const char* olderAside; // a .damaged file there before, or null
    } cases[] = {
        {"digest mismatch", badDigest.bytes(R"({"kept":1})"), true, nullptr},
        {"plain text that does not parse", "{\"a\":1,}", true, "older"},
        {"compressed text that does not parse", RawSaveFile().bytes("{broken"), true, nullptr},
        {"binary noise", std::string("\x01\x02\x00\xff garbage", 12), true, "older"},
        {"empty file", "", false, nullptr},
        {"a document", R"({"a":0})", false, nullptr},
    };
    // The same for all cases: damaged and empty files start from "{}", and the valid document has
    // its 0 overwritten by 1.
    const std::string expected = std::string(R"({"a":1})") + '\0';
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder per case keeps the listing below free of files from earlier cases.
        TempDir dir;
        const std::string path = dir.file("p.GameState1.json");
        ASSERT_TRUE(dir.write("p.GameState1.json", c.bytes));
        if (c.olderAside) {
            ASSERT_TRUE(dir.write("p.GameState1.json.damaged", c.olderAside));
        }
        {
            // Loading alone moves nothing.
            LogCapture log;
            SaveFile file(path, true, false);
            EXPECT_EQ(dir.read("p.GameState1.json"), c.bytes);
            file.writeInt("a", 1);
            file.write();
            EXPECT_EQ(readCompressed(path), expected);
            if (c.damaged) {
                // The damaged bytes are kept unchanged, and they replace an older .damaged file
                // where there was one.
                EXPECT_EQ(dir.read("p.GameState1.json.damaged"), c.bytes);
                ASSERT_EQ(log.count(), 1u);
                EXPECT_EQ(log.messages()[0].level, Kiv::Base::kLogWarning);
                EXPECT_NE(log.messages()[0].text.find("GameState1"), std::string::npos);
            } else {
                EXPECT_EQ(log.count(), 0u);
            }
        }
        const std::vector<std::string> withAside = {"p.GameState1.json", "p.GameState1.json.damaged"};
        const std::vector<std::string> alone = {"p.GameState1.json"};
        // Runs after the destructor, so it also shows that closing the document adds no further
        // file.
        EXPECT_EQ(dir.entries(), c.damaged || c.olderAside ? withAside : alone);

        // The next document over the new file moves nothing again.
        const std::string aside = dir.read("p.GameState1.json.damaged");
        {
            LogCapture log;
            SaveFile file(path, true, false);
            file.writeInt("b", 2);
            file.write();
            EXPECT_EQ(log.count(), 0u);
        }
        // For cases without such a file both reads give an empty string, so the comparison holds
        // for them too.
        EXPECT_EQ(dir.read("p.GameState1.json.damaged"), aside);
        // The second document loaded the first one and added to it, which is why "a" is still
        // there.
        EXPECT_EQ(readCompressed(path), std::string(R"({"a":1,"b":2})") + '\0');
    }
}

// When the damaged file cannot be moved aside it is not replaced either.
TEST_F(SaveFiles, DamagedFileThatCannotBeMovedIsNotReplaced)
{
    ASSERT_TRUE(mDir.write("p.Profile.json", "{broken"));
    LogCapture log;
    {
        SaveFile file(mDir.file("p.Profile"), true, false);
        file.writeInt("a", 1);
        // Moving the damaged file aside uses the same rename operation as the final step of a
        // write, so this fault stops the move.
        gFault = Fault::Rename;
    }
    gFault = Fault::None;
    EXPECT_EQ(mDir.read("p.Profile.json"), "{broken");
    EXPECT_EQ(mDir.entries(), std::vector<std::string>{"p.Profile.json"});
    // The move comes before the temporary is opened. In the other order a failed move would leave
    // a temporary to clean up.
    EXPECT_EQ(gOpens, 0) << "nothing was written";
    EXPECT_TRUE(log.contains("Save document Profile is damaged and could not be moved aside"));
}

TEST_F(SaveFiles, NonFiniteFloatsStillGiveJson)
{
    SaveFile file(mDir.file("nan"), true, false);
    // JSON has no form for NaN or infinity. NaN is stored as 0 and an infinity as the largest
    // float of the same sign, so the document stays readable.
    file.writeFloat("nan", std::numeric_limits<float>::quiet_NaN());
    file.writeFloat3("v", Float3{std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), 1.0f});
    file.write();
    SaveFileReader reader(mDir.file("nan"), true);
    ASSERT_TRUE(reader.isValid());
    // Starts at a value other than the expected 0, so the check fails if readFloat leaves it
    // alone.
    float nan = 1.0f;
    Float3 v;
    reader.readFloat("nan", nan);
    reader.readFloat3("v", v);
    EXPECT_EQ(nan, 0.0f);
    EXPECT_EQ(v.x, std::numeric_limits<float>::max());
    EXPECT_EQ(v.y, -std::numeric_limits<float>::max());
    EXPECT_EQ(v.z, 1.0f);
}

TEST_F(SaveFiles, DeepNestingLoadsAndWritesBack)
{
    // Deep enough to exhaust a typical stack if loading, writing or destroying the document took
    // one call per level.
    const int depth = 100000;
    const std::string text = "{\"d\":" + std::string(depth, '[') + std::string(depth, ']') + "}";
    ASSERT_TRUE(mDir.write("deep.json", text));
    {
        SaveFile file(mDir.file("deep"), true, false);
        // The input is already in compact form, so the output must match it byte for byte.
        EXPECT_EQ(file.toJsonText(), text);
    }
    // The scope wrote the document back in compressed form over the plain text file it was loaded
    // from.
    EXPECT_EQ(readCompressed(mDir.file("deep.json")), text + '\0');
    SaveFileReader reader(mDir.file("deep"), true);
    EXPECT_TRUE(reader.isValid());
    // beginArray returns the number of elements, and the outermost array holds just the next one.
    EXPECT_EQ(reader.beginArray("d"), 1u);
}
