/*
 * Swaps screens by handing the old one a fade-out followed by a deactivation and the new one a
 * fade-in, both started in the same call.
 */
#include "KivUI/ScreenTransitions.h"

#include "KivComposite/Actions/ContainerActions.h"
#include "KivComposite/Actions/InstantActions.h"
#include "KivComposite/Actions/NodeActions.h"
#include "KivComposite/Node/Node.h"

namespace Kiv::UI {

namespace C = Kiv::Composite;

void fadeScreenTransition(C::Node* oldScreen, C::Node* newScreen)
{
    if (oldScreen) {
        C::Action* fade = C::FadeOutAction::create(nullptr, kScreenFadeSeconds);
        // Runs second in the sequence, so the old screen stays active until its fade has ended.
        C::Action* deactivate = C::DeactivateAction::create();
        // Without a sequence its parts go back to the pool.
        if (C::Action* sequence = C::makeSequence(C::SequenceAction::create(), {fade, deactivate}))
            oldScreen->runAction(sequence);
    }
    if (newScreen) {
        if (C::Action* fade = C::FadeInAction::create(nullptr, kScreenFadeSeconds))
            newScreen->runAction(fade);
    }
}

} // namespace Kiv::UI
