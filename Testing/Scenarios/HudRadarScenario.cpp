// The radar over the HUD status room ("hud-radar"): a camera 30 units above
// the local hero "Praxton" looks straight down on a 1024 x 512 radar node;
// the markers around it are tagged by the game's radar buffs (a shop, the
// Dreamer and Dragon stations, an artifact station, the hero swap point, a
// shimmering and a gauntlet portal), and the peer's hero "Kettlejaw" carries
// its hero tag (Zevrakin, bit 44). Kettlejaw walks out from beside Praxton
// in a widening circle, from no icon through its own place to the boundary;
// the camera then tilts and turns away, so that markers fall behind it; the
// input device changes from a controller to touch; the shop's buff ends.
// Every frame prints each sprite the radar writes: its atlas frame,
// position, side, rotation in degrees and colour.
#include "Client/Views/HUD/HUDRadar.h"
#include "Common/Helpers/Archetypes.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Layout/SafeArea.h"
#include "KivGameplay/Client/Camera/GameWorldView.h"
#include "KivGameplay/Client/Presentation/CCamera3D.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "Testing/Scenarios/HudStatusRoom.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace C = Kiv::Composite;
namespace G = Kiv::Gameplay;
using Kiv::Solvane::HUDRadar;

constexpr float kPi = 3.14159265358979f;
constexpr uint64_t kRadarBits = 0x1FFFF00000000ull; // bits 33 to 48
constexpr uint64_t kZevrakinTag = 1ull << 44;

HudStatusRoom::Spot passive(const char* name, Kiv::Math::Vector3 at)
{
    return {Kiv::Solvane::Archetype::kPassiveActor, {"*GenericPermaUpgradeActor*", name, at, 2}, false};
}

// The markers and the radar buff each one carries.
struct Marker {
    const char* mpName;
    Kiv::Math::Vector3 mAt;
    const char* mpBuff;
};
const Marker kMarkers[] = {
    {"Shop", {25.0f, 0.0f, 0.0f}, "Buff_Radar_Shop"},
    {"Dreamer", {0.0f, 0.0f, -20.0f}, "Buff_Radar_DreamerStation"},
    {"Dragon", {-30.0f, 0.0f, 10.0f}, "Buff_Radar_DragonStation"},
    {"Artifact", {13.0f, 0.0f, 3.0f}, "Buff_Radar_ArtifactStation"},
    {"SwapPoint", {-5.0f, 0.0f, -5.0f}, "Buff_Radar_SwapCharStation"},
    {"Shimmering", {10.0f, 0.0f, 12.0f}, "Buff_Radar_ShimmeringPortal"},
    {"Gauntlet", {-12.0f, 0.0f, -12.0f}, "Buff_Radar_GauntletPortal"},
};

std::vector<HudStatusRoom::Spot> spots()
{
    std::vector<HudStatusRoom::Spot> all = {passive("Camera", {0.0f, 0.0f, 0.0f})};
    for (const Marker& marker : kMarkers)
        all.push_back(passive(marker.mpName, marker.mAt));
    return all;
}

// The frames the radar draws, to name a sprite by its texture coordinates.
const char* const kFrames[] = {"plaque_elite1",    "plaque_elite3",   "hud_interact",   "Radar_Shop",
                               "Radar_Dreamer",    "Radar_Dragon",    "Radar_Artifact", "Radar_Shimmering",
                               "Radar_Gauntlet",   "Radar_SwapChar",  "Radar_Jexamunde", "Radar_Zevrakin",
                               "Radar_Yuskavarin", "Radar_Praxton",   "Radar_Ulvey",    "Radar_Kettlejaw",
                               "Radar_Glow"};

struct RadarView {
    RadarView(ScenarioTrace& trace, HudStatusRoom& room) : mTrace(trace), mRoom(room)
    {
        C::setSafeAreaInsets(0, 0, 0, 0);
        C::setViewOffset({0.0f, 0.0f, {0, 0, 0, 0}});
        G::CActor* holder = room.cast.find("Camera");
        mpCamera = holder ? G::componentAs<G::CCamera3D>(G::createComponent(holder, G::CCamera3D::sTypeIndex))
                          : nullptr;
        if (mpCamera) {
            mpCamera->setAspectRatio(2.0f);
            mpCamera->setPosition({0.0f, 30.0f, 0.0f});
            mpCamera->setRotationDegrees({90.0f, 0.0f, 0.0f});
        }
        mpView = std::make_unique<G::GameWorldView>();
        mpView->mCamera.set(mpCamera);
        mpRadar = std::make_unique<HUDRadar>();
        mpRadar->setSize(1024.0f, 512.0f);
        mpRadar->setWorldView(mpView.get());
        room.harness.add(*mpRadar);
        G::ActorHelpers::setLocalPlayerActor(room.cast.find("Praxton"), 0, 0);
        room.setReport([this] { report(); });
    }
    ~RadarView()
    {
        mRoom.setReport(nullptr);
        G::ActorHelpers::clearLocalPlayers();
        mpRadar->removeFromParent(false);
        mpRadar->setWorldView(nullptr);
        mpRadar.reset();
        mpView.reset();
    }
    RadarView(const RadarView&) = delete;
    RadarView& operator=(const RadarView&) = delete;

    const char* frameOf(const C::CompositeVertex& corner) const
    {
        const Kiv::Rasterizer::Texture* texture = mpRadar->atlasTexture().readyTexture();
        if (!texture)
            return "?";
        for (const char* name : kFrames) {
            const C::AtlasEntry* entry = mpRadar->atlasTexture().findEntry(name);
            if (!entry)
                continue;
            const float u = float(entry->x()) / float(texture->mWidth);
            const float v = 1.0f - float(entry->y()) / float(texture->mHeight);
            if (std::fabs(corner.mU - u) < 1e-6f && std::fabs(corner.mV - v) < 1e-6f)
                return name;
        }
        return "?";
    }

