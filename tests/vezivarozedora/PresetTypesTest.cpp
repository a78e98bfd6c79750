/*
 * Pins the content of the preset type tables and the rules of the functions that search, order and
 * convert them. The first test fixes the row and value counts, so an entry added to or taken from
 * a table has to be matched here. The later tests run small case tables through the lookups, for
 * instruments and for effects. The conversion functions change their arguments in place, so those
 * tests work on copies or on fresh variables. Order matters twice: the stored order of
 * characteristics decides a legacy sub-type, and tags are converted before factory characteristics
 * are renamed.
 */
#include "vezivarozedora/src/Preset/PresetTypes.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using namespace Velmora::VeziVarozedOra::PresetBrowser;
namespace PT = Velmora::VeziVarozedOra::PresetBrowser::PresetTypes;
using Names = std::vector<std::string>;

namespace
{
// Adds up the row sizes, so a value that stands in two rows counts twice.
size_t CountValues(const PT::TypeMap& map)
{
    size_t count = 0;
    for (const auto& row : map)
        count += row.second.size();
    return count;
}

// Every value occurs once in the whole map.
bool ValuesUnique(const PT::TypeMap& map)
{
    // One set serves the whole map, so a repeat in another row is found as well as one in the same
    // row.
    std::set<std::string> seen;
    for (const auto& row : map)
    {
        for (const std::string& value : row.second)
        {
            if (!seen.insert(value).second)
                return false;
        }
    }
    return true;
}
}

TEST(PresetTypes, TableShapes)
{
    EXPECT_EQ(PT::InstrumentTypes().size(), 15u);
    EXPECT_EQ(CountValues(PT::InstrumentTypes()), 71u);
    EXPECT_TRUE(ValuesUnique(PT::InstrumentTypes()));

    EXPECT_EQ(PT::EffectTypes().size(), 13u);
    EXPECT_EQ(PT::EffectTypes().at("Delay").size(), 11u);
    EXPECT_EQ(PT::EffectTypes().at("Reverb").size(), 14u);
    EXPECT_FALSE(ValuesUnique(PT::EffectTypes())); // "Doubler" under "Delay" and "Pitch"

    const std::pair<const PT::TypeMap*, std::array<size_t, 3>> characteristicTables[] = {
        {&PT::InstrumentCharacteristicTypes(), {39, 48, 25}},
        {&PT::EffectCharacteristicTypes(), {39, 50, 27}},
    };
    for (const auto& [table, sizes] : characteristicTables)
    {
        // Three rows here and three different keys below prove that these are the only keys; at()
        // throws on a missing one.
        ASSERT_EQ(table->size(), 3u);
        EXPECT_EQ(table->at("Characteristics").size(), sizes[0]);
        EXPECT_EQ(table->at("Genres").size(), sizes[1]);
        EXPECT_EQ(table->at("Styles").size(), sizes[2]);
        EXPECT_TRUE(ValuesUnique(*table));
    }

    // The display order is a permutation of the instrument types.
    Names all;
    PT::GetAllTypes(all);
    std::set<std::string> ordered(PT::TypeDisplayOrder().begin(), PT::TypeDisplayOrder().end());
    // The size is checked beside the set because a set hides repeats: 15 entries that equal a set
    // of 15 types leave no room for a duplicate.
    EXPECT_EQ(PT::TypeDisplayOrder().size(), 15u);
    EXPECT_EQ(ordered, std::set<std::string>(all.begin(), all.end()));

    EXPECT_EQ(PT::LegacyTypeRenames().size(), 6u);
    EXPECT_EQ(PT::LegacyBassSubtypes().size(), 6u);
    EXPECT_EQ(PT::LegacyLeadSubtypes().size(), 10u);
    EXPECT_EQ(PT::LegacyPadSubtypes().size(), 14u);
    EXPECT_EQ(PT::LegacySfxSubtypes().size(), 3u);
    EXPECT_EQ(PT::LegacyStringsSubtypes().size(), 3u);
    EXPECT_EQ(PT::CharacteristicRenames().size(), 14u);
    EXPECT_EQ(PT::TagCharacteristics().size(), 44u);
    // Adds one for each tag that keeps its name. With 37 of 44 the same, seven change, such as
    // "Arp" to "Arpeggio" and "Wind" to "Woodwind".
    size_t same = 0;
    for (const auto& [tag, characteristic] : PT::TagCharacteristics())
        same += tag == characteristic;
    EXPECT_EQ(same, 37u);

    // Legacy sub-types are current sub-types of the type they stand for, but for the two
    // values that are stored as they are.
    const std::pair<const char*, const char*> legacy[] = {
        {"Bass", "Bass"}, {"Lead", "Lead"}, {"Pad", "Pad"}, {"SFX", "Sound Effects"}, {"Strings", "Strings"}};
    for (const auto& [legacyType, type] : legacy)
    {
        // The pointer is followed without a check, so each of the five legacy names must have a
        // map.
        for (const auto& [characteristic, subtype] : *PT::GetLegacySubtypeMap(legacyType))
        {
            // No instrument type lists these two, so GetTypeOfSubtype gives no value for them and
            // the comparison would fail.
            if (subtype == "Digital Bass" || subtype == "Ambient Pad")
                continue;
            EXPECT_EQ(PT::GetTypeOfSubtype(subtype), type) << legacyType << " " << characteristic;
        }
    }
    // Null means that the type has no legacy map. The match is case-sensitive: "Bass" has one,
    // "bass" has none.
    EXPECT_EQ(PT::GetLegacySubtypeMap("Keys"), nullptr);
    EXPECT_EQ(PT::GetLegacySubtypeMap("bass"), nullptr);
}

