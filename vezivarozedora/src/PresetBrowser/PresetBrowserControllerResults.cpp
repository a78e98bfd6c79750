// The result list of the browser: the one query behind it (the filters' conditions, the
// instruments, the search rank, the order), the rows it reads, and the two passes that keep the
// filters' value lists in step with it. Every value is bound; only fixed names of the schema,
// SQL words and integers of our own stand in the statements' texts.
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/IPresetBrowserView.h"

#include "basictools/CLog.h"
#include "basictools/CTiming.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/Preset/InstrumentVariations.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"
#include "vezivarozedora/src/PresetBrowser/SqlText.h"

#include <algorithm>
#include <climits>
#include <set>
#include <string_view>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
namespace
{
// The aliases set in these joins (t, st, i, p, v, v1, v2, sd, ta, f) are used by the result
// columns, the sort columns and the filters. An INNER JOIN also selects: a preset whose type,
// instrument, bank, variation or designer has no row is not listed, while a missing sub-type,
// part, tag or featured entry just gives NULLs.
constexpr const char* kTypesJoin = "INNER JOIN Types_V2 t ON t.key_id = pi.type_v2 ";
constexpr const char* kSubtypesJoin = "LEFT OUTER JOIN Subtypes_V2 st ON st.key_id = pi.subtype_v2 ";
constexpr const char* kInstrumentsJoin = "INNER JOIN Instruments i ON i.key_id = pi.instrument_key ";
constexpr const char* kPacksJoin = "INNER JOIN Packs p ON p.key_id = pi.pack ";
constexpr const char* kVariationsJoin =
    "INNER JOIN Variations v ON v.key_id = pi.instrument_variation_key_id LEFT OUTER JOIN Variations v1 ON "
    "v1.key_id = pi.instrument_variation_part1_key_id LEFT OUTER JOIN Variations v2 ON v2.key_id = "
    "pi.instrument_variation_part2_key_id ";
constexpr const char* kDesignersJoin = "INNER JOIN Sound_Designers sd ON sd.key_id = pi.sound_designer ";
constexpr const char* kTagsJoin = "LEFT OUTER JOIN  Preset_Tags pt ON pt.preset_key = pi.key_id LEFT OUTER JOIN Tags "
                                  "ta ON ta.key_id = pt.tag_key ";
// The one join with a placeholder. Its instrument key must be bound after the values of the select
// head and before those of the WHERE. The instrument stands in the ON, so presets featured for
// another instrument stay in the list with a NULL index.
constexpr const char* kFeaturedJoin =
    "LEFT OUTER JOIN Featured f ON f.preset_key = pi.key_id AND f.instrument_key = ? ";

// Columns 1 to 21 of the result query; ReadResultRow reads them by position.
constexpr const char* kResultColumns[] = {
    "pi.name AS pName",        "t.name AS typeName",      "p.name AS pkName",      "pi.key_id AS pKey",
    "pi.file_path AS pPath",   "sd.name AS sdName",       "p.name AS packName",    "st.name AS subtypeName",
    "i.name AS iName",         "pi.key_id AS pID",        "pi.instrument_key",     "pi.favorite",
    "p.factory",               "pi.mode",                 "f.featured_idx",        "v.variation_idx",
    "pi.instrument_key_part1", "pi.instrument_key_part2", "v1.variation_idx",      "v2.variation_idx",
    "pi.tonarium_factory"};
// The leading key column and the 21 above. A search adds search_found as one more at the end, so
// the positions of the others do not move.
constexpr int kResultColumnCount = 22;

// Presets of this instrument count only in mode 1.
constexpr int64_t kModeOneInstrument = 26;

// The tags join only serves the search rank: without a search text it would repeat each preset
// once per tag for DISTINCT to fold again, which costs the 10,000-preset list a third of its time.
SqlClause FullJoins(uint32_t instrumentKey, bool searching)
{
    return SqlClause(std::string(kTypesJoin) + kSubtypesJoin + kInstrumentsJoin + kPacksJoin + kVariationsJoin +
                         kDesignersJoin + (searching ? kTagsJoin : "") + kFeaturedJoin,
                     {int64_t{instrumentKey}});
}

// Takes its first clause by value, so the caller's own stays as it was and can be joined again.
// Texts and values are appended in the same order, which keeps the placeholders matched.
SqlClause Joined(SqlClause first, const SqlClause& second)
{
    first.Append(second);
    return first;
}

// Works on a copy, so that Refilter can derive several conditions from one base.
SqlClause WithCondition(SqlClause where, const SqlClause& condition)
{
    where.AppendCondition(condition);
    return where;
}

// The columns of a result row as the row handler gets them: texts, NULL a null pointer.
struct TextColumns
{
    char** mValues;
    // A view into the row's own memory: it has to be copied before the handler returns.
    std::string_view Text(int column) const
    {
        return mValues[column] == nullptr ? std::string_view() : std::string_view(mValues[column]);
    }
    bool IsNull(int column) const { return mValues[column] == nullptr; }
    int32_t Number(int column) const
    {
        return mValues[column] == nullptr ? 0 : SqlText::ReadLeadingDecimal(mValues[column]);
    }
    // Unlike Number, which takes the leading digits, a key must be a number as a whole; otherwise
    // it reads as 0.
    int64_t Key(int column) const
    {
        return mValues[column] == nullptr ? 0 : SqlText::ParseWhole<int64_t>(mValues[column]).value_or(0);
    }
    bool Flag(int column) const
    {
        // True for the text "1" and nothing else: "10" fails on the second character, and an empty
        // text fails on the first, so the read never passes its end.
        return mValues[column] != nullptr && mValues[column][0] == '1' && mValues[column][1] == '\0';
    }
};

// The same read from the statement's row: an integer column as its number, without the text
// the library would make of it; any other type through its text, as above.
struct StatementColumns
{
    const Database::Row& mRow;
    std::string_view Text(int column) const { return mRow.GetText(column); }
    bool IsNull(int column) const { return mRow.IsNull(column); }
    int32_t Number(int column) const
    {
        int64_t value = 0;
        // Clamped before the cast, so that a large value cannot wrap: 3000000000 becomes
        // 2147483647. The lower limit is -2147483647, one above the smallest int32_t.
        if (mRow.GetInteger(column, value))
            return static_cast<int32_t>(std::clamp<int64_t>(value, -int64_t{INT32_MAX}, INT32_MAX));
        return mRow.IsNull(column) ? 0 : SqlText::ReadLeadingDecimal(std::string(mRow.GetText(column)));
    }
    int64_t Key(int column) const
    {
        int64_t value = 0;
        if (mRow.GetInteger(column, value))
            return value;
        return mRow.IsNull(column) ? 0 : SqlText::ParseWhole<int64_t>(std::string(mRow.GetText(column))).value_or(0);
    }
    bool Flag(int column) const
    {
        int64_t value = 0;
        // Equal to 1, not merely different from 0, so that a 2 is false here as it is in
        // TextColumns.
        if (mRow.GetInteger(column, value))
            return value == 1;
        return mRow.GetText(column) == "1";
    }
};

// Built in place in the model's rows; columns 0, 7, 9, 10 and the search rank are not read.
template <typename Columns>
void AppendResultRow(PresetBrowserModel& model, const Columns& columns)
{
    // The reference holds until the next row is added, so nothing here may append to the model's
    // rows before the last field is set.
    PresetRow& row = model.GetRows().emplace_back();
    PresetDataId& id = row.mId;
    id.mName = columns.Text(1);
    id.mType = columns.Text(2);
    id.mPack = columns.Text(3);
    row.mPresetKey = columns.Key(4);
    row.mFilePath = columns.Text(5);
    id.mSoundDesigner = columns.Text(6);
    id.mSubtype = columns.Text(8);
    // A negative number would turn into a huge id in the unsigned field, -1 into 4294967295; it
    // becomes 0 instead, as does NULL.
    id.mInstrumentId = static_cast<uint32_t>(std::max(0, columns.Number(11)));
    id.mIsFavorite = columns.Flag(12);
    id.mIsFactory = columns.Flag(13);
    id.mMode = columns.Number(14);
    // Being in the Featured table is what counts, not the index: a preset with index 0 is featured
    // as well.
    row.mFeatured = !columns.IsNull(15);
    id.mVariantIndex = columns.Number(16);
    id.mInstrumentPart1 = static_cast<uint32_t>(std::max(0, columns.Number(17)));
    id.mInstrumentPart2 = static_cast<uint32_t>(std::max(0, columns.Number(18)));
    // A preset without this part has NULL here, which reads as index 0. The part's instrument id
    // above tells the two cases apart.
    id.mInstrumentPart1Variant = columns.Number(19);
    id.mInstrumentPart2Variant = columns.Number(20);
    row.mLibraryFactory = columns.Flag(21);
}

int CollectFirstColumn(void* context, int columnCount, char** values, char** /*names*/)
{
    // NULL names are skipped, and the set folds names that come from several presets into one.
    if (columnCount >= 1 && values[0] != nullptr)
        static_cast<std::set<std::string>*>(context)->insert(values[0]);
    return 0;
}
}

