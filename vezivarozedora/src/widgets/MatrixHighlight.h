/*
 * Declares the container that gives matrix rows one shared hover cross, being both their parent
 * component and their mouse listener. Layout fills the cached geometry, mouse reports update the
 * hover state, and painting combines the two.
 */
#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// The container of matrix rows ("matrixhighlight"): draws the grid lines behind the cells and
// a cross (column and row) under the mouse, which its rows report as they move. Message
// thread only.
class MatrixHighlight : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    MatrixHighlight(const std::string& name, int columns, juce::Colour colour, juce::Colour highlight);
    ~MatrixHighlight() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    // 0 until a first move is reported, then -1 whenever the pointer is within reach of no column
    // centre.
    int GetHoveredColumn() const { return mHoveredColumn; }
    // The y of the row's top edge in this container, not a row index.
    int GetHoveredRowTop() const { return mHoveredRowTop; }
    bool IsMouseInside() const { return mMouseInside; }
    const std::vector<int>& GetColumnCentres() const { return mCentres; }
    int GetRowCount() const { return mRowCount; }

    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void PaintBackground(juce::Graphics& g) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;

    // Nothing to do on a click: a MatrixLine row toggles its bit in its own mouseDown.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override;
    void onSmartComponentMouseMove(DeclarativeUI::SmartComponent* row, const juce::MouseEvent& e) override;

private:
    int mColumns = 0;
    int mRowCount = 0;
    int mHoveredColumn = 0;
    int mHoveredRowTop = 0;
    bool mMouseInside = false;
    // Kept fractional so that truncation does not add up from column to column; 0 with fewer than
    // two columns.
    float mSpacing = 0.0f;
    int mRowHeight = 0;
    int mHalfRow = 0;
    int mFirstRowX = 0;
    juce::Colour mColour;
    juce::Colour mHighlight;
    std::vector<int> mCentres;
    std::vector<int> mRowTops;
};
}
