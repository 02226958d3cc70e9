#version 450
#extension GL_GOOGLE_include_directive : require
// The droplets' fragment function: a round drop inside its quad (nothing
// drawn outside the circle), of the particle's colour times the material's
// colour (constant 0). Freeze (constant 1, held to 0..1) blends the drop
// towards ice and frosts its rim towards white: at 0 the drop is the
// particle's colour, at 1 it is ice with a white rim. Premultiplied alpha,
// as the particles' blending takes it.
#define KIV_USES_CONSTANTS
#include "../../../Libraries/KivRasterizer/Metal/Resources/ShaderBindings.glsl"

layout(location = 0) in vec2 vUv;
layout(location = 1) in vec4 vColor;
layout(location = 0) out vec4 oColor;

const vec3 kIce = vec3(200.0, 235.0, 255.0) / 255.0;
const vec3 kFrost = vec3(1.0, 1.0, 1.0);

void main()
{
    const vec2 fromCentre = vUv * 2.0 - 1.0;
    const float reach = dot(fromCentre, fromCentre);
    if (reach > 1.0)
        discard;
    const float freeze = clamp(uConstants[1].x, 0.0, 1.0);
    const vec4 water = vColor * uConstants[0];
    const vec3 frozen = reach > 0.5 ? kFrost : kIce;
    oColor = vec4(mix(water.rgb, frozen, freeze) * water.a, water.a);
}
