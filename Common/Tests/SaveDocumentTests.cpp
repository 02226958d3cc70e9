/*
 * Pins down how SaveFile edits a JSON document and how SaveFileReader reads one, including wrong
 * kinds, missing members and unbalanced scopes. Writer cases load a text, run one lambda and
 * compare the entire serialized result, so member order and number format are part of the
 * expectation. Reader cases load a text and check what lands in output variables. Records are
 * handed over as LambdaRecord objects whose callback works on the same open scopes as its caller.
 * The last test joins both sides by feeding the writer's text to the reader.
 */
#include "Common/Models/SaveFile.h"
#include "Common/Tests/SaveFileFixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

using namespace Kiv::Solvane;
using Kiv::Solvane::Testing::LambdaRecord;

namespace {

// The callback is stored in the record, so anything it captures by reference must outlive the call
// that runs it.
LambdaRecord writing(std::function<void(SaveFile&)> write)
{
    LambdaRecord record;
    record.mWrite = std::move(write);
    return record;
}

struct WriterCase {
    const char* mName;
    const char* mBefore;
    std::function<void(SaveFile&)> mAct;
    const char* mAfter;
};

// Each case gets a fresh SaveFile, so a scope left open or a member added in one case cannot reach
// the next.
void runWriterCases(const std::vector<WriterCase>& cases)
{
    for (const WriterCase& c : cases) {
        SaveFile file;
        file.loadText(c.mBefore);
        c.mAct(file);
        // EXPECT rather than ASSERT lets the remaining cases run after a mismatch; the streamed
        // name tells which one failed.
        EXPECT_EQ(file.toJsonText(), c.mAfter) << c.mName;
    }
}

struct ReaderCase {
    const char* mName;
    const char* mText;
    std::function<void(SaveFileReader&)> mCheck;
};

void runReaderCases(const std::vector<ReaderCase>& cases)
{
    for (const ReaderCase& c : cases) {
        // Checks inside mCheck don't know their case, so the trace adds its name to any failure
        // raised during this iteration.
        SCOPED_TRACE(c.mName);
        SaveFileReader reader;
        reader.loadText(c.mText);
        // ASSERT returns from this function, so a text that doesn't parse also ends the cases
        // after it. An ASSERT inside a case's lambda leaves just that lambda.
        ASSERT_TRUE(reader.isValid());
        c.mCheck(reader);
    }
}

// Starts from a value no case expects, so a result of 0 proves the reader stored a default instead
// of leaving the output untouched.
int32_t intOf(SaveFileReader& reader, const char* key)
{
    int32_t value = 12345;
    reader.readInt(key, value);
    return value;
}

float floatOf(SaveFileReader& reader, const char* key)
{
    float value = 123.0f;
    reader.readFloat(key, value);
    return value;
}

// The bounds that out-of-range numbers are expected to stop at when read as int.
constexpr int32_t kMaxInt = std::numeric_limits<int32_t>::max();
constexpr int32_t kMinInt = std::numeric_limits<int32_t>::min();

} // namespace

