#pragma once

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/widgets/DraggablePoint.h"

#include <deque>
#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra
{
// A small free-hand curve: a row of draggable points ordered by x, joined by straight lines
// (optionally cut short next to each point), glowing, with a fading fill underneath. A left
// click on the background adds a point and drags it in the same gesture; a right click on a
// point (not the first or last) removes it.
class BasicCurveEditor : public DeclarativeUI::SmartComponent, public DraggablePoint::Owner
{
public:
    BasicCurveEditor(const std::string& name, bool firstXFixed, bool lastXFixed, int gapSize);
    ~BasicCurveEditor() override;

    // "basiccurveeditor".
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);
    // The three attributes of the element itself (no predefined style): leading integer 1 is true.
    static void ReadCurveAttributes(const rapidxml::xml_node<char>* element, bool& firstXFixed, bool& lastXFixed,
                                    int& gapSize);

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void LayoutChildren() override;

    // In pixels; the new point's position.
    virtual int AddPoint(float x, float y);
    virtual void RemovePoint(int index);
    virtual void UpdatePath();
    virtual void ResetPoints();

    void PointDragged(DraggablePoint& point, int i, juce::Point<int> centre, const juce::MouseEvent& e) override;
    void PointPressed(DraggablePoint& point, int i, juce::Point<int> centre, const juce::MouseEvent& e) override;

    void PlacePoint(int i, int x, int y);
    void PlaceAllPoints();
    juce::Point<int> GetPointCentre(int i) const;
    int GetNbPoints() const { return static_cast<int>(mPoints.size()); }
    const juce::Path& GetStrokePath() const { return mStrokePath; }
    const juce::Path& GetFillPath() const { return mFillPath; }

    bool mFirstXFixed;
    bool mLastXFixed;
    juce::Path mStrokePath;
    juce::Path mFillPath;
    int mReferenceHeight = 0;
    int mPointSize = 50;
    juce::Rectangle<int> mLastBounds;
    int mGapSize;
    int mDraggedPoint = -1;
    std::deque<std::unique_ptr<DraggablePoint>> mPoints;
    int mMaxPoints = 32;

protected:
    float HeightScale() const;
    void RenumberPoints();
    void DestroyPoints();
};
}
