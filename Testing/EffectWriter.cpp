#include "Testing/EffectWriter.h"

#include "KivBase/Codec/Md5.h"
#include "KivBase/Hash/Lookup2.h"
#include "KivParticles/EffectFormat.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <set>

namespace Kiv::Testing {

namespace Format = Kiv::Particles::EffectFormat;

namespace {

using Value = rapidjson::Value;
constexpr uint32_t kCurveSamples = 64;
constexpr uint32_t kNoiseEntries = 256;

// Little-endian writes into a fixed record.
struct Record {
    explicit Record(uint32_t size) : mBytes(size, '\0') {}
    void u8(uint32_t at, uint32_t value) { mBytes[at] = char(uint8_t(value)); }
    void u16(uint32_t at, uint32_t value)
    {
        u8(at, value);
        u8(at + 1, value >> 8);
    }
    void u32(uint32_t at, uint32_t value)
    {
        for (uint32_t i = 0; i < 4; ++i)
            u8(at + i, value >> (8 * i));
    }
    void u64(uint32_t at, uint64_t value)
    {
        for (uint32_t i = 0; i < 8; ++i)
            u8(at + i, uint32_t(value >> (8 * i)));
    }
    void f32(uint32_t at, float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        u32(at, bits);
    }
    void floats(uint32_t at, const float* values, uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i)
            f32(at + 4 * i, values[i]);
    }
    std::string mBytes;
};

std::string canonicalNumber(float value)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value > 0 ? "inf" : "-inf";
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", double(value));
    return text;
}

std::string literal(float value)
{
    if (std::isnan(value))
        return "std::numeric_limits<float>::quiet_NaN()";
    if (std::isinf(value))
        return value > 0 ? "std::numeric_limits<float>::infinity()" : "-std::numeric_limits<float>::infinity()";
    std::string text = canonicalNumber(value);
    if (text.find_first_of(".e") == std::string::npos)
        text += ".0";
    return text + "f";
}

std::string floatArray(const char* name, const std::vector<float>& values)
{
    std::string text = "    static constexpr float " + std::string(name) + "[" + std::to_string(values.size()) + "] = {";
    for (size_t i = 0; i < values.size(); ++i)
        text += (i ? ", " : "") + literal(values[i]);
    return text + "};\n";
}

class Compiler {
public:
    explicit Compiler(std::vector<EffectKernel>* kernels) : mpKernels(kernels) {}

    bool effect(const Value& root, std::string& bytes);
    std::string mError;

private:
    bool fail(const std::string& where, const std::string& problem)
    {
        mError = where + ": " + problem;
        return false;
    }
    bool known(const Value& object, const std::string& where, std::initializer_list<const char*> names);
    bool number(const Value& value, const std::string& where, float& out);
    bool vector(const Value& value, const std::string& where, uint32_t width, float* out);
    bool integer(const Value& object, const char* name, const std::string& where, int64_t low, int64_t high,
                 int64_t fallback, int64_t& out);
    bool flag(const Value& object, const char* name, const std::string& where, bool fallback, bool& out);
    bool kernel(const Value& value, const std::string& where, uint32_t width, uint64_t& identifier);
    bool optionalKernel(const Value& object, const char* name, const std::string& where, uint32_t width,
                        uint64_t& identifier);
    bool keys(const Value& value, const std::string& where, uint32_t width, std::vector<float>& samples, float& start,
              float& end);
    bool transform(const Value& object, const std::string& where, Record& record);
    bool parameters(const Value& object, const char* name, const std::string& where, std::string& out,
                    uint32_t& count);
    bool emitter(const Value& object, const std::string& where, std::string& out);
    bool spawner(const Value& object, const std::string& where, std::string& out);
    bool attractor(const Value& object, const std::string& where, std::string& out);
    uint64_t addKernel(const std::string& text, const std::string& body);

    std::vector<EffectKernel>* mpKernels;
    std::vector<EffectKernel> mFound;

public:
    const std::vector<EffectKernel>& found() const { return mFound; }
};