TEST(SaveDocumentWriter, Values)
{
    // 127 bytes is the longest path segment that survives the cut tested at the end.
    const std::string longKey(127, 'k');
    runWriterCases({
        {"a key written twice keeps its first position", "{}",
         [](SaveFile& f) {
             f.writeInt("a", 1);
             f.writeInt("b", 2);
             // Overwrites the value in place: "a" goes from 1 to 3 and stays ahead of "b".
             f.writeInt("a", 3);
         },
         R"({"a":3,"b":2})"},
        {"writeRecord into a member keeps what it does not write", R"({"r":{"x":1,"y":2},"z":0})",
         [](SaveFile& f) {
             f.writeRecord("r", writing([](SaveFile& r) {
                               // "y" exists and is replaced where it stands, "w" is new and goes
                               // last, and "x" survives because opening an existing record doesn't
                               // clear it.
                               r.writeInt("y", 5);
                               r.writeInt("w", 6);
                           }));
         },
         R"({"r":{"x":1,"y":5,"w":6},"z":0})"},
        {"a new record follows every member", R"({"a":1})",
         [](SaveFile& f) { f.writeRecord("r", writing([](SaveFile& r) { r.writeInt("x", 1); })); },
         R"({"a":1,"r":{"x":1}})"},
        {"beginArray without clearing replaces the first elements", R"({"l":[1,2,3,4,5]})",
         [](SaveFile& f) {
             // With false the elements stay and appending starts at index 0, so 7, 8, 9 overwrite
             // 1, 2, 3. endArray doesn't shorten the array, which is why 4 and 5 remain.
             f.beginArray("l", false);
             for (int32_t v : {7, 8, 9})
                 f.appendInt(v);
             f.endArray();
         },
         R"({"l":[7,8,9,4,5]})"},
        {"beginArray with clearing keeps only the appends", R"({"l":[1,2,3,4,5]})",
         [](SaveFile& f) {
             f.beginArray("l", true);
             for (int32_t v : {7, 8, 9})
                 f.appendInt(v);
             f.endArray();
         },
         R"({"l":[7,8,9]})"},
        {"appendFloat3 adds one element", R"({"l":[0,0,0]})",
         [](SaveFile& f) {
             f.beginArray("l", false);
             // The vector becomes one nested array at index 0, so the 4 lands at index 1 and the
             // old third 0 is untouched.
             f.appendFloat3(Float3{1, 2, 3});
             f.appendInt(4);
             f.endArray();
         },
         R"({"l":[[1.0,2.0,3.0],4,0]})"},
        {"vectors and texts", "{}",
         [](SaveFile& f) {
             f.writeFloat2("v2", Float2{0.5f, -1});
             f.writeFloat4("v4", Float4{1, 2, 3, 4});
             f.writeString("s", "a\nb");
             f.beginArray("l", true);
             f.appendString("t");
             f.appendFloat2(Float2{1, 2});
             // Float4{} zero-initializes its components, hence four times 0.0 in the result.
             f.appendFloat4(Float4{});
             f.endArray();
         },
         R"({"v2":[0.5,-1.0],"v4":[1.0,2.0,3.0,4.0],"s":"a\nb","l":["t",[1.0,2.0],[0.0,0.0,0.0,0.0]]})"},
        {"a new array member is appended", R"({"a":1})",
         [](SaveFile& f) {
             f.beginArray("l", false);
             f.appendFloat(1.5f);
             f.endArray();
             // Lands in the root again, behind the array, because endArray has closed the scope.
             f.writeInt("b", 2);
         },
         R"({"a":1,"l":[1.5],"b":2})"},
        {"records as array elements", R"({"l":[{"a":1,"b":2}]})",
         [](SaveFile& f) {
             f.beginArray("l", false);
             // Index 0 already holds an object, so it is merged into: "a" stays and "b" becomes 5.
             // The second append is past the end and creates a new object.
             f.appendRecord(writing([](SaveFile& r) { r.writeInt("b", 5); }));
             f.appendRecord(writing([](SaveFile& r) { r.writeInt("c", 6); }));
             f.endArray();
         },
         R"({"l":[{"a":1,"b":5},{"c":6}]})"},
        {"removePath removes one nested member", R"({"state":{"guests":1,"coop":2},"guests":3})",
         [](SaveFile& f) { f.removePath("state.guests"); }, R"({"state":{"coop":2},"guests":3})"},
        {"removePath without the parent removes nothing", R"({"guests":3})",
         [](SaveFile& f) { f.removePath("state.guests"); }, R"({"guests":3})"},
        {"removePath through a value that is no object removes nothing", R"({"state":[{"guests":1}]})",
         [](SaveFile& f) { f.removePath("state.guests"); }, R"({"state":[{"guests":1}]})"},
        {"removePath starts at the root whatever is open", R"({"a":1,"r":{"a":2}})",
         [](SaveFile& f) { f.writeRecord("r", writing([](SaveFile& r) { r.removePath("a"); })); }, R"({"r":{"a":2}})"},
        {"removeMember moves the last member into place", R"({"a":1,"b":2,"c":3})",
         [](SaveFile& f) {
             // Members are not shifted: the last one, "c", fills the gap, giving c, b instead of
             // b, c. The result tells whether the member existed, so the second call returns
             // false.
             EXPECT_TRUE(f.removeMember("a"));
             EXPECT_FALSE(f.removeMember("a"));
             EXPECT_TRUE(f.hasMember("b"));
             EXPECT_FALSE(f.hasMember("a"));
         },
         R"({"c":3,"b":2})"},
        {"a float is written as its double", "{}", [](SaveFile& f) { f.writeFloat("f", 0.1f); },
         R"({"f":0.10000000149011612})"},
        {"a hash with its top bit set is negative", "{}", [](SaveFile& f) { f.writeInt("h", int32_t(0xd91d7c30u)); },
         R"({"h":-652379088})"},
        {"keys are compared whole", R"({"ab":1,"a":2})", [](SaveFile& f) { f.writeInt("a", 3); },
         R"({"ab":1,"a":3})"},
    });
    // Path segments before the last are cut to 127 bytes.
    SaveFile file;
    // Built at run time from longKey, so it stands apart from the table of literals.
    file.loadText("{\"" + longKey + "\":{\"x\":1,\"y\":2}}");
    // The first segment has 130 bytes; cut to 127 it loses "zzz" and matches longKey, so "x"
    // inside it is removed. The temporary string lives until the call returns, which keeps the
    // pointer valid.
    file.removePath((longKey + "zzz.x").c_str());
    EXPECT_EQ(file.toJsonText(), "{\"" + longKey + "\":{\"y\":2}}");
}

