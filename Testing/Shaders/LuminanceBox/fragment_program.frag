#version 450
// The fixture G-buffer boxes' luminance function: the box glows with 0.6
// of its albedo, added to the light read in place from lightAccum; the
// other attachments are written back as the main pass left them.
layout(location = 0) in vec3 vNormal;
layout(location = 1) in vec3 vAlbedo;
layout(input_attachment_index = 0, set = 0, binding = 40) uniform subpassInput uLightAccum;
layout(input_attachment_index = 1, set = 0, binding = 41) uniform subpassInput uNormalSpecPower;
layout(input_attachment_index = 2, set = 0, binding = 42) uniform subpassInput uAlbedo;
layout(input_attachment_index = 3, set = 0, binding = 43) uniform subpassInput uSpecularColor;
layout(input_attachment_index = 4, set = 0, binding = 44) uniform subpassInput uLuminance;
layout(input_attachment_index = 5, set = 0, binding = 45) uniform subpassInput uTileDepth;
layout(location = 0) out vec4 oLightAccum;
layout(location = 1) out vec4 oNormalSpecPower;
layout(location = 2) out vec4 oAlbedo;
layout(location = 3) out vec4 oSpecularColor;
layout(location = 4) out vec4 oLuminance;
layout(location = 5) out vec4 oTileDepth;
void main()
{
    const vec4 light = subpassLoad(uLightAccum);
    oLightAccum = vec4(light.rgb + 0.6 * vAlbedo, light.a);
    oNormalSpecPower = subpassLoad(uNormalSpecPower);
    oAlbedo = subpassLoad(uAlbedo);
    oSpecularColor = subpassLoad(uSpecularColor);
    oLuminance = subpassLoad(uLuminance);
    oTileDepth = subpassLoad(uTileDepth);
}
