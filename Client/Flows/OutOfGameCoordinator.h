#pragma once
// The out-of-game flow: the menus between runs. This shell holds its five
// callbacks and reports the requests its screens make; the menus come with
// the screens. Each callback is bound to the parent and invoked with the
// request below.
#include "Client/Flows/FlowCoordinator.h"

#include <string>
#include <vector>

namespace Kiv::Solvane {

class OutOfGameCoordinator;

struct OutOfGameRequest {
    OutOfGameCoordinator* mpFlow = nullptr;
    std::string mModeName;
    std::vector<uint32_t> mHeroIds;
};

struct OutOfGameCallbacks {
    Kiv::Composite::Callable mStartHero;
    Kiv::Composite::Callable mStartModeWithHero;
    Kiv::Composite::Callable mStartModeWithHeroes;
    Kiv::Composite::Callable mRestart;
    Kiv::Composite::Callable mFinished;
};

class OutOfGameCoordinator : public FlowCoordinator {
public:
    OutOfGameCoordinator(Kiv::Composite::LayoutNode* layer, const OutOfGameCallbacks& callbacks);
    // The menus' input goes off with the flow.
    ~OutOfGameCoordinator() override;

    // Switches the menu and gameplay binding sets on and clears the input
    // contexts.
    void start() override;

    void startHero(uint32_t heroId);
    void startModeWithHero(const std::string& modeName, uint32_t heroId);
    void startModeWithHeroes(const std::string& modeName, const std::vector<uint32_t>& heroIds);
    void restart();
    // Finishes the flow and reports it.
    void endFlow();

private:
    void send(const Kiv::Composite::Callable& callback, std::string modeName, std::vector<uint32_t> heroIds);

    OutOfGameCallbacks mCallbacks;
    bool mbInputOn = false;
};

} // namespace Kiv::Solvane
