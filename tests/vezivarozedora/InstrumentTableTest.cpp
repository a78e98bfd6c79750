/*
 * Checks the lookups between product ids and names, then the variation rows, successors and
 * selectors that hang on those ids or names. The expectations are literal table values, so
 * changing a product row usually means changing a case here too. Id 0 and ids past the rows, such
 * as 77, recur as the empty case: lookups answer them with empty names, zero or false. The tests
 * share no state and can run in any order.
 */
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/Preset/InstrumentVariations.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <string>

using namespace Velmora::VeziVarozedOra::Preset;
namespace Table = InstrumentTable;
namespace Variations = InstrumentVariations;

TEST(InstrumentTable, FullProductNames)
{
    struct Case
    {
        uint32_t id;
        const char* name;
    };
    // The last three ids have no product: the empty row 0, an id past the rows, and the largest
    // uint32_t, which a bounds check in signed arithmetic would see as -1 and let through.
    const Case cases[] = {
        {6, "Solvane V3"},  // own row: suffix then version
        {60, "Tonarium V"}, // library host: never a version
        {1, "Tonarium 4"},  // previous generation keeps its version
        {15, "Velvaro V"},  // version 2 hidden
        {22, "Quenor"},     // version 3 hidden
        {2, "Brisken"},     // version 1 never shown
        {0, ""},
        {77, ""},
        {0xFFFFFFFFu, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Table::GetInstrumentNameById(c.id), c.name) << c.id;
}

TEST(InstrumentTable, IdsOfNames)
{
    // The short name and the full name are separate keys. Each is found only by its own lookup,
    // and a miss gives 0, the id of the empty row.
    EXPECT_EQ(Table::GetInstrumentIdByName("Solvane"), 6u);
    EXPECT_EQ(Table::GetInstrumentIdByName("Solvane V3"), 0u);
    EXPECT_EQ(Table::GetInstrumentIdByDisplayName("Solvane V3"), 6u);
    EXPECT_EQ(Table::GetInstrumentIdByDisplayName("Solvane"), 0u);
    EXPECT_EQ(Table::GetInstrumentIdByName(""), 0u);
    EXPECT_EQ(Table::GetInstrumentIdByDisplayName(""), 0u);
    // Two generations share the name: the lower id wins.
    EXPECT_EQ(Table::GetInstrumentIdByName("Tonarium"), 1u);
    EXPECT_EQ(Table::GetInstrumentIdByDisplayName("Tonarium V"), 60u);
    EXPECT_EQ(Table::GetInstrumentIdByName("solvane"), 0u); // exact comparison
}

TEST(InstrumentTable, RowsAreCompleteAndConsistent)
{
    const InstrumentInfo& empty = Table::GetInfo(0);
    EXPECT_TRUE(empty.name.empty() && empty.nameSuffix.empty() && empty.identifier.empty() && empty.webName.empty());
    EXPECT_EQ(Table::GetInfo(77).name, "");
    EXPECT_EQ(Table::GetInfo(77).category, 0);

    std::set<std::string> fullNames;
    // Starts at 1 because row 0 is empty on purpose and would fail the name and category checks.
    for (uint32_t id = 1; id < Table::kInstrumentCount; ++id)
    {
        const InstrumentInfo& row = Table::GetInfo(id);
        EXPECT_FALSE(row.name.empty()) << id;
        EXPECT_GE(row.category, 1) << id;
        EXPECT_LE(row.category, 6) << id;
        // Three shapes pass: no suffix, a lone space, or a space with one more character, such as
        // the " V" in "Solvane V3".
        EXPECT_TRUE(row.nameSuffix.empty() || row.nameSuffix == " " ||
                    (row.nameSuffix.size() == 2 && row.nameSuffix[0] == ' '))
            << id;
        for (const char c : row.identifier)
            EXPECT_TRUE(c != ' ' && !(c >= 'A' && c <= 'Z')) << id;
        for (const char c : row.webName)
            EXPECT_TRUE(c != ' ' && !(c >= 'A' && c <= 'Z')) << id;
        // Every product is reachable by its full name.
        EXPECT_TRUE(fullNames.insert(Table::GetInstrumentNameById(id)).second) << id;
        // Going from id to full name and back must land on the same id. Short names can't promise
        // this, since ids 1 and 60 are both Tonarium and the lookup gives 1.
        EXPECT_EQ(Table::GetInstrumentIdByDisplayName(Table::GetInstrumentNameById(id)), id);
    }
    EXPECT_EQ(Table::GetEffectIds().size(), 25u);
}

TEST(InstrumentTable, EffectAndPlayableTests)
{
    EXPECT_TRUE(Table::IsPlayable(Table::kOwnInstrumentId));
    EXPECT_FALSE(Table::IsEffect(Table::kOwnInstrumentId));
    // front() needs a non-empty list; the count of 25 is checked in a separate test.
    const uint32_t effect = Table::GetEffectIds().front();
    EXPECT_TRUE(Table::IsEffect(effect));
    EXPECT_FALSE(Table::IsPlayable(effect));
    EXPECT_FALSE(Table::IsPlayable(0));
    EXPECT_FALSE(Table::IsEffect(77));
    EXPECT_FALSE(Table::IsPlayable(77));
}

TEST(InstrumentTable, PartCountsAndNames)
{
    struct Count
    {
        uint32_t id;
        int32_t parts;
    };
    // Zero parts is a valid answer for a real product such as 6, so it can't be used to detect an
    // unknown id.
    for (const Count c : {Count{1, 2}, {7, 2}, {50, 2}, {60, 2}, {13, 12}, {26, 10}, {0, 0}, {4, 0}, {6, 0}, {61, 0},
                          {76, 0}, {77, 0}})
        EXPECT_EQ(Table::GetInstrumentPartCount(c.id), c.parts) << c.id;

    struct Name
    {
        uint32_t part;
        uint32_t id;
        SlotPartName expected;
    };
    // Numbering depends on the product. For ids 1 and 60 part 0 has no name and part 1 is "Part
    // 1"; for id 13 the prefix counts from 0 and the label from 1, so part 11 gives "Voice11_" and
    // "Voice 12". Part 5 of id 7 lies beyond its two parts and is still named: the prefix follows
    // the number, the label stays "Lower".
    const Name names[] = {
        {0, 1, {"", ""}},
        {0, 50, {"", ""}},
        {0, 60, {"", ""}},
        {1, 60, {"_Slot1_", "Part 1"}},
        {2, 1, {"_Slot2_", "Part 2"}},
        {0, 4, {"Patch0_", "Patch 1"}},
        {0, 7, {"PROG0_", "Upper"}},
        {1, 7, {"PROG1_", "Lower"}},
        {5, 7, {"PROG5_", "Lower"}},
        {11, 13, {"Voice11_", "Voice 12"}},
        {0, 26, {"Voice0_", "Voice 1"}},
        {1, 6, {"", ""}},
    };
    for (const Name& n : names)
        EXPECT_EQ(Table::GetSlotPartName(n.part, n.id), n.expected) << n.part << " of " << n.id;
}

TEST(InstrumentVariations, TableShapes)
{
    const auto& rows = Variations::GetVariations();
    EXPECT_EQ(rows.size(), 21u);
    EXPECT_EQ(Variations::GetSuccessors(),
              (std::map<uint32_t, uint32_t>{{1, Table::kLibraryInstrumentId}, {7, 58}, {16, 28}, {17, 59}, {18, 38}}));
    EXPECT_EQ(Variations::GetLibraryFxSelectors().size(), 29u);

    int effects = 0;
    for (const auto& [id, row] : rows)
    {
        // A row repeats its map key, so code holding just the row still knows its product.
        EXPECT_EQ(row.instrumentId, id);
        if (Table::IsEffect(id))
        {
            ++effects;
            EXPECT_EQ(row.parameterName, "Variations");
            EXPECT_EQ(row.variationNames, (std::vector<std::string>{"Stereo", "Mono"}));
            EXPECT_FALSE(row.variationsAreInstruments);
        }
    }
    // Fewer than the 25 effects in the table, so an effect may have no variation row.
    EXPECT_EQ(effects, 16);
    // Id 28 succeeds 16. Both must list the same names in the same order, because a variation is
    // chosen by its index.
    for (const uint32_t piano : {16u, 28u})
    {
        const InstrumentVariation* row = Variations::Find(piano);
        // ASSERT ends the test here, as the next lines would dereference a null row.
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->parameterName, "Mic Setup Type");
        EXPECT_EQ(row->variationNames, (std::vector<std::string>{"Piano Upright", "Piano Grand"}));
        EXPECT_TRUE(row->variationsAreInstruments);
    }
    ASSERT_NE(Variations::Find(26), nullptr);
    EXPECT_EQ(Variations::Find(26)->parameterName, "Voice1_Quillmere_Voice_EditMode");
    EXPECT_EQ(Variations::Find(26)->variationNames.size(), 3u);
    // Having a successor doesn't imply having a row: 7 is replaced by 58 and has none.
    for (const uint32_t without : {7u, 9u, 27u, 60u, 76u})
        EXPECT_EQ(Variations::Find(without), nullptr) << without;
    // Successors and selector rows name real products of the table; a generation is replaced by
    // one of its own kind, and a current generation is not itself superseded.
    for (const auto& [old, current] : Variations::GetSuccessors())
    {
        EXPECT_FALSE(Table::GetInstrumentDisplayName(old).empty()) << old;
        EXPECT_EQ(Table::GetInfo(old).category, Table::GetInfo(current).category) << old;
        EXPECT_FALSE(Table::IsEffect(old)) << old;
        // This rules out chains and cycles, so a single lookup reaches the current generation.
        EXPECT_EQ(Variations::GetSuccessors().count(current), 0u) << current;
    }
    for (const auto& [name, selector] : Variations::GetLibraryFxSelectors())
    {
        const uint32_t id = Table::GetInstrumentIdByName(name);
        EXPECT_NE(id, 0u) << name;
        EXPECT_TRUE(Table::IsPlayable(id)) << name;
        EXPECT_TRUE(selector.first >= 0 && selector.first <= 11 && selector.second >= 0 && selector.second <= 11);
    }
}

