// The level's presentation on a host with one remote peer ("level"), on the
// fake clock: a fixture level record (meshes in two of its lists, two of
// them in one parameter group, effects, a glare, a bank, a 2D and a 3D
// sound, two reverb zones, a light, camera settings and bounds, a lightmap
// intensity, lighting data of 2 x 1 probes) spawned through the game's
// level archetype, whose decorator builds the presentation. The build
// prints every child by class with its transform, scene flags, render
// layer, effect id and the sound layer's calls, then the lights, the
// camera, the banks, the zones, "Lightmapping.mIntensity" and the probe
// grid. Over six frames of 0.1 s the host recolours the group by the
// level-material action (a tint, the local team, another team, a key no
// mesh registered); every frame prints the group's values. The replay
// builds the same level in a client world, takes each level-material
// packet at its frame, prints the same frame lines and sends nothing. At
// the end the level is freed; the release's sound calls and the emptied
// probe grid are printed.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Presentation/CCamera.h"
#include "KivGameplay/Client/Presentation/CGlare.h"
#include "KivGameplay/Client/Presentation/CLevelRep.h"
#include "KivGameplay/Client/Presentation/CLight.h"
#include "KivGameplay/Client/Presentation/CMesh.h"
#include "KivGameplay/Client/Presentation/CParticleFX.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActionSetLevelMeshShaderParam.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivRasterizer/FrontEnd/GlobalShaderParams.h"
#include "KivRasterizer/FrontEnd/ShaderParams.h"
#include "KivRasterizer/Lighting/Light.h"
#include "KivRasterizer/Lighting/LightManager.h"
#include "KivSound/SoundLayer.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/FixtureSoundBank.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/FixtureLevel.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace G = Kiv::Gameplay;
namespace R = Kiv::Rasterizer;

constexpr float kDelta = 0.1f;
constexpr int kFrames = 6;
constexpr uint32_t kGroupKey = FixtureLevel::kGroupKey;
constexpr uint32_t kOtherKey = 0x999;
constexpr uint8_t kLocalTeam = 1;
constexpr const char* kLightingData = "level://Lighting/Room.probes";

// The level-material action of each frame that has one.
struct MaterialChange {
    int frame;
    const char* what;
    uint32_t key;
    const char* parameter;
    bool valueForm;
    float values[3];
    uint8_t index; // the team, index form
};
const MaterialChange kChanges[] = {
    {1, "the group's tint", kGroupKey, "u_tint_color", true, {0.5f, 0.25f, 1.0f}, 0},
    {2, "the group's team colour for the local team", kGroupKey, "u_team_color", false, {}, kLocalTeam},
    {4, "the group's team colour for team 2", kGroupKey, "u_team_color", false, {}, 2},
    {5, "a tint for a key no mesh registered", kOtherKey, "u_tint_color", true, {0.0f, 0.0f, 0.0f}, 0},
};

const char* const kTypeNames[] = {"CAnimSet", "CAudioListener", "CCamera", "CGlare", "CLevelRep", "CLight",
                                  "CMesh", "CParticleFX", "CSound2D", "CSound3D", "CWeather"};

std::string typeName(const G::Component* component)
{
    const uint32_t hash = component->type()->mNameHash;
    for (const char* name : kTypeNames)
        if (Kiv::Base::hashFnv1a(name) == hash)
            return name;
    char text[16];
    std::snprintf(text, sizeof text, "%08x", hash);
    return text;
}

uint32_t layerOf(uint32_t word) { return (word >> R::GeometryItem::kLayerShift) & R::GeometryItem::kLayerMask; }

std::string matrixText(const float* m)
{
    char text[200];
    std::snprintf(text, sizeof text, "[%.3f %.3f %.3f | %.3f %.3f %.3f | %.3f %.3f %.3f | %.2f %.2f %.2f]",
                  double(m[0]), double(m[1]), double(m[2]), double(m[4]), double(m[5]), double(m[6]),
                  double(m[8]), double(m[9]), double(m[10]), double(m[12]), double(m[13]), double(m[14]));
    return text;
}

