#include "KivComposite/Platforms/Cocoa/KivWebViewHelper.h"

#include "KivComposite/Platforms/Cocoa/KivVideoPlaybackExecutor.h"

namespace Kiv::Composite {

void KivWebViewHelper::executeOnMainThreadQueue(std::function<void()> block)
{
    // The same main queue as the video player's.
    KivVideoPlaybackExecutor::executeOnMainThreadQueue(std::move(block));
}

} // namespace Kiv::Composite
