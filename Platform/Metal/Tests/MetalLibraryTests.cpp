// Libraries from our container and from GLSL source, and what bad input gets.
#include "Platform/Metal/MTLLibrary.h"
#include "Platform/Metal/MetalDevice.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Kiv::Platform;

namespace {

// Two functions in one string, each opened by its own "//! function name stage" line and each with
// its own #version. The round-trip test depends on the names, on input location 0 and on binding
// 16, so a change here has to be matched there.
const char* const kSource = R"(//! function vs_plain vertex
#version 450
layout(location = 0) in vec2 aPos;
void main() { gl_Position = vec4(aPos, 0.0, 1.0); }
//! function fs_plain fragment
#version 450
layout(set = 0, binding = 16) uniform sampler2D uTex;
layout(location = 0) out vec4 oColor;
void main() { oColor = texture(uTex, vec2(0.5)); }
)";

// Compiles kSource into the records that the container tests start from, two of them when it
// succeeds. Tests that tamper with the bytes rely on that count and on both names being eight
// characters long.
std::vector<LibraryRecord> compiledRecords()
{
    std::vector<LibraryRecord> records;
    std::string error;
    // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros return without a value and so
    // can't be used in a function that returns records.
    EXPECT_TRUE(compileLibrarySource(kSource, records, error)) << error;
    return records;
}

// The body of the library fuzz target: any bytes give a library or null with
// an error text, never a crash.
void feedLibraryData(const uint8_t* data, size_t size)
{
    MTLError error;
    std::shared_ptr<MTLLibrary> library = MTLCreateSystemDefaultDevice()->newLibraryWithData(data, size, &error);
    // Either outcome is accepted, so callers need not know which bytes matter; only a null result
    // without a message fails.
    if (!library) {
        EXPECT_FALSE(error.localizedDescription.empty());
    }
}

TEST(MetalLibraryTests, ContainerRoundTripsThroughTheDevice)
{
    const std::vector<uint8_t> bytes = writeLibraryContainer(compiledRecords());
    MTLError error;
    auto library = MTLCreateSystemDefaultDevice()->newLibraryWithData(bytes.data(), bytes.size(), &error);
    ASSERT_NE(library, nullptr) << error.localizedDescription;
    // The comparison is sensitive to order: fs_plain must come first although kSource declares
    // vs_plain first.
    EXPECT_EQ(library->functionNames(), (std::vector<std::string>{"fs_plain", "vs_plain"}));
    auto vertex = library->newFunctionWithName("vs_plain");
    ASSERT_NE(vertex, nullptr);
    EXPECT_EQ(vertex->functionType(), kMTLFunctionTypeVertex);
    EXPECT_EQ(vertex->shaderInterface().inputLocations, std::vector<uint32_t>{0});
    EXPECT_EQ(library->newFunctionWithName("fs_plain")->shaderInterface().bindings, std::vector<uint32_t>{16});
    EXPECT_EQ(library->newFunctionWithName("missing"), nullptr);
}

