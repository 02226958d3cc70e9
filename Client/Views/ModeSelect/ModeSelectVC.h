#pragma once
// The mode selection's view: the layout with the story and the challenge
// buttons, their descriptions, a close button and the console bar. Its
// three markup handlers go to the listener; the texts of the buttons are
// pushed whenever the document is bound, and after every reload the
// listener refreshes its values. Frame thread only.
#include "Client/Modules/Controls/ActionBindingList.h"
#include "KivUIML/Elements/ViewController.h"

#include <cstdint>

namespace Kiv::Composite {
class Event;
class Node;
} // namespace Kiv::Composite

namespace Kiv::Solvane {

// What the view calls; the model controller implements it.
class ModeSelectListener {
public:
    virtual void refreshValues() = 0;
    virtual void onChallengeModeClicked() = 0;
    virtual void onStoryModeClicked() = 0;
    virtual void onCloseRequested() = 0;

protected:
    ~ModeSelectListener() = default;
};

class ModeSelectVC : public Kiv::UI::ViewController {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/ModeSelect/ModeSelect.xaml";
    // The markup handler names.
    static constexpr const char* kChallengeClicked = "OnChallengeModeClicked";
    static constexpr const char* kStoryClicked = "onStoryModeClicked";
    static constexpr const char* kCloseRequested = "onCloseRequested";
    static constexpr const char* kConsoleBarName = "ConsoleBar";
    // The localised texts of the two buttons and their descriptions.
    static constexpr uint32_t kStoryButtonText = 0x0ebd0ce9u;
    static constexpr uint32_t kStoryDescriptionText = 0xb8e13405u;
    static constexpr uint32_t kChallengeButtonText = 0x7dc102fbu;
    static constexpr uint32_t kChallengeDescriptionText = 0x7c036e51u;

    ModeSelectVC();
    ~ModeSelectVC() override;

    void setListener(ModeSelectListener* listener) { mpListener = listener; }
    ModeSelectListener* listener() const { return mpListener; }

    // The console bar's setup, the binding list's activation and the four
    // texts.
    void bindDocument();

    // The handlers: each calls the listener, nothing without one.
    void onChallengeClicked(Kiv::Composite::Event& event, uint64_t userValue);
    void onStoryClicked(Kiv::Composite::Event& event, uint64_t userValue);
    void onCloseClicked(Kiv::Composite::Event& event, uint64_t userValue);

    // The document's console bar, null when it has none.
    Kiv::Composite::Node* consoleBar() const { return mpConsoleBar; }
    const Kiv::UI::ActionBindingList& bindings() const { return mBindings; }

protected:
    void onAfterReload() override;

private:
    ModeSelectListener* mpListener = nullptr;
    Kiv::UI::ActionBindingList mBindings;
    Kiv::Composite::Node* mpConsoleBar = nullptr;
};

} // namespace Kiv::Solvane
