/*
 * Keeps the values shared by all programs in one float block and one resource array, both laid out
 * from a table of named rows. Start-up settles the light counts, builds the table and then fills
 * in defaults; the counts come first because they decide how much storage the light rows get.
 * Setters look a row up by name, check its type and element, and write straight into the published
 * block, raising a dirty flag on a change. Refused writes warn once and change nothing.
 */
#include "KivRasterizer/FrontEnd/GlobalShaderParams.h"

#include "KivBase/Log/Log.h"
#include "KivRasterizer/Backend/Backend.h"

#include <cmath>
#include <cstring>

namespace Kiv::Rasterizer {

namespace {

constexpr float kWorldTimeWrap = 100.0f;
constexpr float kRawTimeWrap = 36000.0f;

// Row order fixes the layout, since build walks the rows from the top and packs each behind the
// one before. The extra last row has a null name, which is what ends the loops over the table.
GlobalParamRow gRows[kGlobalParamRowCount + 1] = {
    {"Probe.Samples", kGlobalVec4, 6},
    {"CloudShadows.Params", kGlobalVec4, 1},
    {"FogOfWar.TranslateAndScale", kGlobalVec4, 1},
    {"FogOfWar.Color", kGlobalVec4, 1},
    {"Shadowing0.mParams", kGlobalVec4, 1},
    {"Shadowing0.mPCSSParams", kGlobalVec4, 1},
    {"Shadowing0.mViewProjRow0", kGlobalVec4, 1},
    {"Shadowing0.mViewProjRow1", kGlobalVec4, 1},
    {"Shadowing0.mViewProjRow2", kGlobalVec4, 1},
    {"Shadowing0.mViewProjRow3", kGlobalVec4, 1},
    {"Shadowing0.mViewRow2", kGlobalVec4, 1},
    {"Shadowing1.mParams", kGlobalVec4, 1},
    {"Shadowing1.mPCSSParams", kGlobalVec4, 1},
    {"Shadowing1.mViewProjRow0", kGlobalVec4, 1},
    {"Shadowing1.mViewProjRow1", kGlobalVec4, 1},
    {"Shadowing1.mViewProjRow2", kGlobalVec4, 1},
    {"Shadowing1.mViewProjRow3", kGlobalVec4, 1},
    {"Shadowing1.mViewRow2", kGlobalVec4, 1},
    {"DistanceFog.Params", kGlobalVec3, 1},
    {"DistanceFog.Color", kGlobalVec3, 1},
    {"DirLight.Dir", kGlobalVec3, -1},
    {"DirLight.Color", kGlobalVec3, -1},
    {"DirLight.Shadow", kGlobalVec3, -1},
    {"OmniLight.Position", kGlobalVec3, -1},
    {"OmniLight.Color", kGlobalVec3, -1},
    {"OmniLight.Shadow", kGlobalVec3, -1},
    {"OmniLight.Attenuation", kGlobalVec3, -1},
    {"Probe.FallbackColor", kGlobalVec3, 1},
    {"Environment.Color", kGlobalVec3, 1},
    {"CloudShadows.Scale", kGlobalVec2, 1},
    {"CloudShadows.Velocity", kGlobalVec2, 1},
    {"Shadowing0.mVSMParams", kGlobalVec2, 1},
    {"Shadowing1.mVSMParams", kGlobalVec2, 1},
    {"World.Time", kGlobalFloat, 1},
    {"World.RawTime", kGlobalFloat, 1},
    {"CloudShadows.Texture", kGlobalTexture, 1},
    {"FogOfWar.Texture", kGlobalTexture, 1},
    {"FogOfWar.Height", kGlobalFloat, 1},
    {"Shadowing0.mMap", kGlobalTexture, 1},
    {"Shadowing0.mVSM_M1", kGlobalTexture, 1},
    {"Shadowing0.mVSM_M2", kGlobalTexture, 1},
    {"Shadowing0.mMask", kGlobalTexture, 1},
    {"Shadowing1.mMap", kGlobalTexture, 1},
    {"Shadowing1.mVSM_M1", kGlobalTexture, 1},
    {"Shadowing1.mVSM_M2", kGlobalTexture, 1},
    {"Shadowing1.mMask", kGlobalTexture, 1},
    {"Lightmapping.mMap", kGlobalTexture, 1},
    {"Lightmapping.mIntensity", kGlobalFloat, 1},
    {"Material.Diffuse", kGlobalFloat, 1},
    {"Vegetation.mScaling", kGlobalFloat, 1},
    {"DepthBuffer.mMap", kGlobalTexture, 1},
    {"SurfaceLuminance.mMap", kGlobalTexture, 1},
    {"Camera.Near", kGlobalFloat, 1},
    {"Camera.Far", kGlobalFloat, 1},
    {nullptr, 0, 0},
};

// Array position equals texture id, and getDefaultMaskBindings relies on ids 1 and 2 being
// neighbours here.
BuiltinTextureBinding gBuiltinBindings[3] = {BuiltinTextureBinding(0), BuiltinTextureBinding(1),
                                             BuiltinTextureBinding(2)};

GlobalShaderParams* gpParams = nullptr;
GlobalShaderBuffer gBuffer;
bool gbDirty = false;

// A vec3 element takes four floats of space though only three are its components, so element 2 of
// a vec3 row starts 8 floats after element 0.
uint32_t strideOf(uint32_t type) { return type == kGlobalFloat ? 1 : type == kGlobalVec2 ? 2 : 4; }
uint32_t componentsOf(uint32_t type) { return type + 1; }

uint32_t roundUp(uint32_t value, uint32_t multiple) { return (value + multiple - 1) / multiple * multiple; }

// A light row with count 0, or still at -1, gets no storage, and so does a row of an unknown type.
bool hasStorage(const GlobalParamRow& row) { return row.mCount > 0 && row.mType <= kGlobalTexture; }

} // namespace

GlobalParamRow* getGlobalParamRows() { return gRows; }

void BuiltinTextureBinding::bind(uint32_t slot)
{
    if (Texture* texture = Backend::getBuiltinTexture(mId))
        Backend::bindTexture(slot, texture);
}

void BackendTextureBinding::bind(uint32_t slot)
{
    if (mpTexture)
        Backend::bindTexture(slot, mpTexture);
}

BuiltinTextureBinding* getDefaultTextureBinding() { return &gBuiltinBindings[0]; }
BuiltinTextureBinding* getDefaultMaskBindings() { return &gBuiltinBindings[1]; }

// Changes only the row definitions, not a table already laid out from them. Offsets are fixed in
// build while the element checks read the current count, so call this before build.
void setLightCounts(int32_t directional, int32_t omni)
{
    for (GlobalParamRow* row = gRows; row->mpName; ++row) {
        if (std::strncmp(row->mpName, "DirLight.", 9) == 0)
            row->mCount = directional;
        else if (std::strncmp(row->mpName, "OmniLight.", 10) == 0)
            row->mCount = omni;
    }
}

// Makes two independent layouts in one walk: float rows advance a cursor counted in floats,
// texture rows advance an index into the resource array. The table built last becomes the
// published one, but build doesn't make it the current table; initGlobalShaderParams does that.
GlobalShaderParams* GlobalShaderParams::build(GlobalParamRow* rows)
{
    auto* params = new GlobalShaderParams();
    params->mpRows = rows;
    while (rows[params->mRowCount].mpName)
        ++params->mRowCount;
    params->mpOffsets = new int32_t[params->mRowCount];
    uint32_t cursor = 0;
    uint32_t resources = 0;
    for (uint32_t i = 0; i < params->mRowCount; ++i) {
        const GlobalParamRow& row = rows[i];
        // Stays -1 for a row without storage, which the slot lookups take as a refusal.
        params->mpOffsets[i] = -1;
        if (!hasStorage(row))
            continue;
        const uint32_t count = uint32_t(row.mCount);
        switch (row.mType) {
        case kGlobalFloat:
            params->mpOffsets[i] = int32_t(cursor);
            cursor += count;
            break;
        case kGlobalVec2:
            // Pairs start on an even float and vec3 and vec4 rows on a multiple of four: a cursor
            // at 5 moves to 6 for a vec2 row and to 8 for a vec4 row.
            cursor = roundUp(cursor, 2);
            params->mpOffsets[i] = int32_t(cursor);
            cursor += 2 * count;
            break;
        case kGlobalVec3:
        case kGlobalVec4:
            cursor = roundUp(cursor, 4);
            params->mpOffsets[i] = int32_t(cursor);
            cursor += 4 * count;
            break;
        default:
            params->mpOffsets[i] = int32_t(resources);
            resources += count;
            break;
        }
    }
    // With light counts (1, 0) the built-in rows come to 136 floats, or 544 bytes, and 13
    // resources.
    params->mFloatCount = cursor;
    params->mResourceCount = resources;
    params->mpFloats = new float[cursor]();
    params->mpResources = new ResourceObject*[resources]();
    // The published buffer points at the table's own arrays instead of a copy, so later writes
    // show through it without publishing again.
    gBuffer = GlobalShaderBuffer{params->mpFloats, uint32_t(cursor * sizeof(float)), params->mpResources,
                                 resources};
    Backend::setPassBlock(gBuffer.mpFloats, gBuffer.mByteSize);
    gbDirty = true;
    return params;
}

// Ends with the object deleting itself, so the table must come from build and the pointer is dead
// afterwards. The resource objects themselves aren't deleted, only the array that refers to them.
void GlobalShaderParams::release()
{
    // Withdraws the block before its memory is freed, and only if it is this table's, so that
    // releasing an older table leaves a newer one published.
    if (gBuffer.mpFloats == mpFloats) {
        gBuffer = GlobalShaderBuffer{};
        Backend::setPassBlock(nullptr, 0);
    }
    if (gpParams == this)
        gpParams = nullptr;
    delete[] mpResources;
    delete[] mpFloats;
    delete[] mpOffsets;
    delete this;
}

int32_t GlobalShaderParams::indexOf(const char* name) const
{
    if (!name)
        return -1;
    for (uint32_t i = 0; i < mRowCount; ++i) {
        if (std::strcmp(mpRows[i].mpName, name) == 0)
            return int32_t(i);
    }
    return -1;
}

bool GlobalShaderParams::isResource(const char* name) const
{
    const int32_t row = indexOf(name);
    return row >= 0 && mpRows[row].mType == kGlobalTexture;
}

int32_t GlobalShaderParams::offsetOf(int32_t row) const
{
    return row >= 0 && uint32_t(row) < mRowCount ? mpOffsets[row] : -1;
}

// The offset test comes first because it also rejects an index outside the table, which makes the
// later reads of mpRows valid. The pointer leads into the live block, and a write through it
// doesn't raise the dirty flag.
float* GlobalShaderParams::floatSlot(int32_t row, uint32_t element) const
{
    if (offsetOf(row) < 0 || mpRows[row].mType == kGlobalTexture || element >= uint32_t(mpRows[row].mCount))
        return nullptr;
    return mpFloats + mpOffsets[row] + element * strideOf(mpRows[row].mType);
}

ResourceObject** GlobalShaderParams::resourceSlot(int32_t row, uint32_t element) const
{
    if (offsetOf(row) < 0 || mpRows[row].mType != kGlobalTexture || element >= uint32_t(mpRows[row].mCount))
        return nullptr;
    return mpResources + mpOffsets[row] + element;
}

float* GlobalShaderParams::floatPointer(const char* name, uint32_t element) const
{
    return floatSlot(indexOf(name), element);
}

// Returns false in every case so that a setter can return its result directly. A known row is
// remembered by one bit of a 64-bit mask, which the 54 rows fit; an unknown name is remembered in
// the set.
bool GlobalShaderParams::refuse(const char* name, int32_t row)
{
    bool first;
    if (row >= 0) {
        first = (mWarnedRows & (1ull << row)) == 0;
        mWarnedRows |= 1ull << row;
    } else {
        // A null name shares the entry of the empty string, since the set can't hold null.
        first = mWarnedNames.insert(name ? name : "").second;
    }
    if (first)
        KIV_LOG(Kiv::Base::kLogWarning, "Rasterizer: global shader parameter \"%s\" has no such storage",
                name ? name : "(null)");
    return false;
}

bool GlobalShaderParams::writeFloats(const char* name, int32_t row, uint32_t element, const float* value,
                                     uint32_t count)
{
    float* slot = floatSlot(row, element);
    // Fewer components than the row has are accepted and leave the rest as they were: setVec3
    // works on a vec4 row, while setVec4 on a vec3 row is refused.
    if (!slot || !value || count > componentsOf(mpRows[row].mType))
        return refuse(name, row);
    for (uint32_t i = 0; i < count; ++i) {
        // Writing the values already there leaves the flag alone, and a flag raised earlier stays
        // up.
        if (slot[i] != value[i])
            gbDirty = true;
        slot[i] = value[i];
    }
    return true;
}

bool GlobalShaderParams::setFloat(const char* name, uint32_t element, float value)
{
    return writeFloats(name, indexOf(name), element, &value, 1);
}

bool GlobalShaderParams::setVec2(const char* name, uint32_t element, const float* value)
{
    return writeFloats(name, indexOf(name), element, value, 2);
}

bool GlobalShaderParams::setVec3(const char* name, uint32_t element, const float* value)
{
    return writeFloats(name, indexOf(name), element, value, 3);
}

bool GlobalShaderParams::setVec4(const char* name, uint32_t element, const float* value)
{
    return writeFloats(name, indexOf(name), element, value, 4);
}

bool GlobalShaderParams::setVec4At(int32_t row, uint32_t element, const float* value)
{
    // Looks up the name only for the warning text; an index outside the table passes null instead.
    return writeFloats(row >= 0 && uint32_t(row) < mRowCount ? mpRows[row].mpName : nullptr, row, element, value, 4);
}

bool GlobalShaderParams::setResource(const char* name, uint32_t element, ResourceObject* resource)
{
    const int32_t row = indexOf(name);
    ResourceObject** slot = resourceSlot(row, element);
    if (!slot)
        return refuse(name, row);
    if (*slot != resource)
        gbDirty = true;
    *slot = resource;
    return true;
}

GlobalShaderParams* getGlobalShaderParams() { return gpParams; }
const GlobalShaderBuffer& getGlobalShaderBuffer() { return gBuffer; }
bool isGlobalShaderParamsDirty() { return gbDirty; }
void setGlobalShaderParamsDirty(bool dirty) { gbDirty = dirty; }

void setWorldTime(float delta)
{
    if (!gpParams)
        return;
    // The remainder carries over at the wrap: 99.75 plus 0.5 gives 0.25. Both clocks start at 0
    // because build zeroes the floats.
    if (float* time = gpParams->floatPointer("World.Time", 0))
        *time = std::fmod(*time + delta, kWorldTimeWrap);
    if (float* raw = gpParams->floatPointer("World.RawTime", 0))
        *raw = std::fmod(*raw + delta, kRawTimeWrap);
}

void initGlobalShaderParams()
{
    if (gpParams)
        return;
    // One directional light gives each DirLight row one element, while the OmniLight rows get no
    // storage and refuse writes.
    setLightCounts(1, 0);
    gpParams = GlobalShaderParams::build(gRows);
    static const char* const kWhite[] = {"CloudShadows.Texture", "FogOfWar.Texture",   "Lightmapping.mMap",
                                         "DepthBuffer.mMap",     "Shadowing0.mMap",    "Shadowing0.mVSM_M1",
                                         "Shadowing0.mVSM_M2",   "Shadowing1.mMap",    "Shadowing1.mVSM_M1",
                                         "Shadowing1.mVSM_M2"};
    // Together with the mask loop below, this gives each texture row a built-in binding, so none
    // is left null after start-up.
    for (const char* name : kWhite)
        gpParams->setResource(name, 0, getDefaultTextureBinding());
    for (const char* name : {"SurfaceLuminance.mMap", "Shadowing0.mMask", "Shadowing1.mMask"})
        gpParams->setResource(name, 0, getDefaultMaskBindings());
    const float fogColour[4] = {1.0f, 1.0f, 1.0f, 0.0f};
    const float black[3] = {0.0f, 0.0f, 0.0f};
    gpParams->setVec4("FogOfWar.Color", 0, fogColour);
    gpParams->setFloat("FogOfWar.Height", 0, 5.0f);
    gpParams->setFloat("Material.Diffuse", 0, 1.0f);
    gpParams->setFloat("Lightmapping.mIntensity", 0, 1.0f);
    gpParams->setFloat("Vegetation.mScaling", 0, 1.0f);
    gpParams->setVec3("Probe.FallbackColor", 0, black);
    gpParams->setVec3("Environment.Color", 0, black);
}

void releaseGlobalShaderParams()
{
    // release clears gpParams itself, which makes a second call do nothing and lets a later init
    // build a new table.
    if (gpParams)
        gpParams->release();
}

} // namespace Kiv::Rasterizer
