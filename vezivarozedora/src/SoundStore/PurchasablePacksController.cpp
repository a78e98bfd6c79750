/*
 * Builds the SQL behind a store list of packs and behind the presets that belong to the packs
 * selected in it. Init must run first, since it finds the store controller that selection changes
 * are sent to and without which no preset condition is built. Rebuilding the list also refreshes a
 * map from pack name to product id, which later lookups use. Pack states and download progress
 * pass through to the attached views that can show tiles.
 */
#include "vezivarozedora/src/SoundStore/PurchasablePacksController.h"

#include "vezivarozedora/src/PresetBrowser/IFilterView.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/SqlText.h"
#include "vezivarozedora/src/SoundStore/IPackTileView.h"
#include "vezivarozedora/src/SoundStore/SoundStoreController.h"

namespace Velmora::VeziVarozedOra::SoundStore
{
using PresetBrowser::Database;
using PresetBrowser::SqlClause;
using PresetBrowser::SqlValues;

namespace
{
// Where CollectListing puts its rows; the callback gets it through an untyped pointer, and it must
// stay alive while the query runs.
struct Listing
{
    std::map<std::string, int32_t>* mIds;
    std::string* mIconsFolder;
};

// Expects the columns name, product id and icons folder in the order RebuildValueList selects
// them. A row without a name or without a whole-number id adds nothing to the map, but its icons
// folder still counts.
int CollectListing(void* context, int columnCount, char** values, char** /*names*/)
{
    if (columnCount != 3)
        return 0;
    auto& listing = *static_cast<Listing*>(context);
    if (values[0] != nullptr && values[1] != nullptr)
        if (const auto id = PresetBrowser::SqlText::ParseWhole<int32_t>(values[1]))
            (*listing.mIds)[values[0]] = *id;
    // One folder is kept for the whole listing: the last row with a value decides.
    if (values[2] != nullptr)
        *listing.mIconsFolder = values[2];
    return 0;
}

int CollectIds(void* context, int columnCount, char** values, char** /*names*/)
{
    if (columnCount == 1 && values[0] != nullptr)
        if (const auto id = PresetBrowser::SqlText::ParseWhole<int64_t>(values[0]))
            static_cast<std::vector<int64_t>*>(context)->push_back(*id);
    return 0;
}
}

// The cast gives null when the browser is not a store. BuildWhereClause then leaves its arguments
// alone and RequestControllerUpdate falls back to the base class.
void PurchasablePacksController::Init(const PresetBrowser::FilterDescriptor& descriptor,
                                      PresetBrowser::PresetBrowserController* browser)
{
    PacksController::Init(descriptor, browser);
    mStore = dynamic_cast<SoundStoreController*>(browser);
}

SqlClause PurchasablePacksController::BuildValueQuery(const SqlClause& extraCondition, const std::string& alias,
                                                      const SqlClause& extraColumns) const
{
    // Table and alias become part of the SQL text, where a bound value cannot stand, so they must
    // be plain identifiers. Otherwise the result is an empty clause.
    if (!Database::IsIdentifier(alias) || !Database::IsIdentifier(mTable))
        return {};
    SqlClause query("SELECT DISTINCT " + alias + ".name");
    query.Append(extraColumns);
    query.mText += " FROM " + mTable + " " + alias;
    SqlClause where;
    where.AppendCondition(extraCondition);
    // With alias "p", column "c" and comparison 0 this gives "p.c = ?"; any other comparison gives
    // "p.c != ?". The value itself is bound.
    if (!mRestrictionColumn.empty())
        where.AppendCondition(SqlClause(alias + "." + mRestrictionColumn + (mRestrictionComparison == 0 ? " = ?" : " != ?"),
                                        {mRestrictionValue}));
    // IS NOT also compares NULL: prices "9" and "12" list the pack, a price with a NULL base price
    // does too, and two NULLs do not. A plain != would give NULL for the last two cases alike.
    if ((mListMode & Promotions) != 0)
        where.AppendCondition(SqlClause("(" + alias + ".is_currently_free = 1 OR " + alias + ".discount != '' OR " +
                                        alias + ".price IS NOT " + alias + ".base_price)"));
    query.Append(where);
    // The prefix sorts first, and the product id then puts the newest on top among equals. The
    // limits below rely on this order.
    query.mText += " ORDER BY " + (mOrderPrefix.empty() ? std::string() : mOrderPrefix + ", ") + alias +
                   ".product_id DESC";
    // Latest takes the first 5 rows and AllButLatest the rows after them, so with equal conditions
    // and order the two lists neither overlap nor leave a gap. SQLite accepts OFFSET only after a
    // LIMIT, and -1 means no limit. If both bits are set, Latest wins. Promotions can be combined
    // with either: 8 + 32 gives the newest five offers.
    if ((mListMode & Latest) != 0)
        query.mText += " LIMIT " + std::to_string(kLatestCount);
    else if ((mListMode & AllButLatest) != 0)
        query.mText += " LIMIT -1 OFFSET " + std::to_string(kLatestCount);
    return query;
}

void PurchasablePacksController::RebuildValueList(const std::string& query, const SqlValues& values)
{
    // Cleared even without a database, so old ids do not outlive a failed refresh. The map is
    // filled before the base class rebuilds the list, so lookups made during the rebuild find the
    // new ids.
    mProductIds.clear();
    if (Database* database = GetDatabase())
    {
        Listing listing{&mProductIds, &mListedIconsFolder};
        database->Execute("SELECT name, product_id, icons_folder FROM Purchasable_Packs", {}, CollectListing, &listing);
    }
    // The plain list, not the banks filter's picture handling.
    SmartFilledController::RebuildValueList(query, values);
}

void PurchasablePacksController::BuildWhereClause(const std::string& joiner, std::string& condition,
                                                  std::string& joins, SqlValues& values)
{
    if (mStore == nullptr)
        return;
    // The condition passed in is replaced, whereas joins and values are only added to.
    condition.clear();
    // The join is completed in two ways below: with the constant 1, or with a comparison that
    // yields 1 or 0 for each preset, depending on whether its instrument is among the browser's.
    const std::string playable = std::string(" LEFT OUTER JOIN Booleans ") + kPlayableAlias + " ON " + kPlayableAlias +
                                 ".value = ";
    Database* database = GetDatabase();
    if (mSelected.empty() || database == nullptr)
    {
        joins += playable + "1 ";
        // An open store with nothing selected lists no preset.
        if (mStore->IsStoreActive())
            condition = "(0 = 1)";
        return;
    }

    // Two selected names give "?, ?" and two bound values in the same order. The restriction's
    // placeholder follows them in the text, so its value must be bound last.
    std::string placeholders;
    SqlValues bound;
    for (const std::string& name : mSelected)
    {
        placeholders += placeholders.empty() ? "?" : ", ?";
        bound.emplace_back(name);
    }
    std::string sql = "SELECT product_id FROM " + mTable + " WHERE name IN (" + placeholders + ")";
    if (!mRestrictionColumn.empty())
    {
        sql += " AND " + mRestrictionColumn + " = ?";
        bound.emplace_back(mRestrictionValue);
    }
    std::vector<int64_t> ids;
    database->Execute(sql, bound, CollectIds, &ids);
    if (ids.empty())
        return;

    // The keys are unsigned numbers, so they can stand in the text: 3 and 7 give "3,7".
    std::string keys;
    for (uint32_t key : mBrowser->GetInstrumentIds())
        keys += (keys.empty() ? "" : ",") + std::to_string(key);
    joins += " LEFT OUTER JOIN Preset_ProductIds prod_ids ON pi.key_id = prod_ids.preset_key";
    joins += playable + "(pi.instrument_key IN (" + keys + ")) ";
    condition = "(";
    // With two ids and the joiner " OR " the condition reads "(prod_ids.product_id = ? OR
    // prod_ids.product_id = ?)". The brackets keep the joiner from mixing with conditions set
    // beside this one, and the values follow the placeholders' order.
    for (size_t i = 0; i < ids.size(); ++i)
    {
        // Numbers read back from the database, bound all the same.
        condition += (i == 0 ? "" : joiner) + "prod_ids.product_id = ?";
        values.emplace_back(ids[i]);
    }
    condition += ")";
}

void PurchasablePacksController::RequestControllerUpdate()
{
    if (mStore != nullptr)
        mStore->OnFilterChanged(*this);
    else
        PacksController::RequestControllerUpdate();
}

void PurchasablePacksController::SetHighlightedIndex(int index, float scale)
{
    PacksController::SetHighlightedIndex(index, scale);
    for (PresetBrowser::IFilterView* view : LiveViews())
        view->ScrollToItem(index);
}

void PurchasablePacksController::SetPackState(const std::string& name, int state)
{
    // Views that are no pack tiles fail the cast and are passed over; the same holds for the two
    // methods below.
    for (PresetBrowser::IFilterView* view : LiveViews())
        if (auto* tiles = dynamic_cast<IPackTileView*>(view))
            tiles->ApplyPackState(name, state);
}

void PurchasablePacksController::SetPackProgress(const std::string& name, double fraction)
{
    for (PresetBrowser::IFilterView* view : LiveViews())
        if (auto* tiles = dynamic_cast<IPackTileView*>(view))
            tiles->ShowPackProgress(name, fraction);
}

void PurchasablePacksController::RefreshDownloadControls(const std::string& name)
{
    for (PresetBrowser::IFilterView* view : LiveViews())
        if (auto* tiles = dynamic_cast<IPackTileView*>(view))
            tiles->UpdateDownloadControls(name);
}

int32_t PurchasablePacksController::GetListedProductId(const std::string& name) const
{
    // The map dates from the last RebuildValueList, so before the first one each name gives 0.
    const auto found = mProductIds.find(name);
    return found == mProductIds.end() ? 0 : found->second;
}
}
