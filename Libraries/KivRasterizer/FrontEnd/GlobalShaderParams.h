#pragma once
// The global shader parameters every program sees: named rows of three- or
// four-float values, each an array of its own size. Three-float values sit
// in four-float slots (w 0). The light rows' sizes are set at renderer start:
// one directional light and no omni light.
#include <cstdint>
#include <vector>

namespace Kiv::Rasterizer {

// The light rows, in the order the light binder fills them.
inline constexpr const char* kDirectionalLightRows[] = {"DirLight.Dir", "DirLight.Color", "DirLight.Shadow"};
inline constexpr const char* kOmniLightRows[] = {"OmniLight.Position", "OmniLight.Color", "OmniLight.Shadow",
                                                 "OmniLight.Attenuation"};

class GlobalShaderParams {
public:
    static constexpr uint32_t kThreeFloats = 2;
    static constexpr uint32_t kFourFloats = 3;
    static constexpr uint32_t kMissing = 0xFFFFFFFFu;

    // The light and probe rows with the start sizes.
    GlobalShaderParams();

    // Sizes of the "DirLight.*" and "OmniLight.*" rows; values become zero.
    void setLightCounts(uint32_t directional, uint32_t omni);

    // The row's index, or kMissing.
    uint32_t indexOf(const char* name) const;
    // The row's array size; 0 for an unknown name.
    uint32_t arraySize(const char* name) const;
    // Four floats of one element; null for an unknown row or an element at
    // or beyond its size.
    const float* floatPointer(const char* name, uint32_t element) const;
    // False, writing nothing, where floatPointer would be null.
    bool setVec3(const char* name, uint32_t element, const float value[3]);
    bool setVec4(const char* name, uint32_t element, const float value[4]);

private:
    struct Row {
        uint32_t mNameHash;
        uint32_t mKind;
        std::vector<float> mValues; // four per element
    };
    Row* rowOf(const char* name);
    const Row* rowOf(const char* name) const;
    void addRow(const char* name, uint32_t kind, uint32_t size);
    void resizeRow(const char* name, uint32_t size);

    std::vector<Row> mRows;
};

// The process's global parameters.
GlobalShaderParams* getGlobalShaderParams();

} // namespace Kiv::Rasterizer
