/*
 * Supplies the entry's default refusals and its transition ownership, which the destructor settles
 * by setting null.
 */
#include "KivComposite/Navigation/NavigationEntry.h"

#include "KivComposite/Navigation/NavigationTransition.h"

namespace Kiv::Composite {

NavigationEntry::~NavigationEntry() { setTransition(nullptr, false); }

bool NavigationEntry::handleDeepLink(DeepLink*) { return false; }

bool NavigationEntry::handleBack(void*) { return false; }

void NavigationEntry::setTransition(NavigationTransition* transition, bool owned)
{
    // Setting the same pointer again deletes nothing and only updates ownership.
    if (mOwnsTransition && mpTransition != transition)
        delete mpTransition;
    mpTransition = transition;
    mOwnsTransition = transition && owned ? 1 : 0;
}

} // namespace Kiv::Composite
