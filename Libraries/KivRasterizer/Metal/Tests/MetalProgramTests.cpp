/*
 * Checks that shader programs get their functions by two routes: from the built-in table, and from
 * files named by shader data records. The fixture adds an in-memory file device called "build"
 * that counts opens, which lets the tests tell a shared load from a second read. A record holds
 * just a name, and the file sits in a folder named after its first two characters. Loads that fail
 * must leave the functions null, and a failing file must log one warning.
 */
#include "KivRasterizer/Metal/MetalDrawState.h"
#include "KivRasterizer/Metal/MetalPrograms.h"
#include "KivVFS/FileSystem.h"
#include "MetalBackendFixture.h"
#include "Platform/Metal/LibraryContainer.h"
#include "Platform/Metal/MTLLibrary.h"
#include "Testing/LogCapture.h"
#include "Testing/MemoryFileDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Kiv::Rasterizer;
using Kiv::Rasterizer::Testing::MetalBackendTest;

// Two shaders in one text. The "//! function" lines give the name and stage of the part that
// follows, and both parts carry their own #version. The same text serves as a source file and as
// input for a compiled library.
const char kSource[] = R"(//! function vertex_program vertex
#version 450
void main() { gl_Position = vec4(0.0, 0.0, 0.0, 1.0); }
//! function fragment_program fragment
#version 450
layout(location = 0) out vec4 oColor;
void main() { oColor = vec4(1.0); }
)";

// A shader data record: u16 n at offset 2, n bytes, then the name.
std::vector<uint8_t> shaderRecord(const std::string& name, uint16_t skip = 3)
{
    // With the default skip of 3 the name starts at offset 4 + 3 = 7. The filler is non-zero, so a
    // reader that starts too early picks up wrong characters and not an empty name.
    std::vector<uint8_t> record(4 + skip, 0xee);
    // The offset is stored low byte first.
    record[2] = uint8_t(skip);
    record[3] = uint8_t(skip >> 8);
    record.insert(record.end(), name.begin(), name.end());
    record.push_back(0);
    return record;
}

class MetalProgramTest : public MetalBackendTest {
protected:
    void SetUp() override
    {
        MetalBackendTest::SetUp();
        Kiv::VFS::createFileSystem(false);
        // Handed to the file system below and not deleted by the fixture; the pointer is kept to
        // put files in and to read the open counts.
        mpDevice = new Kiv::Testing::MemoryFileDevice("build");
        ASSERT_TRUE(Kiv::VFS::getFileSystem()->addDevice(mpDevice));
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the file system goes before the backend.
        Kiv::VFS::destroyFileSystem();
        MetalBackendTest::TearDown();
    }
    Kiv::Testing::MemoryFileDevice* mpDevice = nullptr;
};

TEST_F(MetalProgramTest, BuiltinSlotsHoldTheirFunctions)
{
    for (uint32_t index = 0; index < kBuiltinProgramCount; ++index) {
        Program* program = Backend::getBuiltinProgram(index);
        // Slot 33 is an expected gap in the table, so it must give null and skip the checks below.
        if (index == 33) {
            EXPECT_EQ(program, nullptr);
            continue;
        }
        ASSERT_NE(program, nullptr) << index;
        ASSERT_TRUE(program->mpVertexFunction) << index << " " << builtinProgramNames(index).mpVertex;
        ASSERT_TRUE(program->mpFragmentFunction) << index << " " << builtinProgramNames(index).mpFragment;
        EXPECT_EQ(program->mpVertexFunction->name(), builtinProgramNames(index).mpVertex);
        EXPECT_EQ(program->mpFragmentFunction->functionType(), Kiv::Platform::kMTLFunctionTypeFragment);
        // Built-in programs borrow their functions, so destroying one must not release them.
        EXPECT_EQ(program->mbOwnsFunctions, 0);
    }
    // An index past the table gives null; were 75 inside it, the loop above would have demanded a
    // program there.
    EXPECT_EQ(Backend::getBuiltinProgram(75), nullptr);
    EXPECT_STREQ(builtinProgramNames(17).mpVertex, "builtin_fullscreentexturetint_vs");
    EXPECT_STREQ(builtinProgramNames(34).mpFragment, "postfx_color_lut_fs_imageblocks");
}

TEST_F(MetalProgramTest, UsingAProgramResetsTheConstants)
{
    DrawState& state = getDrawState();
    // Stale values are planted so that the reset done by useBuiltinProgram becomes visible.
    state.mConstantCount = 7;
    state.mbPipelineDirty = false;
    Backend::useBuiltinProgram(6);
    EXPECT_EQ(state.mConstantCount, 0u);
    EXPECT_TRUE(state.mbPipelineDirty);
    EXPECT_EQ(state.mpVertexFunction, Backend::getBuiltinProgram(6)->mpVertexFunction);
    EXPECT_EQ(state.mpFragmentFunction->name(), "builtin_tinttexture_fs");
    Program* tint = Backend::getBuiltinProgram(0);
    const uintptr_t identity = reinterpret_cast<uintptr_t>(tint->mpFragmentFunction.get());
    // The sort key folds the fragment function's address into 32 bits: 0x123456780 gives
    // 0x23456780 ^ 0x1 = 0x23456781. Widening to 64 bits keeps the shift by 32 valid where
    // pointers are 32 bits wide.
    EXPECT_EQ(tint->getSortKey(), uint32_t(identity) ^ uint32_t(uint64_t(identity) >> 32));
    // This built-in program uses constant slots as they are, without a remapping table.
    EXPECT_EQ(tint->mapConstantSlot(41), 41u);
}

