// The character selection heard ("select-character-sound"): the selection
// presented in the in-game view's world at 60 fps on the fake clock, its
// sounds played by the client's audio engine into the sound layer the
// start-up made, with the shipped master bank, and mixed. The view plays
// its snapshot as it opens; card 0 is touched twice, the second touch
// stopping the first selection sound while it still plays; then, with the
// presentation sequence seeded with 1, card 5 picks hero 5's voice line,
// leaving the process generator's next draw where it was. The
// trace gives each step's frame and the sound calls of every frame; the
// mix is the scenario's (its WAV and digest).
#include "Client/App/SolvaneCompositeAudioEngine.h"
#include "Client/Flows/InGame/ScreenEntries.h"
#include "Client/Views/SelectCharacter/SelectCharacterMC.h"
#include "KivBase/Math/Random.h"
#include "KivComposite/Events/Event.h"
#include "KivUI/Controls/Button.h"
#include "KivUI/Popups/PopupManager.h"
#include "Testing/Scenarios/InGameViewWorld.h"
#include "Testing/Scenarios/MainQueueScope.h"
#include "Testing/Scenarios/MusicEngineScope.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/StageSounds.h"

#include <cstdint>
#include <cstdlib>

namespace Kiv::Testing {

namespace {

namespace C = Kiv::Composite;
namespace S = Kiv::Solvane;

// The frames between two touches on card 0: shorter than the selection
// sound, so the second touch finds the first still playing.
constexpr uint32_t kRetouchFrames = 6;
// Hero 5's voice line draws from the presentation sequence seeded with this.
constexpr unsigned kVoiceSeed = 1;

struct SoundRun {
    ScenarioTrace& mTrace;
    InGameViewWorld& mWorld;

    void frames(uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i) {
            mWorld.step(1);
            S::SolvaneCompositeAudioEngine::update(InGameViewWorld::kFrame);
            StageSounds::update(mTrace, InGameViewWorld::kFrame, mWorld.harness().frame());
        }
    }
    void touch(S::SelectCharacterVC& view, int32_t card)
    {
        auto* button = dynamic_cast<Kiv::UI::Button*>(view.cards()[size_t(card)]);
        mTrace.line("frame %u touch on card %d", mWorld.harness().frame(), int(card));
        if (button)
            button->trigger(C::kPointerTouch);
        else
            mTrace.line("  no card %d", int(card));
    }
};

} // namespace

void runSelectCharacterSound(ScenarioTrace& trace)
{
    MainQueueScope mainQueue;
    InGameViewWorld world(trace, true);
    if (!world.ready()) {
        trace.line("world not ready");
        return;
    }
    // The client's audio engine plays the view's events into the sound
    // layer the start-up made, with the master bank the start-up loads.
    MusicEngineScope music;
    StageSounds sounds;
    SoundRun run{trace, world};
    trace.line("frame %u open the selection", world.harness().frame());
    S::ScreenPopup<S::SelectCharacterMC>* popup = S::presentScreenPopup<S::SelectCharacterMC>(true, true, false);
    if (!popup) {
        trace.line("no selection");
        return;
    }
    S::SelectCharacterVC& view = *popup->controller()->view();
    run.frames(30);
    run.touch(view, 0);
    run.frames(kRetouchFrames);
    run.touch(view, 0);
    run.frames(60);
    Kiv::Base::seedPresentationRandom(kVoiceSeed);
    trace.line("frame %u presentation sequence seeded with %u", world.harness().frame(), kVoiceSeed);
    std::srand(kVoiceSeed);
    const int nextDraw = std::rand();
    std::srand(kVoiceSeed);
    run.touch(view, 5);
    run.frames(150);
    const int drawn = std::rand();
    trace.line("frame %u the process generator's next draw %d, %s", world.harness().frame(), drawn,
               drawn == nextDraw ? "where it was" : "moved");
    trace.line("frame %u close the selection", world.harness().frame());
    if (Kiv::UI::PopupManager* popups = world.popups())
        popups->dismissAll();
    run.frames(30);
    trace.line("end");
}

} // namespace Kiv::Testing
