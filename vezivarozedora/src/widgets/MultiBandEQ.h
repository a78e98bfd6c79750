#pragma once

#include "basictools/math/mapping/MappingDescriptor.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlledWithParamList.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/widgets/Band.h"
#include "vezivarozedora/src/widgets/DraggablePoint.h"
#include "vezivarozedora/src/widgets/LogFrequencyScale.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// The combined response of any number of equalizer bands ("multibandeq" with "band"
// children) over a 10 Hz - 30 kHz log axis and a +-15 dB view, with decade grid lines and one
// draggable point per band: frequency across, gain up and down, Q with the right button. An
// optional "EditedBand" parameter selects one band. Each band keeps its own column
// magnitudes; painting reads the stored columns. Message thread only.
class MultiBandEQ : public DeclarativeUI::SmartComponent,
                    public DeclarativeUI::IViewControlledWithParamList,
                    public DraggablePoint::Owner,
                    public Band::Owner
{
public:
    static constexpr float kMinDb = -15.0f;
    static constexpr float kMaxDb = 15.0f;
    static constexpr int kEditedBand = 0;

    MultiBandEQ(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                DeclarativeUI::ParamListDescription description);
    ~MultiBandEQ() override;

    // Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);
    static const std::vector<std::string>& RoleNames();

    // Takes the band and makes its point.
    void AddBand(std::unique_ptr<Band> band);
    // Hexadecimal ARGB; text that is not a number is logged and changes nothing.
    void SetPointsColor(const std::string& text);

    void UpdateViewFromModel(int32_t paramId) override;
    void PaintBackground(juce::Graphics& g) override;
    void LayoutChildren() override;
    void BandChanged(Band& band, int index) override;
    void PointDragged(DraggablePoint& point, int i, juce::Point<int> centre, const juce::MouseEvent& e) override;
    void PointPressed(DraggablePoint& point, int i, juce::Point<int> centre, const juce::MouseEvent& e) override;
    void PointReleased(DraggablePoint& point, int i, juce::Point<int> centre, const juce::MouseEvent& e) override;
    void PointDoubleClicked(DraggablePoint& point, int i, const juce::MouseEvent& e) override;

    int GetNbBands() const { return static_cast<int>(mBands.size()); }
    Band* GetBand(int i) const;
    DraggablePoint* GetPoint(int i) const;
    int32_t GetEditedBandParam() const { return mRoleIds[kEditedBand]; }
    const std::vector<float>& GetColumnFrequencies() const { return mColumnFreqs; }
    const std::vector<float>& GetColumnY() const { return mColumnY; }
    // The combined level of a column in dB (before the view's clamp).
    float GetColumnDb(std::size_t column) const;
    const std::vector<int>& GetDecadeLines() const { return mDecadeLines; }
    const std::vector<int>& GetSubDecadeLines() const { return mSubDecadeLines; }
    void SetGridColour(juce::Colour colour) { mGridColour = colour; }
    juce::Colour GetGridColour() const { return mGridColour; }

private:
    void SumResponses();
    void UpdatePointPosition(int i);
    void UpdateSelection();

    std::vector<std::unique_ptr<DraggablePoint>> mPoints;
    std::vector<std::unique_ptr<Band>> mBands;
    std::vector<float> mColumnFreqs;
    std::vector<float> mColumnY;
    std::vector<float> mColumnDb;
    std::vector<int> mSubDecadeLines;
    std::vector<int> mDecadeLines;
    LogFrequencyScale mFreqAxis{10.0f, 30000.0f, 1.0f, 3.4771214f};
    MappingTools::MappingDescriptor mGainMapping{kMinDb, kMaxDb, 1, 0.0f};
    float mLastDragY = 0.0f;
    juce::Colour mGridColour{0xFF000000u};
};
}
