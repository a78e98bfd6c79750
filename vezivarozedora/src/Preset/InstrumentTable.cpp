/*
 * Keeps the product table as compile-time data and answers lookups over it by id, by name and by
 * category. A row's position is its id, so rows must keep their places and new ones go at the end.
 * Id lookups test the range before they index the table; name lookups walk it from row 0, so the
 * lowest id wins where generations share a short name. Full product names are not stored but built
 * from the row on each call. Part counts and part names come from switches on the id, apart from
 * the table. Nothing is written after the build, so calls need no order.
 */
#include "vezivarozedora/src/Preset/InstrumentTable.h"

#include <array>

namespace Velmora::VeziVarozedOra::Preset::InstrumentTable
{
namespace
{
// Categories: 1 synthesizers, 2 keyboard instruments, 3 organs, 4 preset-library hosts,
// 5 effects, 6 samplers and drum instruments. Presets of older builds name the pianos 16 and
// 28, the electric pianos 9, 17 and 23 and the organs 11, 14, 18 and 38 by id, and the type
// normalisation of presets treats every category-5 id as an effect. The successor map of the
// variations table ties superseded generations (16, 17, 18 and others) to their current rows.
constexpr std::array<InstrumentInfo, kInstrumentCount> kRows{{
    /*  0 */ {.name = "", .version = 0, .category = 0, .nameSuffix = "",
              .identifier = "", .webName = ""},
    /*  1 */ {.name = "Tonarium", .version = 4, .category = 4, .nameSuffix = " ",
              .identifier = "tonarium4", .webName = "tonarium-4"},
    /*  2 */ {.name = "Brisken", .version = 1, .category = 1, .nameSuffix = "",
              .identifier = "brisken", .webName = "brisken"},
    /*  3 */ {.name = "Calvory", .version = 2, .category = 1, .nameSuffix = " V",
              .identifier = "calvoryv2", .webName = "calvory-v"},
    /*  4 */ {.name = "Marrowline", .version = 1, .category = 1, .nameSuffix = "",
              .identifier = "marrowline", .webName = "marrowline"},
    /*  5 */ {.name = "Ondrelle", .version = 1, .category = 1, .nameSuffix = "",
              .identifier = "ondrelle", .webName = "ondrelle"},
    /*  6 */ {.name = "Solvane", .version = 3, .category = 1, .nameSuffix = " V",
              .identifier = "solvanev3", .webName = "solvane-v"},
    /*  7 */ {.name = "Duvarel", .version = 1, .category = 1, .nameSuffix = "",
              .identifier = "duvarel", .webName = "duvarel"},
    /*  8 */ {.name = "Fennick", .version = 2, .category = 1, .nameSuffix = " V",
              .identifier = "fennickv2", .webName = "fennick-v"},
    /*  9 */ {.name = "Pianthe", .version = 1, .category = 2, .nameSuffix = "",
              .identifier = "pianthe", .webName = "pianthe"},
    /* 10 */ {.name = "Hallowtone", .version = 1, .category = 3, .nameSuffix = "",
              .identifier = "hallowtone", .webName = "hallowtone"},
    /* 11 */ {.name = "Lumbrant", .version = 1, .category = 3, .nameSuffix = "",
              .identifier = "lumbrant", .webName = "lumbrant"},
    /* 12 */ {.name = "Mirevox", .version = 1, .category = 1, .nameSuffix = "",
              .identifier = "mirevox", .webName = "mirevox"},
    /* 13 */ {.name = "Kestramod", .version = 2, .category = 1, .nameSuffix = " ",
              .identifier = "kestramod2", .webName = "kestramod"},
    /* 14 */ {.name = "Noctaline", .version = 1, .category = 3, .nameSuffix = "",
              .identifier = "noctaline", .webName = "noctaline"},
    /* 15 */ {.name = "Velvaro", .version = 2, .category = 1, .nameSuffix = " V",
              .identifier = "velvarov", .webName = "velvaro-v"},
    /* 16 */ {.name = "Strellan", .version = 1, .category = 2, .nameSuffix = "",
              .identifier = "strellan", .webName = "strellan"},
    /* 17 */ {.name = "Tamberick", .version = 1, .category = 2, .nameSuffix = "",
              .identifier = "tamberick", .webName = "tamberick"},
    /* 18 */ {.name = "Ulvessa", .version = 1, .category = 3, .nameSuffix = "",
              .identifier = "ulvessa", .webName = "ulvessa"},
    /* 19 */ {.name = "Wendrake", .version = 2, .category = 1, .nameSuffix = " ",
              .identifier = "wendrake2", .webName = "wendrake-2"},
    /* 20 */ {.name = "Yorvane", .version = 1, .category = 5, .nameSuffix = "",
              .identifier = "yorvane", .webName = ""},
    /* 21 */ {.name = "Zephrine", .version = 1, .category = 1, .nameSuffix = "",
              .identifier = "zephrine", .webName = "zephrine"},
    /* 22 */ {.name = "Quenor", .version = 3, .category = 1, .nameSuffix = "",
              .identifier = "quenor3", .webName = "quenor"},
    /* 23 */ {.name = "Arvelin", .version = 1, .category = 2, .nameSuffix = "",
              .identifier = "arvelin", .webName = "arvelin"},
    /* 24 */ {.name = "Bellcroft", .version = 1, .category = 5, .nameSuffix = "",
              .identifier = "bellcroft", .webName = "bellcroft"},
    /* 25 */ {.name = "Corvanne", .version = 1, .category = 6, .nameSuffix = "",
              .identifier = "corvanne", .webName = ""},
    /* 26 */ {.name = "Orvalith", .version = 1, .category = 1, .nameSuffix = "",
              .identifier = "orvalith", .webName = "orvalith"},
    /* 27 */ {.name = "Carrowel", .version = 1, .category = 6, .nameSuffix = "",
              .identifier = "carrowel", .webName = "carrowel"},
    /* 28 */ {.name = "Dremmick", .version = 1, .category = 2, .nameSuffix = "",
              .identifier = "dremmick", .webName = "dremmick"},
    /* 29 */ {.name = "Essavine", .version = 2, .category = 5, .nameSuffix = " V",
              .identifier = "essavinev2", .webName = "essavine-v"},
    /* 30 */ {.name = "Gleamverb", .version = 1, .category = 5, .nameSuffix = "",
              .identifier = "gleamverb", .webName = "gleamverb"},
    /* 31 */ {.name = "Driftecho", .version = 1, .category = 5, .nameSuffix = "",
              .identifier = "driftecho", .webName = "driftecho"},
    /* 32 */ {.name = "Furrowdrive", .version = 1, .category = 5, .nameSuffix = "",
              .identifier = "furrowdrive", .webName = "furrowdrive"},
    /* 33 */ {.name = "Pallisphase", .version = 1, .category = 5, .nameSuffix = "",
              .identifier = "pallisphase", .webName = "pallisphase"},
    /* 34 */ {.name = "Shimmerfold", .version = 1, .category = 5, .nameSuffix = "",
              .identifier = "shimmerfold", .webName = "shimmerfold"},
    /* 35 */ {.name = "Tessaflange", .version = 1, .category = 5, .nameSuffix = "",
              .identifier = "tessaflange", .webName = "tessaflange"},
    /* 36 */ {.name = "Quillstep", .version = 1, .category = 1, .nameSuffix = "",
              .identifier = "quillstep", .webName = "quillstep"},
    /* 37 */ {.name = "Vantaform", .version = 1, .category = 1, .nameSuffix = "",
              .identifier = "vantaform", .webName = "vantaform"},
    /* 38 */ {.name = "Rustwheel", .version = 1, .category = 3, .nameSuffix = "",
              .identifier = "rustwheel", .webName = "rustwheel"},
    /* 39 */ {.name = "Borrowamp", .version = 1, .category = 5, .nameSuffix = "",
              .identifier = "borrowamp", .webName = "borrowamp"},
    /* 40 */ {.name = "Cindergate", .version = 1, .category = 5, .nameSuffix = "",
              .identifier = "cindergate", .webName = "cindergate"},
    /* 41 */ {.name = "Lanterfilt", .version = 1, .category = 5, .nameSuffix = "",
              .identifier = "lanterfilt", .webName = "lanterfilt"},
    /* 42 */ {.name = "Mossdelay", .version = 1, .category = 5, .nameSuffix = "",
              .identifier = "mossdelay", .webName = "mossdelay"},
    /* 43 */ {.name = "Prismwah", .version = 1, .category = 5, .nameSuffix = "",
              .identifier = "prismwah", .webName = "prismwah"},
    /* 44 */ {.name = "Sableverb", .version = 1, .category = 5, .nameSuffix = "",
              .identifier = "sableverb", .webName = "sableverb"},
    /* 45 */ {.name = "Thistlechorus", .version = 1, .category = 5, .nameSuffix = "",
              .identifier = "thistlechorus", .webName = "thistlechorus"},
    /* 46 */ {.name = "Umbercrush", .version = 1, .category = 5, .nameSuffix = "",
              .identifier = "umbercrush", .webName = "umbercrush"},
    /* 47 */ {.name = "Wickertape", .version = 1, .category = 5, .nameSuffix = "",
              .identifier = "wickertape", .webName = "wickertape"},
    /* 48 */ {.name = "Yarrowshift", .version = 1, .category = 1, .nameSuffix = "",
              .identifier = "yarrowshift", .webName = "yarrowshift"},
    /* 49 */ {.name = "Zinnialimit", .version = 1, .category = 5, .nameSuffix = "",
              .identifier = "zinnialimit", .webName = "zinnialimit"},
    /* 50 */ {.name = "Tonarium Play", .version = 1, .category = 4, .nameSuffix = "",
              .identifier = "tonariumplay", .webName = "tonarium-play"},
    /* 51 */ {.name = "Fennoway", .version = 1, .category = 1, .nameSuffix = "",
              .identifier = "fennoway", .webName = "fennoway"},
    /* 52 */ {.name = "Galverin", .version = 1, .category = 2, .nameSuffix = "",
              .identifier = "galverin", .webName = "galverin"},
    /* 53 */ {.name = "Harrowmere", .version = 1, .category = 3, .nameSuffix = "",
              .identifier = "harrowmere", .webName = "harrowmere"},
    /* 54 */ {.name = "Istrelle", .version = 1, .category = 5, .nameSuffix = "",
              .identifier = "istrelle", .webName = "istrelle"},
    /* 55 */ {.name = "Flangora", .version = 1, .category = 5, .nameSuffix = "",
              .identifier = "flangora", .webName = "flangora"},
    /* 56 */ {.name = "Jorvick", .version = 1, .category = 5, .nameSuffix = "",
              .identifier = "jorvick", .webName = "jorvick"},
    /* 57 */ {.name = "Kallomere", .version = 2, .category = 1, .nameSuffix = " V",
              .identifier = "kallomerev2", .webName = "kallomere-v"},
    /* 58 */ {.name = "Lenvaro", .version = 1, .category = 1, .nameSuffix = "",
              .identifier = "lenvaro", .webName = "lenvaro"},
    /* 59 */ {.name = "Morvelle", .version = 1, .category = 2, .nameSuffix = "",
              .identifier = "morvelle", .webName = ""},
    /* 60 */ {.name = "Tonarium", .version = 5, .category = 4, .nameSuffix = " V",
              .identifier = "tonarium5", .webName = "tonarium"},
    /* 61 */ {.name = "Gleamverb", .version = 2, .category = 5, .nameSuffix = " ",
              .identifier = "gleamverb2", .webName = "gleamverb-2"},
    /* 62 */ {.name = "Nettlebeat", .version = 1, .category = 6, .nameSuffix = "",
              .identifier = "nettlebeat", .webName = "nettlebeat"},
    /* 63 */ {.name = "Oakenroom", .version = 1, .category = 5, .nameSuffix = "",
              .identifier = "oakenroom", .webName = "oakenroom"},
    /* 64 */ {.name = "Pebblepitch", .version = 1, .category = 5, .nameSuffix = "",
              .identifier = "pebblepitch", .webName = "pebblepitch"},
    /* 65 */ {.name = "Rookharp", .version = 1, .category = 2, .nameSuffix = "",
              .identifier = "rookharp", .webName = ""},
    /* 66 */ {.name = "Tindrel", .version = 1, .category = 1, .nameSuffix = "",
              .identifier = "tindrel", .webName = "tindrel"},
    /* 67 */ {.name = "Ulmaroy", .version = 1, .category = 2, .nameSuffix = "",
              .identifier = "ulmaroy", .webName = "ulmaroy"},
    /* 68 */ {.name = "Vessamir", .version = 1, .category = 1, .nameSuffix = "",
              .identifier = "vessamir", .webName = "vessamir"},
    /* 69 */ {.name = "Wrenholt", .version = 1, .category = 3, .nameSuffix = "",
              .identifier = "wrenholt", .webName = "wrenholt"},
    /* 70 */ {.name = "Xantrel", .version = 1, .category = 1, .nameSuffix = "",
              .identifier = "xantrel", .webName = "xantrel"},
    /* 71 */ {.name = "Yvarra", .version = 1, .category = 6, .nameSuffix = "",
              .identifier = "yvarra", .webName = "yvarra"},
    /* 72 */ {.name = "Zorvick", .version = 1, .category = 1, .nameSuffix = "",
              .identifier = "zorvick", .webName = "zorvick"},
    /* 73 */ {.name = "Abernel", .version = 1, .category = 2, .nameSuffix = "",
              .identifier = "abernel", .webName = "abernel"},
    /* 74 */ {.name = "Brisken", .version = 2, .category = 1, .nameSuffix = " V",
              .identifier = "briskenv2", .webName = "brisken-v"},
    /* 75 */ {.name = "Mirevox", .version = 2, .category = 1, .nameSuffix = " ",
              .identifier = "mirevox2", .webName = "mirevox-2"},
    /* 76 */ {.name = "Caskell", .version = 1, .category = 1, .nameSuffix = "",
              .identifier = "caskell", .webName = "caskell"},
}};

// The id is unsigned, so one upper bound is the whole test: 76 passes, 77 (kNoInstrumentId) fails,
// and a negative number converted to uint32_t is huge and fails too. It guards the subscripts
// below, because operator[] of std::array does no range check of its own.
constexpr bool IsInTable(uint32_t id)
{
    return id < kInstrumentCount;
}

// constexpr because a static_assert needs a constant. It walks the rows itself, as GetEffectIds
// fills its vector at run time and cannot serve there.
constexpr int32_t CountEffects()
{
    int32_t count = 0;
    for (const InstrumentInfo& row : kRows)
        count += row.category == kEffectCategory ? 1 : 0;
    return count;
}

// Row 0 has to stay blank: the name lookups return 0 for a miss, so a real product here could not
// be told from one. Its category 0 also makes IsEffect and IsPlayable false for id 0.
static_assert(kRows[0].name.empty() && kRows[0].version == 0 && kRows[0].category == 0);
// The number in front of each row is just a comment, so the compiler would accept a row inserted
// or removed in the middle, and after a removal it would fill the end with a blank row. Checking
// the row behind kOwnInstrumentId catches such a shift near the top: a row inserted ahead of
// Ondrelle would put Ondrelle at index 6.
static_assert(kRows[kOwnInstrumentId].name == "Solvane" && kRows[kOwnInstrumentId].version == 3 &&
              kRows[kOwnInstrumentId].category == 1 && kRows[kOwnInstrumentId].nameSuffix == " V");
// Row 60 lies well down the table, so this check also notices a row added or dropped between 6 and
// 60. The name alone would not do, as row 1 has the same one; version 5 and the suffix " V" settle
// which generation it is.
static_assert(kRows[kLibraryInstrumentId].name == "Tonarium" && kRows[kLibraryInstrumentId].version == 5 &&
              kRows[kLibraryInstrumentId].category == 4 && kRows[kLibraryInstrumentId].nameSuffix == " V");
// The suffix here is a single blank, which gives the full name "Tonarium 4", while row 60 gives
// "Tonarium V". Swapping the two rows would make stored ids mean the other generation and reverse
// the successor pair that leads from 1 to 60.
static_assert(kRows[1].name == "Tonarium" && kRows[1].version == 4 && kRows[1].category == 4 &&
              kRows[1].nameSuffix == " ");
// Has to change together with the table: a row added to, or moved into or out of, category 5 stops
// the build until the total is corrected. GetEffectIds returns this many ids, from 20 to 64.
static_assert(CountEffects() == 25);

// Products whose full name never carries the version.
constexpr bool HidesVersion(uint32_t id)
{
    // Without this the three rows would read "Velvaro V2", "Quenor3" and "Tonarium V5". The search
    // by full name compares against names built with this rule, so changing the list also changes
    // which text finds the product.
    return id == 15 || id == 22 || id == 60;
}

// The answer for ids outside the table: blank texts, version 0 and category 0, so callers can read
// the fields without a test of their own. It has static storage because GetInfo returns a
// reference, which must outlive the call.
const InstrumentInfo kEmptyRow{};
}

const InstrumentInfo& GetInfo(uint32_t id)
{
    // Both operands are const lvalues of one type, so the conditional yields a reference to the
    // stored row and makes no copy. A default built in place here would leave the caller with a
    // dangling reference.
    return IsInTable(id) ? kRows[id] : kEmptyRow;
}

// The view points at a literal of the table and stays valid for the whole run. Outside the table
// it is a default-built view whose data() is null, so go by its length and not by its pointer. The
// text does not identify a row: 2 and 74 both give "Brisken".
std::string_view GetInstrumentDisplayName(uint32_t id)
{
    return GetInfo(id).name;
}

// Puts the name together from the row: 6 gives "Solvane" + " V" + "3" = "Solvane V3", 13 gives
// "Kestramod 2", and 5, of generation 1, gives plain "Ondrelle".
std::string GetInstrumentNameById(uint32_t id)
{
    // The range test has to come before the subscript below.
    if (id == 0 || !IsInTable(id))
        return {};
    const InstrumentInfo& row = kRows[id];
    std::string name(row.name);
    // A suffix brings its own blank where one is wanted; nothing is put between the pieces.
    name += row.nameSuffix;
    // Rows of generation 1 have an empty suffix and get no number, so their full name equals the
    // short one.
    if (!HidesVersion(id) && row.version >= 2)
        name += std::to_string(row.version);
    return name;
}

// The comparison is exact, letter case included. Where generations share a name the lowest id
// wins: "Tonarium" gives 1 and not 60, "Gleamverb" gives 30 and not 61. GetSuccessors of the
// variations leads on from 1 to 60 but has no entry for 30.
uint32_t GetInstrumentIdByName(std::string_view name)
{
    for (uint32_t id = 0; id < kInstrumentCount; ++id)
    {
        if (kRows[id].name == name)
            return id;
    }
    return 0;
}

// Tells apart the generations that a short name merges: "Tonarium 4" gives 1 and "Tonarium V"
// gives 60. "Tonarium V5" finds nothing, because that row's full name leaves the version out.
uint32_t GetInstrumentIdByDisplayName(std::string_view fullName)
{
    for (uint32_t id = 0; id < kInstrumentCount; ++id)
    {
        // Builds a temporary string for each row until one matches, up to 77 in a call, so a
        // result needed for many presets is worth keeping. Going through GetInstrumentNameById
        // keeps both directions in step when the naming rules change.
        if (GetInstrumentNameById(id) == fullName)
            return id;
    }
    return 0;
}

// The first search compares views without building strings; full names are built just for a text
// that no row has as its short name. "Brisken" gives 2 in the first search, "Brisken V2" gives 74
// in the second.
uint32_t GetInstrumentIdByAnyName(std::string_view name)
{
    const uint32_t id = GetInstrumentIdByName(name);
    return id != 0 ? id : GetInstrumentIdByDisplayName(name);
}

bool IsEffect(uint32_t id)
{
    // The range test stands first so that && stops before the subscript for an id outside the
    // table.
    return IsInTable(id) && kRows[id].category == kEffectCategory;
}

bool IsPlayable(uint32_t id)
{
    // GetInfo supplies category 0 for an id outside the table, so no range test is needed here.
    // This is not the opposite of IsEffect: both are false for 0 and for ids from 77 up. Library
    // hosts, category 4, count as playable.
    const int32_t category = GetInfo(id).category;
    return category != 0 && category != kEffectCategory;
}

std::vector<uint32_t> GetEffectIds()
{
    std::vector<uint32_t> ids;
    for (uint32_t id = 0; id < kInstrumentCount; ++id)
    {
        if (IsEffect(id))
            ids.push_back(id);
    }
    return ids;
}

// The three ids of IsContainerId share the answer 2 with id 7. A new container generation has to
// be entered here, in GetSlotPartName and in IsContainerId, since each keeps its own list.
int32_t GetInstrumentPartCount(uint32_t id)
{
    switch (id)
    {
    case 1:
    case 7:
    case 50:
    case 60:
        return 2;
    case 13:
        return 12;
    case 26:
        return 10;
    default:
        return 0;
    }
}

// Numbering differs by product: containers count their parts from 1, the others from 0 in the
// prefix. The prefix has to match the parameter names exactly, underscores and digits included,
// while the shown name is for reading. The part is formatted as given, without a look at
// GetInstrumentPartCount.
SlotPartName GetSlotPartName(uint32_t part, uint32_t id)
{
    const std::string n = std::to_string(part);
    switch (id)
    {
    case 1:
    case 50:
    case 60:
        // Part 0 stands for the whole container and not for one of its slots, so it has neither
        // prefix nor name.
        if (part == 0)
            return {};
        // Prefix and shown name carry the same number: part 1 gives "_Slot1_" and "Part 1".
        return {"_Slot" + n + "_", "Part " + n};
    case 4:
        // The prefix counts from 0 and the shown name from 1: part 0 gives "Patch0_" and "Patch
        // 1".
        return {"Patch" + n + "_", "Patch " + std::to_string(part + 1)};
    case 7:
        // Part 0 gives "PROG0_" and "Upper", part 1 gives "PROG1_" and "Lower".
        return {"PROG" + n + "_", part == 0 ? "Upper" : "Lower"};
    case 13:
    case 26:
        // The last of the twelve parts of id 13 is 11, which gives "Voice11_" and "Voice 12"; id
        // 26 ends at part 9 with "Voice9_" and "Voice 10".
        return {"Voice" + n + "_", "Voice " + std::to_string(part + 1)};
    default:
        return {};
    }
}
}
