#include "Client/Models/Announcer.h"

namespace Kiv::Solvane {

namespace {

Announcer* gpInstance = nullptr;

} // namespace

Announcer* Announcer::instance()
{
    if (!gpInstance)
        gpInstance = new Announcer();
    return gpInstance;
}

void Announcer::destroy()
{
    delete gpInstance;
    gpInstance = nullptr;
}

Announcer* Announcer::get() { return gpInstance; }

void Announcer::copyRecord(AnnouncementRecord& destination, const AnnouncementRecord& source)
{
    if (&destination == &source)
        return;
    destination = source;
}

} // namespace Kiv::Solvane
