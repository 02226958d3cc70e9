// The delegate list: no duplicates, removal by moving the last one into the
// hole, and raises over a copy, so changes made by a listener during a raise
// count from the next raise.
#include "KivBase/Events/Delegate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Base {
namespace {

// The object behind the delegates in these tests: listeners append to mCalls, while mpList and
// mToAdd must be set beforehand by tests whose listeners change the list.
struct Heard {
    std::vector<std::string> mCalls;
    DelegateList* mpList = nullptr;
    Delegate mToAdd;

    static void named(void* object, const void* value, const void*, const void*, const void*);
};

void record(const Delegate* self, const void* value, const void*, const void*, const void*)
{
    auto* heard = static_cast<Heard*>(self->mpObject);
    // A raise without a value is written as -1. The tag comes from the context word, so tag "b"
    // with 7 gives "b 7".
    heard->mCalls.push_back(std::string(static_cast<const char*>(self->mpContext)) + " " +
                            std::to_string(value ? *static_cast<const int*>(value) : -1));
}

// Removes itself, then records.
void removeSelf(const Delegate* self, const void* value, const void* a1, const void* a2, const void* a3)
{
    // record still reads self after this removal, so self must not lie in storage that the removal
    // overwrites.
    static_cast<Heard*>(self->mpObject)->mpList->remove(*self);
    record(self, value, a1, a2, a3);
}

// Adds the heard's delegate, then records.
void addOther(const Delegate* self, const void* value, const void* a1, const void* a2, const void* a3)
{
    auto* heard = static_cast<Heard*>(self->mpObject);
    heard->mpList->add(heard->mToAdd);
    record(self, value, a1, a2, a3);
}

// Bound through bindFunction, so it gets the object itself instead of the delegate. The value is
// read without a null check.
void Heard::named(void* object, const void* value, const void*, const void*, const void*)
{
    static_cast<Heard*>(object)->mCalls.push_back("function " + std::to_string(*static_cast<const int*>(value)));
}

// Stores the tag pointer as it is, so the text must outlive the delegate.
Delegate tagged(Heard& heard, const char* tag, Delegate::Invoke invoke = &record)
{
    return Delegate{&heard, const_cast<char*>(tag), invoke};
}

TEST(DelegateList, AddsOnceRemovesByMovingTheLastAndRaisesInIndexOrder)
{
    Heard heard;
    DelegateList list;
    EXPECT_TRUE(list.add(tagged(heard, "a")));
    EXPECT_FALSE(list.add(tagged(heard, "a"))) << "all three words equal: the same delegate";
    EXPECT_TRUE(list.add(tagged(heard, "b")));
    EXPECT_TRUE(list.add(tagged(heard, "c")));
    EXPECT_TRUE(list.add(Delegate::bindFunction(&heard, &Heard::named)));
    EXPECT_TRUE(list.remove(tagged(heard, "a")));
    EXPECT_FALSE(list.remove(tagged(heard, "a")));
    const int value = 7;
    list.raise(&value);
    // Removing "a" from [a, b, c, named] moves named to index 0, which leaves [named, b, c].
    EXPECT_EQ(heard.mCalls, (std::vector<std::string>{"function 7", "b 7", "c 7"}))
        << "the last delegate took the removed one's place";
}

TEST(DelegateList, ChangesDuringARaiseCountFromTheNextRaise)
{
    Heard heard;
    DelegateList list;
    heard.mpList = &list;
    heard.mToAdd = tagged(heard, "late");
    list.add(tagged(heard, "leaver", &removeSelf));
    list.add(tagged(heard, "adder", &addOther));
    const int first = 1;
    list.raise(&first);
    EXPECT_EQ(heard.mCalls, (std::vector<std::string>{"leaver 1", "adder 1"}));
    heard.mCalls.clear();
    const int second = 2;
    list.raise(&second);
    // The first raise left [adder, late]. Here adder adds late again, which is refused as a
    // duplicate, so two calls remain.
    EXPECT_EQ(heard.mCalls, (std::vector<std::string>{"adder 2", "late 2"}));
}

TEST(DelegateList, AnEmptyListHoldsNoStorage)
{
    Heard heard;
    DelegateList list;
    list.raise();
    list.add(tagged(heard, "a"));
    list.remove(tagged(heard, "a"));
    EXPECT_TRUE(list.isEmpty());
    list.clear();
    // Emptiness is checked before clear, the missing block after it.
    EXPECT_EQ(list.begin(), nullptr) << "a cleared list keeps no block";
}

} // namespace
} // namespace Kiv::Base
