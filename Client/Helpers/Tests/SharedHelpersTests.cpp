// The shared client helpers: the heading turn of stick input, the comma
// list, the controller names and title id, the power and artifact
// summaries of the save-slot screen, and the node world transform the
// helpers and screens read.
#include "Client/Helpers/SharedHelpers.h"
#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Node/Node.h"
#include "Common/Tests/ContentWorld.h"
#include "KivGameplay/Client/Camera/GameWorldView.h"
#include "KivGameplay/Client/Presentation/CCamera3D.h"
#include "KivGameplay/Client/Presentation/CCamera.h"
#include "Testing/DesignImage.h"
#include "Testing/DesignPoolScope.h"
#include "Testing/StringsWriter.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

TEST(CameraHeading, NinetyDegreesTurnsXOntoZAndRotateXZAgrees)
{
    Kiv::Gameplay::CameraState camera;
    // The first angle must not matter: the turn uses the second, in degrees, whereas rotateXZ
    // further down takes radians.
    camera.mAngles = {35.0f, 90.0f};
    const Kiv::Math::Vector3 turned = rotateByCameraHeading(camera, 1.0f, 0.0f);
    EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
    EXPECT_EQ(turned.y, 0.0f);
    EXPECT_NEAR(turned.z, 1.0f, 1e-6f);
    const Kiv::Math::Vector3 same = rotateXZ({1.0f, 7.0f, 0.0f}, std::numbers::pi_v<float> / 2.0f);
    EXPECT_NEAR(same.x, turned.x, 1e-6f);
    EXPECT_EQ(same.y, 0.0f) << "y is dropped";
    EXPECT_NEAR(same.z, turned.z, 1e-6f);
    // A heading of 180 reverses the stick.
    camera.mAngles.y = 180.0f;
    // The second stick value ends up in z: (0.5, 2) turned by half a circle is (-0.5, -2). Sine
    // and cosine of a rounded pi are not exact, hence the tolerance.
    const Kiv::Math::Vector3 back = rotateByCameraHeading(camera, 0.5f, 2.0f);
    EXPECT_NEAR(back.x, -0.5f, 1e-5f);
    EXPECT_NEAR(back.z, -2.0f, 1e-5f);
}

TEST(CommaList, BlanksAreTrimmedAndEmptyItemsDropped)
{
    struct Case {
        const char* mpText;
        std::vector<std::string> mItems;
    };
    // The first text has two items between b and c, one with nothing in it and one with a single
    // space; both are dropped, because an item is judged after trimming. Spaces inside an item,
    // the order and duplicates are kept.
    const Case cases[] = {
        {" a, b ,, ,c ", {"a", "b", "c"}},
        {"", {}},
        {",,  ,", {}},
        {"one", {"one"}},
        {"x y , z", {"x y", "z"}},
        {"b,a,b", {"b", "a", "b"}},
        // Only spaces are blanks.
        {"\ta\t, c", {"\ta\t", "c"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitCommaList(c.mpText), c.mItems) << '"' << c.mpText << '"';
}

TEST(ClientNames, ControllerNamesAndTheTitleId)
{
    EXPECT_EQ(controllerName(2), "Controller:2");
    EXPECT_EQ(controllerName(-1), "Controller:-1");
    char* id = Kiv::Base::gDeviceInfo.mTitleId;
    // gDeviceInfo is global, so its title id is saved here and copied back at the end for the
    // tests that follow. The size comes from the member array; sizeof id would be the size of a
    // pointer.
    char saved[sizeof Kiv::Base::gDeviceInfo.mTitleId];
    std::memcpy(saved, id, sizeof saved);
    std::memset(id, 0, sizeof saved);
    Kiv::Base::gDeviceInfo.setTitleId("KRVOAX");
    EXPECT_EQ(getTitleId(), "KRVOAX");
    // A full field without its end still gives its characters only.
    std::memset(id, 'A', sizeof saved);
    // With no zero byte in the field, the read has to stop at the field's size; a plain search for
    // the end would run past the array.
    EXPECT_EQ(getTitleId(), std::string(sizeof saved, 'A'));
    std::memcpy(id, saved, sizeof saved);
}

// Texts of the summaries, by localisation key.
class SummaryTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        Kiv::Base::Localization::init();
        std::string data;
        // Each text is built from its key, so an expectation on the text also shows which key was
        // looked up.
        for (const char* key : {"POWER_A_TITLE", "POWER_A_DESC", "POWER_B_TITLE", "ART_TITLE", "ART_DESC"})
            data += Kiv::Testing::stringsRecord(key, std::string("text of ") + key);
        Kiv::Base::Localization::loadTable("summaries", data.data(), uint32_t(data.size()), false);
        Kiv::Base::Localization::setDefaultTable("summaries");
    }
    void TearDown() override { Kiv::Base::Localization::shutdown(); }
};

