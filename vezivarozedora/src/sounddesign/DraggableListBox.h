#pragma once

#include "vezivarozedora/src/Preset/PresetDataId.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
class InfoFeatured;
class SoundDesigner;

// A list of presets that takes rows dragged from the other lists of the page (copied) or from
// itself (moved), with a white bar where a drop would go once the drag moved more than half a
// row. The panel, when given, counts what the list holds.
class DraggableListBox : public juce::ListBox, public juce::AsyncUpdater, public juce::DragAndDropTarget
{
public:
    static constexpr const char* kDragDescription = "DraggableListBoxItem";

    DraggableListBox(SoundDesigner* core, InfoFeatured* panel);

    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    bool isInterestedInDragSource(const SourceDetails&) override { return true; }
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    bool shouldDrawDragImageWhenOver() override { return true; }
    void handleAsyncUpdate() override { updateContent(); }

    // The row a drop at y (in the box) lands on: the nearest row boundary, 0 ... rows.
    static int DropRow(int rowHeight, int viewportTop, int scrollY, int y, int rows);
    // Whether the drag moved far enough from where it entered to show the bar.
    static bool ShowsBar(int rowHeight, int entryY, int y);
    // The bar's top for a drag at y over rows rows of a list this high scrolled by the fraction.
    static int BarTop(int rowHeight, int rows, int y, int listHeight, double scrollFraction);
    // The viewport's scroll position over its range; 0 when it cannot scroll.
    double ScrollFraction();

    // The presets shown, through the model; null without one.
    std::vector<PresetDataId>* GetList();
    SoundDesigner* GetCore() const { return mCore; }
    InfoFeatured* GetPanel() const { return mPanel; }
    bool IsBarShown() const { return mBarShown; }

private:
    void FollowDrag(const SourceDetails& details);

    bool mFirstMove = true;
    bool mBarShown = false;
    int mEntryY = 0;
    int mDragY = 0;
    SoundDesigner* mCore;
    InfoFeatured* mPanel;
};
}
