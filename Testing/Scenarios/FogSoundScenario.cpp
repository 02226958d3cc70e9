// The level fog with the level's sounds on a host, on the fake clock: the
// level fog scene (two occluders, two revealing actors moving), a looping
// 3D sound following the scout, and the level's weather with its rain and
// snow sounds, driven by level logic's weather message and a snow message.
// Each frame prints the fog line, the weather values and the sound layer's
// calls of the frame. The replay builds the same scene in a client world
// and runs the same frames: everything here is the client's presentation,
// so the host sends nothing and the replay prints the same frame lines and
// sends nothing.
#include "Common/Helpers/ChapterPlanPortals.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Client/Presentation/CLevelRep.h"
#include "KivGameplay/Client/Presentation/CParticleFX.h"
#include "KivGameplay/Client/Presentation/CSound3D.h"
#include "KivGameplay/Client/Presentation/CWeather.h"
#include "KivGameplay/Client/Presentation/ClientFogOfWar.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivRasterizer/FogOfWar/FogLayers.h"
#include "KivRasterizer/FogOfWar/FogVisibility.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivSound/SoundLayer.h"
#include "Testing/FixtureSoundBank.h"
#include "Testing/Scenarios/LevelFogScene.h"
#include "Testing/Scenarios/PacketNames.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <string>

namespace Kiv::Testing {

namespace {

namespace G = Kiv::Gameplay;
namespace Fog = Kiv::Rasterizer::FogOfWar;

constexpr uint64_t kFrameTicks = 33333333; // 1/30 s of nanosecond ticks
constexpr float kFrameTime = 1.0f / 30.0f;
constexpr const char* kLevelSound = "event:/DEBUG/BEEPS/DEBUG_EVENT";

// The layer's calls since the last print, then forgotten.
void traceCalls(ScenarioTrace& trace)
{
    for (const std::string& line : Kiv::Sound::callRecord())
        trace.line("  sound %s", line.c_str());
    Kiv::Sound::clearCallRecord();
}

// The scene and its frames; with recorded frames (the replay) the world
// becomes the client once set up, else the host records what it sends.
void playFogAndSound(ScenarioTrace& trace, const std::string* frames)
{
    ScopedTimebase timebase(1, 1, true);
    Fog::start();
    G::CSound3D::resetBoost();
    {
        LevelFogScene scene;
        const bool built = scene.build();
        // The sound data of the level's event.
        Kiv::Testing::FixtureSoundBank bank;
        bank.setLoops({kLevelSound});
        // The layer's calls from the scene's set-up on (the world's start,
        // which makes the sound system, is no call of the scene's).
        Kiv::Sound::setCallRecording(true);
        Kiv::Sound::clearCallRecord();
        const Kiv::Rasterizer::FogContext* context = Fog::getContext(0);
        trace.line("level fog %s: occluders %u segments %u", built ? "built" : "missing",
                   context ? context->mOccluderCount : 0u, context ? context->mSegmentCount : 0u);
        G::CLevel* level = G::CLevel::findLive();
        if (!level)
            level = G::componentAs<G::CLevel>(G::spawnComponent(G::CLevel::sTypeIndex, nullptr));
        G::Component* rep = level ? G::createComponent(level, G::CLevelRep::sTypeIndex) : nullptr;
        auto* weather = rep ? G::componentAs<G::CWeather>(G::createComponent(rep, G::CWeather::sTypeIndex)) : nullptr;
        const G::ClientFogOfWar* fog = G::ClientFogOfWar::get();
        if (built && fog && context && weather) {
            // The view follows the local player as the game camera does.
            G::EffectView view;
            view.mCamera.set(scene.actor(0));
            weather->setup(0x66eab633, &view, nullptr, kLevelSound, kLevelSound);
            auto* loop = G::componentAs<G::CSound3D>(G::createComponent(scene.actor(1), G::CSound3D::sTypeIndex));
            if (loop) {
                loop->setEvent(kLevelSound, true, false, false, 0, 1.0f);
                loop->follow(scene.actor(1));
                loop->play();
            }
            trace.line("set-up: weather %s, loop %s", weather->mRainSound.resolve() ? "with sounds" : "silent",
                       loop ? "following the scout" : "missing");
            traceCalls(trace);
            if (frames)
                becomeReplayClient();
            RecordingConnection connection;
            // The replay is fed no frame: its state is taken as its
            // connection closes all the same.
            if (frames)
                connection.takeStateAtClose(trace);
            if (!frames) {
                connection.recordFramesOf(trace, "fog-and-sound");
                connection.setObserver([&trace](const RecordingConnection&, const SentPacket& packet) {
                    const char* name = enginePacketName(packet.bytes);
                    trace.line("  sent %s, %zu bytes", name ? name : packet.name.c_str(), packet.bytes.size());
                });
            }
            const Kiv::Rasterizer::FogLayer* layer = Fog::getLayer(fog->mContext, fog->mLayer);
            for (uint32_t frame = 0; frame < LevelFogScene::kFrames; ++frame) {
                if (frame == 2) {
                    trace.line("frame %u: level logic sets the weather to level 2 over 0.5 s", frame);
                    Kiv::Solvane::RogueWeather::setWeatherIntensity(2, 0.5);
                }
                if (frame == 10) {
                    trace.line("frame %u: snow 0.5 over 0.25 s", frame);
                    G::sendToSubtree(rep, false, G::CWeather::kMsgSetSnow, 0.5, 0.25);
                }
                if (frame == 20) {
                    trace.line("frame %u: level logic clears the weather", frame);
                    Kiv::Solvane::RogueWeather::setWeatherIntensity(0, 0.0);
                }
                if (frame == 25 && loop) {
                    trace.line("frame %u: the loop stops", frame);
                    loop->stop();
                }
                Kiv::Sound::update(kFrameTime);
                timebase.advance(kFrameTicks);
                scene.step(frame);
                traceFogFrame(trace, frame, *context, layer);
                trace.line("  weather %.4f (to %.4f) snow %.4f mist %.4f loop %.4f", weather->mWeather.mCurrent,
                           weather->mWeather.mTarget, weather->mSnow.mCurrent, weather->mMist,
                           loop ? double(loop->mCurrentVolume) : -1.0);
                traceCalls(trace);
            }
            weather->mpView = nullptr;
            if (!frames)
                trace.line("the peer received %zu packets", connection.count());
            else if (!frames->empty())
                trace.line("%zu recorded bytes were not received", frames->size());
            else
                trace.line("own connection received %zu packets", connection.count());
        }
    }
    trace.line("scene gone:");
    traceCalls(trace);
    trace.line("level fog %s", G::ClientFogOfWar::exists() ? "kept" : "destroyed");
    Kiv::Sound::setCallRecording(false);
    G::CSound3D::resetBoost();
    Fog::stop();
    G::PacketRouter::instance().unregisterAll();
    if (frames)
        G::setClient(false);
}

} // namespace

void runFogAndSound(ScenarioTrace& trace) { playFogAndSound(trace, nullptr); }

void replayFogAndSound(ScenarioTrace& trace, const std::string& frames) { playFogAndSound(trace, &frames); }

} // namespace Kiv::Testing