void traceCalls(ScenarioTrace& trace)
{
    for (const std::string& line : Kiv::Sound::callRecord())
        trace.line("  sound %s", line.c_str());
    Kiv::Sound::clearCallRecord();
}

std::string childText(G::Component* child)
{
    std::string text = typeName(child);
    char line[400];
    if (auto* mesh = G::componentAs<G::CMesh>(child)) {
        std::snprintf(line, sizeof line, " %s scene flags 0x%x layer %u", matrixText(mesh->getWorldTransform()).c_str(),
                      mesh->sceneFlags(), layerOf(mesh->mFlags));
        text += line;
    } else if (auto* effect = G::componentAs<G::CParticleFX>(child)) {
        std::snprintf(line, sizeof line, " %s scene flags 0x%x layer %u effect id 0x%x duration %.1f view %s",
                      matrixText(effect->mTransform.m).c_str(), effect->mSceneFlags, layerOf(effect->mFlags),
                      effect->mEffectId, double(effect->mDuration), effect->mpAttachView ? "attached" : "none");
        text += line;
    } else if (auto* glare = G::componentAs<G::CGlare>(child)) {
        std::snprintf(line, sizeof line, " index %d", glare->glareIndex());
        text += line;
    } else if (auto* camera = G::componentAs<G::CCamera>(child)) {
        std::snprintf(line, sizeof line, " zoom distances %.1f %.1f %.1f", double(camera->getZoomDistance(0)),
                      double(camera->getZoomDistance(1)), double(camera->getZoomDistance(2)));
        text += line;
    }
    return text;
}

std::string groupText(const G::CLevelRep& rep, uint32_t key)
{
    const G::CLevelRep::Group* group = rep.findGroup(key);
    if (!group)
        return "none";
    std::string text;
    for (R::ShaderParamBlock* block : *group) {
        char line[200];
        float tint[3] = {};
        float team[3] = {};
        float on = -1.0f;
        block->get(R::paramNameHash("u_tint_color"), 3, tint);
        block->get(R::paramNameHash("u_team_color"), 3, team);
        block->get(R::paramNameHash("u_team_color_on_off"), 1, &on);
        std::snprintf(line, sizeof line, "%s[tint (%.2f, %.2f, %.2f) team (%.0f, %.0f, %.0f) team on %.0f]",
                      text.empty() ? "" : " ", double(tint[0]), double(tint[1]), double(tint[2]), double(team[0]),
                      double(team[1]), double(team[2]), double(on));
        text += line;
    }
    return text;
}

