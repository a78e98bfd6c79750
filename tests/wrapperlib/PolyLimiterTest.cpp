/*
 * Exercises a limiter that watches an instrument's polyphony parameter and writes its value back
 * down when the chosen voice count exceeds max_voices divided by the unison count. A typical test
 * builds a limiter from an XML element, binds it with SetInstrument and changes parameters through
 * a fake manager, whose recorded Perform calls show what the limiter wrote and under which change
 * source. Parameter values are normalised: item i of a list with n items has the value i / (n -
 * 1). The manager lives in the fixture, so limiters built in one test share its parameter values.
 */
#include "wrapperlib/src/actions/PolyLimiter.h"

#include "ParamActionTestSupport.h"

#include "common/LogCapture.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/ParamIds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Velmora::WrapperLib;
using namespace SolvaneTest;

namespace
{
// Ids in slot 0 with the internal flag set; slot 0 refuses a host-visible polyphony parameter, as
// BindingRules shows.
constexpr uint32_t Internal(uint32_t index)
{
    return ParamIds::MakeParamId(0, index, true);
}

constexpr uint32_t kPoly = Internal(10);     // 1, 2, 4, 8, 16 voices
constexpr uint32_t kUnison = Internal(11);   // 1, 2, 4 voices
constexpr uint32_t kUnisonOn = Internal(12);
constexpr uint32_t kZeroUnison = Internal(13); // 0, 2 voices
constexpr uint32_t kLimiter = Internal(20);  // "None", 1 ... 512
constexpr uint32_t kBudget = Internal(21);   // "None", 1 ... 1000
constexpr uint32_t kHostPoly = 5;            // host-visible

// Instruments of the family table: 6 is this instrument, 7 and 8 two others.
const char* kElement = R"(<poly_limiter>
    <instrument name="Solvane" max_voices="8" poly_param="Poly" unison_param="Unison" unison_on_param="UnisonOn"/>
    <instrument name="Duvarel" max_voices="32" budget="250"/>
    <instrument name="Fennick" max_voices="MAX" poly_param="Poly"/>
    </poly_limiter>)";

// "None" takes index 0, so the number n stands at index n and has the value n / count: 512 numbers
// make 513 items, and 32 voices are 32 / 512.
std::vector<std::string> NumberItems(int count)
{
    std::vector<std::string> items{"None"};
    for (int i = 1; i <= count; ++i)
        items.push_back(std::to_string(i));
    return items;
}

// Gives each test its own manager, so values and listeners do not carry over between tests. As a
// member it outlives the limiters local to a test body, which take themselves off its parameters
// when they are destroyed.
class PolyLimiterTest : public ::testing::Test
{
protected:
    // The elements refer to parameters by these names, not by id. The five polyphony items have
    // the values 0, 0.25, 0.5, 0.75 and 1, the three unison items 0, 0.5 and 1; the tests use them
    // as plain numbers.
    PolyLimiterTest()
    {
        manager.AddList(kPoly, "Poly", {"1", "2", "4", "8", "16"});
        manager.AddList(kUnison, "Unison", {"1", "2", "4"});
        manager.AddFloat(kUnisonOn, "UnisonOn");
        manager.AddList(kZeroUnison, "ZeroUnison", {"0", "2"});
        manager.AddList(kLimiter, "PolyLimiter", NumberItems(512));
        manager.AddList(kBudget, "PolyBudget", NumberItems(1000));
        manager.AddList(kHostPoly, "HostPoly", {"1", "2"});
        manager.AddFloat(Internal(30), "Flat");
    }

    // The element and its context end with this call, so the tests use the limiter after both are
    // gone. readSlot becomes the limiter's slot when the element has no slot_id.
    std::unique_ptr<PolyLimiter> Create(const std::string& xml, uint32_t readSlot = 0)
    {
        ActionElement element(xml);
        // Lets max_voices="MAX" in kElement resolve to 0, which means no limit.
        element.context.mNumericConstants["MAX"] = 0;
        return PolyLimiter::Create(element.Root(), readSlot, &manager, element.context);
    }

