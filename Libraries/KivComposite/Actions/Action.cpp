#include "KivComposite/Actions/Action.h"

namespace Kiv::Composite {

void releaseAction(Action* action) { delete action; }

} // namespace Kiv::Composite
