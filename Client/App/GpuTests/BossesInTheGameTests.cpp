// The final boss attuned as the game shows him: the whole client as the
// program starts it, straight in the Rooftops run for a player new to the
// game, its draws taken from a fixed sequence, on the Metal stand-in. The
// local hero holds three Flame powers (their trackers, as the powers apply
// them) and stands in the chapter's boss room, where "Boss_Morthane" starts
// as the room's encounter record names it. Where the boss's own tree would
// raise the phase-two transition the test raises it; the meditation raises
// the phase-three one. Phase three attunes him to the family most held,
// Flame: its announcement shows, the vortex actor stands in the room and the
// boss wears the attunement. The frame while the banner stands (zoomed in
// and opaque, half a second after it came) is compared with its golden
// (Testing/Golden/bosses/morthane-attuned.png, written instead with
// KIV_WRITE_GOLDENS), byte for byte in the runs that fix the rasteriser's
// thread count. The boss bar is not in it: the attunement's scene sets the
// bar up 4.2 s after the banner, whose 3 s are over by then.
#include "Client/App/GpuTests/RepeatableDisplay.h"
#include "Client/App/Tests/GameInTheTest.h"
#include "Client/Models/Announcer.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Morthane.h"
#include "Common/Components/LocalPlayerHandles.h"
#include "Common/Helpers/DesignHelpers.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameEntry/Application/ApplicationPlatform.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActionTeleport.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CActorSet.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Metal/RasterizerMetal.h"
#include "Platform/Metal/CAMetalLayer.h"
#include "Testing/ImageGolden.h"
#include "Testing/RenderHarness.h"
#include "Testing/Scenarios/BossFightQueries.h"
#include "Testing/Scenarios/LevelProbe.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace G = Kiv::Gameplay;
namespace R = Kiv::Rasterizer;
namespace S = Kiv::Solvane;
namespace M = Kiv::Solvane::MorthaneEncounter;
using Kiv::Base::hashFnv1a;

constexpr char kRooftops[] = "*GameMode_Rogue_Rooftops*";
constexpr uint32_t kWidth = S::Testing::RepeatableDisplay::kWidth;
constexpr uint32_t kHeight = S::Testing::RepeatableDisplay::kHeight;
constexpr char kGolden[] = "bosses/morthane-attuned";

class MorthaneInTheGame : public S::Testing::GameInAChapterOnTheTestClock {
public:
    MorthaneInTheGame() : GameInAChapterOnTheTestClock(kRooftops) {}

protected:
    void beforeTheStart() override
    {
        // The fight's draws and shuffles repeat from one fixed seed: seeded
        // from the clocks, a run's adds stood elsewhere about one time in
        // four.
        Kiv::Base::fixRandomSeed(kSeed);
        GameInAChapterOnTheTestClock::beforeTheStart();
        mDisplay.attach();
        S::Announcer::instance()->addShowHandler(Kiv::Composite::Callable::fromFunction(&onShow, this));
    }
    void SetUp() override
    {
        GameInAChapterOnTheTestClock::SetUp();
        mDisplay.sizeTheGame();
    }
    void TearDown() override
    {
        GameInAChapterOnTheTestClock::TearDown();
        S::Announcer::destroy();
        mDisplay.detach();
        Kiv::Base::unfixRandomSeed();
    }
    static constexpr uint32_t kSeed = 1;
    static void onShow(void* self, void* record)
    {
        // The banner's title key: the content's announcements come by hash.
        static_cast<MorthaneInTheGame*>(self)->mShown.push_back(
            static_cast<const S::AnnouncementRecord*>(record)->mTitleKey);
    }
    bool shown(const char* name) const { return std::find(mShown.begin(), mShown.end(), name) != mShown.end(); }

    static G::CActor* boss() { return Kiv::Testing::BossFight::lastMember(S::BossEvents::kMorthaneGroup); }

    S::Testing::RepeatableDisplay mDisplay;
    std::vector<std::string> mShown;
};

} // namespace

