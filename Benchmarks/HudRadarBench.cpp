// The radar's frame: 200 tagged actors on the ground around a camera
// looking down on a 1920 x 1080 node, each pinned to the boundary (markers,
// shops, portals, interactables; no heroes, so one sprite each), against a
// baseline that writes the same 200 sprites straight into a batch of the
// same size from positions, sizes, rotation angles and atlas frames worked
// out once before timing ("over_baseline"), and against one given each
// sprite's cosine and sine as well ("over_turned_baseline"). Before timing,
// both baselines' vertices are checked against the radar's: colours and
// texture coordinates equal, corners within a thousandth of a pixel (the
// radar turns its icons by the direction's cosine and sine, the baseline
// by the angle).
#include "Client/Views/HUD/HUDRadar.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Layout/SafeArea.h"
#include "KivGameplay/Client/Camera/GameWorldView.h"
#include "KivGameplay/Client/Presentation/CCamera3D.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivVFS/UrlText.h"
#include "Testing/AtlasWriter.h"
#include "Testing/UiHarness.h"
#include "Testing/UiStyleFixtures.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <iterator>
#include <vector>

namespace {

namespace C = Kiv::Composite;
namespace G = Kiv::Gameplay;
using Clock = std::chrono::steady_clock;
using Kiv::Math::Vector2;
using Kiv::Math::Vector3;
using Kiv::Solvane::HUDRadar;

constexpr uint32_t kActors = 200;
// The frames' vertex check expects six vertices per sprite, so this holds 256 sprites. The crowd's
// 200 take 1200 of the 1536 slots.
constexpr uint32_t kCapacity = 6 * 256;
constexpr float kWidth = 1920.0f;
constexpr float kHeight = 1080.0f;
// The 64-bit one matters because the tags used below start at bit 33, past the width of a 32-bit
// integer. The index must stay below 64.
constexpr uint64_t bit(uint32_t index) { return 1ull << index; }

// Every frame that chooseIcon can return for the crowd has to be named here: plan() looks each one
// up in the atlas built from this list and gives up on the first it cannot find.
const char* const kFrames[] = {"plaque_elite1", "plaque_elite3",  "hud_interact",     "Radar_Shop",
                               "Radar_Dreamer", "Radar_Dragon",   "Radar_Artifact",   "Radar_Shimmering",
                               "Radar_Gauntlet", "Radar_SwapChar", "Radar_Glow"};
// The tags of the crowd, in turn: none of the heroes.
const uint64_t kTags[] = {0, bit(34), bit(35), bit(36), bit(37), bit(38), bit(39), bit(40), bit(41), bit(42)};

void capacities(G::ComponentRegistry& registry)
{
    Kiv::Solvane::Testing::setTestCapacities(registry);
    // The scene adds 201 actors, the player and the crowd, and gives each one a CAttributeSet, so
    // both component types need room for at least that many.
    registry.setCapacityOverride(Kiv::Base::hashFnv1a("CActor"), 512);
    registry.setCapacityOverride(Kiv::Base::hashFnv1a("CAttributeSet"), 512);
}

// One sprite as the baseline writes it.
struct Planned {
    // Borrowed from the radar's atlas texture, so a plan is of use only as long as the scene's
    // radar.
    const C::AtlasEntry* mpFrame;
    // mSide serves as both width and height. mCosine and mSine belong to mRotation and are read by
    // the turned baseline alone.
    float mX, mY, mSide, mRotation, mCosine, mSine;
};

// Holds the world, the camera, the radar and the three vertex buffers. The constructor returns
// early when a step fails, which leaves mbReady false. Once it is true, the order is plan(), then
// the three frame methods, then sameVertices().
struct Scene {
    Scene()
    {
        Kiv::Base::String hashed;
        // The atlas is registered under its hashed path before the radar is created and the
        // harness steps. Whether the texture became ready is checked at the constructor's end.
        if (Kiv::VFS::hashedPath(HUDRadar::kAtlasPath, hashed))
            mHarness.textures()->mFiles[hashed.c_str()] = Kiv::Testing::atlasTexture(
                512, 32, Kiv::Testing::stripRegions({std::begin(kFrames), std::end(kFrames)}, 32));
        C::setSafeAreaInsets(0, 0, 0, 0);
        C::setViewOffset({0.0f, 0.0f, {0, 0, 0, 0}});
        mpRadar = std::make_unique<HUDRadar>();
        mpRadar->setSize(kWidth, kHeight);
        mHarness.step();
        if (!mWorld->ready())
            return;
        mpCamera = G::componentAs<G::CCamera3D>(G::spawnComponent(G::CCamera3D::sTypeIndex, nullptr));
        if (!mpCamera)
            return;
        // The camera hangs 30 above the origin and is pitched 90 degrees to look straight down.
        // Its aspect ratio matches the node's size, which plan() also passes to worldToScreen.
        mpCamera->setPosition({0.0f, 30.0f, 0.0f});
        mpCamera->setRotationDegrees({90.0f, 0.0f, 0.0f});
        mpCamera->setAspectRatio(kWidth / kHeight);
        mView.mCamera.set(mpCamera);
        mpRadar->setWorldView(&mView);
        // The player must be the first actor added: plan() recognises it as mCrowd[0] and leaves
        // it out. It also lacks bit 33, which the crowd carries.
        G::CActor* player = addActor(0, {0.0f, 0.0f, 0.0f});
        if (!player)
            return;
        G::ActorHelpers::setLocalPlayerActor(player, 0, 255);
        // Far out on the ground in every direction: every one pinned.
        for (uint32_t i = 0; i < kActors; ++i) {
            // The actors stand 1.8 degrees apart while the radius cycles from 120 to 210 in steps
            // of 15. Actor 50, for example, gets 90 degrees and, as 50 % 7 is 1, radius 135, so it
            // stands at about (0, 0, 135).
            const float angle = 2.0f * 3.14159265f * float(i) / float(kActors);
            const float radius = 120.0f + float(i % 7) * 15.0f;
            // Bit 33 is the flag plan()'s query requires. The ten tag entries take turns, so each
            // goes to 20 of the 200 actors, and the zero entry leaves an actor with bit 33 as its
            // only tag.
            if (!addActor(bit(33) | kTags[i % std::size(kTags)],
                          {radius * std::cos(angle), 0.0f, radius * std::sin(angle)}))
                return;
        }
        mbReady = mpRadar->atlasTexture().readyTexture() != nullptr;
    }
    ~Scene()
    {
        // The local player is cleared while its actor's world still exists, then the radar lets go
        // of mView and is destroyed, and the world goes after it. The harness, declared first, is
        // destroyed last.
        G::ActorHelpers::clearLocalPlayers();
        mpRadar->setWorldView(nullptr);
        mpRadar.reset();
        mWorld.reset();
    }

