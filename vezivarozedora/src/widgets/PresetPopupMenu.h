#pragma once

#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Preset/PresetDataId.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace juce
{
class Component;
class PopupMenu;
}

namespace Velmora::VeziVarozedOra
{
namespace PresetBrowser
{
class IPresetLists;
}

// One item number of the last menu: the preset and its part (-1 the whole preset).
struct PresetPopupEntry
{
    PresetDataId mId;
    int32_t mPart = 0;
};

// A menu as built, before it becomes a toolkit menu: items, sub-menus and separators, so that
// what a menu offers can be read without showing it.
struct PresetMenuItem
{
    enum Kind : int
    {
        kItem,
        kSubMenu,
        kSeparator,
    };
    Kind mKind = kItem;
    std::string mText;
    int mId = 0;
    bool mEnabled = true;
    bool mTicked = false;
    std::vector<PresetMenuItem> mChildren;

    static PresetMenuItem Item(std::string text, int id, bool ticked = false, bool enabled = true);
    static PresetMenuItem SubMenu(std::string text = {});
    static PresetMenuItem Separator();

    // An enabled item here or in any sub-menu below.
    bool HasEnabledItem() const;
    // The sub-menu of that name directly below; null without one.
    const PresetMenuItem* FindSubMenu(const std::string& text) const;
    // The names of the items and sub-menus directly below, separators left out.
    std::vector<std::string> GetTexts() const;
};

// The menus a preset is picked from: packs, each holding the menu of its types, each holding
// its presets; or the types of every pack directly. Item numbers index the list of entries
// (number = position + 1); a preset without a name takes a number but shows no item. The
// presets come from the browser controller's queries, for the instrument of the current
// preset. The menu shows without a modal loop (a host's own locks would wait on one): the
// choice is applied when it is made, through ApplyMenuResult, which tests call directly.
// Message thread only.
class PresetPopupMenu : public Preset::IPresetManager::IListener
{
public:
    static constexpr int32_t kModeSingle = 0;
    static constexpr int32_t kModeMulti = 1;
    static constexpr int32_t kModeAll = 2;
    static constexpr int kPackMenu = 0;
    static constexpr int kTypesMenu = 1;
    static constexpr int kOriginFactory = 0;
    static constexpr int kOriginUser = 1;
    static constexpr int kOriginAny = 2;

    using ResultCallback = std::function<void(int result)>;

    PresetPopupMenu(Preset::IPresetManager* presetManager, int32_t mode, bool displayMultiChild);
    ~PresetPopupMenu() override;
    PresetPopupMenu(const PresetPopupMenu&) = delete;
    PresetPopupMenu& operator=(const PresetPopupMenu&) = delete;

    // Builds the menu of the kind (kPackMenu, kTypesMenu) with its list. Without show it
    // answers -1 and shows nothing. With show the menu opens at the attach widget (else at the
    // mouse) and 0 is answered at once; the choice goes through ApplyMenuResult, then to done.
    // Throws std::runtime_error while the manager has no browser controller.
    int ShowPopupMenu(int kind, bool show, ResultCallback done = {});
    // What a menu result does: r <= 0 (dismissed) is answered as it is; a number beyond the
    // list is logged and answered 0; otherwise the entry becomes the selection and r is answered.
    int ApplyMenuResult(int result);

    int32_t GetMode() const { return mMode; }
    bool DisplaysMultiChild() const { return mDisplayMultiChild; }
    bool IsShowing() const { return mShowing; }
    const PresetDataId& GetSelectedPreset() const { return mSelected; }
    int32_t GetSelectedPart() const { return mSelectedPart; }
    void SetSelectedPreset(const PresetDataId& id, int32_t part);
    const std::vector<PresetPopupEntry>& GetList() const { return mList; }
    void ClearList() { mList.clear(); }
    const PresetMenuItem& GetMenu() const { return mMenu; }
    int32_t GetAllTypesStart() const { return mAllTypesStart; }
    int32_t GetAllTypesCount() const { return mAllTypesCount; }
    // The entries of the first "All Types" menu built: every preset once, by name, which steps
    // through the presets move along (later menus list the same presets again).
    int32_t GetStepStart() const { return mStepStart; }
    int32_t GetStepCount() const { return mStepCount; }
    int32_t GetInstrumentFilter() const { return mInstrumentFilter; }
    int32_t GetPresetModeFilter() const { return mPresetModeFilter; }
    bool IncludesBrowserResults() const { return mIncludeBrowserResults; }
    void SetIncludeBrowserResults(bool on) { mIncludeBrowserResults = on; }
    void SetAttachWidget(juce::Component* widget) { mAttachWidget = widget; }

    // The toolkit menu of a built menu.
    static juce::PopupMenu ToPopupMenu(const PresetMenuItem& menu);

    void OnPresetManagerChanged() override { mList.clear(); }
    void OnCurrentPresetChanged() override {}

private:
    PresetBrowser::IPresetLists& Lists() const;
    void TakeFilters();
    PresetMenuItem BuildPackMenu();
    PresetMenuItem BuildTypesMenu(const std::string& pack, int origin);
    PresetMenuItem BuildPresetsMenu(const std::string& pack, int origin, const std::string& type);
    // The browser's current results of a pack (all of them for no pack and any origin).
    PresetMenuItem BuildBrowserResultsMenu(const std::string& pack, int origin);
    bool IsSelected(const PresetDataId& id) const;
    // The presets of a pack (every pack when empty), origin and type (any when empty), in the
    // order of the list of all presets.
    std::vector<const PresetDataId*> PresetsOf(const std::string& pack, int origin, const std::string& type) const;

    Preset::IPresetManager* mPresetManager = nullptr;
    int32_t mMode = kModeAll;
    bool mDisplayMultiChild = true;
    int32_t mInstrumentFilter = 60;
    int32_t mPresetModeFilter = 2;
    bool mIncludeBrowserResults = true;
    bool mShowing = false;
    PresetDataId mSelected;
    int32_t mSelectedPart = 0;
    std::vector<PresetPopupEntry> mList;
    int32_t mAllTypesStart = 0;
    int32_t mAllTypesCount = 0;
    int32_t mStepStart = 0;
    int32_t mStepCount = -1;
    juce::Component* mAttachWidget = nullptr;
    PresetMenuItem mMenu;
    // While a menu is built: every preset of the filters once, by name, and the positions of
    // each bank's, so that each sub-menu needs no query of its own.
    std::vector<PresetDataId> mAllPresets;
    std::map<std::string, std::vector<std::size_t>> mPresetsByPack;
    // The same for the browser's results: the positions of each bank's rows.
    std::map<std::string, std::vector<std::size_t>> mResultsByPack;
    // Ends a showing menu's callback quietly once this menu is gone.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};
}