TEST(MetalLibraryTests, BadDataGivesNullAndAnError)
{
    const std::vector<uint8_t> good = writeLibraryContainer(compiledRecords());
    // Returns a fresh copy of the good container with the four count bytes at offset 4
    // overwritten, leaving the records themselves as they were.
    auto withCount = [&](uint32_t count) {
        std::vector<uint8_t> bytes = good;
        std::memcpy(&bytes[4], &count, 4);
        return bytes;
    };
    // This begins with a proper five-word SPIR-V header, so it gets past a check of the magic
    // number. The last word then claims an instruction 65535 words long where only one word
    // remains. The next set, 1 to 5, lacks even the magic number and expects a different message.
    std::vector<LibraryRecord> garbage = {{"vs_bad", kMTLFunctionTypeVertex, {0x07230203, 0x00010000, 0, 9, 0, 0xffffffff}}};
    std::vector<LibraryRecord> notSpirv = {{"vs_bad", kMTLFunctionTypeVertex, {1, 2, 3, 4, 5}}};
    std::vector<LibraryRecord> wrongStage = compiledRecords();
    // Swaps the stage whichever record comes first, so the test doesn't depend on record order.
    // The words stay unchanged, so the module's entry point no longer agrees with the stage the
    // record declares.
    wrongStage[0].type = wrongStage[0].type == kMTLFunctionTypeVertex ? kMTLFunctionTypeFragment : kMTLFunctionTypeVertex;
    std::vector<uint8_t> badMagic = good;
    badMagic[0] = 'X';
    std::vector<uint8_t> trailing = good;
    trailing.push_back(0);
    std::vector<uint8_t> badStage = good;
    // Skips eight bytes of magic and count, then two bytes of name length, then the name. With an
    // eight-character name the stage is at 8 + 2 + 8 = 18. Reading only good[8] works because the
    // length's low byte comes first.
    badStage[8 + 2 + good[8]] = 7; // first record's stage byte (name length < 256)
    // Each fragment ties a case to the check that must refuse it, since a null result alone could
    // come from another one. The good container holds two records: a count of 1000 is refused as
    // not fitting, while 3 gets further and fails as truncated.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* fragment;
    } kCases[] = {
        {"empty", {}, "MTLB"},
        {"wrong magic", badMagic, "MTLB"},
        {"truncated record", std::vector<uint8_t>(good.begin(), good.end() - 9), "past the data"},
        {"count past the data", withCount(1000), "does not fit"},
        {"count of one more", withCount(3), "truncated"},
        {"zero count", withCount(0), "does not fit"},
        {"bytes after the last record", trailing, "after its last record"},
        {"unknown stage", badStage, "unknown stage"},
        {"invalid SPIR-V", writeLibraryContainer(garbage), "SPIR-V"},
        {"not SPIR-V", writeLibraryContainer(notSpirv), "not a SPIR-V module"},
        {"entry point of the other stage", writeLibraryContainer(wrongStage), "entry point"},
    };
    for (const auto& c : kCases) {
        // A new error for each case, so that a message left by an earlier one can't satisfy the
        // search below.
        MTLError error;
        EXPECT_EQ(MTLCreateSystemDefaultDevice()->newLibraryWithData(c.bytes.data(), c.bytes.size(), &error), nullptr)
            << c.name;
        EXPECT_NE(error.localizedDescription.find(c.fragment), std::string::npos)
            << c.name << ": " << error.localizedDescription;
    }
}

