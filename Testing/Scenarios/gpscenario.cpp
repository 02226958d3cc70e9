// The headless scenario runner: runs a gameplay scenario on the fake clock
// and prints its trace, or compares the trace with the scenario's golden
// file.
//
//   gpscenario --list                 the scenarios
//   gpscenario NAME                   print the trace of NAME
//   gpscenario --check NAME           compare with Testing/Scenarios/Golden/NAME.trace
//   ... NAME --record FILE            also write the frames it sends to FILE
//   ... --wav FILE                    also write the sound the run mixed to FILE
//                                     (float32 stereo, 48 kHz)
//   ... --server NAME                 run the scenes that hold the authority as
//                                     the dedicated server (no presentation);
//                                     the check compares with the host's golden
//   gpscenario [--check] --peer client --feed FILE
//                                     replay recorded frames in a client world;
//                                     golden file NAME.replay.trace
//   ... --feed FILE --as OTHER        replay the frames with the scenario OTHER
//                                     (another peer of the same recording);
//                                     golden file OTHER.replay.trace
//
// A recording host run ends its frame file with its peer-visible state
// (PeerState.h); the replay builds the same state from its client world and
// fails, listing the lines that differ, when the two are not the same.
//
// A check also compares the digest of the run's mix (the MD5 of its float32
// samples) with Golden/NAME.wav.md5 when that file exists; a replay's mix
// (what its client world played) with Golden/NAME.replay.wav.md5.
//
// The Warning and Error lines logged during the run are trace lines ("log
// warning: TEXT", "log error: TEXT"); the log prints nothing else. A check
// also fails on an Error line the scenario did not declare with
// ScenarioTrace::expectError, and on a declared one that was not logged.
//
// Every run plays as a fresh install: its state and data folders (saves,
// settings, caches) are new temporary ones, removed at the end, as every
// test program's are, so no other run and no user's own files reach it.
#include "Common/DesignData/StartupTypes.h"
#include "KivBase/Codec/Md5.h"
#include "KivBase/Time/Timebase.h"
#include "KivBase/World/WorldFrame.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/PeerState.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioLogRecorder.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Platform/FMOD/FMODHost.h"
#include "Testing/MemoryAudioSink.h"
#include "Testing/SourceTree.h"
#include "Testing/WavWriter.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Kiv::Testing::Scenario;
using Kiv::Testing::ScenarioTrace;

int usage()
{
    std::fprintf(stderr, "usage: gpscenario --list | [--check] [--server] NAME [--record FILE] [--wav FILE] [--saves DIR] | "
                         "[--check] --peer client --feed FILE [--as NAME] [--wav FILE]\n");
    return 2;
}

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// 0 when the trace equals the golden file; else reports the first
// difference.
int check(const std::string& goldenName, const ScenarioTrace& trace)
{
    const std::string path = Kiv::Testing::sourcePath("Testing/Scenarios/Golden/") + goldenName + ".trace";
    std::ifstream file(path);
    if (!file) {
        std::fprintf(stderr, "gpscenario: cannot read %s\n", path.c_str());
        return 1;
    }
    std::stringstream contents;
    contents << file.rdbuf();
    const std::vector<std::string> expected = splitLines(contents.str());
    const std::vector<std::string>& actual = trace.lines();
    const size_t count = expected.size() > actual.size() ? expected.size() : actual.size();
    for (size_t i = 0; i < count; ++i) {
        const char* want = i < expected.size() ? expected[i].c_str() : "<end>";
        const char* got = i < actual.size() ? actual[i].c_str() : "<end>";
        if (std::strcmp(want, got) != 0) {
            std::fprintf(stderr, "gpscenario: %s differs at line %zu\n  expected: %s\n  actual:   %s\n",
                         goldenName.c_str(), i + 1, want, got);
            return 1;
        }
    }
    std::printf("%s: %zu lines as expected\n", goldenName.c_str(), actual.size());
    return 0;
}

struct Options {
    bool list = false;
    bool checking = false;
    std::string name;
    std::string recordPath;
    std::string savesFolder;
    std::string wavPath;
    std::string peer;
    std::string feedPath;
    std::string replayAs;
    bool server = false;
};

bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--list")
            options.list = true;
        else if (argument == "--check")
            options.checking = true;
        else if (argument == "--record" && hasValue)
            options.recordPath = argv[++i];
        else if (argument == "--saves" && hasValue)
            options.savesFolder = argv[++i];
        else if (argument == "--wav" && hasValue)
            options.wavPath = argv[++i];
        else if (argument == "--peer" && hasValue)
            options.peer = argv[++i];
        else if (argument == "--feed" && hasValue)
            options.feedPath = argv[++i];
        else if (argument == "--as" && hasValue)
            options.replayAs = argv[++i];
        else if (argument == "--server")
            options.server = true;
        else if (argument[0] != '-' && options.name.empty())
            options.name = argument;
        else
            return false;
    }
    if (options.list)
        return argc == 2;
    if (!options.replayAs.empty() && options.feedPath.empty())
        return false;
    if (!options.feedPath.empty() || !options.peer.empty())
        return options.peer == "client" && !options.feedPath.empty() && options.name.empty() &&
               options.recordPath.empty() && options.savesFolder.empty() && !options.server;
    return !options.name.empty();
}

