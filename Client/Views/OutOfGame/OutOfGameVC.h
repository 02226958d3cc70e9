#pragma once
// The out-of-game root's view: the root layout with the front end's
// navigation node (a fade of kScreenFadeSeconds both ways) over it. Every
// "EVENT_REQUEST_SCREEN" of the RequestScreenEvent class that reaches the
// node goes to the root's openScreen; a language change hands the focus
// back to the top popup's content, else the top screen's view, two posted
// passes later. A reload of the document builds a fresh node and starts
// the root again (the home screen alone on the stack). Frame thread only.
#include "KivUIML/Elements/ViewController.h"

#include <cstdint>

namespace Kiv::Composite {
class Event;
class NavigationNode;
} // namespace Kiv::Composite

namespace Kiv::Solvane {

class OutOfGameMC;

class OutOfGameVC : public Kiv::UI::ViewController {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/Core/OutOfGameView.xaml";
    static constexpr const char* kSubscriber = "OutOfGameVC";

    // Loads the layout, builds the navigation (the root is not set yet)
    // and listens for language changes.
    OutOfGameVC();
    // Cancels a pending focus restore, deletes the navigation node with
    // every entry and screen, and stops listening.
    ~OutOfGameVC() override;

    void setModel(OutOfGameMC* model) { mpModel = model; }
    OutOfGameMC* model() const { return mpModel; }
    Kiv::Composite::NavigationNode* navigation() const { return mpNavigation; }

    // Replaces the navigation node; with the root set it starts again.
    void buildNavigation();
    // The node's request handler: the event's kind and record to the root.
    void onRequestScreen(Kiv::Composite::Event& event, uint64_t userValue);
    // The node's push (after the first) and pop events: a host trace line
    // with the stack's depth.
    void onNavigated(Kiv::Composite::Event& event, uint64_t pushed);
    // "clientevent_onLanguageChanged": the restore two posted passes later.
    static void onLanguageChanged(void* self);
    // The top popup's content, else the top entry's view, is hidden (when
    // shown) and shown again, so its focus engine becomes the active one.
    void restoreFocus();
    uint32_t focusRestores() const { return mFocusRestores; }

protected:
    // The node leaves the view before its document is built again.
    void onBeforeReload() override;
    void onAfterReload() override { buildNavigation(); }

private:
    void releaseNavigation();
    static void onFirstPass(void* self, void* unused);
    static void onSecondPass(void* self, void* unused);

    OutOfGameMC* mpModel = nullptr;
    Kiv::Composite::NavigationNode* mpNavigation = nullptr;
    uint32_t mFocusRestores = 0;
};

} // namespace Kiv::Solvane
