#pragma once

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

#include <initializer_list>
#include <string>

namespace Velmora::VeziVarozedOra
{
// A view of value handles that follow the pointer: a press holds the handle nearest the
// pointer within reach (the view opens its edit gestures), a drag moves it from where it was
// held (the right button or ctrl with the fine precision) and a release lets it go. The views
// say where their handles are and what a move writes. Message thread only.
class HandleDragView : public DeclarativeUI::SmartComponent
{
public:
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

    // Holds the handle nearest a value position within reach and opens its gestures; false
    // for none.
    virtual bool SelectPoint(float x, float y) = 0;
    int GetSelectedPoint() const { return mSelectedPoint; }
    int GetPrecision() const { return mPrecision; }

    // The handle (1 for the first) nearest the position, the first of equals; -1 when even that
    // one is farther than the radius.
    static int NearestWithin(std::initializer_list<juce::Point<float>> handles, juce::Point<float> at,
                             float radiusSquared);

protected:
    // The precisions divide the pointer's travel in value units; neither may be 0.
    HandleDragView(const std::string& name, int precision, int finePrecision);

    virtual juce::Point<float> PointerToValue(juce::Point<float> pointer) const = 0;
    // After a press that held a handle.
    virtual void HandlePressed(juce::Point<float>) { repaint(); }
    virtual void MoveSelectedHandle(juce::Point<float> value, const juce::MouseEvent& e) = 0;
    // Closes the held handle's gestures; the base lets it go after.
    virtual void ReleaseSelectedHandle() = 0;
    // For the views' destructors: closed while a handle is held, the host must not stay touched.
    void ReleaseIfHeld()
    {
        if (mSelectedPoint != -1)
            ReleaseSelectedHandle();
    }

    // A start value moved against the travel by the precision of the press, within 0 .. 1.
    float Follow(float start, float travel) const;

    int mSelectedPoint = -1;
    juce::Point<float> mDownPoint;
    juce::Point<float> mDragStart;

private:
    int mPrecision;
    int mNormalPrecision;
    int mFinePrecision;
};
}
