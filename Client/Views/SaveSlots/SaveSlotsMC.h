#pragma once
// The save-slot screen: the four slots, each with the summary of its saved
// game (the newer of the file's and the cloud's copy), the slot in use
// marked, a slot whose two copies disagree shown as in conflict and not
// loadable. A slot button switches the game to that slot and leaves; a
// delete button asks twice, then removes the slot's saves and switches to
// the lowest slot still holding one (the screen stays), or, with none left,
// leaves with a new game in slot 0. Each slot element embeds a view of its
// own, whose properties are set through the slot's name
// ("SaveSlot_<n>/<property>"). Focus moved by a controller scrolls the
// focused slot into view. Frame thread only.
#include "Client/Modules/Controls/ActionBindingList.h"
#include "Client/Views/ScreenViewBase.h"
#include "KivUIML/Elements/ScreenModelController.h"

#include <array>
#include <cstdint>
#include <string>

namespace Kiv::Composite {
class Event;
class LayoutNode;
class Node;
} // namespace Kiv::Composite

namespace Kiv::RTTI {
class ITypeInfo;
}

namespace Kiv::UI {
class ScrollArea;
}

namespace Kiv::Solvane {

struct ProgressionDocument;

class SaveSlotsDelegate {
public:
    virtual void reload() = 0;
    virtual void loadSlot(int32_t slot) = 0;
    virtual void deleteSlot(int32_t slot) = 0;
    virtual void close() = 0;
    virtual bool isClosing() = 0;
    virtual ~SaveSlotsDelegate() = default;
};

class SaveSlotsVC : public ScreenViewBase<SaveSlotsDelegate>, public Kiv::UI::ActionBindingList {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/SaveSlots/SaveSlots.xaml";
    static constexpr uint32_t kSlotElementCount = 4;
    static constexpr uint32_t kRefreshedAction = 0x2c6e78c9u;
    static constexpr uint32_t kDeletedAction = 0x232953cau;
    static constexpr uint32_t kCurrentStyle = 0x83148565u;
    static constexpr uint32_t kOtherStyle = 0x72899b1eu;
    static constexpr uint32_t kConflictStyle = 0xd9abfda0u;
    static constexpr uint32_t kEmptyStyle = 0xcd99d8bau;
    static constexpr uint32_t kConflictLabelText = 0x9415d015u;
    static constexpr uint32_t kBusyText = 0x43b010f4u;
    static constexpr uint32_t kFirstConfirmText = 0xf242edaeu;
    static constexpr uint32_t kSecondConfirmText = 0xfa9e6ad6u;
    static constexpr uint32_t kKeepText = 0xe1766565u;
    static constexpr uint32_t kDeleteText = 0x8cd9ac2fu;
    static constexpr uint32_t kSelectText = 0xa0982914u; // "UI_SELECT"
    static constexpr const char* kFirstConfirmPopup = "Popup_Save_Reset_Confirm";
    static constexpr const char* kSecondConfirmPopup = "Popup_Save_Reset_Double_Confirm";
    // The focus-navigation hover source: the only one that scrolls.
    static constexpr int32_t kDirectionalHover = 4;
    static constexpr float kScrollSeconds = 0.2f;

    SaveSlotsVC();
    ~SaveSlotsVC() override;

    // The slot elements, their buttons (numbered by slot) and hover
    // handlers, the scroll view and the console bar; then the owner reloads.
    void findElements();
    void showSave(int32_t slot, const ProgressionDocument& document, bool isCurrent);
    void showUnavailable(int32_t slot, bool hasConflict);
    // The layout action of that name hash played on the view.
    void playLayoutAction(uint32_t nameHash);

    uint32_t slotElementCount() const { return mSlotCount; }
    int32_t pendingDeleteSlot() const { return mPendingDeleteSlot; }
    Kiv::Composite::Node* slotButton(int32_t slot) const;
    Kiv::Composite::Node* deleteButton(int32_t slot) const;
    // The text of the style resource; empty when the layout has none.
    std::string styleText(uint32_t nameHash) const;

    void onSlotButtonClicked(Kiv::Composite::Event& event, uint64_t userValue);
    void onSlotDeleteButtonClicked(Kiv::Composite::Event& event, uint64_t userValue);
    void onSlotHoverChanged(Kiv::Composite::Event& event, uint64_t userValue);

protected:
    void onAfterReload() override { findElements(); }

private:
    void onExit(Kiv::Composite::Event& event, uint64_t userValue);
    // The slot number of the button the event comes from; -1 for none.
    int32_t slotOfEvent(const Kiv::Composite::Event& event) const;
    void setSlotValue(int32_t slot, const char* name, const void* value, const Kiv::RTTI::ITypeInfo* type);
    static void onResetConfirmed(void* self);
    static void hideBusy(void* self);
    static void onDeleteChosen(void* self);
    void showDoubleConfirm();
    void runPendingDelete();
    friend class SaveSlotsViewStep;

    int32_t mPendingDeleteSlot = -1;
    // The slot elements found, in slot order, with their buttons.
    std::array<Kiv::Composite::Node*, kSlotElementCount> mSlotElements{};
    std::array<Kiv::Composite::Node*, kSlotElementCount> mSlotButtons{};
    std::array<Kiv::Composite::Node*, kSlotElementCount> mDeleteButtons{};
    std::array<int32_t, kSlotElementCount> mSlotNumbers{};
    uint32_t mSlotCount = 0;
    Kiv::UI::ScrollArea* mpScrollView = nullptr;
    Kiv::Composite::LayoutNode* mpConsoleBar = nullptr;
};

class SaveSlotsMC : public Kiv::UI::ScreenModelController, public SaveSlotsDelegate {
public:
    static constexpr const char* kAnalyticsName = "Save_Slots";

    SaveSlotsMC();
    ~SaveSlotsMC() override;

    SaveSlotsVC* view() const { return mpView; }

    // Every slot empty under the busy overlay; the saves follow at the
    // scheduler's next tick (refresh).
    void reload() override;
    void refresh();
    void loadSlot(int32_t slot) override;
    void deleteSlot(int32_t slot) override;
    // Asks for the home screen; slot and delete clicks are ignored after.
    void close() override;
    bool isClosing() override { return mbClosing; }

private:
    static void onRefreshDue(void* self, void* data);

    SaveSlotsVC* mpView = nullptr;
    bool mbClosing = false;
};

} // namespace Kiv::Solvane
