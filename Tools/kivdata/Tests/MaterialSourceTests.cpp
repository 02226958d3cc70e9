// The material and program library kinds: material sources compiled into
// shader data the renderer's own reader parses back, program library
// sources compiled into the container the back end's library reader splits,
// and the problems each reports with the source's name and line.
#include "KivBase/Hash/Fnv1a.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Backend/RenderState.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/FrontEnd/ShaderData.h"
#include "KivRasterizer/FrontEnd/ShaderParams.h"
#include "Platform/Metal/LibraryContainer.h"
#include "Testing/MeshMaterialFixture.h"
#include "Testing/TempDir.h"
#include "Tools/kivdata/ContentBuild.h"
#include "Tools/kivdata/MaterialSource.h"
#include "Tools/kivdata/ProgramLibrarySource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace Kiv::Tools;
namespace R = Kiv::Rasterizer;

namespace {

// One source the compiler must refuse, with the whole message it must give. The material table and
// the library test's own table both use it.
struct BadSource {
    // Handed to the compiler as the full source, and also used as the trace label, so a failing
    // row shows its own text.
    const char* mpText;
    // Compared for equality, so rewording a message in the compiler means changing it here. A
    // fault on a line reads "name:line: ..."; a fault of the source as a whole, such as having no
    // code, reads "name: ..." with no line.
    const char* mpError;
};

const BadSource kBadMaterials[] = {
    {"pass forward_high\nshine 1\n", "M.material:2: unknown key \"shine\""},
    {"pass forward\ncode msStaticMesh\n", "M.material:1: unknown pass \"forward\" (known: forward_high, forward_low, shadow_caster, "
     "shadow_caster_second, deferred_geometry, deferred_transparent, reflective)"},
    {"pass deferred_geometry ms/G\n", "M.material:1: \"ms/G\" is not a code name (2 to 63 letters, digits or '_')"},
    {"pass deferred_geometry msA msB\n", "M.material:1: unexpected \"msB\""},
    {"pass forward_high\npass forward_high\n", "M.material:2: pass \"forward_high\" is given twice"},
    {"pass\n", "M.material:1: \"pass\" needs 1 value"},
    {"code msStaticMesh\ncode msOther\n", "M.material:2: \"code\" is given twice"},
    {"code m\n", "M.material:1: \"m\" is not a code name (2 to 63 letters, digits or '_')"},
    {"code ms/Static\n", "M.material:1: \"ms/Static\" is not a code name (2 to 63 letters, digits or '_')"},
    {"code msA msB\n", "M.material:1: unexpected \"msB\""},
    {"# grey\ncolour 0.5 0.5 0.5\n", "M.material:2: \"colour\" needs 4 values"},
    {"colour 0.5 0.5 0.5 1 1\n", "M.material:1: unexpected \"1\""},
    {"colour 0.5 half 0.5 1\n", "M.material:1: bad number \"half\""},
    {"colour 0.5 0.5x 0.5 1\n", "M.material:1: bad number \"0.5x\""},
    {"colour 0.5 0.5 nan 1\n", "M.material:1: bad number \"nan\""},
    {"colour 0.5 0.5 1.5 1\n", "M.material:1: colour value 1.5 is outside 0 to 1"},
    {"colour -0.1 0.5 0.5 1\n", "M.material:1: colour value -0.1 is outside 0 to 1"},
    {"depth lesser\n", "M.material:1: unknown depth test \"lesser\" (known: never, less, less-equal, equal, "
                       "greater-equal, greater, not-equal, always)"},
    {"depth less read\n", "M.material:1: unexpected \"read\" (only \"write\" may follow the test)"},
    {"cull sides\n", "M.material:1: unknown cull \"sides\" (known: none, front, back)"},
    {"pass forward_high\ncolour 1 1 1 1\n", "M.material: no code"},
    {"code msStaticMesh\n", "M.material: no pass"},
    {"parameter Freeze\n", "M.material:1: \"parameter\" needs a name and 1 to 4 values"},
    {"parameter Freeze 1 2 3 4 5\n", "M.material:1: unexpected \"5\""},
    {"parameter Fr/eeze 1\n", "M.material:1: \"Fr/eeze\" is not a parameter name (1 to 63 letters, digits, '_' or '.')"},
    {"parameter Freeze cold\n", "M.material:1: bad number \"cold\""},
    {"parameter Freeze inf\n", "M.material:1: bad number \"inf\""},
    {"parameter Freeze 0\nparameter Freeze 1\n", "M.material:2: parameter \"Freeze\" is given twice"},
    {"parameter Material.mColour 1 1 1 1\n", "M.material:1: \"Material.mColour\" is the colour's own name"},
};

// Runs each row on its own through compileMaterial, which must return false and leave the expected
// message in its last argument.
TEST(MaterialSource, BadLinesAreReportedWithTheirLine)
{
    for (const BadSource& bad : kBadMaterials) {
        SCOPED_TRACE(bad.mpText);
        // Fresh strings for each row, so a message left by the row before can't satisfy this one.
        std::string bytes;
        std::string error;
        // EXPECT and not ASSERT, so one wrong row doesn't hide the rows after it.
        EXPECT_FALSE(compileMaterial(bad.mpText, "M.material", bytes, error));
        EXPECT_EQ(error, bad.mpError);
    }
}

// The renderer's pass-name table holds the names start-up registers.
class MaterialParse : public ::testing::Test {
protected:
    // Registration is by hash and hands back the index the reader will later put in each parsed
    // pass. The tests keep these indexes to compare with, and don't assume fixed values.
    void SetUp() override
    {
        // The order matters: mIndexes[0] is forward_high and mIndexes[1] is forward_low throughout
        // the tests below. The casts give the braced list a single element type.
        for (uint32_t hash : {uint32_t(R::kPassForwardHigh), uint32_t(R::kPassForwardLow)})
            mIndexes.push_back(R::registerPassName(hash));
    }
    // The table outlives the fixture, so what SetUp added is taken out again. GoogleTest runs this
    // even when an ASSERT has ended the test body early.
    void TearDown() override
    {
        // Removal goes by the word where registration went by the hash. The two meet only while
        // the constant equals the FNV-1a hash of the word, which the first test below checks.
        R::unregisterPassName("forward_high");
        R::unregisterPassName("forward_low");
    }
    std::vector<uint8_t> mIndexes;
};

// Takes one source through compileMaterial and then parseShaderData, and checks the parsed result
// piece by piece. The compiler's bytes are judged only by what the reader makes of them, so both
// sides must agree on the layout.
TEST_F(MaterialParse, TheShaderReaderFindsTheStateTheColourAndTheCodeInEachPass)
{
    // The pass names are the renderer's own hashes of the words the source uses.
    EXPECT_EQ(Kiv::Base::hashFnv1a("forward_high"), uint32_t(R::kPassForwardHigh));
    EXPECT_EQ(Kiv::Base::hashFnv1a("forward_low"), uint32_t(R::kPassForwardLow));
    // ASSERT, because the lines below index the vector.
    ASSERT_EQ(mIndexes.size(), 2u);
    ASSERT_NE(mIndexes[0], R::kNoPassIndex);
    ASSERT_NE(mIndexes[1], R::kNoPassIndex);

    // Covers a comment on its own line and one trailing a pass. The code line comes after both
    // passes and names the code for both.
    const std::string source = "# stone\npass forward_high\npass forward_low   # both\ncode msStaticMesh\n"
                               "colour 0.55 0.4 0.25 0.5\ndepth less write\n";
    std::string bytes;
    std::string error;
    ASSERT_TRUE(compileMaterial(source, "Stone.material", bytes, error)) << error;

    R::ParsedShader parsed;
    // The section id passed here is the Metal one, so this checks the data the Metal back end
    // would be given. The length is passed beside the pointer, so zero bytes within the data don't
    // cut it short.
    parseShaderData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                    R::shaderSectionId(R::kBackendMetal), "build://Materials/Stone.material", parsed);
    EXPECT_EQ(parsed.mDropped, 0u);
    // Two passes but one program: neither pass names a code of its own, so both refer to program
    // 0. The size is asserted before anything is indexed.
    ASSERT_EQ(parsed.mPrograms.size(), 1u);
    ASSERT_EQ(parsed.mPasses.size(), 2u);
    // Passes come out in the order of their lines in the source.
    EXPECT_EQ(parsed.mPasses[0].mPassIndex, mIndexes[0]);
    EXPECT_EQ(parsed.mPasses[1].mPassIndex, mIndexes[1]);
    EXPECT_EQ(parsed.mPasses[0].mProgram, 0);
    EXPECT_EQ(parsed.mPasses[1].mProgram, 0);