TEST_F(MorthaneInTheGame, AttunedToFlameInPhaseThreeWithHisBannerAndVortex)
{
    // Forty seconds of the game drawn frame by frame: the runs that fix the
    // rasteriser's thread count (each its own test, with the time it takes)
    // are the ones that play it.
    if (!std::getenv("LP_NUM_THREADS"))
        GTEST_SKIP() << "played by the runs that fix the rasteriser's thread count";
    ASSERT_EQ(R::getBackendKind(), R::kBackendMetal);
    ASSERT_TRUE(playUntilTheSessionRuns(kRooftops, 900)) << "the Rooftops run did not start";
    ASSERT_TRUE(chooseStoryInTheModeSelection(900));
    for (int settle = 0; settle < 60; ++settle)
        frame();
    auto* hero = G::componentAs<G::CActor>(S::LocalActorHandle::resolve());
    ASSERT_NE(hero, nullptr);
    // In the boss room, south of the boss's start, facing him.
    G::ActionTeleport(G::ActorReference(hero), {150.0f, hero->getPosition().y, 148.0f}, {0.0f, 0.0f, 1.0f}, 0, 0.0f)
        .execute(false);
    G::ActionApplyBuff(G::ActorReference(), G::ActorReference(hero), hashFnv1a("Buff_PowerCountTracker_Flame"), 0, 0, 0,
                       0, -1.0f, 3, 0.0f, 0.0f, 0.0f, 0, 0)
        .execute(false);
    G::ActionQueue::flush();
    auto* logic = G::componentAs<G::CLevelLogic>(G::createComponent(G::CLevel::findLive(), G::CLevelLogic::sTypeIndex));
    ASSERT_NE(logic, nullptr);
    logic->start(nullptr, hashFnv1a(M::kName));
    for (int intro = 0; intro < 10 * 60; ++intro)
        frame();
    ASSERT_NE(boss(), nullptr) << "no Morthane";
    G::LevelEventArgs arguments;
    G::CLevelLogic::fireOnAll(M::kPhase2Transition, &arguments);
    int i = 0;
    for (; i < 30 * 60 && !shown("ANNOUNCE_MORTHANE_ATTUNED_FLAME"); ++i)
        frame();
    std::string banners;
    for (const std::string& name : mShown)
        banners += " " + name;
    ASSERT_TRUE(shown("ANNOUNCE_MORTHANE_ATTUNED_FLAME"))
        << "no attunement banner in 30 s of phase two; shown:" << banners << "; attuned "
        << S::LevelVariables::getInt(M::kScriptVar_Morthane_AttunedFamily, -1) << "; boss buffs:"
        << (boss() ? Kiv::Testing::activeBuffNames(boss()) : std::string(" none")) << "; hero health "
        << G::getAttributeVector(hero, 0).x;
    // The banner zoomed in and opaque.
    for (int standing = 0; standing < 30; ++standing)
        frame();

    G::CActor* morthane = boss();
    ASSERT_NE(morthane, nullptr);
    const G::CBuffSet* buffs = G::findChild<G::CBuffSet>(morthane);
    ASSERT_NE(buffs, nullptr);
    EXPECT_TRUE(buffs->hasBuff(hashFnv1a("Buff_Boss_Morthane_P3")));
    EXPECT_TRUE(buffs->hasBuff(hashFnv1a(S::Morthane::kFamilies[S::Morthane::kFlame].mpAttunement)));
    EXPECT_EQ(S::LevelVariables::getInt(M::kScriptVar_Morthane_AttunedFamily, -1), int32_t(S::Morthane::kFlame));
    G::CActorSet* vortex = G::findTrackedSet(M::kVortexGroup);
    EXPECT_TRUE(vortex && vortex->getCount() == 1) << "no vortex";

    const Kiv::Testing::RgbaImage image = Kiv::Testing::presentedImage(R::getMetalLayer());
    ASSERT_EQ(image.rgba.size(), size_t(kWidth) * kHeight * 4) << "nothing was presented";
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, kGolden, true), "");
}
