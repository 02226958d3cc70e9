/*
 * Keeps the mixer's process-wide settings, clock and call record in one object behind one mutex.
 * Each public function takes that mutex, and the getters return copies, so no caller holds a
 * reference into the shared state. takeSink and hostTime prefer an installed override and
 * otherwise fall back to the configured sink or the engine's ticks.
 */
#include "Platform/FMOD/FMODHost.h"

#include "KivBase/Time/Clock.h"

#include <cstdlib>
#include <mutex>

namespace Kiv::Platform::FMODHost {

namespace {

struct Settings {
    std::mutex mutex;
    std::string audioOut = "null";
    uint32_t loadUpdates = 1;
    std::shared_ptr<AudioOutput::AudioSink> sinkOverride;
    Clock clock;
    std::vector<std::string> calls;
};

Settings& settings()
{
    // Built on first use, so a call made during another file's static initialisation still finds
    // it constructed.
    static Settings sSettings;
    return sSettings;
}

} // namespace

bool setValue(const std::string& key, const std::string& value)
{
    Settings& s = settings();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (key == "audio_out") {
        if (!AudioOutput::isSinkSpec(value))
            return false;
        s.audioOut = value;
        return true;
    }
    if (key == "fmod_load_updates") {
        char* end = nullptr;
        const long n = std::strtol(value.c_str(), &end, 10);
        // The whole text must be a number from 1 to 1000: 20x stops at the x and fails, and an
        // overflowing number comes back as a limit of long and fails the range test.
        if (value.empty() || *end != '\0' || n < 1 || n > 1000)
            return false;
        s.loadUpdates = uint32_t(n);
        return true;
    }
    return false;
}

std::string audioOut()
{
    Settings& s = settings();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.audioOut;
}

uint32_t loadUpdates()
{
    Settings& s = settings();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.loadUpdates;
}

void setSinkOverride(std::shared_ptr<AudioOutput::AudioSink> sink)
{
    Settings& s = settings();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.sinkOverride = std::move(sink);
}

std::shared_ptr<AudioOutput::AudioSink> takeSink()
{
    Settings& s = settings();
    std::string spec;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // The override is not cleared here, so later calls return the same sink until it is
        // replaced or reset.
        if (s.sinkOverride)
            return s.sinkOverride;
        spec = s.audioOut;
    }
    // Works from the copied spec with the mutex released, so opening an output does not hold up
    // other callers.
    std::shared_ptr<AudioOutput::AudioSink> sink = AudioOutput::createSink(spec);
    if (!sink)
        sink = std::make_shared<AudioOutput::NullSink>();
    return sink;
}

void setHostClock(Clock clock)
{
    Settings& s = settings();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.clock = std::move(clock);
}

double hostTime()
{
    Settings& s = settings();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // The clock runs with the non-recursive mutex held, so it must not call back into these
        // functions.
        if (s.clock)
            return s.clock();
    }
    uint64_t ticks = 0;
    Kiv::Base::highResTicks(ticks);
    return Kiv::Base::ticksToSeconds(ticks);
}

void recordCall(const std::string& line)
{
    Settings& s = settings();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.calls.push_back(line);
}

std::vector<std::string> callRecord()
{
    Settings& s = settings();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.calls;
}

void clearCallRecord()
{
    Settings& s = settings();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.calls.clear();
}

void reset()
{
    Settings& s = settings();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.audioOut = "null";
    s.loadUpdates = 1;
    s.sinkOverride.reset();
    s.clock = nullptr;
    s.calls.clear();
}

} // namespace Kiv::Platform::FMODHost