    const R::ParsedShaderProgram& program = parsed.mPrograms[0];
    // The fixture mesh material's state: opaque, colour written, depth
    // tested "less" and written, culling nothing.
    EXPECT_EQ(program.mStateWords[0], Kiv::Testing::meshMaterialState());
    EXPECT_EQ(program.mStateWords[1], 0u);
    EXPECT_EQ(program.mCode, Kiv::Tools::shaderCodeNaming("msStaticMesh"));
    ASSERT_NE(program.mpBlock, nullptr);
    ASSERT_EQ(program.mpBlock->entryCount(), 1u);
    // The entry's word holds more than the slot, so it is masked first. The colour is constant 0.
    EXPECT_EQ(program.mpBlock->entries()[0].mWord & R::kParamSlotMask, 0u);
    float colour[4] = {};
    // get returns how many components it wrote, so 4 shows that the colour was found at its full
    // width.
    ASSERT_EQ(program.mpBlock->get(R::paramNameHash("Material.mColour"), 4, colour), 4u);
    // Values like 0.55 have no exact binary form, hence the float comparison. All four components
    // differ, so a swapped pair would show.
    EXPECT_FLOAT_EQ(colour[0], 0.55f);
    EXPECT_FLOAT_EQ(colour[1], 0.4f);
    EXPECT_FLOAT_EQ(colour[2], 0.25f);
    EXPECT_FLOAT_EQ(colour[3], 0.5f);
}