bool Compiler::known(const Value& object, const std::string& where, std::initializer_list<const char*> names)
{
    if (!object.IsObject())
        return fail(where, "is not an object");
    for (auto member = object.MemberBegin(); member != object.MemberEnd(); ++member) {
        const char* name = member->name.GetString();
        if (std::none_of(names.begin(), names.end(), [name](const char* known) { return !std::strcmp(known, name); }))
            return fail(where + "." + name, "unknown field");
    }
    return true;
}

bool Compiler::number(const Value& value, const std::string& where, float& out)
{
    if (value.IsNumber()) {
        out = float(value.GetDouble());
        return true;
    }
    if (value.IsString()) {
        const std::string text = value.GetString();
        if (text == "nan") {
            out = std::numeric_limits<float>::quiet_NaN();
            return true;
        }
        if (text == "inf" || text == "-inf") {
            out = text == "inf" ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
            return true;
        }
    }
    return fail(where, "is not a number");
}

bool Compiler::vector(const Value& value, const std::string& where, uint32_t width, float* out)
{
    if (width == 1 && !value.IsArray())
        return number(value, where, out[0]);
    if (!value.IsArray() || value.Size() != width)
        return fail(where, "is not " + std::to_string(width) + " numbers");
    for (uint32_t i = 0; i < width; ++i)
        if (!number(value[i], where + "[" + std::to_string(i) + "]", out[i]))
            return false;
    return true;
}

bool Compiler::integer(const Value& object, const char* name, const std::string& where, int64_t low, int64_t high,
                       int64_t fallback, int64_t& out)
{
    out = fallback;
    if (!object.HasMember(name))
        return true;
    const Value& value = object[name];
    if (!value.IsInt64())
        return fail(where + "." + name, "is not a whole number");
    out = value.GetInt64();
    if (out < low || out > high)
        return fail(where + "." + name,
                    std::to_string(out) + " is outside " + std::to_string(low) + ".." + std::to_string(high));
    return true;
}

bool Compiler::flag(const Value& object, const char* name, const std::string& where, bool fallback, bool& out)
{
    out = fallback;
    if (!object.HasMember(name))
        return true;
    if (!object[name].IsBool())
        return fail(where + "." + name, "is not true or false");
    out = object[name].GetBool();
    return true;
}

uint64_t Compiler::addKernel(const std::string& text, const std::string& body)
{
    EffectKernel kernel;
    kernel.mIdentifier = effectKernelIdentifier(text);
    kernel.mText = text;
    kernel.mBody = body;
    // The canonical text is "family width ...".
    const size_t space = text.find(' ');
    kernel.mWidth = space == std::string::npos ? 0 : uint32_t(std::strtoul(text.c_str() + space + 1, nullptr, 10));
    mFound.push_back(kernel);
    return kernel.mIdentifier;
}

bool Compiler::keys(const Value& value, const std::string& where, uint32_t width, std::vector<float>& samples,
                    float& start, float& end)
{
    if (!value.IsArray() || value.Empty())
        return fail(where, "is not a list of keys");
    std::vector<std::vector<float>> points;
    for (uint32_t k = 0; k < value.Size(); ++k) {
        std::vector<float> point(width + 1);
        if (!vector(value[k], where + "[" + std::to_string(k) + "]", width + 1, point.data()))
            return false;
        if (!std::isfinite(point[0]) || (!points.empty() && !(point[0] > points.back()[0])))
            return fail(where + "[" + std::to_string(k) + "]", "keys must have increasing finite times");
        points.push_back(point);
    }
    start = points.front()[0];
    end = points.back()[0];
    samples.clear();
    for (uint32_t s = 0; s < kCurveSamples; ++s) {
        const float t = points.size() == 1 ? start : start + (end - start) * float(s) / float(kCurveSamples - 1);
        size_t at = 0;
        while (at + 2 < points.size() && points[at + 1][0] < t)
            ++at;
        const std::vector<float>& a = points[at];
        const std::vector<float>& b = points[std::min(at + 1, points.size() - 1)];
        const float span = b[0] - a[0];
        const float blend = span > 0.0f ? std::clamp((t - a[0]) / span, 0.0f, 1.0f) : 0.0f;
        for (uint32_t c = 0; c < width; ++c)
            samples.push_back(a[1 + c] + (b[1 + c] - a[1 + c]) * blend);
    }
    return true;
}

