#pragma once
// The content popup's view: a framed panel with a close button, a dark
// veil and a "Content" slot the opener fills with a view of its own. Its
// handlers go to the owner: "OnCloseClicked" and "OnDarkVeilClicked", and
// "OnCTA" only from an element tagged "0". The console bar shows just its
// back prompt. A reload of the layout finds the elements again and moves
// the opener's content into the new slot, once. Frame thread only.
#include "Client/Modules/Controls/ActionBindingList.h"
#include "Client/Views/ScreenViewBase.h"

#include <cstdint>

namespace Kiv::Composite {
class Event;
class LayoutNode;
class Node;
} // namespace Kiv::Composite

namespace Kiv::Solvane {

// What the content popup's view calls on its model.
class ContentPopupActions {
public:
    virtual ~ContentPopupActions() = default;
    virtual void onCloseClicked() = 0;
    virtual void onDarkVeilClicked() = 0;
};

class ContentPopupVC : public ScreenViewBase<ContentPopupActions> {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/Popups/ContentPopup.xaml";
    static constexpr const char* kCloseClicked = "OnCloseClicked";
    static constexpr const char* kDarkVeilClicked = "OnDarkVeilClicked";
    static constexpr const char* kCallToAction = "OnCTA";
    static constexpr uint32_t kContentName = 0xC1679F62u;    // "Content"
    static constexpr uint32_t kConsoleBarName = 0xA14C802Bu; // "ConsoleBar"

    ContentPopupVC();
    ~ContentPopupVC() override;

    // The layout's "Content" element and console bar; null when missing.
    Kiv::Composite::LayoutNode* contentSlot() const { return mpContent; }
    Kiv::Composite::Node* consoleBar() const { return mpConsoleBar; }
    // Puts the node into the "Content" slot (nothing without a slot or a
    // node) and keeps it across reloads. The view does not own it.
    void addContent(Kiv::Composite::Node* node);
    Kiv::Composite::Node* addedContent() const { return mpAdded; }

    void onCloseEvent(Kiv::Composite::Event& event, uint64_t userValue);
    void onDarkVeilEvent(Kiv::Composite::Event& event, uint64_t userValue);
    void onCallToAction(Kiv::Composite::Event& event, uint64_t userValue);

protected:
    void onBeforeReload() override;
    void onAfterReload() override;

private:
    // The slot, the console bar's prompts and the binding list.
    void bindElements();
    // The opener's content into the slot (its layout, when stacked).
    void place();

    Kiv::Composite::LayoutNode* mpContent = nullptr;
    Kiv::Composite::Node* mpConsoleBar = nullptr;
    Kiv::Composite::Node* mpAdded = nullptr;
    Kiv::UI::ActionBindingList mBindings;
};

} // namespace Kiv::Solvane
