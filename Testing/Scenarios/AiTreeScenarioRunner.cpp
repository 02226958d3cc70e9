/*
 * Runs scripted cases against behaviour trees in a headless scene and writes what happened as
 * text, then can feed the recorded frames to a second scene built the same way. Both runs share
 * gPrinter, which holds the trace, the connection, the case clock and the number of packets
 * already printed. A case advances the world through Printer::steps, which hands each step's
 * records to Printer::records, and that ends by printing the frames sent since the last call. The
 * scene has to be ready and listening for its events before the build function adds actors.
 */
#include "Testing/Scenarios/AiTreeScenarioRunner.h"

#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <algorithm>
#include <cstdio>

namespace Kiv::Testing::AiScenario {

using namespace Kiv::Gameplay;

// Region i is a 120 by 120 square centred on x = i * kRegion. Region 0 ends at x = 60 and region 1
// starts at 90, so a strip 30 wide without floor separates neighbours.
std::vector<AiTreeScene::Floor> regionFloors(int regions)
{
    std::vector<AiTreeScene::Floor> floors;
    for (int i = 0; i < regions; ++i)
        floors.push_back({float(i) * kRegion - 60.0f, -60.0f, float(i) * kRegion + 60.0f, 60.0f});
    return floors;
}

void Printer::packets()
{
    if (!mpConnection)
        return;
    const std::vector<SentPacket> sent = mpConnection->packets();
    // mPackets counts what is already printed, so each frame appears once, under the step that
    // sent it.
    for (size_t i = mPackets; i < sent.size(); ++i)
        mpTrace->line("    frame %s: %s", sent[i].name.c_str(), hexPacked(sent[i].bytes).c_str());
    mPackets = sent.size();
}

std::string Printer::where(const Kiv::Math::Vector3& point) const
{
    char text[64];
    // The height is left out. snprintf cuts the text at the buffer's end, so huge coordinates come
    // out shortened.
    std::snprintf(text, sizeof(text), "(%.2f, %.2f)", double(point.x), double(point.z));
    return text;
}

void Printer::records(AiTreeScene& scene, const std::vector<Record>& records)
{
    for (const Record& record : records) {
        const std::string& who = mpTrace->nameOf(record.mpActor);
        switch (record.mKind) {
        case Record::kPlay:
            mpTrace->line("  t=%.1f %s plays %s%s%s at %s", double(mTime), who.c_str(), record.mName.c_str(),
                          record.mpTarget ? " on " : "",
                          record.mpTarget ? mpTrace->nameOf(record.mpTarget).c_str() : "",
                          where(record.mPoint).c_str());
            break;
        case Record::kMove:
            mpTrace->line("  t=%.1f %s moves to %s", double(mTime), who.c_str(), where(record.mPoint).c_str());
            break;
        case Record::kLevelEvent:
            mpTrace->line("  t=%.1f %s raises %s", double(mTime), who.c_str(), record.mName.c_str());
            break;
        }
    }
    // The goal point of each mob that did something.
    for (Mob* mob : scene.mobs()) {
        // A mob gets one goal line however many records it has, and raising a level event counts
        // as acting too.
        const bool acted = std::any_of(records.begin(), records.end(),
                                       [mob](const Record& record) { return record.mpActor == mob->mpActor; });
        if (acted)
            mpTrace->line("    %s goal %s", mpTrace->nameOf(mob->mpActor).c_str(),
                          where(AiTreeScene::goalOf(mob)).c_str());
    }
    // Called even when there are no records, so frames from an otherwise quiet step are still
    // printed.
    packets();
}

void Printer::steps(AiTreeScene& scene, int count, float dt)
{
    for (int i = 0; i < count; ++i) {
        // Time moves before the step, so with kStep the first step of a case prints as t=0.1.
        mTime += dt;
        records(scene, scene.step(dt));
    }
}

// Global because Case::mRun receives only the scene and the trace; a case reaches steps and the
// clock through it.
Printer gPrinter;

// Runs the cases in order, each with only its own mobs thinking.
void runCases(AiTreeScene& scene, ScenarioTrace& trace, std::vector<Case>& cases)
{
    // A mob listed in no case stays idle for the whole run.
    for (Mob* mob : scene.mobs())
        mob->mbActive = false;
    for (Case& c : cases) {
        trace.line("case %s", c.mName.c_str());
        for (Mob* mob : c.mMobs)
            mob->mbActive = true;
        // Only the clock restarts. The packet count runs on, so a later case does not print
        // earlier frames again.
        gPrinter.mTime = 0.0f;
        c.mRun(scene, trace);
        // The actors stay in the world; just their trees stop ticking.
        for (Mob* mob : c.mMobs)
            mob->mbActive = false;
    }
}

const std::vector<std::string>& listenedEvents()
{
    static const std::vector<std::string> events = {
        "Boss_Morthane_Phase2_Transition", "CompletePhase1_TazloInjured", "CompletePhase1_WendolvastInjured",
        "HardZorva_InitialAdds", "HardZorva_FinalAdds", "LevelEvent_Mirefang_AmbushDiveNarrative",
        "LevelEvent_Mirefang_AmbushStage_Start", "GrimVelkMech_PartialDMGTaken_Narrative",
        "GrimVelkMech_PartialDMGLeft_Narrative",
    };
    return events;
}

void runScene(ScenarioTrace& trace, const char* scenario, const SceneAbilities& abilities, int regions,
              BuildCases build)
{
    // Seed, floors and cell size match those in replayScene, so both worlds start alike.
    AiTreeScene scene(abilities.mNames, 5, regionFloors(regions), 1.0f, abilities.mShippedActors);
    if (!scene.ready()) {
        trace.line("world not ready");
        return;
    }
    for (const std::string& event : listenedEvents())
        scene.listenFor(event.c_str());
    RecordingConnection connection;
    connection.recordFramesOf(trace, scenario);
    std::vector<Case> cases = build(scene, trace);
    gPrinter = Printer{};
    gPrinter.mpTrace = &trace;
    gPrinter.mpConnection = &connection;
    gPrinter.packets(); // the set-up's frames are not the trees'
    gPrinter.mPackets = connection.packets().size();
    runCases(scene, trace, cases);
    trace.line("connection received %zu packets", connection.count());
    trace.line("end");
    // Drops the pointers to the trace and the local connection before the connection is destroyed.
    gPrinter = Printer{};
}

void replayScene(ScenarioTrace& trace, const std::string& frames, const SceneAbilities& abilities, int regions,
                 BuildCases build)
{
    {
        AiTreeScene scene(abilities.mNames, 5, regionFloors(regions), 1.0f, abilities.mShippedActors);
        trace.line("client world");
        if (scene.ready()) {
            for (const std::string& event : listenedEvents())
                scene.listenFor(event.c_str());
            // The returned cases are discarded and no mRun is called, so what happens next comes
            // from the frames.
            build(scene, trace); // the host's actors, in the same order
            // Empties what the set-up recorded, so the first frame reports only its own effects.
            scene.collect();
            becomeReplayClient();
            RecordingConnection own;
            gPrinter = Printer{};
            gPrinter.mpTrace = &trace;
            AiTreeScene* client = &scene;
            // What each frame did to the client's actors.
            own.feed(trace, frames, [client] {
                // Level events match neither test below and print nothing.
                for (const Record& record : client->collect()) {
                    const std::string& who = gPrinter.mpTrace->nameOf(record.mpActor);
                    if (record.mKind == Record::kPlay)
                        gPrinter.mpTrace->line("  %s plays %s", who.c_str(), record.mName.c_str());
                    else if (record.mKind == Record::kMove)
                        gPrinter.mpTrace->line("  %s moves to %s", who.c_str(),
                                               gPrinter.where(record.mPoint).c_str());
                }
            });
            // Flushed while the scene still exists and before the count is printed, so packets
            // sent by the flush would be counted.
            ActionQueue::flush();
            gPrinter = Printer{};
            trace.line("own connection received %zu packets", own.count());
        }
    }
    // Runs after the inner block has destroyed the scene, and also when the scene was not ready.
    PacketRouter::instance().unregisterAll();
}

} // namespace Kiv::Testing::AiScenario