bool Compiler::kernel(const Value& value, const std::string& where, uint32_t width, uint64_t& identifier)
{
    const std::string n = std::to_string(width);
    auto text = [&](const char* family, std::initializer_list<const std::vector<float>*> lists,
                    const std::string& extra) {
        std::string canonical = std::string(family) + " " + n + extra;
        for (const std::vector<float>* list : lists)
            for (float v : *list)
                canonical += " " + canonicalNumber(v);
        return canonical;
    };
    if (!value.IsObject()) { // a constant of the property's width
        std::vector<float> constant(width);
        if (!vector(value, where, width, constant.data()))
            return false;
        identifier = addKernel(text("constant", {&constant}, ""),
                               floatArray("kValue", constant) +
                                   "    return Kernels::constant<" + n + ">(kValue, count, out);\n");
        return true;
    }
    if (!value.HasMember("kernel") || !value["kernel"].IsString())
        return fail(where + ".kernel", "names no kernel family");
    const std::string family = value["kernel"].GetString();
    auto member = [&](const char* name, std::vector<float>& out, bool required, float fallback) {
        out.assign(width, fallback);
        if (!value.HasMember(name))
            return required ? fail(where + "." + name, "is missing") : true;
        return vector(value[name], where + "." + name, width, out.data());
    };
    std::vector<float> a, b;
    if (family == "constant" || family == "fill") {
        if (!known(value, where, {"kernel", "value"}) || !member("value", a, true, 0.0f))
            return false;
        const std::string call = family == "constant" ? "constant" : "fill";
        identifier = addKernel(text(family.c_str(), {&a}, ""),
                               floatArray("kValue", a) + "    return Kernels::" + call + "<" + n +
                                   ">(kValue, count, out);\n");
        return true;
    }
    if (family == "random") {
        int64_t slot, component;
        if (!known(value, where, {"kernel", "min", "max", "slot", "component"}) || !member("min", a, true, 0.0f) ||
            !member("max", b, true, 0.0f) || !integer(value, "slot", where, -1, 31, -1, slot) ||
            !integer(value, "component", where, 0, 3, 0, component))
            return false;
        const std::string extra = " slot " + std::to_string(slot) + " " + std::to_string(component);
        identifier = addKernel(text("random", {&a, &b}, extra),
                               floatArray("kLow", a) + floatArray("kHigh", b) + "    return Kernels::randomRange<" + n +
                                   ">(kLow, kHigh, " + std::to_string(slot) + ", " + std::to_string(component) +
                                   "u, count, out, indices, store, block);\n");
        return true;
    }
    if (family == "curve" || family == "timeCurve") {
        float start = 0.0f, end = 0.0f;
        if (!known(value, where, {"kernel", "keys"}))
            return false;
        if (!value.HasMember("keys"))
            return fail(where + ".keys", "is missing");
        if (!keys(value["keys"], where + ".keys", width, a, start, end))
            return false;
        std::string canonical = family + " " + n;
        const Value& list = value["keys"];
        for (uint32_t k = 0; k < list.Size(); ++k)
            for (uint32_t c = 0; c <= width; ++c) {
                float v;
                number(list[k].IsArray() ? list[k][c] : list[k], "", v);
                canonical += " " + canonicalNumber(v);
            }
        const std::string range = literal(start) + ", " + literal(end);
        const std::string call = family == "curve"
                                     ? "Kernels::ageCurve<" + n + ">(kSamples, " + range +
                                           ", count, out, indices, store, emitterTime)"
                                     : "Kernels::timeCurve<" + n + ">(kSamples, " + range + ", count, out, emitterTime)";
        identifier = addKernel(canonical, floatArray("kSamples", a) + "    return " + call + ";\n");
        return true;
    }
    if (family == "noise") {
        int64_t seed;
        if (!known(value, where, {"kernel", "min", "max", "seed"}) || !member("min", a, true, 0.0f) ||
            !member("max", b, true, 0.0f) || !integer(value, "seed", where, 0, 0xffffffffll, 0, seed))
            return false;
        std::vector<float> table(kNoiseEntries);
        for (uint32_t i = 0; i < kNoiseEntries; ++i)
            table[i] = float(Kiv::Base::hashLookup2(&i, sizeof i, uint32_t(seed)) >> 8) * (1.0f / 16777216.0f);
        identifier = addKernel(text("noise", {&a, &b}, " seed " + std::to_string(seed)),
                               floatArray("kTable", table) + floatArray("kLow", a) + floatArray("kHigh", b) +
                                   "    return Kernels::seedNoise<" + n +
                                   ">(kTable, kLow, kHigh, count, out, indices, store);\n");
        return true;
    }
    if (family == "parameter") {
        int64_t slot;
        if (!known(value, where, {"kernel", "slot", "scale", "offset"}) ||
            !integer(value, "slot", where, 0, 31, 0, slot) || !member("scale", a, false, 1.0f) ||
            !member("offset", b, false, 0.0f))
            return false;
        identifier = addKernel(text("parameter", {&a, &b}, " slot " + std::to_string(slot)),
                               floatArray("kScale", a) + floatArray("kOffset", b) + "    return Kernels::parameterDriven<" +
                                   n + ">(" + std::to_string(slot) + "u, kScale, kOffset, count, out, block);\n");
        return true;
    }
    if (family == "id") {
        if (!known(value, where, {"kernel", "value"}))
            return false;
        if (!value.HasMember("value") || !value["value"].IsString())
            return fail(where + ".value", "is not an identifier text");
        const std::string digits = value["value"].GetString();
        char* end = nullptr;
        identifier = std::strtoull(digits.c_str(), &end, 0);
        if (digits.empty() || *end != '\0')
            return fail(where + ".value", "\"" + digits + "\" is not an identifier");
        return true;
    }
    return fail(where + ".kernel", "unknown kernel family \"" + family + "\"");
}

