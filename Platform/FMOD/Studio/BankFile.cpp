/*
 * Turns the bytes of a bank file into a BankContent, or into an error text that names the place of
 * the fault. Control runs from readBankFile, which checks the header, to parseBankJson, which
 * parses the text, and on to readContent, which walks the four lists in a fixed order. That order
 * matters, because later lists are checked against names gathered from earlier ones. All field
 * access goes through one Reader, which holds the caller's error string, so a fault at any depth
 * ends the walk with a message already written. curveGain stands apart and evaluates the curves
 * that were read.
 */
#include "Platform/FMOD/Studio/BankFile.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <set>

namespace Kiv::Platform::FMOD::Studio {

namespace {

using Value = rapidjson::Value;

// Typed access to JSON fields. The methods return false (array returns null) after recording a
// fault, so callers chain them with || and leave at the first failure. An optional field that is
// absent counts as success and leaves the output untouched, which is how the defaults of the bank
// structs survive.
class Reader {
public:
    explicit Reader(std::string& error) : mError(error) {}

    // Keeps only the first message, so the error must be empty when a read begins; parseBankJson
    // clears it. Returning false lets a caller report and leave in one statement.
    bool fail(const std::string& where, const std::string& what)
    {
        if (mError.empty())
            mError = where + ": " + what;
        return false;
    }

    // Only the named fields.
    bool fields(const Value& object, const std::string& where, std::initializer_list<const char*> known)
    {
        // Must run before the other methods on the same value, since RapidJSON's FindMember may
        // only be called on an object.
        if (!object.IsObject())
            return fail(where, "not an object");
        // Walks the keys that are present, not the known names, so a misspelt key such as "volum"
        // is an error instead of a silently used default. Whether a required key is missing is
        // left to text.
        for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it) {
            bool found = false;
            for (const char* name : known)
                found = found || std::strcmp(name, it->name.GetString()) == 0;
            if (!found)
                return fail(where, std::string("unknown field '") + it->name.GetString() + "'");
        }
        return true;
    }

    bool text(const Value& object, const char* name, const std::string& where, std::string& out, bool required)
    {
        auto it = object.FindMember(name);
        if (it == object.MemberEnd())
            return required ? fail(where, std::string("missing field '") + name + "'") : true;
        if (!it->value.IsString())
            return fail(where, std::string("field '") + name + "' is not text");
        out.assign(it->value.GetString(), it->value.GetStringLength());
        // JSON can carry an escaped zero character. A text of three bytes with a zero in the
        // middle has size 3 but strlen 1 and is refused, so a stored string reads the same through
        // c_str() as through its size.
        if (out.size() != std::strlen(out.c_str()))
            return fail(where, std::string("field '") + name + "' holds a zero byte");
        return true;
    }

    // Integers and fractions both pass. Absence is no fault, so out must already hold the default.
    bool number(const Value& object, const char* name, const std::string& where, float& out)
    {
        auto it = object.FindMember(name);
        if (it == object.MemberEnd())
            return true;
        if (!it->value.IsNumber())
            return fail(where, std::string("field '") + name + "' is not a number");
        const double v = it->value.GetDouble();
        // The check is made on the double, before narrowing, so the float that is stored is
        // finite. Range checks further on can therefore compare without a case for NaN.
        if (!std::isfinite(v) || std::fabs(v) > 1e9)
            return fail(where, std::string("field '") + name + "' is out of range");
        out = float(v);
        return true;
    }

    bool flag(const Value& object, const char* name, const std::string& where, bool& out)
    {
        auto it = object.FindMember(name);
        if (it == object.MemberEnd())
            return true;
        if (!it->value.IsBool())
            return fail(where, std::string("field '") + name + "' is not true or false");
        out = it->value.GetBool();
        return true;
    }

