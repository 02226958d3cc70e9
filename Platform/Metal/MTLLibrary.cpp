/*
 * Turns GLSL into SPIR-V and extracts from SPIR-V the facts needed to use it. Library source is
 * cut at its marker lines into one section per function, and each section is compiled into a
 * record. Names, source text and included text are screened before the compiler gets them, because
 * its messages are parsed by their layout. Separately, a module is validated and its instruction
 * stream walked to confirm the entry point and collect bindings and vertex input locations.
 * Functions own their shader module, and a library hands them out by name.
 */
#include "Platform/Metal/MTLLibrary.h"

#include "Platform/Metal/VulkanContext.h"

#include "KivBase/Strings/PrintableText.h"

#include <shaderc/shaderc.h>
#include <spirv-tools/libspirv.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>

namespace Kiv::Platform {

namespace {

// These values are fixed by the SPIR-V specification and are compared directly with words of the
// module.
constexpr uint32_t kSpirvMagic = 0x07230203;
constexpr uint32_t kOpEntryPoint = 15;
constexpr uint32_t kOpVariable = 59;
constexpr uint32_t kOpDecorate = 71;
constexpr uint32_t kDecorationLocation = 30;
constexpr uint32_t kDecorationBinding = 33;
constexpr uint32_t kDecorationDescriptorSet = 34;
constexpr uint32_t kStorageClassInput = 1;
constexpr uint32_t kExecutionModelVertex = 0;
constexpr uint32_t kExecutionModelFragment = 4;

// Reads a literal string operand (nul-terminated, padded to words).
std::string literalString(const uint32_t* words, uint32_t count)
{
    std::string text;
    for (uint32_t i = 0; i < count; ++i) {
        for (int b = 0; b < 4; ++b) {
            // Characters are packed lowest byte first: the word 0x6E69616D gives 'm', 'a', 'i',
            // 'n', and the zero byte in the next word ends the string.
            const char c = static_cast<char>((words[i] >> (8 * b)) & 0xff);
            if (c == '\0')
                return text;
            text.push_back(c);
        }
    }
    return text;
}

} // namespace

// Validates the module, walks its instructions once, then joins what it found by result id. out is
// left alone until the entry point is confirmed; a later failure over a descriptor set can leave
// it partly filled.
bool reflectSpirv(const std::vector<uint32_t>& words, MTLFunctionType stage, ShaderInterface& out, std::string& error)
{
    if (words.size() < 5 || words[0] != kSpirvMagic) {
        error = "not a SPIR-V module";
        return false;
    }
    // The driver trusts its modules: only valid ones reach it.
    spv_context context = spvContextCreate(SPV_ENV_VULKAN_1_3);
    spv_const_binary_t binary{words.data(), words.size()};
    spv_diagnostic diagnostic = nullptr;
    const spv_result_t valid = spvValidate(context, &binary, &diagnostic);
    if (valid != SPV_SUCCESS) {
        // The diagnostic's text is copied into error before the diagnostic is destroyed.
        error = std::string("invalid SPIR-V: ") + (diagnostic && diagnostic->error ? diagnostic->error : "rejected");
        spvDiagnosticDestroy(diagnostic);
        spvContextDestroy(context);
        return false;
    }
    spvDiagnosticDestroy(diagnostic);
    spvContextDestroy(context);
    std::map<uint32_t, uint32_t> bindingOf;
    std::map<uint32_t, uint32_t> setOf;
    std::map<uint32_t, uint32_t> locationOf;
    std::set<uint32_t> inputs;
    bool entry = false;
    const uint32_t wantedModel = stage == kMTLFunctionTypeVertex ? kExecutionModelVertex : kExecutionModelFragment;
    // Instructions start after the five-word header. The first word of each holds its length in
    // the high half and its opcode in the low half: 0x00040047 is a four-word instruction with
    // opcode 71, OpDecorate.
    for (size_t at = 5; at < words.size();) {
        const uint32_t count = words[at] >> 16;
        const uint32_t opcode = words[at] & 0xffff;
        // A zero length would keep the loop in place forever, and one past the end would let the
        // operand reads below leave the vector.
        if (count == 0 || count > words.size() - at) {
            error = "SPIR-V instruction runs past the module";
            return false;
        }
        const uint32_t* operands = &words[at + 1];
        // The operands are the execution model, the function id and then the name. With the opcode
        // word, three words come before the name, so it can span at most count - 3.
        if (opcode == kOpEntryPoint && count >= 4 && operands[0] == wantedModel
            && literalString(operands + 2, count - 3) == "main")
            entry = true;
        // Decorations without a value have only three words and are skipped, since operands[2]
        // would belong to the next instruction.
        if (opcode == kOpDecorate && count >= 4) {
            if (operands[1] == kDecorationBinding)
                bindingOf[operands[0]] = operands[2];
            else if (operands[1] == kDecorationDescriptorSet)
                setOf[operands[0]] = operands[2];
            else if (operands[1] == kDecorationLocation)
                locationOf[operands[0]] = operands[2];
        }
        // For a variable the operands are its type id, its own id and its storage class. The id is
        // kept because the location is recorded in a separate decoration.
        if (opcode == kOpVariable && count >= 4 && operands[2] == kStorageClassInput)
            inputs.insert(operands[1]);
        at += count;
    }
    if (!entry) {
        error = std::string("SPIR-V module has no ") + libraryStageName(stage)
            + " entry point \"main\"";
        return false;
    }
    out = {};
    for (const auto& [id, binding] : bindingOf) {
        auto set = setOf.find(id);
        // A binding with no set decoration is accepted as belonging to set 0.
        if (set != setOf.end() && set->second != 0) {
            error = "SPIR-V module uses a descriptor set other than 0";
            return false;
        }
        out.bindings.push_back(binding);
    }
    // Inputs without a location, such as the built-in vertex index, are dropped here. Fragment
    // inputs are not reported.
    if (stage == kMTLFunctionTypeVertex) {
        for (uint32_t id : inputs) {
            auto location = locationOf.find(id);
            if (location != locationOf.end())
                out.inputLocations.push_back(location->second);
        }
    }
    std::sort(out.bindings.begin(), out.bindings.end());
    // Several variables may share one binding number; sorting first puts equal numbers side by
    // side, which std::unique needs.
    out.bindings.erase(std::unique(out.bindings.begin(), out.bindings.end()), out.bindings.end());
    std::sort(out.inputLocations.begin(), out.inputLocations.end());
    return true;
}

MTLFunction::MTLFunction(VulkanContext* context, std::string name, MTLFunctionType type, VkShaderModule module,
    ShaderInterface shaderInterface)
    : mpContext(context), mName(std::move(name)), mType(type), mModule(module), mInterface(std::move(shaderInterface))
{
}

// The module is destroyed through the context's device, so the context must outlive every function
// made from it.
MTLFunction::~MTLFunction() { vkDestroyShaderModule(mpContext->device(), mModule, nullptr); }

// Despite its name this creates nothing: repeated calls with one name share the same function
// object, and an unknown name gives null.
std::shared_ptr<MTLFunction> MTLLibrary::newFunctionWithName(const std::string& name) const
{
    auto found = mFunctions.find(name);
    return found != mFunctions.end() ? found->second : nullptr;
}

std::vector<std::string> MTLLibrary::functionNames() const
{
    std::vector<std::string> names;
    for (const auto& entry : mFunctions)
        names.push_back(entry.first);
    return names;
}

namespace {

// A function is named like a GLSL identifier.
bool isFunctionName(const std::string& name)
{
    // The cast matters because the cctype functions are undefined for negative values, which a
    // plain char can hold.
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])))
        return false;
    return std::all_of(name.begin(), name.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

} // namespace

