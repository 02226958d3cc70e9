/*
 * Keeps the host's settings for the Metal layer in one process-wide record and hands them out by
 * value. setValue parses a text value and stores it only after it has passed its checks, while the
 * other functions read or replace fields directly. Each of them reaches the record through
 * settings() and holds its mutex while touching it, so callers on different threads do not
 * collide.
 */
#include "Platform/Metal/MetalHost.h"

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <set>

namespace Kiv::Platform::MetalHost {

namespace {

struct Settings {
    std::mutex mutex;
    std::set<uint64_t> captureFrames;
    std::string captureDir = ".";
    double drawableWait = 1.0;
    Clock clock;
};

Settings& settings()
{
    static Settings sSettings;
    return sSettings;
}

bool parseFrames(const std::string& value, std::set<uint64_t>& out)
{
    out.clear();
    uint64_t frame = 0;
    int digits = 0;
    // The index runs one past the end, where a comma is supplied, so the last number is closed by
    // the same branch as the others. For "1,3" the real comma stores 1 and the supplied one stores
    // 3. An empty string meets it with no digits and is refused.
    for (size_t i = 0; i <= value.size(); ++i) {
        const char c = i < value.size() ? value[i] : ',';
        if (c == ',') {
            if (digits == 0 || frame == 0)
                return false;
            out.insert(frame);
            frame = 0;
            digits = 0;
        } else if (c >= '0' && c <= '9' && digits < 12) {
            // At most 12 digits get here, so the value cannot overflow 64 bits.
            frame = frame * 10 + uint64_t(c - '0');
            ++digits;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

bool setValue(const std::string& key, const std::string& value)
{
    Settings& s = settings();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (key == "metal_capture_frames") {
        std::set<uint64_t> frames;
        if (!parseFrames(value, frames))
            return false;
        s.captureFrames = std::move(frames);
        return true;
    }
    if (key == "metal_capture_dir") {
        if (value.empty())
            return false;
        s.captureDir = value;
        return true;
    }
    if (key == "metal_drawable_wait") {
        char* end = nullptr;
        const double seconds = std::strtod(value.c_str(), &end);
        // The range is tested in negated form so that NaN, which fails both comparisons, is
        // refused too.
        if (value.empty() || *end != '\0' || !(seconds >= 0.0 && seconds <= 60.0))
            return false;
        s.drawableWait = seconds;
        return true;
    }
    return false;
}

bool isCaptureFrame(uint64_t frame)
{
    Settings& s = settings();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.captureFrames.count(frame) != 0;
}

std::string captureDir()
{
    Settings& s = settings();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.captureDir;
}

double drawableWait()
{
    Settings& s = settings();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.drawableWait;
}

void setHostClock(Clock clock)
{
    Settings& s = settings();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.clock = std::move(clock);
}

double hostTime()
{
    Clock clock;
    {
        Settings& s = settings();
        std::lock_guard<std::mutex> lock(s.mutex);
        // Copied so that the clock runs without the mutex; one that called back into these
        // functions would otherwise lock it twice.
        clock = s.clock;
    }
    if (clock)
        return clock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void reset()
{
    Settings& s = settings();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.captureFrames.clear();
    s.captureDir = std::string(1, '.');
    s.drawableWait = 1.0;
    s.clock = nullptr;
}

} // namespace Kiv::Platform::MetalHost
