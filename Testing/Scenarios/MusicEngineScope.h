#pragma once
// The client's music engine for the length of a scope, made and destroyed
// the way the client game does it. The engine measures its parts once, as
// it registers them, from the game's packed data; a scope made where no
// file system is up lends it the build's packed data for that moment, as
// the game's own file system would hold it.
#include "Client/App/SolvaneCompositeAudioEngine.h"
#include "KivVFS/FileSystem.h"
#include "Testing/ShippedData.h"

namespace Kiv::Testing {

struct MusicEngineScope {
    MusicEngineScope() : mEngine(made()) {}
    ~MusicEngineScope() { Kiv::Solvane::SolvaneCompositeAudioEngine::destroy(); }
    MusicEngineScope(const MusicEngineScope&) = delete;
    MusicEngineScope& operator=(const MusicEngineScope&) = delete;

    static Kiv::Solvane::SolvaneCompositeAudioEngine& made()
    {
        const bool lend = !Kiv::VFS::fileSystemExists();
        if (lend)
            mountShippedData();
        Kiv::Solvane::SolvaneCompositeAudioEngine& engine = *Kiv::Solvane::SolvaneCompositeAudioEngine::create();
        if (lend)
            unmountShippedData();
        return engine;
    }

    Kiv::Solvane::SolvaneCompositeAudioEngine& mEngine;
};

} // namespace Kiv::Testing