TEST(InstrumentVariations, VariationIndexAndName)
{
    struct Case
    {
        std::optional<float> stored;
        uint32_t index;
        const char* name;
    };
    // The index is trunc(3 * stored) held within 0 to 2: 0.5 gives 1.5 and so 1, 1.0 gives 3 and
    // is held at 2, 7.0 gives 21 and is held at 2, and -0.5 is raised to 0. A missing value counts
    // as 0.
    const Case cases[] = {
        {0.5f, 1, "Solvane VS"}, {1.0f, 2, "Solvane VS"},   {0.0f, 0, "Solvane 5"},
        {std::nullopt, 0, "Solvane 5"}, {-0.5f, 0, "Solvane 5"}, {7.0f, 2, "Solvane VS"},
        {0.33f, 0, "Solvane 5"}, // trunc(3 * 0.33) = 0
    };
    for (const Case& c : cases)
    {
        const uint32_t index = Variations::GetVariationIndex(Table::kOwnInstrumentId, c.stored);
        EXPECT_EQ(index, c.index) << c.stored.value_or(-1.0f);
        EXPECT_EQ(Variations::GetVariationName(Table::kOwnInstrumentId, index), c.name);
    }
    EXPECT_EQ(Variations::GetVariationName(Table::kOwnInstrumentId, 3), std::nullopt);
    // An id without a row is named after the product.
    EXPECT_EQ(Variations::GetVariationIndex(7, 0.9f), 0u);
    // The index plays no part without a row, while with a row an index past the end gives nullopt.
    EXPECT_EQ(Variations::GetVariationName(7, 5), "Duvarel");
}

