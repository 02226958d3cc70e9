#pragma once
// A host (or client) world for the in-game view's scenarios: three heroes,
// Praxton, Zevrakin and Yuskavarin, each with a player record, in the
// session's level, and the composite library on the UI bench at 60 frames a
// second (started first, so it outlives the world and its view) with the
// game's layouts, the input map and the popup manager the client start-up
// makes. step runs the world's frame, the queued actions and the bench's
// frame together. Frame thread only.
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/SplashScreens.h"
#include "Testing/Scenarios/TrackedCast.h"
#include "Testing/UiHarness.h"

#include <memory>
#include <string>

namespace Kiv::UI {
class PopupManager;
}

namespace Kiv::Solvane {
class InGameView;
class InputMap;
}

namespace Kiv::Testing {

class ScenarioTrace;

class InGameViewWorld {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    // Not the host: a replay client that takes the game's packets.
    InGameViewWorld(ScenarioTrace& trace, bool host);
    ~InGameViewWorld();
    InGameViewWorld(const InGameViewWorld&) = delete;
    InGameViewWorld& operator=(const InGameViewWorld&) = delete;

    bool ready() const { return mbReady; }
    Kiv::Gameplay::CActor* hero(const char* name) const { return mCast.find(name); }
    // The hero's name, "none" for null and "?" for another actor.
    std::string nameOf(const Kiv::Gameplay::CActor* actor) const;
    // The hero plays on this machine: a local player of the slot.
    void makeLocal(const char* name, uint32_t slot);
    // The connection records the frames sent under `frames` to the remote
    // peer whose hero is "Yuskavarin", and traces the packets it gets.
    void recordForRemotePeer(ScenarioTrace& trace, RecordingConnection& connection, const char* frames) const;
    void step(uint32_t frames = 1);
    UiHarness& harness() { return mHarness; }
    Kiv::Solvane::InputMap* input() const { return mpInput; }
    Kiv::UI::PopupManager* popups() const { return mpPopups; }

private:
    // The in-game view over a life-cycle world and its cast of heroes.
    void start(bool host);

    UiHarness mHarness;
    SplashScreens mScreens;
    // Started once the bench serves the shipped pictures.
    std::unique_ptr<Kiv::Solvane::Testing::LifeCycleWorld> mpWorld;
    TrackedCast mCast;
    Kiv::Solvane::InputMap* mpInput = nullptr;
    Kiv::UI::PopupManager* mpPopups = nullptr;
    bool mbReady = false;
};

// Every texture and atlas the game's data ships, served to the bench's
// texture loader from the packed data (the bench knows only its own).
void serveShippedPictures(UiAtlasTextures& textures);

// The entries of the view's stack from the bottom, by their screen's name
// ("hud", "rewards", ...).
std::string describeStack(const Kiv::Solvane::InGameView& view);

} // namespace Kiv::Testing
