/*
 * Checks what typed numbers and typed texts evaluate to for their different kinds: unset,
 * constant, callback, variable and unknown. The fixture spawns a level, an owner and a carrier
 * whose shot is launched by that owner, so callbacks and variable reads have real objects behind
 * them. A test first stores values in the variable tables of the shot or the level, then walks a
 * table of cases and compares the result with the expected one. Shots, scripts and level logic
 * runs have their own context types, so the tests build the matching context before evaluating.
 */
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Strings/BoundedCopy.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Session/ScriptMemoryResolver.h"
#include "Testing/Scenarios/ActorScene.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/TypedText.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

using namespace Kiv::Gameplay;

namespace {

// Tells the two inputs apart: 2.5 means an extra actor arrived, anything else is the context's own
// value. The case below passes no extra and so expects 0.75, the number given to init.
ValueWord shotExtra(ShotContext& context, CActor* extra)
{
    return ValueWord::ofFloat(extra ? 2.5f : context.mValue);
}
ValueWord shotOnly(ShotContext& context) { return ValueWord::ofFloat(context.mFactor); }
// The sign shows whether an owner was passed. The case that uses it gives a null extra actor and
// expects 1, so the owner has to come from the shot.
ValueWord ownerFlag(CActor* owner) { return ValueWord::ofFloat(owner ? 1.0f : -1.0f); }
// The first word carries the hash that evaluateUInt32 returns; the second stays 0. The other two
// name callbacks return different patterns, so a mixed-up call shape shows in the result.
ValueWord nameOf(EvalContext&, CActor*) { return {0xfeedbeef, 0}; }
ValueWord nameOfContext(EvalContext&) { return {0xabcdef01, 0}; }
ValueWord nameOfOwner(CActor*) { return {0x13572468, 0}; }

// With a capacity of 6 strncpy writes "hello " and no zero byte, so the terminator has to come
// from the caller. The short buffer check at the end of TextByKind depends on this.
void writeGreeting(LevelLogicRunContext&, char* out, uint32_t capacity)
{
    std::strncpy(out, "hello there", capacity); // may leave it unterminated
}

class TypedValueEvaluationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests use the pointers
        // below without checking them again.
        ASSERT_TRUE(mScene.loaded());
        mpLevel = static_cast<CLevel*>(spawnComponent(CLevel::sTypeIndex, nullptr));
        mpOwner = mScene.spawnStandard("TvActor");
        CActor* carrier = mScene.spawnStandard("TvActor");
        ASSERT_TRUE(mpLevel && mpOwner && carrier);
        // The shot is a component of the carrier, while the launch below names mpOwner, a
        // different actor, as the one behind it.
        mpShot = static_cast<CShot*>(createComponent(carrier, CShot::sTypeIndex));
        ASSERT_NE(mpShot, nullptr);
        mpShot->launchToLocation(0, mpOwner, mpOwner, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, nullptr);
    }

    // Writes a raw value under the hash, creating the slot when it is missing. T must be trivially
    // copyable and no larger than BehaviorMemory::kValueSize, as the bytes go straight into the
    // slot.
    template <class T>
    void store(BehaviorMemory& table, uint32_t hash, const T& value)
    {
        void* slot = table.find(hash, true);
        ASSERT_NE(slot, nullptr);
        // Clears the whole slot before the copy, so a 4-byte float leaves zeros behind it and not
        // bytes from an earlier value.
        std::memset(slot, 0, BehaviorMemory::kValueSize);
        std::memcpy(slot, &value, sizeof(value));
    }

    // The name has to match the one SetUp passes to spawnStandard.
    Kiv::Testing::ActorScene mScene{{{"TvActor", 0.5f, {}, {}, ""}}};
    CLevel* mpLevel = nullptr;
    CActor* mpOwner = nullptr;
    CShot* mpShot = nullptr;
};

// Lets a case table build a value in a single expression, although the setters work on an existing
// object.
TypedValue32 with(const std::function<void(TypedValue32&)>& setup)
{
    TypedValue32 value;
    setup(value);
    return value;
}

} // namespace

