/*
 * The list is threaded through the listeners themselves, so joining and leaving it allocate
 * nothing.
 */
#include "KivRasterizer/Frame/FrameListener.h"

namespace Kiv::Rasterizer {

namespace {
FrameListener* gFirstListener = nullptr;
} // namespace

FrameListener::FrameListener() : mpNextListener(gFirstListener) { gFirstListener = this; }

FrameListener::~FrameListener()
{
    // Walks the address of each link rather than the listener, so unlinking the head updates
    // gFirstListener without a special case.
    for (FrameListener** link = &gFirstListener; *link; link = &(*link)->mpNextListener) {
        if (*link == this) {
            *link = mpNextListener;
            break;
        }
    }
}

FrameListener* FrameListener::first() { return gFirstListener; }

unsigned FrameListener::count()
{
    unsigned listeners = 0;
    for (FrameListener* listener = gFirstListener; listener; listener = listener->mpNextListener)
        ++listeners;
    return listeners;
}

} // namespace Kiv::Rasterizer