bool Compiler::optionalKernel(const Value& object, const char* name, const std::string& where, uint32_t width,
                              uint64_t& identifier)
{
    identifier = 0;
    if (!object.HasMember(name))
        return true;
    return kernel(object[name], where + "." + name, width, identifier);
}

// The transform's constants and kernels: an array is the constant, anything
// else a kernel (and the constant keeps its default).
bool Compiler::transform(const Value& object, const std::string& where, Record& record)
{
    struct Part {
        const char* name;
        uint32_t constantAt;
        uint32_t kernelAt;
        float fallback;
    };
    const Part parts[] = {{"position", Format::Transform::kPosition, Format::Transform::kPositionKernel, 0.0f},
                          {"rotation", Format::Transform::kRotation, Format::Transform::kRotationKernel, 0.0f},
                          {"scale", Format::Transform::kScale, Format::Transform::kScaleKernel, 1.0f}};
    for (const Part& part : parts) {
        float constant[3] = {part.fallback, part.fallback, part.fallback};
        uint64_t identifier = 0;
        if (object.HasMember(part.name)) {
            const Value& value = object[part.name];
            if (value.IsArray()) {
                if (!vector(value, where + "." + part.name, 3, constant))
                    return false;
            } else if (!kernel(value, where + "." + part.name, 3, identifier)) {
                return false;
            }
        }
        record.floats(part.constantAt, constant, 3);
        record.u64(part.kernelAt, identifier);
    }
    return true;
}

