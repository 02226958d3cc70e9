/*
 * Hands out a query's matches from a small buffer and reruns the query when it is used up.
 */
#include "KivBase/Components/ComponentIterator.h"

namespace Kiv::Gameplay {

bool ComponentIterator::hasNext()
{
    if (mPosition < mCount)
        return true;
    if (mCursor.mbDone)
        return false;
    mCount = mQuery.run(mBuffer, kBufferSize, mCursor);
    mPosition = 0;
    return mCount > 0;
}

} // namespace Kiv::Gameplay
