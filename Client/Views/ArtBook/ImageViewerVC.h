#pragma once
// The art book's view: one page image ("ViewImage", the region "default" of
// "build://Page<n>.atlas", pages 1 to 48) that the console bar's actions
// page (wrapping round) and zoom, and that controller 0's left stick pans
// and its triggers zoom each frame; the on-screen controls ("ControlsNode")
// fade a while after the last controller input. The layout may override
// the defaults through value resources. Frame thread only.
#include "Client/Views/ScreenViewBase.h"
#include "KivBase/Math/Vector.h"

#include <cstdint>
#include <string>

namespace Kiv::Composite {
class Event;
class Node;
} // namespace Kiv::Composite

namespace Kiv::UI {
class Image;
}

namespace Kiv::Solvane {

// What the view calls; the model controller implements it.
class ImageViewerListener {
public:
    virtual void close() = 0;

protected:
    ~ImageViewerListener() = default;
};

class ImageViewerVC : public ScreenViewBase<ImageViewerListener> {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/ArtBookDLC/ImageViewer.xaml";
    static constexpr const char* kPageUrlFormat = "build://Page%d.atlas";
    static constexpr int32_t kPageCount = 48;
    static constexpr float kZoomStep = 0.25f;
    static constexpr const char* kPageSound = "event:/UI/UI_Pause_Minor";
    // The document's animations of the controls.
    static constexpr uint32_t kShowControls = 0x5ae2f452u;
    static constexpr uint32_t kHideControls = 0xd536cb8bu;

    ImageViewerVC();
    ~ImageViewerVC() override;

    // Finds the image and the controls, pushes the glyphs and reads the
    // layout's parameters.
    void bindDocument();
    // A console-bar action by the id of its button ("0" to "4").
    void onAction(uint16_t id);
    // One frame of the controller's panning, zooming, sound and fade.
    void update(float dt);

    int32_t page() const { return mPage; }
    const std::string& pageUrl() const { return mPageUrl; }
    float zoom() const { return mZoom; }
    Kiv::Math::Vector2 offset() const { return mOffset; }
    float fadeTimer() const { return mFadeTimer; }
    float fadeDelay() const { return mFadeDelay; }
    float minZoom() const { return mMinZoom; }
    float maxZoom() const { return mMaxZoom; }
    Kiv::UI::Image* image() const { return mpImage; }
    Kiv::Composite::Node* controls() const { return mpControls; }
    // The sounds the view has played so far.
    uint32_t soundsPlayed() const { return mSounds; }

protected:
    void onAfterReload() override { bindDocument(); }

private:
    void onClose(Kiv::Composite::Event& event, uint64_t userValue);
    void onCallToAction(Kiv::Composite::Event& event, uint64_t userValue);
    void showPage();
    void applyZoom();
    void showControls();
    static void tick(void* self, void* elapsed);

    std::string mPageUrl;
    Kiv::Math::Vector2 mDefaultOffset{0.5f, 0.5f};
    Kiv::Math::Vector2 mOffset{0.5f, 0.5f};
    float mDefaultZoom = 1.0f;
    float mMinZoom = 1.0f;
    float mMaxZoom = 2.0f;
    float mZoomRate = 0.1f;
    float mMoveRate = 0.1f;
    int8_t mPage = 0;
    float mZoom = 1.0f;
    float mFadeDelay = 3.0f;
    float mFadeTimer = 3.0f;
    Kiv::Composite::Node* mpControls = nullptr;
    Kiv::UI::Image* mpImage = nullptr;
    uint32_t mSounds = 0;
    // The triggers moved the zoom since they were last let go.
    bool mbTriggerZoom = false;
};

} // namespace Kiv::Solvane
