// The frame waits on a save: the progression model's saveGameState to the
// cloud of a full save slot (the slot's compressed file and its cloud record,
// which is read first so that the members the model does not write survive)
// against the save file write of the same record alone. Both on the cloud
// stand-in and in folders of their own; the cloud's stores are waited for
// between iterations, outside the timing.
#include "Benchmarks/SaveBenchSupport.h"
#include "Client/App/Settings/ClientSettings.h"
#include "Client/Models/CloudDocuments.h"
#include "Client/Models/ProgressionModel.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Models/SaveFile.h"
#include "Common/Tests/GameStateProfiles.h"
#include "KivGameEntry/Platforms/Linux/MainThreadQueue.h"
#include "KivServices/Platforms/Apple/CloudStorageApple.h"
#include "KivServices/Services.h"
#include "Platform/CloudKit/CloudStorageHelper.h"
#include "Platform/Foundation/FileManager.h"
#include "Testing/CloudSandbox.h"
#include "Testing/ScopedEnv.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unistd.h>

using namespace Kiv::Solvane;
using namespace Kiv::Solvane::Bench;

namespace {

// The cloud's queued work done and its answers delivered.
void settleCloud()
{
    if (auto* cloud = static_cast<Kiv::Services::CloudStorageApple*>(Kiv::Services::serviceCloudStorage()))
        if (cloud->helper())
            cloud->helper()->waitForOperations();
    Kiv::GameEntry::MainThreadQueue::main().drain();
    Kiv::Services::servicesTick();
}

// The services with cloud storage over the stand-in, the application-support
// folder and the settings in a folder of the benchmark's own.
class CloudServices {
public:
    CloudServices()
    {
        mEnv.set("XDG_DATA_HOME", mpFolder->file("data").c_str());
        Kiv::Platform::createFolderWithParents(mpFolder->file("data/com.kiv.solvane"));
        Kiv::GameEntry::MainThreadQueue::main().open();
        Kiv::GameEntry::installPlatformMainQueue();
        Kiv::Services::servicesStart({Kiv::Services::kServiceCloudStorage});
    }
    ~CloudServices()
    {
        Kiv::Services::servicesStop();
        Kiv::GameEntry::MainThreadQueue::main().drain();
        Kiv::GameEntry::MainThreadQueue::main().close();
        Kiv::GameEntry::removePlatformMainQueue();
    }
    CloudServices(const CloudServices&) = delete;
    CloudServices& operator=(const CloudServices&) = delete;

private:
    std::unique_ptr<Kiv::Testing::TempDir> mpFolder = makeFolder();
    Kiv::Testing::CloudSandbox mSandbox;
    Kiv::Testing::ScopedEnv mEnv;
};

void BM_ProgressionSaveToCloud(benchmark::State& state)
{
    CloudServices services;
    const GameStateRecord profile = Testing::makeProfile();
    ProgressionModel::create();
    ProgressionModel::loadSlot(0, false);
    settleCloud();
    // Checked once: the save reaches the file and the cloud record whole.
    ProgressionModel::saveGameState(profile, true);
    settleCloud();
    {
        SaveFileReader file(ProgressionModel::localPath(0), true);
        CloudDocumentReader cloud("GameState0", std::string());
        GameStateRecord fromFile, fromCloud;
        file.readRecord("state", fromFile);
        cloud.readRecord("state", fromCloud);
        const float expected = profile.getStat(2, 1, 0);
        if (!file.isValid() || !cloud.isValid() || fromFile.mCoop.size() != profile.mCoop.size() ||
            fromCloud.mCoop.size() != profile.mCoop.size() || fromFile.getStat(2, 1, 0) != expected ||
            fromCloud.getStat(2, 1, 0) != expected) {
            state.SkipWithError("the save did not reach the file and the cloud");
            ProgressionModel::destroy();
            return;
        }
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(ProgressionModel::saveGameState(profile, true));
        state.PauseTiming();
        settleCloud();
        state.ResumeTiming();
    }
    ProgressionModel::destroy();
    settleCloud();
}
BENCHMARK(BM_ProgressionSaveToCloud)->Unit(benchmark::kMicrosecond);

void BM_ProgressionSaveFileAlone(benchmark::State& state)
{
    auto folder = makeFolder();
    const std::string name = folder->file("Slot");
    const GameStateRecord profile = Testing::makeProfile();
    for (auto _ : state) {
        SaveFile file(name, true, false);
        file.writeRecord("state", profile);
        file.write();
    }
    SaveFileReader reader(name, true);
    if (!reader.isValid())
        state.SkipWithError("the save file was not written");
}
BENCHMARK(BM_ProgressionSaveFileAlone)->Unit(benchmark::kMicrosecond);

} // namespace
