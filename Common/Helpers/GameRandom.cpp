/*
 * Sends the game rules' draws through one function, draw, so that the optional log sees the raw
 * value before unit or pick reduces it.
 */
#include "Common/Helpers/GameRandom.h"

#include "KivBase/Log/Log.h"
#include "KivBase/Math/Random.h"

namespace Kiv::Solvane::GameRandom {

namespace {

DrawLog gpDrawLog = nullptr;

} // namespace

int draw()
{
    const int value = Kiv::Base::drawRandom();
    if (gpDrawLog)
        gpDrawLog(value);
    return value;
}

float unit() { return unitOf(draw()); }

int pick(int n)
{
    if (n < 1) {
        KIV_LOG(Kiv::Base::kLogError, "GameRandom::pick: nothing to pick from (%d choices)", n);
        return 0;
    }
    // A draw of 20 with n = 6 gives 2.
    return draw() % n;
}

void setDrawLog(DrawLog log) { gpDrawLog = log; }

} // namespace Kiv::Solvane::GameRandom
