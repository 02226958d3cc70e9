#version 450
// The rigid meshes' G-buffer fragment function: no light of their own, the
// surface normal with specular power 16, the albedo, a dim grey specular
// colour, no luminance and the window depth kept for the lights.
layout(location = 0) in vec3 vNormal;
layout(location = 1) in vec3 vAlbedo;
layout(location = 0) out vec4 oLightAccum;
layout(location = 1) out vec4 oNormalSpecPower;
layout(location = 2) out vec4 oAlbedo;
layout(location = 3) out vec4 oSpecularColor;
layout(location = 4) out vec4 oLuminance;
layout(location = 5) out vec4 oTileDepth;
void main()
{
    oLightAccum = vec4(0.0, 0.0, 0.0, 1.0);
    oNormalSpecPower = vec4(normalize(vNormal), 16.0);
    oAlbedo = vec4(vAlbedo, 1.0);
    oSpecularColor = vec4(0.1, 0.1, 0.1, 1.0);
    oLuminance = vec4(0.0);
    oTileDepth = vec4(gl_FragCoord.z);
}