    G::CActor* addActor(uint64_t tags, Vector3 at)
    {
        G::CActor* actor = mWorld->addActor(0, at);
        if (!actor)
            return nullptr;
        G::createComponent(actor, G::CAttributeSet::sTypeIndex);
        // The spawned flag is added to whatever tags the caller asks for, so the player, passed 0,
        // has it too.
        G::Component::setFlags(actor, G::kActorFlagSpawned | tags, true);
        mCrowd.push_back(actor);
        return actor;
    }

    // The sprites worked out by hand from the radar's rules, once, in the
    // order the radar's query collects the actors.
    bool plan()
    {
        mPlanned.clear();
        G::ActorQuery query;
        query.mRequiredStateFlags = bit(33);
        query.setOption(G::ActorQuery::kIncludeStateFlag14, true);
        query.setOption(G::ActorQuery::kRequireStateFlag5, false);
        query.setOption(G::ActorQuery::kReservedOption, false);
        // One slot more than the scene has actors, so the list cannot cut the crowd short. The
        // order collected here matters, because sameVertices() compares the buffers index by
        // index.
        std::vector<G::CActor*> collected(mCrowd.size() + 1);
        const uint32_t count = G::collectActorsMatching(query, collected.data(), uint32_t(collected.size()), nullptr);
        const Vector2 size{kWidth, kHeight};
        for (uint32_t i = 0; i < count; ++i) {
            if (collected[i] == mCrowd[0])
                continue;
            const Vector3 ground = collected[i]->getPosition();
            Vector3 screen{0.0f, 0.0f, 0.0f};
            if (!mpCamera->worldToScreen(screen, {ground.x, 0.0f, ground.z}, uint32_t(kWidth), uint32_t(kHeight)))
                return false;
            // An actor the radar declines to place ends the plan, since the comparison needs all
            // 200 sprites.
            HUDRadar::Placement placement;
            if (!mpRadar->place({screen.x, screen.y}, size.x, size.y, placement))
                return false;
            const HUDRadar::Icon icon = HUDRadar::chooseIcon(G::getWorldFlags(collected[i]));
            // A quarter turn is added to the direction's angle: direction (1, 0) gives 0 + 90 = 90
            // degrees, and (0, -1) gives -90 + 90 = 0, the unturned icon. Icons that do not rotate
            // get 0, hence cosine 1 and sine 0.
            const float rotation = icon.mbRotates
                                       ? 3.14159265358979f / 2.0f +
                                             std::atan2(placement.mDirection.y, placement.mDirection.x)
                                       : 0.0f;
            // The placed point is kept at least kMinimumMargin away from each edge of the node
            // before it is stored.
            const float x = std::clamp(placement.mAt.x, HUDRadar::kMinimumMargin, kWidth - HUDRadar::kMinimumMargin);
            const float y = std::clamp(placement.mAt.y, HUDRadar::kMinimumMargin, kHeight - HUDRadar::kMinimumMargin);
            const C::AtlasEntry* frame = mpRadar->atlasTexture().findEntry(icon.mpFrame);
            if (!frame)
                return false;
            mPlanned.push_back({frame, x, y, icon.mSize, rotation, std::cos(rotation), std::sin(rotation)});
        }
        // A missing actor, or an extra one from outside the crowd, makes the count differ from 200
        // and fails the plan.
        return mPlanned.size() == kActors;
    }

