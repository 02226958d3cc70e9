#include "Common/Components/CSolvaneResponderDelegate.h"

#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Solvane {

uint32_t CSolvaneResponderDelegate::sTypeIndex = Kiv::Gameplay::kNoTypeIndex;

uint64_t CSolvaneResponderDelegate::addCriteria(Kiv::Gameplay::CResponder&, Kiv::Gameplay::ResponseFactSet&,
                                                const Kiv::Gameplay::ResponseCompletion&)
{
    return 0;
}

} // namespace Kiv::Solvane
