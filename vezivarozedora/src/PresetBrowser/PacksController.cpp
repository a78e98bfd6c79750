/*
 * Fills the bank filter, supplies its pictures, and deletes or renames user banks. Rebuilding the
 * value list also looks the names up in the Purchasable_Packs table, and the product ids and icons
 * folder found there are shared state for the home view and the pictures. When a view has no
 * picture for a bank, asking for one may copy it from the icons folder into the view's own.
 * Deleting and renaming go through the browser controller, which then filters and refreshes its
 * results again.
 */
#include "vezivarozedora/src/PresetBrowser/PacksController.h"

#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/PresetBrowser/IFilterView.h"
#include "vezivarozedora/src/PresetBrowser/NameValidation.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/SqlText.h"
#include "vezivarozedora/src/VelmoraImageManager.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace Velmora::VeziVarozedOra::PresetBrowser
{
namespace
{
// Carries the callback's targets through its void pointer. It points at the controller's members
// and lives on the stack of RebuildValueList, so it is valid only during that Execute call.
struct Catalogue
{
    std::map<std::string, int32_t>* mPacks;
    std::string* mIconsFolder;
};

// A row with an unexpected column count or an unreadable id is passed over with the same 0 as a
// good row. For a repeated name the last id wins, and likewise the last folder that is not null.
int CollectCatalogue(void* context, int columnCount, char** values, char** /*names*/)
{
    if (columnCount != 3)
        return 0;
    auto& catalogue = *static_cast<Catalogue*>(context);
    if (values[0] != nullptr && values[1] != nullptr)
        if (const std::optional<int32_t> id = SqlText::ParseWhole<int32_t>(values[1]))
            (*catalogue.mPacks)[values[0]] = *id;
    if (values[2] != nullptr)
        *catalogue.mIconsFolder = values[2];
    return 0;
}

// A bank name that makes one file name: no separator, no "..", not empty.
bool IsPlainFileName(const std::string& name)
{
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

bool IsInside(const fs::path& file, const fs::path& folder)
{
    std::error_code error;
    // weakly_canonical resolves links and ".." but accepts a last part that does not exist yet, as
    // with a picture still to be copied. Only direct children pass; a file in a subfolder does
    // not.
    const fs::path resolvedFolder = fs::weakly_canonical(folder, error);
    if (error)
        return false;
    const fs::path resolvedFile = fs::weakly_canonical(file, error);
    return !error && resolvedFile.parent_path() == resolvedFolder;
}
}

std::string PacksController::BuildBroadValuesQuery(const std::string& joins, const std::string& where,
                                                   const std::string& alias, const std::string& extraColumns,
                                                   SqlValues& values)
{
    // A name that stands for a factory and a user bank sorts by the bank a pass over the
    // presets meets first, as the query over the joined rows does.
    if (alias == mAlias)
        if (std::string linked = BuildLinkedValuesQuery(
                joins, where, extraColumns, ", vd.factory AS factory",
                "name == 'Factory' DESC, LOWER(factory) DESC, LOWER(name) ASC, MIN(first_key)", values);
            !linked.empty())
            return linked;
    return BuildValuesQuery(joins, where, alias, extraColumns, values);
}

std::string PacksController::BuildValuesQuery(const std::string& joins, const std::string& where,
                                              const std::string& alias, const std::string& extraColumns,
                                              SqlValues& /*values*/)
{
    // The comparison with 'Factory' yields 1 or 0, so descending order puts that bank first. The
    // rest follow by their factory value, then by name without regard to case.
    return "SELECT DISTINCT p.name AS packname " + extraColumns + " FROM Preset_Id pi " + joins + where +
           " ORDER BY packname == 'Factory' DESC, LOWER(" + alias + ".factory) DESC, LOWER(p.name) ASC";
}

void PacksController::RebuildValueList(const std::string& query, const SqlValues& values)
{
    // Ids from the previous list must not survive, whereas mIconsFolder keeps its value until a
    // row brings another.
    mCataloguePacks.clear();
    if (Database* database = GetDatabase())
    {
        Catalogue catalogue{&mCataloguePacks, &mIconsFolder};
        // The value query becomes the inner query of IN, so the same values fit its placeholders
        // in the same order.
        database->Execute("SELECT name, product_id, icons_folder FROM Purchasable_Packs WHERE name IN (" + query + ")",
                          values, CollectCatalogue, &catalogue);
    }
    // Runs last, so that whatever it calls back into already sees the new catalogue.
    SmartFilledController::RebuildValueList(query, values);
}

void PacksController::PushValuesToComponents()
{
    for (IFilterView* view : mViews)
        if (view != nullptr && !view->IsBeingDeleted())
        {
            view->FillWithNames(mValues);
            // Pictures come after the names, because filling replaces the items that look them up.
            view->RefreshItemPictures();
        }
    if (mHomeView != nullptr && !mHomeView->IsBeingDeleted())
    {
        // The home view gets only banks found in the catalogue, in the map's name order rather
        // than the display order of mValues.
        std::vector<std::string> names;
        for (const auto& [name, id] : mCataloguePacks)
            names.push_back(name);
        mHomeView->FillWithNames(names);
    }
}

void PacksController::CopyCataloguePicture(IFilterView& view, const std::string& name, int32_t productId)
{
    // The source is named by product id and the target by bank: id 42 and bank "Deep" copy
    // "42.png" to "Deep.png".
    const fs::path source = fs::path(mIconsFolder) / (std::to_string(productId) + ".png");
    std::error_code error;
    if (!fs::is_regular_file(source, error))
        return;
    const std::string attribute = view.GetImagePathAttribute();
    // The name becomes a file name below, so one with a separator or ".." ends here, as does a
    // view without a picture folder.
    if (attribute.empty() || !IsPlainFileName(name))
        return;
    const fs::path folder = VelmoraImageManager::GetInstance()->ResolvePath(attribute);
    if (folder.empty())
        return;
    const fs::path target = folder / (name + ".png");
    // An existing picture is never replaced.
    if (!IsInside(target, folder) || fs::exists(target, error))
        return;
    // A copy beside the target, renamed when complete.
    const fs::path partial = folder / ("." + name + ".png.part");
    // The rename stays within one folder, so a half-written file never appears under the name the
    // view looks for.
    if (fs::copy_file(source, partial, fs::copy_options::overwrite_existing, error))
        fs::rename(partial, target, error);
    // A failed copy and a failed rename both leave error set, and either may have left the partial
    // file behind.
    if (error)
        fs::remove(partial, error);
}

std::string PacksController::GetValueImagePath(const std::string& name)
{
    // This look-up can write files: each view without a picture of its own gets the catalogue's,
    // if there is one. That happens before the base look-up, so that a fresh copy can be found by
    // it.
    const auto pack = mCataloguePacks.find(name);
    if (pack != mCataloguePacks.end() && !mIconsFolder.empty())
        for (IFilterView* view : mViews)
            if (view != nullptr && view->GetItemImagePath(name, false).empty())
                CopyCataloguePicture(*view, name, pack->second);
    return SmartFilledController::GetValueImagePath(name);
}

void PacksController::DeletePack(const std::string& name)
{
    if (mBrowser == nullptr || name == kFactoryBank)
        return;
    // A name that is not in this list is ignored without any message.
    const std::vector<std::string> banks = mBrowser->GetPackNames(2);
    if (std::find(banks.begin(), banks.end(), name) == banks.end())
        return;
    // The bank goes first and the purge follows, so that entries only it used count as unused.
    // Filters and results are rebuilt last, from what remains.
    mBrowser->DeleteBank(name, Preset::InstrumentTable::kOwnInstrumentId);
    mBrowser->PurgeUnusedEntries(true);
    mBrowser->Refilter(true);
    mBrowser->RefreshResults(true, true);
}

bool PacksController::IsProtectedBank(const std::string& name)
{
    const std::string library =
        std::string(Preset::InstrumentTable::GetInfo(Preset::InstrumentTable::kLibraryInstrumentId).name) + " Factory";
    // "factory" and "FACTORY" are protected as well, while the library's bank must match exactly.
    return juce::String(name).equalsIgnoreCase(kFactoryBank) || name == library;
}

// Checks the old name, then the new one; the first failure sets the message and nothing is
// changed. On success message is left untouched.
bool PacksController::RenamePack(const std::string& oldName, const std::string& newName, std::string* message)
{
    // Always returns false, so a check can store its text and leave in one statement; message may
    // be null.
    const auto refuse = [message](const std::string& text) {
        if (message != nullptr)
            *message = text;
        return false;
    };
    if (mBrowser == nullptr || IsProtectedBank(oldName))
        return refuse(GetNameValidationError("bank", NameValidation::kReserved));
    const std::vector<std::string> banks = mBrowser->GetPackNames(1);
    if (std::find(banks.begin(), banks.end(), oldName) == banks.end())
        return refuse("This bank is not a user bank.");
    if (const int32_t code = ValidateName(newName); code != NameValidation::kValid)
        return refuse(GetNameValidationError("bank", code));
    // An unchanged name skips this check, so that a bank does not count as its own duplicate.
    if (oldName != newName && mBrowser->PackNameExists(newName))
        return refuse(GetNameValidationError("bank", NameValidation::kAlreadyExists));
    if (!mBrowser->RenameBank(oldName, newName))
        return refuse("The bank could not be renamed.");
    // Reached only after a successful rename: the filter values and result rows may still carry
    // the old name.
    mBrowser->Refilter(true);
    mBrowser->RefreshResults(true, true);
    return true;
}
}