// A pass may carry a code after its name, which replaces the shared code for that pass alone.
// Passes without one go on sharing a single program.
TEST_F(MaterialParse, APassNamingItsOwnCodeGetsAProgramOfThatCodeOnce)
{
    const uint8_t gBuffer = R::registerPassName(R::kPassDeferredGeometry);
    const uint8_t caster = R::registerPassName(R::kPassShadowCaster);
    const uint8_t reflective = R::registerPassName(R::kPassReflective);
    // The two plain passes are split by passes with their own code, and the shared code is named
    // only after all of them. The compiler therefore can't settle a plain pass's code when it
    // reads the pass line.
    const std::string source = "pass forward_high\npass deferred_geometry msGBufferMesh\n"
                               "pass shadow_caster msCasterMesh\npass forward_low\npass reflective msReflectiveMesh\n"
                               "code msStaticMesh\ncolour 0.5 0.5 0.5 1\n";
    std::string bytes;
    std::string error;
    ASSERT_TRUE(compileMaterial(source, "Stone.material", bytes, error)) << error;
    R::ParsedShader parsed;
    parseShaderData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                    R::shaderSectionId(R::kBackendMetal), "build://Materials/Stone.material", parsed);
    // The indexes are already held in the locals and in the parsed passes, so the names can go
    // before the checks on the result, some of which end the test when they fail.
    R::unregisterPassName("deferred_geometry");
    R::unregisterPassName("shadow_caster");
    R::unregisterPassHash(R::kPassReflective);
    EXPECT_EQ(parsed.mDropped, 0u);
    // Five passes give four programs: msStaticMesh once for forward_high and forward_low together,
    // then one for each of the three named codes, in source order.
    ASSERT_EQ(parsed.mPrograms.size(), 4u);
    EXPECT_EQ(parsed.mPrograms[0].mCode, Kiv::Tools::shaderCodeNaming("msStaticMesh"));
    EXPECT_EQ(parsed.mPrograms[1].mCode, Kiv::Tools::shaderCodeNaming("msGBufferMesh"));
    EXPECT_EQ(parsed.mPrograms[2].mCode, Kiv::Tools::shaderCodeNaming("msCasterMesh"));
    EXPECT_EQ(parsed.mPrograms[3].mCode, Kiv::Tools::shaderCodeNaming("msReflectiveMesh"));
    // The same state and colour in each.
    for (const R::ParsedShaderProgram& program : parsed.mPrograms) {
        EXPECT_EQ(program.mStateWords[0], parsed.mPrograms[0].mStateWords[0]);
        float colour[4] = {};
        ASSERT_NE(program.mpBlock, nullptr);
        ASSERT_EQ(program.mpBlock->get(R::paramNameHash("Material.mColour"), 4, colour), 4u);
        EXPECT_FLOAT_EQ(colour[0], 0.5f);
    }
    ASSERT_EQ(parsed.mPasses.size(), 5u);
    // Pairs of pass index and program number. The fourth, forward_low, goes back to program 0 and
    // doesn't get a fifth program.
    const std::vector<std::pair<uint8_t, int>> expected = {
        {mIndexes[0], 0}, {gBuffer, 1}, {caster, 2}, {mIndexes[1], 0}, {reflective, 3}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(parsed.mPasses[i].mPassIndex, expected[i].first) << i;
        EXPECT_EQ(int(parsed.mPasses[i].mProgram), expected[i].second) << i;
    }
}

