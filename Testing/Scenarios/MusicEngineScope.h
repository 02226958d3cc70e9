#pragma once
// The client's music engine for the length of a scope, made and destroyed
// the way the client game does it.
#include "Client/App/SolvaneCompositeAudioEngine.h"

namespace Kiv::Testing {

struct MusicEngineScope {
    MusicEngineScope() : mEngine(*Kiv::Solvane::SolvaneCompositeAudioEngine::create()) {}
    ~MusicEngineScope() { Kiv::Solvane::SolvaneCompositeAudioEngine::destroy(); }
    MusicEngineScope(const MusicEngineScope&) = delete;
    MusicEngineScope& operator=(const MusicEngineScope&) = delete;

    Kiv::Solvane::SolvaneCompositeAudioEngine& mEngine;
};

} // namespace Kiv::Testing