// Finds all the sections first and compiles them afterwards, so a bad marker line fails before out
// is touched. If a compile fails, out keeps the records of the functions before it. Text ahead of
// the first marker belongs to no section and is ignored.
bool compileLibrarySource(const std::string& source, std::vector<LibraryRecord>& out, std::string& error)
{
    static const std::string kMarker = "//! function ";
    struct Section {
        std::string name;
        MTLFunctionType type;
        size_t begin;
        size_t end;
    };
    std::vector<Section> sections;
    size_t lineStart = 0;
    while (lineStart < source.size()) {
        size_t lineEnd = source.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = source.size();
        // The marker counts only at the very start of a line.
        if (source.compare(lineStart, kMarker.size(), kMarker) == 0) {
            const std::string rest = source.substr(lineStart + kMarker.size(), lineEnd - lineStart - kMarker.size());
            // "//! function fill vertex" leaves "fill vertex", which splits at the first space
            // into the name and the stage. A second space between them would become part of the
            // stage and be refused.
            const size_t space = rest.find(' ');
            std::string stage = space == std::string::npos ? "" : rest.substr(space + 1);
            while (!stage.empty() && (stage.back() == '\r' || stage.back() == ' '))
                stage.pop_back();
            MTLFunctionType type = kMTLFunctionTypeVertex;
            if (space == 0 || space == std::string::npos || !libraryStageNamed(stage, type) ||
                !isFunctionName(rest.substr(0, space))) {
                error = "bad function line \"" + Kiv::Base::printableText(rest) + "\"";
                return false;
            }
            if (!sections.empty())
                sections.back().end = lineStart;
            sections.push_back({rest.substr(0, space), type, lineEnd, source.size()});
        }
        lineStart = lineEnd + 1;
    }
    if (sections.empty()) {
        error = "source names no function";
        return false;
    }
    out.clear();
    for (const Section& section : sections) {
        LibraryRecord record{section.name, section.type, {}};
        std::string text;
        if (!compileGlslFunction(source.substr(section.begin, section.end - section.begin), section.name, section.type,
                                 record.words, text)) {
            error = "function " + section.name + ": " + text;
            return false;
        }
        out.push_back(std::move(record));
    }
    return true;
}

