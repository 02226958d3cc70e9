#pragma once
// The artifacts screen, in the form the flows need: the actor whose
// artifacts it shows, a setup with the authority and its back handling (a
// back press closes an open detail first). Its calls are recorded. Frame
// thread only.
#include "KivComposite/Scheduler/Callable.h"
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivUIML/Elements/ScreenModelController.h"

#include <cstdint>

namespace Kiv::Solvane {

class ArtifactsVC;

class ArtifactsMC : public Kiv::UI::ScreenModelController {
public:
    ArtifactsMC();
    ~ArtifactsMC() override = default;

    void setActor(Kiv::Gameplay::CActor* actor) { mActor = Kiv::Gameplay::ActorReference(actor); }
    // The actor while it lives, else null.
    Kiv::Gameplay::CActor* actor() const { return mActor.resolve(); }
    void setup(bool authority);
    // Called with this controller when the screen closes.
    void setCloseCallback(const Kiv::Composite::Callable& callback) { mCloseCallback = callback; }
    void close();

    // An open detail takes the back press and closes; otherwise the screen
    // leaves the press to the stack.
    bool handleBack();
    void setDetailOpen(bool open) { mbDetailOpen = open; }
    bool isDetailOpen() const { return mbDetailOpen; }

    ArtifactsVC* view() const;
    uint32_t setupCalls() const { return mSetupCalls; }
    bool isAuthority() const { return mbAuthority; }
    uint32_t backCalls() const { return mBackCalls; }

private:
    Kiv::Composite::Callable mCloseCallback;
    mutable Kiv::Gameplay::ActorReference mActor;
    uint32_t mSetupCalls = 0;
    uint32_t mBackCalls = 0;
    bool mbAuthority = false;
    bool mbDetailOpen = false;
};

} // namespace Kiv::Solvane
