/*
 * Fills a list with the bank folders found under a samples root and reports clicks and delete
 * requests to an owner. Create reads the banks to leave out, SetUp later fixes the owner and the
 * kind of bank, and Fill then builds the rows from what SampleBrowserFolders finds. The list
 * changes no folders itself; the owner decides what a choice or a removal does.
 */
#include "vezivarozedora/src/SampleBrowser/SampleBankList.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/SampleBrowser/SampleBrowserFolders.h"

#include <filesystem>
#include <utility>

namespace Velmora::VeziVarozedOra
{
namespace Utils = DeclarativeUI::UIBuilderUtils;

SampleBankList::SampleBankList(const std::string& name, std::set<std::string> ignoredBanks)
    : SampleBrowserList(name), mIgnoredBanks(std::move(ignoredBanks))
{
}

std::unique_ptr<DeclarativeUI::SmartComponent> SampleBankList::Create(const DeclarativeUI::WidgetRequest& request)
{
    const std::string ignored =
        Utils::GetAttribute("ignore-banks", request.mElement, nullptr, "", request.mContext.mTextConstants);
    auto list = std::make_unique<SampleBankList>(request.mComponentName, SampleBrowserFolders::ParseIgnoredBanks(ignored));
    ReadListAttributes(*list, request);
    return list;
}

void SampleBankList::SetUp(Owner* owner, const std::string& defaultUserBank, const std::string& subFolder, bool factory)
{
    mOwner = owner;
    mDefaultUserBank = defaultUserBank;
    mSubFolder = subFolder;
    mFactory = factory;
    // Both flags start true, so a list filled before this call shows factory banks followed by
    // user banks; afterwards exactly one kind is shown.
    mUser = !factory;
}

int SampleBankList::Layout()
{
    const int width = getWidth();
    // All sizes derive from the width and are cut to whole pixels: a width of 200 gives rows 34
    // high and 183 wide at a pitch of 34 + 6 = 40. Three rows then sit at 0, 40 and 80, and the
    // returned height is 160, one spare pitch below the last row.
    const int h = static_cast<int>(width * 0.17);
    const int pitch = h + static_cast<int>(h * 0.2);
    const int w = static_cast<int>(width * 0.916);
    for (std::size_t i = 0; i < mRows.size(); ++i)
    {
        mRows[i]->setBounds(0, pitch * static_cast<int>(i), w, h);
        mRows[i]->ApplyStyle(mStyle);
    }
    return pitch * static_cast<int>(mRows.size() + 1);
}

void SampleBankList::Fill(bool, bool)
{
    // The two empty strings stand in the places of the default bank and default sample; the
    // default user bank is passed because the user part below depends on it.
    const SampleBrowserFolders folders(GetCurrentFolder(), mSubFolder, "", "", mDefaultUserBank);
    std::size_t factoryRows = 0;
    if (mFactory)
        for (const std::string& bank : folders.ListFactoryBanks(mIgnoredBanks))
        {
            AddRow(bank, true, true, false, mRows.size());
            ++factoryRows;
        }
    if (!mUser)
        return;
    std::vector<std::string> banks;
    try
    {
        banks = folders.ListUserBanks(mIgnoredBanks);
    }
    catch (const std::filesystem::filesystem_error& e)
    {
        // A file system error costs the user rows only; factory rows already added stay in the
        // list.
        CLog::GetInstance()->Log("sample", CLog::kError, "Failed to create sample default user bank directory: ",
                                 e.what());
        return;
    }
    for (const std::string& bank : banks)
    {
        const bool isDefault = bank == mDefaultUserBank;
        // The default user bank is inserted right after the factory rows, which is index 0 in a
        // pure user list, and the others are appended. It therefore comes first wherever the
        // folder listing had it.
        SampleBrowserItem& row = AddRow(bank, isDefault, false, false, isDefault ? factoryRows : mRows.size());
        row.SetContainer(this);
    }
}

void SampleBankList::Remove(const std::string& name)
{
    if (mOwner != nullptr)
        mOwner->OnRemoveBank(name);
}

void SampleBankList::RowChosen(SampleBrowserItem& row)
{
    // The owner may refill this list: the row goes with it.
    const std::string name = row.getName().toStdString();
    // The base class handles the row before the owner hears of it, while the row still exists.
    SampleBrowserList::RowChosen(row);
    if (mOwner != nullptr)
        mOwner->OnBankChosen(name);
}

std::string SampleBankList::RemoveConfirmationText(const std::string& name) const
{
    const std::string& t = GetItemType();
    return "Are you sure you want to delete bank " + name + " ? All presets using " + t +
           "s coming from this bank will be affected.\nIf any " + t +
           "s of this bank were used in the current preset, they will be removed from their slots.";
}
}
