/*
 * Checks the clip compiler from source text to sampled pose, with skeleton sources served from
 * memory instead of disk. One test compares the exact error messages for bad sources. Two others
 * compile a clip, take the record out of the packed item with clipRecordOf and sample it with the
 * engine's decoder, comparing against poses worked out by hand. The last goes through the manifest
 * and the content build instead of calling compileClip directly.
 */
#include "KivRasterizer/Animation/AnimClip.h"
#include "Tools/kivdata/ClipSource.h"
#include "Tools/kivdata/ContentBuild.h"
#include "Tools/kivdata/Manifest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace Kiv::Tools;
using Kiv::Rasterizer::AnimTransform;

namespace {

// The order of these lines fixes the pose indices the tests use: 0 is root, 1 is hips, 2 is leg.
// The numbers are offsets from the parent, so hips rests at y 1 and leg at x 0.2.
constexpr char kSkeleton[] = "bone root - 0 0 0\n"
                             "bone hips root 0 1 0\n"
                             "bone leg hips 0.2 0 0\n";

// The sources beside the clip, by the path it names them.
SourceFileReader files(std::map<std::string, std::string> texts)
{
    // The lambda holds its own copy of the map, so the reader outlives the argument it was made
    // from. Paths are matched as exact strings, just as the clip writes them, and an unlisted path
    // acts as an unreadable file.
    return [texts](const std::string& path, std::string& text) {
        const auto found = texts.find(path);
        if (found == texts.end())
            return false;
        text = found->second;
        return true;
    };
}

const SourceFileReader kBeside = files({{"../Skeletons/Body.skeleton", kSkeleton}});

struct Bad {
    const char* source;
    const char* error;
};

TEST(ClipSource, BadSourcesAreRefusedWithTheirPlace)
{
    const std::string head = "skeleton ../Skeletons/Body.skeleton\nrate 10\nkeys 20\n";
    // Several cases lack a skeleton and still expect the error of a later kind of line: a bad
    // value is reported as its line is read, ahead of the check that all three settings are
    // present.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "c: a clip needs \"skeleton\", \"rate\" and \"keys\""},
        {"rate 10\nkeys 20\n", "c: a clip needs \"skeleton\", \"rate\" and \"keys\""},
        {"skeleton ../Skeletons/None.skeleton\n", "c:1: cannot read the skeleton \"../Skeletons/None.skeleton\""},
        {"skeleton /Skeletons/Body.skeleton\n", "c:1: the skeleton's path is relative to this source's folder"},
        {"skeleton\n", "c:1: \"skeleton\" needs a path"},
        {"rate 0\n", "c:1: \"0\" is not a whole number from 1 to 120"},
        {"rate 121\n", "c:1: \"121\" is not a whole number from 1 to 120"},
        {"rate -3\n", "c:1: \"-3\" is not a whole number from 1 to 120"},
        {"keys 1\n", "c:1: \"1\" is not a whole number from 2 to 4096"},
        {"keys 8 9\n", "c:1: unexpected \"9\""},
        {"rate 10\nrate 10\n", "c:2: \"rate\" is given twice"},
        {"turn hips 1 0 0 10 1\n", "c:1: \"skeleton\", \"rate\" and \"keys\" come before the motions"},
        {head + "turn hips 1 0 0 10 1\nkeys 4\n", "c:5: \"keys\" is given twice"},
        {head + "spin hips 1 0 0 10 1\n", "c:4: unknown line \"spin\""},
        {head + "turn tail 1 0 0 10 1\n", "c:4: the skeleton has no bone \"tail\""},
        {head + "turn hips 0 0 0 10 1\n", "c:4: the axis of a turn is not zero"},
        {head + "turn hips 1 0 0 10\n", "c:4: \"turn\" needs a whole number"},
        {head + "turn hips 1 0 0 10 0\n", "c:4: \"0\" is not a whole number from 1 to 64"},
        {head + "turn hips 1 0 0 10 1.5\n", "c:4: \"1.5\" is not a whole number from 1 to 64"},
        {head + "turn hips 1 0 0 10 1 400\n", "c:4: \"400\" is not a phase within -360 to 360"},
        {head + "turn hips 1 0 0 10 1 0 7\n", "c:4: unexpected \"7\""},
        {head + "move hips 0 x 0 1\n", "c:4: \"x\" is not a number within -1000 to 1000"},
        {head + "move hips 0 1\n", "c:4: \"move\" needs more numbers"},
    };
    for (const auto& [source, expected] : cases) {
        SCOPED_TRACE(source);
        std::string item;
        std::string error;
        EXPECT_FALSE(compileClip(source, "c", kBeside, item, error));
        EXPECT_EQ(error, expected);
    }
    // A bad skeleton is reported at its own place.
    std::string item;
    std::string error;
    // The reported name is the clip's folder joined with the path as written, ".." included, and
    // the line number counts in the skeleton. Its second line fails because parent "b" was not
    // named before.
    EXPECT_FALSE(compileClip("skeleton ../Skeletons/Bad.skeleton\n", "Animations/c.clip",
                             files({{"../Skeletons/Bad.skeleton", "bone root - 0 0 0\nbone a b 0 0 0\n"}}), item,
                             error));
    EXPECT_EQ(error, "Animations/../Skeletons/Bad.skeleton:2: parent \"b\" is not a bone named above");
}