    void radarFrame()
    {
        // The writer starts at zero each frame, so a frame overwrites the previous one's vertices
        // instead of adding to them.
        C::VertexWriter batch{mRadarVertices.data(), 0, kCapacity};
        mpRadar->draw(batch);
        mRadarWritten = batch.mWritten;
        benchmark::DoNotOptimize(mRadarVertices.data());
    }
    void baselineFrame()
    {
        // Needs a scene with mbReady set, as the texture is used without a null check.
        const Kiv::Rasterizer::Texture* texture = mpRadar->atlasTexture().readyTexture();
        const float w = float(texture->mWidth);
        const float h = float(texture->mHeight);
        C::VertexWriter batch{mBaselineVertices.data(), 0, kCapacity};
        for (const Planned& sprite : mPlanned)
            HUDRadar::emitSprite(batch, HUDRadar::kWhite, *sprite.mpFrame, w, h, false, false, sprite.mX, sprite.mY,
                                 sprite.mSide, sprite.mSide, 1.0f, 1.0f, 0.5f, 0.5f, sprite.mRotation);
        mBaselineWritten = batch.mWritten;
        benchmark::DoNotOptimize(mBaselineVertices.data());
    }
    void turnedBaselineFrame()
    {
        const Kiv::Rasterizer::Texture* texture = mpRadar->atlasTexture().readyTexture();
        const float w = float(texture->mWidth);
        const float h = float(texture->mHeight);
        C::VertexWriter batch{mTurnedVertices.data(), 0, kCapacity};
        // Differs from baselineFrame() only in passing the stored cosine and sine, so the two
        // baselines' times differ by what emitSprite spends on starting from an angle.
        for (const Planned& sprite : mPlanned)
            HUDRadar::emitTurnedSprite(batch, HUDRadar::kWhite, *sprite.mpFrame, w, h, false, false, sprite.mX,
                                       sprite.mY, sprite.mSide, sprite.mSide, 1.0f, 1.0f, 0.5f, 0.5f, sprite.mCosine,
                                       sprite.mSine);
        mTurnedWritten = batch.mWritten;
        benchmark::DoNotOptimize(mTurnedVertices.data());
    }
    bool sameVertices(const std::vector<C::CompositeVertex>& baseline, uint32_t written) const
    {
        // Exactly 200 * 6 = 1200 vertices are required on both sides, so a frame that dropped or
        // added a sprite fails before any vertex is compared.
        if (mRadarWritten != kActors * 6 || written != mRadarWritten)
            return false;
        for (uint32_t i = 0; i < written; ++i) {
            const C::CompositeVertex& a = mRadarVertices[i];
            const C::CompositeVertex& b = baseline[i];
            // Only x and y get a tolerance, because the two sides reach the rotated corners by
            // different arithmetic. Depth, texture coordinates and colours must match exactly.
            if (std::fabs(a.mX - b.mX) > 1e-3f || std::fabs(a.mY - b.mY) > 1e-3f || a.mZ != b.mZ ||
                a.mU != b.mU || a.mV != b.mV || a.mRed != b.mRed || a.mGreen != b.mGreen || a.mBlue != b.mBlue ||
                a.mAlpha != b.mAlpha)
                return false;
        }
        return true;
    }

