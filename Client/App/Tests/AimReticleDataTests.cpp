// The shipped heroes' aim indicators: a host world on the build's Data/
// builds each hero through the server hero archetype and equips its
// abilities; every reticle an indicator loads (its mesh, skeleton and the
// clip of its size) is in the packed data, and each hero gets at least its
// special's indicator.
#include "Client/Components/CAimIndicator.h"
#include "Client/Helpers/SharedHelpers.h"
#include "Common/Actions/AbilitySlots.h"
#include "Common/Helpers/AbilityAimRange.h"
#include "Common/Helpers/Archetypes.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivBase/DataMgr/FileRead.h"
#include "KivVFS/FileSystem.h"
#include "Testing/HeroContent.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/RoleWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Hashed as they stand, asterisks included, to give the definition id of the spawn.
constexpr const char* kHeroes[] = {"*Zevrakin*", "*Jexamunde*",       "*Yuskavarin*",
                                   "*Praxton*",  "*UlveyDorsk_Hero*", "*Kettlejaw_Hero*"};

// The log capture is declared before the world, so it is there before the world is built and is
// destroyed after it.
class AimReticleData : public ::testing::Test {
protected:
    void SetUp() override
    {
        Kiv::Testing::RoleWorldOptions options;
        options.mbShippedData = true;
        mpWorld = std::make_unique<Kiv::Testing::RoleWorld>(Kiv::Solvane::GameRole::kHost, options);
        // A fatal failure here skips the test body, but TearDown still runs; resetting an empty
        // mpWorld there does nothing.
        ASSERT_TRUE(mpWorld->ready());
        Kiv::Testing::linkHeroContent();
    }
    void TearDown() override
    {
        // The world goes first, so that messages logged during its destruction are checked as
        // well.
        mpWorld.reset();
        // Nothing is missing: no reticle file is named in a warning.
        for (const Kiv::Testing::LoggedMessage& message : mLog.messages()) {
            EXPECT_LT(message.level, Kiv::Base::kLogError) << message.text;
            EXPECT_EQ(message.text.find("AimReticle"), std::string::npos) << message.text;
        }
    }

    Kiv::Testing::LogCapture mLog;
    std::unique_ptr<Kiv::Testing::RoleWorld> mpWorld;
};

} // namespace

// Works out for each ability slot which reticle files its definition asks for, then compares that
// with the indicators actually attached and reads each file from the packed data.
TEST_F(AimReticleData, EveryShippedHerosReticleFilesArePacked)
{
    Kiv::Gameplay::ArchetypeRegistry* registry = Kiv::Gameplay::getArchetypeRegistry();
    ASSERT_NE(registry, nullptr);
    for (const char* symbol : kHeroes) {
        SCOPED_TRACE(symbol);
        const Kiv::Gameplay::ActorSpawnParams params{
            {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, Kiv::Base::hashFnv1a(symbol)};
        auto* hero = Kiv::Gameplay::componentAs<Kiv::Gameplay::CActor>(
            registry->spawn(Kiv::Solvane::Archetype::kServerHero, &params, nullptr));
        ASSERT_NE(hero, nullptr);
        // Has to come before the slot loop, which counts the CAimIndicator children of each
        // ability.
        Kiv::Solvane::setUpAbilityIndicators(hero);
        auto* set = Kiv::Gameplay::findChild<Kiv::Gameplay::CAbilitySet>(hero);
        ASSERT_NE(set, nullptr);
        uint32_t indicators = 0;
        for (uint32_t slot = 0; slot < Kiv::Solvane::kAbilitySlotCount; ++slot) {
            // A slot may be empty or hold an ability without a definition; neither counts for or
            // against the hero.
            Kiv::Gameplay::CAbility* ability = set->findOwnAbility(Kiv::Solvane::abilitySlotHash(slot));
            if (!ability || !ability->mpDefinition)
                continue;
            const Kiv::Gameplay::AbilityDefinition& definition = *ability->mpDefinition;
            Kiv::Solvane::ReticleFiles files;
            // The result says whether the ability aims at all; the names in files are used only
            // when it is true.
            const bool aimed = Kiv::Solvane::reticleFilesFor(
                definition.mAimIndicatorShape, definition.mAimIndicatorWidth, definition.mAimIndicatorAngle,
                definition.mAimIndicatorRadius, Kiv::Solvane::getAbilityAimRange(ability), files);
            // Room for four, so that an indicator made twice gives a count of 2 and fails, where
            // an array of one could hide it.
            Kiv::Gameplay::Component* made[4];
            const uint32_t count =
                Kiv::Gameplay::childrenOfType(ability, Kiv::Solvane::CAimIndicator::sTypeIndex, made, 4);
            EXPECT_EQ(count, aimed ? 1u : 0u) << "slot " << slot;
            if (!aimed)
                continue;
            ++indicators;
            for (const char* file : {files.mMesh, files.mSkeleton, files.mClip}) {
                const Kiv::DataMgr::FileBytes bytes = Kiv::DataMgr::readWholeHashedFile(file);
                // A null address means the file could not be read. The buffer belongs to the
                // caller, so each successful read is paired with freeBuffer.
                EXPECT_NE(bytes.mpAddress, nullptr) << file;
                if (bytes.mpAddress)
                    Kiv::VFS::freeBuffer(bytes.mpAddress);
            }
        }
        // Without this a hero with no aimed ability would pass, since the file checks above would
        // never run.
        EXPECT_GE(indicators, 1u) << "the special aims";
        // Freed before the next spawn, so the heroes are tested one at a time in the same world.
        Kiv::Gameplay::freeComponentNow(hero);
    }
    // A size no clip was authored for is not in the data.
    const Kiv::DataMgr::FileBytes none = Kiv::DataMgr::readWholeHashedFile(
        "build://UI/AimReticle/ReticleCircle/circleJoystickIndicator.R_200_T_200.anim");
    // The counter-check to the reads above: it shows that a missing file does come back as null,
    // so their non-null results mean something.
    EXPECT_EQ(none.mpAddress, nullptr);
    if (none.mpAddress)
        Kiv::VFS::freeBuffer(none.mpAddress);
}
