#pragma once
// The resume-run screen: the summary of the saved run in progress with
// three answers. Resume starts the saved run at once with its hero (a local
// game of several players picks heroes again first), a new game opens the
// character selection, close leaves. The opener tells it the local player
// count (at least 1), online play and the value handed through to the
// start. Frame thread only.
#include "Client/Modules/Controls/ActionBindingList.h"
#include "Client/Views/ScreenViewBase.h"
#include "KivUIML/Elements/ScreenModelController.h"

#include <cstdint>

namespace Kiv::Composite {
class Event;
class LayoutNode;
} // namespace Kiv::Composite

namespace Kiv::Solvane {

// What the view reports to its owner.
class ResumeRunDelegate {
public:
    virtual void refresh() = 0;
    virtual void onClose() = 0;
    virtual void onNewGame() = 0;
    virtual void onResumeRun() = 0;
    virtual ~ResumeRunDelegate() = default;
};

class ResumeRunVC : public ScreenViewBase<ResumeRunDelegate>, public Kiv::UI::ActionBindingList {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/ResumeRun/ResumeRun.xaml";
    static constexpr uint32_t kSelectText = 0xA0982914u; // "UI_SELECT"

    ResumeRunVC();

    // The back and OK prompts (OK reads "UI_SELECT"), no left or top
    // prompt, and the bindings listening; nothing without a console bar.
    void setUpConsoleBar();
    Kiv::Composite::LayoutNode* consoleBar() const { return mpConsoleBar; }

protected:
    // A new document: its console bar, and the owner fills it again.
    void onAfterReload() override;

private:
    void onCloseEvent(Kiv::Composite::Event& event, uint64_t userValue);
    void onNewGameEvent(Kiv::Composite::Event& event, uint64_t userValue);
    void onResumeRunEvent(Kiv::Composite::Event& event, uint64_t userValue);

    Kiv::Composite::LayoutNode* mpConsoleBar = nullptr;
};

class ResumeRunMC : public Kiv::UI::ScreenModelController, public ResumeRunDelegate {
public:
    static constexpr const char* kAnalyticsName = "Resume_Run";
    static constexpr int32_t kSinglePlayerMode = 1;
    static constexpr int32_t kMultiplayerMode = 22;
    static constexpr int32_t kLocalRequestKind = 4;
    static constexpr int32_t kOnlineRequestKind = 2;
    // The hero of a saved run the hero table does not know.
    static constexpr const char* kFallbackSkin = "Skin_Hero_Zevrakin";

    ResumeRunMC();
    ~ResumeRunMC() override;

    ResumeRunVC* view() const { return mpView; }

    void setPlayerCount(int32_t count) { mPlayerCount = count > 1 ? count : 1; }
    void setOnline(bool online) { mbOnline = online; }
    void setPlayRequestKind(int32_t kind) { mPlayRequestKind = kind; }
    bool isOnline() const { return mbOnline; }
    int32_t playerCount() const { return mPlayerCount; }
    int32_t playRequestKind() const { return mPlayRequestKind; }

    // The current save's summary, then the console bar.
    void refresh() override;
    void onClose() override;
    void onNewGame() override;
    void onResumeRun() override;

private:
    void request(uint32_t kind, void* record);

    ResumeRunVC* mpView = nullptr;
    int32_t mPlayerCount = 1;
    int32_t mPlayRequestKind = 0;
    bool mbOnline = false;
};

} // namespace Kiv::Solvane