// ---- Fragments ----

std::string PresetBrowserController::GetVisibilityClause(bool /*refilterMode*/) { return "(pi.hide_in_browser = 0)"; }

SqlClause PresetBrowserController::GetVisibilityCondition(bool refilterMode)
{
    return SqlClause(GetVisibilityClause(refilterMode));
}

// With the tags join: callers may rank a search on tag names.
SqlClause PresetBrowserController::BuildStandardJoins() const { return FullJoins(mInstrumentKey, true); }

std::string PresetBrowserController::BuildReplacedInstrumentsClause()
{
    // With replaced keys 5 and 7 the result is "(pi.instrument_key NOT IN (5,7))". Without
    // replaced instruments it is empty, which callers must treat as no condition.
    std::string keys;
    for (const auto& [replaced, successor] : Preset::InstrumentVariations::GetSuccessors())
        keys += (keys.empty() ? "" : ",") + std::to_string(replaced);
    return keys.empty() ? std::string() : "(pi.instrument_key NOT IN (" + keys + "))";
}

// The keys are split in two lists, since instrument 26 counts in mode 1 alone. Keys "3", "26" and
// "x" give "( (pi.instrument_key IN (3)) OR (pi.mode=1 AND pi.instrument_key IN (26)) )"; the "x"
// is logged and skipped.
std::string PresetBrowserController::BuildInstrumentClause(const std::vector<std::string>& keys,
                                                           bool withReplacedExclusion)
{
    // Only numbers we parsed go into the text.
    std::string plain;
    std::string modeOne;
    for (const std::string& key : keys)
    {
        const std::optional<int64_t> id = SqlText::ParseWhole<int64_t>(key);
        if (!id)
        {
            CLog::GetInstance()->Log("database", CLog::kError, "Instrument key \"", key, "\" is no number: left out");
            continue;
        }
        std::string& list = *id == kModeOneInstrument ? modeOne : plain;
        list += (list.empty() ? "" : ",") + std::to_string(*id);
    }
    // Without a usable key the condition is true for all instruments, also when keys were given
    // but none was a number. The exclusion of replaced instruments is not added on this path;
    // CollectFilterClauses has it among its own conditions too.
    if (plain.empty() && modeOne.empty())
        return "(0=0)";
    std::string clause = "(";
    if (!plain.empty())
        clause += " (pi.instrument_key IN (" + plain + ")) ";
    if (!modeOne.empty())
    {
        // More than the opening bracket means that the plain list has been written and needs an
        // OR.
        if (clause.size() > 1)
            clause += "OR";
        clause += " (pi.mode=1 AND pi.instrument_key IN (" + modeOne + ")) ";
    }
    clause += ")";
    // Added outside the brackets, so that it holds for both lists and not just for the one after
    // the OR.
    if (withReplacedExclusion)
        if (const std::string replaced = BuildReplacedInstrumentsClause(); !replaced.empty())
            clause += " AND " + replaced;
    return clause;
}

