/*
 * Checks the compiler that turns text bone lists into skeleton files, from refused sources to a
 * file read back by the engine. Control runs from source text through compileSkeleton to either an
 * error string or bytes, and good bytes go on to AnimSkeleton::read. The manifest path is then
 * held to the same bytes and the same errors as a direct compile. The tests share no state, and
 * each one builds its own source.
 */
#include "KivBase/Hash/Fnv1a.h"
#include "KivRasterizer/Animation/AnimSkeleton.h"
#include "Tools/kivdata/ContentBuild.h"
#include "Tools/kivdata/Manifest.h"
#include "Tools/kivdata/SkeletonSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Kiv::Tools;
using Kiv::Rasterizer::AnimSkeleton;

namespace {

struct Bad {
    const char* source;
    const char* error;
};

TEST(SkeletonSource, BadSourcesAreRefusedWithTheirPlace)
{
    const Bad cases[] = {
        {"", "s: no bones"},
        {"# only a comment\n", "s: no bones"},
        {"joint root - 0 0 0\n", "s:1: unknown line \"joint\""},
        {"bone root\n", "s:1: a bone needs a name and a parent"},
        {"bone root - 0 0\n", "s:1: a bone needs x y z"},
        {"bone root - 0 0 x\n", "s:1: \"x\" is not a number within -1000 to 1000"},
        {"bone root - 0 0 1001\n", "s:1: \"1001\" is not a number within -1000 to 1000"},
        {"bone root - 0 0 nan\n", "s:1: \"nan\" is not a number within -1000 to 1000"},
        {"bone root - 0 0 0 4\n", "s:1: unexpected \"4\""},
        {"bone hips root 0 1 0\n", "s:1: the first bone is the root: its parent is \"-\""},
        {"bone root - 0 0 0\nbone other - 0 0 0\n", "s:2: bone \"other\" has no parent; only the first bone is the root"},
        {"bone root - 0 0 0\nbone arm hand 0 0 0\nbone hand root 0 0 0\n",
         "s:2: parent \"hand\" is not a bone named above"},
        {"bone root - 0 0 0\nbone arm root 0 0 0\nbone arm root 1 0 0\n", "s:3: bone \"arm\" is named twice"},
        {"bone root - 0 0 0\nbone root root 0 0 0\n", "s:2: bone \"root\" is named twice"},
    };
    for (const Bad& bad : cases) {
        SCOPED_TRACE(bad.source);
        std::string file = "untouched";
        std::string error;
        EXPECT_FALSE(compileSkeleton(bad.source, "s", file, error));
        // The whole message is compared, so a change of wording in the compiler has to be made
        // here too.
        EXPECT_EQ(error, bad.error);
    }
    std::string many = "bone b0 - 0 0 0\n";
    for (uint32_t i = 1; i <= kMaxSkeletonBones; ++i)
        many += "bone b" + std::to_string(i) + " b" + std::to_string(i - 1) + " 0 1 0\n";
    std::string file;
    std::string error;
    EXPECT_FALSE(compileSkeleton(many, "s", file, error));
    EXPECT_EQ(error, "s:257: more than 256 bones");
}

// The engine's skeleton reader takes the file: names hashed as bones are
// looked up, parents as written, and each bone's inverse bind undoing the
// offsets of its whole chain.
TEST(SkeletonSource, TheFileReadsBackThroughTheEnginesSkeletonReader)
{
    const std::string source = "# a small body\n"
                               "bone root - 0 0 0\n"
                               "bone hips root 0 0.75 0\n"
                               "bone spine hips 0 0.45 0   # shoulders\n"
                               "bone arm spine 0.42 0 0\n"
                               "bone leg hips -0.15 0 0\n";
    std::string file;
    std::string error;
    ASSERT_TRUE(compileSkeleton(source, "s", file, error)) << error;
    AnimSkeleton skeleton{0, 0, nullptr, nullptr, nullptr};
    const char* reason = nullptr;
    ASSERT_TRUE(AnimSkeleton::read(&skeleton, reinterpret_cast<const uint8_t*>(file.data()), file.size(), &reason))
        << reason;
    // Stops the test on a wrong count, since the loop below indexes the skeleton's arrays up to 4.
    ASSERT_EQ(skeleton.mBoneCount, 5u);
    const uint16_t parents[5] = {AnimSkeleton::kNoBone, 0, 1, 2, 1};
    const char* names[5] = {"root", "hips", "spine", "arm", "leg"};
    // Each row is the sum of the offsets from the root down. The arm has x 0.42 and y 0.75 + 0.45
    // = 1.2, while the leg hangs from the hips and so stays at y 0.75.
    const float chains[5][3] = {{0, 0, 0}, {0, 0.75f, 0}, {0, 1.2f, 0}, {0.42f, 1.2f, 0}, {-0.15f, 0.75f, 0}};
    for (uint16_t b = 0; b < 5; ++b) {
        SCOPED_TRACE(names[b]);
        EXPECT_EQ(skeleton.mpParents[b], parents[b]);
        // The index found must equal the bone's place in the source, because the parents are
        // written as such indices too.
        EXPECT_EQ(AnimSkeleton::findBone(&skeleton, AnimSkeleton::hashBoneName(names[b])), b);
        // No bone is turned, so undoing a chain is just its negated sum: the spine expects y -1.2.
        // The tolerance allows for rounding when the offsets are added.
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(skeleton.mpInverseBind[b].mTranslation[c], -chains[b][c], 1e-6f);
        EXPECT_FLOAT_EQ(skeleton.mpInverseBind[b].mRotation[3], 1.0f);
    }
    // Comes last because the checks above still read through the skeleton's pointers.
    AnimSkeleton::clear(&skeleton);
}

TEST(SkeletonSource, TheManifestKindPacksTheFileUnderItsPath)
{
    std::vector<ManifestEntry> entries;
    std::string error;
    ASSERT_TRUE(parseManifest("skeleton Skeletons/Hero.skeleton\n", "m", entries, error)) << error;
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].kind, ContentKind::Skeleton);
    // An option that other kinds may accept is refused for this one, with the manifest's own name
    // and line in the message.
    EXPECT_FALSE(parseManifest("skeleton Skeletons/Hero.skeleton key=3\n", "m", entries, error));
    EXPECT_EQ(error, "m:1: option \"key=3\" does not apply to skeleton");

    const std::string source = "bone root - 0 0 0\nbone hips root 0 1 0\n";
    std::string file;
    // Compiled under the same name as the entry's path, to give the reference bytes for the
    // comparison below.
    ASSERT_TRUE(compileSkeleton(source, "Skeletons/Hero.skeleton", file, error)) << error;
    const ManifestEntry entry{ContentKind::Skeleton, "Skeletons/Hero.skeleton", false, 0, 1};
    std::vector<ContentFile> files;
    ASSERT_TRUE(contentFiles(entry, source, files, error)) << error;
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].path, "Skeletons/Hero.skeleton");
    EXPECT_EQ(files[0].bytes, file);
    // Without the root line, hips comes first yet names a parent. The message starts with the
    // entry's path, which shows that the path is passed on as the source's name.
    EXPECT_FALSE(contentFiles(entry, "bone hips root 0 1 0\n", files, error));
    EXPECT_EQ(error, "Skeletons/Hero.skeleton:1: the first bone is the root: its parent is \"-\"");
}

} // namespace
