#pragma once
// Test support: events the sound layer treats as if the sound data gave
// them a length or a load state. While a bank is installed, loadEvent asks
// it about every new event path; paths it does not hold keep the layer's
// defaults (until stopped, loaded).
#include <cstdint>
#include <map>
#include <string>

namespace Kiv::Testing {

class FakeSoundBank {
public:
    FakeSoundBank();
    ~FakeSoundBank();
    FakeSoundBank(const FakeSoundBank&) = delete;
    FakeSoundBank& operator=(const FakeSoundBank&) = delete;

    // Length in seconds (negative: until stopped) and load state 0 to 3.
    void setEvent(const std::string& path, float length, int32_t loadState = 1);

private:
    struct Entry {
        float mLength;
        int32_t mLoadState;
    };
    static bool answer(const char* path, float& length, int32_t& loadState);

    std::map<std::string, Entry> mEvents;
};

} // namespace Kiv::Testing
