#pragma once
// The game's English texts for the length of a scope, loaded as the client
// loads its language (for worlds whose start-up leaves the language to the
// client). Test support only.
#include "Client/App/SolvaneClientLocalization.h"
#include "KivBase/Loc/Language.h"
#include "KivBase/Loc/Localization.h"

namespace Kiv::Testing {

struct EnglishTexts {
    EnglishTexts()
    {
        Kiv::Base::Localization::init();
        Kiv::Solvane::SolvaneClientLocalization::load(Kiv::Base::kLanguageEnglish);
    }
    ~EnglishTexts() { Kiv::Base::Localization::shutdown(); }
    EnglishTexts(const EnglishTexts&) = delete;
    EnglishTexts& operator=(const EnglishTexts&) = delete;
};

} // namespace Kiv::Testing
