/*
 * Turns shader names into pairs of Metal functions and hands them to the draw state. The built-in
 * pairs are made in one go by loadBuiltinLibrary and looked up by slot number, while game shaders
 * come in through loadShaderLibrary, which asks two caches before it reads and, if need be,
 * compiles a file. Selecting a program only stores its functions in the shared DrawState and marks
 * the pipeline dirty; the encoder is not touched here. The functions in the unnamed namespace are
 * reached from outside through the table that bindMetalPrograms fills, so that has to run before a
 * Program's members are used.
 */
#include "KivRasterizer/Metal/MetalPrograms.h"

#include "KivBase/Hash/HashRegistry.h"
#include "KivBase/Hash/Lookup2.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Strings/PrintableText.h"
#include "KivRasterizer/Metal/MetalDrawState.h"
#include "KivRasterizer/Metal/MetalTextures.h"
#include "KivRasterizer/Metal/RasterizerMetal.h"
#include "KivVFS/FileSystem.h"
#include "Platform/Metal/MTLBuffer.h"
#include "Platform/Metal/MTLLibrary.h"
#include "Platform/Metal/MetalDevice.h"

#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Rasterizer {

extern const unsigned char kBuiltinShaderLibrary[];
extern const size_t kBuiltinShaderLibrarySize;