namespace {

// The compiler reads its own messages back as "name:line: text", so a source
// name must be a non-empty run of printable characters without a ':'.
bool glslNameIsSafe(const std::string& name, std::string& problem)
{
    if (name.empty()) {
        problem = "a source has no name";
        return false;
    }
    // The unsigned type keeps bytes from 0x80 up, as in UTF-8 names, from looking like control
    // characters.
    for (unsigned char c : name)
        if (c == ':' || c < 0x20 || c == 0x7f) {
            problem = "the source name \"" + Kiv::Base::printableText(name) + "\" holds a ':' or a control character";
            return false;
        }
    return true;
}

// An #include directive naming a file in double quotes, alone on its line.
bool isQuotedIncludeLine(const std::string& line)
{
    // White space may surround the '#' and the file name, so "# include \"a.glsl\"" is accepted.
    // An empty name is not, nor is anything after the closing quote, even a comment.
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#')
        return false;
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0)
        return false;
    at = line.find_first_not_of(" \t", at + 7);
    if (at == std::string::npos || line[at] != '"')
        return false;
    const size_t close = line.find('"', at + 1);
    return close != std::string::npos && close > at + 1 &&
           line.find_first_not_of(" \t\r", close + 1) == std::string::npos;
}

// GLSL text as the compiler may safely see it: no control characters but
// white space, and double quotes only in a file name of an #include line
// that no continued line runs into (anywhere else a quoted name could rename
// the source in the compiler's messages and break their reading).
bool glslTextIsSafe(const std::string& text, std::string& problem)
{
    size_t lineStart = 0;
    int lineNumber = 1;
    bool continued = false;
    while (lineStart < text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = text.size();
        const std::string line = text.substr(lineStart, lineEnd - lineStart);
        for (unsigned char c : line)
            if ((c < 0x20 && c != '\t' && c != '\r' && c != '\v' && c != '\f') || c == 0x7f) {
                problem = "line " + std::to_string(lineNumber) + " holds a control character";
                return false;
            }
        if (line.find('"') != std::string::npos && (continued || !isQuotedIncludeLine(line))) {
            problem = "line " + std::to_string(lineNumber) + " has a double quote outside an #include line";
            return false;
        }
        // Trailing carriage returns are skipped so that a backslash also counts in text with CRLF
        // line ends. The flag is updated after the quote test, which must see the state left by
        // the previous line.
        size_t last = line.find_last_not_of("\r");
        continued = last != std::string::npos && line[last] == '\\';
        lineStart = lineEnd + 1;
        ++lineNumber;
    }
    return true;
}