    // Writes as the host, because the limiter ignores a change that carries its own source.
    void Set(uint32_t id, float value) { manager.Change(id, value, ChangeSource::kHost); }

    FakeParamManager manager;
};
}

TEST_F(PolyLimiterTest, PolyphonyComesDownToTheLargestItemWithinTheLimit)
{
    auto limiter = Create(kElement);
    const uint32_t own = limiter->GetChangeSource();
    EXPECT_GE(own, ChangeSource::kFirstListener);
    limiter->SetInstrument(6);
    // Drops whatever binding wrote, leaving only the writes caused by the two changes below.
    manager.mCalls.clear();

    Set(kPoly, 1.0f); // 16 voices with a limit of 8: the item 8
    EXPECT_EQ(manager.Value(kPoly), 0.75f);
    Set(kPoly, 0.5f); // 4 voices fit, but differ from what was applied last: written again
    EXPECT_EQ(manager.Performs(), (std::vector<FakeParamManager::Call>{Perform(own, kPoly, 0.75f),
                                                                      Perform(own, kPoly, 0.5f)}));
}

// The last applied value alone is not enough to skip a write: after the second choice the limit is
// 0.75 as before, but the parameter stands at 1.0 again.
TEST_F(PolyLimiterTest, TheSameTooHighChoiceIsLimitedEveryTime)
{
    auto limiter = Create(kElement);
    limiter->SetInstrument(6);
    Set(kPoly, 1.0f);
    EXPECT_EQ(manager.Value(kPoly), 0.75f);
    Set(kPoly, 1.0f); // the limit applied is the last one written, but the choice is over it again
    EXPECT_EQ(manager.Value(kPoly), 0.75f);
    manager.mCalls.clear();
    Set(kPoly, 0.75f); // at the limit already: nothing to write
    EXPECT_TRUE(manager.Performs().empty());
}

// The limit is 8 over the unison count, which matters only while the switch is at 0.5 or more.
// Unison 4 on gives 8 / 4 = 2 voices, the item at index 1, so 0.25; switched off, the same unison
// leaves 8 voices, 0.75.
TEST_F(PolyLimiterTest, UnisonDividesTheLimit)
{
    struct Case
    {
        const char* what;
        float unison;   // item of the unison count
        float unisonOn; // the switch
        float chosen;   // polyphony chosen
        float applied;
    };
    const Case cases[] = {
        {"unison 2 on: limit 4", 0.5f, 1.0f, 0.75f, 0.5f},
        {"unison 4 on: limit 2", 1.0f, 1.0f, 1.0f, 0.25f},
        {"unison 4 off: limit 8", 1.0f, 0.0f, 1.0f, 0.75f},
        {"switch exactly at half is on", 0.5f, 0.5f, 1.0f, 0.5f},
    };
    for (const Case& c : cases)
    {
        auto limiter = Create(kElement);
        // Both unison parameters are set before SetInstrument, so the limiter has to pick up their
        // current values when it binds, not just later changes.
        Set(kUnison, c.unison);
        Set(kUnisonOn, c.unisonOn);
        limiter->SetInstrument(6);
        Set(kPoly, c.chosen);
        EXPECT_EQ(manager.Value(kPoly), c.applied) << c.what;
    }
}

TEST_F(PolyLimiterTest, TurningUnisonOnLimitsAtOnce)
{
    auto limiter = Create(kElement);
    Set(kUnison, 0.5f);
    limiter->SetInstrument(6);
    Set(kPoly, 0.75f); // 8 voices, unison off
    EXPECT_EQ(manager.Value(kPoly), 0.75f);
    manager.mCalls.clear();
    // No new polyphony is chosen here: the switch alone halves the limit to 4, and the standing 8
    // voices come down to 0.5 in a single write.
    Set(kUnisonOn, 1.0f);
    EXPECT_EQ(manager.Performs(),
              (std::vector<FakeParamManager::Call>{Perform(limiter->GetChangeSource(), kPoly, 0.5f)}));
}

