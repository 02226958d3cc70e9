// The shipped hero animation definition read back through the game's
// definition loader: the tuning record under its name with its three lists
// and their terminators, the tuning values under the keys the hero graph
// reads, every entry the graph's states name with its clip, the weapon
// aliases (type 0 with the armed idle and run, type 3 with no aliases, a
// second type 0 entry that the graph never reaches), and a hero graph built
// from the record.
#include "Client/Components/HeroAnimGraph.h"
#include "Client/Components/HeroAnimTypes.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Client/Presentation/CAnimGraph.h"
#include "KivRasterizer/Animation/AnimClipInstance.h"
#include "KivRasterizer/Animation/AnimGraph.h"
#include "Testing/AnimGraphFixture.h"
#include "Testing/ShippedData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

namespace H = Kiv::Solvane::HeroAnimGraph;
using Kiv::Base::hashFnv1a;
using Kiv::Solvane::AnimAlias;
using Kiv::Solvane::HeroAnimGraphTuning;
using Kiv::Solvane::WeaponAlias;

template <typename T> std::vector<const T*> entries(const T* const* list)
{
    std::vector<const T*> out;
    for (const T* const* at = list; at && *at; ++at)
        out.push_back(*at);
    return out;
}

class HeroAnimationDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::Testing::loadShippedDocument("build://Definitions/HeroAnimation.def", mHeld.pool));
        const Kiv::RTTI::TypeInfo* type = nullptr;
        mpRecord = static_cast<const HeroAnimGraphTuning*>(mHeld.pool.find(hashFnv1a("HeroAnimation"), &type));
        ASSERT_NE(mpRecord, nullptr);
        ASSERT_EQ(type, &Kiv::Solvane::gHeroAnimGraphTuningType.value);
    }

    Kiv::Testing::PrivateDefinitionPool mHeld{64 * 1024};
    const HeroAnimGraphTuning* mpRecord = nullptr;
};

TEST_F(HeroAnimationDataTest, TheTuningValuesLieUnderTheKeysTheGraphReads)
{
    const auto values = entries(mpRecord->mTuningValues);
    ASSERT_EQ(values.size(), 3u);
    // The list ends with its terminator right after the third value.
    EXPECT_EQ(mpRecord->mTuningValues[3], nullptr);
    std::map<uint32_t, float> byKey;
    for (const Kiv::Gameplay::AnimGraphParam* value : values)
        byKey[hashFnv1a(value->mpName)] = value->mValue;
    const struct {
        H::Tuning tuning;
        float value;
    } rows[] = {{H::kBlendTime, 0.15f}, {H::kMovementBlendTime, 0.1f}, {H::kRunBlendTime, 0.05f}};
    for (const auto& row : rows) {
        ASSERT_EQ(byKey.count(row.tuning.mKey), 1u) << row.tuning.mpName;
        EXPECT_FLOAT_EQ(byKey[row.tuning.mKey], row.value) << row.tuning.mpName;
    }
}

TEST_F(HeroAnimationDataTest, EveryClipTheGraphNamesHasAnEntryWithItsOwnClip)
{
    std::map<std::string, const Kiv::Gameplay::AnimGraphClip*> byName;
    for (const Kiv::Gameplay::AnimGraphClip* entry : entries(mpRecord->mAnimations))
        byName[entry->mpName] = entry;
    const struct {
        const char* name;
        bool loops;
    } rows[] = {{"dummy", true},           {"idle", true},          {"run_stop", false},
                {"brush_idle", true},      {"brush_run_stop", false}, {"run_start", false},
                {"run", true},             {"run_turn_left", false}, {"run_turn_right", false},
                {"run_turn_back", false},  {"brush_run_start", false}, {"brush_run", true},
                {"spawn", false},          {"death", false},        {"idle_armed", true},
                {"run_armed", true}};
    std::map<std::string, int> clips;
    for (const auto& row : rows) {
        ASSERT_EQ(byName.count(row.name), 1u) << row.name;
        const Kiv::Gameplay::AnimGraphClip* entry = byName[row.name];
        EXPECT_EQ(entry->mPlayMode, row.loops ? 1 : 0) << row.name;
        EXPECT_EQ(entry->mSyncGroup, -1) << row.name;
        EXPECT_FLOAT_EQ(entry->mSpeed, 1.0f) << row.name;
        ASSERT_NE(entry->mpClip, nullptr) << row.name;
        EXPECT_EQ(std::strncmp(entry->mpClip, "build://Animations/Hero_", 24), 0) << entry->mpClip;
        ++clips[entry->mpClip];
    }
    // One clip file per entry.
    for (const auto& [clip, count] : clips)
        EXPECT_EQ(count, 1) << clip;
}

