#pragma once

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/PresetBrowser/IFilterView.h"
#include "vezivarozedora/src/SoundStore/ISoundStoreView.h"

#include <string>
#include <vector>

// The store page of the document check (--store FOLDER) for a document without a store view:
// the store controller finds the pack grids by their names among the built components, and the
// preset list's rows are kept here. Signals and page changes have nowhere to go.
class ToolStoreView : public Velmora::VeziVarozedOra::SoundStore::ISoundStoreView
{
public:
    explicit ToolStoreView(Velmora::VeziVarozedOra::DeclarativeUI::UIBuilder& builder) : mBuilder(builder) {}

    void EmitSignal(const std::string&, int) override {}
    void EmitSignal(const std::string&, const std::string&) override {}
    Velmora::VeziVarozedOra::PresetBrowser::IFilterView* FindPackList(const std::string& name) override
    {
        return dynamic_cast<Velmora::VeziVarozedOra::PresetBrowser::IFilterView*>(mBuilder.GetComponent(name));
    }
    void SetRows(const std::vector<Velmora::VeziVarozedOra::SoundStore::StoreResultListRow>& rows) override
    {
        mRows = rows;
    }
    const std::vector<Velmora::VeziVarozedOra::SoundStore::StoreResultListRow>& GetRows() const override
    {
        return mRows;
    }
    int GetSelectedRow() const override { return -1; }
    void SelectRow(int) override {}
    void SelectionChanged(int) override {}
    void ShowPackPage() override {}
    bool IsShowingOtherPage() const override { return false; }
    void SelectFirstPreset() override {}
    void ClearSearchBox() override {}
    void SetBrowserSetting(const std::string&, float) override {}

private:
    Velmora::VeziVarozedOra::DeclarativeUI::UIBuilder& mBuilder;
    std::vector<Velmora::VeziVarozedOra::SoundStore::StoreResultListRow> mRows;
};
