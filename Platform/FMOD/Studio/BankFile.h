#pragma once
// The mixer's bank format: "KBNK", a u32 version (1), a u32 length and that
// many bytes of JSON text:
//   buses       [{path "bus:/...", parent (a bus declared before, or
//                "bus:/", the default), volume (1)}]
//   snapshots   [{path "snapshot:/...", offsets [{bus, db}]}]
//   parameters  [{name, scope "global"|"event", minimum (0), maximum (1),
//                default (minimum), curve {bus (global ones), points
//                [[value, gain], ...] in rising value}}]
//   events      [{path "event:/...", bus ("bus:/"), 3d (false),
//                minDistance (1), maxDistance (20), volume (1), sounds
//                [{file, weight (1)}], mode "single"|"random"|"sequence",
//                loop (false), sustain (false), fadeOut seconds (0),
//                parameters [names of event parameters]}]
// A field the format does not know, a field of the wrong type or a value
// out of range makes the whole bank bad.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Kiv::Platform::FMOD::Studio {

inline constexpr uint32_t kBankVersion = 1;
inline constexpr size_t kBankHeaderBytes = 12;

struct BankBus {
    std::string path;
    std::string parent = "bus:/";
    float volume = 1.0f;
};

struct BankBusOffset {
    std::string bus;
    float db = 0.0f;
};

struct BankSnapshot {
    std::string path;
    std::vector<BankBusOffset> offsets;
};

struct BankCurvePoint {
    float value = 0.0f;
    float gain = 1.0f;
};

struct BankParameter {
    std::string name;
    bool global = true;
    float minimum = 0.0f;
    float maximum = 1.0f;
    float defaultValue = 0.0f;
    std::string curveBus;
    std::vector<BankCurvePoint> curve;
};

struct BankSound {
    std::string file;
    float weight = 1.0f;
};

enum class BankEventMode { Single, Random, Sequence };

struct BankEvent {
    std::string path;
    std::string bus = "bus:/";
    bool is3D = false;
    float minDistance = 1.0f;
    float maxDistance = 20.0f;
    float volume = 1.0f;
    std::vector<BankSound> sounds;
    BankEventMode mode = BankEventMode::Single;
    bool loop = false;
    bool sustain = false;
    float fadeOut = 0.0f;
    std::vector<std::string> parameters;
};

struct BankContent {
    std::vector<BankBus> buses;
    std::vector<BankSnapshot> snapshots;
    std::vector<BankParameter> parameters;
    std::vector<BankEvent> events;
};

// False, with `error` naming the fault, for a bad bank; `out` is then empty.
bool parseBankJson(std::string_view json, BankContent& out, std::string& error);
bool readBankFile(const uint8_t* data, size_t size, BankContent& out, std::string& error);

// The gain of a curve at `value` (linear between points, the ends hold).
float curveGain(const std::vector<BankCurvePoint>& curve, float value);

} // namespace Kiv::Platform::FMOD::Studio