namespace {

using Kiv::Platform::MTLFunction;

// Part of the cache key: both caches are searched and filled with the one hash made from this
// seed.
constexpr uint32_t kNameHashSeed = 0x12345678;
constexpr uint32_t kReadMode = 1;

// The position in the array is the slot number, so entries must not be moved or removed;
// kColorGradingSlot counts on slot 34. Slots may share functions: 68, 70, 71 and 72 name the same
// pair, yet each gets its own Program.
const BuiltinProgramNames kSlots[kBuiltinProgramCount] = {
    {"builtin_tint_vs", "builtin_tint_fs"}, // 0
    {"builtin_texture_vs", "builtin_texture_fs"}, // 1
    {"builtin_texture_vs", "builtin_texture_high_fs"}, // 2
    {"builtin_texture_r_vs", "builtin_texture_r_fs"}, // 3
    {"builtin_texture_texcoord1_vs", "builtin_texture_texcoord1_fs"}, // 4
    {"builtin_textureblendtotint_vs", "builtin_textureblendtotint_fs"}, // 5
    {"builtin_tinttexture_vs", "builtin_tinttexture_fs"}, // 6
    {"builtin_screentexture_vs", "builtin_screentexture_fs"}, // 7
    {"builtin_overlaytexture_vs", "builtin_overlaytexture_fs"}, // 8
    {"builtin_texturesat_vs", "builtin_texturesat_fs"}, // 9
    {"builtin_textureswipe_vs", "builtin_textureswipe_fs"}, // 10
    {"builtin_texture_to_depth_vs", "builtin_texture_to_depth_fs"}, // 11
    {"builtin_sqr_texture_to_depth_vs", "builtin_sqr_texture_to_depth_fs"}, // 12
    {"builtin_fogofwar_vs", "builtin_fogofwar_fs"}, // 13
    {"builtin_minimapfogofwar_vs", "builtin_minimapfogofwar_fs"}, // 14
    {"builtin_fow_mask_vs", "builtin_fow_mask_fs"}, // 15
    {"builtin_font_vs", "builtin_font_fs"}, // 16
    {"builtin_fullscreentexturetint_vs", "builtin_fullscreentexturetint_fs"}, // 17
    {"builtin_twotexturemask_vs", "builtin_twotexturemask_fs"}, // 18
    {"builtin_flipbook_vs", "builtin_flipbook_fs"}, // 19
    {"builtin_brush_vs", "builtin_brush_fs"}, // 20
    {"builtin_brush_composite_vs", "builtin_brush_composite_fs"}, // 21
    {"builtin_clipmaps_vs", "builtin_clipmaps_fs"}, // 22
    {"builtin_clipmaps_debug_vs", "builtin_clipmaps_debug_fs"}, // 23
    {"builtin_clear_vs", "builtin_clear_fs"}, // 24
    {"postfx_bloom_vs", "postfx_bloom_fs"}, // 25
    {"postfx_gaussian_x_vs", "postfx_gaussian_x_fs"}, // 26
    {"postfx_gaussian_y_vs", "postfx_gaussian_y_fs"}, // 27
    {"postfx_gaussian_x_vs", "postfx_gaussian_mask_fs"}, // 28
    {"postfx_gaussian_y_vs", "postfx_gaussian_mask_fs"}, // 29
    {"postfx_tint_texture_vs", "postfx_tint_texture_fs"}, // 30
    {"postfx_four_tap_downsample_vs", "postfx_four_tap_downsample_fs"}, // 31
    {"postfx_downsample_depth_vs", "postfx_downsample_depth_fs"}, // 32
    {nullptr, nullptr}, // 33
    {"postfx_color_lut_vs", "postfx_color_lut_fs_imageblocks"}, // 34
    {"postfx_multitexture_blend_vs", "postfx_multitexture_blend_fs"}, // 35
    {"postfx_SSAO_vs", "postfx_SSAO_from_depth_fs"}, // 36
    {"postfx_SSAO_vs", "postfx_SSAO_from_normals_fs"}, // 37
    {"postfx_SSR_vs", "postfx_SSR_from_depth_fs"}, // 38
    {"postfx_SSR_vs", "postfx_SSR_from_normals_fs"}, // 39
    {"postfx_PPR_vs", "postfx_PPR_project_fs"}, // 40
    {"postfx_PPR_vs", "postfx_PPR_reflect_fs"}, // 41
    {"postfx_gaussian_depth_vs", "postfx_gaussian_depth_fs"}, // 42
    {"builtin_shadowmask_vs", "builtin_shadowmask_fs"}, // 43
    {"builtin_simpleshapeAO_vs", "builtin_simpleshapeAO_fs"}, // 44
    {"builtin_linearize_depth_vs", "builtin_linearize_depth_fs"}, // 45
    {"builtin_deferred_light_vs", "builtin_deferred_light_dir_fs"}, // 46
    {"builtin_deferred_light_vs", "builtin_deferred_light_dir_PCF_fs"}, // 47
    {"builtin_deferred_light_vs", "builtin_deferred_light_dir_PCSS_fs"}, // 48
    {"builtin_deferred_light_vs", "builtin_deferred_light_dir_VSM_fs"}, // 49
    {"builtin_deferred_light_vs", "builtin_deferred_light_dir_VSM_PCF_fs"}, // 50
    {"builtin_deferred_light_vs", "builtin_deferred_light_dir_VSM_PCSS_fs"}, // 51
    {"builtin_deferred_light_point_vs", "builtin_deferred_light_local_dir_fs"}, // 52
    {"builtin_deferred_light_point_vs", "builtin_deferred_light_local_dir_PCF_fs"}, // 53
    {"builtin_deferred_light_point_vs", "builtin_deferred_light_local_dir_PCSS_fs"}, // 54
    {"builtin_deferred_light_point_vs", "builtin_deferred_light_local_dir_VSM_fs"}, // 55
    {"builtin_deferred_light_point_vs", "builtin_deferred_light_local_dir_VSM_PCF_fs"}, // 56
    {"builtin_deferred_light_point_vs", "builtin_deferred_light_local_dir_VSM_PCSS_fs"}, // 57
    {"builtin_deferred_light_point_vs", "builtin_deferred_light_spot_fs"}, // 58
    {"builtin_deferred_light_point_vs", "builtin_deferred_light_spot_PCF_fs"}, // 59
    {"builtin_deferred_light_point_vs", "builtin_deferred_light_spot_PCSS_fs"}, // 60
    {"builtin_deferred_light_point_vs", "builtin_deferred_light_spot_VSM_fs"}, // 61
    {"builtin_deferred_light_point_vs", "builtin_deferred_light_spot_VSM_PCF_fs"}, // 62
    {"builtin_deferred_light_point_vs", "builtin_deferred_light_spot_VSM_PCSS_fs"}, // 63
    {"builtin_deferred_light_point_vs", "builtin_deferred_light_point_fs"}, // 64
    {"builtin_deferred_light_point_vs", "builtin_deferred_light_point_diffuse_fs"}, // 65
    {"builtin_deferred_light_point_vs", "builtin_deferred_light_ambient_fs"}, // 66
    {"builtin_texture_linear_to_gamma_vs", "builtin_texture_linear_to_gamma_fs"}, // 67
    {"builtin_passthrough_vs", "builtin_passthrough_fs"}, // 68
    {"builtin_point_depth_test_vs", "builtin_point_depth_test_fs"}, // 69
    {"builtin_passthrough_vs", "builtin_passthrough_fs"}, // 70
    {"builtin_passthrough_vs", "builtin_passthrough_fs"}, // 71
    {"builtin_passthrough_vs", "builtin_passthrough_fs"}, // 72
    {"postfx_LXAA_vs", "postfx_LXAA_high_fs"}, // 73
    {"postfx_LXAA_vs", "postfx_LXAA_low_fs"}, // 74
};

// Functions by the hash of their shader's name. Values are indexes into
// the list that owns the functions; entries are never removed.
class FunctionCache {
public:
    // The registry stores 4-byte values, each a position in mFunctions.
    FunctionCache() : mIndex(sizeof(uint32_t)) {}