bool Compiler::parameters(const Value& object, const char* name, const std::string& where, std::string& out,
                          uint32_t& count)
{
    count = 0;
    if (!object.HasMember(name))
        return true;
    const Value& list = object[name];
    const std::string at = where + "." + name;
    if (!list.IsArray())
        return fail(at, "is not a list");
    if (list.Size() > 255)
        return fail(at, "has more than 255 parameters");
    for (uint32_t i = 0; i < list.Size(); ++i) {
        const std::string here = at + "[" + std::to_string(i) + "]";
        const Value& parameter = list[i];
        if (!known(parameter, here, {"name", "value", "code", "count"}))
            return false;
        if (!parameter.HasMember("name") || !parameter["name"].IsString() || !*parameter["name"].GetString())
            return fail(here + ".name", "is not a name");
        float value[4] = {0, 0, 0, 0};
        uint32_t width = 1;
        if (parameter.HasMember("value")) {
            const Value& given = parameter["value"];
            width = given.IsArray() ? given.Size() : 1;
            if (width < 1 || width > 4)
                return fail(here + ".value", "is not 1 to 4 numbers");
            if (!vector(given, here + ".value", width, value))
                return false;
        }
        int64_t code, written;
        if (!integer(parameter, "code", here, 0, 63, 0, code) || !integer(parameter, "count", here, 0, 255, width, written))
            return false;
        const std::string text = parameter["name"].GetString();
        Record record(Format::Parameter::kSize);
        record.floats(Format::Parameter::kValue, value, 4);
        record.u32(Format::Parameter::kNameHash,
                   Kiv::Base::hashLookup2(text.data(), uint32_t(text.size()), Format::Parameter::kHashInitial));
        record.u8(Format::Parameter::kCount, uint32_t(written));
        record.u8(Format::Parameter::kCode, uint32_t(code));
        out += record.mBytes;
        ++count;
    }
    return true;
}

bool Compiler::spawner(const Value& object, const std::string& where, std::string& out)
{
    if (!known(object, where,
               {"position", "rotation", "scale", "shape", "mode", "burst", "rate", "colour", "speed", "size",
                "lifetime", "spread", "radius", "direction", "arc", "thickness", "height",
                "ringDirection", "particleRotation", "shapeSize"}))
        return false;
    Record record(Format::Spawner::kSize);
    if (!transform(object, where, record))
        return false;
    static const char* const kShapes[] = {"cone", "box", "ring", "rectangle"};
    if (!object.HasMember("shape") || !object["shape"].IsString())
        return fail(where + ".shape", "names no shape");
    const std::string shapeName = object["shape"].GetString();
    const auto shape = std::find(std::begin(kShapes), std::end(kShapes), shapeName) - std::begin(kShapes);
    if (shape >= 4)
        return fail(where + ".shape", "unknown shape \"" + shapeName + "\"");
    record.u8(Format::Spawner::kShape, uint32_t(shape));
    int64_t mode;
    if (!integer(object, "mode", where, 0, 255, 0, mode))
        return false;
    record.u8(Format::Spawner::kEmissionMode, uint32_t(mode));
    struct Stage {
        const char* name;
        uint32_t at;
        uint32_t width;
    };
    const Stage stages[] = {{"burst", Format::Spawner::kBurstKernel, 1},
                            {"rate", Format::Spawner::kRateKernel, 1},
                            {"colour", Format::Spawner::kColourKernel, 4},
                            {"speed", Format::Spawner::kSpeedKernel, 1},
                            {"size", Format::Spawner::kSizeKernel, 2},
                            {"particleRotation", Format::Spawner::kRotationKernel, 1},
                            {"lifetime", Format::Spawner::kLifetimeKernel, 1}};
    for (const Stage& stage : stages) {
        uint64_t identifier;
        if (!optionalKernel(object, stage.name, where, stage.width, identifier))
            return false;
        record.u64(stage.at, identifier);
    }
    // The shape's own kernels by slot.
    struct ShapeKernel {
        const char* name;
        uint32_t width;
    };
    const std::vector<ShapeKernel> shapeKernels[] = {
        {{"spread", 1}, {"radius", 1}},
        {{"shapeSize", 3}, {"direction", 3}},
        {{"arc", 1}, {"radius", 1}, {"thickness", 1}, {"height", 1}, {"direction", 3}},
        {{"shapeSize", 2}, {"direction", 3}},
    };
    static const char* const kAllShapeFields[] = {"spread", "radius", "shapeSize", "direction", "arc", "thickness",
                                                  "height"};
    for (const char* field : kAllShapeFields) {
        const auto& own = shapeKernels[shape];
        if (object.HasMember(field) &&
            std::none_of(own.begin(), own.end(), [field](const ShapeKernel& k) { return !std::strcmp(k.name, field); }))
            return fail(where + "." + field, "is not a field of the shape \"" + shapeName + "\"");
    }
    for (size_t slot = 0; slot < shapeKernels[shape].size(); ++slot) {
        uint64_t identifier;
        if (!optionalKernel(object, shapeKernels[shape][slot].name, where, shapeKernels[shape][slot].width, identifier))
            return false;
        record.u64(Format::Spawner::kShapeKernels + 8 * uint32_t(slot), identifier);
    }
    bool ringDirection;
    if (!flag(object, "ringDirection", where, false, ringDirection))
        return false;
    if (ringDirection && shape != 2)
        return fail(where + ".ringDirection", "is a field of the ring only");
    record.u8(Format::Spawner::kShapeFlag, ringDirection ? 1 : 0);
    out += record.mBytes;
    return true;
}