// The clip record inside an "animData" item: the payload after the 32-byte
// header holds one record {duration, encoding, length, data}.
struct ClipRecord {
    bool ok = false;
    float duration = 0.0f;
    // Starts at a value the tests do not expect, so a record that was never filled in cannot pass
    // for encoding 0.
    uint8_t encoding = 0xFF;
    std::string data;
};

ClipRecord clipRecordOf(const std::string& item)
{
    ClipRecord record;
    // The 48 bytes are the header and the record's fixed fields, so the reads below, which end at
    // offset 47, stay inside the item.
    if (item.size() < 32 + 16 || item.compare(0, 4, "RSC0") != 0)
        return record;
    uint32_t count = 0;
    uint32_t length = 0;
    std::memcpy(&count, item.data() + 32, 4);
    std::memcpy(&record.duration, item.data() + 36, 4);
    record.encoding = uint8_t(item[40]);
    std::memcpy(&length, item.data() + 44, 4);
    // The size must match exactly, so both a cut-off record and stray bytes after the data leave
    // ok false.
    if (count != 1 || item.size() != 48 + size_t(length))
        return record;
    record.data = item.substr(48);
    record.ok = true;
    return record;
}

// The clip's keys sample through the engine's own decoder: every bone at
// its bind offset, the turned and moved bones by the sine the source asks
// for, and the loop closing on the first key.
TEST(ClipSource, TheClipSamplesThroughTheEnginesDecoder)
{
    // 20 keys at 10 a second make a loop of 2 seconds. The leg swings once in it, up to 30
    // degrees, and the hips bob twice, starting at phase 90: y is 1 + 0.1 * sin(90) = 1.1 at the
    // start and 1 + 0.1 * sin(270) = 0.9 half a second in.
    const std::string source = "skeleton ../Skeletons/Body.skeleton\n"
                               "rate 10\n"
                               "keys 20   # two seconds\n"
                               "turn leg 1 0 0 30 1\n"
                               "move hips 0 0.1 0 2 90\n";
    std::string item;
    std::string error;
    ASSERT_TRUE(compileClip(source, "c", kBeside, item, error)) << error;
    const ClipRecord record = clipRecordOf(item);
    ASSERT_TRUE(record.ok);
    EXPECT_FLOAT_EQ(record.duration, 2.0f);
    ASSERT_EQ(record.encoding, 0);
    const auto* data = reinterpret_cast<const uint8_t*>(record.data.data());
    const char* reason = nullptr;
    // The sampling call below takes no data size, so the layout is checked against the size first.
    ASSERT_TRUE(Kiv::Rasterizer::animClipLayoutFits(data, uint32_t(record.data.size()), 0, &reason)) << reason;
    const auto sample = Kiv::Rasterizer::animSampleAllOf(0);
    ASSERT_NE(sample, nullptr);

    struct At {
        float time;
        float legDegrees; // about x
        float hipsY;
    };
    const double pi = 3.14159265358979323846;
    // The last row falls midway between the keys at 0.2 and 0.3 seconds. Their leg angles, 30 *
    // sin(0.2 pi) and 30 * sin(0.3 pi), average to about 20.95 degrees, and their hip offsets,
    // about +0.031 and -0.031, cancel to leave 1.0.
    const At times[] = {{0.0f, 0.0f, 1.1f}, {0.5f, 30.0f, 0.9f}, {1.0f, 0.0f, 1.1f}, {1.5f, -30.0f, 0.9f},
                        {2.0f, 0.0f, 1.1f},
                        {0.25f, float(15.0 * (std::sin(0.2 * pi) + std::sin(0.3 * pi))), 1.0f}};
    for (const At& at : times) {
        SCOPED_TRACE(at.time);
        AnimTransform pose[3];
        sample(data, true, pose, at.time);
        EXPECT_FLOAT_EQ(pose[0].mTranslation[1], 0.0f);
        EXPECT_FLOAT_EQ(pose[0].mRotation[3], 1.0f);
        EXPECT_NEAR(pose[1].mTranslation[1], at.hipsY, 1e-5f);
        EXPECT_NEAR(pose[2].mTranslation[0], 0.2f, 1e-6f);
        // Keys lie on the grid; the quarter second blends two keys.
        const float half = float(double(at.legDegrees) * pi / 360.0);
        // A blend of two rotations need not land exactly on the mean of their angles, hence the
        // wider tolerance there. A quaternion holds the half angle, so 30 degrees is compared as
        // sin(15) and cos(15).
        const float tolerance = at.time == 0.25f ? 1e-3f : 1e-5f;
        EXPECT_NEAR(pose[2].mRotation[0], std::sin(half), tolerance);
        EXPECT_NEAR(pose[2].mRotation[3], std::cos(half), tolerance);
        EXPECT_NEAR(pose[1].mRotation[3], 1.0f, 1e-6f);
    }
}

