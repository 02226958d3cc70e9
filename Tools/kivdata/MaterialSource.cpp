/*
 * Compiles the text of a material into the bytes of a shader data file. The lines are first
 * gathered into local values with defaults, and only when all of them have been read are the
 * render state, the constants and the programs put together. The result is one section for the
 * Metal back end, in which each pass refers by index to a program and passes with the same code
 * share one. The output bytes are assigned at the very end, so a failed compile leaves them as
 * they were.
 */
#include "Tools/kivdata/MaterialSource.h"

#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Backend/RenderState.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/FrontEnd/ShaderData.h"
#include "KivRasterizer/FrontEnd/ShaderParams.h"
#include "Tools/kivdata/ProgramLibrarySource.h"
#include "Tools/kivdata/ShaderDataWriter.h"
#include "Tools/kivdata/SourceLines.h"

#include <cctype>
#include <cmath>
#include <set>
#include <vector>

namespace Kiv::Tools {

namespace {

using namespace Kiv::Rasterizer;

// One row of a table that maps a word of the source to the renderer's constant. The same tables
// supply the list of known words in error messages.
struct Named {
    const char* name;
    uint32_t value;
};

constexpr Named kPasses[] = {{"forward_high", kPassForwardHigh},
                             {"forward_low", kPassForwardLow},
                             {"shadow_caster", kPassShadowCaster},
                             {"shadow_caster_second", kPassShadowCasterSecond},
                             {"deferred_geometry", kPassDeferredGeometry},
                             {"deferred_transparent", kPassDeferredTransparent},
                             {"reflective", kPassReflective}};

// A pass and the code it draws with ("" for the material's code).
struct ListedPass {
    // At most one entry per pass value; compileMaterial refuses a second.
    uint32_t mPass;
    std::string mCode;
};

constexpr Named kCompares[] = {{"never", kCompareNever},
                               {"less", kCompareLess},
                               {"less-equal", kCompareLessEqual},
                               {"equal", kCompareEqual},
                               {"greater-equal", kCompareGreaterEqual},
                               {"greater", kCompareGreater},
                               {"not-equal", kCompareNotEqual},
                               {"always", kCompareAlways}};

// A material's own named parameters: constants 1 to 15, after the colour.
constexpr size_t kMaxParameters = 15;
constexpr size_t kMaxParameterNameBytes = 63;

constexpr Named kCulls[] = {{"none", kCullNone}, {"front", kCullFront}, {"back", kCullBack}};

// Exact, case-sensitive search. The result points into the table itself, which is static, or is
// null for an unknown word.
template <size_t N>
const Named* findNamed(const Named (&table)[N], const std::string& word)
{
    for (const Named& entry : table) {
        if (word == entry.name)
            return &entry;
    }
    return nullptr;
}

// Joins the names in table order, such as "none, front, back" for the culls.
template <size_t N>
std::string namesOf(const Named (&table)[N])
{
    std::string names;
    for (const Named& entry : table)
        names += std::string(names.empty() ? "" : ", ") + entry.name;
    return names;
}

// Accepts a word only if the whole of it is a finite number. value may have been changed even when
// the result is false.
bool readNumber(const std::string& word, double& value)
{
    size_t used = 0;
    try {
        value = std::stod(word, &used);
    } catch (...) {
        // std::stod throws both for a word that is no number and for one beyond the range of a
        // double; either way the caller reports a bad number.
        return false;
    }
    // stod stops at the first character it can't use, so "1.5x" gives used = 3 against a size of 4
    // and fails. It also reads "inf" and "nan", which isfinite turns away.
    return used == word.size() && std::isfinite(value);
}

bool isParameterName(const std::string& word)
{
    if (word.empty() || word.size() > kMaxParameterNameBytes)
        return false;
    // The cast matters: isalnum is undefined for negative values, which a plain char can hold for
    // bytes above 127.
    for (char c : word)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '.')
            return false;
    return true;
}

// "parameter <name> <value>..." : the next constant, under the name's hash,
// with as many components as values are given.
bool readParameter(const SourceLine& line, const std::vector<std::string>& values,
                   std::vector<ShaderDataConstant>& parameters, std::string& error)
{
    if (values.size() < 2) {
        error = line.where + "\"parameter\" needs a name and 1 to 4 values";
        return false;
    }
    // The name and four values fill indices 0 to 4, so values[5] is the first word too many.
    if (values.size() > 5) {
        error = line.where + "unexpected \"" + values[5] + "\"";
        return false;
    }
    const std::string& name = values[0];
    if (!isParameterName(name)) {
        error = line.where + "\"" + name + "\" is not a parameter name (1 to " +
                std::to_string(kMaxParameterNameBytes) + " letters, digits, '_' or '.')";
        return false;
    }
    const uint32_t hash = paramNameHash(name.c_str());
    // The colour is always written as a constant under this hash, so a parameter must not use it
    // too.
    if (hash == paramNameHash("Material.mColour")) {
        error = line.where + "\"" + name + "\" is the colour's own name";
        return false;
    }
    // Only the hash is stored, so the comparison is between hashes; two different names with the
    // same hash would count as given twice.
    for (const ShaderDataConstant& earlier : parameters)
        if (earlier.mNameHash == hash) {
            error = line.where + "parameter \"" + name + "\" is given twice";
            return false;
        }
    if (parameters.size() == kMaxParameters) {
        error = line.where + "more than " + std::to_string(kMaxParameters) + " parameters";
        return false;
    }
    ShaderDataConstant constant;
    // Slot 0 belongs to the colour. The first parameter gets slot 1 and the fifteenth slot 15,
    // which the limit above makes the last.
    constant.mSlot = uint8_t(parameters.size() + 1);
    constant.mNameHash = hash;
    // Starts at 1 because values[0] is the name. "parameter Glow 0.5 2" therefore makes a constant
    // with two components.
    for (size_t i = 1; i < values.size(); ++i) {
        double value = 0;
        if (!readNumber(values[i], value)) {
            error = line.where + "bad number \"" + values[i] + "\"";
            return false;
        }
        constant.mValues.push_back(float(value));
    }
    parameters.push_back(std::move(constant));
    return true;
}

} // namespace