bool Compiler::attractor(const Value& object, const std::string& where, std::string& out)
{
    if (!known(object, where, {"position", "strength"}))
        return false;
    Record record(Format::Attractor::kSize);
    float position[3] = {0, 0, 0};
    if (object.HasMember("position") && !vector(object["position"], where + ".position", 3, position))
        return false;
    uint64_t strength;
    if (!optionalKernel(object, "strength", where, 1, strength))
        return false;
    record.floats(Format::Attractor::kPosition, position, 3);
    record.u64(Format::Attractor::kStrengthKernel, strength);
    out += record.mBytes;
    return true;
}

bool Compiler::emitter(const Value& object, const std::string& where, std::string& out)
{
    namespace E = Format::Emitter;
    if (!known(object, where,
               {"position", "rotation", "scale", "render", "facing", "blend", "space", "segments", "ribbonToOrigin",
                "ribbonTail", "textureVLength", "skipState7", "cameraOffset", "anchor", "offset", "light", "lightFlag0",
                "lightFlag1", "lightMode", "material", "condition", "killOnStop", "startDelay", "duration", "drag",
                "acceleration", "renderOffset", "renderScale", "sizeGrowth", "spin", "colour", "parameters",
                "lateParameters", "spawners", "attractors"}))
        return false;
    Record record(E::kSize);
    if (!transform(object, where, record))
        return false;
    struct Byte {
        const char* name;
        uint32_t at;
        int64_t high;
        int64_t fallback;
    };
    const Byte bytes[] = {{"render", E::kRenderKind, 9, 0}, {"facing", E::kFacing, 15, 0},
                          {"blend", E::kBlend, 3, 0},       {"space", E::kSpace, 3, 0},
                          {"lightMode", E::kLightMode, 3, 1}, {"condition", E::kCondition, 255, 0}};
    for (const Byte& byte : bytes) {
        int64_t value;
        if (!integer(object, byte.name, where, 0, byte.high, byte.fallback, value))
            return false;
        record.u8(byte.at, uint32_t(value));
    }
    int64_t segments;
    if (!integer(object, "segments", where, 0, 32767, 1, segments))
        return false;
    record.u16(E::kSegments, uint32_t(segments));
    struct Flag {
        const char* name;
        uint32_t at;
        bool fallback;
    };
    const Flag flags[] = {{"ribbonToOrigin", E::kRibbonToOrigin, false}, {"ribbonTail", E::kRibbonTail, false},
                          {"textureVLength", E::kTextureVLength, false}, {"skipState7", E::kSkipState7, false},
                          {"lightFlag0", E::kLightFlag0, true},         {"lightFlag1", E::kLightFlag1, true},
                          {"killOnStop", E::kKillOnStop, false}};
    for (const Flag& f : flags) {
        bool value;
        if (!flag(object, f.name, where, f.fallback, value))
            return false;
        record.u8(f.at, value ? 1 : 0);
    }
    struct Floats {
        const char* name;
        uint32_t at;
        uint32_t width;
        std::vector<float> fallback;
    };
    const Floats floats[] = {{"cameraOffset", E::kCameraOffset, 1, {0.0f}},
                             {"anchor", E::kAnchor, 2, {0.0f, 0.0f}},
                             {"offset", E::kOffset, 2, {0.0f, 0.0f}},
                             {"light", E::kLight, E::kLightValueCount, {1, 1, 1, 1, 1, 1, 1, 1, 0.1f}},
                             {"startDelay", E::kStartDelay, 1, {0.0f}},
                             {"duration", E::kDuration, 1, {-1.0f}}};
    for (const Floats& f : floats) {
        std::vector<float> value = f.fallback;
        if (object.HasMember(f.name) && !vector(object[f.name], where + "." + f.name, f.width, value.data()))
            return false;
        record.floats(f.at, value.data(), f.width);
    }
    if (object.HasMember("material")) {
        if (!object["material"].IsString())
            return fail(where + ".material", "is not a path");
        const std::string material = object["material"].GetString();
        if (material.size() >= E::kMaterialBytes)
            return fail(where + ".material", "is longer than " + std::to_string(E::kMaterialBytes - 1) + " bytes");
        std::memcpy(record.mBytes.data() + E::kMaterial, material.data(), material.size());
    }
    static const char* const kStages[E::kStageKernelCount] = {"drag",       "acceleration", "renderOffset", "renderScale",
                                                               "sizeGrowth", "spin",         "colour"};
    for (uint32_t stage = 0; stage < E::kStageKernelCount; ++stage) {
        uint64_t identifier;
        if (!optionalKernel(object, kStages[stage], where, E::kStageKernelWidths[stage], identifier))
            return false;
        record.u64(E::kStageKernels + 8 * stage, identifier);
    }
    std::string tail;
    uint32_t early, late;
    if (!parameters(object, "parameters", where, tail, early) || !parameters(object, "lateParameters", where, tail, late))
        return false;
    if (early + late > 255) // each count has its own byte; the sum is only a sanity bound
        return fail(where + ".parameters", "has too many parameters");
    const char* const lists[] = {"spawners", "attractors"};
    uint32_t counts[2] = {0, 0};
    for (int l = 0; l < 2; ++l) {
        if (!object.HasMember(lists[l]))
            continue;
        const Value& list = object[lists[l]];
        const std::string at = where + "." + lists[l];
        if (!list.IsArray())
            return fail(at, "is not a list");
        if (list.Size() > 255)
            return fail(at, "has more than 255 entries");
        for (uint32_t i = 0; i < list.Size(); ++i) {
            const std::string here = at + "[" + std::to_string(i) + "]";
            if (!(l == 0 ? spawner(list[i], here, tail) : attractor(list[i], here, tail)))
                return false;
        }
        counts[l] = list.Size();
    }
    record.u8(E::kSpawnerCount, counts[0]);
    record.u8(E::kAttractorCount, counts[1]);
    record.u8(E::kParameterCount1, early);
    record.u8(E::kParameterCount2, late);
    out += record.mBytes + tail;
    return true;
}

