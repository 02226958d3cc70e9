#pragma once
// The popup of the run choice on offer: a flex and a hex, each with its
// icon, title and description, and the Confirm button with which local
// player 0 accepts the pair. It shows while local player 0 bears the
// show-button buff with two non-zero choice keys (the buff's third and
// fourth apply parameters), fills its texts every frame so that they follow
// language changes, and hides when the buff goes or a key becomes 0.
// Confirm goes to the confirm callback, and only from local player 0's
// device while the popup is shown; Prev and Next stay disabled, as exactly
// one pair is offered.
//
// The popup is the HUD's node (the HUD's element mask shows and hides it);
// its markup view is its child, shown and hidden by the offer. Values reach
// the view only while its layout is loaded; what was put last is kept
// either way. Frame thread only.
#include "Client/Views/HUD/HUDWidget.h"
#include "KivBase/Text/WString.h"
#include "KivUIML/Elements/ViewController.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Kiv::Composite {
class Event;
class Node;
} // namespace Kiv::Composite

namespace Kiv::Solvane {

class HUDFlexHexPopup : public HUDWidget, public Kiv::UI::ViewController {
public:
    static constexpr const char* kLayout = "build://UI/Layouts/HUD/HUDFlexHexPopup.xaml";
    // FNV-1a of "Buff_Rogue_FlexHex_ShowButton".
    static constexpr uint32_t kShowButtonBuff = 0x0EA52D7Au;
    static constexpr const char* kPrevClicked = "OnPrevClicked";
    static constexpr const char* kNextClicked = "OnNextClicked";
    static constexpr const char* kConfirmClicked = "OnConfirmClicked";
    static constexpr const char* kFadeIn = "FadeIn";

    // What one side of the pair shows.
    struct Choice {
        // "atlas:frame"; empty when no icon was put.
        std::string mIcon;
        Kiv::Base::WString mTitle;
        Kiv::Base::WString mDescription;
    };
    enum Side : uint32_t { kFlex = 0, kHex = 1 };

    using ConfirmCallback = std::function<void(Kiv::Composite::Event& event, HUDFlexHexPopup& popup)>;
    using PressCallback = void (*)(void* owner);

    // Hidden; listens to its three buttons' events.
    HUDFlexHexPopup();
    ~HUDFlexHexPopup() override;

    void setConfirmCallback(ConfirmCallback callback) { mConfirmCallback = std::move(callback); }
    // The HUD's form: Confirm calls the callback with the owner.
    void setPressCallback(void* owner, PressCallback callback);

    // Once per frame: follows local player 0's offer.
    void update();
    void tick() { update(); }
    // Puts both choices' icons, titles and descriptions and disables Prev
    // and Next. A key without a definition shows the fallback texts and no
    // icon.
    void setChoices(uint32_t flexKey, uint32_t hexKey);
    // A click of Confirm; the event's value is the clicking device.
    void onConfirmClicked(Kiv::Composite::Event& event, uint64_t userValue);
    void onPrevClicked(Kiv::Composite::Event& event, uint64_t userValue);
    void onNextClicked(Kiv::Composite::Event& event, uint64_t userValue);

    bool isShown() const { return mbShown; }
    uint32_t flexId() const { return mFlexId; }
    uint32_t hexId() const { return mHexId; }
    const Choice& shownChoice(Side side) const { return mShown[side]; }
    bool isPrevEnabled() const { return mbPrevEnabled; }
    bool isNextEnabled() const { return mbNextEnabled; }
    // How many times the popup has shown (each plays "FadeIn" once).
    uint32_t showCount() const { return mShowCount; }
    Kiv::Composite::Node* root() const { return mpRoot; }

private:
    void fillChoice(Side side, uint32_t key);
    void pushString(const char* name, const std::string& text);
    void pushText(const char* name, const Kiv::Base::WString& text);
    void pushBool(const char* name, bool value);
    void setViewShown(bool shown);

    Kiv::Composite::Node* mpRoot = nullptr;
    ConfirmCallback mConfirmCallback;
    bool mbShown = false;
    uint32_t mFlexId = 0;
    uint32_t mHexId = 0;
    Choice mShown[2];
    bool mbPrevEnabled = false;
    bool mbNextEnabled = false;
    uint32_t mShowCount = 0;
};

} // namespace Kiv::Solvane