TEST(InstrumentVariations, InstrumentEntries)
{
    // Id 0 always takes part; a duplicated id counts once; own variations count as three.
    EXPECT_EQ(Variations::CountInstrumentEntries({}), 1);
    EXPECT_EQ(Variations::CountInstrumentEntries({"7", "7"}), 2);
    // One for the implicit id 0, three for 6 and one for 7.
    EXPECT_EQ(Variations::CountInstrumentEntries({"6", "7"}), 5);
    // Takes numeric ids and adds nothing for id 0, unlike the count of entries above.
    EXPECT_EQ(Variations::CountInstruments({6, 16, 30}), 3 + 2 + 1);

    EXPECT_EQ(Variations::FindInstrumentEntry({"7"}, 7), (std::pair<int32_t, std::string>{1, "Duvarel"}));
    // Position 0 belongs to id 0 and 6 takes up 1 to 3, so 7 lands on 4.
    EXPECT_EQ(Variations::FindInstrumentEntry({"6", "7"}, 7), (std::pair<int32_t, std::string>{4, "Duvarel"}));
    EXPECT_EQ(Variations::FindInstrumentEntry({"6", "7"}, 6), (std::pair<int32_t, std::string>{1, "Solvane 5"}));
    EXPECT_EQ(Variations::FindInstrumentEntry({"6"}, 8), (std::pair<int32_t, std::string>{0, ""}));
    // A listed id that has no product still holds a position, with an empty name. Only position 0
    // tells that an id wasn't listed.
    EXPECT_EQ(Variations::FindInstrumentEntry({"90"}, 90), (std::pair<int32_t, std::string>{1, ""}));

    // The message is compared as well as the type. These texts are the wording of Microsoft's C++
    // library for std::stoi; other standard libraries word them differently.
    try
    {
        Variations::CountInstrumentEntries({"6", "six"});
        FAIL() << "no exception";
    }
    catch (const std::invalid_argument& e)
    {
        EXPECT_STREQ(e.what(), "invalid stoi argument");
    }
    try
    {
        Variations::FindInstrumentEntry({"99999999999"}, 6);
        FAIL() << "no exception";
    }
    catch (const std::out_of_range& e)
    {
        EXPECT_STREQ(e.what(), "stoi argument out of range");
    }
}

TEST(InstrumentVariations, LibraryFxSelectorValues)
{
    const auto own = Variations::GetLibraryFxSelectorValues(Table::kOwnInstrumentId);
    // Compared exactly, so the expectation uses the same float factor, about 1/12. The selector 5,
    // 7 becomes roughly 0.417 and 0.583, and the highest step, 11, stays below 1.
    EXPECT_EQ(own.first, 5 * 0.083333336f);
    EXPECT_EQ(own.second, 7 * 0.083333336f);
    // No selector gives the same pair as a selector of 0, 0 would, so the result alone can't tell
    // them apart.
    for (const uint32_t none : {0u, 60u, 77u, 30u})
        EXPECT_EQ(Variations::GetLibraryFxSelectorValues(none), (std::pair<float, float>{0.0f, 0.0f})) << none;
}
