#pragma once
// The card of one online match (the view of the markup element
// MultiplayerMatchElement): its layout's body card ("BodyCard") grows while
// a pointer hovers it ("Scale") and shrinks back when it leaves ("Reset");
// a click, and a hover that enters from a pointer, announce the match on
// the client bus ("clientevent_multiplayer_match_selected" with the match
// index and flag, each as a machine word). Frame thread only.
#include "KivUIML/Elements/ViewController.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Composite {
class Event;
class Node;
} // namespace Kiv::Composite

namespace Kiv::Solvane {

class MultiplayerMatchWidget : public Kiv::UI::ViewController {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/MultiPlayer/MultiplayerMatchWidget.xaml";
    static constexpr const char* kSelectedEvent = "clientevent_multiplayer_match_selected";
    // The hover source of a pointer.
    static constexpr int32_t kPointerSource = 4;

    MultiplayerMatchWidget();
    ~MultiplayerMatchWidget() override;

    // Looks the body card up again.
    void bindDocument();
    void onWidgetClicked(Kiv::Composite::Event& event, uint64_t userValue);
    void onHoverChanged(Kiv::Composite::Event& event, uint64_t userValue);

    uint32_t matchIndex() const { return mMatchIndex; }
    uint8_t matchFlag() const { return mMatchFlag; }
    void setMatch(uint32_t index, uint8_t flag)
    {
        mMatchIndex = index;
        mMatchFlag = flag;
    }
    Kiv::Composite::Node* bodyCard() const { return mpBodyCard; }
    // The animations asked for on the body card, in order.
    const std::vector<std::string>& playedAnimations() const { return mPlayed; }

protected:
    void onAfterReload() override { bindDocument(); }

private:
    void play(const char* animation);
    void publishSelection() const;

    uint32_t mMatchIndex = 255;
    uint8_t mMatchFlag = 0;
    Kiv::Composite::Node* mpBodyCard = nullptr;
    std::vector<std::string> mPlayed;
};

} // namespace Kiv::Solvane
