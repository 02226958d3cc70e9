#include "KivGameplay/Client/Rendering/PipelineTasks.h"

#include "KivGameplay/Client/Shadowing/ShadowingTechniques.h"
#include "KivRasterizer/Shading/GlobalParams.h"

#include <cstring>

namespace Kiv::Gameplay {

void EnvironmentColourTask::colourFloats(float out[3]) const
{
    for (int i = 0; i < 3; ++i)
        out[i] = float(mPayload.mColour[i]) / 255.0f;
}

void EnvironmentColourTask::execute()
{
    float colour[3];
    colourFloats(colour);
    Kiv::Rasterizer::setGlobalParamFloats(kEnvironmentColourParam, colour, 3);
    if (mPayload.mpLuminance)
        Kiv::Rasterizer::setGlobalParamTexture(kSurfaceLuminanceParam, mPayload.mpLuminance);
}

bool LightVolumeTask::Payload::operator==(const Payload& other) const
{
    const auto same = [](const Kiv::Math::Matrix4& a, const Kiv::Math::Matrix4& b) {
        return std::memcmp(a.m, b.m, sizeof a.m) == 0;
    };
    return same(mModel, other.mModel) && same(mView, other.mView) && same(mProjection, other.mProjection) &&
           mpProgram == other.mpProgram && mpConstants == other.mpConstants && mConstantCount == other.mConstantCount &&
           mpVolumeMesh == other.mpVolumeMesh && mpCaster == other.mpCaster && mpTextures[0] == other.mpTextures[0] &&
           mpTextures[1] == other.mpTextures[1] && mStencilFlags == other.mStencilFlags;
}

void ShadowRenderValueTask::execute() { setGlobalRenderStateValue(mPayload.mValue); }

bool LightVisibilityTester::isVisible(const Kiv::Rasterizer::Light&) { return true; }

} // namespace Kiv::Gameplay
