#pragma once

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// The older curve editor: a row of square points ordered by x, their centres joined by a
// glowing polyline (optionally cut short next to each point) over a fading fill. A left click
// adds a point under the mouse, a right click on a middle point removes it, a drag moves a
// point between its neighbours. Positions are the points' top-left corners in the editor's
// pixels; normalized coordinates are fractions of a point's free travel (width or height less
// the point's side), y = 0 at the top. Never built on its own: the velocity editor derives
// from it. Message thread only.
class DeprecatedBasicCurveEditor : public DeclarativeUI::SmartComponent
{
public:
    static constexpr int kDefaultPointSize = 40;
    static constexpr int kDefaultMaxPoints = 32;

    class DeprecatedBasicPoint : public DeclarativeUI::SmartComponent
    {
    public:
        DeprecatedBasicPoint(const std::string& name, DeprecatedBasicCurveEditor* owner, int index);
        ~DeprecatedBasicPoint() override;

        void mouseEnter(const juce::MouseEvent& e) override;
        void mouseExit(const juce::MouseEvent& e) override;
        void mouseDown(const juce::MouseEvent& e) override;
        void mouseDrag(const juce::MouseEvent& e) override;
        void mouseUp(const juce::MouseEvent& e) override;
        void PaintBackground(juce::Graphics& g) override;

        juce::Point<int> mPositionAtMouseDown;
        bool mPressed = false;
        DeprecatedBasicCurveEditor* mOwner; // not owned
        int mIndex;
    };

    DeprecatedBasicCurveEditor(const std::string& name, bool seqXAxisConstraint, bool firstXAxisFixed,
                               bool lastXAxisFixed, int gapSize);
    ~DeprecatedBasicCurveEditor() override;

    void mouseDown(const juce::MouseEvent& e) override;
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void LayoutChildren() override;

    virtual void MovePoint(int index, int x, int y);
    virtual void OnPointMouseDown(int index, const juce::MouseEvent& e);
    // At normalized (x, y); neither constrains nor redraws.
    virtual void AddPoint(float x, float y);
    virtual void RemovePoint(int index);
    virtual void RebuildPaths();
    virtual void ResetPoints();

    void ConstrainPoint(int index, int x, int y);
    void ConstrainAllPoints();
    // Destroys every point.
    void ClearPoints();

    // The scaled point side.
    int PointSide() const;
    int GetNbPoints() const { return static_cast<int>(mPoints.size()); }
    juce::Point<int> GetPointPosition(int index) const;
    juce::Point<int> GetPointCentre(int index) const;

    bool mSeqXAxisConstraint;
    bool mFirstXAxisFixed;
    bool mLastXAxisFixed;
    juce::Path mCurvePath;
    juce::Path mAreaPath;
    int mReferenceHeight = 0;
    int mPointSize = kDefaultPointSize;
    juce::Rectangle<int> mLastBounds;
    int mGapSize;
    bool mModified = true;
    std::deque<std::unique_ptr<DeprecatedBasicPoint>> mPoints;
    int mMaxPoints = kDefaultMaxPoints;

protected:
    float HeightScale() const;
    void RenumberPoints();
};
}
