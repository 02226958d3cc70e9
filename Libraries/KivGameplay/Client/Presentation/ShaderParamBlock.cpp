/*
 * Works out a parameter's values and then its one destination. A team, taken from the bearer or
 * the record, selects a colour by side; without a team the record's own values are used. The
 * result goes either to the bearer's representation or to a level group.
 */
#include "KivGameplay/Client/Presentation/ShaderParamBlock.h"

#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Client/Presentation/CLevelRep.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivRasterizer/FrontEnd/ShaderParams.h"

#include <cstring>

namespace Kiv::Gameplay {

void BB_SetShaderParam::onExecute(EvalContext& context)
{
    CActor* bearer = context.getBearer();
    const uint32_t hash = mParams.parameterId();
    uint8_t team = CActor::kNoTeam;
    // The bearer's team takes precedence; the record's team is not evaluated then.
    if (mParams.mbIndexFromActor)
        team = bearer ? bearer->mTeam : CActor::kNoTeam;
    else if (mParams.mElementIndex.isSet())
        team = uint8_t(mParams.mElementIndex.evaluateByte(context, bearer));

    float values[ShaderParamParams::kMaxValues] = {};
    uint32_t count = 0;
    if (team == CActor::kNoTeam) {
        uint32_t words[ShaderParamParams::kMaxValues] = {};
        count = mParams.fillValues(&context, words);
        // The words hold float bit patterns, so they are copied rather than converted: 0x3f800000
        // must arrive as 1.0, not as 1065353216.
        std::memcpy(values, words, sizeof(float) * count);
    } else {
        const uint8_t local = ActorHelpers::getLocalTeam();
        if (local == CActor::kNoTeam)
            return;
        const bool ally = team == local;
        values[0] = ally ? 5.0f : 255.0f;
        values[1] = ally ? 50.0f : 0.0f;
        values[2] = ally ? 255.0f : 0.0f;
        count = 3;
    }

    if (mParams.mbApplyToAll) {
        CActorRep* rep = findChild<CActorRep>(bearer);
        if (rep && rep->mpShaderParams)
            rep->mpShaderParams->set(hash, count, values);
        // Returns even when no representation was found, so such a record does not fall through to
        // the level group.
        return;
    }
    // A level group, for a bearer whose flag lets it reach the groups.
    if (!mParams.mMeshId.isSet() || !bearer || !(getWorldFlags(bearer) & kReachesLevelGroups))
        return;
    if (CLevelRep* level = findWorldComponent<CLevelRep>())
        level->setGroupParam(mParams.mMeshId.evaluateUInt32(context, bearer), hash, count, values);
}

} // namespace Kiv::Gameplay
