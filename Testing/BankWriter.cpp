/*
 * Turns bank content into JSON text and wraps such text in a small binary container. bankBytes
 * chains the two: bankJson writes the content out without checking it, then packBank parses the
 * text and packs it only if the parser accepts it.
 */
#include "Testing/BankWriter.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace Kiv::Testing {

using namespace Kiv::Platform::FMOD::Studio;

namespace {

void putU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// The explicit length spares a scan for the terminator and keeps any zero byte inside the value.
void text(Writer& w, const char* key, const std::string& value)
{
    w.Key(key);
    w.String(value.c_str(), rapidjson::SizeType(value.size()));
}

void number(Writer& w, const char* key, float value)
{
    w.Key(key);
    // Widening to double is exact, so 0.1f comes out as 0.10000000149011612 and narrows back to
    // the same float. Values must be finite, because the writer by default refuses NaN and
    // infinity and would leave the key without a value.
    w.Double(double(value));
}

void flag(Writer& w, const char* key, bool value)
{
    w.Key(key);
    w.Bool(value);
}

const char* modeName(BankEventMode mode)
{
    switch (mode) {
    case BankEventMode::Random:
        return "random";
    case BankEventMode::Sequence:
        return "sequence";
    // Single shares the final return with any value outside the enum. With no default label,
    // compilers can warn when a new mode has no case here.
    case BankEventMode::Single:
        break;
    }
    return "single";
}

} // namespace

// The parse serves only as a check: its result is dropped and the caller's text is stored byte for
// byte. Four tag bytes, the version and the text's length come first, so 100 bytes of JSON give
// 112 bytes. Because the output is cleared at the start, a failure leaves it empty, with the
// reason in error.
bool packBank(std::string_view json, std::vector<uint8_t>& out, std::string& error)
{
    out.clear();
    BankContent content;
    if (!parseBankJson(json, content, error))
        return false;
    out.insert(out.end(), {'K', 'B', 'N', 'K'});
    putU32(out, kBankVersion);
    putU32(out, uint32_t(json.size()));
    out.insert(out.end(), json.begin(), json.end());
    return true;
}

std::string bankJson(const BankContent& content)
{
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    w.StartObject();
    w.Key("buses");
    w.StartArray();
    for (const BankBus& bus : content.buses) {
        w.StartObject();
        text(w, "path", bus.path);
        text(w, "parent", bus.parent);
        number(w, "volume", bus.volume);
        w.EndObject();
    }
    w.EndArray();
    w.Key("snapshots");
    w.StartArray();
    for (const BankSnapshot& snapshot : content.snapshots) {
        w.StartObject();
        text(w, "path", snapshot.path);
        w.Key("offsets");
        w.StartArray();
        for (const BankBusOffset& offset : snapshot.offsets) {
            w.StartObject();
            text(w, "bus", offset.bus);
            number(w, "db", offset.db);
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    w.Key("parameters");
    w.StartArray();
    for (const BankParameter& p : content.parameters) {
        w.StartObject();
        text(w, "name", p.name);
        text(w, "scope", p.global ? "global" : "event");
        number(w, "minimum", p.minimum);
        number(w, "maximum", p.maximum);
        number(w, "default", p.defaultValue);
        // A parameter without points gets no "curve" key at all, and its curveBus is then dropped
        // too. A curve with points but no bus leaves out just the "bus" key.
        if (!p.curve.empty()) {
            w.Key("curve");
            w.StartObject();
            if (!p.curveBus.empty())
                text(w, "bus", p.curveBus);
            w.Key("points");
            w.StartArray();
            for (const BankCurvePoint& point : p.curve) {
                // Each point is a bare pair, value first and gain second, so the order of these
                // two writes carries the meaning.
                w.StartArray();
                w.Double(double(point.value));
                w.Double(double(point.gain));
                w.EndArray();
            }
            w.EndArray();
            w.EndObject();
        }
        w.EndObject();
    }
    w.EndArray();
    w.Key("events");
    w.StartArray();
    for (const BankEvent& e : content.events) {
        w.StartObject();
        text(w, "path", e.path);
        text(w, "bus", e.bus);
        flag(w, "3d", e.is3D);
        number(w, "minDistance", e.minDistance);
        number(w, "maxDistance", e.maxDistance);
        number(w, "volume", e.volume);
        w.Key("sounds");
        w.StartArray();
        for (const BankSound& sound : e.sounds) {
            w.StartObject();
            text(w, "file", sound.file);
            number(w, "weight", sound.weight);
            w.EndObject();
        }
        w.EndArray();
        text(w, "mode", modeName(e.mode));
        flag(w, "loop", e.loop);
        flag(w, "sustain", e.sustain);
        number(w, "fadeOut", e.fadeOut);
        w.Key("parameters");
        w.StartArray();
        // An event refers to its parameters by name only; their ranges and curves are in the
        // top-level "parameters" list.
        for (const std::string& name : e.parameters)
            w.String(name.c_str(), rapidjson::SizeType(name.size()));
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

// The error text is not passed on. Content that the parser rejects shows up as an empty vector, so
// callers who need the reason should call packBank themselves.
std::vector<uint8_t> bankBytes(const BankContent& content)
{
    std::vector<uint8_t> out;
    std::string error;
    packBank(bankJson(content), out, error);
    return out;
}

} // namespace Kiv::Testing