    Kiv::Testing::UiHarness mHarness{640, 360};
    // Optional so that the destructor can end the world at a chosen point, ahead of the other
    // members.
    std::optional<Kiv::Solvane::Testing::ContentWorld> mWorld{std::in_place, &capacities};
    std::unique_ptr<HUDRadar> mpRadar;
    G::CCamera3D* mpCamera = nullptr;
    G::GameWorldView mView;
    std::vector<G::CActor*> mCrowd;
    std::vector<Planned> mPlanned;
    // The buffers are allocated once, outside the timed loop, and kept apart so that the three
    // results can be compared after one frame each.
    std::vector<C::CompositeVertex> mRadarVertices = std::vector<C::CompositeVertex>(kCapacity);
    std::vector<C::CompositeVertex> mBaselineVertices = std::vector<C::CompositeVertex>(kCapacity);
    std::vector<C::CompositeVertex> mTurnedVertices = std::vector<C::CompositeVertex>(kCapacity);
    uint32_t mRadarWritten = 0;
    uint32_t mBaselineWritten = 0;
    uint32_t mTurnedWritten = 0;
    bool mbReady = false;
};

void BM_HudRadarFrame(benchmark::State& state)
{
    auto scene = std::make_unique<Scene>();
    // plan() uses the camera and the atlas, so it runs only when mbReady says they exist.
    if (!scene->mbReady || !scene->plan()) {
        state.SkipWithError("the radar's scene of 200 pinned actors is not ready");
        return;
    }
    // One untimed frame of each kind fills the buffers and the written counts that sameVertices()
    // reads.
    scene->radarFrame();
    scene->baselineFrame();
    scene->turnedBaselineFrame();
    if (!scene->sameVertices(scene->mBaselineVertices, scene->mBaselineWritten) ||
        !scene->sameVertices(scene->mTurnedVertices, scene->mTurnedWritten)) {
        state.SkipWithError("the baseline's sprites differ from the radar's");
        return;
    }
    double seconds = 0.0;
    double baseline = 0.0;
    double turned = 0.0;
    for (auto _ : state) {
        // Neighbouring sections share a clock reading, so four readings bound three sections, and
        // all three run in every iteration under the same conditions.
        const auto start = Clock::now();
        scene->radarFrame();
        const auto middle = Clock::now();
        scene->baselineFrame();
        const auto later = Clock::now();
        scene->turnedBaselineFrame();
        const auto end = Clock::now();
        seconds += std::chrono::duration<double>(middle - start).count();
        baseline += std::chrono::duration<double>(later - middle).count();
        turned += std::chrono::duration<double>(end - later).count();
    }
    // Average per iteration in microseconds: a total of 0.002 s over 100 iterations gives 20.
    state.counters["frame_us"] = 1e6 * seconds / double(state.iterations());
    // Both totals cover the same iterations, so their quotient needs no averaging. A zero total
    // reports 0 instead of dividing by it.
    state.counters["over_baseline"] = baseline > 0.0 ? seconds / baseline : 0.0;
    state.counters["over_turned_baseline"] = turned > 0.0 ? seconds / turned : 0.0;
}
BENCHMARK(BM_HudRadarFrame)->Unit(benchmark::kMicrosecond);

} // namespace