TEST(PresetTypes, TypesAndSubtypes)
{
    // The lookup needs the exact letter case and knows instrument sub-types only: "Doubler" is
    // listed for effects and so has no type here.
    const std::pair<const char*, std::optional<std::string>> typeOf[] = {
        {"Grand Piano", "Piano"}, {"grand piano", std::nullopt}, {"Ambient Pad", std::nullopt},
        {"Digital Bass", std::nullopt}, {"Doubler", std::nullopt}, {"Guitar", "Strings"},
        {"Choir", "Pad"}, {"Real Choir", "Vocal"}, {"", std::nullopt},
    };
    for (const auto& [subtype, type] : typeOf)
        EXPECT_EQ(PT::GetTypeOfSubtype(subtype), type) << subtype;

    // An empty result does not tell a known type without sub-types ("Template") from a name that
    // is not searched ("Delay").
    EXPECT_TRUE(PT::GetSubtypes("Template").empty());
    EXPECT_TRUE(PT::GetSubtypes("Custom").empty());
    EXPECT_TRUE(PT::GetSubtypes("Delay").empty()); // effect types are not searched
    EXPECT_EQ(PT::GetSubtypes("Organ"), (Names{"Combo Organ", "Synth Organ", "Tonewheel Organ"}));

    // GetAllTypes appends: the two names already in the vector stay in front, and the 15 types
    // follow in alphabetical order.
    Names types = {"Mine", "Yours"};
    PT::GetAllTypes(types);
    EXPECT_EQ(types, (Names{"Mine", "Yours", "Bass", "Brass & Winds", "Custom", "Drums", "Electric Piano", "Keys",
                            "Lead", "Organ", "Pad", "Piano", "Sequence", "Sound Effects", "Strings", "Template",
                            "Vocal"}));

    // The display table sets the order, not the input, and a name it does not hold is dropped.
    EXPECT_EQ(PT::OrderTypesForDisplay({"Vocal", "Bass", "Unknown"}), (Names{"Bass", "Vocal"}));
    EXPECT_EQ(PT::OrderTypesForDisplay({"Template", "Drums", "Keys", "Brass & Winds"}),
              (Names{"Keys", "Brass & Winds", "Drums", "Template"}));
    EXPECT_TRUE(PT::OrderTypesForDisplay({}).empty());
}

