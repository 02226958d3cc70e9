#pragma once
// The content popup's model: owns its view, takes the opener's content
// node with an analytics screen name, and dismisses the popup on the first
// close request (close button, dark veil or a call to action tagged "0");
// later ones do nothing. A non-empty screen name is reported as entered
// when the content is set and as left when the model goes. Shown as
// ScreenPopup<ContentPopupMC>. Frame thread only.
#include "Client/Views/Popups/ContentPopupVC.h"
#include "KivUIML/Elements/ScreenModelController.h"

#include <string>

namespace Kiv::Composite {
class Node;
} // namespace Kiv::Composite

namespace Kiv::Solvane {

class ContentPopupMC : public Kiv::UI::ScreenModelController, public ContentPopupActions {
public:
    ContentPopupMC();
    ~ContentPopupMC() override;

    // Adds the node to the view's "Content" slot; a non-null screen name is
    // kept and reported (an empty one sends nothing).
    void setContent(Kiv::Composite::Node* node, const char* screenName);

    void onCloseClicked() override;
    void onDarkVeilClicked() override;

    ContentPopupVC* view() const { return mpView; }
    const std::string& screenName() const { return mScreenName; }
    bool isDismissed() const { return mbDismissed; }
    bool isClosable() const { return mbClosable; }

private:
    ContentPopupVC* mpView = nullptr;
    std::string mScreenName;
    bool mbDismissed = false;
    bool mbClosable = true;
};

} // namespace Kiv::Solvane
