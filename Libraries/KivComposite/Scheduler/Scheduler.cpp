#include "KivComposite/Scheduler/Scheduler.h"

namespace Kiv::Composite {

void Scheduler::cancelAllFor(const void*) {}

} // namespace Kiv::Composite