SqlClause PresetBrowserController::BuildSearchRankColumn(const std::string& searchText)
{
    // No text, no column: the query then keeps its 22 columns and must not mention search_found.
    if (searchText.empty())
        return {};
    const std::string pattern = Database::MakeLikePattern(searchText);
    // The first match wins, so a preset found by both name and tag has rank 1. There is no ELSE: a
    // row without a match gets NULL, which the search_found condition then drops. The column reads
    // ta.name, so a query that uses it needs the tags join.
    return SqlClause(", CASE WHEN REPLACE(LOWER(pi.name), ' ', '') LIKE ? THEN 1 "
                     "WHEN REPLACE(LOWER(pi.comment), ' ', '') LIKE ? THEN 2 "
                     "WHEN REPLACE(LOWER(ta.name), ' ', '') LIKE ? THEN 3 END AS search_found",
                     {pattern, pattern, pattern});
}

SqlClause PresetBrowserController::BuildSelectHead(const std::string& searchText, bool distinct,
                                                   const std::string& extraColumns)
{
    // The brackets do not limit DISTINCT to the key: whole rows are compared. Rows repeated by a
    // join fold into one because their columns, the rank included, are equal.
    SqlClause head(distinct ? "SELECT DISTINCT(pi.key_id)," : "SELECT pi.key_id,");
    for (size_t i = 0; i < std::size(kResultColumns); ++i)
        head.mText += std::string(i == 0 ? " " : ", ") + kResultColumns[i];
    // These are the first placeholders of the whole statement, so their values come before those
    // of the joins and conditions. The extra columns are bare text and must not hold a
    // placeholder.
    head.Append(BuildSearchRankColumn(searchText));
    head.mText += extraColumns + " FROM Preset_Id pi ";
    return head;
}

// Gives one ORDER BY term, or several parted by commas, without the keywords. An unknown kind
// gives an empty text, which BuildOrderBy takes as no column.
std::string PresetBrowserController::GetSortColumn(int32_t kind, bool descending)
{
    const std::string direction = descending ? " DESC " : " ASC ";
    switch (kind)
    {
    case kSortName:
        return "LOWER(pi.name)" + direction;
    case kSortType:
        // The direction has to be repeated for each term, as SQL applies it to a single one.
        return "LOWER(t.name)" + direction + ", LOWER(st.name)" + direction;
    case kSortDesigner:
        return "LOWER(sd.name)" + direction;
    case kSortInstrument:
        // A preset made of parts sorts under the variation name of its first part, or of its
        // second if there is no first; others sort under the instrument's name. A NULL part key
        // counts as no part, since NULL != 0 is not true.
        return "(CASE WHEN pi.instrument_key_part1 != 0 THEN LOWER(v1.name) ELSE (CASE WHEN pi.instrument_key_part2 "
               "!= 0 THEN LOWER(v2.name) ELSE LOWER(i.name) END) END)" +
               direction;
    case kSortBank:
    {
        // The library's factory presets sort under the library's name.
        const std::string library = Database::EscapeString(
            std::string(Preset::InstrumentTable::GetInfo(Preset::InstrumentTable::kLibraryInstrumentId).name) +
            " Factory");
        return "(CASE WHEN pi.tonarium_factory > 0 THEN LOWER('" + library + "') ELSE LOWER(p.name) END)" + direction;
    }
    case kSortFeatured:
        // The index is sorted downwards whatever the direction, which applies to the names alone.
        // SQLite ranks NULL lowest, so presets that are not featured come last.
        return "f.featured_idx DESC, LOWER(pi.name)" + direction;
    default:
        return {};
    }
}

