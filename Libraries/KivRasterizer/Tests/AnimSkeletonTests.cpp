/*
 * Checks the loading, caching and use of skeleton files, from the bytes on disk to skinning
 * matrices. SkeletonTest mounts a temporary folder as a counting device, so a test can tell a load
 * from a cache hit. Skeletons come from the cache by URL and are given back with release, one
 * release for each acquire. Bind poses are turned into inverses at load time, and toModelSpace
 * followed by buildSkinMatrices uses them to skin a pose. Files that fail to load still give a
 * usable skeleton without bones.
 */
#include "KivRasterizer/Animation/AnimSkeleton.h"
#include "KivVFS/Devices/Disk/FileDeviceDisk.h"
#include "KivVFS/FileSystem.h"
#include "Testing/LogCapture.h"
#include "Testing/PackWriter.h"
#include "Testing/SkeletonWriter.h"
#include "Testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace Kiv::Rasterizer;
using Kiv::Testing::SkeletonBone;

namespace {

// A disk device that counts the files it opens.
class CountingDisk : public Kiv::VFS::FileDeviceDisk {
public:
    // The counter belongs to the test, because the device itself is handed to the file system.
    CountingDisk(const std::string& root, int* opens) : FileDeviceDisk(root.c_str(), "skel"), mpOpens(opens) {}

    Kiv::VFS::File* open(const Kiv::VFS::Url& url, int32_t mode) override
    {
        // Counted before the base class tries, so an open that fails counts as well.
        ++*mpOpens;
        return FileDeviceDisk::open(url, mode);
    }

private:
    int* mpOpens;
};

// Every test gets a new file system and an empty folder, but the skeleton cache is static and
// outlasts them.
class SkeletonTest : public testing::Test {
protected:
    void SetUp() override
    {
        Kiv::VFS::createFileSystem(false);
        ASSERT_TRUE(Kiv::VFS::getFileSystem()->addDevice(new CountingDisk(mDir.path(), &mOpens)));
    }
    void TearDown() override
    {
        // These checks must come before the file system is destroyed. They show that loading
        // closed its files and let go of its buffers, after failures too.
        EXPECT_EQ(Kiv::VFS::getFileSystem()->openFileCount(), 0u);
        EXPECT_EQ(Kiv::VFS::getFileSystem()->recordedBufferCount(), 0u);
        Kiv::VFS::destroyFileSystem();
    }

    // Writes the bytes where the URL's hashed path finds them.
    void add(const std::string& url, const std::string& bytes)
    {
        const std::string name = Kiv::Testing::PackWriter::hashedName(url);
        // The file goes into a folder named after the first two characters of its hashed name, and
        // that folder has to exist before the write.
        std::filesystem::create_directories(mDir.file(name.substr(0, 2)));
        ASSERT_TRUE(mDir.write(name.substr(0, 2) + "/" + name, bytes));
    }