// The power tools play their casts by hash alone: each hash names an entry
// that plays its own clip once, and a graph built from the record finds a
// node under it.
TEST_F(HeroAnimationDataTest, ThePowerToolCastsHaveEntriesUnderTheirHashes)
{
    const struct {
        uint32_t hash;
        const char* clip;
    } rows[] = {{0xa6e5df51, "build://Animations/Hero_FireballCast.clip"},
                {0x849ac4cc, "build://Animations/Hero_FlameStormCast.clip"},
                {0xff2a5b72, "build://Animations/Hero_SmokeBombCast.clip"},
                {0xf7f05b66, "build://Animations/Hero_ShurikenStormCast.clip"},
                {0x6ae3bae5, "build://Animations/Hero_ShurikenThrowCast.clip"},
                {0xffce26ae, "build://Animations/Hero_CanisterThrowCast.clip"},
                {0x5cc45b35, "build://Animations/Hero_WaterSweepCast.clip"},
                {0xd6686b11, "build://Animations/Hero_RideTheWaveCast.clip"}};
    std::map<uint32_t, const Kiv::Gameplay::AnimGraphClip*> byHash;
    for (const Kiv::Gameplay::AnimGraphClip* entry : entries(mpRecord->mAnimations))
        byHash[hashFnv1a(entry->mpName)] = entry;
    Kiv::Testing::AnimGraphFixture clips;
    for (const Kiv::Gameplay::AnimGraphClip* entry : entries(mpRecord->mAnimations))
        clips.addClip(entry->mpClip, 1.0f, 0.0f);
    Kiv::Gameplay::CAnimGraph graph;
    graph.build(nullptr, reinterpret_cast<const Kiv::Gameplay::AnimGraphTuning*>(mpRecord), hashFnv1a("HeroAnimation"),
                0);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.clip);
        ASSERT_EQ(byHash.count(row.hash), 1u);
        const Kiv::Gameplay::AnimGraphClip* entry = byHash[row.hash];
        EXPECT_EQ(entry->mPlayMode, 0) << "a cast plays once";
        ASSERT_NE(entry->mpClip, nullptr);
        EXPECT_STREQ(entry->mpClip, row.clip);
        EXPECT_NE(graph.findNode(row.hash), nullptr);
    }
}

TEST_F(HeroAnimationDataTest, TheWeaponAliasesKeepTheirOrderDuplicateAndEmptyList)
{
    const auto weapons = entries(mpRecord->mWeaponAliases);
    ASSERT_EQ(weapons.size(), 3u);
    EXPECT_EQ(mpRecord->mWeaponAliases[3], nullptr);
    EXPECT_EQ(uint32_t(weapons[0]->mWeaponType), 0u);
    EXPECT_EQ(uint32_t(weapons[1]->mWeaponType), 3u);
    EXPECT_EQ(uint32_t(weapons[2]->mWeaponType), 0u);
    const auto armed = entries(weapons[0]->mpAliases);
    ASSERT_EQ(armed.size(), 2u);
    EXPECT_STREQ(armed[0]->mpAliasName, "idle");
    EXPECT_STREQ(armed[0]->mpClipName, "idle_armed");
    EXPECT_STREQ(armed[1]->mpAliasName, "run");
    EXPECT_STREQ(armed[1]->mpClipName, "run_armed");
    // Type 3's list is there and empty: its first pointer is the terminator.
    ASSERT_NE(weapons[1]->mpAliases, nullptr);
    EXPECT_EQ(weapons[1]->mpAliases[0], nullptr);
    const auto unused = entries(weapons[2]->mpAliases);
    ASSERT_EQ(unused.size(), 1u);
    EXPECT_STREQ(unused[0]->mpClipName, "brush_idle");
}

TEST_F(HeroAnimationDataTest, AGraphBuiltFromTheRecordReadsItsTuningAndPlaysTheArmedClips)
{
    // Every entry's clip, served under its URL.
    Kiv::Testing::AnimGraphFixture clips;
    float seed = 0.0f;
    for (const Kiv::Gameplay::AnimGraphClip* entry : entries(mpRecord->mAnimations))
        clips.addClip(entry->mpClip, 1.0f, seed += 0.1f);
    Kiv::Gameplay::CAnimGraph graph;
    // The engine reads the record's head as its own.
    graph.build(nullptr, reinterpret_cast<const Kiv::Gameplay::AnimGraphTuning*>(mpRecord), hashFnv1a("HeroAnimation"),
                0);
    EXPECT_FLOAT_EQ(H::getTuning(&graph, H::kBlendTime.mKey, -1.0f), 0.15f);
    EXPECT_FLOAT_EQ(H::getTuning(&graph, H::kMovementBlendTime.mKey, -1.0f), 0.1f);
    EXPECT_FLOAT_EQ(H::getTuning(&graph, H::kRunBlendTime.mKey, -1.0f), 0.05f);
    EXPECT_FLOAT_EQ(H::getTuning(&graph, H::kStartMoveTime.mKey, -1.0f), -1.0f) << "left at the graph's default";
    // The clip a node plays now.
    auto clipOf = [&](const char* name) -> const void* {
        Kiv::Rasterizer::AnimNode* node = graph.findNode(hashFnv1a(name));
        const Kiv::Rasterizer::AnimClipInstance* clip = node ? node->currentInstance() : nullptr;
        return clip ? clip->mpResource : nullptr;
    };
    const void* idle = clipOf("idle");
    const void* run = clipOf("run");
    ASSERT_NE(idle, nullptr);
    ASSERT_NE(clipOf("idle_armed"), nullptr);
    ASSERT_NE(idle, clipOf("idle_armed"));

    // Weapon type 3 lists no aliases: the graph's own clips stay.
    H::applyWeaponAliases(&graph, mpRecord, 3);
    EXPECT_EQ(clipOf("idle"), idle);
    EXPECT_EQ(clipOf("run"), run);
    // Type 0: the first entry's armed idle and run, not the second entry's
    // brush idle.
    H::applyWeaponAliases(&graph, mpRecord, 0);
    EXPECT_EQ(clipOf("idle"), clipOf("idle_armed"));
    EXPECT_EQ(clipOf("run"), clipOf("run_armed"));
    EXPECT_NE(clipOf("idle"), clipOf("brush_idle"));
}

} // namespace