    void report()
    {
        mpRadar->advanceTime(HudStatusRoom::kDelta);
        std::vector<C::CompositeVertex> vertices(6 * 64);
        C::VertexWriter batch{vertices.data(), 0, uint32_t(vertices.size())};
        mpRadar->draw(batch);
        mTrace.line("frame %3u clock %.2f shape %.2f sprites %u", mRoom.frameNumber(), double(mpRadar->clock()),
                    double(mpRadar->mShape), unsigned(batch.mWritten / 6));
        for (uint32_t i = 0; i + 6 <= batch.mWritten; i += 6) {
            const C::CompositeVertex& a = vertices[i];
            const C::CompositeVertex& b = vertices[i + 4];
            const C::CompositeVertex& c = vertices[i + 2];
            float degrees = std::atan2(c.mY - a.mY, c.mX - a.mX) * 180.0f / kPi;
            if (degrees < -0.05f)
                degrees += 360.0f;
            mTrace.line("  %-16s at %7.1f %6.1f side %5.1f turned %5.1f colour %02x%02x%02x%02x", frameOf(a),
                        double((a.mX + b.mX) / 2.0f), double((a.mY + b.mY) / 2.0f),
                        double(std::hypot(c.mX - a.mX, c.mY - a.mY)), double(std::fabs(degrees) < 0.05f ? 0.0f : degrees),
                        a.mRed, a.mGreen, a.mBlue, a.mAlpha);
        }
    }

    ScenarioTrace& mTrace;
    HudStatusRoom& mRoom;
    G::CCamera3D* mpCamera = nullptr;
    std::unique_ptr<G::GameWorldView> mpView;
    std::unique_ptr<HUDRadar> mpRadar;
};

void applyBuff(G::CActor* actor, const char* buff)
{
    G::ActionApplyBuff(G::ActorReference(actor), G::ActorReference(actor), Kiv::Base::hashFnv1a(buff), 0, 0, 0, 0,
                       -1.0f, 1, 0.0f, 0.0f, 0.0f, 0, 0)
        .execute(false);
}

void traceTags(ScenarioTrace& trace, HudStatusRoom& room, const char* name)
{
    G::CActor* actor = room.cast.find(name);
    trace.line("  %s's radar tags %llx", name,
               static_cast<unsigned long long>(actor ? G::getWorldFlags(actor) & kRadarBits : 0));
}

// Every actor the radar should count has an attribute set and is spawned,
// as in play.
void readyForRadar(G::CActor* actor)
{
    if (!G::findChild<G::CAttributeSet>(actor))
        G::createComponent(actor, G::CAttributeSet::sTypeIndex);
    G::Component::setFlags(actor, G::kActorFlagSpawned, true);
}

void runSteps(ScenarioTrace& trace, HudStatusRoom& room, RadarView& view)
{
    trace.line("-- the radar buffs tag the markers");
    for (const Marker& marker : kMarkers) {
        G::CActor* actor = room.cast.find(marker.mpName);
        if (!actor) {
            trace.line("  no %s", marker.mpName);
            return;
        }
        readyForRadar(actor);
        applyBuff(actor, marker.mpBuff);
    }
    G::CActor* walker = room.cast.find("Kettlejaw");
    readyForRadar(walker);
    readyForRadar(room.cast.find("Praxton"));
    // The hero's own tag, as its hero's radar tag would raise it.
    G::Component::setFlags(walker, G::kActorFlagSpawned | (1ull << 33) | kZevrakinTag, true);
    room.frames(trace, 1);
    for (const Marker& marker : kMarkers)
        traceTags(trace, room, marker.mpName);
    traceTags(trace, room, "Kettlejaw");

    trace.line("-- Kettlejaw walks out around Praxton");
    for (int i = 1; i <= 16; ++i) {
        const float angle = 0.35f * float(i);
        const float radius = 2.0f + 1.1f * float(i);
        walker->setTransformFromFacing({radius * std::cos(angle), 0.0f, radius * std::sin(angle)},
                                       {-std::sin(angle), 0.0f, std::cos(angle)});
        room.frames(trace, 1);
    }

    trace.line("-- the camera tilts and turns away");
    for (int i = 1; i <= 6; ++i) {
        view.mpCamera->setRotationDegrees({90.0f - 4.0f * float(i), 15.0f * float(i), 0.0f});
        room.frames(trace, 1);
    }

    trace.line("-- the camera looks down again; a controller, then touch");
    view.mpCamera->setRotationDegrees({90.0f, 0.0f, 0.0f});
    view.mpRadar->onInputDeviceChanged(Kiv::UI::ActionBindingList::kGamepad);
    room.frames(trace, 1);
    view.mpRadar->onInputDeviceChanged(Kiv::UI::ActionBindingList::kTouch);
    room.frames(trace, 1);

    trace.line("-- the shop's radar buff ends");
    G::ActionCancelBuff(G::ActorReference(room.cast.find("Shop")), Kiv::Base::hashFnv1a("Buff_Radar_Shop")).execute(false);
    room.frames(trace, 1);
    traceTags(trace, room, "Shop");
}

} // namespace

void runHudRadar(ScenarioTrace& trace)
{
    {
        HudStatusRoom room(trace, true, spots());
        if (!room.ready) {
            trace.line("world not loaded");
        } else {
            RadarView view(trace, room);
            trace.line("host world");
            runSteps(trace, room, view);
        }
    }
    trace.line("end");
}

} // namespace Kiv::Testing