// Without a limit the 16 voices stay, yet the value is still written once under the limiter's
// source.
TEST_F(PolyLimiterTest, NoLimitWithoutMaximumVoices)
{
    auto limiter = Create(kElement);
    limiter->SetInstrument(8); // max_voices 0
    manager.mCalls.clear();
    Set(kPoly, 1.0f);
    EXPECT_EQ(manager.Value(kPoly), 1.0f);
    EXPECT_EQ(manager.Performs(),
              (std::vector<FakeParamManager::Call>{Perform(limiter->GetChangeSource(), kPoly, 1.0f)}));
}

// This instrument names no poly_param, so the limits go to two other parameters: first the budget,
// 250 / 1000, then the voices, 32 / 512. The comparison covers that order too.
TEST_F(PolyLimiterTest, InstrumentWithoutPolyphonyParameterTellsTheEngine)
{
    auto limiter = Create(kElement);
    const uint32_t own = limiter->GetChangeSource();
    limiter->SetInstrument(7);
    EXPECT_EQ(manager.Performs(), (std::vector<FakeParamManager::Call>{Perform(own, kBudget, 0.25f),
                                                                      Perform(own, kLimiter, 32.0f / 512.0f)}));
    // An instrument the limiter does not know keeps the previous maximum; 0 binds nothing.
    manager.mCalls.clear();
    // The single write expected after both calls comes from 9; the budget is not sent again.
    limiter->SetInstrument(9);
    limiter->SetInstrument(0);
    EXPECT_EQ(manager.Performs(), (std::vector<FakeParamManager::Call>{Perform(own, kLimiter, 32.0f / 512.0f)}));
}

TEST_F(PolyLimiterTest, UnisonOfNoVoicesCountsAsOne)
{
    auto limiter = Create(R"(<poly_limiter><instrument name="Solvane" max_voices="8" poly_param="Poly"
                              unison_param="ZeroUnison"/></poly_limiter>)");
    limiter->SetInstrument(6);
    Set(kPoly, 1.0f); // unison item "0": limit 8, not a division by zero
    EXPECT_EQ(manager.Value(kPoly), 0.75f);
}

TEST_F(PolyLimiterTest, BindingRules)
{
    {
        // A host-visible polyphony parameter is refused in slot 0.
        auto limiter = Create(R"(<poly_limiter><instrument name="Solvane" max_voices="8" poly_param="HostPoly"/>
                                 </poly_limiter>)");
        EXPECT_EQ(ErrorOf([&] { limiter->SetInstrument(6); }),
                  "PolyLimiter must be used with internal parameters only param:HostPoly");
    }
    {
        // A polyphony parameter without items is logged and left alone; the engine gets the limit.
        auto limiter = Create(R"(<poly_limiter><instrument name="Solvane" max_voices="16" poly_param="Flat"/>
                                 </poly_limiter>)");
        // Has to exist before SetInstrument, since the message is logged while binding.
        LogCapture log;
        limiter->SetInstrument(6);
        EXPECT_EQ(log.Count("parameters", CLog::kError, "Polyphony parameter Flat in slot 0 should be discrete"), 1);
        EXPECT_EQ(manager.Value(kLimiter), 16.0f / 512.0f);
        // The limiter listens to the parameter even though it cannot limit it.
        EXPECT_EQ(manager.Param(Internal(30)).GetListenerCount(), 1u);
    }
    // The limiter's own writes come back with its own source and change nothing; destroyed, it
    // leaves every parameter.
    auto limiter = Create(kElement);
    limiter->SetInstrument(6);
    EXPECT_EQ(manager.Param(kPoly).GetListenerCount(), 1u);
    EXPECT_EQ(manager.Param(kUnisonOn).GetListenerCount(), 1u);
    manager.mCalls.clear();
    // The same 16 voices from the host would be brought down to 8. Ignoring its own source keeps
    // the limiter from answering its own writes.
    manager.Change(kPoly, 1.0f, limiter->GetChangeSource());
    EXPECT_TRUE(manager.Performs().empty());
    limiter.reset();
    EXPECT_EQ(manager.Param(kPoly).GetListenerCount(), 0u);
    EXPECT_EQ(manager.Param(kUnison).GetListenerCount(), 0u);
}