// Two rules are covered: a value of the wrong kind is replaced by the kind being written, while a
// write the current scope cannot take is dropped.
TEST(SaveDocumentWriter, WrongKindsAndMisplacedWrites)
{
    runWriterCases({
        {"beginArray over a text makes an array", R"({"l":"x"})",
         [](SaveFile& f) {
             // The text is replaced by an empty array even though clearing wasn't asked for, so
             // the append becomes element 0.
             f.beginArray("l", false);
             f.appendInt(1);
             f.endArray();
         },
         R"({"l":[1]})"},
        {"writeRecord over a number makes an object", R"({"a":0,"r":5})",
         [](SaveFile& f) { f.writeRecord("r", writing([](SaveFile& r) { r.writeInt("x", 1); })); },
         R"({"a":0,"r":{"x":1}})"},
        {"appendRecord over a number makes an object", R"({"l":[5,6]})",
         [](SaveFile& f) {
             f.beginArray("l", false);
             // Replaces only the element at the write position: 5 turns into an object and 6
             // stays.
             f.appendRecord(writing([](SaveFile& r) { r.writeInt("x", 1); }));
             f.endArray();
         },
         R"({"l":[{"x":1},6]})"},
        {"a scalar write replaces an object", R"({"r":{"x":1}})", [](SaveFile& f) { f.writeString("r", "t"); },
         R"({"r":"t"})"},
        {"keyed writes inside an array change nothing", R"({"l":[]})",
         [](SaveFile& f) {
             f.beginArray("l", false);
             // The open scope is the array "l", which has elements but no keys, so keyed calls
             // have no place to write.
             f.writeInt("a", 1);
             f.writeFloat3("v", Float3{});
             bool called = false;
             LambdaRecord record = writing([&](SaveFile&) { called = true; });
             f.writeRecord("r", record);
             // A record that cannot be placed doesn't have its callback run at all.
             EXPECT_FALSE(called);
             EXPECT_FALSE(f.hasMember("a"));
             EXPECT_FALSE(f.removeMember("a"));
             f.beginArray("m", true); // opens a scope that keeps nothing
             f.appendInt(2);
             // Scopes that keep nothing still nest, so both need their own endArray before "l" is
             // current again.
             f.beginArray("n", true);
             f.endArray();
             f.endArray();
             // Becomes element 0 of "l": none of the dropped writes moved the write position.
             f.appendInt(3);
             f.endArray();
             f.writeInt("after", 4);
         },
         R"({"l":[3],"after":4})"},
        {"element writes outside an array change nothing", R"({"a":1})",
         [](SaveFile& f) {
             f.appendInt(1);
             f.appendString("x");
             f.appendRecord(writing([](SaveFile& r) { r.writeInt("x", 1); }));
             // The record itself is valid at the root and is created; only the append inside it is
             // dropped, leaving "r" empty.
             f.writeRecord("r", writing([](SaveFile& r) { r.appendInt(2); }));
             f.endArray(); // nothing open: nothing to close
         },
         R"({"a":1,"r":{}})"},
        {"keyed writes on a root that is no object change nothing", "[1]",
         [](SaveFile& f) {
             f.writeInt("a", 1);
             // The root array isn't entered by this call. It opens a scope that drops the 2, and
             // the original [1] stays as loaded.
             f.beginArray("l", true);
             f.appendInt(2);
             f.endArray();
         },
         "[1]"},
        {"a record that closes its caller's array drops the rest", R"({"l":[1]})",
         [](SaveFile& f) {
             f.beginArray("l", false);
             // Element 0 changes from 1 to an empty object before the callback closes more scopes
             // than it opened.
             f.appendRecord(writing([](SaveFile& r) {
                 r.endArray();
                 r.endArray();
                 r.endArray();
             }));
             // Dropped, because the callback already closed the array this append was meant for.
             f.appendInt(7);
             f.endArray();
             // After the caller's own endArray the root accepts writes again, so the surplus
             // closes did no lasting damage to the nesting.
             f.writeInt("b", 2);
         },
         R"({"l":[{}],"b":2})"},
        {"a record that leaves scopes open does not disturb its caller", "{}",
         [](SaveFile& f) {
             // The array is left open on purpose. writeRecord restores the caller's scope when the
             // callback returns, so "b" goes to the root and not into "l" or "r".
             f.writeRecord("r", writing([](SaveFile& r) { r.beginArray("l", true); }));
             f.writeInt("b", 1);
         },
         R"({"r":{"l":[]},"b":1})"},
        {"an open array that moves with removePath keeps its writes", R"({"s":{"guests":[1],"coop":[2]}})",
         [](SaveFile& f) {
             f.writeRecord("s", writing([](SaveFile& r) {
                               r.beginArray("coop", false);
                               // The path is spelled from the root even inside "s". Removing
                               // "guests" changes the place of "coop" within its parent while
                               // "coop" is open, and the open scope must still reach it.
                               r.removePath("s.guests");
                               // The write position is still 0, so 9 replaces the 2.
                               r.appendInt(9);
                               r.endArray();
                           }));
         },
         R"({"s":{"coop":[9]}})"},
        {"an open array removed by removePath drops its writes", R"({"s":{"guests":[1],"coop":[2]}})",
         [](SaveFile& f) {
             f.writeRecord("s", writing([](SaveFile& r) {
                               r.beginArray("guests", false);
                               // Removes the very array that is open, so its scope has nothing
                               // left to write to and both appends below are lost.
                               r.removePath("s.guests");
                               r.appendInt(9);
                               r.appendRecord(writing([](SaveFile& e) { e.writeInt("x", 1); }));
                               // Still required: it closes the orphaned scope so that "after" is
                               // written into "s".
                               r.endArray();
                               r.writeInt("after", 1);
                           }));
         },
         R"({"s":{"coop":[2],"after":1}})"},
    });
}