// The level's world: the game's role start-up, the light manager and the
// global shader parameters as the presentation's renderer start makes
// them (headless), the local team, and the level spawned through the
// game's level archetype.
struct LevelScene {
    explicit LevelScene(ScenarioTrace& trace)
    {
        if (!mScene.loaded())
            return;
        // The fixture level names a bank that no device holds: the sound
        // system, which the world's start made, finds no file for it.
        trace.expectError("VFS: 'bank://Levels/Room'");
        if (!R::getLightManager()) {
            R::createLightManager();
            mbLightManager = true;
        }
        if (!R::getGlobalShaderParams()) {
            R::initGlobalShaderParams();
            mbGlobals = true;
        }
        // The level's lighting data: a grid of 2 x 1 probes.
        if (!Kiv::VFS::getFileSystem()) {
            Kiv::VFS::createFileSystem(false);
            mbFileSystem = true;
        }
        auto* device = new MemoryFileDevice("level");
        Kiv::Base::String hashed;
        if (Kiv::VFS::getFileSystem()->addDevice(device) && Kiv::VFS::hashedPath(kLightingData, hashed)) {
            std::string probe = "1";
            for (int sample = 0; sample < 6; ++sample)
                probe += " 0.5 0.25 0.125";
            const std::string path = hashed.c_str();
            device->putFile(path.substr(path.find("://") + 3), "-10 -10 10 10\n2 1\n" + probe + "\n" + probe + "\n");
            mFixture.mRep.mLighting.mpDataPath = kLightingData;
        }
        G::ActorHelpers::setLocalPlayerTeam(0, kLocalTeam);
        // The sound data of the level's two ambient events.
        mBank.setLoops({"event:/Ambience/Wind", "event:/Ambience/Water"});
        Kiv::Sound::setCallRecording(true);
        Kiv::Sound::clearCallRecord();
        mpLevel = mFixture.spawn();
        mpRep = mpLevel ? G::findChild<G::CLevelRep>(mpLevel) : nullptr;
        if (!mpRep) {
            trace.line("no level presentation");
            return;
        }
        trace.line("level built from its record: %s", mpRep->definition() ? "kept" : "missing");
        for (G::Component* child = mpRep->firstChild(); child; child = child->nextSibling())
            trace.line("  child %s", childText(child).c_str());
        traceCalls(trace);
        G::Component* lights[8];
        const uint32_t count = G::enumerateComponents(lights, 8, G::CLight::sTypeIndex, false);
        for (uint32_t i = 0; i < count; ++i) {
            const auto* light = static_cast<G::CLight*>(lights[i]);
            trace.line("  light %s", light->mpLight ? ("kind " + std::to_string(light->mpLight->kind())).c_str()
                                                    : "without a render light");
        }
        const G::CameraBoundsPolygon* bounds = mpRep->bounds();
        trace.line("  camera bounds %u points", bounds ? bounds->mPoints.count() : 0u);
        std::string banks;
        for (uint16_t bank : mpRep->banks())
            banks += " " + std::to_string(bank) + (Kiv::Sound::isBankLoaded(bank) ? " (loaded)" : " (not loaded)");
        trace.line("  banks%s", banks.c_str());
        std::string zones;
        for (uint16_t zone : mpRep->reverbs())
            zones += " " + std::to_string(zone) + " preset " + std::to_string(Kiv::Sound::getReverbPreset(zone));
        trace.line("  reverb zones%s", zones.c_str());
        const float* intensity = R::getGlobalShaderParams()->floatPointer("Lightmapping.mIntensity", 0);
        trace.line("  Lightmapping.mIntensity %.3f", intensity ? double(*intensity) : -1.0);
        trace.line("  %s", probeText().c_str());
        const G::LevelViewDressing& view = mpRep->viewDressing();
        if (view.mbApplied)
            trace.line("  game view: vignette %s frame %s colour 0x%08x mode %d, tint %s, base colour 0x%08x",
                       view.mVignette.c_str(), view.mVignetteFrame.c_str(), view.mVignetteColour, view.mVignetteMode,
                       view.mbTintCleared ? "cleared" : "set", view.mBaseColour);
        else
            trace.line("  no game view");
        trace.line("  groups %u", mpRep->groupCount());
    }
    ~LevelScene()
    {
        Kiv::Sound::setCallRecording(false);
        if (mbGlobals)
            R::releaseGlobalShaderParams();
        if (mbLightManager)
            R::destroyLightManager();
        if (mbFileSystem)
            Kiv::VFS::destroyFileSystem();
        G::ActorHelpers::clearLocalPlayers();
    }
    LevelScene(const LevelScene&) = delete;
    LevelScene& operator=(const LevelScene&) = delete;

    bool ready() const { return mpRep != nullptr; }

    void frame(ScenarioTrace& trace, int number)
    {
        // The sound layer first, as the game's frame runs it: what plays
        // moves on and samples asked for come in.
        Kiv::Sound::update(kDelta);
        mScene.advance(kDelta);
        G::updateWorld();
        G::ActionQueue::flush();
        G::lateUpdateWorld();
        trace.line("frame %d: group %08x %s", number, kGroupKey, groupText(*mpRep, kGroupKey).c_str());
        trace.line("frame %d: group %08x %s", number, kOtherKey, groupText(*mpRep, kOtherKey).c_str());
        traceCalls(trace);
    }

