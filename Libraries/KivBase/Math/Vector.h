/*
 * Defines three plain aggregates and, below them, the values of their named constants. The structs
 * have no constructors or default values, so a local declared without braces holds indeterminate
 * components, and brace initialisation depends on the order of the members. The constants are
 * inline, which lets every source file include their definitions and still share one object for
 * each.
 */
#pragma once
// Plain two-, three- and four-component float vectors and their shared
// constants. The constants are constant-initialised, so they hold their values
// before any other static initialiser runs.
#include <limits>

namespace Kiv::Math {

struct Vector2 {
    float x;
    float y;

    // Declared const here and defined constexpr after the struct, because a type is still
    // incomplete inside its own body and cannot have constexpr members of itself there.
    static const Vector2 kZero;
    static const Vector2 kOne;
    static const Vector2 kHalf;
    static const Vector2 kSmallest; // smallest normal float (2^-126)
    static const Vector2 kLargest;  // largest finite float
    static const Vector2 kUnitX;
    static const Vector2 kUnitY;
    // The named directions take y as up: kUp equals kUnitY and kRight equals kUnitX.
    static const Vector2 kDown;
    static const Vector2 kUp;
    static const Vector2 kLeft;
    static const Vector2 kRight;
};

struct Vector3 {
    float x;
    float y;
    float z;

    static const Vector3 kZero;
    static const Vector3 kOne;
    // Tiny but positive in each component, as in Vector2. It is not the most negative value, so a
    // search for a maximum over negative numbers cannot start from it.
    static const Vector3 kSmallest;
    static const Vector3 kLargest;
    static const Vector3 kUnitX;
    static const Vector3 kUnitY;
    static const Vector3 kUnitZ;
};

struct Vector4 {
    float x;
    float y;
    float z;
    float w;

    // w is 0 too, so a matrix product ignores the translation for this vector; kUnitW is the
    // origin as a point.
    static const Vector4 kZero;
    static const Vector4 kOne;
    static const Vector4 kSmallest;
    static const Vector4 kLargest;
    static const Vector4 kUnitX;
    static const Vector4 kUnitY;
    static const Vector4 kUnitZ;
    static const Vector4 kUnitW;
};

// Pins the structs to tightly packed floats; a new member or padding stops the build here.
static_assert(sizeof(Vector2) == 8 && sizeof(Vector3) == 12 && sizeof(Vector4) == 16);

namespace Detail {
// For floating-point types min() is the smallest positive normal value; the most negative finite
// one is -kMaxFloat.
constexpr float kMinFloat = std::numeric_limits<float>::min();
constexpr float kMaxFloat = std::numeric_limits<float>::max();
} // namespace Detail

inline constexpr Vector2 Vector2::kZero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::kOne{1.0f, 1.0f};
inline constexpr Vector2 Vector2::kHalf{0.5f, 0.5f};
inline constexpr Vector2 Vector2::kSmallest{Detail::kMinFloat, Detail::kMinFloat};
inline constexpr Vector2 Vector2::kLargest{Detail::kMaxFloat, Detail::kMaxFloat};
inline constexpr Vector2 Vector2::kUnitX{1.0f, 0.0f};
inline constexpr Vector2 Vector2::kUnitY{0.0f, 1.0f};
inline constexpr Vector2 Vector2::kDown{0.0f, -1.0f};
inline constexpr Vector2 Vector2::kUp{0.0f, 1.0f};
inline constexpr Vector2 Vector2::kLeft{-1.0f, 0.0f};
inline constexpr Vector2 Vector2::kRight{1.0f, 0.0f};

inline constexpr Vector3 Vector3::kZero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::kOne{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Vector3::kSmallest{Detail::kMinFloat, Detail::kMinFloat, Detail::kMinFloat};
inline constexpr Vector3 Vector3::kLargest{Detail::kMaxFloat, Detail::kMaxFloat, Detail::kMaxFloat};
inline constexpr Vector3 Vector3::kUnitX{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::kUnitY{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::kUnitZ{0.0f, 0.0f, 1.0f};

inline constexpr Vector4 Vector4::kZero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::kOne{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Vector4 Vector4::kSmallest{Detail::kMinFloat, Detail::kMinFloat, Detail::kMinFloat, Detail::kMinFloat};
inline constexpr Vector4 Vector4::kLargest{Detail::kMaxFloat, Detail::kMaxFloat, Detail::kMaxFloat, Detail::kMaxFloat};
inline constexpr Vector4 Vector4::kUnitX{1.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::kUnitY{0.0f, 1.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::kUnitZ{0.0f, 0.0f, 1.0f, 0.0f};
inline constexpr Vector4 Vector4::kUnitW{0.0f, 0.0f, 0.0f, 1.0f};

} // namespace Kiv::Math