TEST(SaveDocumentReader, Values)
{
    runReaderCases({
        {"doubles truncate toward zero, integers widen",
         R"({"p":2.7,"n":-2.7,"i":7,"h":-652379088,"u":3642588208})",
         [](SaveFileReader& r) {
             EXPECT_EQ(intOf(r, "p"), 2);
             // Truncation gives -2 where rounding down would give -3.
             EXPECT_EQ(intOf(r, "n"), -2);
             EXPECT_EQ(floatOf(r, "i"), 7.0f);
             EXPECT_EQ(uint32_t(intOf(r, "h")), 0xd91d7c30u);
             // 3642588208 exceeds the int32 range but arrives with the same 32 bits as -652379088,
             // so a hash stored in either form reads alike. Doubles out of range are clamped
             // instead.
             EXPECT_EQ(uint32_t(intOf(r, "u")), 0xd91d7c30u);
         }},
        {"missing members give defaults", R"({"a":1})",
         [](SaveFileReader& r) {
             EXPECT_EQ(intOf(r, "missing"), 0);
             EXPECT_EQ(floatOf(r, "missing"), 0.0f);
             // Given old content to show that a missing text empties the output.
             std::string text = "previous";
             r.readString("missing", text);
             EXPECT_EQ(text, "");
             Float4 v{1, 2, 3, 4};
             r.readFloat4("missing", v);
             EXPECT_EQ(v.x + v.y + v.z + v.w, 0.0f);
             LambdaRecord record;
             bool called = false;
             record.mRead = [&](SaveFileReader&) { called = true; };
             r.readRecord("missing", record);
             // Unlike the scalar reads, a missing record does nothing: its callback isn't run, so
             // whatever it would fill keeps its old values.
             EXPECT_FALSE(called);
             EXPECT_FALSE(r.hasMember("missing"));
             EXPECT_TRUE(r.hasMember("a"));
         }},
        {"a missing array opens an empty scope", R"({"a":5})",
         [](SaveFileReader& r) {
             // The scope is opened even though the count is 0, so endArray is due here as well.
             EXPECT_EQ(r.beginArray("missing"), 0u);
             int32_t value = 9;
             r.readIntAt(0, value);
             EXPECT_EQ(value, 0);
             EXPECT_EQ(intOf(r, "a"), 0); // the scope is not the root
             r.endArray();
             EXPECT_EQ(intOf(r, "a"), 5);
         }},
        {"arrays by index", R"({"l":[3,"t",[1,2],[1,2,3],[1,2,3,4],{"x":6}]})",
         [](SaveFileReader& r) {
             ASSERT_EQ(r.beginArray("l"), 6u);
             int32_t i = 0;
             r.readIntAt(0, i);
             EXPECT_EQ(i, 3);
             float f = 0;
             // Reads the same element again as another type; access by index doesn't consume
             // anything.
             r.readFloatAt(0, f);
             EXPECT_EQ(f, 3.0f);
             std::string s;
             r.readStringAt(1, s);
             EXPECT_EQ(s, "t");
             Float2 v2;
             r.readFloat2At(2, v2);
             EXPECT_EQ(v2.y, 2.0f);
             Float3 v3;
             r.readFloat3At(3, v3);
             EXPECT_EQ(v3.z, 3.0f);
             Float4 v4;
             r.readFloat4At(4, v4);
             EXPECT_EQ(v4.w, 4.0f);
             int32_t x = 0;
             LambdaRecord record;
             record.mRead = [&](SaveFileReader& e) { e.readInt("x", x); };
             r.readRecordAt(5, record);
             EXPECT_EQ(x, 6);
             // Reset from 6, so that a callback run for index 6 or -1, both out of range, could
             // show up as a changed value.
             x = 0;
             r.readRecordAt(6, record);
             r.readRecordAt(-1, record);
             EXPECT_EQ(x, 0);
             r.readIntAt(-1, i);
             EXPECT_EQ(i, 0);
             // The previous read left 0, so a new non-zero start is needed for the next check to
             // prove anything.
             i = 1;
             r.readIntAt(6, i);
             EXPECT_EQ(i, 0);
             r.endArray();
         }},
        {"nested records", R"({"r":{"x":4,"in":{"y":5}}})",
         [](SaveFileReader& r) {
             int32_t x = 0, y = 0;
             LambdaRecord inner;
             // Both callbacks capture locals by reference, and the outer one uses inner, so all of
             // them must stay alive until readRecord returns.
             inner.mRead = [&](SaveFileReader& e) { e.readInt("y", y); };
             LambdaRecord outer;
             outer.mRead = [&](SaveFileReader& e) {
                 e.readInt("x", x);
                 e.readRecord("in", inner);
             };
             r.readRecord("r", outer);
             EXPECT_EQ(x, 4);
             EXPECT_EQ(y, 5);
             // Finding "r" shows that the root is current again after the nested reads.
             EXPECT_TRUE(r.hasMember("r"));
         }},
        {"a text stops at its first NUL", R"({"s":"ab\u0000cd"})",
         [](SaveFileReader& r) {
             std::string s;
             r.readString("s", s);
             // The decoded text holds "ab", a NUL and "cd"; the part from the NUL on is dropped.
             EXPECT_EQ(s, "ab");
         }},
    });
}

