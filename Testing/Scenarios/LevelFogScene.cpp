/*
 * Sets up a small world with level fog, three actors and two occluders, then moves two of the
 * actors along fixed paths. The constructor prepares the settings, build creates the fog and then
 * the actors with their fog components, and each step places the actors, advances the world and
 * waits for the fog jobs. The occluder lists stay in the scene's own data, which outlives the fog
 * because the destructor tears the fog down first. A step needs a successful build, since it uses
 * the actor pointers unchecked.
 */
#include "Testing/Scenarios/LevelFogScene.h"

#include "Common/Behaviors/AI/DefaultAttributeSchema.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Presentation/CClientVisibility.h"
#include "KivGameplay/Client/Presentation/CFogOfWarRep.h"
#include "KivGameplay/Client/Presentation/ClientFogOfWar.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivRasterizer/FogOfWar/FogVisibility.h"

#include <cmath>
#include <vector>

namespace Kiv::Testing {

namespace G = Kiv::Gameplay;

namespace {

// Counter-clockwise polygons on the ground plane (x, z).
const Kiv::Math::Vector2 kWall[] = {{-10.0f, 4.0f}, {10.0f, 4.0f}, {10.0f, 6.0f}, {-10.0f, 6.0f}};
// A 4 x 4 square centred on (20, -20), the same centre the scout circles in step at radius 10, so
// the scout stays outside it.
const Kiv::Math::Vector2 kPillar[] = {{18.0f, -22.0f}, {22.0f, -22.0f}, {22.0f, -18.0f}, {18.0f, -18.0f}};

// Two definitions serve three actors: build spawns FogScout twice, once as the scout and once as
// the bystander.
std::vector<TestActor> sceneActors()
{
    TestActor hero;
    hero.name = "FogHero";
    TestActor scout;
    scout.name = "FogScout";
    return {hero, scout};
}

// The list points into the array it is given, so that array must outlive it; both callers pass
// constants of static duration.
template <size_t N>
std::vector<const Kiv::Math::Vector2*> pointList(const Kiv::Math::Vector2 (&points)[N])
{
    std::vector<const Kiv::Math::Vector2*> list;
    for (const Kiv::Math::Vector2& point : points)
        list.push_back(&point);
    // The null entry marks the end, as no count is passed along with the list.
    list.push_back(nullptr);
    return list;
}

} // namespace

// The settings as a level's data holds them.
struct LevelFogScene::Data {
    // Member order matters here: the occluders take the vectors' data pointers and the occluder
    // list takes the occluders' addresses, so each must be initialised before the next. Growing a
    // vector or moving this struct would leave those pointers stale.
    std::vector<const Kiv::Math::Vector2*> mWall = pointList(kWall);
    std::vector<const Kiv::Math::Vector2*> mPillar = pointList(kPillar);
    G::FogOfWarOccluder mOccluders[2] = {{mWall.data()}, {mPillar.data()}};
    const G::FogOfWarOccluder* mOccluderList[3] = {&mOccluders[0], &mOccluders[1], nullptr};
    G::FogOfWarSettings mSettings{};
};

LevelFogScene::LevelFogScene() : mpData(std::make_unique<Data>()), mScene(sceneActors(), SceneRole{})
{
    G::FogOfWarSettings& settings = mpData->mSettings;
    settings.mbPresent = 1;
    settings.mWorldMin = {-50.0f, -50.0f};
    settings.mWorldMax = {50.0f, 50.0f};
    // The other colour components stay zero from the value-initialised settings.
    settings.mColour[3] = 1.0f;
    settings.mOpacity = 0.8f;
    settings.mHeight = 1.0f;
    settings.mTextureSize = 256;
    settings.mppOccluders = mpData->mOccluderList;
}

LevelFogScene::~LevelFogScene()
{
    // Runs before the members are destroyed, so the fog goes while its settings and the world
    // still exist.
    G::ClientFogOfWar::destroy();
    G::ActorHelpers::clearLocalPlayers();
}

bool LevelFogScene::build()
{
    if (!mScene.loaded() || !G::ClientFogOfWar::build(mpData->mSettings))
        return false;
    mpActors[0] = mScene.spawnStandard("FogHero", {-20.0f, 0.0f, 0.0f}, {1, 0, 0});
    // The same place step computes for frame 0: 20 + 10 * cos(0) = 30 and -20 + 10 * sin(0) = -20.
    // The first step therefore causes no jump.
    mpActors[1] = mScene.spawnStandard("FogScout", {30.0f, 0.0f, -20.0f}, {1, 0, 0});
    mpActors[2] = mScene.spawnStandard("FogScout", {0.0f, 0.0f, 20.0f}, {1, 0, 0});
    for (G::CActor* actor : mpActors) {
        if (!actor)
            return false;
    }
    G::CActor* player = mpActors[0];
    G::ActorHelpers::setLocalPlayerActor(player, 0, G::ActorHelpers::kNoPlayerIndex);
    G::CAttributeSet* attributes = G::findChild<G::CAttributeSet>(player);
    // An attribute set is added only when the spawned player has none, so an existing one is
    // filled in place, not doubled.
    if (!attributes)
        attributes = static_cast<G::CAttributeSet*>(G::createComponent(player, G::CAttributeSet::sTypeIndex));
    if (attributes)
        attributes->initFromSchema(Kiv::Solvane::kDefaultAttributeSchemaName);
    mpPlayerVisibility =
        static_cast<G::CClientVisibility*>(G::createComponent(player, G::CClientVisibility::sTypeIndex));
    // The player by its vision range, the scout by its own radius, the
    // bystander in no context.
    const int32_t contexts[kSourceActors] = {0, 0, -1};
    const float radii[kSourceActors] = {-1.0f, 12.0f, -1.0f};
    for (uint32_t i = 0; i < kSourceActors; ++i) {
        auto* rep = static_cast<G::CFogOfWarRep*>(G::createComponent(mpActors[i], G::CFogOfWarRep::sTypeIndex));
        if (!rep)
            return false;
        rep->init(contexts[i], mpActors[i], radii[i]);
    }
    // Checked last, so all the fog components are already in place when a missing visibility
    // component makes the build fail.
    return mpPlayerVisibility != nullptr;
}

void LevelFogScene::step(uint32_t frame)
{
    // Runs from 0 to 29/30 and does not reach 1. At frame 15 the hero is at x = 0 and the scout,
    // half way round, at (10, -20); at frame 29 the hero is at about x = 18.67.
    const float t = float(frame) / float(kFrames);
    mpActors[0]->setTransformFromFacing({-20.0f + 40.0f * t, 0.0f, 0.0f}, {1, 0, 0});
    const float angle = 6.2831853f * t;
    mpActors[1]->setTransformFromFacing({20.0f + 10.0f * std::cos(angle), 0.0f, -20.0f + 10.0f * std::sin(angle)},
                                        {1, 0, 0});
    // Placed as a teleport places them: their movers keep the new places
    // through the frame instead of putting them back.
    for (uint32_t i = 0; i < 2; ++i)
        G::sendToSubtree(mpActors[i], false, G::kMsgTeleport);
    mScene.advance(1.0f / 30.0f);
    G::updateWorld();
    // The fog work runs in jobs, so its results for this frame are complete only after this wait.
    Kiv::Rasterizer::FogOfWar::waitForJobs();
}

} // namespace Kiv::Testing