// A power definition as the summary reads it, with its tag list.
struct TagEntry {
    uint32_t mTag;
};
struct PowerDefinition {
    const char* mpTitleKey;
    const char* mpDescriptionKey;
    const char* mpName;
    const char* mpIcon;
    const char* mpBuff;
    uint64_t mValue;
    // Points to an array of entry pointers that ends with a null pointer; the list itself may be
    // null as well.
    const TagEntry* const* mpTags;
};
// The struct has to keep the layout that PowerSummaryLayout describes. Tying its size and last two
// fields to those constants makes a change on either side stop the build instead of shifting the
// values that are read.
static_assert(sizeof(PowerDefinition) == PowerSummaryLayout::kSize);
static_assert(offsetof(PowerDefinition, mValue) == PowerSummaryLayout::kValue);
static_assert(offsetof(PowerDefinition, mpTags) == PowerSummaryLayout::kTags);

TEST_F(SummaryTexts, PowersGoUnderTheirLastCategoryTagAndACategoryKeepsItsFirst)
{
    const TagEntry t63{63}, t67{67}, t5{5}, t62{62};
    // Tags 63, 67 and 5 together lead to category 3: 67 is the last one that names a category, and
    // the 5 after it changes nothing. Tag 62 leads to 2, and 5 alone to none.
    const TagEntry* tagged63Then67[] = {&t63, &t67, &t5, nullptr};
    const TagEntry* tagged62[] = {&t62, nullptr};
    const TagEntry* untagged[] = {&t5, nullptr};
    const PowerDefinition a{"POWER_A_TITLE", "POWER_A_DESC", "Power_A", "icon_a", "Buff_A", 0x1122334455667788ull,
                            tagged63Then67};
    const PowerDefinition b{"POWER_B_TITLE", "", "Power_B", "icon_b", "Buff_B", 2, tagged62};
    const PowerDefinition sameCategory{"POWER_B_TITLE", "", "Power_C", "", "", 3, tagged63Then67};
    const PowerDefinition plain{"", "", "Power_D", "", "", 4, untagged};
    const PowerDefinition noTags{"", "", "Power_E", "", "", 5, nullptr};

    PowerSummaryMap map;
    // Six calls leave three entries: a under 3, b under 2 and plain under 4. sameCategory and
    // noTags find their category taken, and the null pointer is ignored.
    addPowerSummary(&a, map);
    addPowerSummary(&b, map);
    addPowerSummary(&sameCategory, map);
    addPowerSummary(&plain, map);
    addPowerSummary(&noTags, map);
    addPowerSummary(nullptr, map);
    ASSERT_EQ(map.size(), 3u);
    const PowerSummary& three = map.at(3);
    EXPECT_EQ(three.mName, "Power_A") << "the second power of category 3 is not added";
    EXPECT_EQ(three.mTitle.str(), "text of POWER_A_TITLE");
    EXPECT_EQ(three.mDescription.str(), "text of POWER_A_DESC");
    EXPECT_EQ(three.mIconName, "icon_a");
    EXPECT_EQ(three.mBuffName, "Buff_A");
    EXPECT_EQ(three.mValue, 0x1122334455667788ull);
    EXPECT_EQ(three.mCategory, 3u);
    EXPECT_EQ(map.at(2).mName, "Power_B");
    EXPECT_TRUE(map.at(2).mDescription.isEmpty());
    EXPECT_EQ(map.at(kPowerCategoryNone).mName, "Power_D") << "no category tag: 4, the first kept";
}