// An item counts by its leading number, so "8 voices" is 8. One without a number counts as its
// index plus 1: "many" at index 3 gives 4, which is within 8, so the value stays at 1.0.
TEST_F(PolyLimiterTest, ASlotOtherThanTheFirstTakesHostVisibleParameters)
{
    const uint32_t poly = ParamIds::MakeParamId(1, 3, false);
    manager.AddList(poly, "Poly", {"2", "4", "8 voices", "many"});
    auto limiter = Create(R"(<poly_limiter slot_id="1"><instrument name="Solvane" max_voices="8" poly_param="Poly"/>
                             </poly_limiter>)");
    EXPECT_EQ(limiter->GetSlot(), 1u);
    limiter->SetInstrument(6);
    manager.Change(poly, 1.0f, ChangeSource::kHost); // "many": engine value 3, so 4 voices
    EXPECT_EQ(manager.Value(poly), 1.0f);
    EXPECT_EQ(PolyLimiter::VoiceCounts(manager.Descriptor(poly).GetItemList()), (std::vector<int32_t>{2, 4, 8, 4}));
    EXPECT_EQ(manager.Param(kPoly).GetListenerCount(), 0u); // slot 0's parameter of that name is not bound
}

TEST_F(PolyLimiterTest, CreationReadsTheInstrumentsByName)
{
    // kElement has no slot_id, so the slot comes from the argument.
    auto limiter = Create(kElement, 2);
    EXPECT_EQ(limiter->GetSlot(), 2u);
    ASSERT_EQ(limiter->GetLimits().size(), 3u);
    EXPECT_EQ(limiter->GetLimits().at(6).mMaxVoices, 8);
    EXPECT_EQ(limiter->GetLimits().at(6).mUnisonOnParam, "UnisonOn");
    EXPECT_EQ(limiter->GetLimits().at(7).mBudget, 250);
    // Each limiter takes its own change source from the controller's counter.
    auto second = Create(kElement);
    EXPECT_EQ(second->GetChangeSource(), limiter->GetChangeSource() + 2);

    struct Case
    {
        std::string xml;
        std::string message;
    };
    // The name must match in full: an added "V3" is as unknown as an empty name, while an absent
    // attribute gives a different message. Numbers may go up to the largest int32_t, and
    // 2147483648 is one past it.
    const Case cases[] = {
        {R"(<poly_limiter><instrument name="Nope"/></poly_limiter>)", "poly_limiter: Unknown instrument \"Nope\"."},
        {R"(<poly_limiter><instrument name=""/></poly_limiter>)", "poly_limiter: Unknown instrument \"\"."},
        {R"(<poly_limiter><instrument name="Solvane V3"/></poly_limiter>)",
         "poly_limiter: Unknown instrument \"Solvane V3\"."},
        {R"(<poly_limiter><instrument/></poly_limiter>)", "Attribute (name) required not defined"},
        {R"(<poly_limiter><instrument name="Solvane" max_voices="3000000000"/></poly_limiter>)",
         "attribute max_voices too big: 3000000000 (max 2147483647)"},
        {R"(<poly_limiter><instrument name="Solvane" budget="2147483648"/></poly_limiter>)",
         "attribute budget too big: 2147483648 (max 2147483647)"},
        {R"(<poly_limiter slot_id="3"/>)", "poly_limiter: slot_id out of range: 3"},
        {R"(<poly_limiter slot_id="-1"/>)", "poly_limiter: slot_id out of range: -1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf([&] { Create(c.xml); }), c.message) << c.xml;
}
