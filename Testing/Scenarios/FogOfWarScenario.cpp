// The client's fog of war on a host, on the fake clock (the level fog
// scene: two occluders, two revealing actors moving, one without a source).
// Each frame prints every vision source in use (slot, position, radius,
// triangles' vertices), the frame's vertex total and the layer's fog
// switch, which the local player's fog level turns off from frame 20.
#include "KivGameplay/Client/Presentation/CClientVisibility.h"
#include "KivGameplay/Client/Presentation/CFogOfWarRep.h"
#include "KivGameplay/Client/Presentation/ClientFogOfWar.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivRasterizer/FogOfWar/FogLayers.h"
#include "KivRasterizer/FogOfWar/FogVisibility.h"
#include "Testing/Scenarios/LevelFogScene.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <cstdio>
#include <string>

namespace Kiv::Testing {

namespace {

namespace G = Kiv::Gameplay;
namespace Fog = Kiv::Rasterizer::FogOfWar;

constexpr uint64_t kFrameTicks = 33333333; // 1/30 s of nanosecond ticks

} // namespace

void traceFogFrame(ScenarioTrace& trace, uint32_t frame, const Kiv::Rasterizer::FogContext& context,
                const Kiv::Rasterizer::FogLayer* layer)
{
    std::string sources;
    for (uint32_t slot = 0; slot < Kiv::Rasterizer::kFogMaxSources; ++slot) {
        const Kiv::Rasterizer::FogVisionSource& source = context.mSources[slot];
        if (!source.mbInUse)
            continue;
        char entry[96];
        std::snprintf(entry, sizeof entry, " [%u (%.3f, %.3f) r=%.2f v=%u]", slot, source.mX, source.mY,
                      source.mRadius, source.mVertices.count());
        sources += entry;
    }
    trace.line("frame %u:%s total %u fog %u", frame, sources.c_str(), context.mVertexTotal.load(),
               layer ? unsigned(layer->mFogEnabled) : 0u);
}

void runFogOfWar(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    // The renderer's start makes the fog state; no back end runs here.
    Fog::start();
    {
        LevelFogScene scene;
        const bool built = scene.build();
        const Kiv::Rasterizer::FogContext* context = Fog::getContext(0);
        trace.line("level fog %s: occluders %u segments %u", built ? "built" : "missing",
                   context ? context->mOccluderCount : 0u, context ? context->mSegmentCount : 0u);
        const G::ClientFogOfWar* fog = G::ClientFogOfWar::get();
        if (built && fog && context) {
            for (uint32_t i = 0; i < LevelFogScene::kSourceActors; ++i) {
                const auto* rep = G::findChild<G::CFogOfWarRep>(scene.actor(i));
                trace.line("actor %u: context %d source %d mask %02x", i, rep->contextIndex(), rep->sourceIndex(),
                           rep->sourceMask());
            }
            const Kiv::Rasterizer::FogLayer* layer = Fog::getLayer(fog->mContext, fog->mLayer);
            for (uint32_t frame = 0; frame < LevelFogScene::kFrames; ++frame) {
                if (frame == 20) {
                    scene.playerVisibility()->mFogLevel = 0;
                    trace.line("frame %u: the local player's fog level is 0", frame);
                }
                timebase.advance(kFrameTicks);
                scene.step(frame);
                traceFogFrame(trace, frame, *context, layer);
            }
        }
    }
    trace.line("level fog %s", G::ClientFogOfWar::exists() ? "kept" : "destroyed");
    Fog::stop();
}

} // namespace Kiv::Testing
