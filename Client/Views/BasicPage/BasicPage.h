#pragma once
// The frame of the spending pages (store, rewards, upgrade station,
// artifacts): a view of "build://UI/Layouts/Core/BasicPage.xaml" placed under
// its owner node, with its parts found by name ("Content", "PageTitle",
// "Background", "BackgroundLayout", "BackButton", "HealthBar",
// "RerollButton", "ConsoleBar", the reroll count label and the three
// content slots). "OnCloseClicked" calls the close callback, or else pops
// the owner's screen; "OnHomeClicked" the home callback, or else pops every
// screen above the first. Each operation does nothing when the layout lacks
// its part. The health bar (a header HUD portrait) shows only while enabled
// and given a live actor. Frame thread only.
#include "Client/UI/Kit/UIMLSupport/BasicPageElement.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Text/WString.h"
#include "KivUIML/Elements/ViewController.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

class HUDPortraitElement;

class BasicPage : public Kiv::UI::ViewController, public BasicPageParts {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/Core/BasicPage.xaml";
    static constexpr uint32_t kSlotCount = 3;
    // The named-entry keys of the three content slots and the name hash of
    // the reroll count label.
    static constexpr uint32_t kSlotKeys[kSlotCount] = {0x7573120Au, 0x94949593u, 0xD2CD5557u};
    static constexpr uint32_t kRerollCountLabel = 0x16EAB686u;
    // The health bar's header portrait: its gamepad and keyboard buttons.
    static constexpr int32_t kHealthBarGamepadButton = 16;
    static constexpr int32_t kHealthBarKeyboardButton = -1;
    static constexpr float kHealthRefreshDelaySeconds = 1.0f;

    // Whether the health bar's target still exists and is present.
    using PresenceQuery = bool (*)(void* target);
    // What a close or home click calls instead of the navigation.
    struct Callback {
        void (*mpFunction)(void* object, BasicPage& page) = nullptr;
        void* mpObject = nullptr;
    };

    // The page's view becomes the owner's last child (owned by it when an
    // owner is given); a page title takes the owner's title.
    explicit BasicPage(Kiv::Composite::Node* owner = nullptr);
    // Cancels a pending health bar update.
    ~BasicPage() override;
    // Lets the "BasicPage" markup element make pages.
    static void registerMarkup();

    Kiv::UI::ViewController& pageController() override { return *this; }
    // The "Content" part; null without it.
    Kiv::Composite::LayoutNode* contentNode() const override { return mpContent; }
    Kiv::Composite::Node* owner() const { return mpOwner; }

    void setCloseCallback(const Callback& callback) { mCloseCallback = callback; }
    void setHomeCallback(const Callback& callback) { mHomeCallback = callback; }

    void setTitle(const Kiv::Base::WString& title);
    // Slot 0 to 2: the old view leaves the slot's container (and its
    // parent), the new one, when given, joins it. Another index is refused
    // with a warning.
    bool setSlotContent(int32_t slot, Kiv::Composite::LayoutNode* view);
    Kiv::Composite::LayoutNode* slotContent(int32_t slot) const;
    // The actor the health bar follows (null: none).
    void setHealthBarActor(Kiv::Gameplay::CActor* actor);
    // The bar's target given as a presence query; null for none.
    void setHealthBarTarget(PresenceQuery query, void* target);
    void setHealthBarVisible(bool on) override;
    // Updates the bar now and, delayed, once more a second later.
    void refreshHealthBar(bool delayed);
    void setHealthBarIntent(uint32_t intent);
    // The page's "OnHealthGain" storyboard, when it has a health bar.
    void playHealthGain();
    // Shows or hides and enables or disables the back button.
    void setBackButtonVisible(bool on) override;
    void setBackButtonStyle(const char* style);
    void setRerollButtonVisible(bool on);
    void setRerollVisible(bool on) override { setRerollButtonVisible(on); }
    void setRerollCount(int32_t count);
    // The page's value "ConsoleBarVisible".
    void setConsoleBarVisible(bool on) override;
    void setBackgroundImage(const char* atlas, const char* frame) override;
    void setBackgroundLayout(const char* url) override;
    void setBackgroundVisible(bool on) override;
    // Nothing: the page shows no currency.
    void setCurrencyVisible(bool) override {}

    // Whether the health bar may show.
    bool healthBarEnabled() const { return mbHealthBarEnabled; }
    bool isHealthBarShown() const;
    HUDPortraitElement* healthBar() const;

    // Counts of the two handlers' events.
    uint32_t homeClicks() const { return mHomeClicks; }
    uint32_t closeClicks() const { return mCloseClicks; }

protected:
    void onAfterReload() override { bindLayout(); }

private:
    // The handlers, the parts, the slots and the health bar's style.
    void bindLayout();
    void updateHealthBarShown();
    void sendToOwner(uint32_t event);
    void onHome(Kiv::Composite::Event& event, uint64_t);
    void onClose(Kiv::Composite::Event& event, uint64_t);
    static void onDelayedHealthRefresh(void* self, void*);
    static bool actorPresent(void* page);

    Kiv::Composite::Node* mpOwner = nullptr;
    Callback mCloseCallback;
    Callback mHomeCallback;
    bool mbHealthBarEnabled = true;
    Kiv::Composite::LayoutNode* mpSlotContent[kSlotCount] = {};
    Kiv::Composite::LayoutNode* mpSlotContainer[kSlotCount] = {};
    Kiv::Composite::LayoutNode* mpContent = nullptr;
    Kiv::Composite::LayoutNode* mpPageTitle = nullptr;
    Kiv::Composite::LayoutNode* mpBackground = nullptr;
    Kiv::Composite::LayoutNode* mpBackgroundLayout = nullptr;
    Kiv::Composite::LayoutNode* mpBackButton = nullptr;
    Kiv::Composite::LayoutNode* mpHealthBar = nullptr;
    Kiv::Composite::LayoutNode* mpRerollButton = nullptr;
    Kiv::Composite::LayoutNode* mpConsoleBar = nullptr;
    Kiv::Composite::LayoutNode* mpRerollCountLabel = nullptr;
    PresenceQuery mpPresence = nullptr;
    void* mpHealthTarget = nullptr;
    Kiv::Gameplay::WeakHandle mHealthActor;
    uint32_t mHomeClicks = 0;
    uint32_t mCloseClicks = 0;
};

} // namespace Kiv::Solvane
