#pragma once
// The Metal back end bound into the table and started on a layer of its
// own, with the host clock stopped; everything is put back afterwards.
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Metal/RasterizerMetal.h"
#include "Platform/Metal/CAMetalLayer.h"
#include "Platform/Metal/MetalDevice.h"
#include "Platform/Metal/MetalHost.h"

#include <gtest/gtest.h>

#include <memory>

namespace Kiv::Rasterizer::Testing {

class MetalBackendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mSaved = gBackendTable;
        gBackendTable = {};
        ASSERT_NE(Kiv::Platform::MTLCreateSystemDefaultDevice(), nullptr);
        Kiv::Platform::MetalHost::setHostClock([this] { return mClock; });
        attachLayer(8, 8);
        bindBackend(kBackendMetal);
        Backend::init();
    }
    void TearDown() override
    {
        Backend::setSwapInterval(0);
        Backend::shutdown();
        detachMetalLayer();
        mpLayer.reset();
        Kiv::Platform::MetalHost::setHostClock(nullptr);
        gBackendTable = mSaved;
    }
    // A new layer of that drawable size (0 x 0: no drawable).
    void attachLayer(double width, double height)
    {
        if (mpLayer)
            Kiv::Platform::MTLCreateSystemDefaultDevice()->waitIdle();
        mpLayer = std::make_unique<Kiv::Platform::CAMetalLayer>();
        mpLayer->setDrawableSize(width, height);
        attachMetalLayer(mpLayer.get());
    }
    void waitIdle() { Kiv::Platform::MTLCreateSystemDefaultDevice()->waitIdle(); }

    std::unique_ptr<Kiv::Platform::CAMetalLayer> mpLayer;
    double mClock = 100.0;
    BackendTable mSaved;
};

} // namespace Kiv::Rasterizer::Testing