class ArtifactSummaries : public SummaryTexts {
protected:
    void SetUp() override
    {
        SummaryTexts::SetUp();
        ASSERT_TRUE(mPools.ready());
        Kiv::Testing::DesignImage image;
        const uint32_t named = artifact(image, "*Artifact_Fang*", "ART_TITLE", "ART_DESC");
        const uint32_t other = artifact(image, "*Artifact_Other*", "", "");
        // The records come first because the list is made of the offsets they return, and load()
        // follows once the image is complete.
        image.keyed(image.array({named, other}), "PermaUpgrade**", kArtifactSummaryListSymbol);
        ASSERT_TRUE(image.load());
    }
    // Writes the texts at the field offsets of ArtifactSummaryLayout, counted from the record's
    // start, and returns that start for the list. The buff name is made from the id, so a mix-up
    // of two records shows.
    static uint32_t artifact(Kiv::Testing::DesignImage& image, const char* id, const char* title,
                             const char* description)
    {
        const uint32_t at = image.record(ArtifactSummaryLayout::kSize);
        image.text(at + ArtifactSummaryLayout::kId, id);
        image.text(at + ArtifactSummaryLayout::kBuffName, std::string("Buff_") + id);
        image.text(at + ArtifactSummaryLayout::kTitleKey, title);
        image.text(at + ArtifactSummaryLayout::kDescriptionKey, description);
        image.text(at + ArtifactSummaryLayout::kIconName, "icon");
        image.symbol(at, "PermaUpgrade", id);
        return at;
    }

    Kiv::Testing::DesignPoolScope mPools;
};

TEST_F(ArtifactSummaries, FoundByTheHashOfTheIdWithLocalizedTexts)
{
    ArtifactSummary summary;
    ASSERT_TRUE(findArtifactSummary(Kiv::Base::hashFnv1a("*Artifact_Fang*"), summary));
    EXPECT_EQ(summary.mTitle.str(), "text of ART_TITLE");
    EXPECT_EQ(summary.mDescription.str(), "text of ART_DESC");
    EXPECT_EQ(summary.mId, "*Artifact_Fang*");
    EXPECT_EQ(summary.mBuffName, "Buff_*Artifact_Fang*");
    EXPECT_EQ(summary.mIconName, "icon");
    // The same summary is filled again, so the title of the first artifact must not survive in it.
    ASSERT_TRUE(findArtifactSummary(Kiv::Base::hashFnv1a("*Artifact_Other*"), summary));
    EXPECT_EQ(summary.mId, "*Artifact_Other*");
    EXPECT_TRUE(summary.mTitle.isEmpty());

    ArtifactSummary untouched;
    untouched.mId = "kept";
    // A failed lookup must leave the caller's summary as it was.
    EXPECT_FALSE(findArtifactSummary(0x12345678u, untouched));
    EXPECT_FALSE(findArtifactSummary(0, untouched));
    EXPECT_EQ(untouched.mId, "kept");
}

// The pools are ready but no image is loaded, so there is no list to search. The suite has its own
// name because GoogleTest does not let TEST and TEST_F share one.
TEST(ArtifactSummariesWithoutData, NoListAnswersFalse)
{
    Kiv::Testing::DesignPoolScope pools;
    ASSERT_TRUE(pools.ready());
    ArtifactSummary summary;
    EXPECT_FALSE(findArtifactSummary(Kiv::Base::hashFnv1a("*Artifact_Fang*"), summary));
}

// The game view at (30, 40), 200 x 100, seen through a free camera at
// (0, 10, 10).
class GroundProjection : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        namespace G = Kiv::Gameplay;
        mpCamera = G::componentAs<G::CCamera3D>(G::spawnComponent(G::CCamera3D::sTypeIndex, nullptr));
        ASSERT_NE(mpCamera, nullptr);
        mpCamera->setPosition({0.0f, 10.0f, 10.0f});
        mpCamera->setAspectRatio(2.0f);
        mView.setPosition({30.0f, 40.0f});
        mView.setSize(200.0f, 100.0f);
        mView.mCamera.set(mpCamera);
    }
    // The middle of the view: 30 + 200 / 2 across and 40 + 100 / 2 down.
    static constexpr float kCentreX = 130.0f;
    static constexpr float kCentreY = 90.0f;

    Kiv::Solvane::Testing::ContentWorld mWorld;
    Kiv::Gameplay::GameWorldView mView;
    Kiv::Gameplay::CCamera3D* mpCamera = nullptr;
};

