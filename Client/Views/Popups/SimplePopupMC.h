#pragma once
// The simple popup's model: the message and question popup of the popup
// manager's message and choice calls. It owns its view and keeps one
// callback per button kind (0 yes, 1 no, 2 close, 3 content button).
// An answer runs its callback; a callback answering false keeps the popup
// open with the callback kept, otherwise the callback is emptied and the
// popup asked to go, once. A close (close button, or the popup manager
// closing the popup) runs the close callback, else the no callback while
// the no button shows, else the yes callback while the yes button shows.
// The content button's callback runs on every click and never closes.
// During an input delay every answer and close is ignored, and the popup
// refuses the manager's dismissal. A non-empty screen name is reported as
// entered when set and as left when the model goes. Shown as
// ScreenPopup<SimplePopupMC>, whose content interface it is. Frame thread
// only.
#include "Client/Views/Popups/SimplePopupVC.h"
#include "KivComposite/Scheduler/Callable.h"
#include "KivUI/Popups/Popup.h"
#include "KivUIML/Elements/ScreenModelController.h"

#include <cstdint>
#include <string>

namespace Kiv::Solvane {

// What openers of a simple popup configure it through.
using SimplePopupConfig = Kiv::UI::PopupContent;

class SimplePopupMC : public Kiv::UI::ScreenModelController,
                      public SimplePopupActions,
                      public SimplePopupConfig {
public:
    enum ButtonKind : uint32_t { kYes = 0, kNo = 1, kClose = 2, kContentButton = 3 };
    // The layout idiom under which the close button never shows.
    static constexpr int32_t kNoCloseIdiom = 3;

    SimplePopupMC();
    // Cancels a pending input delay, reports leaving, deletes the view.
    ~SimplePopupMC() override;

    void onYesClicked() override;
    void onNoClicked() override;
    void onCloseClicked() override;
    void onContentButtonClicked() override;

    // The opener's configuration; the title and the message are UTF-8.
    void setTitle(const std::string& text) override;
    void setMessage(const std::string& text) override;
    void setButton(uint32_t kind, const std::string& label, const Kiv::UI::PopupCallback& action,
                   bool shown) override;
    SimplePopupConfig& setScreenName(const std::string& name) override;
    SimplePopupConfig& setDefaultButton(int32_t index) override;
    // Above 0: input is ignored for that many seconds (a later delay's
    // call may end it sooner); 0 or less changes nothing.
    SimplePopupConfig& setInputDelay(float seconds) override;

    // Refuses the manager's dismissal during an input delay.
    bool blocksDismissal() const { return !mbAcceptsInput; }

    SimplePopupVC* view() const { return mpView; }
    const Kiv::UI::PopupCallback& callback(uint32_t kind) const;
    const std::string& screenName() const { return mScreenName; }
    bool isClosed() const { return mbClosed; }
    bool acceptsInput() const { return mbAcceptsInput; }

private:
    // Runs the callback (an empty one answers true); on true empties it,
    // sets closed and asks for the dismissal.
    void answer(Kiv::UI::PopupCallback& callback);
    void dismiss();
    static void onDelayOver(void* self, void* data);

    SimplePopupVC* mpView = nullptr;
    Kiv::UI::PopupCallback mYesCallback;
    Kiv::UI::PopupCallback mNoCallback;
    Kiv::UI::PopupCallback mCloseCallback;
    Kiv::UI::PopupCallback mContentCallback;
    std::string mScreenName;
    bool mbClosed = false;
    bool mbAcceptsInput = true;
    Kiv::Composite::Callable mDelayOver;
};

} // namespace Kiv::Solvane