TEST_F(TypedValueEvaluationTest, ShotFloatByKind)
{
    // The two tables use different keys, so a read from the wrong one is visible: 0x11 holds -1.25
    // in the level, yet the shot is expected to give 0 for it.
    store(mpShot->mVariables, 0x10, 6.5f);
    store(mpLevel->mVariables, 0x11, -1.25f);
    auto context = std::make_unique<ShotContext>();
    context->init(mpShot, 0.75f);
    struct Case {
        const char* name;
        TypedValue32 value;
        CActor* extra;
        float expected;
    };
    // The unary plus turns a lambda without captures into a plain function pointer. The plain
    // callback case also passes an extra actor, which a function without parameters cannot
    // receive.
    const Case cases[] = {
        {"none", TypedValue32(), nullptr, 0.0f},
        {"constant", makeFloatValue(3.5f), nullptr, 3.5f},
        {"callback 2", with([](TypedValue32& v) { v.setCallback(+[]() { return ValueWord::ofFloat(2.5f); }); }), mpOwner,
         2.5f},
        {"owner", with([](TypedValue32& v) { v.setCallback(&ownerFlag); }), nullptr, 1.0f},
        {"context", with([](TypedValue32& v) { v.setCallback(&shotOnly); }), nullptr, 0.65f},
        {"callback 5", with([](TypedValue32& v) { v.setCallback(&shotExtra); }), nullptr, 0.75f},
        {"own variable", with([](TypedValue32& v) { v.setVariable(0x10, kScopeOwnerVariables); }), nullptr, 6.5f},
        // A shot reads its own variables whatever the scope byte says.
        {"level scope reads own", with([](TypedValue32& v) { v.setVariable(0x11, kScopeLevel); }), nullptr, 0.0f},
        {"missing variable", with([](TypedValue32& v) { v.setVariable(0x12, kScopeLevel); }), nullptr, 0.0f},
        {"other scope reads own", with([](TypedValue32& v) { v.setVariable(0x10, 77); }), nullptr, 6.5f},
        {"unknown kind", with([](TypedValue32& v) { v.setKind(8); }), nullptr, 0.0f},
    };
    // Exact float comparison works here because the values are passed through and not computed.
    // The case name is added to the message, since all cases fail on the same line.
    for (const Case& c : cases)
        EXPECT_EQ(c.value.evaluateFloatInShot(*context, c.extra), c.expected) << c.name;
}

