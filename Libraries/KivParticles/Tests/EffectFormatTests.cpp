/*
 * Compiles small JSON effects with the test compiler and reads the bytes back through the cursor
 * and field readers of EffectFormat, so that writer and reader are held to one layout: a 63-byte
 * header, the effect's 24-byte parameters, then the emitters with their own records. Other tests
 * hand the completeness check shortened and overcounted data, read a material name that has no
 * terminator, and pin the compiler's refusals with their messages. Several offsets and strides are
 * written here as plain numbers, so a change to a record's size has to be carried into them.
 */
#include "KivParticles/EffectFormat.h"

#include "KivBase/Hash/Lookup2.h"
#include "Testing/EffectWriter.h"
#include "Testing/SourceTree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace Format = Kiv::Particles::EffectFormat;

namespace {

// Two emitters of different sizes after two effect parameters.
constexpr char kTwoEmitters[] = R"({
  "position": [1, 2, 3], "culling": 2,
  "parameters": [{"name": "Color", "value": [1, 0.5, 0.25], "code": 5}, {"name": "Alpha", "value": 0.5}],
  "emitters": [
    {"render": 4, "segments": 7, "material": "Materials/Trail.mat", "condition": 1, "startDelay": 0.25,
     "parameters": [{"name": "Radius", "value": 2}], "lateParameters": [{"name": "SizeXY", "value": [1, 2]}],
     "spawners": [{"shape": "cone", "spread": 30}, {"shape": "ring", "ringDirection": true}],
     "attractors": [{"position": [0, 1, 0]}]},
    {"render": 9, "duration": 2, "spawners": [{"shape": "rectangle"}]}
  ]})";

// A refused source is reported with EXPECT, because ASSERT cannot be used in a function that
// returns a value. The caller then gets an empty vector, which its own size or completeness
// assertion stops on.
std::vector<uint8_t> compiled(const char* source)
{
    std::string error;
    std::vector<uint8_t> bytes = Kiv::Testing::compileEffectBytes(source, &error);
    EXPECT_FALSE(bytes.empty()) << error;
    return bytes;
}

