#pragma once
// The settings screen, in the form the flows need: shown in a popup, it
// refuses to be dismissed while it is busy (saving or applying a change),
// which its listener interface's second query answers. Its calls are
// recorded. Frame thread only.
#include "KivUIML/Elements/ScreenModelController.h"

#include <cstdint>

namespace Kiv::Solvane {

class SettingsMC : public Kiv::UI::ScreenModelController {
public:
    // What the popup around the screen asks of it.
    class Listener {
    public:
        virtual ~Listener() = default;
        // True when the screen takes a back press itself.
        virtual bool onBackRequested() = 0;
        // True while the screen must not be dismissed.
        virtual bool isBusy() const = 0;
    };

    static constexpr uint32_t kColour = 0xff5a6e82u;

    SettingsMC();
    ~SettingsMC() override = default;

    // The screen's options: whether the multiplayer consent may be
    // changed, the languages are shown and the tutorial may be replayed
    // (true, false, false until set).
    void setOptions(bool canChangeMultiplayerConsent, bool languagesVisible, bool canReplayTutorial)
    {
        mbCanChangeMultiplayerConsent = canChangeMultiplayerConsent;
        mbLanguagesVisible = languagesVisible;
        mbCanReplayTutorial = canReplayTutorial;
    }
    bool canChangeMultiplayerConsent() const { return mbCanChangeMultiplayerConsent; }
    bool languagesVisible() const { return mbLanguagesVisible; }
    bool canReplayTutorial() const { return mbCanReplayTutorial; }

    // The listener the popup asks (the controller's own by default).
    Listener* listener() const { return mpListener; }
    void setListener(Listener* listener) { mpListener = listener ? listener : &mOwnListener; }
    // Dismissable unless the listener answers busy.
    bool blocksDismissal() const { return mpListener->isBusy(); }

    void setBusy(bool busy) { mbBusy = busy; }
    bool isBusy() const { return mbBusy; }
    uint32_t backRequests() const { return mBackRequests; }

private:
    class OwnListener : public Listener {
    public:
        explicit OwnListener(SettingsMC& owner) : mOwner(owner) {}
        bool onBackRequested() override
        {
            ++mOwner.mBackRequests;
            return mOwner.mbBusy;
        }
        bool isBusy() const override { return mOwner.mbBusy; }

    private:
        SettingsMC& mOwner;
    };

    OwnListener mOwnListener{*this};
    Listener* mpListener = &mOwnListener;
    uint32_t mBackRequests = 0;
    bool mbBusy = false;
    bool mbCanChangeMultiplayerConsent = true;
    bool mbLanguagesVisible = false;
    bool mbCanReplayTutorial = false;
};

} // namespace Kiv::Solvane
