#pragma once
// A hook that sees every line at or above the log threshold before the sink
// does, whichever sink is installed, also when none is. Test harnesses use it
// to keep a record that no installed sink can divert. Only test builds of
// this library call it; elsewhere it is kept and never called. Null removes
// it; the previous observer is returned.
#include "KivBase/Log/Log.h"

namespace Kiv::Base {

LogSink setLogObserver(LogSink observer);

} // namespace Kiv::Base