// One include the compiler holds until it gives it back.
struct IncludeResult {
    // mResult points into the two strings and back to this object, so the object must stay at one
    // address until releaseInclude deletes it.
    shaderc_include_result mResult = {};
    std::string mName;
    std::string mText;
};

// Answers one #include through the caller's reader. shaderc takes an empty source name as a failed
// include and its content as the reason, so each failing path clears mName and leaves a message in
// mText. A reader that fails may supply its own reason there; otherwise a general one is used.
shaderc_include_result* resolveInclude(void* user, const char* asked, int, const char* from, size_t)
{
    const auto& reader = *static_cast<const GlslIncludeReader*>(user);
    auto* include = new IncludeResult;
    std::string problem;
    if (!reader || !reader(from ? from : "", asked ? asked : "", include->mName, include->mText)) {
        include->mName.clear();
        if (!reader || include->mText.empty())
            include->mText = std::string("cannot include \"") + (asked ? asked : "") + "\"";
    } else if (!glslNameIsSafe(include->mName, problem) || !glslTextIsSafe(include->mText, problem)) {
        // The message quotes the name, so it has to be built before the name is cleared.
        include->mText = "cannot include \"" + Kiv::Base::printableText(include->mName) + "\": " + problem;
        include->mName.clear();
    }
    // A failure's reason goes into one line of the compiler's messages.
    if (include->mName.empty())
        std::replace_if(include->mText.begin(), include->mText.end(), [](char c) { return c == '\n' || c == '\r'; },
                        ' ');
    // The pointers are taken last, because changing either string afterwards could invalidate
    // them.
    include->mResult.source_name = include->mName.c_str();
    include->mResult.source_name_length = include->mName.size();
    include->mResult.content = include->mText.c_str();
    include->mResult.content_length = include->mText.size();
    include->mResult.user_data = include;
    return &include->mResult;
}

void releaseInclude(void*, shaderc_include_result* result)
{
    delete static_cast<IncludeResult*>(result->user_data);
}

} // namespace

// Screens the name and text, then compiles with "main" as the entry point. words is written only
// on success and error only on failure. Any type other than vertex is compiled as a fragment
// shader.
bool compileGlslFunction(const std::string& source, const std::string& name, MTLFunctionType type,
                         std::vector<uint32_t>& words, std::string& error, const GlslIncludeReader& includes)
{
    if (!glslNameIsSafe(name, error) || !glslTextIsSafe(source, error))
        return false;
    shaderc_compiler_t compiler = shaderc_compiler_initialize();
    shaderc_compile_options_t options = shaderc_compile_options_initialize();
    shaderc_compile_options_set_target_env(options, shaderc_target_env_vulkan, shaderc_env_version_vulkan_1_3);
    // The cast only fits the callback's void pointer; resolveInclude reads the reader back as
    // const. The reader is used during the compile call below, so a reference to it is enough.
    shaderc_compile_options_set_include_callbacks(options, &resolveInclude, &releaseInclude,
                                                  const_cast<GlslIncludeReader*>(&includes));
    shaderc_compilation_result_t result =
        shaderc_compile_into_spv(compiler, source.data(), source.size(),
                                 type == kMTLFunctionTypeVertex ? shaderc_vertex_shader : shaderc_fragment_shader,
                                 name.c_str(), "main", options);
    const bool ok = shaderc_result_get_compilation_status(result) == shaderc_compilation_status_success;
    if (ok) {
        const size_t length = shaderc_result_get_length(result);
        // The length is in bytes, four to a word. The code, like the error message below, is
        // copied out because releasing the result frees it.
        words.resize(length / 4);
        std::memcpy(words.data(), shaderc_result_get_bytes(result), words.size() * 4);
    } else {
        error = shaderc_result_get_error_message(result);
    }
    shaderc_result_release(result);
    shaderc_compile_options_release(options);
    shaderc_compiler_release(compiler);
    return ok;
}

} // namespace Kiv::Platform
