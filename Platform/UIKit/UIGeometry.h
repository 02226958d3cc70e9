#pragma once
// Core Graphics' points, sizes and rectangles as UIKit hands them around, in
// points.

namespace Kiv::Platform {

struct CGPoint {
    double mX = 0.0;
    double mY = 0.0;
};

struct CGSize {
    double mWidth = 0.0;
    double mHeight = 0.0;
};

struct CGRect {
    double mX = 0.0;
    double mY = 0.0;
    double mWidth = 0.0;
    double mHeight = 0.0;

    bool operator==(const CGRect& other) const
    {
        return mX == other.mX && mY == other.mY && mWidth == other.mWidth && mHeight == other.mHeight;
    }
};

} // namespace Kiv::Platform
