#include "Common/Actions/ActionCopies.h"

namespace Kiv::Solvane {

namespace {

// What clone relies on for every class: copy-constructible from its member
// list, placeable at the queue's 8-byte alignment, and an action.
template <class... Actions>
constexpr bool copyableActions(ActionTypeList<Actions...>)
{
    return ((std::is_copy_constructible_v<Actions> && alignof(Actions) <= 8 &&
             std::is_base_of_v<Kiv::Gameplay::GameplayAction, Actions> && !std::is_abstract_v<Actions>) &&
            ...);
}
static_assert(copyableActions(GameActionTypes{}), "every game action is cloned by copy construction");

} // namespace

void destroyAction(Kiv::Gameplay::GameplayAction& action) { action.~GameplayAction(); }

void deletingDestroyAction(Kiv::Gameplay::GameplayAction* action) { delete action; }

} // namespace Kiv::Solvane
