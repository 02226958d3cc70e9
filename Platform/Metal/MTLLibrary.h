#pragma once
// Shader libraries and their functions. A function is one SPIR-V module whose
// entry point is "main"; its resource bindings and vertex inputs are read from
// the module when the library is made.
//
// Libraries from data are the container of LibraryContainer.h. Source
// libraries are GLSL 450 in which each function opens with a line
//   //! function <name> <vertex|fragment>
#include "Platform/Metal/LibraryContainer.h"
#include "Platform/Metal/MetalTypes.h"

#include <vulkan/vulkan.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Platform {

class VulkanContext;

class MTLCompileOptions {
public:
    bool fastMathEnabled() const { return mbFastMath; }
    // Recorded only: the GLSL compiler keeps IEEE behaviour either way.
    void setFastMathEnabled(bool enabled) { mbFastMath = enabled; }

private:
    bool mbFastMath = true;
};

// What a SPIR-V module declares: descriptor bindings of set 0 and, for a
// vertex function, the locations of its inputs.
struct ShaderInterface {
    std::vector<uint32_t> bindings;
    std::vector<uint32_t> inputLocations;
};

// Reads the module's interface; false (with a reason) when the words are not
// a well-formed module with a "main" entry point of the stage.
bool reflectSpirv(const std::vector<uint32_t>& words, MTLFunctionType stage, ShaderInterface& out, std::string& error);

class MTLFunction {
public:
    MTLFunction(VulkanContext* context, std::string name, MTLFunctionType type, VkShaderModule module,
        ShaderInterface shaderInterface);
    ~MTLFunction();
    MTLFunction(const MTLFunction&) = delete;
    MTLFunction& operator=(const MTLFunction&) = delete;

    const std::string& name() const { return mName; }
    MTLFunctionType functionType() const { return mType; }
    VkShaderModule vkModule() const { return mModule; }
    const ShaderInterface& shaderInterface() const { return mInterface; }

private:
    VulkanContext* mpContext;
    std::string mName;
    MTLFunctionType mType;
    VkShaderModule mModule;
    ShaderInterface mInterface;
};

class MTLLibrary {
public:
    explicit MTLLibrary(std::map<std::string, std::shared_ptr<MTLFunction>> functions)
        : mFunctions(std::move(functions))
    {
    }

    // Null when the library has no function of that name.
    std::shared_ptr<MTLFunction> newFunctionWithName(const std::string& name) const;
    std::vector<std::string> functionNames() const;

private:
    std::map<std::string, std::shared_ptr<MTLFunction>> mFunctions;
};

// Compiles a source library's functions; false and the compiler's text on failure.
bool compileLibrarySource(const std::string& source, std::vector<LibraryRecord>& out, std::string& error);

// The files a GLSL source's #include lines name: given the including
// source's name and the name asked for, the included file's own name (unique
// among the sources) and its text; false with a reason in `text` when there
// is none.
using GlslIncludeReader =
    std::function<bool(const std::string& from, const std::string& asked, std::string& name, std::string& text)>;

// Compiles one GLSL 450 function for Vulkan 1.3; `name` names the source in
// the compiler's messages. Without a reader every #include fails. False and
// the compiler's text on failure.
bool compileGlslFunction(const std::string& source, const std::string& name, MTLFunctionType type,
                         std::vector<uint32_t>& words, std::string& error, const GlslIncludeReader& includes = {});

} // namespace Kiv::Platform