std::string PresetBrowserController::BuildOrderBy(bool likedFirst, bool featuredOrder, bool recentFirst,
                                                  int32_t primary, bool primaryDescending, int32_t secondary,
                                                  bool secondaryDescending, bool searchActive)
{
    // With featured order on, sorting by name becomes sorting by featured index and then name.
    // Sorting by type, designer, instrument or bank is left as it is.
    const auto featured = [featuredOrder](int32_t kind) {
        return featuredOrder && (kind == kSortName || kind == kSortFeatured) ? int32_t{kSortFeatured} : kind;
    };
    const std::string first = GetSortColumn(featured(primary), primaryDescending);
    // Without a primary column there is no ORDER BY at all. The rank, favorite and last-opened
    // terms are written only when both columns are known.
    if (first.empty())
        return {};
    const std::string second = GetSortColumn(featured(secondary), secondaryDescending);
    if (second.empty())
        return " ORDER BY " + first;
    std::string order = " ORDER BY ";
    // The order of these steps is the priority: search rank, then favorites, then last opened,
    // then the two columns. The ranks 1 to 3 have one digit each, so they sort as text the way
    // they do as numbers. The query must have a search_found column when searchActive is set.
    if (searchActive)
        order += " cast(search_found as text) ASC, ";
    if (likedFirst)
        order += " favorite DESC, ";
    if (recentFirst)
        order += " pi.time_last_open DESC, ";
    return order + first + ", " + second;
}

void PresetBrowserController::CollectFilterClauses(const std::string& searchText, bool refilterMode,
                                                   FilterClauses& clauses)
{
    // Expects a fresh FilterClauses: the general conditions below are appended to what is there,
    // so a second call on the same object would add and bind them twice.
    clauses.mSearch.clear();
    // In refilter mode the selections of the filters are not asked, which leaves their clauses
    // empty. The value lists then offer what the instruments have and not just what the current
    // selection leaves.
    if (refilterMode)
        clauses.mType = {};
    else
    {
        // Each filter writes its condition to a clause of its own, so that
        // UpdateSmartFilledMatchingNames can leave out one at a time. The joins they need go to
        // one shared text.
        const auto ask = [&clauses](SmartFilledController& filter, const char* joiner, SqlClause& clause) {
            clause.mValues.clear();
            filter.BuildWhereClause(joiner, clause.mText, clauses.mExtraJoins, clause.mValues);
        };
        ask(mCharacteristicsController, " AND ", clauses.mCharacteristics);
        ask(mPacksController, " OR ", clauses.mPack);
        ask(mTypesController, " OR ", clauses.mType);
        ask(mVariationsController, " OR ", clauses.mVariations);
        ask(mDesignersController, " OR ", clauses.mDesigners);
    }
    clauses.mInstrument = SqlClause(BuildInstrumentClause(GetModel().GetInstrumentKeys(), true));
    // SQLite accepts the alias of a result column in a WHERE. A rank from 1 to 3 is true there,
    // and the NULL of a preset without a match is not.
    if (!searchText.empty())
        clauses.mSearch = " search_found ";
    clauses.mConditions.AppendCondition(GetVisibilityCondition(refilterMode));
    clauses.mConditions.AppendCondition(SqlClause(BuildReplacedInstrumentsClause()));
    if (mVariationKeyValid)
        clauses.mConditions.AppendCondition(
            SqlClause("pi.instrument_variation_key_id = ?", {int64_t{mVariationKey.load()}}));
}

// ---- The result query ----