    Kiv::Testing::TempDir mDir;
    int mOpens = 0;
};

TEST_F(SkeletonTest, TheCacheLoadsEachNameOnceAndFreesItWithTheLastRelease)
{
    add("skel://Rigs/hero.skel", Kiv::Testing::skeletonFile(Kiv::Testing::skeletonChain({{0, 0, 0}, {0, 1, 0}})));
    // The cache may already hold entries, so the test compares with this count and not with zero.
    const size_t before = AnimSkeletonCache::count();
    AnimSkeleton* first = AnimSkeletonCache::acquire("skel://Rigs/hero.skel");
    AnimSkeleton* second = AnimSkeletonCache::acquire("skel://Rigs/hero.skel");
    EXPECT_EQ(first, second);
    EXPECT_EQ(mOpens, 1);
    EXPECT_EQ(first->mBoneCount, 2u);
    // first and second are the same pointer held twice, so one release leaves the entry in place
    // and the other removes it.
    AnimSkeletonCache::release(first);
    EXPECT_EQ(AnimSkeletonCache::count(), before + 1);
    AnimSkeletonCache::release(second);
    EXPECT_EQ(AnimSkeletonCache::count(), before);
    AnimSkeleton* again = AnimSkeletonCache::acquire("skel://Rigs/hero.skel");
    // A second open shows that the entry was really freed and had to be read again.
    EXPECT_EQ(mOpens, 2);
    EXPECT_EQ(again->mBoneCount, 2u);
    AnimSkeleton stranger{};
    AnimSkeletonCache::release(&stranger); // not the cache's: ignored
    AnimSkeletonCache::release(again);
    EXPECT_EQ(AnimSkeletonCache::count(), before);
}

TEST_F(SkeletonTest, BindPosesBecomeModelSpaceInverses)
{
    add("skel://Rigs/chain.skel",
        Kiv::Testing::skeletonFile(Kiv::Testing::skeletonChain({{0, 0, 0}, {0, 1, 0}, {0, 1, 0}}), 0x0102));
    AnimSkeleton* skeleton = AnimSkeletonCache::acquire("skel://Rigs/chain.skel");
    ASSERT_EQ(skeleton->mBoneCount, 3u);
    EXPECT_EQ(skeleton->mHeader, 0x0102);
    // The local offsets 0, 1 and 1 add up along the chain to model heights 0, 1 and 2, and the
    // inverses negate them.
    const float expected[3] = {0.0f, -1.0f, -2.0f};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(skeleton->mpInverseBind[i].mTranslation[0], 0.0f);
        EXPECT_EQ(skeleton->mpInverseBind[i].mTranslation[1], expected[i]);
        EXPECT_EQ(skeleton->mpInverseBind[i].mTranslation[2], 0.0f);
    }
    EXPECT_EQ(AnimSkeleton::findBone(skeleton, AnimSkeleton::hashBoneName("bone2")), 2u);
    EXPECT_EQ(AnimSkeleton::findBone(skeleton, AnimSkeleton::hashBoneName("bone9")), AnimSkeleton::kNoBone);

    // The bind pose itself, taken to model space and skinned, is the identity.
    AnimTransform local[3];
    for (int i = 0; i < 3; ++i) {
        local[i] = AnimTransform::identity();
        // Repeats the bind offsets written to the file, so that the inverse bind transforms cancel
        // them exactly.
        local[i].mTranslation[1] = i == 0 ? 0.0f : 1.0f;
    }
    AnimTransform model[3];
    AnimSkeleton::toModelSpace(model, local, skeleton);
    EXPECT_EQ(model[2].mTranslation[1], 2.0f);
    float matrices[48];
    AnimSkeleton::buildSkinMatrices(matrices, model, skeleton);
    // 48 floats are three matrices of 16. Within one, the indices 0, 5, 10 and 15 are the
    // diagonal, the multiples of 5.
    for (int i = 0; i < 48; ++i)
        EXPECT_EQ(matrices[i], (i % 16) % 5 == 0 ? 1.0f : 0.0f) << i;
    AnimSkeletonCache::release(skeleton);
}

TEST(AnimSkeleton, BoneNamesHashWithSignExtendedBytes)
{
    // This is plain FNV-1a over unsigned bytes. The names used in skeletons hash through signed
    // bytes instead: 0x80 is mixed in as 0xFFFFFF80, so ASCII names agree and others differ. A
    // null name gives 0 and not the starting value.
    auto textbook = [](const char* name) {
        uint32_t hash = 0x811C9DC5u;
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p)
            hash = (hash ^ *p) * 16777619u;
        return hash;
    };
    EXPECT_EQ(AnimSkeleton::hashBoneName("a"), textbook("a"));
    EXPECT_EQ(AnimSkeleton::hashBoneName("Spine"), textbook("Spine"));
    EXPECT_EQ(AnimSkeleton::hashBoneName(""), 0u);
    EXPECT_EQ(AnimSkeleton::hashBoneName(nullptr), 0u);
    EXPECT_NE(AnimSkeleton::hashBoneName("\x80"), textbook("\x80"));
    EXPECT_NE(AnimSkeleton::hashBoneName("B\xc3\xa9"), textbook("B\xc3\xa9"));
}