    // Borrowed pointer, for testing only. Null means either an unknown hash or an entry whose
    // function failed to load, so callers treat both as not cached.
    MTLFunction* find(uint32_t hash) const
    {
        const uint32_t slot = mIndex.find(hash);
        if (slot == Kiv::Base::HashRegistry::kNone)
            return nullptr;
        return mFunctions[*static_cast<const uint32_t*>(mIndex.value(slot))].get();
    }
    // Like find, but shares ownership, so the function stays alive in the program that takes it.
    std::shared_ptr<MTLFunction> get(uint32_t hash) const
    {
        const uint32_t slot = mIndex.find(hash);
        if (slot == Kiv::Base::HashRegistry::kNone)
            return nullptr;
        return mFunctions[*static_cast<const uint32_t*>(mIndex.value(slot))];
    }
    // A new hash appends; a known one has its function replaced in place, which keeps the stored
    // positions valid. Programs that took the earlier function keep it through their own shared
    // pointer.
    void insert(uint32_t hash, std::shared_ptr<MTLFunction> function)
    {
        Kiv::Base::HashPair* pair = mIndex.insert(hash);
        if (!pair)
            return;
        // Read before push_back, so it equals the index the new function is about to get.
        const uint32_t position = uint32_t(mFunctions.size());
        // kNone marks a pair that has no value yet, which means the hash was not in the registry.
        if (pair->index == Kiv::Base::HashRegistry::kNone) {
            pair->index = mIndex.append(&position);
            mFunctions.push_back(std::move(function));
        } else {
            mFunctions[*static_cast<uint32_t*>(mIndex.value(pair->index))] = std::move(function);
        }
    }
    // Counts entries, including those that hold a null function after a failed load.
    uint32_t size() const { return uint32_t(mFunctions.size()); }

private:
    Kiv::Base::HashRegistry mIndex;
    std::vector<std::shared_ptr<MTLFunction>> mFunctions;
};

FunctionCache gVertexFunctions;
FunctionCache gFragmentFunctions;
Program* gBuiltinPrograms[kBuiltinProgramCount] = {};
// The colour grading of slot 34 reads the open pass in place; a device that
// cannot (feature 7) gets this form, which samples texture 0 instead.
constexpr uint32_t kColorGradingSlot = 34;
// The feature number asked of the back end in getBuiltinProgram.
constexpr uint32_t kInPlaceReadFeature = 7;
Program* gpSampledColorGrading = nullptr;

// At most this much of a library's path is shown in a log line.
constexpr size_t kShownPathBytes = 160;

// A library from compiled bytes, copied into a shared buffer first as the
// device reads library data.
std::shared_ptr<Kiv::Platform::MTLLibrary> libraryFromData(const void* bytes, size_t size)
{
    Kiv::Platform::MTLDevice* metal = metalDevice();
    // An empty library or a missing device ends here with null, which the callers take as a failed
    // load.
    if (!metal || size == 0)
        return nullptr;
    std::shared_ptr<Kiv::Platform::MTLBuffer> buffer = metal->newBufferWithBytes(bytes, size);
    if (!buffer)
        return nullptr;
    return metal->newLibraryWithData(buffer->contents(), size, nullptr);
}

// Compiled libraries begin with the four bytes MTLB. The size is tested first so the compare stays
// inside the data; anything shorter counts as source text.
bool isCompiledLibrary(const void* bytes, size_t size) { return size >= 4 && std::memcmp(bytes, "MTLB", 4) == 0; }

// Resets the shared pointers, so the record must already be a live Program and not raw memory.
void construct(Program* program)
{
    program->mbOwnsFunctions = 0;
    program->mpVertexFunction.reset();
    program->mpFragmentFunction.reset();
}

void destroy(Program* program)
{
    // Shared functions: dropping this record's hold releases them only when
    // no cache keeps them.
    program->mpVertexFunction.reset();
    program->mpFragmentFunction.reset();
}

// On every early return the program keeps the null functions construct gave it, so a caller can
// tell failure by them. Only a load that got as far as opening the file changes the caches.
void loadShaderLibrary(Program* program, const uint8_t* record, uint32_t length)
{
    construct(program);
    if (!record || length < 4)
        return;
    // Little-endian, whatever the host. Bytes 0x08 and 0x01 give n = 0x0108 = 264, which puts the
    // name at offset 268.
    const uint32_t n = uint32_t(record[2]) | uint32_t(record[3]) << 8;
    const uint32_t nameOffset = 4 + n;
    if (nameOffset >= length)
        return;
    const char* name = reinterpret_cast<const char*>(record + nameOffset);
    // The scan is bounded by the record. Reaching the bound means there is no terminator, and a
    // name under two characters cannot form the directory part of the path; both are refused.
    const size_t nameLength = strnlen(name, length - nameOffset);
    if (nameLength == length - nameOffset || nameLength < 2)
        return;
    // The hash runs to the end of the record, so it takes in the terminator and whatever bytes
    // follow it, not just the characters of the name.
    const uint32_t hash = Kiv::Base::hashLookup2(record + nameOffset, length - nameOffset, kNameHashSeed);
    // Both halves must be present. If either is null or absent, the file is read again and both
    // entries are replaced below.
    if (gVertexFunctions.find(hash) && gFragmentFunctions.find(hash)) {
        program->mpVertexFunction = gVertexFunctions.get(hash);
        program->mpFragmentFunction = gFragmentFunctions.get(hash);
        return;
    }
    const std::string path = std::string("build://") + std::string(name, 2) + "/" + name;
    const int32_t handle = Kiv::VFS::openFile(path.c_str(), kReadMode);
    // Nothing is cached for a file that cannot be opened, so a later load of the same name tries
    // again.
    if (handle < 0) {
        KIV_LOG(Kiv::Base::kLogWarning, "Metal: the program library %s is missing",
                Kiv::Base::printableText(path, kShownPathBytes).c_str());
        return;
    }
    const void* bytes = nullptr;
    const uint64_t size = Kiv::VFS::readAll(handle, bytes);
    std::shared_ptr<Kiv::Platform::MTLLibrary> library;
    if (size > 0 && bytes) {
        // Compiled data goes to the device as it is. Other data is taken as shader source and
        // compiled here at run time, with the text copied into a string of known size because the
        // file bytes need no terminator.
        if (isCompiledLibrary(bytes, size)) {
            library = libraryFromData(bytes, size);
        } else if (Kiv::Platform::MTLDevice* metal = metalDevice()) {
            Kiv::Platform::MTLCompileOptions options;
            options.setFastMathEnabled(true);
            library = metal->newLibraryWithSource(std::string(static_cast<const char*>(bytes), size), options, nullptr);
        }
    }
    if (library) {
        // Each game shader file has to define its two entry points under exactly these names.
        program->mpVertexFunction = library->newFunctionWithName("vertex_program");
        program->mpFragmentFunction = library->newFunctionWithName("fragment_program");
    }
    if (!program->mpVertexFunction || !program->mpFragmentFunction)
        KIV_LOG(Kiv::Base::kLogWarning, "Metal: the program library %s does not load",
                Kiv::Base::printableText(path, kShownPathBytes).c_str());
    // The bytes are given back only after the library has been made from them, and before the
    // handle that freeBuffer takes is closed.
    if (bytes)
        Kiv::VFS::freeBuffer(handle, bytes);
    Kiv::VFS::closeFile(handle);
    // Null functions are stored too. find reports them as missing, so the next load reads the file
    // again and insert overwrites the entry.
    gVertexFunctions.insert(hash, program->mpVertexFunction);
    gFragmentFunctions.insert(hash, program->mpFragmentFunction);
}

// Programs with the same fragment function get the same key, which lets sorting place them
// together. The key folds the pointer: 0x0000000123456780 gives 0x23456780 ^ 0x1 = 0x23456781. It
// is 0 for a null function, differs between runs and is not unique, so it must not be saved or
// used as an identity.
uint32_t getSortKey(const Program* program)
{
    const uint64_t identity = reinterpret_cast<uintptr_t>(program->mpFragmentFunction.get());
    return uint32_t(identity) ^ uint32_t(identity >> 32);
}

// Constant slots are used under the number the caller gives, for every program.
uint32_t mapConstantSlot(const Program*, uint32_t slot) { return slot; }

// A null program clears both functions instead of leaving the previous ones selected.
void useProgram(const Program* program)
{
    DrawState& state = getDrawState();
    state.mpVertexFunction = program ? program->mpVertexFunction : nullptr;
    state.mpFragmentFunction = program ? program->mpFragmentFunction : nullptr;
    // The count starts over with each selection, so constants have to be set after the program,
    // not before it.
    state.mConstantCount = 0;
    state.mbPipelineDirty = true;
}

Program* getBuiltinProgram(uint32_t index)
{
    // Asked on each call, so callers keep using slot 34 on every device. Without the sampled form
    // the lookup falls through to the ordinary slot.
    if (index == kColorGradingSlot && gpSampledColorGrading && !Backend::supportsFeature(kInPlaceReadFeature))
        return gpSampledColorGrading;
    // Null for an index out of range, for the empty slot 33, and for every slot while no library
    // is loaded.
    return index < kBuiltinProgramCount ? gBuiltinPrograms[index] : nullptr;
}

void useBuiltinProgram(uint32_t index) { useProgram(getBuiltinProgram(index)); }

} // namespace

