#include "KivComposite/Platforms/Cocoa/KivVideoPlaybackExecutor.h"

#include "KivBase/Log/Log.h"
#include "KivGameEntry/Application/MainQueue.h"
#include "KivGameEntry/Application/PlatformMainQueue.h"

namespace Kiv::Composite {

namespace {

using Block = std::function<void()>;

void runBlock(void* argument)
{
    Block* block = static_cast<Block*>(argument);
    (*block)();
    delete block;
}

} // namespace

void KivVideoPlaybackExecutor::dispatchToMainThreadQueue(std::function<void()> block)
{
    Kiv::GameEntry::PlatformMainQueue queue;
    if (Kiv::GameEntry::getPlatformMainQueue(queue)) {
        Block* copy = new Block(std::move(block));
        if (!queue.mpPostAsync(&runBlock, copy)) {
            KIV_LOG(Kiv::Base::kLogError, "the main queue refused a video job");
            delete copy;
        }
        return;
    }
    // Without a host queue there is no other thread that could be the main
    // one: the block runs on the caller.
    block();
}

void KivVideoPlaybackExecutor::executeOnMainThreadQueue(std::function<void()> block)
{
    Kiv::GameEntry::PlatformMainQueue queue;
    if (!Kiv::GameEntry::getPlatformMainQueue(queue) || queue.mpIsMainThread()) {
        block();
        return;
    }
    dispatchToMainThreadQueue(std::move(block));
}

} // namespace Kiv::Composite
