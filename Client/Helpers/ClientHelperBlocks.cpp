#include "Client/Helpers/ClientHelperBlocks.h"

#include "Common/Blocks/AnnouncementBlocks.h"
#include "KivGameplay/Client/Presentation/PresentationLog.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane {

namespace {

LB_TutorialAnalytics::Sender gTutorialSender = nullptr;

const char* textOr(const char* text) { return text ? text : ""; }

} // namespace

void AB_ControlMusic::update(Kiv::Gameplay::TimelineContext& context)
{
    AnnouncementBlocks::controlMusic(mParams, context, false, nullptr);
}

int32_t BB_ControlMusic::execute(Kiv::Gameplay::EvalContext& context)
{
    AnnouncementBlocks::controlMusic(mParams, context, false, nullptr);
    return 1;
}

void BB_DisplayBuffCounter::apply(Kiv::Gameplay::EvalContext&)
{
    Kiv::Gameplay::PresentationLog::note("buff counter show %s", textOr(mParams.mpAttachmentName));
}

void BB_DisplayBuffCounter::remove(Kiv::Gameplay::EvalContext&)
{
    Kiv::Gameplay::PresentationLog::note("buff counter hide %s", textOr(mParams.mpAttachmentName));
}

void BB_HighlightHUDElement::apply(Kiv::Gameplay::EvalContext&)
{
    Kiv::Gameplay::PresentationLog::note("hud highlight on %08x", mParams.mElementId);
}

void BB_HighlightHUDElement::remove(Kiv::Gameplay::EvalContext&)
{
    Kiv::Gameplay::PresentationLog::note("hud highlight off %08x", mParams.mElementId);
}

void LB_TutorialAnalytics::setSender(Sender sender) { gTutorialSender = sender; }

uint32_t LB_TutorialAnalytics::execute(Kiv::Gameplay::LevelLogicRunContext&)
{
    Kiv::Gameplay::PresentationLog::note("tutorial analytics %d %s %s %s %s", mParams.mMode,
                                         textOr(mParams.mpCategory), textOr(mParams.mpStep),
                                         textOr(mParams.mpStatus), textOr(mParams.mpVersion));
    if (gTutorialSender)
        gTutorialSender(mParams);
    return 1;
}

} // namespace Kiv::Solvane
