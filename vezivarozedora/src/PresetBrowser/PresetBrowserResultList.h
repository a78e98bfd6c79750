#pragma once

#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/PresetBrowser/SBrowserRow.h"
#include "vezivarozedora/src/widgets/IPresetDragSource.h"
#include "vezivarozedora/src/widgets/ResultList.h"
#include "vezivarozedora/src/widgets/SRows.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
namespace DeclarativeUI
{
struct WidgetRequest;
}
}

namespace Velmora::VeziVarozedOra::PresetBrowser
{
class PresetBrowserController;

// The preset result list ("presetbrowserresultlist"): the browser page's rows with a heart
// (liked, or a faint one under the mouse) in the name column's inset and a star for featured
// presets, a click on the heart likes instead of loading, Tab to the search bar, rows dragged
// out as "ROW_PRESET_DRAG" and playlist entries taken back ("DRAG_PRESETS_FROM_PLAYLISTS").
// Message thread only.
class PresetBrowserResultList : public SRows<SBrowserRow>,
                                public ResultList,
                                public juce::DragAndDropTarget,
                                public IPresetDragSource
{
public:
    static constexpr const char* kRowDragDescription = "ROW_PRESET_DRAG";
    static constexpr const char* kPlaylistDragDescription = "DRAG_PRESETS_FROM_PLAYLISTS";
    // The badges of the icon font, as UTF-8: U+E900 star, U+EA3D heart, U+EA3C heart outline.
    static constexpr const char* kFeaturedGlyph = "\xEE\xA4\x80";
    static constexpr const char* kLikedGlyph = "\xEE\xA8\xBD";
    static constexpr const char* kHoverLikeGlyph = "\xEE\xA8\xBC";
    static constexpr const char* kIconFont = "Velmora.ttf";

    class IListener : public ResultList::IListener
    {
    public:
        virtual void OnResultLikeToggled(int row, const SBrowserRow& entry) = 0;
    };

    // Column modes: name only, name and type, name, type and a third column.
    PresetBrowserResultList(const std::string& name, PresetBrowserController* controller,
                            const ResultListAttributes& attributes, int columnMode);
    ~PresetBrowserResultList() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    // The row of that preset (rows keep the model's order, so a name in two banks is told
    // apart) takes the liked flag.
    void SetRowLiked(int64_t presetKey, bool liked);
    int GetColumnMode() const { return mColumnMode; }
    juce::Component* GetSearchBar() const { return mSearchBar; }
    bool IsPlaylistDragOver() const { return mPlaylistDragOver; }

    // ISRows.
    void RowsChanged() override { RefreshRows(); }

    // ResultList.
    void PaintBackground(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void ActivateCurrentRow(int how) override;
    int GetColumnTextWidth(std::size_t column) const override;
    void StartRowDrag(juce::DragAndDropContainer* container, const juce::Image& image,
                      juce::Point<int> offset) override;
    void InitAfterAllGUILoaded() override;

    // juce::DragAndDropTarget.
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails&) override {}
    void itemDropped(const SourceDetails& details) override;

    // IPresetDragSource.
    std::string GetFirstDraggedPresetPath() const override;
    std::vector<PresetRow> GetSelectedPresets() override;
    std::size_t CountSelectedEntries() const override { return GetDragRows().size(); }

private:
    void OpenRecommendation();
    // The row's badge square in the name column's inset, and the featured one before the
    // type column; the header puts its two toggles above them.
    juce::Rectangle<int> LikeBadgeArea(int y, int rowHeight) const;
    juce::Rectangle<int> FeaturedBadgeArea(int y, int rowHeight) const;

    bool mPlaylistDragOver = false;
    int mColumnMode;
    PresetBrowserController* mController;  // not owned
    juce::Component* mSearchBar = nullptr; // not owned
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mStartDraggingPreset;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int> mStartDraggingPresetList;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mPresetDropped;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mOpenRecommendation;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mEscapePressed;
};
}
