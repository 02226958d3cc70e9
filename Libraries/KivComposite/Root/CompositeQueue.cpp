#include "KivComposite/Root/CompositeQueue.h"

namespace Kiv::Composite {

void waitForCompositeQueue() {}

} // namespace Kiv::Composite
