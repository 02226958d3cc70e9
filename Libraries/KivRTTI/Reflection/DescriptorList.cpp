#include "KivRTTI/Reflection/DescriptorList.h"

namespace Kiv::RTTI {

namespace {

// Zero before any static initialiser runs, so descriptors of any file may
// join it during static initialisation.
struct DescriptorListHead {
    DescriptorListEntry* mpFirst;
    DescriptorListEntry* mpLast;
    uint32_t mCount;
};
constinit DescriptorListHead gDescriptorList{nullptr, nullptr, 0};
constinit DescriptorListEntry::RemovalObserver gRemovalObserver = nullptr;

} // namespace

DescriptorListEntry::DescriptorListEntry()
{
    mpPrevious = gDescriptorList.mpLast;
    if (mpPrevious)
        mpPrevious->mpNext = this;
    else
        gDescriptorList.mpFirst = this;
    gDescriptorList.mpLast = this;
    ++gDescriptorList.mCount;
}

DescriptorListEntry::~DescriptorListEntry()
{
    if (gRemovalObserver)
        gRemovalObserver(this);
    if (mpPrevious)
        mpPrevious->mpNext = mpNext;
    else
        gDescriptorList.mpFirst = mpNext;
    if (mpNext)
        mpNext->mpPrevious = mpPrevious;
    else
        gDescriptorList.mpLast = mpPrevious;
    --gDescriptorList.mCount;
}

DescriptorListEntry* DescriptorListEntry::firstEntry()
{
    return gDescriptorList.mpFirst;
}

void DescriptorListEntry::setRemovalObserver(RemovalObserver observer)
{
    gRemovalObserver = observer;
}

uint32_t DescriptorListEntry::entryCount()
{
    return gDescriptorList.mCount;
}

} // namespace Kiv::RTTI
