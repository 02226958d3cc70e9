#pragma once
// The tutorials' runs on the shipped data: a tutorial mode's run watched by
// a level-logic watch under the tutorial's names, the analytics records it
// cached written after it; the names of the rooftops and the lair
// tutorials, and the two joined for a run through both.
#include "Testing/Scenarios/LevelLogicWatch.h"

#include <functional>
#include <string>
#include <vector>

namespace Kiv::Testing {

class ScenarioTrace;

// The run of the tutorial mode `mode` under the names, to the goal (one in a
// mode switched to seen through its arrival), `alsoPerFrame` (when given)
// after the watch each frame, then the analytics records it cached; the
// frames a peer is sent are recorded for the replay of the scenario `name`.
void playTutorialRun(ScenarioTrace& trace, const char* mode, const char* name, const LevelLogicNames& names,
                     const std::function<const char*()>& goal, bool goalInNextMode = false,
                     const std::function<void()>& alsoPerFrame = {});

const LevelLogicNames& rooftopsTutorialNames();
const LevelLogicNames& lairTutorialNames();

// The names of two tables in one (the first's, then the second's not in it
// yet); the spans of `names` point into the tables' storage.
struct JoinedNames {
    JoinedNames(const LevelLogicNames& first, const LevelLogicNames& second);
    JoinedNames(const JoinedNames&) = delete;
    JoinedNames& operator=(const JoinedNames&) = delete;

    std::vector<const char*> mVariables;
    std::vector<KeyedName> mKeyedVariables;
    std::vector<const char*> mAnnouncements;
    std::vector<const char*> mActors;
    std::vector<const char*> mEvents;
    std::vector<KeyedName> mKeyedEvents;
    LevelLogicNames mNames;
};

// The saved state's "ftue" word, "runs_started" and `*Tutorial*` clears,
// and the local hero's (when one stands): what the lair tutorial's
// departure leaves.
std::string departureRecord();

} // namespace Kiv::Testing
