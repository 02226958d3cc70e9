#pragma once
// The controller mapping screen's view: the four player slots
// ("Player0Ready" ... "Player3Ready": 0 taken, 1 free), whether the players
// may continue (the console bar's continue prompt, or "NCContinueVisible"
// while the bar is hidden) and the two-player hint ("Min2PLabelVisible").
// It turns input into the model's operations: a pad's OK joins that pad,
// its BACK leaves, any pad's menu button continues when possible; on the
// keyboard Return continues or joins, Escape leaves as the keyboard and any
// other key joins the keyboard, in ascending key order each frame. A pad
// that disconnects is reported to the model. A language change rebuilds the
// layout on the next update. Every call does nothing while the view has no
// owner. Frame thread only.
#include "Client/Modules/Controls/ActionBindingList.h"
#include "Client/Views/ScreenViewBase.h"
#include "KivGameEntry/Input/InputTypes.h"

#include <cstdint>

namespace Kiv::Composite {
class Event;
}

namespace Kiv::Solvane {

class ControllerMappingMC;

class ControllerMappingVC : public ScreenViewBase<ControllerMappingMC> {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/ControllerMenu/ControllerMenu.xaml";
    static constexpr const char* kConsoleBarName = "ConsoleBar";
    static constexpr uint32_t kContinueText = 0x0CAC3318u;
    static constexpr uint32_t kReturnKey = 74;
    static constexpr uint32_t kEscapeKey = 61;
    static constexpr uint32_t kLastKeyCode = 105;

    ControllerMappingVC();
    ~ControllerMappingVC() override;

    // The four slots, the continue prompts and the hint from the owner's map.
    void refresh();
    // The frame's keyboard presses.
    void pollKeyboard();

protected:
    void onAfterReload() override;

private:
    void bindLayout();
    void onBack(Kiv::Composite::Event& event, uint64_t userValue);
    static void onPadOk(const Kiv::Base::Delegate* self, const void* pad, const void*, const void*, const void*);
    static void onPadBack(const Kiv::Base::Delegate* self, const void* pad, const void*, const void*, const void*);
    static void onPadMenu(const Kiv::Base::Delegate* self, const void* pad, const void*, const void*, const void*);
    static void onConnection(const Kiv::Input::Callback* self, const void* pad, const void* connected, const void*,
                             const void*);
    static void poll(void* self, void*);

    // The prompts' list; a change of the device kinds in use refreshes.
    class Bindings final : public Kiv::UI::ActionBindingList {
    public:
        explicit Bindings(ControllerMappingVC* view) : mpView(view) {}
        void onDeviceKindChanged(uint16_t kind) override;

    private:
        ControllerMappingVC* mpView;
    };

    Bindings mBindings{this};
    Kiv::Input::Callback mConnectionCallback;
};

} // namespace Kiv::Solvane
