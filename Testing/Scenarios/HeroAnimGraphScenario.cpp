// The hero animation graph on the fake clock at 60 fps
// ("hero-animation-graph"): the graph built onto an animation graph over
// the fixture's clips named as every hero's data names them, with the
// parameters a controller would write: spawn from death, idle, a run start,
// running, a fast turn left, a looping scripted clip, a stop, death and the
// respawn. Every frame prints each machine's state and the clip the root
// plays; a line marks each cross-fade that starts, with its length.
#include "Client/Components/CHeroAnimGraphController.h"
#include "Client/Components/HeroAnimGraph.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Client/Presentation/CAnimGraph.h"
#include "KivRasterizer/Animation/AnimClipInstance.h"
#include "KivRasterizer/Animation/AnimStateMachine.h"
#include "Testing/AnimGraphFixture.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace H = Kiv::Solvane::HeroAnimGraph;
using Kiv::Base::hashFnv1a;
using Kiv::Rasterizer::AnimStateMachineNode;

// The same step feeds the graph update and the moving and standing timers, so parameters and clip
// playback stay on one clock.
constexpr float kFrameDelta = 1.0f / 60.0f;
// The last scripted event is at frame 350, so the respawn gets 30 frames, or 0.5 s, before the run
// ends. That is less than the 1.2 s spawn clip.
constexpr uint32_t kFrames = 380;

struct ClipSpec {
    const char* mpName;
    float mLength;
    bool mbLoop;
};
// The lengths are all different. Each name serves as node name, clip name and lookup key, so
// renaming an entry means renaming the strings passed to findNode as well.
constexpr ClipSpec kClips[] = {
    {"dummy", 1.0f, true},        {"idle", 2.0f, true},          {"run_stop", 0.4f, false},
    {"brush_idle", 2.2f, true},   {"brush_run_stop", 0.45f, false}, {"run_start", 0.3f, false},
    {"run", 0.8f, true},          {"run_turn_left", 0.5f, false}, {"run_turn_right", 0.55f, false},
    {"run_turn_back", 0.6f, false}, {"brush_run_start", 0.35f, false}, {"brush_run", 0.85f, true},
    {"spawn", 1.2f, false},       {"death", 1.5f, false},        {"wave", 0.7f, false},
};
// The graph keeps only hashes of its state names, so this list turns them back into text. The four
// machines share it.
const char* const kStates[] = {"START",     "FROM_RUN",  "IDLE",          "FROM_RUN_BRUSH", "BRUSH_IDLE",
                               "FROM_IDLE", "RUN",       "TURN_LEFT",     "TURN_RIGHT",     "TURN_BACK",
                               "FAST_TURN", "FROM_IDLE_BRUSH", "RUN_BRUSH", "SPAWN",        "MOVEMENT",
                               "SCRIPTED_ANIM", "DEAD"};
// The top-level machine must stay first: the loop reads index 0 as the root when it asks for the
// playing clip.
const char* const kMachines[] = {"TopLevelStates", "Movement", "Idle", "Run"};

// Gives "-" when the machine is missing or has no current state, and "?" when the state's hash
// matches no name in kStates.
std::string stateOf(AnimStateMachineNode* machine)
{
    if (!machine || machine->currentState() < 0)
        return "-";
    const uint32_t hash = machine->states()[size_t(machine->currentState())].mNameHash;
    for (const char* name : kStates)
        if (hashFnv1a(name) == hash)
            return name;
    return "?";
}

} // namespace