bool Compiler::effect(const Value& root, std::string& bytes)
{
    if (!known(root, "effect", {"position", "rotation", "scale", "culling", "parameters", "emitters"}))
        return false;
    Record header(Format::Header::kSize);
    if (!transform(root, "effect", header))
        return false;
    int64_t culling;
    if (!integer(root, "culling", "effect", 0, 3, 1, culling))
        return false;
    header.u8(Format::Header::kCullingMode, uint32_t(culling));
    std::string body;
    uint32_t parameterCount;
    if (!parameters(root, "parameters", "effect", body, parameterCount))
        return false;
    uint32_t emitterCount = 0;
    if (root.HasMember("emitters")) {
        const Value& list = root["emitters"];
        if (!list.IsArray())
            return fail("effect.emitters", "is not a list");
        if (list.Size() > 255)
            return fail("effect.emitters", "has more than 255 emitters");
        for (uint32_t i = 0; i < list.Size(); ++i)
            if (!emitter(list[i], "emitters[" + std::to_string(i) + "]", body))
                return false;
        emitterCount = list.Size();
    }
    header.u8(Format::Header::kParameterCount, parameterCount);
    header.u8(Format::Header::kEmitterCount, emitterCount);
    bytes = header.mBytes + body;
    return true;
}

} // namespace

