#include "KivRasterizer/FrontEnd/GlobalShaderParams.h"

#include "KivBase/Hash/Fnv1a.h"

#include <cstring>

namespace Kiv::Rasterizer {

namespace {

uint32_t hashName(const char* name) { return Kiv::Base::hashFnv1a(name); }

} // namespace

GlobalShaderParams::GlobalShaderParams()
{
    addRow("Probe.Samples", kFourFloats, 6);
    addRow("Probe.FallbackColor", kFourFloats, 1);
    for (const char* name : kDirectionalLightRows)
        addRow(name, kThreeFloats, 1);
    for (const char* name : kOmniLightRows)
        addRow(name, kThreeFloats, 0);
}

void GlobalShaderParams::setLightCounts(uint32_t directional, uint32_t omni)
{
    for (const char* name : kDirectionalLightRows)
        resizeRow(name, directional);
    for (const char* name : kOmniLightRows)
        resizeRow(name, omni);
}

uint32_t GlobalShaderParams::indexOf(const char* name) const
{
    const Row* row = rowOf(name);
    return row ? static_cast<uint32_t>(row - mRows.data()) : kMissing;
}

uint32_t GlobalShaderParams::arraySize(const char* name) const
{
    const Row* row = rowOf(name);
    return row ? static_cast<uint32_t>(row->mValues.size() / 4) : 0;
}

const float* GlobalShaderParams::floatPointer(const char* name, uint32_t element) const
{
    const Row* row = rowOf(name);
    if (!row || element >= row->mValues.size() / 4)
        return nullptr;
    return row->mValues.data() + element * 4;
}

bool GlobalShaderParams::setVec3(const char* name, uint32_t element, const float value[3])
{
    const float four[4] = {value[0], value[1], value[2], 0.0f};
    return setVec4(name, element, four);
}

bool GlobalShaderParams::setVec4(const char* name, uint32_t element, const float value[4])
{
    Row* row = rowOf(name);
    if (!row || element >= row->mValues.size() / 4)
        return false;
    std::memcpy(row->mValues.data() + element * 4, value, 4 * sizeof(float));
    return true;
}

GlobalShaderParams::Row* GlobalShaderParams::rowOf(const char* name)
{
    return const_cast<Row*>(static_cast<const GlobalShaderParams*>(this)->rowOf(name));
}

const GlobalShaderParams::Row* GlobalShaderParams::rowOf(const char* name) const
{
    if (!name)
        return nullptr;
    const uint32_t hash = hashName(name);
    for (const Row& row : mRows) {
        if (row.mNameHash == hash)
            return &row;
    }
    return nullptr;
}

void GlobalShaderParams::addRow(const char* name, uint32_t kind, uint32_t size)
{
    mRows.push_back(Row{hashName(name), kind, std::vector<float>(size * 4, 0.0f)});
}

void GlobalShaderParams::resizeRow(const char* name, uint32_t size)
{
    if (Row* row = rowOf(name))
        row->mValues.assign(size * 4, 0.0f);
}

GlobalShaderParams* getGlobalShaderParams()
{
    static GlobalShaderParams sParams;
    return &sParams;
}

} // namespace Kiv::Rasterizer