// The MD5 of the mix's float32 samples as they lie in memory, lower-case hex.
std::string mixDigest(const std::vector<float>& samples)
{
    Kiv::Base::Md5 md5;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(samples.data());
    size_t left = samples.size() * sizeof(float);
    while (left > 0) {
        const int32_t chunk = int32_t(std::min<size_t>(left, 1u << 20));
        md5.update(bytes, chunk);
        bytes += chunk;
        left -= size_t(chunk);
    }
    uint8_t digest[Kiv::Base::Md5::kDigestSize];
    md5.finish(digest);
    Kiv::Base::String hex;
    Kiv::Base::Md5::toHex(digest, hex, 1);
    return hex.c_str();
}

// Writes the mix when asked and, in a check, compares its digest with the
// golden one when there is one. 0 when all is well.
int finishMix(const Options& options, const std::string& goldenName, const Kiv::Testing::MemoryAudioSink& mix)
{
    if (!options.wavPath.empty()) {
        const std::vector<uint8_t> wav =
            Kiv::Testing::encodeSound(mix.samples(), 48000, 2, Kiv::Testing::SoundFileFormat::WavFloat);
        std::ofstream file(options.wavPath, std::ios::binary);
        file.write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
        if (wav.empty() || !file.flush()) {
            std::fprintf(stderr, "gpscenario: cannot write %s\n", options.wavPath.c_str());
            return 1;
        }
    }
    if (!options.checking)
        return 0;
    const std::string path = Kiv::Testing::sourcePath("Testing/Scenarios/Golden/") + goldenName + ".wav.md5";
    std::ifstream file(path);
    std::string expected;
    if (!file || !(file >> expected))
        return 0;
    const std::string actual = mixDigest(mix.samples());
    if (actual == expected) {
        std::printf("%s: mix of %llu frames as expected\n", goldenName.c_str(),
                    static_cast<unsigned long long>(mix.framesWritten()));
        return 0;
    }
    std::fprintf(stderr, "gpscenario: %s's mix differs\n  expected: %s\n  actual:   %s\n", goldenName.c_str(),
                 expected.c_str(), actual.c_str());
    return 1;
}

// How many undeclared Error lines a report shows.
constexpr size_t kReportedErrors = 5;

int finish(const Options& options, const std::string& goldenName, const ScenarioTrace& trace)
{
    const std::string report = Kiv::Testing::undeclaredErrorReport(goldenName, trace, kReportedErrors);
    if (!options.checking) {
        std::fputs(trace.text().c_str(), stdout);
        std::fputs(report.c_str(), stderr);
        return 0;
    }
    const int compared = check(goldenName, trace);
    if (report.empty())
        return compared;
    std::fprintf(stderr, "gpscenario: %s", report.c_str());
    return 1;
}

// The host's peer-visible state after the frames it recorded; false, with a
// line, when the run recorded none or the file cannot be written.
bool appendPeerState(const std::string& path, const ScenarioTrace& trace)
{
    if (!trace.hasPeerState()) {
        std::fprintf(stderr, "gpscenario: the run recorded no frames to %s\n", path.c_str());
        return false;
    }
    std::ofstream file(path, std::ios::binary | std::ios::app);
    file << Kiv::Testing::frameTimesRecord(trace.frameTimes(), trace.framePoints())
         << Kiv::Testing::peerStateRecord(trace.peerState());
    if (file.flush())
        return true;
    std::fprintf(stderr, "gpscenario: cannot write %s\n", path.c_str());
    return false;
}