bool PresetBrowserController::FillSearchMatches(const std::string& searchText)
{
    // The same rank as the search column: the first of name, comment and any tag that is like
    // the pattern. Once per preset instead of once per joined row of the result query; the tags
    // that match are found once in the dictionary, not once per preset that carries them.
    Database& database = GetModel().GetDatabase();
    // One value is enough because the statement names it ?1 in all three places;
    // BuildSearchRankColumn has plain placeholders and binds the pattern three times.
    const SqlValues pattern{Database::MakeLikePattern(searchText)};
    // The table stays on the connection between searches, so it must be emptied before it is
    // filled. The first step that fails ends the chain, and false makes the result query work out
    // the rank itself through the tags join.
    return database.Execute("CREATE TEMP TABLE IF NOT EXISTS search_matches (preset_key INTEGER PRIMARY KEY, "
                            "search_rank INTEGER NOT NULL)") == Database::kOk &&
           database.Execute("DELETE FROM temp.search_matches") == Database::kOk &&
           database.Execute(
               "INSERT INTO temp.search_matches (preset_key, search_rank) SELECT preset_key, search_rank FROM "
               "(SELECT pi.key_id AS preset_key, CASE WHEN REPLACE(LOWER(pi.name), ' ', '') LIKE ?1 THEN 1 "
               "WHEN REPLACE(LOWER(pi.comment), ' ', '') LIKE ?1 THEN 2 "
               "WHEN EXISTS (SELECT 1 FROM Preset_Tags pt WHERE pt.preset_key = pi.key_id AND pt.tag_key IN "
               "(SELECT ta.key_id FROM Tags ta WHERE REPLACE(LOWER(ta.name), ' ', '') LIKE ?1)) THEN 3 END AS "
               "search_rank "
               "FROM Preset_Id pi) WHERE search_rank IS NOT NULL",
               pattern) == Database::kOk;
}

// Puts the statement together in the order head, joins, conditions, since the values are bound in
// the order of their placeholders. The conditions are also handed back on their own:
// filterPresetList keeps them for the list of characteristics.
SqlClause PresetBrowserController::BuildResultQuery(const FilterRequest& request, SqlClause& conditions,
                                                    bool searchMatchesFilled)
{
    const std::string& search = request.mSearchText;
    FilterClauses clauses;
    CollectFilterClauses(search, false, clauses);

    conditions = clauses.mConditions;
    for (const SqlClause* clause : {&clauses.mPack, &clauses.mType, &clauses.mCharacteristics, &clauses.mInstrument,
                                    &clauses.mVariations, &clauses.mDesigners})
        conditions.AppendCondition(*clause);
    conditions.AppendCondition(SqlClause(clauses.mSearch));

    // A preset must carry every selected characteristic. Counted over distinct characteristics:
    // the tag and featured joins repeat a preset's rows.
    const size_t selected = mCharacteristicsController.GetSelectedValues().size();
    // With two characteristics selected, a preset that has both counts 2 and stays, and one that
    // has a single match counts 1 and goes. The featured and tag rows cannot push the number up,
    // thanks to the DISTINCT.
    if (selected > 0 && !clauses.mCharacteristics.IsEmpty())
        conditions.Append(SqlClause(std::string(" GROUP BY pi.key_id HAVING COUNT(DISTINCT ") +
                                        FilterCharacteristicsController::kSelectedKeyColumn + ") = ?",
                                    {static_cast<int64_t>(selected)}));
    // After a HAVING these narrow the groups.
    if (request.mLikedOnly)
        conditions.AppendCondition(SqlClause("pi.favorite = 1"));
    if (request.mRecentlyPlayed)
        conditions.AppendCondition(SqlClause("pi.time_last_open != 0"));
    if (request.mUserPresetsOnly)
        conditions.AppendCondition(SqlClause("p.factory = 0"));
    if (mVariationKeyValid)
        conditions.AppendCondition(SqlClause("pi.instrument_variation_key_id = ?", {int64_t{mVariationKey.load()}}));

    // Only the tags join and the filters' extra joins repeat a preset's row; without them every
    // row is distinct already and the database need not sort them to find out. The filled
    // matches rank each preset once and need no tags join: a preset found through one tag has
    // that rank on its every row that the condition keeps, as there.
    const bool matched = searchMatchesFilled && !search.empty() && conditions.mText.rfind(" WHERE ", 0) == 0;
    // A search through the filled matches has no tags join, so it needs DISTINCT only if a filter
    // brought a join of its own.
    const bool repeatsRows = (!search.empty() && !matched) || !clauses.mExtraJoins.empty();
    // With filled matches the head gets an empty search text, which leaves out the rank over tags.
    // The subselect supplies search_found under the same name and in the same last place, so the
    // conditions, the order and the row reader work for both forms.
    SqlClause query =
        matched ? BuildSelectHead({}, repeatsRows,
                                  ", (SELECT sm.search_rank FROM temp.search_matches sm WHERE sm.preset_key = pi.key_id) "
                                  "AS search_found")
                : BuildSelectHead(search, repeatsRows);
    query.Append(FullJoins(mInstrumentKey, !search.empty() && !matched));
    // Text without values: a placeholder in these joins would shift the binding of every condition
    // after it.
    query.mText += clauses.mExtraJoins;
    if (matched)
    {
        // First, so that the database starts from the few matches and not from every preset.
        query.mText += " WHERE pi.key_id IN (SELECT preset_key FROM temp.search_matches) AND ";
        // Cuts off the 7 characters of " WHERE ", as the keyword has just been written. The test
        // for matched made sure that the text starts with them; the values are untouched, since
        // neither the keyword nor the subselect holds a placeholder.
        query.Append(SqlClause(conditions.mText.substr(7), conditions.mValues));
    }
    else
        query.Append(conditions);
    query.mText += BuildOrderBy(request.mFavoritesFirst, request.mFeaturedFirst, request.mRecentlyPlayed,
                                request.mSortColumn, request.mSortDescending, request.mSecondSortColumn,
                                request.mSecondSortDescending, !search.empty());
    // Recently played: the newest hundred, counted by the database.
    if (request.mRecentlyPlayed)
        query.mText += " LIMIT " + std::to_string(kRecentlyPlayedLimit);
    return query;
}