TEST_F(MetalProgramTest, ShaderFilesLoadOnceFromSourceOrLibrary)
{
    std::vector<Kiv::Platform::LibraryRecord> records;
    std::string error;
    ASSERT_TRUE(Kiv::Platform::compileLibrarySource(kSource, records, error)) << error;
    // The folder repeats the first two characters of the name, which is how load builds the path.
    mpDevice->putFile("ab/abSourceShader", std::string(kSource));
    mpDevice->putFile("cd/cdLibraryShader", Kiv::Platform::writeLibraryContainer(records));

    for (const char* name : {"abSourceShader", "cdLibraryShader"}) {
        const std::vector<uint8_t> record = shaderRecord(name);
        Program first = {};
        first.construct();
        first.load(record.data(), uint32_t(record.size()));
        ASSERT_TRUE(first.mpVertexFunction) << name;
        ASSERT_TRUE(first.mpFragmentFunction) << name;
        EXPECT_EQ(first.mpVertexFunction->name(), "vertex_program");
        EXPECT_EQ(first.mpFragmentFunction->name(), "fragment_program");
        Program second = {};
        second.construct();
        // Loaded while the first program is still alive. It must receive the same function
        // objects, and the open count below stays at 1.
        second.load(record.data(), uint32_t(record.size()));
        EXPECT_EQ(second.mpVertexFunction, first.mpVertexFunction) << name;
        EXPECT_EQ(second.mpFragmentFunction, first.mpFragmentFunction) << name;
        EXPECT_EQ(mpDevice->openCount(std::string(name, 2) + "/" + name), 1u) << name;
        first.destroy();
        second.destroy();
    }
    EXPECT_EQ(Kiv::VFS::getFileSystem()->openFileCount(), 0u);
}

TEST_F(MetalProgramTest, UnusableRecordsGiveNullFunctionsAndOpenNothing)
{
    mpDevice->putFile("ab/abShader", std::string(kSource));
    // A skip of 5 puts the name at offset 9, and the record is 9 + 8 + 1 = 18 bytes long. The
    // lengths below cut it on purpose: 9 ends where the name would start, 4 ends after the header,
    // 3 ends inside the offset field, and 16 drops the terminator and the last letter.
    const std::vector<uint8_t> good = shaderRecord("abShader", 5);
    std::vector<uint8_t> unterminated = good;
    unterminated.pop_back();
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t length;
    } cases[] = {
        {"name offset at the length", good, 9},
        {"name offset past the length", good, 4},
        {"shorter than the header", good, 3},
        {"unterminated name", unterminated, uint32_t(unterminated.size())},
        {"name cut by the length", good, uint32_t(good.size() - 2)},
        {"one-character name", shaderRecord("a"), uint32_t(shaderRecord("a").size())},
        {"empty name", shaderRecord(""), uint32_t(shaderRecord("").size())},
    };
    for (const auto& c : cases) {
        // Only the stated length is readable: a copy of exactly that many bytes.
        std::vector<uint8_t> bytes(c.bytes.begin(), c.bytes.begin() + std::min<size_t>(c.length, c.bytes.size()));
        Program program = {};
        program.construct();
        program.load(bytes.data(), c.length);
        EXPECT_FALSE(program.mpVertexFunction) << c.what;
        EXPECT_FALSE(program.mpFragmentFunction) << c.what;
    }
    // Counted before the broken files are added: a bad record is rejected before anything is
    // opened.
    EXPECT_EQ(mpDevice->totalOpenCount(), 0u);

    // A file that is neither a library nor source that compiles, one that
    // is empty, and one that is not there: each load that fails says so once,
    // naming the file.
    mpDevice->putFile("zz/zzBroken", std::string("MTLBnot a library"));
    mpDevice->putFile("yy/yyBroken", std::string("void main( {"));
    mpDevice->putFile("ww/wwEmpty", std::string());
    const struct {
        const char* name;
        const char* warning;
    } failures[] = {
        {"zzBroken", "Metal: the program library build://zz/zzBroken does not load"},
        {"yyBroken", "Metal: the program library build://yy/yyBroken does not load"},
        {"wwEmpty", "Metal: the program library build://ww/wwEmpty does not load"},
        {"xxMissing", "Metal: the program library build://xx/xxMissing is missing"},
    };
    for (const auto& failure : failures) {
        const std::vector<uint8_t> record = shaderRecord(failure.name);
        // A fresh capture for each file, so the counts start at zero. One message in total and one
        // exact match together rule out any further message.
        Kiv::Testing::LogCapture log;
        Program program = {};
        program.construct();
        program.load(record.data(), uint32_t(record.size()));
        EXPECT_FALSE(program.mpVertexFunction) << failure.name;
        EXPECT_EQ(log.count(), 1u) << failure.name;
        EXPECT_EQ(log.countExact(Kiv::Base::kLogWarning, failure.warning), 1u) << failure.name;
    }
    // Files that failed to load must have been closed as well.
    EXPECT_EQ(Kiv::VFS::getFileSystem()->openFileCount(), 0u);
}

} // namespace