// A material's named parameters follow the colour, one constant each in the
// order given, with their own widths, under the names an effect sets them by.
TEST_F(MaterialParse, NamedParametersAreTheConstantsAfterTheColour)
{
    // No colour line is given, so the colour takes its default of 1 1 1 1 and still holds slot 0.
    // The parameters are 1, 4 and 2 values wide.
    const std::string source = "pass forward_high\ncode msWater\nparameter Freeze 0.25\n"
                               "parameter Ice.Tint 0.8 0.9 1 1\nparameter Ripple 2 3\n";
    std::string bytes;
    std::string error;
    ASSERT_TRUE(compileMaterial(source, "Water.material", bytes, error)) << error;
    R::ParsedShader parsed;
    parseShaderData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                    R::shaderSectionId(R::kBackendMetal), "build://Materials/Water.material", parsed);
    EXPECT_EQ(parsed.mDropped, 0u);
    ASSERT_EQ(parsed.mPrograms.size(), 1u);
    const R::ShaderParamBlock* block = parsed.mPrograms[0].mpBlock;
    ASSERT_NE(block, nullptr);
    // The colour and three parameters.
    ASSERT_EQ(block->entryCount(), 4u);
    struct Expected {
        const char* mpName;
        uint32_t mSlot;
        std::vector<float> mValues;
    };
    // Slots follow the source order and count one for each parameter, whatever its width: Ice.Tint
    // has four values and Ripple after it is still at slot 3, not 6.
    const Expected expected[] = {{"Material.mColour", 0, {1, 1, 1, 1}},
                                 {"Freeze", 1, {0.25f}},
                                 {"Ice.Tint", 2, {0.8f, 0.9f, 1, 1}},
                                 {"Ripple", 3, {2, 3}}};
    for (uint32_t i = 0; i < 4; ++i) {
        const Expected& want = expected[i];
        SCOPED_TRACE(want.mpName);
        const uint32_t hash = R::paramNameHash(want.mpName);
        EXPECT_EQ(block->entries()[i].mNameHash, hash);
        EXPECT_EQ(block->entries()[i].mWord & R::kParamSlotMask, want.mSlot);
        // The stored width is the number of values written in the source, not padded to four:
        // Freeze has 1 component and Ripple has 2.
        EXPECT_EQ(block->componentCount(hash), want.mValues.size());
        // Four floats hold the widest parameter, since a parameter line takes 1 to 4 values.
        float values[4] = {};
        ASSERT_EQ(block->get(hash, uint32_t(want.mValues.size()), values), want.mValues.size());
        for (size_t c = 0; c < want.mValues.size(); ++c)
            EXPECT_FLOAT_EQ(values[c], want.mValues[c]) << c;
    }
    // Fifteen at most: constants 1 to 15.
    std::string many = "pass forward_high\ncode msWater\n";
    for (int i = 0; i < 15; ++i)
        many += "parameter P" + std::to_string(i) + " 1\n";
    ASSERT_TRUE(compileMaterial(many, "Many.material", bytes, error)) << error;
    EXPECT_FALSE(compileMaterial(many + "parameter P15 1\n", "Many.material", bytes, error));
    EXPECT_EQ(error, "Many.material:18: more than 15 parameters");
}

