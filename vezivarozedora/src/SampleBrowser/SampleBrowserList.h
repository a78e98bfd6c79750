#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/SampleBrowser/SampleBrowserItem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
class MessagePopup;
class ZoomableComponent;

// The base of the sample browser's lists: rows made from one folder each time it is shown,
// laid out one below the other; the list grows to their height and scrolls in its zoomable
// parent. A click on a row chooses it (a selected bank only once), a row's remove request asks
// for confirmation in the editor's message popup first. Message thread only.
class SampleBrowserList : public DeclarativeUI::SmartComponent,
                          public DeclarativeUI::ISmartComponentListener,
                          public SampleBrowserItem::Container
{
public:
    explicit SampleBrowserList(const std::string& name);
    ~SampleBrowserList() override;

    // Reads the colours and the item type word shared by both lists.
    static void ReadListAttributes(SampleBrowserList& list, const DeclarativeUI::WidgetRequest& request);

    // Refills from path when it exists and differs from the shown folder (or when forced);
    // a and b go to Fill. The selection is left to the caller.
    void SetFolder(const std::string& path, bool force, bool a, bool b);
    void SelectByName(const std::string& name);
    void ClearSelection();

    virtual int Layout() = 0;
    virtual void Fill(bool a, bool b) = 0;
    virtual void Remove(const std::string& name) = 0;
    virtual void RowChosen(SampleBrowserItem& row);
    virtual std::string RemoveConfirmationText(const std::string& name) const = 0;

    void RequestRemove(SampleBrowserItem& row) override;

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void LayoutChildren() override;
    // The list's hover colour, border and corners style its rows: it paints only its fill.
    void PaintBackground(juce::Graphics& g) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& event) override;

    void SetSoundDesignMode(bool on) { mSoundDesignMode = on; }
    const std::string& GetCurrentFolder() const { return mCurrentFolder; }
    const std::string& GetSelectedName() const { return mSelectedName; }
    int64_t GetSelectedIndex() const { return mSelectedIndex; }
    std::size_t GetRowCount() const { return mRows.size(); }
    SampleBrowserItem* GetRow(std::size_t i) const { return i < mRows.size() ? mRows[i].get() : nullptr; }
    // The row's index, or -1.
    int IndexOf(const SampleBrowserItem* row) const;
    const SampleBrowserItem::Style& GetStyle() const { return mStyle; }
    const std::string& GetItemType() const { return mItemType; }
    MessagePopup* GetMessagePopup() const { return mMessagePopup; }

protected:
    // Makes a row, adds it as a visible child and listens to it.
    SampleBrowserItem& AddRow(const std::string& name, bool protect, bool withLogo, bool isDefault,
                              std::size_t position);
    // The scaled parts of the row style, from the list's own drawable.
    void ComputeScaledStyle();
    void ClearRows();
    // The key SelectByName compares: the text the row shows.
    static std::string KeyOf(const SampleBrowserItem& row) { return row.GetShownText(); }

    std::vector<std::unique_ptr<SampleBrowserItem>> mRows;
    SampleBrowserItem::Style mStyle;
    bool mUpdating = false;
    // The font the document gives the list, at scale 1.
    juce::Font mBaseFont;

private:
    std::string mCurrentFolder;
    std::string mSelectedName;
    int64_t mSelectedIndex = -1;
    std::string mItemType = "sample";
    ZoomableComponent* mZoomable = nullptr;
    MessagePopup* mMessagePopup = nullptr;
    bool mSoundDesignMode = false;
};
}