TEST_F(GroundProjection, TheViewCentreOfACameraLookingDownHitsTheGroundAlongItsView)
{
    mpCamera->setRotationDegrees({45.0f, 0.0f, 0.0f});
    const Kiv::Math::Vector3 forward = mpCamera->getForward();
    ASSERT_NEAR(forward.y, -0.70710678f, 1e-4f) << "looking down at 45 degrees";
    ASSERT_NEAR(forward.z, -0.70710678f, 1e-4f);
    // Starts away from the expected answer, so a call that returns true without writing the point
    // is caught. The ray drops 10 at 0.7071 per unit, which takes 14.142 units and also covers the
    // 10 in z, ending at the origin.
    Kiv::Math::Vector3 point{7.0f, 7.0f, 7.0f};
    ASSERT_TRUE(projectScreenPointToGround(point, mView, kCentreX, kCentreY));
    EXPECT_NEAR(point.x, 0.0f, 1e-4f);
    EXPECT_NEAR(point.y, 0.0f, 1e-4f);
    EXPECT_NEAR(point.z, 0.0f, 1e-4f);
    // Right of the centre lands right of the origin, still on the ground.
    ASSERT_TRUE(projectScreenPointToGround(point, mView, kCentreX + 50.0f, kCentreY));
    EXPECT_GT(point.x, 0.0f);
    EXPECT_NEAR(point.y, 0.0f, 1e-4f);
}

TEST_F(GroundProjection, AParallelOrUpwardRayOrAGoneCameraAnswersFalse)
{
    struct Case {
        const char* mpWhat;
        float mPitch;
    };
    // With pitch 0 the ray stays at height 10 and never meets the ground; at -45 it climbs, and
    // the ground plane lies behind the camera.
    const Case cases[] = {{"parallel to the ground", 0.0f}, {"looking up", -45.0f}};
    for (const Case& c : cases) {
        mpCamera->setRotationDegrees({c.mPitch, 0.0f, 0.0f});
        Kiv::Math::Vector3 point{7.0f, 7.0f, 7.0f};
        EXPECT_FALSE(projectScreenPointToGround(point, mView, kCentreX, kCentreY)) << c.mpWhat;
        EXPECT_EQ(point.x, 7.0f) << c.mpWhat << ": the point is left";
        EXPECT_EQ(point.z, 7.0f) << c.mpWhat;
    }
    // Back to the angle that hits the ground in the test above, so false can only come from the
    // freed camera. mView still holds its handle at that point, and the call has to notice that
    // the target has gone.
    mpCamera->setRotationDegrees({45.0f, 0.0f, 0.0f});
    Kiv::Gameplay::freeComponentNow(mpCamera);
    mpCamera = nullptr;
    Kiv::Math::Vector3 point{7.0f, 7.0f, 7.0f};
    EXPECT_FALSE(projectScreenPointToGround(point, mView, kCentreX, kCentreY));
    EXPECT_EQ(point.y, 7.0f);
    EXPECT_EQ(mView.mCamera.target(), nullptr) << "the stale handle is cleared";
    mView.mCamera.reset();
    EXPECT_FALSE(projectScreenPointToGround(point, mView, kCentreX, kCentreY)) << "no camera at all";
}

// A node whose parent moved is recomputed through the parent; the root
// starts from the identity.
TEST(NodeWorldTransform, AChildUnderAMovedParentFollowsIt)
{
    Kiv::Composite::Node parent;
    Kiv::Composite::Node node;
    Kiv::Composite::Node* child = &node;
    parent.addChild(child, true);
    child->setPosition({10.0f, 20.0f});
    // This read brings the child up to date, so the dirty mark checked further down comes from
    // moving the parent.
    EXPECT_EQ(child->getWorldTransform().mTopLeft.x, 10.0f);
    EXPECT_EQ(child->getWorldTransform().mTopLeft.y, 20.0f);
    parent.setPosition({100.0f, 50.0f});
    ASSERT_TRUE(child->isWorldDirty()) << "moving the parent marks the child";
    // Parent plus child: 100 + 10 and 50 + 20.
    EXPECT_EQ(child->getWorldTransform().mTopLeft.x, 110.0f);
    EXPECT_EQ(child->getWorldTransform().mTopLeft.y, 70.0f);
    // Has to be checked before the parent's own transform is read, since that read would bring it
    // up to date too.
    EXPECT_FALSE(parent.isWorldDirty()) << "the parent was brought up to date on the way";
    EXPECT_EQ(parent.getWorldTransform().mTopLeft.x, 100.0f);
}

} // namespace
} // namespace Kiv::Solvane