TEST_F(MaterialParse, TheDepthTestAndTheCullingReachTheStateWord)
{
    // mpLines is added to a small valid source. mCompare and mCull are the plain field values,
    // before they are shifted into the state word.
    struct Case {
        const char* mpLines;
        uint64_t mCompare;
        bool mbWrite;
        uint64_t mCull;
    };
    // With no depth line the test is "less" with writing on. A depth line replaces both parts, so
    // "depth always" without "write" turns writing off. A cull line alone leaves the depth
    // defaults as they were.
    const Case cases[] = {
        {"", R::kCompareLess, true, R::kCullNone},
        {"depth always\n", R::kCompareAlways, false, R::kCullNone},
        {"depth less-equal write\ncull back\n", R::kCompareLessEqual, true, R::kCullBack},
        {"cull front\n", R::kCompareLess, true, R::kCullFront},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpLines);
        std::string bytes;
        std::string error;
        ASSERT_TRUE(compileMaterial(std::string("pass forward_high\ncode msX\n") + c.mpLines, "M", bytes, error))
            << error;
        R::ParsedShader parsed;
        parseShaderData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                        R::shaderSectionId(R::kBackendMetal), "M", parsed);
        ASSERT_EQ(parsed.mPrograms.size(), 1u);
        const uint64_t state = parsed.mPrograms[0].mStateWords[0];
        // The field is shifted down and then masked, so that neighbouring bits of the word don't
        // enter the comparison.
        EXPECT_EQ((state >> R::kStateDepthCompareShift) & R::kStateCompareMask, c.mCompare);
        EXPECT_EQ((state & R::kStateDepthWrite) != 0, c.mbWrite);
        EXPECT_EQ((state >> R::kStateCullShift) & R::kStateCullMask, c.mCull);
        // All four colour channels stay written in every case; neither depth nor cull lines may
        // disturb those bits.
        EXPECT_EQ(state & (R::kStateWriteRed | R::kStateWriteGreen | R::kStateWriteBlue | R::kStateWriteAlpha),
                  R::kStateWriteRed | R::kStateWriteGreen | R::kStateWriteBlue | R::kStateWriteAlpha);
    }
}

