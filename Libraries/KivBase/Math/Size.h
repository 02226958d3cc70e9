#pragma once
// A width and a height, both 0 in a new size.
namespace Kiv::Base {

struct Size {
    float mWidth = 0.0f;
    float mHeight = 0.0f;

    friend bool operator==(Size a, Size b) { return a.mWidth == b.mWidth && a.mHeight == b.mHeight; }
};

} // namespace Kiv::Base