    // An absent list and an empty one look the same to the caller. The result points into the
    // document or at mEmpty, so it is valid only while both the document and this Reader live.
    // Null means that the fault is already recorded.
    const Value* array(const Value& object, const char* name, const std::string& where)
    {
        auto it = object.FindMember(name);
        if (it == object.MemberEnd())
            return &mEmpty;
        if (!it->value.IsArray()) {
            fail(where, std::string("field '") + name + "' is not a list");
            return nullptr;
        }
        return &it->value;
    }

private:
    std::string& mError;
    // Stands in for absent lists, so loops over a result of array need no special case.
    Value mEmpty{rapidjson::kArrayType};
};

bool startsWith(const std::string& text, const char* prefix)
{
    // rfind with start 0 can match only at the front, so this does not search the whole text. The
    // size test refuses the bare prefix: "bus:/" fails and "bus:/a" passes.
    return text.rfind(prefix, 0) == 0 && text.size() > std::strlen(prefix);
}

// Appends to p.curve while it checks, so p may hold part of a curve after a failure; readContent
// then drops the whole parameter. The bus is optional here because the need for one depends on the
// scope, which the caller checks.
bool readCurve(Reader& r, const Value& curve, const std::string& where, BankParameter& p)
{
    if (!r.fields(curve, where, {"bus", "points"}) || !r.text(curve, "bus", where, p.curveBus, false))
        return false;
    const Value* points = r.array(curve, "points", where);
    if (!points)
        return false;
    if (points->Empty())
        return r.fail(where, "a curve needs points");
    for (rapidjson::SizeType i = 0; i < points->Size(); ++i) {
        const Value& point = (*points)[i];
        if (!point.IsArray() || point.Size() != 2 || !point[0].IsNumber() || !point[1].IsNumber())
            return r.fail(where, "a curve point is not [value, gain]");
        const double value = point[0].GetDouble();
        const double gain = point[1].GetDouble();
        if (!std::isfinite(value) || std::fabs(value) > 1e9 || !std::isfinite(gain) || gain < 0.0 || gain > 16.0)
            return r.fail(where, "a curve point is out of range");
        // Compares the narrowed floats, not the doubles, since those are what gets stored. 1.0 and
        // 1.00000001 differ as doubles but are the same float, so the second is refused. curveGain
        // divides by the difference of neighbouring values and relies on this strict rise.
        if (!p.curve.empty() && !(float(value) > p.curve.back().value))
            return r.fail(where, "curve values must rise");
        p.curve.push_back({float(value), float(gain)});
    }
    return true;
}

// Fills out as it goes and returns at the first fault, so on false out may hold the entries read
// so far; parseBankJson empties it. The order is buses, snapshots, parameters, events, whatever
// the order of the keys in the JSON.
bool readContent(const Value& root, BankContent& out, std::string& error)
{
    Reader r(error);
    if (!r.fields(root, "bank", {"buses", "snapshots", "parameters", "events"}))
        return false;
    // The root bus is known from the start, so the default parent and the default event bus pass
    // the checks below. A bank cannot declare it again, since startsWith demands more than the
    // bare prefix.
    std::set<std::string> buses{"bus:/"};
    const Value* list = r.array(root, "buses", "bank");
    if (!list)
        return false;
    for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
        const Value& v = (*list)[i];
        const std::string where = "buses[" + std::to_string(i) + "]";
        BankBus bus;
        if (!r.fields(v, where, {"path", "parent", "volume"}) || !r.text(v, "path", where, bus.path, true)
            || !r.text(v, "parent", where, bus.parent, false) || !r.number(v, "volume", where, bus.volume))
            return false;
        if (!startsWith(bus.path, "bus:/"))
            return r.fail(where, "path must begin with bus:/");
        // Tested before the bus's own path is inserted, so a bus cannot be its own parent. As a
        // parent must come earlier in the list, the buses form a tree without cycles, and one pass
        // in list order meets parents before children.
        if (!buses.count(bus.parent))
            return r.fail(where, "parent '" + bus.parent + "' is not a bus declared before");
        if (!buses.insert(bus.path).second)
            return r.fail(where, "bus '" + bus.path + "' is declared twice");
        if (bus.volume < 0.0f || bus.volume > 16.0f)
            return r.fail(where, "field 'volume' is out of range");
        out.buses.push_back(std::move(bus));
    }
    if (!(list = r.array(root, "snapshots", "bank")))
        return false;
    for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
        const Value& v = (*list)[i];
        const std::string where = "snapshots[" + std::to_string(i) + "]";
        BankSnapshot snapshot;
        if (!r.fields(v, where, {"path", "offsets"}) || !r.text(v, "path", where, snapshot.path, true))
            return false;
        if (!startsWith(snapshot.path, "snapshot:/"))
            return r.fail(where, "path must begin with snapshot:/");
        const Value* offsets = r.array(v, "offsets", where);
        if (!offsets)
            return false;
        for (rapidjson::SizeType k = 0; k < offsets->Size(); ++k) {
            const Value& o = (*offsets)[k];
            const std::string at = where + ".offsets[" + std::to_string(k) + "]";
            BankBusOffset offset;
            if (!r.fields(o, at, {"bus", "db"}) || !r.text(o, "bus", at, offset.bus, true)
                || !r.number(o, "db", at, offset.db))
                return false;
            // Works for buses anywhere in the bus list, because that list was read to its end
            // before the first snapshot.
            if (!buses.count(offset.bus))
                return r.fail(at, "bus '" + offset.bus + "' is not declared");
            if (offset.db < -80.0f || offset.db > 24.0f)
                return r.fail(at, "field 'db' is out of range");
            snapshot.offsets.push_back(std::move(offset));
        }
        out.snapshots.push_back(std::move(snapshot));
    }
    // Names of event-scope parameters only; the events below may refer to these and not to global
    // ones.
    std::set<std::string> eventParameters;
    if (!(list = r.array(root, "parameters", "bank")))
        return false;
    for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
        const Value& v = (*list)[i];
        const std::string where = "parameters[" + std::to_string(i) + "]";
        BankParameter p;
        std::string scope = "global";
        if (!r.fields(v, where, {"name", "scope", "minimum", "maximum", "default", "curve"})
            || !r.text(v, "name", where, p.name, true) || !r.text(v, "scope", where, scope, false)
            || !r.number(v, "minimum", where, p.minimum) || !r.number(v, "maximum", where, p.maximum))
            return false;
        // The default follows the minimum just read, so this has to come after the minimum and
        // before the default field is read. With minimum 2, maximum 5 and no default, the
        // parameter starts at 2.
        p.defaultValue = p.minimum;
        if (!r.number(v, "default", where, p.defaultValue))
            return false;
        if (p.name.empty())
            return r.fail(where, "field 'name' is empty");
        if (scope != "global" && scope != "event")
            return r.fail(where, "field 'scope' is neither global nor event");
        p.global = scope == "global";
        // Minimum and maximum may be equal, which fixes the parameter to one value. A bank that
        // gives only minimum 3 fails, as the maximum stays at 1.
        if (!(p.minimum <= p.maximum) || p.defaultValue < p.minimum || p.defaultValue > p.maximum)
            return r.fail(where, "default, minimum and maximum are out of order");
        auto curve = v.FindMember("curve");
        if (curve != v.MemberEnd() && !readCurve(r, curve->value, where + ".curve", p))
            return false;
        // A global curve that names no bus leaves curveBus empty, which is not in the set, so it
        // fails here too. The root bus has to be written out.
        if (p.global && !p.curve.empty() && !buses.count(p.curveBus))
            return r.fail(where, "a global curve needs a declared bus");
        if (!p.global && !p.curveBus.empty())
            return r.fail(where, "an event curve names no bus");
        if (!p.global)
            eventParameters.insert(p.name);
        out.parameters.push_back(std::move(p));
    }
    if (!(list = r.array(root, "events", "bank")))
        return false;
    std::set<std::string> paths;
    for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
        const Value& v = (*list)[i];
        const std::string where = "events[" + std::to_string(i) + "]";
        BankEvent e;
        std::string mode = "single";
        // Evaluated from left to right and cut short at the first failure, so the field check
        // comes before any lookup and the message names the first bad field in this order.
        if (!r.fields(v, where,
                {"path", "bus", "3d", "minDistance", "maxDistance", "volume", "sounds", "mode", "loop", "sustain",
                    "fadeOut", "parameters"})
            || !r.text(v, "path", where, e.path, true) || !r.text(v, "bus", where, e.bus, false)
            || !r.flag(v, "3d", where, e.is3D) || !r.number(v, "minDistance", where, e.minDistance)
            || !r.number(v, "maxDistance", where, e.maxDistance) || !r.number(v, "volume", where, e.volume)
            || !r.text(v, "mode", where, mode, false) || !r.flag(v, "loop", where, e.loop)
            || !r.flag(v, "sustain", where, e.sustain) || !r.number(v, "fadeOut", where, e.fadeOut))
            return false;
        if (!startsWith(e.path, "event:/"))
            return r.fail(where, "path must begin with event:/");
        if (!paths.insert(e.path).second)
            return r.fail(where, "event '" + e.path + "' is declared twice");
        if (!buses.count(e.bus))
            return r.fail(where, "bus '" + e.bus + "' is not declared");
        // Equal distances and a minimum of 0 pass. Defaults take part: a maxDistance of 0.5 alone
        // fails against the default minDistance of 1.
        if (!(e.minDistance >= 0.0f) || !(e.maxDistance >= e.minDistance))
            return r.fail(where, "distances are out of order");
        if (e.volume < 0.0f || e.volume > 16.0f || e.fadeOut < 0.0f || e.fadeOut > 60.0f)
            return r.fail(where, "volume or fadeOut is out of range");
        if (mode == "single")
            e.mode = BankEventMode::Single;
        else if (mode == "random")
            e.mode = BankEventMode::Random;
        else if (mode == "sequence")
            e.mode = BankEventMode::Sequence;
        else
            return r.fail(where, "field 'mode' is not single, random or sequence");
        // An event without sounds is accepted; the loop then does not run and e.sounds stays
        // empty.
        const Value* sounds = r.array(v, "sounds", where);
        if (!sounds)
            return false;
        for (rapidjson::SizeType k = 0; k < sounds->Size(); ++k) {
            const Value& s = (*sounds)[k];
            const std::string at = where + ".sounds[" + std::to_string(k) + "]";
            BankSound sound;
            if (!r.fields(s, at, {"file", "weight"}) || !r.text(s, "file", at, sound.file, true)
                || !r.number(s, "weight", at, sound.weight))
                return false;
            // The weight must be above 0, so the weights of an event with sounds have a positive
            // sum.
            if (sound.file.empty() || !(sound.weight > 0.0f))
                return r.fail(at, "a sound needs a file and a weight above 0");
            e.sounds.push_back(std::move(sound));
        }
        const Value* names = r.array(v, "parameters", where);
        if (!names)
            return false;
        for (rapidjson::SizeType k = 0; k < names->Size(); ++k) {
            if (!(*names)[k].IsString())
                return r.fail(where, "a parameter name is not text");
            const std::string name = (*names)[k].GetString();
            // A global parameter fails here even though the bank declares it, because only
            // event-scope names were collected.
            if (!eventParameters.count(name))
                return r.fail(where, "parameter '" + name + "' is no event parameter of the bank");
            e.parameters.push_back(name);
        }
        out.events.push_back(std::move(e));
    }
    return true;
}