// A source needs a "code" line and at least one "pass" line. Without the other keys the material
// is white, tests depth with "less", writes depth and culls nothing.
bool compileMaterial(const std::string& text, const std::string& name, std::string& bytes, std::string& error)
{
    std::vector<ListedPass> passes;
    std::string code;
    float colour[4] = {1, 1, 1, 1};
    uint32_t compare = kCompareLess;
    bool depthWrite = true;
    uint32_t cull = kCullNone;
    std::vector<ShaderDataConstant> parameters;
    // Keys already seen, for those that may appear only once. "pass" and "parameter" may repeat
    // and have duplicate checks of their own.
    std::set<std::string> given;
    const bool read = forEachSourceLine(text, name, [&](SourceLine& line) {
        std::vector<std::string> values;
        for (std::string word; line.words >> word;)
            values.push_back(word);
        const std::string& key = line.keyword;
        if (key != "pass" && key != "code" && key != "colour" && key != "depth" && key != "cull" &&
            key != "parameter") {
            error = line.where + "unknown key \"" + key + "\"";
            return false;
        }
        // Handled before the general checks because its number of values varies and its errors are
        // worded differently.
        if (key == "parameter")
            return readParameter(line, values, parameters, error);
        if (key != "pass" && !given.insert(key).second) {
            error = line.where + "\"" + key + "\" is given twice";
            return false;
        }
        // "colour" takes exactly four values, "depth" and "pass" one or two, "code" and "cull"
        // exactly one. Past these checks values[0] exists, and values[most] names the first
        // surplus word.
        const size_t least = key == "colour" ? 4 : 1;
        const size_t most = key == "colour" ? 4 : key == "depth" || key == "pass" ? 2 : 1;
        if (values.size() < least) {
            error = line.where + "\"" + key + "\" needs " + std::to_string(least) + (least == 1 ? " value" : " values");
            return false;
        }
        if (values.size() > most) {
            error = line.where + "unexpected \"" + values[most] + "\"";
            return false;
        }
        if (key == "pass") {
            const Named* pass = findNamed(kPasses, values[0]);
            if (!pass) {
                error = line.where + "unknown pass \"" + values[0] + "\" (known: " + namesOf(kPasses) + ")";
                return false;
            }
            for (const ListedPass& listed : passes) {
                if (listed.mPass == pass->value) {
                    error = line.where + "pass \"" + values[0] + "\" is given twice";
                    return false;
                }
            }
            if (values.size() == 2 && !isProgramCodeName(values[1])) {
                error = line.where + "\"" + values[1] + "\" is not a code name (2 to 63 letters, digits or '_')";
                return false;
            }
            // An empty code stands for the material's own, which may come on a later line; it is
            // filled in once the whole source has been read.
            passes.push_back({pass->value, values.size() == 2 ? values[1] : std::string()});
        } else if (key == "code") {
            if (!isProgramCodeName(values[0])) {
                error = line.where + "\"" + values[0] + "\" is not a code name (2 to 63 letters, digits or '_')";
                return false;
            }
            code = values[0];
        } else if (key == "colour") {
            for (size_t i = 0; i < 4; ++i) {
                double value = 0;
                if (!readNumber(values[i], value)) {
                    error = line.where + "bad number \"" + values[i] + "\"";
                    return false;
                }
                if (value < 0 || value > 1) {
                    error = line.where + "colour value " + values[i] + " is outside 0 to 1";
                    return false;
                }
                colour[i] = float(value);
            }
        } else if (key == "depth") {
            const Named* found = findNamed(kCompares, values[0]);
            if (!found) {
                error = line.where + "unknown depth test \"" + values[0] + "\" (known: " + namesOf(kCompares) + ")";
                return false;
            }
            compare = found->value;
            // A depth line replaces both defaults: "depth less" turns depth writing off, and
            // "depth less write" keeps it on.
            depthWrite = values.size() == 2;
            if (depthWrite && values[1] != "write") {
                error = line.where + "unexpected \"" + values[1] + "\" (only \"write\" may follow the test)";
                return false;
            }
        } else {
            // Only "cull" is left here, since the key list at the top has refused other words. A
            // new key needs a branch before this one.
            const Named* found = findNamed(kCulls, values[0]);
            if (!found) {
                error = line.where + "unknown cull \"" + values[0] + "\" (known: " + namesOf(kCulls) + ")";
                return false;
            }
            cull = found->value;
        }
        return true;
    });
    if (!read)
        return false;
    // Required even when every pass names its own code, because the material's code always becomes
    // the first program.
    if (code.empty()) {
        error = name + ": no code";
        return false;
    }
    if (passes.empty()) {
        error = name + ": no pass";
        return false;
    }
    ShaderDataProgram program;
    // Packs the state into one word: all four colour channels are written, the stencil test always
    // passes and both source blend factors are one. The values are widened to 64 bits before
    // shifting so that fields placed above bit 31 are not lost.
    program.mStateWords[0] = kStateWriteRed | kStateWriteGreen | kStateWriteBlue | kStateWriteAlpha |
                             (depthWrite ? kStateDepthWrite : 0) | (uint64_t(compare) << kStateDepthCompareShift) |
                             (uint64_t(kCompareAlways) << kStateStencilCompareShift) |
                             (uint64_t(cull) << kStateCullShift) | (uint64_t(kBlendOne) << kStateSourceColorShift) |
                             (uint64_t(kBlendOne) << kStateSourceAlphaShift);
    // The colour goes in first, at slot 0; the parameters follow with the slots they were given
    // while reading.
    program.mConstants = {{0, {colour[0], colour[1], colour[2], colour[3]}, paramNameHash("Material.mColour")}};
    program.mConstants.insert(program.mConstants.end(), parameters.begin(), parameters.end());
    // One program per code, the material's first, each with the same state
    // and colour.
    ShaderDataSection section;
    section.mId = uint8_t(shaderSectionId(kBackendMetal));
    std::vector<std::string> codes = {code};
    // Gives each pass the index of its code, adding codes as they first appear. With material code
    // "aa" and passes using "", "bb", "bb" and "aa", codes becomes {"aa", "bb"} and the indices
    // are 0, 1, 1, 0.
    for (const ListedPass& pass : passes) {
        const std::string& own = pass.mCode.empty() ? code : pass.mCode;
        uint32_t index = 0;
        while (index < codes.size() && codes[index] != own)
            ++index;
        if (index == codes.size())
            codes.push_back(own);
        section.mPasses.push_back({pass.mPass, index});
    }
    // Programs must be added in the order of codes, because the pass indices above count in that
    // order. The one program object is reused: push_back copies it, and only its code changes
    // between turns.
    for (const std::string& each : codes) {
        program.mCode = shaderCodeNaming(each);
        section.mPrograms.push_back(program);
    }
    const std::vector<uint8_t> file = writeShaderData({section});
    bytes.assign(file.begin(), file.end());
    return true;
}

} // namespace Kiv::Tools
