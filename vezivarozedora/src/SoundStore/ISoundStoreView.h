#pragma once

#include "vezivarozedora/src/SoundStore/StoreResultListRow.h"

#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
class IFilterView;
}

namespace Velmora::VeziVarozedOra::SoundStore
{
// What the store controller asks of the store page while an editor shows it. The controller
// never owns it and checks that one is bound before every call.
class ISoundStoreView
{
public:
    virtual ~ISoundStoreView() = default;

    // The page's signals: "OpenStore", "StoreInitializing", "ShowPromos", "ShowLatest",
    // "ShowCollection", "PackDownloading" take a number, "CollectionTitle" a text.
    virtual void EmitSignal(const std::string& name, int value) = 0;
    virtual void EmitSignal(const std::string& name, const std::string& text) = 0;
    // The pack grid child of that name, or null.
    virtual PresetBrowser::IFilterView* FindPackList(const std::string& name) = 0;

    // The store's preset list.
    virtual void SetRows(const std::vector<StoreResultListRow>& rows) = 0;
    virtual const std::vector<StoreResultListRow>& GetRows() const = 0;
    // -1 when no row is selected.
    virtual int GetSelectedRow() const = 0;
    virtual void SelectRow(int row) = 0;
    // The selection moved to the row: its preset's comment is shown.
    virtual void SelectionChanged(int row) = 0;

    // The pack page, with the preset list's selection, sort and comment reset.
    virtual void ShowPackPage() = 0;
    // Another page than the pack page is showing.
    virtual bool IsShowingOtherPage() const = 0;
    virtual void SelectFirstPreset() = 0;
    virtual void ClearSearchBox() = 0;
    // The browser's float setting of that name.
    virtual void SetBrowserSetting(const std::string& name, float value) = 0;
};
}
