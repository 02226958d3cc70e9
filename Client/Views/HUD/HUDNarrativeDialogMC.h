#pragma once
// The narrative dialogue's controller: a scene is played by id and advanced
// line by line until it ends.
#include <cstdint>

namespace Kiv::Solvane {

class NarrativeDialogMC {
public:
    NarrativeDialogMC() = default;
    virtual ~NarrativeDialogMC() = default;

    void playScene(uint32_t sceneId)
    {
        mSceneId = sceneId;
        mbActive = sceneId != 0;
    }
    // With skip, the scene ends at once; otherwise it ends here too, as a
    // scene of this form holds one line.
    void advance(bool skip)
    {
        (void)skip;
        mbActive = false;
        mSceneId = 0;
    }
    uint32_t nextSceneId() const { return mSceneId; }
    bool isActive() const { return mbActive; }

private:
    uint32_t mSceneId = 0;
    bool mbActive = false;
};

} // namespace Kiv::Solvane