TEST(PresetTypes, CharacteristicTypes)
{
    struct Case
    {
        const char* characteristic;
        bool effect;
        const char* type;
    };
    // The two tables spell some names differently: "Hip Hop/Trap" is a genre for instruments, "Hip
    // Hop / Trap" for effects. Letter case counts too, as "Warm" is a style and "warm" is not.
    const Case cases[] = {
        {"Soundtrack", false, "Genres"},   {"Soundtrack", true, "Genres"},
        {"Warm", false, "Styles"},         {"Warm", true, "Styles"},
        {"Initial", false, "Characteristics"}, {"Initial", true, "Characteristics"},
        {"Hip Hop/Trap", false, "Genres"}, {"Hip Hop/Trap", true, "Characteristics"},
        {"Hip Hop / Trap", true, "Genres"}, {"Acid", false, "Styles"},
        {"Acid", true, "Characteristics"}, {"Vintage Factory", false, "Characteristics"},
        {"warm", false, "Characteristics"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PT::GetCharacteristicType(c.characteristic, c.effect), c.type)
            << c.characteristic << " effect " << c.effect;
}

TEST(PresetTypes, ProtectedBanksAndDisplaySort)
{
    // Protection depends on the kind of preset: "Mono" is protected for effects and free for
    // instruments. The bank name must match in letter case.
    const std::tuple<const char*, bool, bool> banks[] = {
        {"Factory", false, true},          {"Factory", true, true},
        {"Mono", false, false},            {"Mono", true, true},
        {"MonoToStereo", true, true},      {"Tonarium Factory", false, true},
        {"Tonarium Factory", true, true},  {"Solvane Factory", false, false},
        {"factory", false, false},         {"User", true, false},
    };
    for (const auto& [bank, effect, isProtected] : banks)
        EXPECT_EQ(PT::IsProtectedBank(bank, effect), isProtected) << bank << " effect " << effect;

    // "Vintage Factory" goes first and the rest sort without regard to letter case. A plain byte
    // comparison would put "Zeta" before "acid".
    Names names = {"warm", "Bright", "Vintage Factory", "acid", "Zeta"};
    PT::SortForDisplay(names);
    EXPECT_EQ(names, (Names{"Vintage Factory", "acid", "Bright", "warm", "Zeta"}));
}

TEST(PresetTypes, LegacySubtypesFollowTheStoredOrder)
{
    struct Case
    {
        const char* legacyType;
        Names characteristics;
        std::optional<std::string> subtype;
    };
    // The first two rows hold the same characteristics in opposite order and get different
    // sub-types, so the list must not be sorted before the lookup. No match, an empty list and a
    // type without a legacy map all give no value.
    const Case cases[] = {
        {"Bass", {"Short", "Dark"}, "Plucked Bass"},
        {"Bass", {"Dark", "Short"}, "Sub Bass"},
        {"Bass", {"Funky"}, std::nullopt},
        {"Bass", {}, std::nullopt},
        {"Bass", {"Digital"}, "Digital Bass"},
        {"Lead", {"Warm", "Ensemble"}, "Poly Lead"},
        {"Pad", {"Soft", "Soundtrack"}, "Ambient Pad"},
        {"SFX", {"Dark"}, std::nullopt},
        {"SFX", {"Noise"}, "Noise"},
        {"Strings", {"Long"}, "Bowed Strings"},
        {"Keys", {"Short"}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PT::FindLegacySubtype(c.legacyType, c.characteristics), c.subtype) << c.legacyType;

    // A name without a rename stays as it is, and so does one in another letter case: "SFX"
    // changes, "sfx" does not.
    const std::pair<const char*, const char*> renames[] = {
        {"Percussive", "Drums"}, {"SFX", "Sound Effects"}, {"Synth Lead", "Lead"},
        {"Guitar", "Keys"},      {"Bass", "Bass"},         {"sfx", "sfx"}};
    for (const auto& [before, after] : renames)
    {
        std::string type = before;
        PT::RenameLegacyType(type);
        EXPECT_EQ(type, after);
    }
}

TEST(PresetTypes, TagsAndFactoryCharacteristics)
{
    struct TagCase
    {
        Names tags;
        Names characteristics;
        Names tagsAfter;
        Names characteristicsAfter;
    };
    // A converted tag leaves the tag list even when its characteristic is already there, and that
    // characteristic is not added twice. Unknown tags such as "Mine" stay, in their order.
    const TagCase tagCases[] = {
        {{"Arp"}, {}, {}, {"Arpeggio"}},
        {{"Arp"}, {"Arpeggio"}, {}, {"Arpeggio"}},
        {{"Trap", "Warm", "Wind"}, {}, {"Warm"}, {"Hip Hop / Trap", "Woodwind"}},
        {{"Mine", "Techno", "Mine2"}, {"Dark"}, {"Mine", "Mine2"}, {"Dark", "Techno"}},
        {{}, {"Dark"}, {}, {"Dark"}},
    };
    for (const TagCase& c : tagCases)
    {
        Names tags = c.tags;
        Names characteristics = c.characteristics;
        PT::ConvertTags(tags, characteristics);
        EXPECT_EQ(tags, c.tagsAfter);
        EXPECT_EQ(characteristics, c.characteristicsAfter);
    }

    struct FactoryCase
    {
        Names characteristics;
        std::string subtype;
        Names characteristicsAfter;
        std::string subtypeAfter;
    };
    // "Ambient Pad" depends on the characteristics: with "Soundtrack" it becomes "Atmosphere",
    // without it "Classic Synth Pad". Several old names may end as one entry, and some, such as
    // "Quiet" and "Kick", vanish.
    const FactoryCase factoryCases[] = {
        {{"Quiet", "Pop/Rock", "Pop"}, "", {"Pop"}, ""},
        {{"Soft", "Soundtrack"}, "Ambient Pad", {"Soft", "Soundtrack"}, "Atmosphere"},
        {{"Soft"}, "Ambient Pad", {"Soft"}, "Classic Synth Pad"},
        {{"Sequence", "Overdrive", "Aggressive", "Distorted"}, "Hard Lead", {"Distorted", "Sequence/Loop"},
         "Hard Lead"},
        {{"Hip Hop / Trap", "Woodwind", "Arpeggio", "Synth Choir", "Kick"}, "", {"Hip Hop/Trap"}, ""},
    };
    for (const FactoryCase& c : factoryCases)
    {
        Names characteristics = c.characteristics;
        std::string subtype = c.subtype;
        PT::RenameFactoryCharacteristics(characteristics, subtype);
        EXPECT_EQ(characteristics, c.characteristicsAfter);
        EXPECT_EQ(subtype, c.subtypeAfter);
    }

    // Tags go first, so converted tags pass through the renames too.
    Names tags = {"Trap", "Arp", "Choir", "Kick", "Wind"};
    Names characteristics;
    std::string subtype;
    // "Trap" becomes "Hip Hop / Trap" here and "Hip Hop/Trap" in the next call. In the opposite
    // order the rename would see an empty list and the spaced spelling would remain.
    PT::ConvertTags(tags, characteristics);
    PT::RenameFactoryCharacteristics(characteristics, subtype);
    EXPECT_TRUE(tags.empty());
    EXPECT_EQ(characteristics, (Names{"Hip Hop/Trap"}));
}

TEST(PresetTypes, CharacteristicTypesAreFilledOnlyWhenEmpty)
{
    PT::CharacteristicsByType byType;
    PT::FillCharacteristicTypes({"Warm", "Initial", "Techno", "Dark"}, false, byType);
    EXPECT_EQ(byType, (PT::CharacteristicsByType{
                          {"Characteristics", {"Initial"}}, {"Genres", {"Techno"}}, {"Styles", {"Warm", "Dark"}}}));

    PT::CharacteristicsByType effect;
    PT::FillCharacteristicTypes({"Acid", "Dusty"}, true, effect);
    // A type without any characteristic gets no row, so "Genres" is missing here and not present
    // with an empty list.
    EXPECT_EQ(effect, (PT::CharacteristicsByType{{"Characteristics", {"Acid"}}, {"Styles", {"Dusty"}}}));

    // One filled row is enough to leave the map alone: "Warm" is a style but does not join "Mine".
    PT::CharacteristicsByType kept = {{"Styles", {"Mine"}}};
    PT::FillCharacteristicTypes({"Warm"}, false, kept);
    EXPECT_EQ(kept, (PT::CharacteristicsByType{{"Styles", {"Mine"}}}));
}
