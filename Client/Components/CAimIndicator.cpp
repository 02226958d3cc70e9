/*
 * Turns an ability's aim shape and sizes into the files of a reticle and holds that reticle above
 * the hero. The constructor creates the reticle child, setUp binds hero and ability and loads the
 * files, and update then moves the reticle every frame. The size helpers round free values to the
 * fixed steps that clip names are built from. The reticle is found through the child list at each
 * use, and the methods that draw with it leave early when there is none.
 */
#include "Client/Components/CAimIndicator.h"

#include "Client/Components/CReticleIndicator.h"
#include "Client/Components/ClientComponentRegistry.h"
#include "Common/Helpers/AbilityAimRange.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <cmath>
#include <cstdio>

namespace Kiv::Solvane {

uint32_t CAimIndicator::sTypeIndex = Kiv::Gameplay::kNoTypeIndex;

namespace {

constexpr const char* kCircleMesh = "build://UI/AimReticle/ReticleCircle/circleJoystickIndicator.mesh";
constexpr const char* kCircleSkeleton = "build://UI/AimReticle/ReticleCircle/circleJoystickIndicator.skeleton";
constexpr const char* kCircleClip = "build://UI/AimReticle/ReticleCircle/circleJoystickIndicator.R_%d_T_%d.anim";
constexpr const char* kLineConeMesh = "build://UI/AimReticle/ReticleLineCone/adaptableJoystickIndicator.mesh";
constexpr const char* kLineConeSkeleton =
    "build://UI/AimReticle/ReticleLineCone/adaptableJoystickIndicator.skeleton";
constexpr const char* kLineConeClip =
    "build://UI/AimReticle/ReticleLineCone/adaptableJoystickIndicator.W_%d_L_%d_S_%d.anim";

// Kept in ascending order: snapConeSpread takes a later entry only when it is strictly nearer,
// which is how a tie goes to the smaller spread.
constexpr int32_t kConeSpreads[] = {10, 20, 30, 40, 45, 60, 75, 90, 135, 180};

// Taking the array by reference makes sizeof the full buffer size rather than that of a pointer.
// snprintf cuts a longer name and still terminates it.
void copyName(char (&out)[ReticleFiles::kNameSize], const char* name) { std::snprintf(out, sizeof out, "%s", name); }

} // namespace

int32_t aimSizeCode(float value, float low, float high)
{
    // fmin and fmax prefer the number to a NaN: NaN becomes high.
    const float clamped = std::fmax(std::fmin(value, high), low);
    // For example, 2.3 within 1 to 20 gives 4.6 + 0.5 = 5.1, truncated to 5, so the code is 25;
    // 0.2 is raised to 1 first and gives 10.
    return 5 * int32_t(std::trunc(2.0f * clamped + 0.5f));
}

int32_t snapConeSpread(float angle)
{
    const float clamped = std::fmax(std::fmin(angle, 180.0f), 10.0f);
    int32_t chosen = kConeSpreads[0];
    float best = std::fabs(clamped - float(chosen));
    for (int32_t spread : kConeSpreads) {
        const float distance = std::fabs(clamped - float(spread));
        // An angle of 52.5 lies 7.5 from both 45 and 60. 45 is met first and 60 is not strictly
        // nearer, so 45 stays.
        if (distance < best) {
            best = distance;
            chosen = spread;
        }
    }
    return chosen;
}

bool reticleFilesFor(int32_t shape, float width, float angle, float radius, float range, ReticleFiles& out)
{
    // Cleared before the shape is tested, so a false answer cannot leave names from an earlier
    // call in the caller's struct.
    out = ReticleFiles{};
    if (shape == kAimIndicatorCircle) {
        // One code fills both numbers of the circle's clip: a radius of 3.2 gives 30 and the name
        // ends in R_30_T_30.anim.
        const int32_t r = aimSizeCode(radius, 1.0f, 20.0f);
        copyName(out.mMesh, kCircleMesh);
        copyName(out.mSkeleton, kCircleSkeleton);
        std::snprintf(out.mClip, sizeof out.mClip, kCircleClip, int(r), int(r));
        return true;
    }
    if (shape == kAimIndicatorLine || shape == kAimIndicatorCone) {
        // Lines and cones share a mesh and a clip pattern, with 0 for the size that does not
        // apply. A line of width 1.5 and range 10 gives W_15_L_100_S_0; a cone of 50 degrees and
        // range 6 gives W_0_L_60_S_45.
        const bool line = shape == kAimIndicatorLine;
        const int32_t w = line ? aimSizeCode(width, 1.0f, 4.0f) : 0;
        const int32_t l = aimSizeCode(range, 1.0f, 20.0f);
        const int32_t s = line ? 0 : snapConeSpread(angle);
        copyName(out.mMesh, kLineConeMesh);
        copyName(out.mSkeleton, kLineConeSkeleton);
        std::snprintf(out.mClip, sizeof out.mClip, kLineConeClip, int(w), int(l), int(s));
        return true;
    }
    return false;
}

void CAimIndicator::registerComponent()
{
    Kiv::Gameplay::ComponentRegistry* registry = clientRegistrationTarget();
    if (!registry)
        return;
    Kiv::Gameplay::registerComponentClass<CAimIndicator>(*registry, "CAimIndicator", 16);
    registry->setHandler(4, &CAimIndicator::update, false);
}

CAimIndicator::CAimIndicator() { Kiv::Gameplay::createComponent(this, CReticleIndicator::sTypeIndex); }

CReticleIndicator* CAimIndicator::reticle() const
{
    return static_cast<CReticleIndicator*>(Kiv::Gameplay::findChildOfType(this, CReticleIndicator::sTypeIndex));
}

void CAimIndicator::setUp(Kiv::Gameplay::CActor* hero, Kiv::Gameplay::CAbility* ability)
{
    // Hero and definition are stored before the reticle is looked up, so they are set even when
    // there is none to draw.
    mHero.set(hero);
    mpAbilityDefinition = ability ? ability->mpDefinition : nullptr;
    CReticleIndicator* drawn = reticle();
    if (!drawn)
        return;
    const Kiv::Gameplay::AbilityDefinition* definition = mpAbilityDefinition;
    ReticleFiles files;
    // A non-null definition implies a non-null ability, so the range is asked for only with a real
    // ability. It is read just once: a range that changes later does not alter the clip until
    // setUp runs again.
    if (definition && reticleFilesFor(definition->mAimIndicatorShape, definition->mAimIndicatorWidth,
                                      definition->mAimIndicatorAngle, definition->mAimIndicatorRadius,
                                      getAbilityAimRange(ability), files))
        drawn->load(files.mMesh, files.mSkeleton, files.mClip);
    drawn->show();
    drawn->playClip();
}

bool CAimIndicator::setVisible(int32_t visible)
{
    CReticleIndicator* drawn = reticle();
    if (!drawn || !drawn->mesh())
        return false;
    if (visible)
        drawn->show();
    else
        drawn->hide();
    return true;
}

void CAimIndicator::update(Kiv::Gameplay::Component* component)
{
    auto* indicator = static_cast<CAimIndicator*>(component);
    // A hero gone (or replaced in its slot) clears the handle; the reticle
    // keeps its last place.
    auto* hero = static_cast<Kiv::Gameplay::CActor*>(indicator->mHero.resolve());
    // The cast above relies on setUp, which stores a CActor in the handle.
    if (!hero)
        return;
    CReticleIndicator* drawn = indicator->reticle();
    if (!drawn)
        return;
    const Kiv::Math::Vector3 at = hero->getPosition();
    // Identity axes with the translation in the last four values, so the reticle does not turn or
    // scale with the hero. A hero at (3, 1, 5) with height 0.6 puts it at (3, 1.6, 5).
    const float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, at.x, at.y + indicator->mHeight, at.z, 1};
    drawn->setWorldTransform(matrix);
}

} // namespace Kiv::Solvane