TEST(AnimSkeleton, SkinningMatricesAreColumnMajorWithScaledColumns)
{
    // One bone at the origin has an identity inverse, so the matrix shows the model transform
    // alone.
    std::string file = Kiv::Testing::skeletonFile(Kiv::Testing::skeletonChain({{0, 0, 0}}));
    AnimSkeleton skeleton{};
    ASSERT_TRUE(AnimSkeleton::read(&skeleton, reinterpret_cast<const uint8_t*>(file.data()), file.size(), nullptr));
    // A quarter turn about z, scale (2, 3, 4), at (5, 6, 7).
    AnimTransform model = {{0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f)}, {5, 6, 7, 0}, {2, 3, 4, 0}};
    float m[16];
    AnimSkeleton::buildSkinMatrices(m, &model, &skeleton);
    // The turn takes x to y and y to -x. Column 0 is therefore y times 2, column 1 is -x times 3,
    // column 2 is z times 4, and the last column is the translation.
    const float expected[16] = {0, 2, 0, 0, -3, 0, 0, 0, 0, 0, 4, 0, 5, 6, 7, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m[i], expected[i], 1e-6f) << i;
    // This skeleton was read directly and not through the cache, so the test has to clear it.
    AnimSkeleton::clear(&skeleton);
}

TEST_F(SkeletonTest, MissingAndMalformedFilesGiveEmptySkeletons)
{
    const std::vector<SkeletonBone> bones = Kiv::Testing::skeletonChain({{0, 0, 0}, {0, 1, 0}, {0, 1, 0}});
    const std::string good = Kiv::Testing::skeletonFile(bones);
    std::vector<SkeletonBone> rootWithParent = bones;
    // Bone 0 must have no parent, not even itself.
    rootWithParent[0].mParent = 0;
    std::vector<SkeletonBone> ownParent = bones;
    ownParent[2].mParent = 2;
    std::vector<SkeletonBone> laterParent = bones;
    // Parents have to come before their bones in the file, so bone 1 may not name bone 2.
    laterParent[1].mParent = 2;
    const struct {
        const char* mName;
        std::string mBytes; // none: no file
    } cases[] = {
        {"missing", ""},
        {"shorter than its header", good.substr(0, 3)},
        {"one byte short of its bones", good.substr(0, good.size() - 1)},
        {"a root with a parent", Kiv::Testing::skeletonFile(rootWithParent)},
        {"a bone its own parent", Kiv::Testing::skeletonFile(ownParent)},
        {"a parent after its bone", Kiv::Testing::skeletonFile(laterParent)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mName);
        // The case index makes each URL different. With a shared one the cache could return the
        // skeleton of an earlier case.
        const std::string url = std::string("skel://Rigs/bad") + std::to_string(&c - cases) + ".skel";
        if (!c.mBytes.empty())
            add(url, c.mBytes);
        Kiv::Testing::LogCapture log;
        AnimSkeleton* skeleton = AnimSkeletonCache::acquire(url.c_str());
        ASSERT_NE(skeleton, nullptr);
        EXPECT_EQ(skeleton->mBoneCount, 0u);
        // Counted before the second acquire below, so it covers the load alone.
        EXPECT_EQ(log.count(), 1u);
        EXPECT_EQ(AnimSkeleton::findBone(skeleton, AnimSkeleton::hashBoneName("bone0")), AnimSkeleton::kNoBone);
        AnimTransform untouched = AnimTransform::identity();
        AnimSkeleton::toModelSpace(&untouched, &untouched, skeleton);
        // One bone would write 16 floats, and there is room for one here, so an empty skeleton
        // must write nothing at all. The 9 shows whether it did.
        float matrix = 9.0f;
        AnimSkeleton::buildSkinMatrices(&matrix, &untouched, skeleton);
        EXPECT_EQ(matrix, 9.0f);
        // The empty skeleton is cached like any other.
        EXPECT_EQ(AnimSkeletonCache::acquire(url.c_str()), skeleton);
        // Two releases, because the URL was acquired twice.
        AnimSkeletonCache::release(skeleton);
        AnimSkeletonCache::release(skeleton);
    }
}

} // namespace