    // Frees the level; the presentation's release gives back its bank and zones.
    void free(ScenarioTrace& trace)
    {
        if (!mpLevel)
            return;
        Kiv::Sound::clearCallRecord();
        G::freeComponent(mpLevel->type(), mpLevel);
        mpLevel = nullptr;
        mpRep = nullptr;
        trace.line("level freed");
        for (const std::string& line : Kiv::Sound::callRecord())
            if (line.rfind("unloadBank", 0) == 0 || line.rfind("releaseReverbZone", 0) == 0)
                trace.line("  sound %s", line.c_str());
        Kiv::Sound::clearCallRecord();
        G::Component* lights[8];
        trace.line("  lights left %u", G::enumerateComponents(lights, 8, G::CLight::sTypeIndex, false));
        trace.line("  %s", probeText().c_str());
    }

    static std::string probeText()
    {
        const R::LightManager* manager = R::getLightManager();
        if (!manager || manager->mRegistry.probes().isEmpty())
            return "probe grid empty";
        const R::ProbeGrid& grid = manager->mRegistry.probes();
        return "probe grid " + std::to_string(grid.sizeX()) + " x " + std::to_string(grid.sizeZ());
    }

    ScopedTimebase mTimebase{1, 1, true};
    ActorScene mScene{{}, SceneRole{}};
    FixtureLevel mFixture;
    Kiv::Testing::FixtureSoundBank mBank;
    bool mbLightManager = false;
    bool mbGlobals = false;
    bool mbFileSystem = false;
    G::CLevel* mpLevel = nullptr;
    G::CLevelRep* mpRep = nullptr;
};

void sendChange(ScenarioTrace& trace, const MaterialChange& change)
{
    trace.line("the level-material action: %s", change.what);
    const int32_t parameter = int32_t(R::paramNameHash(change.parameter));
    if (change.valueForm) {
        uint32_t words[3];
        std::memcpy(words, change.values, sizeof(words));
        G::ActionSetLevelMeshShaderParam(change.key, parameter, 3, words).execute(false);
    } else {
        G::ActionSetLevelMeshShaderParam(change.key, parameter, change.index).execute(false);
    }
}

} // namespace

void runLevel(ScenarioTrace& trace)
{
    {
        LevelScene scene(trace);
        if (!scene.ready()) {
            trace.line("world not ready");
            return;
        }
        RecordingConnection peer;
        peer.recordFramesOf(trace, "level");
        peer.traceSentPackets(trace);
        trace.line("host world");
        for (int number = 0; number < kFrames; ++number) {
            for (const MaterialChange& change : kChanges)
                if (change.frame == number)
                    sendChange(trace, change);
            scene.frame(trace, number);
        }
        trace.line("the peer received %zu packets", peer.count());
        scene.free(trace);
    }
    G::PacketRouter::instance().unregisterAll();
}

void replayLevel(ScenarioTrace& trace, const std::string& frames)
{
    {
        LevelScene scene(trace);
        becomeReplayClient();
        if (!scene.ready()) {
            trace.line("world not ready");
            return;
        }
        RecordingConnection own;
        trace.line("client world");
        size_t offset = 0;
        for (int number = 0; number < kFrames; ++number) {
            for (const MaterialChange& change : kChanges)
                if (change.frame == number)
                    offset = own.receiveOne(trace, frames, offset, "level-material");
            scene.frame(trace, number);
        }
        if (offset < frames.size())
            trace.line("%zu recorded bytes were not received", frames.size() - offset);
        trace.line("own connection received %zu packets", own.count());
        scene.free(trace);
    }
    G::PacketRouter::instance().unregisterAll();
    G::setClient(false);
}

} // namespace Kiv::Testing
