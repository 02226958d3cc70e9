#pragma once
// Test support: runs the game's trees in one headless AiTreeScene per
// scenario (flat mesh regions 150 apart, fake clocks, seeded). A scenario
// is a list of cases that run one after the other, only the mobs of the
// running case thinking. Each step that did something prints the abilities
// played, the moves asked for, the level events raised, the goal point and
// every frame the recording connection received. The replay feeds those
// frames to a client world holding the same actors, which applies them and
// sends nothing back.
#include "Testing/Scenarios/AiTreeScene.h"

#include <functional>
#include <string>
#include <vector>

namespace Kiv::Testing {

class RecordingConnection;
class ScenarioTrace;

namespace AiScenario {

using Mob = AiTreeScene::Mob;
using Record = AiTreeScene::Record;

constexpr float kStep = 0.1f;
constexpr float kRegion = 150.0f; // between the cases' origins

std::vector<AiTreeScene::Floor> regionFloors(int regions);

// One case: its mobs, the steps it runs, and what it switches on the way.
struct Case {
    std::string mName;
    std::vector<Mob*> mMobs;
    std::function<void(AiTreeScene&, ScenarioTrace&)> mRun;
};

struct Printer {
    ScenarioTrace* mpTrace = nullptr;
    RecordingConnection* mpConnection = nullptr;
    size_t mPackets = 0;
    float mTime = 0.0f;

    void packets();
    std::string where(const Kiv::Math::Vector3& point) const;
    void records(AiTreeScene& scene, const std::vector<Record>& records);
    void steps(AiTreeScene& scene, int count, float dt = kStep);
};
extern Printer gPrinter;

// The level events every scenario world listens for.
const std::vector<std::string>& listenedEvents();

// Runs the cases in order, each with only its own mobs thinking.
void runCases(AiTreeScene& scene, ScenarioTrace& trace, std::vector<Case>& cases);

using BuildCases = std::vector<Case> (*)(AiTreeScene&, ScenarioTrace&);

// The mobs carry the abilities named and those of the shipped actors'
// records (the world then starts on the game's own data).
struct SceneAbilities {
    std::vector<std::string> mNames;
    std::vector<std::string> mShippedActors;
};

void runScene(ScenarioTrace& trace, const char* scenario, const SceneAbilities& abilities, int regions,
              BuildCases build);
void replayScene(ScenarioTrace& trace, const std::string& frames, const SceneAbilities& abilities, int regions,
                 BuildCases build);

} // namespace AiScenario
} // namespace Kiv::Testing
