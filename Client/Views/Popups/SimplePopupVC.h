#pragma once
// The simple popup's view: the layout's title, body text, yes and no
// buttons, close button and content button. Binding the elements (at
// construction and after every reload) hides all six. A text shows exactly
// when it is not empty; the close button shows while close is allowed and
// an answer button is visible; the preferred focus goes to the one visible
// answer, else to the default button (0 yes, 1 no; any other value gives
// neither). Its handlers go to the owner; a missing member is skipped.
// Frame thread only.
#include "Client/Modules/Controls/ActionBindingList.h"
#include "Client/Views/ScreenViewBase.h"
#include "KivBase/Text/WString.h"

#include <cstdint>

namespace Kiv::Composite {
class Event;
class LayoutNode;
class Node;
} // namespace Kiv::Composite

namespace Kiv::Solvane {

// What the simple popup's view calls on its model.
class SimplePopupActions {
public:
    virtual ~SimplePopupActions() = default;
    virtual void onYesClicked() = 0;
    virtual void onNoClicked() = 0;
    virtual void onCloseClicked() = 0;
    virtual void onContentButtonClicked() = 0;
};

class SimplePopupVC : public ScreenViewBase<SimplePopupActions> {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/Popups/SimplePopup.xaml";
    // The layout's members.
    static constexpr uint32_t kYesButtonName = 0x6745F6A4u;     // "YesButton"
    static constexpr uint32_t kNoButtonName = 0x476D13E2u;      // "NoButton"
    static constexpr uint32_t kTitleName = 0x24D471A9u;         // "Title"
    static constexpr uint32_t kContentName = 0xC1679F62u;       // "Content"
    static constexpr uint32_t kCloseButtonName = 0xBAC0058Bu;   // "CloseButton"
    static constexpr uint32_t kContentButtonName = 0x0801AC0Au; // "ContentButton"
    static constexpr uint32_t kConsoleBarName = 0xA14C802Bu;    // "ConsoleBar"
    // The markup handlers.
    static constexpr const char* kYesClicked = "OnYesButtonClicked";
    static constexpr const char* kNoClicked = "OnNoButtonClicked";
    static constexpr const char* kCloseClicked = "OnCloseClicked";
    static constexpr const char* kContentButtonClicked = "OnContentButtonClicked";

    SimplePopupVC();
    ~SimplePopupVC() override;

    void setTitle(const Kiv::Base::WString& text);
    void setContent(const Kiv::Base::WString& text);
    void setYesButton(const Kiv::Base::WString& label, bool shown);
    void setNoButton(const Kiv::Base::WString& label, bool shown);
    void setContentButton(const Kiv::Base::WString& label, bool shown);
    void setCloseAllowed(bool allowed);
    void setDefaultButton(int32_t index);

    // A missing button is not visible.
    bool isYesVisible() const;
    bool isNoVisible() const;
    bool isCloseAllowed() const { return mbCloseAllowed; }
    int32_t defaultButton() const { return mDefaultButton; }

    Kiv::Composite::LayoutNode* yesButton() const { return mpYesButton; }
    Kiv::Composite::LayoutNode* noButton() const { return mpNoButton; }
    Kiv::Composite::LayoutNode* titleLabel() const { return mpTitle; }
    Kiv::Composite::LayoutNode* contentLabel() const { return mpContent; }
    Kiv::Composite::LayoutNode* closeButton() const { return mpCloseButton; }
    Kiv::Composite::LayoutNode* contentButton() const { return mpContentButton; }
    // The console bar (OK and back prompts shown), null when missing.
    Kiv::Composite::Node* consoleBar() const { return mpConsoleBar; }

    void onYesEvent(Kiv::Composite::Event& event, uint64_t userValue);
    void onNoEvent(Kiv::Composite::Event& event, uint64_t userValue);
    void onCloseEvent(Kiv::Composite::Event& event, uint64_t userValue);
    void onContentButtonEvent(Kiv::Composite::Event& event, uint64_t userValue);

protected:
    void onAfterReload() override;

private:
    // Finds the six members, hides them and activates the binding list.
    void bindElements();
    void updateCloseButton();
    void updatePreferredFocus();

    Kiv::Composite::LayoutNode* mpYesButton = nullptr;
    Kiv::Composite::LayoutNode* mpNoButton = nullptr;
    Kiv::Composite::LayoutNode* mpTitle = nullptr;
    Kiv::Composite::LayoutNode* mpContent = nullptr;
    Kiv::Composite::LayoutNode* mpCloseButton = nullptr;
    Kiv::Composite::LayoutNode* mpContentButton = nullptr;
    Kiv::Composite::Node* mpConsoleBar = nullptr;
    bool mbCloseAllowed = true;
    int32_t mDefaultButton = 0;
    Kiv::UI::ActionBindingList mBindings;
};

} // namespace Kiv::Solvane