// The frame file: "gpscenario-frames NAME" on its first line, then the
// frames as they were written, then the host's state.
int replay(const Options& options)
{
    std::ifstream file(options.feedPath, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "gpscenario: cannot read %s\n", options.feedPath.c_str());
        return 1;
    }
    std::stringstream contents;
    contents << file.rdbuf();
    const std::string bytes = contents.str();
    static const std::string kMagic = "gpscenario-frames ";
    const size_t lineEnd = bytes.find('\n');
    if (lineEnd == std::string::npos || bytes.compare(0, kMagic.size(), kMagic) != 0) {
        std::fprintf(stderr, "gpscenario: %s is no frame file\n", options.feedPath.c_str());
        return 1;
    }
    const std::string name =
        options.replayAs.empty() ? bytes.substr(kMagic.size(), lineEnd - kMagic.size()) : options.replayAs;
    std::string frames;
    std::vector<std::string> hostState;
    std::vector<float> frameTimes;
    std::vector<uint8_t> framePoints;
    if (!Kiv::Testing::splitPeerStateRecord(bytes.substr(lineEnd + 1), frames, hostState) ||
        !Kiv::Testing::splitFrameTimesRecord(std::string(frames), frames, frameTimes, &framePoints)) {
        std::fprintf(stderr, "gpscenario: %s ends in no host state\n", options.feedPath.c_str());
        return 1;
    }
    Kiv::Testing::setHostFrameTimes(frameTimes, framePoints);
    const Scenario* scenario = Kiv::Testing::findScenario(name);
    if (!scenario || !scenario->mpfnReplay) {
        std::fprintf(stderr, "gpscenario: no scenario \"%s\" to replay\n", name.c_str());
        return 2;
    }
    // The peer's mix (the sounds its client world plays), kept as the
    // host's is.
    auto mix = std::make_shared<Kiv::Testing::MemoryAudioSink>();
    Kiv::Platform::FMODHost::setSinkOverride(mix);
    ScenarioTrace trace;
    // The peer's scenes start in the client role.
    Kiv::Testing::setSceneRole(Kiv::Solvane::GameRole::kClient);
    {
        Kiv::Testing::ScenarioLogRecorder recorder(trace);
        scenario->mpfnReplay(trace, frames);
    }
    int finished = finish(options, name + ".replay", trace);
    if (finished == 0)
        finished = finishMix(options, name + ".replay", *mix);
    if (!trace.hasPeerState()) {
        std::fprintf(stderr, "gpscenario: the replay of %s took no state to compare with the host's\n", name.c_str());
        return 1;
    }
    const std::vector<std::string> differences = Kiv::Testing::peerStateDifferences(hostState, trace.peerState());
    if (differences.empty())
        return finished;
    std::fprintf(stderr, "gpscenario: the replay of %s ends in a state other than the host's:\n", name.c_str());
    for (const std::string& line : differences)
        std::fprintf(stderr, "  %s\n", line.c_str());
    return 1;
}

} // namespace

// The tick counter of a scenario: the world's raw clock in nanoseconds
// rather than the machine's. A scenario steps its world far faster than real
// time, and whatever measures real time (the behaviour trees' real-time
// gates) would otherwise see as much of it as the machine's load allows.
// Worlds made one after another each start their clock at 0, so the count
// carries on from the last world's end; each read adds a nanosecond, so
// the counter always moves.
uint64_t worldTicks()
{
    static std::mutex sLock;
    static uint64_t sCarried = 0;
    static uint64_t sLastWorld = 0;
    static uint64_t sReads = 0;
    const std::lock_guard<std::mutex> hold(sLock);
    const uint64_t world = uint64_t(double(Kiv::Gameplay::getRawWorldTime()) * 1e9);
    if (world < sLastWorld)
        sCarried += sLastWorld;
    sLastWorld = world;
    return sCarried + world + ++sReads;
}

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options))
        return usage();
    // The trace holds the logged lines; stdout holds only the trace.
    Kiv::Base::setLogSink(nullptr);
    Kiv::Base::setTickSource(&worldTicks, {1, 1});
    // The program's types, as the game registers them at its start.
    Kiv::Solvane::registerStartupTypes();
    if (options.list) {
        for (const Scenario& scenario : Kiv::Testing::allScenarios())
            std::printf("%s\t%s\n", scenario.mpName, scenario.mpSummary);
        return 0;
    }
    if (!options.feedPath.empty())
        return replay(options);
    const Scenario* scenario = Kiv::Testing::findScenario(options.name);
    if (!scenario || !scenario->mpfnRun) {
        std::fprintf(stderr, "gpscenario: no scenario \"%s\"\n", options.name.c_str());
        return 2;
    }
    // The run's mix, kept for its digest and its WAV.
    auto mix = std::make_shared<Kiv::Testing::MemoryAudioSink>();
    Kiv::Platform::FMODHost::setSinkOverride(mix);
    ScenarioTrace trace;
    trace.setRecordPath(options.recordPath);
    trace.setSavesFolder(options.savesFolder);
    // The scenes that hold the authority start as the dedicated server.
    if (options.server)
        Kiv::Testing::setSceneRole(Kiv::Solvane::GameRole::kServer);
    {
        Kiv::Testing::ScenarioLogRecorder recorder(trace);
        scenario->mpfnRun(trace);
    }
    if (!options.recordPath.empty() && !appendPeerState(options.recordPath, trace))
        return 1;
    const int finished = finish(options, scenario->mpName, trace);
    const int mixed = finishMix(options, scenario->mpName, *mix);
    return finished != 0 ? finished : mixed;
}
