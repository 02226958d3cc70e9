/*
 * Queues texture names and loads them in order, timing each load until the time spent reaches the
 * budget. A request either loads at once or leaves the work to a delayed callback, which comes
 * back through onBatch into runBatch. Entries below mLoaded have been tried; the others still
 * wait.
 */
#include "KivComposite/Image/TexturePreloader.h"

#include "KivBase/Time/Clock.h"
#include "KivComposite/Image/TextureRef.h"
#include "KivComposite/Scheduler/Scheduler.h"

#include <algorithm>

namespace Kiv::Composite {

TexturePreloader::~TexturePreloader() { clear(); }

void TexturePreloader::request(const char* name)
{
    if (!name || !mRequested.insert(name).second)
        return;
    mEntries.push_back(Entry{name, nullptr});
    if (mSpent < mBudget) {
        while (mLoaded < mEntries.size())
            loadNext();
    } else if (!mbScheduled) {
        schedule();
    }
}

void TexturePreloader::setBudget(float seconds) { mBudget = std::max(seconds, kMinimumSeconds); }

void TexturePreloader::setDelay(float seconds) { mDelay = std::max(seconds, kMinimumSeconds); }

void TexturePreloader::clear()
{
    // The callable holds this object, so it is cancelled before anything else goes.
    Scheduler::cancel(Callable::fromFunction(&TexturePreloader::onBatch, this));
    for (Entry& entry : mEntries) {
        if (entry.mpReference) {
            // TextureRef has no destructor that releases, so the reference is given back before
            // the delete.
            entry.mpReference->clear();
            delete entry.mpReference;
            entry.mpReference = nullptr;
        }
    }
    mRequested.clear();
    mEntries.clear();
    mLoaded = 0;
    mSpent = 0.0f;
    mbScheduled = false;
}

void TexturePreloader::loadNext()
{
    if (mLoaded >= mEntries.size())
        return;
    // Counted as loaded even when the load finds no texture, so a failed entry is not tried again.
    Entry& entry = mEntries[mLoaded++];
    uint64_t start = 0;
    Kiv::Base::highResTicks(start);
    auto* reference = new TextureRef();
    reference->reset();
    reference->load(entry.mName.c_str());
    entry.mpReference = reference;
    uint64_t end = 0;
    Kiv::Base::highResTicks(end);
    mSpent += float(Kiv::Base::ticksToSeconds(end - start));
}

void TexturePreloader::schedule()
{
    mbScheduled = true;
    Scheduler::schedule(Callable::fromFunction(&TexturePreloader::onBatch, this), nullptr, false, mDelay);
}

void TexturePreloader::onBatch(void* target, void*) { static_cast<TexturePreloader*>(target)->runBatch(); }

void TexturePreloader::runBatch()
{
    mbScheduled = false;
    mSpent = 0.0f;
    while (mLoaded < mEntries.size()) {
        loadNext();
        // Checked after a load, so a waiting entry always makes progress: with a budget of 0.15 s
        // and loads of 0.06 s the batch stops after the third, at 0.18 s.
        if (mSpent >= mBudget && !mbScheduled) {
            if (mLoaded < mEntries.size())
                schedule();
            return;
        }
    }
}

} // namespace Kiv::Composite
