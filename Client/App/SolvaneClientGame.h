#pragma once
// The client game object: made once the world runs, before any connection.
// Its initialisation registers the game packet table; it owns the
// process's flex-hex manager while it lives.
namespace Kiv::Solvane {

class SolvaneClientGame {
public:
    SolvaneClientGame();
    ~SolvaneClientGame();
    SolvaneClientGame(const SolvaneClientGame&) = delete;
    SolvaneClientGame& operator=(const SolvaneClientGame&) = delete;

    void initialise();
    bool initialised() const { return mbInitialised; }

    // What the application object calls; empty until the client game
    // grows them.
    void update(float rawDelta, float gameDelta);
    void requestLayout();
    void layout();
    void openUrl(const char* url);
    void pause();
    void resume();
    void enterBackground();
    void enterForeground();

private:
    bool mbInitialised = false;
};

} // namespace Kiv::Solvane