// A program library's sources in a folder of their own: the vertex function
// includes the back end's binding contract and a file of its own.
class ProgramLibrary : public ::testing::Test {
protected:
    // Writes two sources that compile and two that fail, each for its own reason. An ASSERT that
    // fails here keeps GoogleTest from running the test body, so no test runs on a half-written
    // folder.
    void SetUp() override
    {
        std::filesystem::create_directories(mDir.file("Mesh"));
        ASSERT_TRUE(mDir.write("Shared.glsl", "vec4 lifted(vec3 p) { return vec4(p, 1.0); }\n"));
        // The include is relative to the file that holds it: "../Shared.glsl" from Mesh leads to
        // the folder's root. GLSL accepts #include here only because the extension line asks for
        // it.
        ASSERT_TRUE(mDir.write("Mesh/vertex_program.vert",
                               "#version 450\n#extension GL_GOOGLE_include_directive : require\n"
                               "#include \"../Shared.glsl\"\n"
                               "layout(location = 0) in vec3 aPosition;\n"
                               "void main() { gl_Position = lifted(aPosition); }\n"));
        ASSERT_TRUE(mDir.write("Mesh/fragment_program.frag",
                               "#version 450\nlayout(location = 0) out vec4 oColor;\n"
                               "void main() { oColor = vec4(1.0); }\n"));
        ASSERT_TRUE(mDir.write("Mesh/broken.frag",
                               "#version 450\nlayout(location = 0) out vec4 oColor;\n"
                               "void main() { oColor = vec4(1.0) * missing; }\n"));
        // Nowhere.glsl is never written, so the failure comes from resolving the include, not from
        // the GLSL itself.
        ASSERT_TRUE(mDir.write("Mesh/lost.vert",
                               "#version 450\n#extension GL_GOOGLE_include_directive : require\n"
                               "#include \"Nowhere.glsl\"\nvoid main() {}\n"));
    }
    // Fixes the source name that starts every message, and the folder that the paths in the
    // library text are relative to.
    bool compile(const std::string& text, std::string& code, std::string& bytes, std::string& error)
    {
        return compileProgramLibrary(text, "Mesh.library", mDir.path(), code, bytes, error);
    }

    Kiv::Testing::TempDir mDir;
};

// Compiles a library and splits the result with the platform's own parser, as the material tests
// do with the shader reader.
TEST_F(ProgramLibrary, TheBackEndsLibraryReaderFindsBothFunctions)
{
    std::string code;
    std::string bytes;
    std::string error;
    ASSERT_TRUE(compile("code msMesh\nvertex Mesh/vertex_program.vert\nfragment Mesh/fragment_program.frag\n", code,
                        bytes, error))
        << error;
    // The code name is handed back on its own, apart from the container's bytes.
    EXPECT_EQ(code, "msMesh");
    std::vector<Kiv::Platform::LibraryRecord> records;
    ASSERT_TRUE(Kiv::Platform::parseLibraryContainer(bytes.data(), bytes.size(), records, error)) << error;
    ASSERT_EQ(records.size(), 2u);
    // A function is named after its file, without folder or extension: "Mesh/vertex_program.vert"
    // becomes "vertex_program". Renaming a GLSL file therefore renames the function in the
    // library.
    EXPECT_EQ(records[0].name, "vertex_program");
    EXPECT_EQ(records[0].type, Kiv::Platform::kMTLFunctionTypeVertex);
    EXPECT_EQ(records[1].name, "fragment_program");
    EXPECT_EQ(records[1].type, Kiv::Platform::kMTLFunctionTypeFragment);
    for (const Kiv::Platform::LibraryRecord& record : records) {
        ASSERT_FALSE(record.words.empty());
        // The first word of a SPIR-V module is this magic number. Comparing whole words checks the
        // byte order as well: swapped bytes would read 0x03022307 and fail.
        EXPECT_EQ(record.words[0], 0x07230203u) << "not SPIR-V";
    }
}

TEST_F(ProgramLibrary, ALibraryIsPackedUnderItsCodeName)
{
    // The entry's path and the library's code name differ on purpose, to show which of them
    // decides the packed path.
    ManifestEntry entry{ContentKind::Library, "Shaders/Mesh.library"};
    entry.folder = mDir.path();
    std::vector<ContentFile> files;
    std::string error;
    ASSERT_TRUE(contentFiles(entry,
                             "code msMesh\nvertex Mesh/vertex_program.vert\nfragment Mesh/fragment_program.frag\n",
                             files, error))
        << error;
    ASSERT_EQ(files.size(), 1u);
    // The path is built from the "code" line, not from "Shaders/Mesh.library".
    EXPECT_EQ(files[0].path, "ms/msMesh");
    EXPECT_TRUE(files[0].named);
}

