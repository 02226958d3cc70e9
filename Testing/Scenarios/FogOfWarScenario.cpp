// The client's fog of war on a host, on the fake clock: the level fog built
// from fixture settings (a 100 x 100 rectangle, two occluders: a wall and a
// pillar), two revealing actors (the local player walking past the wall
// with its attribute range, a scout circling the pillar with a radius of
// its own) and a third actor that claims no source. Each frame prints every
// vision source in use (slot, position, radius, triangles' vertices), the
// frame's vertex total and the layer's fog switch, which the local player's
// fog level turns off from frame 20.
#include "Common/Behaviors/AI/DefaultAttributeSchema.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Presentation/CClientVisibility.h"
#include "KivGameplay/Client/Presentation/CFogOfWarRep.h"
#include "KivGameplay/Client/Presentation/ClientFogOfWar.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivRasterizer/FogOfWar/FogLayers.h"
#include "KivRasterizer/FogOfWar/FogVisibility.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <cmath>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace G = Kiv::Gameplay;
namespace Fog = Kiv::Rasterizer::FogOfWar;

constexpr uint32_t kFrames = 30;
constexpr uint64_t kFrameTicks = 33333333; // 1/30 s of nanosecond ticks

// Counter-clockwise polygons on the ground plane (x, z).
const Kiv::Math::Vector2 kWall[] = {{-10.0f, 4.0f}, {10.0f, 4.0f}, {10.0f, 6.0f}, {-10.0f, 6.0f}};
const Kiv::Math::Vector2 kPillar[] = {{18.0f, -22.0f}, {22.0f, -22.0f}, {22.0f, -18.0f}, {18.0f, -18.0f}};

template <size_t N>
std::vector<const Kiv::Math::Vector2*> pointList(const Kiv::Math::Vector2 (&points)[N])
{
    std::vector<const Kiv::Math::Vector2*> list;
    for (const Kiv::Math::Vector2& point : points)
        list.push_back(&point);
    list.push_back(nullptr);
    return list;
}

} // namespace

void runFogOfWar(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    TestActor hero;
    hero.name = "FogHero";
    TestActor scout;
    scout.name = "FogScout";
    ActorScene scene({hero, scout}, SceneRole{});
    if (!scene.loaded()) {
        trace.line("world not loaded");
        return;
    }
    // The renderer's start makes the fog state; no back end runs here.
    Fog::start();

    const std::vector<const Kiv::Math::Vector2*> wall = pointList(kWall);
    const std::vector<const Kiv::Math::Vector2*> pillar = pointList(kPillar);
    const G::FogOfWarOccluder occluders[] = {{wall.data()}, {pillar.data()}};
    const G::FogOfWarOccluder* occluderList[] = {&occluders[0], &occluders[1], nullptr};
    G::FogOfWarSettings settings{};
    settings.mbPresent = 1;
    settings.mWorldMin = {-50.0f, -50.0f};
    settings.mWorldMax = {50.0f, 50.0f};
    settings.mColour[3] = 1.0f;
    settings.mOpacity = 0.8f;
    settings.mHeight = 1.0f;
    settings.mTextureSize = 256;
    settings.mppOccluders = occluderList;
    const bool built = G::ClientFogOfWar::build(settings);
    const Kiv::Rasterizer::FogContext* context = Fog::getContext(0);
    trace.line("level fog %s: occluders %u segments %u", built ? "built" : "missing",
               context ? context->mOccluderCount : 0u, context ? context->mSegmentCount : 0u);
    const G::ClientFogOfWar* fog = G::ClientFogOfWar::get();
    if (!built || !fog || !context) {
        Fog::stop();
        return;
    }
    const Kiv::Rasterizer::FogLayer* layer = Fog::getLayer(fog->mContext, fog->mLayer);

    G::CActor* player = scene.spawnStandard("FogHero", {-20.0f, 0.0f, 0.0f}, {1, 0, 0});
    G::CActor* runner = scene.spawnStandard("FogScout", {20.0f, 0.0f, -10.0f}, {1, 0, 0});
    G::CActor* bystander = scene.spawnStandard("FogScout", {0.0f, 0.0f, 20.0f}, {1, 0, 0});
    if (!player || !runner || !bystander) {
        trace.line("spawn failed");
        G::ClientFogOfWar::destroy();
        Fog::stop();
        return;
    }
    G::ActorHelpers::setLocalPlayerActor(player, 0, G::ActorHelpers::kNoPlayerIndex);
    G::CAttributeSet* attributes = G::findChild<G::CAttributeSet>(player);
    if (!attributes)
        attributes = static_cast<G::CAttributeSet*>(G::createComponent(player, G::CAttributeSet::sTypeIndex));
    if (attributes)
        attributes->initFromSchema(Kiv::Solvane::kDefaultAttributeSchemaName);
    auto* own = static_cast<G::CClientVisibility*>(G::createComponent(player, G::CClientVisibility::sTypeIndex));
    G::CActor* revealing[] = {player, runner, bystander};
    const int32_t contexts[] = {0, 0, -1};
    const float radii[] = {-1.0f, 12.0f, -1.0f};
    for (uint32_t i = 0; i < 3; ++i) {
        auto* rep = static_cast<G::CFogOfWarRep*>(G::createComponent(revealing[i], G::CFogOfWarRep::sTypeIndex));
        if (!rep)
            continue;
        rep->init(contexts[i], revealing[i], radii[i]);
        trace.line("actor %u: context %d source %d mask %02x", i, rep->contextIndex(), rep->sourceIndex(),
                   rep->sourceMask());
    }

    for (uint32_t frame = 0; frame < kFrames; ++frame) {
        if (frame == 20 && own) {
            own->mFogLevel = 0;
            trace.line("frame %u: the local player's fog level is 0", frame);
        }
        // The hero walks along the wall; the scout circles the pillar.
        const float t = float(frame) / float(kFrames);
        player->setTransformFromFacing({-20.0f + 40.0f * t, 0.0f, 0.0f}, {1, 0, 0});
        const float angle = 6.2831853f * t;
        runner->setTransformFromFacing({20.0f + 10.0f * std::cos(angle), 0.0f, -20.0f + 10.0f * std::sin(angle)},
                                       {1, 0, 0});
        timebase.advance(kFrameTicks);
        scene.advance(1.0f / 30.0f);
        G::updateWorld();
        Fog::waitForJobs();

        std::string sources;
        for (uint32_t slot = 0; slot < Kiv::Rasterizer::kFogMaxSources; ++slot) {
            const Kiv::Rasterizer::FogVisionSource& source = context->mSources[slot];
            if (!source.mbInUse)
                continue;
            char entry[96];
            std::snprintf(entry, sizeof entry, " [%u (%.3f, %.3f) r=%.2f v=%u]", slot, source.mX, source.mY,
                          source.mRadius, source.mVertices.count());
            sources += entry;
        }
        trace.line("frame %u:%s total %u fog %u", frame, sources.c_str(), context->mVertexTotal.load(),
                   layer ? unsigned(layer->mFogEnabled) : 0u);
    }

    G::ClientFogOfWar::destroy();
    trace.line("level fog %s", G::ClientFogOfWar::exists() ? "kept" : "destroyed");
    G::ActorHelpers::clearLocalPlayers();
    Fog::stop();
}

} // namespace Kiv::Testing
