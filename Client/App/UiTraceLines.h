#pragma once
// The host trace lines of the popups and the analytics screens: a popup
// presented ("ui popup presented NAME", written at the next frame, once its
// opener has named it) and dismissed ("ui popup dismissed NAME"), and every
// screen reported to analytics as entered or closed ("ui screen entered
// NAME", "ui screen left NAME"). An unnamed popup is "(unnamed)". Frame
// thread only.
#include <vector>

namespace Kiv::UI {
class Popup;
class PopupManager;
} // namespace Kiv::UI

namespace Kiv::Solvane {

class UiTraceLines {
public:
    UiTraceLines() = default;
    ~UiTraceLines();
    UiTraceLines(const UiTraceLines&) = delete;
    UiTraceLines& operator=(const UiTraceLines&) = delete;

    // Listens to the manager's popups and the client bus; a second attach
    // first leaves the previous manager. Null listens to the bus alone.
    void attach(Kiv::UI::PopupManager* popups);
    // Writes the lines of popups still waiting, then stops listening.
    void detach();
    // Writes the presented lines of the popups shown since the last call.
    void update();

private:
    static void onPresented(void* self, void* popup);
    static void onDismissed(void* self, void* popup);
    static void onScreenEnter(void* self, const char* name);
    static void onScreenClosed(void* self, const char* name);

    Kiv::UI::PopupManager* mpPopups = nullptr;
    std::vector<Kiv::UI::Popup*> mPresented;
    bool mbSubscribed = false;
};

} // namespace Kiv::Solvane