int PresetBrowserController::ReadResultRow(void* context, int columnCount, char** values, char** /*names*/)
{
    // Fields are read by fixed position, so a row of another width is skipped rather than misread.
    // The one column more that is allowed is the search rank. Returning 0 lets the query go on to
    // the next row.
    if (columnCount < kResultColumnCount || columnCount > kResultColumnCount + 1)
        return 0;
    AppendResultRow(*static_cast<PresetBrowserModel*>(context), TextColumns{values});
    return 0;
}

namespace
{
// The handler that filterPresetList uses. It keeps the same width rule as ReadResultRow and fills
// the rows through the same template, so a change to the columns has to be made once.
int ReadResultColumns(void* context, const Database::Row& row)
{
    const int columnCount = row.GetColumnCount();
    if (columnCount < kResultColumnCount || columnCount > kResultColumnCount + 1)
        return 0;
    AppendResultRow(*static_cast<PresetBrowserModel*>(context), StatementColumns{row});
    return 0;
}
}

void PresetBrowserController::filterPresetList(const std::string& searchText, bool likedOnly, bool favoritesFirst,
                                               bool featuredFirst, bool recentlyPlayed, bool userPresetsOnly,
                                               int32_t sortColumn, bool sortDescending, int32_t secondSortColumn,
                                               bool secondSortDescending)
{
    // Stored before anything runs: UpdateSmartFilledMatchingNames reads the search text from here
    // at the end, and RefreshResults repeats the query from it later.
    mFilterRequest = FilterRequest{searchText,       likedOnly,  favoritesFirst, featuredFirst,
                                   recentlyPlayed,   userPresetsOnly, sortColumn, sortDescending,
                                   secondSortColumn, secondSortDescending};
    CTiming timing("Time to filterPresetList");
    SqlClause conditions;
    // The matches must be in place before the query is built, since its form depends on whether
    // they are. Without a search text the table is not touched.
    const bool matched = !searchText.empty() && FillSearchMatches(searchText);
    const SqlClause query = BuildResultQuery(mFilterRequest, conditions, matched);
    CLog::GetInstance()->Log("database", CLog::kDebug, "[Filter Query] ", query.mText);

    PresetBrowserModel& model = GetModel();
    // The row handler only appends, so rows of the last query would otherwise stay in front of the
    // new ones.
    model.ClearRows();
    model.GetDatabase().ExecuteRows(query.mText, query.mValues, ReadResultColumns, &model);

    // Shuffling replaces the order the database gave. It comes after the limit, so it mixes the
    // presets already picked and does not change which ones they are.
    if (mShuffle)
    {
        std::vector<PresetRow>& rows = model.GetRows();
        auto rest = rows.begin();
        if (likedOnly)
        {
            rest = std::find_if(rows.begin(), rows.end(), [](const PresetRow& row) { return !row.mId.mIsFavorite; });
            std::shuffle(rows.begin(), rest, model.GetRandomEngine());
        }
        std::shuffle(rest, rows.end(), model.GetRandomEngine());
    }

    // Must be set before the next call, which uses it as the condition for the characteristics.
    // The query has its own copy of the conditions, so they can be moved.
    mFilterClause = std::move(conditions);
    UpdateSmartFilledMatchingNames();
}

// With runQuery it repeats the last request; without it the rows stay and just the callback runs.
void PresetBrowserController::RefreshResults(bool runQuery, bool reselect)
{
    // A call that comes back in from the query or from mResultsShown ends here instead of starting
    // a refresh within the refresh.
    if (mRefreshing)
        return;
    mRefreshing = true;
    // Clears the flag on each way out, an exception included; a flag left set would block all
    // later refreshes.
    struct Guard
    {
        bool& mFlag;
        ~Guard() { mFlag = false; }
    } guard{mRefreshing};

    // The manager's browser controller decides about the store view, so that other controllers
    // follow it; without one this controller asks itself.
    const PresetBrowserController* owner =
        mPresetManager != nullptr && mPresetManager->FindBrowserController() != nullptr
            ? mPresetManager->FindBrowserController()
            : this;
    const bool storeMode = owner->IsStoreViewActive();
    if (runQuery)
    {
        // A copy, because filterPresetList overwrites mFilterRequest and the store branch needs
        // the old flags afterwards.
        const FilterRequest request = mFilterRequest;
        if (storeMode)
        {
            // The five view flags are switched off for this query, while the search text and the
            // sort columns still apply. The call also stores them as off, so they are put back
            // below.
            filterPresetList(request.mSearchText, false, false, false, false, false, request.mSortColumn,
                             request.mSortDescending, request.mSecondSortColumn, request.mSecondSortDescending);
            // The library views come back when the store view closes.
            mFilterRequest.mLikedOnly = request.mLikedOnly;
            mFilterRequest.mFavoritesFirst = request.mFavoritesFirst;
            mFilterRequest.mFeaturedFirst = request.mFeaturedFirst;
            mFilterRequest.mRecentlyPlayed = request.mRecentlyPlayed;
            mFilterRequest.mUserPresetsOnly = request.mUserPresetsOnly;
        }
        else
            filterPresetList(request.mSearchText, request.mLikedOnly, request.mFavoritesFirst, request.mFeaturedFirst,
                             request.mRecentlyPlayed, request.mUserPresetsOnly, request.mSortColumn,
                             request.mSortDescending, request.mSecondSortColumn, request.mSecondSortDescending);
    }
    // Runs while mRefreshing is still set, so the callback cannot trigger another refresh from
    // inside.
    if (mResultsShown)
        mResultsShown(reselect);
}

