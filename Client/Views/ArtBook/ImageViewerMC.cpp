/*
 * Builds the image viewer's view, hands it to the base controller and answers its close call by
 * requesting the Back screen through the view's node.
 */
#include "Client/Views/ArtBook/ImageViewerMC.h"

#include "Client/Views/OutOfGame/OutOfGameScreen.h"
#include "Client/Views/OutOfGame/RequestScreenEvent.h"

#include <memory>

namespace Kiv::Solvane {

ImageViewerMC::ImageViewerMC()
{
    auto view = std::make_unique<ImageViewerVC>();
    mpView = view.get();
    setViewController(std::move(view));
    mpView->setOwner(this);
}

// Detaches first, so the view cannot call a half-destroyed owner.
ImageViewerMC::~ImageViewerMC() { mpView->setOwner(nullptr); }

void ImageViewerMC::close()
{
    if (Kiv::Composite::LayoutNode* node = mpView->getView())
        requestScreen(node, OutOfGameScreen::Back, nullptr);
}

} // namespace Kiv::Solvane