// Reads little-endian whatever the byte order or alignment of the host: 0C 01 00 00 gives 12 + 256
// = 268. Each byte is widened to unsigned before the shift, so a high top byte does not shift into
// the sign bit of an int. The caller must provide four readable bytes.
uint32_t getU32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

} // namespace

bool parseBankJson(std::string_view json, BankContent& out, std::string& error)
{
    // Both outputs are reset first, so nothing from an earlier call remains and Reader's
    // first-message rule starts from an empty error.
    out = BankContent();
    error.clear();
    rapidjson::Document document;
    // The length is passed along, so the text needs no terminating zero. Empty input is a parse
    // error in RapidJSON, not an empty bank.
    document.Parse(json.data(), json.size());
    if (document.HasParseError()) {
        error = std::string("invalid JSON at byte ") + std::to_string(document.GetErrorOffset()) + ": "
            + rapidjson::GetParseError_En(document.GetParseError());
        return false;
    }
    if (!readContent(document, out, error)) {
        // Drops the entries read before the fault, so a caller never sees half a bank.
        out = BankContent();
        return false;
    }
    return true;
}

bool readBankFile(const uint8_t* data, size_t size, BankContent& out, std::string& error)
{
    out = BankContent();
    // The size test comes before any byte is read and covers the magic, the version and the length
    // field alike.
    if (!data || size < kBankHeaderBytes || std::memcmp(data, "KBNK", 4) != 0) {
        error = "not a bank (bad magic)";
        return false;
    }
    if (getU32(data + 4) != kBankVersion) {
        error = "bank version " + std::to_string(getU32(data + 4)) + " is not 1";
        return false;
    }
    // Must match exactly, so both a cut file and trailing bytes are refused: a file of 112 bytes
    // has to state 100. The comparison is made in 64 bits, so a large size is not truncated into a
    // match.
    if (uint64_t(getU32(data + 8)) != uint64_t(size - kBankHeaderBytes)) {
        error = "bank length does not match the file";
        return false;
    }
    return parseBankJson(std::string_view(reinterpret_cast<const char*>(data) + kBankHeaderBytes,
                             size - kBankHeaderBytes),
        out, error);
}

// Expects values in strictly rising order, as readCurve ensures. An empty curve gives 1, which
// leaves a volume unchanged when multiplied.
float curveGain(const std::vector<BankCurvePoint>& curve, float value)
{
    if (curve.empty())
        return 1.0f;
    if (value <= curve.front().value)
        return curve.front().gain;
    if (value >= curve.back().value)
        return curve.back().gain;
    for (size_t i = 1; i < curve.size(); ++i) {
        if (value <= curve[i].value) {
            const BankCurvePoint& a = curve[i - 1];
            const BankCurvePoint& b = curve[i];
            // Between (0, 1) and (10, 0), the value 2.5 gives 1 + (0 - 1) * 0.25 = 0.75. The
            // divisor is above 0 because the values rise strictly.
            return a.gain + (b.gain - a.gain) * ((value - a.value) / (b.value - a.value));
        }
    }
    // Reached when value is NaN, for which all the comparisons above are false.
    return curve.back().gain;
}

} // namespace Kiv::Platform::FMOD::Studio
