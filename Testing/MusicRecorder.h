#pragma once
// A stand-in for the music engine: subscribes to "gameEvent_onControlMusic"
// while it lives and keeps every command it is given, in order.
#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Testing {

struct MusicCommand {
    uint8_t command;
    float parameterA;
    float parameterB;
    std::string name; // empty for a null name
    int8_t parameter;
};

class MusicRecorder {
public:
    MusicRecorder();
    ~MusicRecorder();
    MusicRecorder(const MusicRecorder&) = delete;
    MusicRecorder& operator=(const MusicRecorder&) = delete;

    const std::vector<MusicCommand>& commands() const { return mCommands; }
    void clear() { mCommands.clear(); }

private:
    static void onControlMusic(void* self, uint8_t command, float parameterA, float parameterB, const char* name,
                               int8_t parameter);

    std::vector<MusicCommand> mCommands;
};

} // namespace Kiv::Testing
