#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra
{
struct MatrixLineAttributes
{
    std::string mImageOn;
    std::string mImageOff;
    int mColumns = 24;
    // The usable columns, already cut to the column count.
    uint32_t mMask = 0;
    bool mMouseToParent = true;
};

// One row of on/off cells ("matrixline") over a parameter that holds a bit set as its plain
// integer (bit i is column i), read and written through the normalized-value path. A click
// toggles the bit of a usable column (the mask's). Mouse moves, and with "mouse-to-parent"
// entry and exit, go to the parent container (a matrix highlight). Message thread only.
class MatrixLine : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    using Node = rapidxml::xml_node<char>;
    static constexpr int kMinColumns = 2;
    static constexpr int kMaxColumns = 24;

    MatrixLine(const std::string& name, const MatrixLineAttributes& attributes,
               DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId);

    // Errors (column count, missing images) are CExceptions.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);
    static MatrixLineAttributes GetMatrixLineAttribute(const Node* element, XMLReadContext& context,
                                                       const std::string& componentName);
    // ((value << s) AND 0xFFFFFF) >> s with s = 24 - columns: the lowest columns bits.
    static uint32_t CutMask(int64_t value, int columns);

    int GetBits();
    uint32_t GetMask() const { return mMask; }
    int GetColumns() const { return mColumns; }
    bool GetMouseToParent() const { return mMouseToParent; }
    float GetSpacing() const { return mSpacing; }
    int GetCellSize() const { return mCellSize; }
    // The column of a press at x; -1 outside the row's columns.
    int ColumnAt(int x) const;

    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void UpdateViewFromModel(int32_t paramId) override;
    bool IsHovered() const override;
    void PaintBackground(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;

private:
    void ComputeLayout();
    bool IsLearning();

    int mLastBits = 0;
    uint32_t mMask = 0;
    int mColumns = 24;
    int mCellSize = 0;
    int mHalfHeight = 0;
    float mSpacing = 0.0f;
    bool mMouseToParent = true;
};
}
