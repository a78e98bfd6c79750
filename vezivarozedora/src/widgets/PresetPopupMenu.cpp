/*
 * Builds the nested preset menu as a tree of PresetMenuItem, shows it and turns the chosen number
 * back into a preset. ShowPopupMenu takes the filters from the current preset, queries the presets
 * once, indexes them by pack and lets the Build methods nest packs, types and presets. While they
 * build the tree, those methods append to mList, so that item number n stands for mList[n - 1];
 * whatever adds an item has to keep both in step. ToPopupMenu then converts the finished tree, and
 * the asynchronous answer comes back through ApplyMenuResult, which reads mList again.
 */
#include "vezivarozedora/src/widgets/PresetPopupMenu.h"

#include "basictools/CLog.h"
#include "basictools/CTiming.h"
#include "vezivarozedora/src/Preset/ChildPartName.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/Services/IPresetLists.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <stdexcept>

namespace Velmora::VeziVarozedOra
{
namespace
{
constexpr const char* kPopupMenuNoController = "The preset Browser Controller hasn't been created yet";
constexpr int kPopupMenuColumns = 5;

// Names are decoded as UTF-8, since the plain char pointer constructor of juce::String expects
// ASCII.
juce::String MenuText(const std::string& text)
{
    return juce::String::fromUTF8(text.c_str());
}

// Drops a sub-menu that offers nothing to choose. Entries its builder has already put in mList
// stay there, so the numbers given out afterwards remain right.
void AddIfEnabled(PresetMenuItem& parent, PresetMenuItem&& child)
{
    if (child.HasEnabledItem())
        parent.mChildren.push_back(std::move(child));
}
}

PresetMenuItem PresetMenuItem::Item(std::string text, int id, bool ticked, bool enabled)
{
    PresetMenuItem item;
    item.mText = std::move(text);
    item.mId = id;
    item.mTicked = ticked;
    item.mEnabled = enabled;
    return item;
}

PresetMenuItem PresetMenuItem::SubMenu(std::string text)
{
    PresetMenuItem item;
    item.mKind = kSubMenu;
    item.mText = std::move(text);
    return item;
}

PresetMenuItem PresetMenuItem::Separator()
{
    PresetMenuItem item;
    item.mKind = kSeparator;
    return item;
}

// Looks at the children only: the node's own mEnabled plays no part, nor does the mEnabled of a
// sub-menu passed on the way down. A menu of separators alone answers false.
bool PresetMenuItem::HasEnabledItem() const
{
    for (const PresetMenuItem& child : mChildren)
        if ((child.mKind == kItem && child.mEnabled) || (child.mKind == kSubMenu && child.HasEnabledItem()))
            return true;
    return false;
}

// The pointer leads into mChildren, so it holds only until that vector changes or the menu is
// built anew.
const PresetMenuItem* PresetMenuItem::FindSubMenu(const std::string& text) const
{
    for (const PresetMenuItem& child : mChildren)
        if (child.mKind == kSubMenu && child.mText == text)
            return &child;
    return nullptr;
}

std::vector<std::string> PresetMenuItem::GetTexts() const
{
    std::vector<std::string> texts;
    for (const PresetMenuItem& child : mChildren)
        if (child.mKind != kSeparator)
            texts.push_back(child.mText);
    return texts;
}

PresetPopupMenu::PresetPopupMenu(Preset::IPresetManager* presetManager, int32_t mode, bool displayMultiChild)
    : mPresetManager(presetManager), mMode(mode), mDisplayMultiChild(displayMultiChild)
{
    // A PresetMenuItem is a kItem by default; the root has to be a sub-menu even before the first
    // build.
    mMenu.mKind = PresetMenuItem::kSubMenu;
    if (mPresetManager != nullptr)
        mPresetManager->AddListener(this);
}

// The flag is shared with the callback of a menu still open, which holds its own reference to it.
// Once it is false, that callback returns before it touches this object.
PresetPopupMenu::~PresetPopupMenu()
{
    *mAlive = false;
    if (mPresetManager != nullptr)
        mPresetManager->RemoveListener(this);
}

// Ticks are set while a menu is built, so a new selection shows from the next ShowPopupMenu on;
// mMenu keeps its old ticks.
void PresetPopupMenu::SetSelectedPreset(const PresetDataId& id, int32_t part)
{
    mSelected = id;
    mSelectedPart = part;
}

PresetBrowser::IPresetLists& PresetPopupMenu::Lists() const
{
    PresetBrowser::IPresetLists* lists = mPresetManager != nullptr ? mPresetManager->FindPresetLists() : nullptr;
    if (lists == nullptr)
        throw std::runtime_error(kPopupMenuNoController);
    return *lists;
}

// Without a manager the previous filters stay. The selected part counts from 1: with part 3 of a
// container holding 4 slot ids, mSlotIds[2] gives the instrument. Part 0, or a part beyond the
// slots, leaves the container's own id as the reference.
void PresetPopupMenu::TakeFilters()
{
    if (mPresetManager == nullptr)
        return;
    const PresetData& current = mPresetManager->GetCurrentPreset();
    PresetDataId reference = current.mId;
    const uint32_t part = mPresetManager->GetSelectedPart();
    // The test for part >= 1 has to come before the index, as part is unsigned and 0 - 1 would
    // wrap round.
    if (Preset::InstrumentTable::IsContainerId(current.mId.mInstrumentId) && part >= 1 &&
        part <= current.mSlotIds.size())
        reference = current.mSlotIds[part - 1];
    const uint32_t instrument = reference.mInstrumentId;
    if (instrument != 0)
    {
        mInstrumentFilter = static_cast<int32_t>(instrument);
        mPresetModeFilter = instrument == 26 ? 1 : 2;
    }
    else
    {
        mInstrumentFilter = static_cast<int32_t>(Preset::InstrumentTable::kNoInstrumentId);
        mPresetModeFilter = 2;
    }
}

int PresetPopupMenu::ShowPopupMenu(int kind, bool show, ResultCallback done)
{
    mList.clear();
    mAllTypesStart = 0;
    mAllTypesCount = 0;
    // A step count of -1 means "not recorded yet"; the first BuildTypesMenu of this build replaces
    // it.
    mStepStart = 0;
    mStepCount = -1;
    TakeFilters();
    // One query for every sub-menu: the presets of a bank and type are those of the list of all
    // presets, which the same query lists with the same columns, in the same order.
    mAllPresets = Lists().GetPresetIdsOfInstrument(mPresetModeFilter, static_cast<uint32_t>(mInstrumentFilter));
    // Has to happen before the indexing below: mPresetsByPack holds positions in mAllPresets, and
    // erasing later would shift them.
    mAllPresets.erase(std::remove_if(mAllPresets.begin(), mAllPresets.end(),
                                     [](const PresetDataId& id) { return id.mPlaylistPreset != 0; }),
                      mAllPresets.end());
    mPresetsByPack.clear();
    for (std::size_t i = 0; i < mAllPresets.size(); ++i)
        mPresetsByPack[mAllPresets[i].mPack].push_back(i);
    // These positions refer to the rows BuildBrowserResultsMenu fetches again, so the result rows
    // must not change during a build.
    mResultsByPack.clear();
    if (mIncludeBrowserResults)
    {
        const std::vector<PresetBrowser::PresetRow>& rows = Lists().GetResultRows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            mResultsByPack[rows[i].mId.mPack].push_back(i);
    }
    mMenu = kind == kPackMenu ? BuildPackMenu() : BuildTypesMenu({}, kOriginAny);
    // The working data ends with the build. mList and mMenu hold copies, so nothing kept refers to
    // mAllPresets any more.
    mAllPresets.clear();
    mPresetsByPack.clear();
    mResultsByPack.clear();
    // The tree and the list are complete at this point, so a caller that shows nothing can still
    // read them or step through them.
    if (!show)
        return -1;
    juce::PopupMenu menu = ToPopupMenu(mMenu);
    juce::PopupMenu::Options options;
    if (mAttachWidget != nullptr)
        options = options.withTargetComponent(mAttachWidget)
                      .withMinimumWidth(mAttachWidget->getWidth())
                      .withMaximumNumColumns(kPopupMenuColumns);
    else
        options = options.withMousePosition();
    mShowing = true;
    // The alive flag is captured by value and tested before any member is used, as the menu may
    // outlast this object. mShowing is cleared and the choice applied before done runs, so done
    // sees the new selection; no member is touched after it.
    menu.showMenuAsync(options, [this, alive = mAlive, done = std::move(done)](int result) {
        if (!*alive)
            return;
        mShowing = false;
        const int applied = ApplyMenuResult(result);
        if (done)
            done(applied);
    });
    return 0;
}

int PresetPopupMenu::ApplyMenuResult(int result)
{
    if (result <= 0)
        return result;
    // Also catches a choice made after OnPresetManagerChanged emptied the list under an open menu:
    // with size 0 every positive number is beyond it, and the selection stays as it was.
    if (static_cast<std::size_t>(result) > mList.size())
    {
        VELMORA_LOG("gui", CLog::kError, "could not find the preset from index ", result);
        return 0;
    }
    // Numbers start at 1 because 0 means dismissed: result 1 takes entry 0.
    const PresetPopupEntry& entry = mList[static_cast<std::size_t>(result - 1)];
    mSelected = entry.mId;
    mSelectedPart = entry.mPart;
    CLog::GetInstance()->Log("gui", CLog::kNotice, "presetselected on popupmenu : Name [ ", mSelected.mName,
                             " ] - Pack [ ", mSelected.mPack, " ] - Idx [ ", mSelectedPart, " ]");
    return result;
}

// Compares type, name and pack only; the part is left to the callers that list parts.
bool PresetPopupMenu::IsSelected(const PresetDataId& id) const
{
    return id.mType == mSelected.mType && id.mName == mSelected.mName && id.mPack == mSelected.mPack;
}

PresetMenuItem PresetPopupMenu::BuildPackMenu()
{
    CTiming timing("Popup Menu : Pack");
    PresetBrowser::IPresetLists& lists = Lists();
    const uint32_t instrument = static_cast<uint32_t>(mInstrumentFilter);
    const std::vector<std::string> factory = lists.GetPackNamesUsed(kOriginFactory, mPresetModeFilter, instrument);
    const std::vector<std::string> user = lists.GetPackNamesUsed(kOriginUser, mPresetModeFilter, instrument);
    PresetMenuItem menu;
    menu.mKind = PresetMenuItem::kSubMenu;
    // Has to be built before the packs: the first BuildTypesMenu call records the step range, and
    // only this one, with no pack and any origin, covers all the presets.
    PresetMenuItem all = BuildTypesMenu({}, kOriginAny);
    all.mText = "All Packs";
    AddIfEnabled(menu, std::move(all));
    const auto addPacks = [&](const std::vector<std::string>& packs, int origin) {
        menu.mChildren.push_back(PresetMenuItem::Separator());
        for (const std::string& pack : packs)
        {
            PresetMenuItem types = BuildTypesMenu(pack, origin);
            types.mText = pack;
            // The origin is compared as well, so that a factory and a user pack of the same name
            // are not both ticked. With a user preset selected, mIsFactory is false and matches
            // only in the kOriginUser pass.
            types.mTicked = pack == mSelected.mPack && mSelected.mIsFactory == (origin == kOriginFactory);
            AddIfEnabled(menu, std::move(types));
        }
    };
    addPacks(factory, kOriginFactory);
    addPacks(user, kOriginUser);
    return menu;
}

// The children come in a fixed order: "Filter" if wanted, "All Types", a separator, then one menu
// per type. Each preset menu appends its own entries, so one preset can hold several numbers, for
// example one under "All Types" and another under its type.
PresetMenuItem PresetPopupMenu::BuildTypesMenu(const std::string& pack, int origin)
{
    CTiming timing("Popup Menu : Types");
    PresetBrowser::IPresetLists& lists = Lists();
    const std::vector<std::string> types =
        lists.GetTypesOfPack(mPresetModeFilter, pack, origin, static_cast<uint32_t>(mInstrumentFilter));
    const bool typeFilterSet = lists.HasTypeSelection();
    PresetMenuItem menu;
    menu.mKind = PresetMenuItem::kSubMenu;
    if (mIncludeBrowserResults)
    {
        PresetMenuItem results = BuildBrowserResultsMenu(pack, origin);
        results.mText = "Filter";
        AddIfEnabled(menu, std::move(results));
    }
    // Taken after the results, which use up numbers first. If 3 results and then 10 whole presets
    // go into an empty list, the start is 3, the count 10 and the item numbers run from 4 to 13.
    mAllTypesStart = static_cast<int32_t>(mList.size());
    PresetMenuItem all = BuildPresetsMenu(pack, origin, {});
    all.mText = "All Types";
    all.mTicked = !typeFilterSet;
    AddIfEnabled(menu, std::move(all));
    mAllTypesCount = static_cast<int32_t>(mList.size()) - mAllTypesStart;
    // Only the first call of a build gets here with a negative count. mAllTypesStart and
    // mAllTypesCount, by contrast, are overwritten by every call and end up describing the last
    // menu built.
    if (mStepCount < 0)
    {
        mStepStart = mAllTypesStart;
        mStepCount = mAllTypesCount;
    }
    menu.mChildren.push_back(PresetMenuItem::Separator());
    for (const std::string& type : types)
    {
        PresetMenuItem presets = BuildPresetsMenu(pack, origin, type);
        presets.mText = type;
        presets.mTicked = typeFilterSet && type == mSelected.mType;
        AddIfEnabled(menu, std::move(presets));
    }
    return menu;
}

// The pointers lead into mAllPresets and are good only until ShowPopupMenu clears it. An unknown
// pack gives an empty result.
std::vector<const PresetDataId*> PresetPopupMenu::PresetsOf(const std::string& pack, int origin,
                                                            const std::string& type) const
{
    std::vector<const PresetDataId*> presets;
    const auto take = [&](const PresetDataId& id) {
        // Origins as the queries take them: 1 user banks, 2 any, others factory banks.
        const bool originFits = origin == kOriginAny || id.mIsFactory == (origin != kOriginUser);
        if (originFits && (type.empty() || id.mType == type))
            presets.push_back(&id);
    };
    if (pack.empty())
    {
        for (const PresetDataId& id : mAllPresets)
            take(id);
        return presets;
    }
    const auto found = mPresetsByPack.find(pack);
    if (found != mPresetsByPack.end())
        for (const std::size_t i : found->second)
            take(mAllPresets[i]);
    return presets;
}

// Entries are gathered locally and appended to mList in one go at the end. Until then nothing else
// may add to mList, or the numbers already given would point to the wrong entries.
PresetMenuItem PresetPopupMenu::BuildPresetsMenu(const std::string& pack, int origin, const std::string& type)
{
    const uint32_t instrument = static_cast<uint32_t>(mInstrumentFilter);
    const std::vector<const PresetDataId*> presets = PresetsOf(pack, origin, type);
    const int32_t partCount = std::max(1, Preset::InstrumentTable::GetInstrumentPartCount(instrument));
    std::vector<PresetPopupEntry> entries;
    entries.reserve(presets.size() * static_cast<std::size_t>(partCount));
    const int first = static_cast<int>(mList.size()) + 1;
    // The number of the entry about to be added, so it has to be read before the matching
    // push_back. With 5 entries in mList, first is 6, and the third entry here gets 8.
    const auto number = [&] { return first + static_cast<int>(entries.size()); };
    PresetMenuItem menu;
    menu.mKind = PresetMenuItem::kSubMenu;
    for (const PresetDataId* preset : presets)
    {
        const PresetDataId& id = *preset;
        // Presets "A", "" and "B" starting at number 1 show as items 1 and 3.
        if (id.mName.empty())
        {
            entries.push_back({id, 0});
            continue;
        }
        // Only kModeSingle opens a preset of mode 1 into its parts; in every other case the preset
        // is one item, entered with part 0.
        if (id.mMode != 1 || mMode != kModeSingle)
        {
            menu.mChildren.push_back(PresetMenuItem::Item(id.mName, number(), IsSelected(id)));
            entries.push_back({id, 0});
            continue;
        }
        // Unlike a nameless preset, one skipped here takes no number at all.
        if (!mDisplayMultiChild)
            continue;
        PresetMenuItem parts;
        parts.mKind = PresetMenuItem::kSubMenu;
        parts.mText = id.mName;
        parts.mTicked = id.mName == mSelected.mName;
        const int32_t count = Preset::InstrumentTable::GetInstrumentPartCount(instrument);
        for (int32_t i = 0; i < count; ++i)
        {
            // Parts count from 0 in the entries: with 3 parts and 10 as the next number, items 10,
            // 11 and 12 stand for parts 0, 1 and 2.
            parts.mChildren.push_back(PresetMenuItem::Item(
                Preset::InstrumentTable::GetChildPartName(i, instrument), number(),
                id.mName == mSelected.mName && i == mSelectedPart));
            entries.push_back({id, i});
        }
        menu.mChildren.push_back(std::move(parts));
    }
    mList.insert(mList.end(), entries.begin(), entries.end());
    return menu;
}

PresetMenuItem PresetPopupMenu::BuildBrowserResultsMenu(const std::string& pack, int origin)
{
    const std::vector<PresetBrowser::PresetRow>& rows = Lists().GetResultRows();
    PresetMenuItem menu;
    menu.mKind = PresetMenuItem::kSubMenu;
    // Writes to mList directly, so the number is worked out afresh for each row. The part -1 marks
    // the whole preset, and a row without a name still takes its number.
    const auto add = [&](const PresetDataId& id) {
        const int number = static_cast<int>(mList.size()) + 1;
        if (!id.mName.empty())
            menu.mChildren.push_back(PresetMenuItem::Item(id.mName, number, IsSelected(id)));
        mList.push_back({id, -1});
    };
    // A bank's menu offers the results of that bank: every bank's menu offering all of them
    // would repeat the whole list once per bank (seconds and a gigabyte over 10,000 results).
    if (pack.empty() && origin == kOriginAny)
    {
        for (const PresetBrowser::PresetRow& row : rows)
            add(row.mId);
        return menu;
    }
    const auto found = mResultsByPack.find(pack);
    if (found == mResultsByPack.end())
        return menu;
    for (const std::size_t i : found->second)
    {
        const PresetDataId& id = rows[i].mId;
        if (origin == kOriginAny || id.mIsFactory == (origin != kOriginUser))
            add(id);
    }
    return menu;
}

// Calls itself for each sub-menu. Only the children are converted, so the text of the topmost menu
// never shows, and a sub-menu's row passes on no number of its own: only items can be chosen.
juce::PopupMenu PresetPopupMenu::ToPopupMenu(const PresetMenuItem& menu)
{
    juce::PopupMenu popup;
    for (const PresetMenuItem& item : menu.mChildren)
    {
        switch (item.mKind)
        {
        case PresetMenuItem::kSeparator:
            popup.addSeparator();
            break;
        case PresetMenuItem::kSubMenu:
            popup.addSubMenu(MenuText(item.mText), ToPopupMenu(item), item.mEnabled, nullptr, item.mTicked);
            break;
        case PresetMenuItem::kItem:
            // Number 0 is the toolkit's "dismissed": such an item can only be a heading.
            if (item.mId == 0)
            {
                popup.addSectionHeader(MenuText(item.mText));
                break;
            }
            popup.addItem(item.mId, MenuText(item.mText), item.mEnabled, item.mTicked);
            break;
        }
    }
    return popup;
}
}
