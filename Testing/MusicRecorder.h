#pragma once
// A listener beside the music engine: subscribes to "gameEvent_onControlMusic"
// while it lives and keeps every command it is given, in order, with what a
// state reader (the client's audio engine, where a test has one) says after
// the command.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Kiv::Testing {

struct MusicCommand {
    uint8_t command;
    float parameterA;
    float parameterB;
    std::string name; // empty for a null name
    int8_t parameter;
    std::string state; // the reader's answer; empty without a reader
};

class MusicRecorder {
public:
    MusicRecorder();
    ~MusicRecorder();
    MusicRecorder(const MusicRecorder&) = delete;
    MusicRecorder& operator=(const MusicRecorder&) = delete;

    using StateReader = std::function<std::string()>;
    // Subscribe the recorder after the engine so that the reader sees the
    // command's effect.
    void setStateReader(StateReader reader) { mReader = std::move(reader); }

    const std::vector<MusicCommand>& commands() const { return mCommands; }
    void clear() { mCommands.clear(); }

private:
    static void onControlMusic(void* self, uint8_t command, float parameterA, float parameterB, const char* name,
                               int8_t parameter);

    std::vector<MusicCommand> mCommands;
    StateReader mReader;
};

} // namespace Kiv::Testing
