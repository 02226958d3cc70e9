#pragma once
// What a test that draws the whole game frame by frame gives it before the
// start: the display's layer the rasteriser presents on, at the program's
// view size, and the simulation's and the presentation's random draws, each
// its own sequence from seed 1, so that a run's frames repeat.
#include "KivBase/Math/Random.h"
#include "KivGameEntry/Application/AppLifecycle.h"
#include "KivGameEntry/Application/ApplicationPlatform.h"
#include "KivRasterizer/Metal/RasterizerMetal.h"
#include "Platform/Metal/CAMetalLayer.h"
#include "Testing/SeededDraws.h"

#include <cstdint>
#include <memory>

namespace Kiv::Solvane::Testing {

class RepeatableDisplay {
public:
    static constexpr uint32_t kWidth = 640;
    static constexpr uint32_t kHeight = 360;

    // Before the game starts: the draws seeded and installed, the layer made
    // and attached.
    void attach()
    {
        sSimulationState = 1;
        sPresentationState = 1;
        Kiv::Base::setRandomSource(&simulationDraw);
        Kiv::Base::setPresentationRandomSource(&presentationDraw);
        mpLayer = std::make_unique<Kiv::Platform::CAMetalLayer>();
        mpLayer->setPixelFormat(Kiv::Platform::kMTLPixelFormatBGRA8Unorm);
        mpLayer->setDrawableSize(kWidth, kHeight);
        Kiv::Rasterizer::attachMetalLayer(mpLayer.get());
    }
    // Once the game runs: its view takes the layer's size.
    static void sizeTheGame()
    {
        if (Kiv::GameEntry::ApplicationPlatform* platform = Kiv::GameEntry::getApplicationPlatform())
            platform->onResize(float(kWidth), float(kHeight));
    }
    // After the game: the layer and the draws gone.
    void detach()
    {
        if (Kiv::Rasterizer::getMetalLayer() == mpLayer.get())
            Kiv::Rasterizer::detachMetalLayer();
        mpLayer.reset();
        Kiv::Base::setRandomSource(nullptr);
        Kiv::Base::setPresentationRandomSource(nullptr);
    }

private:
    static int simulationDraw() { return Kiv::Testing::nextSeededDraw(sSimulationState); }
    static int presentationDraw() { return Kiv::Testing::nextSeededDraw(sPresentationState); }

    static inline uint32_t sSimulationState = 1;
    static inline uint32_t sPresentationState = 1;
    std::unique_ptr<Kiv::Platform::CAMetalLayer> mpLayer;
};

} // namespace Kiv::Solvane::Testing
