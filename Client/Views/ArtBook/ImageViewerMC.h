#pragma once
// The art-book image viewer: its view pages, zooms and pans the book's
// pages; close asks the root for the previous screen. Frame thread only.
#include "Client/Views/ArtBook/ImageViewerVC.h"
#include "KivUIML/Elements/ScreenModelController.h"

namespace Kiv::Solvane {

class ImageViewerMC : public Kiv::UI::ScreenModelController, public ImageViewerListener {
public:
    ImageViewerMC();
    ~ImageViewerMC() override;

    void close() override;

    ImageViewerVC* view() const { return mpView; }

private:
    ImageViewerVC* mpView = nullptr;
};

} // namespace Kiv::Solvane