// Resets the search text and the selections. A new query runs only with alsoSecondPacks; otherwise
// the rows shown stay until the next refresh, and the current row is just selected again.
void PresetBrowserController::ClearAllFilters(bool alsoSecondPacks)
{
    mFilterRequest.mSearchText.clear();
    for (SmartFilledController* filter : std::initializer_list<SmartFilledController*>{
             &mPacksController, &mTypesController, &mSubtypesController, &mCharacteristicsController,
             &mVariationsController, &mDesignersController})
        filter->SetSelectedValues({}, false);
    if (alsoSecondPacks)
        mGridPacksController.SetSelectedValues({}, false);
    if (mBrowserView != nullptr)
    {
        mBrowserView->ClearSearchText();
        NotifyActiveFiltersChanged();
    }
    if (alsoSecondPacks)
        RefreshResults(true, true);
    if (mBrowserView != nullptr)
        mBrowserView->SelectResultRow(GetModel().GetCurrentRow());
}

// ---- The filters' value lists ----

void PresetBrowserController::Refilter(bool refresh)
{
    CTiming timing(refresh ? "UpdateSmartFilledControllers + Refilter" : "UpdateSmartFilledControllers");
    FilterClauses clauses;
    // Called with an empty search text and in refilter mode: neither the search nor a selection
    // narrows the value lists built here.
    CollectFilterClauses({}, true, clauses);
    const SqlClause& base = clauses.mConditions;
    const SqlClause instrumentCondition = WithCondition(base, clauses.mInstrument);
    const SqlClause packs(kPacksJoin);

    const auto rebuild = [](SmartFilledController& filter, const SqlClause& joins, const SqlClause& where,
                            const char* alias) {
        // The values of the joins go first, as the joins stand before the WHERE in the query.
        SqlValues values = joins.mValues;
        values.insert(values.end(), where.mValues.begin(), where.mValues.end());
        // The bare conditions select nearly every preset.
        const std::string query = filter.BuildBroadValuesQuery(joins.mText, where.mText, alias, {}, values);
        filter.RebuildValueList(query, values);
    };
    rebuild(mTypesController, Joined(SqlClause(kTypesJoin), packs), instrumentCondition, "t");
    // The type clause is empty in refilter mode, so the sub-types are listed under the base
    // conditions alone and are not tied to the instruments as the types are.
    rebuild(mSubtypesController, Joined(Joined(SqlClause(kTypesJoin), SqlClause(kSubtypesJoin)), packs),
            WithCondition(base, clauses.mType), "st");
    rebuild(mCharacteristicsController, packs, instrumentCondition, "c");
    rebuild(mTagsController, Joined(SqlClause(kTagsJoin), packs), instrumentCondition, "Tags");
    rebuild(mVariationsController, Joined(SqlClause(kVariationsJoin), packs), instrumentCondition, "v");
    rebuild(mDesignersController, Joined(SqlClause(kDesignersJoin), packs), instrumentCondition, "sd");
    const SqlClause packWhere =
        WithCondition(base, SqlClause(BuildInstrumentClause(GetModel().GetInstrumentKeys(), true)));
    rebuild(mPacksController, packs, packWhere, "p");
    // Showing user banks only affects the grid; the bank filter above keeps its factory banks. The
    // condition needs the alias p, which the packs join provides.
    rebuild(mGridPacksController, packs, mUserBanksOnly ? WithCondition(packWhere, SqlClause("(p.factory=0)")) : packWhere,
            "p");
    if (refresh)
        RefreshResults(true, true);
}

