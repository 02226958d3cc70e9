#include "KivGameEntry/Platforms/Linux/AutoPlayDriver.h"

namespace Kiv::GameEntry {

namespace {

AutoPlayDriver* gpDriver = nullptr;

} // namespace

void setAutoPlayDriver(AutoPlayDriver* driver) { gpDriver = driver; }

AutoPlayDriver* autoPlayDriver() { return gpDriver; }

} // namespace Kiv::GameEntry