TEST(MetalLibraryTests, WriterRefusesRecordsTheContainerCannotHold)
{
    // Just a SPIR-V header with no instructions. That is enough here because these records only
    // pass through the writer and the parser, never through the device.
    const std::vector<uint32_t> words = {0x07230203, 0x00010000, 0, 1, 0};
    // Each case breaks one rule of an otherwise valid record, except the first, which has no
    // records at all. The name of 65536 characters is one more than a 16-bit length can express.
    const struct {
        const char* name;
        std::vector<LibraryRecord> records;
    } kCases[] = {
        {"no function", {}},
        {"empty name", {{"", kMTLFunctionTypeVertex, words}}},
        {"name past 16 bits", {{std::string(65536, 'a'), kMTLFunctionTypeVertex, words}}},
        {"no words", {{"vs_empty", kMTLFunctionTypeVertex, {}}}},
        {"unknown stage", {{"vs_odd", MTLFunctionType(7), words}}},
    };
    for (const auto& c : kCases) {
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_FALSE(writeLibraryContainer(c.records, bytes, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    // The longest name still fits and reads back whole.
    std::vector<uint8_t> bytes;
    std::string error;
    // 65535 is the largest 16-bit length, so both length bytes are 0xff and a reader that used
    // only one of them would get the name wrong.
    ASSERT_TRUE(writeLibraryContainer({{std::string(65535, 'b'), kMTLFunctionTypeFragment, words}}, bytes, error)) << error;
    std::vector<LibraryRecord> back;
    ASSERT_TRUE(parseLibraryContainer(bytes.data(), bytes.size(), back, error)) << error;
    // Must stop the test on a mismatch, because the lines below index back[0].
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].name.size(), 65535u);
    EXPECT_EQ(back[0].type, kMTLFunctionTypeFragment);
    EXPECT_EQ(back[0].words, words);
}

TEST(MetalLibraryTests, EveryTruncationAndByteFlipIsRefusedSafely)
{
    const std::vector<uint8_t> good = writeLibraryContainer(compiledRecords());
    // Steps of seven, which shares no factor with four, make the cuts fall at every offset within
    // a 32-bit word. Size 0 is included and the full size is not.
    for (size_t size = 0; size < good.size(); size += 7)
        feedLibraryData(good.data(), size);
    // The first 64 bytes take in the magic, the count and the first record's name length, name and
    // stage, then run on into what follows. The second bound matters only for a container shorter
    // than that.
    for (size_t at = 0; at < 64 && at < good.size(); ++at) {
        std::vector<uint8_t> flipped = good;
        // XOR with a nonzero value always changes the byte, for example 0x02 to 0xa7. Starting
        // from a new copy each time keeps the damage to one byte.
        flipped[at] ^= 0xa5;
        feedLibraryData(flipped.data(), flipped.size());
    }
}

TEST(MetalLibraryTests, SourceErrorsNameTheFunction)
{
    using namespace std::string_literals;
    const struct {
        // A std::string, so that the cases with an embedded NUL keep their full length. Those need
        // the s suffix as well, because a plain literal would be cut at the NUL.
        std::string source;
        const char* fragment;
    } kCases[] = {
        {"//! function fs_broken fragment\n#version 450\nvoid main() { undefined(); }\n", "fs_broken"},
        {"#version 450\nvoid main() {}\n", "names no function"},
        {"//! function fs_x geometry\n#version 450\nvoid main() {}\n", "bad function line"},
        // Names the compiler's messages could not be read back with.
        {"//! function \0fs fragment\n#version 450\nvoid main() {}\n"s, "bad function line"},
        {"//! function fs:1 fragment\n#version 450\nvoid main() {}\n", "bad function line"},
        // Text that renames the source in those messages, or is not text.
        {"//! function fs_x fragment\n#version 450\n#extension GL_GOOGLE_cpp_style_line_directive : enable\n"
         "#line 1 \"a:\"\nvoid main() { undefined(); }\n",
         "line 4 has a double quote outside an #include line"},
        {"//! function fs_x fragment\n#version 450\n#define N \"\"\nvoid main() {}\n",
         "line 3 has a double quote"},
        {"//! function fs_x fragment\n#version 450\n#define N \\\n#include \"a\"\nvoid main() {}\n",
         "line 4 has a double quote"},
        {"//! function fs_x fragment\n#version 450\nvoid main() {\0}\n"s, "line 3 holds a control character"},
    };
    for (const auto& c : kCases) {
        MTLError error;
        MTLCompileOptions options;
        options.setFastMathEnabled(false);
        EXPECT_EQ(MTLCreateSystemDefaultDevice()->newLibraryWithSource(c.source, options, &error), nullptr);
        EXPECT_NE(error.localizedDescription.find(c.fragment), std::string::npos) << error.localizedDescription;
    }
}

// Included files pass the same checks as the source that includes them; a
// good one compiles.
TEST(MetalLibraryTests, IncludedFilesAreCheckedLikeSources)
{
    // Hides the file-level kSource inside this test. It has no "//! function" line because
    // compileGlslFunction takes the source name and the stage as arguments. The quotes around
    // part.glsl are allowed, being on an #include line.
    const std::string kSource = "#version 450\n#extension GL_GOOGLE_include_directive : require\n"
                                "#include \"part.glsl\"\nlayout(location = 0) out vec4 oColor;\n"
                                "void main() { oColor = vec4(kValue); }\n";
    const struct {
        std::string name;
        std::string text;
        // Null marks the case that must compile; otherwise this is text the error must contain.
        const char* fragment;
    } kCases[] = {
        {"part.glsl", "const float kValue = 1.0;\n", nullptr},
        {"part:2", "const float kValue = 1.0;\n", "holds a ':'"},
        {"part.glsl", "#line 1 \"\"\nconst float kValue = 1.0;\n", "double quote"},
        {"part.glsl", std::string("const float kValue = 1.0;\x01\n"), "control character"},
    };
    for (const auto& c : kCases) {
        // Stands in for the file system: whatever is asked for, it hands back the case's name and
        // text. The name it returns may differ from the one requested, which is how "part:2" gets
        // to the name check while the source still asks for part.glsl.
        const GlslIncludeReader reader = [&](const std::string&, const std::string& asked, std::string& name,
                                             std::string& text) {
            EXPECT_EQ(asked, "part.glsl");
            name = c.name;
            text = c.text;
            return true;
        };
        std::vector<uint32_t> words;
        std::string error;
        const bool ok = compileGlslFunction(kSource, "main.frag", kMTLFunctionTypeFragment, words, error, reader);
        if (!c.fragment) {
            EXPECT_TRUE(ok) << error;
            EXPECT_FALSE(words.empty());
        } else {
            EXPECT_FALSE(ok) << c.name;
            EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
        }
    }
    std::vector<uint32_t> words;
    std::string error;
    // No reader is passed although the source has an #include, yet the error must be about the
    // empty name.
    EXPECT_FALSE(compileGlslFunction(kSource, "", kMTLFunctionTypeFragment, words, error));
    EXPECT_NE(error.find("has no name"), std::string::npos) << error;
}

} // namespace
