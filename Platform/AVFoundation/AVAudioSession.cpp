/*
 * Keeps the state of one shared session behind a mutex and writes each successful category or
 * activity change to a text log that calls() returns as a copy. No audio device is touched: the
 * setters store what they are given, and the latency comes from setValue or the default.
 */
#include "Platform/AVFoundation/AVAudioSession.h"

#include <cstdlib>

namespace Kiv::Platform {

const char AVAudioSessionCategoryAmbient[] = "AVAudioSessionCategoryAmbient";
const char AVAudioSessionCategoryPlayAndRecord[] = "AVAudioSessionCategoryPlayAndRecord";
const char AVAudioSessionCategoryPlayback[] = "AVAudioSessionCategoryPlayback";
const char AVAudioSessionModeDefault[] = "AVAudioSessionModeDefault";
const char AVAudioSessionModeVoiceChat[] = "AVAudioSessionModeVoiceChat";
const char AVAudioSessionModeMoviePlayback[] = "AVAudioSessionModeMoviePlayback";
const char AVAudioSessionModeVideoRecording[] = "AVAudioSessionModeVideoRecording";
const char AVAudioSessionInterruptionNotification[] = "AVAudioSessionInterruptionNotification";
const char AVAudioSessionSilenceSecondaryAudioHintNotification[] = "AVAudioSessionSilenceSecondaryAudioHintNotification";
const char AVAudioSessionInterruptionTypeKey[] = "AVAudioSessionInterruptionTypeKey";
const char AVAudioSessionSilenceSecondaryAudioHintTypeKey[] = "AVAudioSessionSilenceSecondaryAudioHintTypeKey";

AVAudioSession& AVAudioSession::sharedInstance()
{
    // Built on the first call; C++ makes this initialisation happen once even when threads race
    // for it.
    static AVAudioSession sSession;
    return sSession;
}

bool AVAudioSession::setCategory(const char* category, const char* mode, uint32_t options, std::string* error)
{
    // A refused call changes neither the state nor the log.
    if (!category || !mode) {
        if (error)
            *error = "no category or mode";
        return false;
    }
    std::lock_guard<std::mutex> lock(mMutex);
    mCategory = category;
    mMode = mode;
    mOptions = options;
    mCalls.push_back("setCategory " + mCategory + " " + mMode + " " + std::to_string(options));
    return true;
}

bool AVAudioSession::setActive(bool active, uint32_t options, std::string*)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mbActive = active;
    mCalls.push_back(std::string("setActive ") + (active ? "1" : "0") + " " + std::to_string(options));
    return true;
}

// Logs no options field, which tells this overload's entries from the other's: "setActive 1"
// against "setActive 1 0".
bool AVAudioSession::setActive(bool active, std::string*)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mbActive = active;
    mCalls.push_back(std::string("setActive ") + (active ? "1" : "0"));
    return true;
}

double AVAudioSession::outputLatency()
{
    std::lock_guard<std::mutex> lock(mMutex);
    // Stored in milliseconds and returned in seconds, so the default of 10.0 gives 0.01.
    return mLatencyMs / 1000.0;
}

std::string AVAudioSession::category()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mCategory;
}

std::string AVAudioSession::mode()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mMode;
}

uint32_t AVAudioSession::options()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mOptions;
}

bool AVAudioSession::isActive()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mbActive;
}

std::vector<std::string> AVAudioSession::calls()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mCalls;
}

void AVAudioSession::clearCalls()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mCalls.clear();
}

bool AVAudioSession::setValue(const std::string& key, const std::string& value)
{
    if (key != "audio_latency_ms")
        return false;
    char* end = nullptr;
    // strtod leaves end at the first character it cannot use, so "20ms" stops at the 'm' and is
    // refused, while "20" is stored as 20.0.
    const double ms = std::strtod(value.c_str(), &end);
    // Empty text needs its own test because end then sits on the terminator. The range check is
    // written negated so that NaN, which fails both comparisons, is refused too.
    if (value.empty() || *end != '\0' || !(ms >= 0.0 && ms <= 1000.0))
        return false;
    AVAudioSession& session = sharedInstance();
    std::lock_guard<std::mutex> lock(session.mMutex);
    session.mLatencyMs = ms;
    return true;
}

void AVAudioSession::reset()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mCategory.clear();
    mMode.clear();
    mOptions = 0;
    mbActive = false;
    // Must match the initial value of mLatencyMs in the class, since this restores the state of a
    // new session.
    mLatencyMs = 10.0;
    mCalls.clear();
}

} // namespace Kiv::Platform