// Builds the clips and the graph first, then runs one loop that writes parameters, updates the
// graph and prints what changed. Parameters go in before the update so that they count in the same
// frame.
void runHeroAnimGraph(ScenarioTrace& trace)
{
    AnimGraphFixture fixture;
    std::vector<Kiv::Gameplay::AnimGraphClip> entries;
    std::map<const Kiv::Rasterizer::AnimClipResource*, std::string> names;
    float seed = 0.0f;
    for (const ClipSpec& spec : kClips) {
        // The seed grows before it is passed, so the first clip gets 0.1, the second 0.2 and so
        // on.
        fixture.addClip(spec.mpName, spec.mLength, seed += 0.1f);
        Kiv::Gameplay::AnimGraphClip entry{};
        entry.mpName = spec.mpName;
        entry.mpClip = spec.mpName;
        entry.mPlayMode = spec.mbLoop ? 1 : 0;
        entry.mSyncGroup = -1;
        entry.mSpeedGroup = -1;
        entry.mSpeed = 1.0f;
        entry.mWeight = 1.0f;
        entries.push_back(entry);
    }
    // Pointers are taken only once entries is complete, because a push_back that reallocates would
    // leave earlier ones dangling.
    std::vector<const Kiv::Gameplay::AnimGraphClip*> nodes;
    for (const Kiv::Gameplay::AnimGraphClip& entry : entries)
        nodes.push_back(&entry);
    // The tuning carries no count, so a null pointer ends the node list. The parameter list below
    // holds just that terminator and is therefore empty.
    nodes.push_back(nullptr);
    const Kiv::Gameplay::AnimGraphParam* params[1] = {nullptr};
    const Kiv::Gameplay::AnimGraphTuning tuning{params, nodes.data()};
    // Declared after the tuning and the arrays it points to, so the graph is destroyed before
    // them. The controller comes later still and goes first.
    auto graph = std::make_unique<Kiv::Gameplay::CAnimGraph>();
    graph->build(nullptr, &tuning, hashFnv1a("scenario_hero"), 0);
    Kiv::Gameplay::CHeroAnimGraphController controller;
    H::build(&controller, graph.get());
    // A playing instance leads only to its clip resource, so this map takes the resource back to
    // the name. It can be filled only after the build, when the nodes exist.
    for (const ClipSpec& spec : kClips) {
        Kiv::Rasterizer::AnimNode* node = graph->findNode(hashFnv1a(spec.mpName));
        Kiv::Rasterizer::AnimClipInstance* clip = node ? node->currentInstance() : nullptr;
        if (clip)
            names[clip->mpResource] = spec.mpName;
    }
    // A machine that is not found stays in the vector as null, which keeps the indices in step
    // with kMachines.
    std::vector<AnimStateMachineNode*> machines;
    for (const char* name : kMachines)
        machines.push_back(static_cast<AnimStateMachineNode*>(graph->findNode(hashFnv1a(name))));
    if (!machines[0] || !controller.mpScriptedAnimSlot) {
        trace.line("the graph was not built");
        return;
    }

    float moving = 0.0f;
    float standing = 0.0f;
    bool walking = false;
    // -2 means "not seen yet" and differs from -1, "no state", so the first frame records each
    // state without reporting a fade.
    std::vector<int32_t> fadeStates(machines.size(), -2);
    for (uint32_t frame = 0; frame < kFrames; ++frame) {
        // The controller's part: the script of the run.
        if (frame == 0)
            graph->setParameter(H::kIsAlive, 0.0f);
        if (frame == 2) {
            graph->setParameter(H::kIsAlive, 1.0f);
            trace.line("frame %u: alive", frame);
        }
        if (frame == 90) {
            walking = true;
            trace.line("frame %u: moves", frame);
        }
        // The offset is held for frames 180 and 181 and returns to zero at 182, so the turn is a
        // two-frame flick.
        if (frame == 180) {
            graph->setParameter(H::kMoveOffset, -60.0f);
            trace.line("frame %u: the stick turns 60 degrees left", frame);
        }
        if (frame == 182)
            graph->setParameter(H::kMoveOffset, 0.0f);
        if (frame == 215) {
            walking = false;
            trace.line("frame %u: stops", frame);
        }
        if (frame == 240) {
            // The slot gets its clip before the play parameter rises, so the next update finds
            // both in place.
            controller.mpScriptedAnimSlot->setTarget(graph->findNode(hashFnv1a("wave")));
            graph->setParameter(H::kPlayScriptedAnim, 1.0f);
            graph->setParameter(H::kLoopScriptedAnim, 1.0f);
            graph->setParameter(H::kHoldScriptedAnim, 1.0f);
            trace.line("frame %u: a looping, held scripted clip", frame);
        }
        if (frame == 290) {
            graph->setParameter(H::kStopScriptedAnim, 1.0f);
            trace.line("frame %u: stop the scripted clip", frame);
        }
        if (frame == 310) {
            graph->setParameter(H::kIsAlive, 0.0f);
            trace.line("frame %u: dies", frame);
        }
        if (frame == 350) {
            graph->setParameter(H::kIsAlive, 1.0f);
            trace.line("frame %u: respawns", frame);
        }
        // One timer runs while the other is held at zero. At frame 89 standing has reached 1.5 s;
        // at frame 90 it drops to 0 and moving becomes 1/60 s.
        moving = walking ? moving + kFrameDelta : 0.0f;
        standing = walking ? 0.0f : standing + kFrameDelta;
        graph->setParameter(H::kMovingTime, moving);
        graph->setParameter(H::kStandingTime, standing);

        graph->update(kFrameDelta);
        // Clearing the stop request after each update makes it a pulse that a single update sees.
        graph->setParameter(H::kStopScriptedAnim, 0.0f);

        std::string line;
        for (size_t m = 0; m < machines.size(); ++m) {
            line += std::string(m ? " " : "") + kMachines[m] + "=" + stateOf(machines[m]);
            const int32_t current = machines[m] ? machines[m]->currentState() : -1;
            // A missing machine reports -1 every frame, so after the first frame it never differs
            // and the crossFade call below is not reached with null.
            if (current != fadeStates[m] && fadeStates[m] != -2) {
                const auto& entries = machines[m]->crossFade().mEntries;
                float length = 0.0f;
                // The rate is the inverse of the fade length: a rate of 5 gives 0.2 s. A zero or
                // huge rate is skipped, so the length stays 0 and no division by zero occurs.
                for (const auto& entry : entries)
                    if (int32_t(entry.mState) == current && entry.mRate > 0.0f && entry.mRate < 1e30f)
                        length = 1.0f / entry.mRate;
                trace.line("frame %u: %s fades into %s over %.3f s", frame, kMachines[m], stateOf(machines[m]).c_str(),
                           length);
            }
            fadeStates[m] = current;
        }
        const Kiv::Rasterizer::AnimClipInstance* playing = machines[0]->currentInstance();
        const auto named = playing ? names.find(playing->mpResource) : names.end();
        line += " clip=" + std::string(named != names.end() ? named->second : "-");
        trace.line("frame %u: %s", frame, line.c_str());
    }
}

} // namespace Kiv::Testing