// Reads in binary mode so that line ends arrive unchanged; a file that cannot be opened gives an
// empty string.
std::string readSource(const std::string& relative)
{
    std::ifstream in(Kiv::Testing::sourcePath(relative), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(EffectFormat, TheCursorWalksTheRecordsTheCompilerWrote)
{
    const std::vector<uint8_t> bytes = compiled(kTwoEmitters);
    // The arguments are the counts of parameters, spawners and attractors. The two parameter
    // groups are counted together, so Radius and SizeXY make 2.
    const uint64_t first = Format::emitterBytes(2, 2, 1);
    const uint64_t second = Format::emitterBytes(0, 1, 0);
    // 63 + 48 + 845 + 618 = 1574 bytes. This has to stop the test when it fails, since the reads
    // below use fixed strides into the same bytes.
    ASSERT_EQ(bytes.size(), 63 + 2 * 24 + first + second);
    EXPECT_EQ(first, 459u + 48u + 318u + 20u);

    Format::EffectCursor cursor(bytes.data(), uint32_t(bytes.size()));
    const uint8_t* header = cursor.header();
    ASSERT_NE(header, nullptr);
    float position[3];
    Format::readFloats(header, Format::Transform::kPosition, position, 3);
    EXPECT_EQ(position[2], 3.0f);
    // The source gives no scale, so this reads the default of the second component.
    EXPECT_EQ(Format::readF32(header, Format::Transform::kScale + 4), 1.0f);
    EXPECT_EQ(Format::readU8(header, Format::Header::kCullingMode), 2u);
    const uint8_t* parameters;
    uint32_t count;
    ASSERT_TRUE(cursor.parameters(parameters, count));
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(Format::readU32(parameters, Format::Parameter::kNameHash),
              Kiv::Base::hashLookup2("Color", 0x12345678u));
    EXPECT_EQ(Format::readU8(parameters, Format::Parameter::kCount), 3u);
    EXPECT_EQ(Format::readU8(parameters, Format::Parameter::kCode), 5u);
    // Parameter records are 24 bytes apart, so this is Alpha, whose value is a bare number and not
    // an array.
    EXPECT_EQ(Format::readF32(parameters + 24, Format::Parameter::kValue), 0.5f);
    EXPECT_EQ(cursor.offset(), 63u + 48u) << "the first emitter follows the effect's parameters";

    Format::EmitterRecords emitter;
    ASSERT_TRUE(cursor.nextEmitter(emitter));
    EXPECT_EQ(emitter.mParameterCount, 2u);
    EXPECT_EQ(emitter.mSpawnerCount, 2u);
    EXPECT_EQ(emitter.mAttractorCount, 1u);
    EXPECT_EQ(Format::readU8(emitter.mFixed, Format::Emitter::kRenderKind), 4u);
    EXPECT_EQ(Format::readU16(emitter.mFixed, Format::Emitter::kSegments), 7u);
    EXPECT_EQ(Format::readU8(emitter.mFixed, Format::Emitter::kCondition), 1u);
    EXPECT_EQ(Format::readF32(emitter.mFixed, Format::Emitter::kStartDelay), 0.25f);
    // A source without a duration is written as -1, the value an endless emitter has.
    EXPECT_EQ(Format::readF32(emitter.mFixed, Format::Emitter::kDuration), -1.0f);
    EXPECT_EQ(Format::readF32(emitter.mFixed, Format::Emitter::kLight + 32), 0.1f) << "the light value's default";
    char material[Format::Emitter::kMaterialBytes];
    // The returned length leaves out the terminator.
    EXPECT_EQ(Format::readMaterialName(emitter.mFixed, material), 19u);
    EXPECT_STREQ(material, "Materials/Trail.mat");
    EXPECT_EQ(Format::readU32(emitter.mParameters + 24, Format::Parameter::kNameHash),
              Kiv::Base::hashLookup2("SizeXY", 0x12345678u))
        << "the late parameters follow the first group";
    EXPECT_EQ(Format::readU8(emitter.mSpawners, Format::Spawner::kShape), 0u);
    // Spawner records are 159 bytes apart; the second one is the ring, whose ringDirection sets
    // the shape flag checked next.
    EXPECT_EQ(Format::readU8(emitter.mSpawners + 159, Format::Spawner::kShape), 2u);
    EXPECT_EQ(Format::readU8(emitter.mSpawners + 159, Format::Spawner::kShapeFlag), 1u);
    // A plain number in the source becomes a constant kernel, so the spread of 30 is stored as the
    // identifier of a kernel text and not as a float. The cone gives nothing for the next slot,
    // which stays 0.
    EXPECT_EQ(Format::readU64(emitter.mSpawners, Format::Spawner::kShapeKernels),
              Kiv::Testing::effectKernelIdentifier("constant 1 30"));
    EXPECT_EQ(Format::readU64(emitter.mSpawners, Format::Spawner::kShapeKernels + 8), 0u);
    EXPECT_EQ(Format::readF32(emitter.mAttractors, Format::Attractor::kPosition + 4), 1.0f);

    ASSERT_TRUE(cursor.nextEmitter(emitter));
    EXPECT_EQ(Format::readU8(emitter.mFixed, Format::Emitter::kRenderKind), 9u);
    EXPECT_EQ(Format::readF32(emitter.mFixed, Format::Emitter::kDuration), 2.0f);
    // Ending exactly on the size shows that the cursor stepped over each record of the last
    // emitter, its spawner included, though the test did not read that one.
    EXPECT_EQ(cursor.offset(), bytes.size());
    EXPECT_FALSE(cursor.nextEmitter(emitter)) << "nothing is left";
}

TEST(EffectFormat, EveryTruncationIsRefusedWithoutAReadPastTheData)
{
    const std::vector<uint8_t> files[] = {compiled(kTwoEmitters),
                                          compiled(readSource("Testing/Effects/KernelFamilies.fx.json").c_str())};
    for (const std::vector<uint8_t>& bytes : files) {
        ASSERT_TRUE(Format::isCompleteEffect(bytes.data(), uint32_t(bytes.size())));
        // The full length is left out of the loop, as it is the one size that must be accepted.
        // The ASSERT inside ends the test at the first accepted prefix and names its size.
        for (size_t size = 0; size < bytes.size(); ++size) {
            // Each prefix in a block of its own size, so that the address
            // sanitizer reports any read past it.
            std::unique_ptr<uint8_t[]> prefix(new uint8_t[size ? size : 1]);
            std::memcpy(prefix.get(), bytes.data(), size);
            ASSERT_FALSE(Format::isCompleteEffect(prefix.get(), uint32_t(size))) << size << " of " << bytes.size();
        }
        // Completeness asks whether the records fit in the data, not whether they fill it.
        std::vector<uint8_t> longer = bytes;
        longer.push_back(0xab);
        EXPECT_TRUE(Format::isCompleteEffect(longer.data(), uint32_t(longer.size()))) << "bytes past the end are kept";
    }
    EXPECT_FALSE(Format::isCompleteEffect(nullptr, 100));

    // Counts that claim more than is there, on every count byte.
    const std::vector<uint8_t> good = compiled(kTwoEmitters);
    // The first emitter starts at 111, after the header and two parameters of 24 bytes.
    const uint32_t firstEmitter = 63 + 48;
    const uint32_t countBytes[] = {Format::Header::kParameterCount, Format::Header::kEmitterCount,
                                   firstEmitter + Format::Emitter::kSpawnerCount,
                                   firstEmitter + Format::Emitter::kAttractorCount,
                                   firstEmitter + Format::Emitter::kParameterCount1,
                                   firstEmitter + Format::Emitter::kParameterCount2};
    for (uint32_t at : countBytes) {
        std::vector<uint8_t> bad = good;
        // A count of 255 cannot fit in the 1574 bytes: even the smallest records, attractors of 20
        // bytes, would need 5100. A fresh copy for each offset keeps one bad count from hiding
        // another.
        bad[at] = 0xff;
        EXPECT_FALSE(Format::isCompleteEffect(bad.data(), uint32_t(bad.size()))) << at;
    }
}

TEST(EffectFormat, AMaterialNameWithoutTerminatorIsCutInsideItsRecord)
{
    // With no zero byte anywhere in the record, the reader has to stop by length: 259 characters
    // and then the terminator it adds itself.
    std::vector<uint8_t> record(Format::Emitter::kSize, 'x');
    char name[Format::Emitter::kMaterialBytes];
    EXPECT_EQ(Format::readMaterialName(record.data(), name), 259u);
    EXPECT_EQ(std::strlen(name), 259u);
    record[Format::Emitter::kMaterial] = 0;
    EXPECT_EQ(Format::readMaterialName(record.data(), name), 0u);
    EXPECT_STREQ(name, "");
}

TEST(EffectFormat, TheCompilerRefusesWhatTheRecordsCannotHold)
{
    // One byte more than the 259 a record can hold beside its terminator.
    const std::string longName(260, 'm');
    const std::string tooLong = R"({"emitters": [{"material": ")" + longName + R"("}]})";
    // The output starts with a known text, so a refusal that had already written part of its
    // result would show in the checks below.
    std::string bytes = "untouched", error;
    EXPECT_FALSE(Kiv::Testing::compileEffect(tooLong, bytes, error));
    EXPECT_EQ(error, "emitters[0].material: is longer than 259 bytes");
    EXPECT_EQ(bytes, "untouched");
    EXPECT_FALSE(Kiv::Testing::compileEffect("{", bytes, error));
    // Compares just the start of the message, leaving the rest of its wording open.
    EXPECT_EQ(error.rfind("effect: not JSON", 0), 0u) << error;
    EXPECT_FALSE(Kiv::Testing::compileEffect(R"({"parameters": [{"name": "A", "value": [1, 2, 3, 4, 5]}]})", bytes, error));
    EXPECT_EQ(error, "effect.parameters[0].value: is not 1 to 4 numbers");
    // The key times run 1 then 0, and the message names the second key, the one that breaks the
    // order.
    EXPECT_FALSE(Kiv::Testing::compileEffect(R"({"emitters": [{"spin": {"kernel": "curve", "keys": [[1, 0], [0, 1]]}}]})",
                                             bytes, error));
    EXPECT_EQ(error, "emitters[0].spin.keys[1]: keys must have increasing finite times");
    EXPECT_EQ(bytes, "untouched");

    // A raw identifier is written as given and adds no kernel.
    std::vector<Kiv::Testing::EffectKernel> kernels;
    ASSERT_TRUE(Kiv::Testing::compileEffect(R"({"emitters": [{"drag": {"kernel": "id", "value": "0x1234"},
                                                               "spin": 2}]})",
                                            bytes, error, &kernels))
        << error;
    // This effect has no parameters of its own, so its first emitter follows the 63-byte header
    // directly.
    EXPECT_EQ(Format::readU64(reinterpret_cast<const uint8_t*>(bytes.data()) + 63, Format::Emitter::kStageKernels),
              0x1234u);
    // The one kernel listed comes from the spin of 2; the drag was given as an identifier and has
    // no text to list.
    ASSERT_EQ(kernels.size(), 1u);
    EXPECT_EQ(kernels[0].mText, "constant 1 2");
}
