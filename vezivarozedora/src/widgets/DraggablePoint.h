#pragma once

#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace Velmora::VeziVarozedOra
{
// The point the user grabs in every point-based editor. It never moves itself: presses,
// drags, releases, double clicks and hovering go to its owner, which decides where the point
// goes. It draws its shape (circle or square, outline, fill, picture, shadow, selection ring)
// and grows while hovered.
class DraggablePoint : public DeclarativeUI::SmartComponent, public juce::Timer
{
public:
    // The editor that owns points. It must also be a SmartComponent: its size limits drags.
    // Its look members are shared by all of its points.
    class Owner
    {
    public:
        virtual ~Owner() = default;
        virtual void PointDragged(DraggablePoint& point, int index, juce::Point<int> centre,
                                  const juce::MouseEvent& e) = 0;
        virtual void PointReleased(DraggablePoint&, int, juce::Point<int>, const juce::MouseEvent&) {}
        virtual void PointPressed(DraggablePoint&, int, juce::Point<int>, const juce::MouseEvent&) {}
        virtual void PointDoubleClicked(DraggablePoint&, int, const juce::MouseEvent&) {}
        virtual void PointEntered(DraggablePoint&, int, const juce::MouseEvent&) {}
        virtual void PointExited(DraggablePoint&, int, const juce::MouseEvent&) {}
        // Whether the pointer at this place of the point (its own coordinates) is the point's:
        // an owner whose points overlap gives it to the one a press there takes.
        virtual bool TakesPointer(const DraggablePoint&, int, juce::Point<int>) const { return true; }
        // The relative position of the owner's last point, for owners that report it.
        virtual float GetLastPointPosition() { return 0.0f; }

        int mShape = 0; // 0 circle, 1 square
        bool mFill = false;
        juce::Colour mColour{0xFFFFFFFFu};
        // Transparent white: the outline colour.
        juce::Colour mFillColour{0x00FFFFFFu};
        bool mCircled = false;
        std::string mImagePath;
        bool mDisplayImage = false;
        bool mDisplayOnHover = false;
        bool mShadow = true;
        bool mFlatDesign = false;
    };

    // What drives the hover animation: JUCE's timer of the point unless one is given (tests
    // step it by hand).
    class Clock
    {
    public:
        virtual ~Clock() = default;
        virtual void Start(DraggablePoint& point, int intervalMs) = 0;
        virtual void Stop(DraggablePoint& point) = 0;
        virtual bool IsRunning(const DraggablePoint& point) const = 0;
    };

    static constexpr int kBaseSize = 26;
    static constexpr float kSmallDiameter = 10.400001f;
    static constexpr float kLargeDiameter = 15.6f;
    static constexpr int kAnimationMs = 20;

    DraggablePoint(const std::string& name, Owner* owner, int index, juce::Point<int> centre = {});
    ~DraggablePoint() override;

    // The owner look attributes of an element (and its predefined style).
    static void GetDraggablePointAttributes(Owner& look, const rapidxml::xml_node<char>* element, XMLReadContext& context);

    // Centres the point on (px, py) of its owner and keeps that as a fraction of the owner's
    // size (unchanged while the owner has no size).
    void UpdateRelativePosition(int px, int py);
    void UpdateRelativePositionX(int px);
    void UpdateRelativePositionY(int py);
    void ApplyOwnerLook(const Owner& look);
    void SetCircled(bool circled);
    bool IsCircled() const { return mCircled; }
    // The point's own copy of the owner look: an editor may mark one point (a sustain point).
    void SetDisplayImage(bool on);
    bool IsDisplayingImage() const { return mDisplayImage; }
    // The outline colour alone (the other look members stay).
    void SetColour(juce::Colour colour);
    juce::Colour GetColour() const { return mColour; }
    void SetIndex(int index) { mIndex = index; }
    int GetIndex() const { return mIndex; }
    float GetDiameter() const { return mDiameter; }
    // The centre x that drags are measured from (the centre at mouse-down); a scroll of the
    // content under a held point moves it so the point follows the content.
    int GetDragOriginX() const { return mMouseDownCentre.x; }
    void MoveDragOriginX(int dx) { mMouseDownCentre.x += dx; }
    float GetRelativeX() const { return mRelativeX; }
    float GetRelativeY() const { return mRelativeY; }
    bool IsGrowing() const { return mGrowing; }
    bool IsShrinking() const { return mShrinking; }
    void SetClock(Clock* clock) { mClock = clock; }
    bool IsAnimating() const;

    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    bool hitTest(int x, int y) override;
    void PaintBackground(juce::Graphics& g) override;
    void LayoutChildren() override;
    // One step of the hover animation.
    void timerCallback() override;

    // The fill colour of the current state: the outline colour when none is set, and
    // translucent unless filled.
    juce::Colour GetFillColour() const;

private:
    juce::Component* OwnerComponent() const;
    juce::Point<int> Centre() const;
    juce::Point<int> ClampToOwner(juce::Point<int> p) const;
    void StartAnimation();
    bool IsActive() const;

    Owner* mOwner;
    int mIndex;
    juce::Point<int> mMouseDownCentre;
    float mRelativeX = 1.0f;
    float mRelativeY = 1.0f;
    float mDiameter = kSmallDiameter;
    float mBorder = 2.0f;
    bool mGrowing = false;
    bool mShrinking = false;
    int mShape = 0;
    bool mFill = false;
    juce::Colour mColour{0xFFFFFFFFu};
    juce::Colour mFillColour{0x00FFFFFFu};
    bool mCircled = false;
    bool mDisplayImage = false;
    bool mDisplayOnHover = false;
    bool mShadow = true;
    bool mFlatDesign = false;
    Clock* mClock = nullptr;
};
}
