#pragma once

#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/widgets/IMultiPointEnvelopeEditor.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// The multi-point envelope editor whose model is a set of plug-in parameters: with M the
// maximum count, list positions 2i and 2i + 1 hold point i's X and Y, positions 2M + j the
// curve of segment j (when segments bend), and parameters found by name anywhere in the list
// give the point count ("EnvelopLastActivePointIndex"), the edited point and its X and Y, the
// playback phase, bipolar, the first-last link, the vertical scale, snapping and the indices
// of added and removed points. It draws a snapping grid and a phase marker, takes a status
// 0-3 from its siblings and makes each insertion and removal one undo step.
class BasicMultiPointEnvelopEditor : public IMultiPointEnvelopeEditor, public DeclarativeUI::IViewControlled
{
public:
    // The handle of a segment that cannot bend: invisible, ignores the mouse, tension 0.
    class NotBendableSegment : public BendableSegment
    {
    public:
        NotBendableSegment(const std::string& name, IMultiPointEnvelopeEditor* editor, int index);
        void mouseEnter(const juce::MouseEvent&) override {}
        void mouseExit(const juce::MouseEvent&) override {}
        void mouseDown(const juce::MouseEvent&) override {}
        void mouseDrag(const juce::MouseEvent&) override {}
        void mouseUp(const juce::MouseEvent&) override {}
        void mouseDoubleClick(const juce::MouseEvent&) override {}
        void PaintBackground(juce::Graphics&) override {}
    };

    BasicMultiPointEnvelopEditor(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                 const std::vector<int32_t>& paramIds);
    ~BasicMultiPointEnvelopEditor() override;

    // The widget factory's entry for "multisegment".
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(rapidxml::xml_node<char>* element,
                                                                 const std::string& name,
                                                                 DeclarativeUI::UIBuilder& builder);

    using IMultiPointEnvelopeEditor::GetEnvelopeAttributes;
    // The base attributes, the named parameters, then this editor's own attributes.
    virtual void GetEnvelopeAttributes(const DeclarativeUI::ParametersAttributes& attributes,
                                       rapidxml::xml_node<char>* element, XMLReadContext& context);

    // The points from the model, then the named state (bipolar, link, snapping, scale, phase,
    // random amounts) as the model holds it when the editor opens.
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    int GetNbPoints() override;
    float GetPointXValue(int i) override;
    float GetPointYValue(int i) override;
    float GetSegmentCurveValue(int i) override;
    float GetPointRandomXValue(int i) override;
    float GetPointRandomYValue(int i) override;
    float PixelToX(int px, int precedingPoint) override;
    float PixelToY(int py) override;
    int XToPixel(int i) override;
    int YToPixel(int i) override;
    void WritePointToModel(int i) override;
    void WriteNbPointsToModel() override;
    void WriteCurveToModel(int i) override;
    void WritePointRandomToModel(int i) override;
    void WriteAddedPointIndex(int i) override;
    void WriteRemovedPointIndex(int i) override;
    void NotifyPointAdded(int i) override;
    void NotifyPointRemoved(int i) override;
    bool CanRemoveLastPoint(int i, bool notify) override;
    void MovePoint(int px, int py, int i, bool writeToModel, bool shift) override;
    void SetBipolar(bool bipolar) override;
    void SelectPoint(int i, bool writeEdited) override;
    std::unique_ptr<BendableSegment> CreateSegment(const std::string& name, int i) override;
    int ClampPointX(int i, int px, bool moveFollowing) override;
    int SnapY(int i, int py) override;
    void UpdateCurveFromTension(int i) override;
    void UpdatePointPosition(int i) override;
    void PointValueChanged(int i) override;
    virtual float GetXParamValue(int32_t id);
    virtual float GetYParamValue(int32_t id);
    virtual void BuildParamIndexTables();
    virtual void SetStatus(int status);
    virtual void SendLastPointPosition();
    void PointDoubleClicked(DraggablePoint& point, int i, const juce::MouseEvent& e) override;
    void UpdateViewFromModel(int32_t paramId) override;

    void WriteEditedPoint();
    // The phase marker's rectangle; empty without a marker.
    juce::Rectangle<float> FeedbackMarkerBounds() const;
    int GetStatus() const { return mStatus; }

    // The parameter names of the list, by position, as the element gives them.
    std::vector<std::string> mParamNames;

    float mMagnetism = 0.2f;
    std::vector<int> mPointParams;
    std::vector<int> mCurveParams;
    std::vector<int> mRandomParams;
    int mLastActivePointParam = -1;
    int mEditedPointParam = -1;
    int mEditedXParam = -1;
    int mEditedYParam = -1;
    int mBipolarParam = -1;
    int mAddedPointParam = -1;
    int mRemovedPointParam = -1;
    int mLinkFirstLastParam = -1;
    bool mInvertLinkParam = false;
    int mSnapToGridParam = -1;
    int mScaleParam = -1;
    int mFeedbackSegmentParam = -1;
    int mFeedbackPositionParam = -1;
    uint64_t mFeedbackSegment = 0;
    float mFeedbackPosition = 0.0f;
    bool mLinkFirstLast = false;
    bool mZeroFirstLast = false;
    bool mSnapToGrid = false;
    int mGridSizeX = -1;
    int mGridSizeY = -1;
    bool mDisplayGrid = true;
    bool mZeroLastY = false;
    bool mUpdatingParamBlock = false;
    bool mDisplayFeedbackLine = false;
    int mEnvelopeIndex = 1;
    int mStatus = 3;
    juce::Colour mSegmentColourSaved{0x00FFFFFFu};
    juce::Colour mDisplayColour{0x00FFFFFFu};
    juce::Colour mHighlightColour{0x00FFFFFFu};

protected:
    // The id at a list position, -1 when there is none.
    int32_t IdAt(int position) const;
    bool IsAt(int position, int32_t id) const { return position >= 0 && IdAt(position) == id && id != -1; }
    float ValueAt(int position);
    void WriteAt(int position, float value);
    // The snapped pixel of p along a length cut into cells.
    int SnapPixel(int p, int length, int cells) const;
    // Runs the writes as one undo step named after the widget, unless one is already open.
    template <typename Writes>
    void InUndoTransaction(const std::string& what, Writes&& writes);

private:
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_double> mSendLastPtPosition;
};
}