TEST(ClipSource, TurnsOfOneBoneComposeInSourceOrder)
{
    // Four keys at 4 a second make a loop of one second, so the sample at 0.25 falls on the second
    // key and no blending disturbs the result.
    const std::string head = "skeleton ../Skeletons/Body.skeleton\nrate 4\nkeys 4\n";
    std::string item;
    std::string error;
    // A quarter of the loop in, both swings stand at their full angle:
    // 90 degrees about x, then 90 about y.
    ASSERT_TRUE(compileClip(head + "turn leg 1 0 0 90 1\nturn leg 0 1 0 90 1\n", "c", kBeside, item, error))
        << error;
    const ClipRecord record = clipRecordOf(item);
    ASSERT_TRUE(record.ok);
    AnimTransform pose[3];
    Kiv::Rasterizer::animSampleAllOf(0)(reinterpret_cast<const uint8_t*>(record.data.data()), true, pose, 0.25f);
    // y(90) after x(90).
    const float expected[4] = {0.5f, 0.5f, -0.5f, 0.5f};
    // The sign of z tells the two orders apart: turning about y first and then about x would give
    // +0.5 there, with the other three components unchanged.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(pose[2].mRotation[i], expected[i], 1e-5f) << i;
}

TEST(ClipSource, TheManifestKindReadsTheSkeletonBesideTheSource)
{
    std::vector<ManifestEntry> entries;
    std::string error;
    ASSERT_TRUE(parseManifest("clip Animations/Idle.clip\n", "m", entries, error)) << error;
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].kind, ContentKind::Clip);
    EXPECT_FALSE(parseManifest("clip Animations/Idle.clip zlib\n", "m", entries, error));
    EXPECT_EQ(error, "m:1: option \"zlib\" does not apply to clip");

    // Without a folder of this machine there is nothing beside the source.
    ManifestEntry entry{ContentKind::Clip, "Animations/Idle.clip", false, 0, 1};
    std::vector<ContentFile> files;
    EXPECT_FALSE(contentFiles(entry, "skeleton ../Skeletons/Body.skeleton\n", files, error));
    EXPECT_EQ(error, "Animations/Idle.clip:1: cannot read the skeleton \"../Skeletons/Body.skeleton\"");
}

} // namespace
