#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
class ActiveFiltersComponent;
class PresetBrowserController;
class SimpleFilledComponent;

// One filter value that narrows the results, and how to switch it off again.
struct ActiveFilterEntry
{
    // 0 instrument variations, 1 types, 2 sub-types, 3 characteristics, 4 banks, 5 store packs,
    // 6 store pack presets, 7 sound designers.
    int64_t mKind = 0;
    std::string mName;
    std::function<void(const std::string&, PresetBrowserController*, void*)> mToggle;
    PresetBrowserController* mController = nullptr;
    void* mContext = nullptr;
};

// The entry for a value of a filter kind; throws std::runtime_error for a kind outside 0-7.
ActiveFilterEntry MakeActiveFilterEntry(int64_t kind, const std::string& name, PresetBrowserController* controller,
                                        void* context);

// The values applied to the result list, in the order they were applied, kept in step with the
// filters' views and shown by the "Active Filters" view. Message thread only.
class ActiveFilterList
{
public:
    void SetController(PresetBrowserController* controller) { mController = controller; }
    void SetContext(void* context) { mContext = context; }
    void SetView(ActiveFiltersComponent* view) { mView = view; }
    ActiveFiltersComponent* GetView() const { return mView; }
    PresetBrowserController* GetController() const { return mController; }
    const std::vector<ActiveFilterEntry>& GetEntries() const { return mEntries; }

    // False when an entry of that kind and exactly that name is listed already.
    bool Add(ActiveFilterEntry entry);
    // With runAction the value leaves its filter first.
    void Remove(std::size_t index, bool runAction);
    // Follows every view of the filters, then shows the entries in the view.
    void Refresh();
    void SyncFromFilterView(const SimpleFilledComponent& view, int64_t kind);

private:
    void SyncKind(int64_t kind, const std::vector<SimpleFilledComponent*>& views);
    // The entries of that kind become exactly the selected values.
    void SyncFromSelection(int64_t kind, const std::set<std::string>& selected);
    void ShowEntries();

    std::vector<ActiveFilterEntry> mEntries;
    PresetBrowserController* mController = nullptr;
    void* mContext = nullptr;
    ActiveFiltersComponent* mView = nullptr;
    // A toggle's refilter asks for a refresh while one runs: it is run once more afterwards.
    bool mRefreshing = false;
    bool mRefreshAgain = false;
};
}
