#pragma once
// The base of the game's screen model controllers: a controller that owns
// the view controller its screen is shown by. The view controller goes
// with the model controller. Frame thread only.
#include "KivUIML/Elements/ViewController.h"

#include <memory>
#include <utility>

namespace Kiv::UI {

class ScreenModelController {
public:
    ScreenModelController() = default;
    // Deletes the owned view controller.
    virtual ~ScreenModelController() = default;
    ScreenModelController(const ScreenModelController&) = delete;
    ScreenModelController& operator=(const ScreenModelController&) = delete;

    // The owned view controller, or null before one is given.
    ViewController* viewController() const { return mpViewController.get(); }

protected:
    // Takes ownership; a previous view controller is deleted.
    void setViewController(std::unique_ptr<ViewController> view) { mpViewController = std::move(view); }

private:
    std::unique_ptr<ViewController> mpViewController;
};

} // namespace Kiv::UI