TEST_F(TypedValueEvaluationTest, NameHashByKind)
{
    // Stored in the level's table under 0x21. The missing case asks for 0x22 in the same scope and
    // must get 0.
    store(mpLevel->mVariables, 0x21, uint32_t(0x600d600d));
    auto context = std::make_unique<EvalContext>();
    // The context is started from an actor here, not from a buff, and the level scope still has to
    // resolve.
    context->init(mpOwner);
    struct Case {
        const char* name;
        TypedValue32 value;
        uint32_t expected;
    };
    const Case cases[] = {
        {"none", TypedValue32(), 0},
        {"constant", with([](TypedValue32& v) { v.setConstant(0x11223344); }), 0x11223344},
        {"callback 2", with([](TypedValue32& v) { v.setCallback(+[]() { return ValueWord{0xfeedbeef, 0}; }); }),
         0xfeedbeef},
        {"owner", with([](TypedValue32& v) { v.setCallback(&nameOfOwner); }), 0x13572468},
        {"context", with([](TypedValue32& v) { v.setCallback(&nameOfContext); }), 0xabcdef01},
        {"callback 5", with([](TypedValue32& v) { v.setCallback(&nameOf); }), 0xfeedbeef},
        {"variable", with([](TypedValue32& v) { v.setVariable(0x21, kScopeLevel); }), 0x600d600d},
        {"missing", with([](TypedValue32& v) { v.setVariable(0x22, kScopeLevel); }), 0},
        {"unknown kind", with([](TypedValue32& v) { v.setKind(7); }), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value.evaluateUInt32(*context, nullptr), c.expected) << c.name;
}

TEST_F(TypedValueEvaluationTest, TextByKind)
{
    // The array is 16 bytes with zeros after the text, and store copies all of it, so the slot
    // holds a terminated string.
    char stored[16] = "level text";
    store(mpLevel->mVariables, 0x31, stored);
    char full[16];
    std::memset(full, 'x', sizeof(full)); // a slot without a terminator
    // Reading this slot must stop after 16 characters by size, as there is no zero byte to stop
    // at; the full slot case expects exactly 16 times 'x'.
    store(mpLevel->mVariables, 0x32, full);
    auto run = std::make_unique<LevelLogicRunContext>();

    struct Case {
        const char* name;
        std::function<void(TypedText&)> setup;
        std::string expected;
    };
    const TypedText::TextFn greeting = &writeGreeting;
    const TypedText::PlainTextFn plain = [](char* out, uint32_t capacity) { Kiv::Base::strCopy(out, capacity, "plain"); };
    // setSource takes the callback as a 64-bit number, so the pointer's bytes are copied into one.
    // Starting from 0 keeps the upper bytes defined where pointers are narrower.
    uint64_t plainSource = 0;
    std::memcpy(&plainSource, &plain, sizeof(plain));
    uint64_t greetingSource = 0;
    std::memcpy(&greetingSource, &greeting, sizeof(greeting));
    // Kinds 3, 4 and 5 share one function signature for text, so the same greeting source serves
    // all three; the plain kind needs the function without a context. Scope 99 names no table and
    // gives an empty text, even though key 0x31 exists in the level.
    const Case cases[] = {
        {"none", [](TypedText&) {}, ""},
        {"constant", [](TypedText& t) { t.setConstant("a constant"); }, "a constant"},
        {"callback 2", [&](TypedText& t) { t.setSource(kValueCallbackPlain, plainSource); }, "plain"},
        {"callback 3", [&](TypedText& t) { t.setSource(kValueCallbackOwner, greetingSource); }, "hello there"},
        {"callback 4", [&](TypedText& t) { t.setSource(kValueCallbackContext, greetingSource); }, "hello there"},
        {"callback 5", [&](TypedText& t) { t.setSource(kValueCallbackContextExtra, greetingSource); }, "hello there"},
        {"variable", [](TypedText& t) { t.setVariable(0x31, kRunTargetLevel); }, "level text"},
        {"full slot", [](TypedText& t) { t.setVariable(0x32, kRunTargetLevel); }, std::string(16, 'x')},
        {"missing variable", [](TypedText& t) { t.setVariable(0x33, kRunTargetLevel); }, ""},
        {"missing table", [](TypedText& t) { t.setVariable(0x31, 99); }, ""},
        {"unknown kind", [&](TypedText& t) { t.setSource(9, greetingSource); }, ""},
    };
    for (const Case& c : cases) {
        TypedText text;
        c.setup(text);
        char out[32];
        // The filler makes a missing terminator show up: an empty result must come from a zero
        // byte that evaluate wrote, not from a buffer that happened to be zero.
        std::memset(out, '?', sizeof(out));
        const uint32_t length = text.evaluate(*run, out, sizeof(out));
        EXPECT_EQ(std::string(out), c.expected) << c.name;
        // The returned length does not count the terminator.
        EXPECT_EQ(length, c.expected.size()) << c.name;
    }
    // Short buffers stay terminated.
    TypedText text;
    text.setSource(kValueCallbackContext, greetingSource);
    char small[6];
    // Six bytes hold five characters and the terminator, so "hello there" is cut to "hello" and
    // the length is that of the cut text.
    EXPECT_EQ(text.evaluate(*run, small, sizeof(small)), 5u);
    EXPECT_STREQ(small, "hello");
    text.setConstant("longer than six");
    // Constants are cut in the same way as callback text: 15 characters become 5.
    EXPECT_EQ(text.evaluate(*run, small, sizeof(small)), 5u);
    // A capacity of 0 leaves no room even for the terminator, and the reported length is 0.
    EXPECT_EQ(text.evaluate(*run, small, 0), 0u);
}
