/*
 * Answers whether one actor sees another through a replaceable function pointer, with a component
 * rule as default.
 */
#include "KivGameplay/Common/Session/Visibility.h"

#include "KivGameplay/Common/Components/CVisibility.h"

namespace Kiv::Gameplay {

namespace {

VisibilityTest gpVisibilityTest = nullptr;

} // namespace

bool canSee(CActor* observer, CActor* target)
{
    if (!observer || !target)
        return false;
    if (gpVisibilityTest)
        return gpVisibilityTest(observer, target);
    // The arguments swap places here, since the component rule takes the target first.
    return CVisibility::isActorVisibleTo(target, observer);
}

void setVisibilityTest(VisibilityTest test) { gpVisibilityTest = test; }

VisibilityTest getVisibilityTest() { return gpVisibilityTest; }

} // namespace Kiv::Gameplay