TEST_F(ProgramLibrary, BadSourcesAreReportedWithTheirLine)
{
    const std::string good = "code msMesh\nvertex Mesh/vertex_program.vert\nfragment Mesh/fragment_program.frag\n";
    // In the row with a.vert and b.vert neither file exists, yet the repeated key is what gets
    // reported: the lines are all checked before a file is opened. "Mesh/../../x.frag" goes down
    // one folder and up two, so it ends outside the source's folder although it starts inside.
    const BadSource cases[] = {
        {"code msMesh\nshade Mesh/x.frag\n", "Mesh.library:2: unknown key \"shade\""},
        {"code\n", "Mesh.library:1: \"code\" needs a value"},
        {"code m\n", "Mesh.library:1: \"m\" is not a code name (2 to 63 letters, digits or '_')"},
        {"code msMesh\ncode msMesh\n", "Mesh.library:2: the code is given twice"},
        {"code msMesh extra\n", "Mesh.library:1: unexpected \"extra\""},
        {"code msMesh\nvertex a.vert\nvertex b.vert\n", "Mesh.library:3: the vertex function is given twice"},
        {"vertex Mesh/vertex_program.vert\nfragment Mesh/fragment_program.frag\n", "Mesh.library: no code"},
        {"code msMesh\nvertex Mesh/vertex_program.vert\n", "Mesh.library: no fragment function"},
        {"code msMesh\nvertex /etc/vertex.vert\n", "Mesh.library:2: \"/etc/vertex.vert\" is not a file inside this source's folder"},
        {"code msMesh\nfragment Mesh/../../x.frag\n",
         "Mesh.library:2: \"Mesh/../../x.frag\" is not a file inside this source's folder"},
    };
    for (const BadSource& bad : cases) {
        SCOPED_TRACE(bad.mpText);
        std::string code;
        std::string bytes;
        std::string error;
        EXPECT_FALSE(compile(bad.mpText, code, bytes, error));
        EXPECT_EQ(error, bad.mpError);
    }

    // Shared by the compiles below, each of which must replace the message of the one before.
    std::string code;
    std::string bytes;
    std::string error;
    // A file that is not there, by the line naming it.
    EXPECT_FALSE(compile("code msMesh\nvertex Mesh/vertex_program.vert\nfragment Mesh/none.frag\n", code, bytes,
                         error));
    // The line is the one in the library source, while the path is the full one on disk, not the
    // relative one as written.
    EXPECT_EQ(error, "Mesh.library:3: cannot read \"" + mDir.file("Mesh/none.frag") + "\"");
    // The compiler's own message, naming the GLSL file and its line.
    EXPECT_FALSE(compile("code msMesh\nvertex Mesh/vertex_program.vert\nfragment Mesh/broken.frag\n", code, bytes,
                         error));
    // rfind with position 0 tests only whether the message starts with this text. What follows is
    // the GLSL compiler's own wording, so it is searched for key parts and not compared whole.
    EXPECT_EQ(error.rfind("Mesh.library:3: Mesh/broken.frag does not compile: ", 0), 0u) << error;
    // This 3 is the line within broken.frag; the 3 in the prefix is the fragment line of the
    // library source. They are equal only by chance.
    EXPECT_NE(error.find(mDir.file("Mesh/broken.frag") + ":3:"), std::string::npos) << error;
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
    // An include that is not there.
    EXPECT_FALSE(
        compile("code msMesh\nvertex Mesh/lost.vert\nfragment Mesh/fragment_program.frag\n", code, bytes, error));
    EXPECT_EQ(error.rfind("Mesh.library:2: Mesh/lost.vert does not compile: ", 0), 0u) << error;
    EXPECT_NE(error.find("Nowhere.glsl"), std::string::npos) << error;
    // The good source still compiles after them.
    EXPECT_TRUE(compile(good, code, bytes, error)) << error;
}

} // namespace