uint64_t effectKernelIdentifier(const std::string& canonical)
{
    Kiv::Base::Md5 md5;
    md5.update(canonical.data(), int32_t(canonical.size()));
    uint8_t digest[Kiv::Base::Md5::kDigestSize];
    md5.finish(digest);
    uint64_t identifier = 0;
    for (int i = 7; i >= 0; --i)
        identifier = identifier << 8 | digest[i];
    return identifier ? identifier : 1;
}

bool compileEffect(const std::string& source, std::string& bytes, std::string& error, std::vector<EffectKernel>* kernels)
{
    rapidjson::Document document;
    document.Parse(source.c_str(), source.size());
    if (document.HasParseError()) {
        error = "effect: not JSON (" + std::string(rapidjson::GetParseError_En(document.GetParseError())) +
                " at byte " + std::to_string(document.GetErrorOffset()) + ")";
        return false;
    }
    Compiler compiler(kernels);
    std::string written;
    if (!compiler.effect(document, written)) {
        error = compiler.mError;
        return false;
    }
    bytes = std::move(written);
    if (kernels)
        kernels->insert(kernels->end(), compiler.found().begin(), compiler.found().end());
    return true;
}

std::vector<uint8_t> compileEffectBytes(const std::string& source, std::string* error)
{
    std::string bytes, reason;
    if (!compileEffect(source, bytes, reason)) {
        if (error)
            *error = reason;
        return {};
    }
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

bool writeKernelTable(const std::vector<EffectKernel>& kernels, std::string& source, std::string& error)
{
    std::map<uint64_t, const EffectKernel*> byIdentifier;
    for (const EffectKernel& kernel : kernels) {
        auto [at, added] = byIdentifier.emplace(kernel.mIdentifier, &kernel);
        if (!added && at->second->mText != kernel.mText) {
            error = "kernels \"" + at->second->mText + "\" and \"" + kernel.mText + "\" share one identifier";
            return false;
        }
    }
    std::string text = "// Generated by the effect compiler from the effect sources; do not edit.\n"
                       "#include \"KivParticles/KernelTable.h\"\n"
                       "#include \"KivParticles/Kernels/KernelFamilies.h\"\n\n"
                       "#include <array>\n#include <limits>\n\n"
                       "namespace Kiv::Particles {\n\nnamespace {\n\n";
    char name[40];
    for (const auto& [identifier, kernel] : byIdentifier) {
        std::snprintf(name, sizeof name, "kernel%016llx", static_cast<unsigned long long>(identifier));
        text += "// " + kernel->mText.substr(0, 200) + "\n";
        text += std::string("int ") + name +
                "([[maybe_unused]] uint32_t count, [[maybe_unused]] void* out, [[maybe_unused]] const uint16_t* "
                "indices,\n    [[maybe_unused]] const ParticleStore* store, [[maybe_unused]] const ParameterBlock* "
                "block,\n    [[maybe_unused]] const EmitterContext* context, [[maybe_unused]] float systemTime,\n    "
                "[[maybe_unused]] float emitterTime, [[maybe_unused]] float delta)\n{\n" +
                kernel->mBody + "}\n\n";
    }
    text += "constexpr std::array<ParticleKernelEntry, " + std::to_string(byIdentifier.size()) + "> kTable = {{\n";
    for (const auto& [identifier, kernel] : byIdentifier) {
        std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(identifier));
        text += std::string("    {0x") + name + "ull, kernel" + name + ", " + std::to_string(kernel->mWidth) + "},\n";
    }
    text += "}};\nstatic_assert(isStrictlySorted(kTable.data(), uint32_t(kTable.size())), \"the kernel table must be "
            "sorted\");\n\n} // namespace\n\n"
            "ParticleKernelTable particleKernelTable() { return {kTable.data(), uint32_t(kTable.size())}; }\n\n"
            "} // namespace Kiv::Particles\n";
    source = std::move(text);
    return true;
}

} // namespace Kiv::Testing