// A member of the wrong kind is answered like a missing one, with the default and without
// conversion: the text "5" is not parsed into 5.
TEST(SaveDocumentReader, WrongKinds)
{
    runReaderCases({
        {"a text where a number is read", R"({"i":"5"})",
         [](SaveFileReader& r) {
             EXPECT_EQ(intOf(r, "i"), 0);
             EXPECT_EQ(floatOf(r, "i"), 0.0f);
         }},
        {"a number where a text or a vector is read", R"({"n":5})",
         [](SaveFileReader& r) {
             std::string s = "x";
             r.readString("n", s);
             EXPECT_EQ(s, "");
             Float3 v{1, 1, 1};
             r.readFloat3("n", v);
             EXPECT_EQ(v.x + v.y + v.z, 0.0f);
         }},
        {"an object where an array is read", R"({"l":{"a":1}})",
         [](SaveFileReader& r) {
             // The object's one member isn't counted as an element.
             EXPECT_EQ(r.beginArray("l"), 0u);
             int32_t i = 7;
             r.readIntAt(0, i);
             EXPECT_EQ(i, 0);
             r.endArray();
         }},
        {"an array where a record is read", R"({"r":[1],"l":[1]})",
         [](SaveFileReader& r) {
             bool called = false;
             LambdaRecord record;
             record.mRead = [&](SaveFileReader&) { called = true; };
             // Neither lookup finds an object: "r" is an array, and element 0 of "l" is a number.
             // The callback must stay unused for both.
             r.readRecord("r", record);
             r.beginArray("l");
             r.readRecordAt(0, record);
             r.endArray();
             EXPECT_FALSE(called);
         }},
        {"short and mixed vectors", R"({"v":[1],"w":[1,"x",true,4]})",
         [](SaveFileReader& r) {
             Float3 v{5, 5, 5};
             r.readFloat3("v", v);
             // Components are read one by one, so a short array fills what it has and the rest
             // become 0, here 1, 0, 0.
             EXPECT_EQ(v.x, 1.0f);
             EXPECT_EQ(v.y + v.z, 0.0f);
             Float4 w;
             r.readFloat4("w", w);
             // The text and the boolean count as 0 without spoiling their neighbours: 1, 0, 0, 4,
             // so x + w is 5.
             EXPECT_EQ(w.x + w.w, 5.0f);
             EXPECT_EQ(w.y + w.z, 0.0f);
         }},
        {"numbers beyond the ranges", R"({"big":1e20,"small":-1e20,"huge":1e300,"l":[2.7,-1e300],"max":3.4028235e38})",
         [](SaveFileReader& r) {
             // Doubles outside the int range stop at the nearest bound; a plain C++ cast of such a
             // value would be undefined.
             EXPECT_EQ(intOf(r, "big"), kMaxInt);
             EXPECT_EQ(intOf(r, "small"), kMinInt);
             EXPECT_EQ(intOf(r, "huge"), kMaxInt);
             // Floats are not clamped like ints: 1e300 overflows to infinity. The "max" literal
             // lies just above the largest float and must still round to it.
             EXPECT_EQ(floatOf(r, "huge"), std::numeric_limits<float>::infinity());
             EXPECT_EQ(floatOf(r, "max"), std::numeric_limits<float>::max());
             r.beginArray("l");
             int32_t i = 0;
             r.readIntAt(0, i);
             EXPECT_EQ(i, 2);
             r.readIntAt(1, i);
             EXPECT_EQ(i, kMinInt);
             r.endArray();
         }},
        {"reads on a root that is no object", "[4,5]",
         [](SaveFileReader& r) {
             EXPECT_EQ(intOf(r, "a"), 0);
             EXPECT_FALSE(r.hasMember("a"));
             // The root's elements cannot be reached through a key, but the call opens an empty
             // scope that has to be closed.
             EXPECT_EQ(r.beginArray("a"), 0u);
             r.endArray();
         }},
        {"unbalanced scope calls", R"({"a":1,"l":[{"x":1},2]})",
         [](SaveFileReader& r) {
             // With nothing open, endArray has no effect and the root stays readable.
             r.endArray();
             r.endArray();
             EXPECT_EQ(intOf(r, "a"), 1);
             // A record that closes more than it opened leaves its caller's
             // scope answering defaults.
             ASSERT_EQ(r.beginArray("l"), 2u);
             LambdaRecord closer;
             closer.mRead = [](SaveFileReader& e) {
                 for (int i = 0; i < 3; ++i)
                     e.endArray();
             };
             r.readRecordAt(0, closer);
             int32_t value = 5;
             r.readIntAt(1, value);
             // Element 1 holds 2 and the variable held 5, so 0 can only be the default.
             EXPECT_EQ(value, 0);
             EXPECT_EQ(r.beginArray("l"), 0u);
             // Closes the empty scope opened just above; the next call closes the caller's array
             // and brings back the root.
             r.endArray();
             r.endArray();
             EXPECT_EQ(intOf(r, "a"), 1);
         }},
    });
}