const BuiltinProgramNames& builtinProgramNames(uint32_t index)
{
    // Static, so the reference returned for an index out of range stays valid.
    static const BuiltinProgramNames kNone = {nullptr, nullptr};
    return index < kBuiltinProgramCount ? kSlots[index] : kNone;
}

bool loadBuiltinLibrary()
{
    // Frees the records and textures of an earlier load first, so loading again does not leak
    // them.
    releaseBuiltinLibrary();
    std::shared_ptr<Kiv::Platform::MTLLibrary> library =
        libraryFromData(kBuiltinShaderLibrary, kBuiltinShaderLibrarySize);
    if (!library)
        KIV_LOG(Kiv::Base::kLogError, "Metal: the built-in shader library does not load");
    // With no library the loop is skipped and the slots stay null.
    for (uint32_t index = 0; library && index < kBuiltinProgramCount; ++index) {
        const BuiltinProgramNames& names = kSlots[index];
        if (!names.mpVertex || !names.mpFragment)
            continue;
        Program* program = new Program();
        construct(program);
        program->mpVertexFunction = library->newFunctionWithName(names.mpVertex);
        program->mpFragmentFunction = library->newFunctionWithName(names.mpFragment);
        // The record fills its slot whatever the two lookups returned, so a non-null program may
        // still hold a null function.
        gBuiltinPrograms[index] = program;
    }
    if (library) {
        gpSampledColorGrading = new Program();
        construct(gpSampledColorGrading);
        // Same vertex function as slot 34; only the fragment function differs.
        gpSampledColorGrading->mpVertexFunction = library->newFunctionWithName("postfx_color_lut_vs");
        gpSampledColorGrading->mpFragmentFunction = library->newFunctionWithName("postfx_color_lut_fs");
    }
    // The built-in textures do not depend on the library and are made even when it failed; the
    // result reports the library alone.
    createBuiltinTextures();
    return library != nullptr;
}

// Program pointers obtained from getBuiltinProgram are invalid after this. The functions
// themselves live on while the draw state still holds them, and the two caches are not emptied.
// Calling it with nothing loaded does no harm.
void releaseBuiltinLibrary()
{
    releaseBuiltinTextures();
    for (Program*& program : gBuiltinPrograms) {
        delete program;
        program = nullptr;
    }
    delete gpSampledColorGrading;
    gpSampledColorGrading = nullptr;
}

// A loaded game shader counts twice, once in each cache.
uint32_t cachedFunctionCount() { return gVertexFunctions.size() + gFragmentFunctions.size(); }

void bindMetalPrograms(BackendTable& table)
{
    table.mpProgramConstruct = &construct;
    table.mpProgramDestroy = &destroy;
    table.mpProgramLoad = &loadShaderLibrary;
    table.mpProgramGetSortKey = &getSortKey;
    table.mpProgramMapConstantSlot = &mapConstantSlot;
    table.mpUseProgram = &useProgram;
    table.mpGetBuiltinProgram = &getBuiltinProgram;
    table.mpUseBuiltinProgram = &useBuiltinProgram;
}

} // namespace Kiv::Rasterizer