// Finds for each open filter which of its values would still give results, by running the result
// query's conditions without the filter's own. With a bank and a type selected, the variations are
// tested under both, but the types under the bank alone, so that other types can still be chosen.
void PresetBrowserController::UpdateSmartFilledMatchingNames()
{
    CTiming timing("Time to UpdateSmartFilledMatchingNames");
    // One query per filter is costly, so nothing is collected while all of these are closed.
    if (!mCharacteristicsController.IsOpen() && !mVariationsController.IsOpen() && !mTypesController.IsOpen() &&
        !mPacksController.IsOpen() && !mDesignersController.IsOpen())
        return;
    const std::string& search = mFilterRequest.mSearchText;
    FilterClauses clauses;
    CollectFilterClauses(search, false, clauses);
    // Here the tags join is needed with each search: the rank column is worked out in the query
    // and not taken from the filled matches.
    SqlClause joins = FullJoins(mInstrumentKey, !search.empty());
    joins.mText += clauses.mExtraJoins;
    // The rank has to be part of these queries because the search condition refers to it by its
    // name search_found.
    const SqlClause extra = BuildSearchRankColumn(search);
    Database& database = GetModel().GetDatabase();
    CLog* log = CLog::GetInstance();

    // Every filter but the one asked, so that it shows which of its values would still list presets.
    // Without a selection in the others the where stays broad (a search passes many presets
    // and is cheap to test once per value); a selection narrows it to the presets its index finds.
    struct Where
    {
        // The flag chooses between the two query builders of the filter; it does not change which
        // names are found, only how they are looked for.
        SqlClause mClause;
        bool mBroad = true;
    };
    const auto where = [&](std::initializer_list<const SqlClause*> others) {
        Where text{clauses.mConditions};
        for (const SqlClause* other : others)
        {
            text.mClause.AppendCondition(*other);
            // The instrument condition does not count as a selection. Once one other clause has a
            // text, the flag stays false for the rest of the loop.
            text.mBroad = text.mBroad && (other == &clauses.mInstrument || other->IsEmpty());
        }
        // The search is added after the loop, so it leaves the flag as it is.
        text.mClause.AppendCondition(SqlClause(clauses.mSearch));
        return text;
    };
    const auto update = [&](SmartFilledController& filter, const char* message, const Where& condition,
                            const char* alias) {
        log->Log("timing", CLog::kNotice, message);
        // Bound in the order of the text: the rank column, the joins, the conditions.
        SqlValues values = extra.mValues;
        values.insert(values.end(), joins.mValues.begin(), joins.mValues.end());
        values.insert(values.end(), condition.mClause.mValues.begin(), condition.mClause.mValues.end());
        const std::string query =
            condition.mBroad
                ? filter.BuildBroadValuesQuery(joins.mText, condition.mClause.mText, alias, extra.mText, values)
                : filter.BuildValuesQuery(joins.mText, condition.mClause.mText, alias, extra.mText, values);
        std::set<std::string> names;
        database.Execute(query, values, CollectFirstColumn, &names);
        // Replaces the whole set, so a filter without a match gets an empty one and not its old
        // names.
        filter.SetAvailableSet(std::move(names));
    };
    const auto shown = [](const SmartFilledController& filter) { return filter.IsVisible() && filter.IsOpen(); };

    // The selected characteristics must all hold: they take the whole last condition.
    if (shown(mCharacteristicsController))
        update(mCharacteristicsController, "Update Characteristics.", Where{mFilterClause, false}, "c");
    if (shown(mVariationsController))
        update(mVariationsController, "Update Variations.",
               where({&clauses.mPack, &clauses.mType, &clauses.mCharacteristics, &clauses.mInstrument,
                      &clauses.mDesigners}),
               "v");
    if (shown(mTypesController))
    {
        // One condition serves types and sub-types: it leaves out the type clause, so both lists
        // show what the other filters allow.
        const Where types = where({&clauses.mPack, &clauses.mCharacteristics, &clauses.mInstrument,
                                       &clauses.mVariations, &clauses.mDesigners});
        update(mTypesController, "Update Types & Subtypes.", types, "t");
        // The sub-types follow the type filter: they are updated when that one is open, and being
        // visible is enough for them.
        if (mSubtypesController.IsVisible())
            update(mSubtypesController, "Update Types & Subtypes.", types, "st");
    }
    if (shown(mPacksController))
        update(mPacksController, "Update Packs.",
               where({&clauses.mType, &clauses.mCharacteristics, &clauses.mInstrument, &clauses.mVariations,
                      &clauses.mDesigners}),
               "p");
    if (shown(mDesignersController))
        update(mDesignersController, "Update Designers.",
               where({&clauses.mPack, &clauses.mType, &clauses.mCharacteristics, &clauses.mInstrument,
                      &clauses.mVariations}),
               "sd");
}

void PresetBrowserController::RefreshFilterViews()
{
    // Hands each filter the state it already has, so none is switched on or off; the point is the
    // call to SetEnabled itself.
    for (SmartFilledController* filter : std::initializer_list<SmartFilledController*>{
             &mCharacteristicsController, &mTypesController, &mSubtypesController, &mVariationsController,
             &mDesignersController, &mPacksController, &mGridPacksController})
        filter->SetEnabled(filter->IsEnabled());
}
}
