#pragma once
// The artifacts screen's view controller, in the form the flows need: a
// flat rectangle and the console bar it shows its button hints on (not
// owned; dropped when the game leaves to the main menu). Frame thread only.
#include "KivUIML/Elements/ViewController.h"

#include <cstdint>

namespace Kiv::Composite {
class LayoutNode;
} // namespace Kiv::Composite

namespace Kiv::Solvane {

class ArtifactsVC : public Kiv::UI::ViewController {
public:
    static constexpr uint32_t kColour = 0xff8a6a2au;

    ArtifactsVC();
    ~ArtifactsVC() override = default;

    void setConsoleBar(Kiv::Composite::LayoutNode* bar) { mpConsoleBar = bar; }
    Kiv::Composite::LayoutNode* consoleBar() const { return mpConsoleBar; }
    void dropConsoleBar() { mpConsoleBar = nullptr; }

private:
    Kiv::Composite::LayoutNode* mpConsoleBar = nullptr;
};

} // namespace Kiv::Solvane
