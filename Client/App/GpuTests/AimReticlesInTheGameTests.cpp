// The local hero's aim reticles as the game makes them: the whole client as
// the program starts it (the offline host on the build's packed data, the
// Metal stand-in) goes from the chapter loader to the home lair. The hero's
// loadout equips its aimable abilities; each reticle's mesh loads skinned
// on its skeleton, the clip of its size loads and plays, the reticle stays
// hidden on render layer 15 and keeps 0.6 above the hero.
#include "Client/App/Tests/GameInTheTest.h"
#include "Client/Components/CAimIndicator.h"
#include "Client/Components/CReticleIndicator.h"
#include "Common/Actions/AbilitySlots.h"
#include "Common/Components/LocalPlayerHandles.h"
#include "KivGameplay/Client/Presentation/CAnimation.h"
#include "KivGameplay/Client/Presentation/CMesh.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivRasterizer/Animation/AnimClip.h"
#include "KivRasterizer/Animation/AnimSkeleton.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Frame/GeometryEngine.h"
#include "KivRasterizer/Meshes/MeshEntry.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace G = Kiv::Gameplay;
namespace R = Kiv::Rasterizer;
namespace S = Kiv::Solvane;

constexpr char kHomeLair[] = "*GameMode_HomeLair_0*";

using AimReticlesInTheGame = S::Testing::GameOnTheTestClock;

// The reticles of the local hero's abilities in the four slots.
std::vector<S::CReticleIndicator*> reticlesOf(G::CActor* hero)
{
    std::vector<S::CReticleIndicator*> reticles;
    auto* set = hero ? G::findChild<G::CAbilitySet>(hero) : nullptr;
    for (uint32_t slot = 0; set && slot < S::kAbilitySlotCount; ++slot) {
        G::CAbility* ability = set->findOwnAbility(S::abilitySlotHash(slot));
        G::Component* found[8];
        const uint32_t count = ability ? G::childrenOfType(ability, S::CAimIndicator::sTypeIndex, found, 8) : 0;
        for (uint32_t i = 0; i < count && i < 8; ++i)
            if (S::CReticleIndicator* reticle = static_cast<S::CAimIndicator*>(found[i])->reticle())
                reticles.push_back(reticle);
    }
    return reticles;
}

bool allLoaded(const std::vector<S::CReticleIndicator*>& reticles)
{
    for (S::CReticleIndicator* reticle : reticles) {
        G::CMesh* mesh = reticle->mesh();
        G::CAnimation* clip = reticle->animation();
        const R::MeshEntry* entry = mesh ? mesh->getGeometryInstance()->mpEntry : nullptr;
        if (!entry || entry->mState.load() != R::kMeshLoaded || !clip || !clip->mpClip ||
            !(clip->mpClip->mDuration > 0.0f))
            return false;
    }
    return !reticles.empty();
}

} // namespace

TEST_F(AimReticlesInTheGame, TheLocalHerosReticlesLoadSkinnedWithTheirSizesClipAndStayHidden)
{
    ASSERT_EQ(R::getBackendKind(), R::kBackendMetal);
    Kiv::Testing::LogCapture log;
    ASSERT_TRUE(playUntilTheSessionRuns(kHomeLair, 600)) << "the session never settled in the home lair";
    G::CActor* hero = nullptr;
    std::vector<S::CReticleIndicator*> reticles;
    for (int first = 0; first < 600; ++first) {
        hero = G::componentAs<G::CActor>(S::LocalActorHandle::resolve());
        reticles = reticlesOf(hero);
        if (allLoaded(reticles))
            break;
        frame();
    }
    ASSERT_NE(hero, nullptr);
    ASSERT_FALSE(reticles.empty()) << "the local hero's abilities got no aim indicator";
    ASSERT_TRUE(allLoaded(reticles)) << "a reticle's mesh or clip did not load";
    for (int more = 0; more < 3; ++more)
        frame();

    const Kiv::Math::Vector3 at = hero->getPosition();
    for (S::CReticleIndicator* reticle : reticlesOf(hero)) {
        G::CMesh* mesh = reticle->mesh();
        G::CAnimation* clip = reticle->animation();
        ASSERT_NE(mesh, nullptr);
        ASSERT_NE(clip, nullptr);
        EXPECT_TRUE(mesh->isHidden());
        EXPECT_EQ(mesh->mFlags >> R::GeometryItem::kLayerShift & R::GeometryItem::kLayerMask, 15u);
        EXPECT_EQ(mesh->getGeometryInstance()->mpPose, &clip->mList) << "the clip poses the reticle";
        ASSERT_NE(clip->mpSkeleton, nullptr);
        EXPECT_EQ(clip->mpSkeleton->mBoneCount, 1u);
        ASSERT_NE(clip->mpInstance, nullptr) << "the size's clip plays";
        EXPECT_EQ(clip->mpClip->mTrackCount, 1u);
        EXPECT_FLOAT_EQ(reticle->mWorldTransform[12], at.x);
        EXPECT_FLOAT_EQ(reticle->mWorldTransform[13], at.y + 0.6f);
        EXPECT_FLOAT_EQ(reticle->mWorldTransform[14], at.z);
    }
    for (const Kiv::Testing::LoggedMessage& message : log.messages())
        EXPECT_EQ(message.text.find("AimReticle"), std::string::npos) << message.text;
}
