#pragma once
// The effect compiler: turns an effect source (*.fx.json) into the compiled
// ".pfx" bytes the particle system loads (KivParticles/EffectFormat.h), and
// the kernels the sources name into the generated kernel table the particle
// library compiles (ParticleKernels.generated.cpp). The content tool links
// it for "pfx" entries; tests write their effects with it.
//
// Source: one JSON object.
//   position, rotation, scale   the effect's local transform: [x, y, z]
//                               constants (defaults 0, 0, 1) or a kernel
//   culling                     culling mode 0..3 (default 1)
//   parameters                  [{name, value: number or 1..4 numbers,
//                               code: 0..63 (default 0)}]
//   emitters                    [emitter]
// An emitter: position, rotation, scale as above; render (0..9), facing
// (0..15), blend (0..3), space (0..3), segments (0..32767, default 1),
// ribbonToOrigin, ribbonTail, textureVLength, skipState7 (booleans),
// cameraOffset, anchor [x, y], offset [x, y], light (nine numbers: colour
// multiplier rgb, light vector xyz, intensity and radius multipliers, light
// value; default 1 1 1 1 1 1 1 1 0.1), lightFlag0, lightFlag1 (default
// true), lightMode (0..3, default 1), material (a build path, below 260
// bytes), condition (0..255), killOnStop, startDelay, duration (default -1),
// the stage kernels drag, acceleration, renderOffset, renderScale,
// sizeGrowth, spin, colour; parameters and lateParameters (the two
// parameter groups of the record), spawners and attractors.
// A spawner: position, rotation, scale; shape "cone", "box", "ring" or
// "rectangle"; mode (0 per second, 1 per distance); the kernels burst,
// rate, colour, speed, size, rotation, lifetime and the shape's own:
// cone spread, radius; box size, direction; ring arc, radius, thickness,
// height, direction (with ringDirection true); rectangle size, direction.
// An attractor: position [x, y, z] and the kernel strength.
//
// A kernel is a number or an array (a constant of the property's width) or
// an object {"kernel": family, ...}:
//   constant  value                 one value for all particles
//   fill      value                 the value written for every particle
//   random    min, max [, slot, component]
//                                   a range over the particle's seed, times
//                                   a parameter slot's component when given
//   curve     keys [[t, v...]...]   over the particle's normalised age
//   noise     min, max [, seed]     a 256-entry noise table the seed picks
//   parameter slot [, scale, offset]
//                                   a parameter slot's components
//   timeCurve keys                  over the emitter time
//   id        value "0x..."         a raw identifier (no kernel generated)
// Numbers may also be the strings "nan", "inf" and "-inf".
#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Testing {

// One kernel a source names: its identifier, canonical text and the
// statements of its generated function.
struct EffectKernel {
    uint64_t mIdentifier = 0;
    std::string mText;
    std::string mBody;
    uint32_t mWidth = 0; // floats the kernel writes per value
};

// The first 8 bytes (little-endian) of the MD5 digest of the text; a digest
// giving 0 takes 1.
uint64_t effectKernelIdentifier(const std::string& canonical);

// True with the ".pfx" bytes in `bytes` and the kernels named appended to
// `kernels` (when given). False with "<field>: <problem>" in `error` and
// nothing written.
bool compileEffect(const std::string& source, std::string& bytes, std::string& error,
                   std::vector<EffectKernel>* kernels = nullptr);
std::vector<uint8_t> compileEffectBytes(const std::string& source, std::string* error = nullptr);

// The generated table's C++ source: one function per distinct kernel, the
// table sorted by identifier. False for two kernels of different text under
// one identifier.
bool writeKernelTable(const std::vector<EffectKernel>& kernels, std::string& source, std::string& error);

} // namespace Kiv::Testing