TEST(SaveDocument, WrittenValuesReadBack)
{
    SaveFile file;
    file.writeInt("i", -5);
    // Written as the double 0.10000000149011612, which converts back to exactly the same float, so
    // the comparison below can be exact.
    file.writeFloat("f", 0.1f);
    file.writeFloat3("v", Float3{1.5f, -2.25f, 3});
    // Mixes a two-byte UTF-8 character with quotes, which must be escaped in the JSON text and
    // come back unchanged.
    file.writeString("s", "caf\xc3\xa9 \"q\"");
    // The top bit is set, so this is stored as a negative number; the cast back to unsigned at the
    // end recovers the original bits.
    file.writeRecord("r", writing([](SaveFile& r) { r.writeInt("x", int32_t(0xd91d7c30u)); }));
    SaveFileReader reader;
    reader.loadText(file.toJsonText());
    ASSERT_TRUE(reader.isValid());
    EXPECT_EQ(intOf(reader, "i"), -5);
    EXPECT_EQ(floatOf(reader, "f"), 0.1f);
    Float3 v;
    reader.readFloat3("v", v);
    EXPECT_EQ(v.y, -2.25f);
    std::string s;
    reader.readString("s", s);
    EXPECT_EQ(s, "caf\xc3\xa9 \"q\"");
    int32_t x = 0;
    LambdaRecord record;
    record.mRead = [&](SaveFileReader& r) { r.readInt("x", x); };
    reader.readRecord("r", record);
    EXPECT_EQ(uint32_t(x), 0xd91d7c30u);
}
