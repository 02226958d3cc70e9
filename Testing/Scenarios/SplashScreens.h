#pragma once
// The splash's screens as the game loads them, for the tests of its flows:
// the data this build packed mounted under "build" (the shipped layouts,
// theme document and videos), the markup core types, the document manager
// with the game's theme and application document, the main-thread queue
// the video players answer on and their clock. advance moves that clock and
// serves the main thread; call it before each frame. Everything is put back
// when it goes. The theme is one of its own (the game's built-in look needs
// atlases the data does not ship); the application document's styles go
// into it. Frame thread only.
#include <cstdint>

namespace Kiv::Testing {

class UiAtlasTextures;

class SplashScreens {
public:
    SplashScreens();
    ~SplashScreens();
    SplashScreens(const SplashScreens&) = delete;
    SplashScreens& operator=(const SplashScreens&) = delete;

    // False when the data or the application document did not load.
    bool ok() const { return mbOk; }
    void advance(double seconds);
    double clock() const;
    // The UI bench serves textures from its own table: the shipped
    // pictures of the splash's screens join it.
    void serve(UiAtlasTextures& textures) const;

private:
    bool mbOk = false;
};

} // namespace Kiv::Testing
