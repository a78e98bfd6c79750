/*
 * Turns presses, drags and releases into a held handle whose geometry and writes come from the
 * subclass. A press that SelectPoint accepts fixes the precision for the whole drag, drags are
 * forwarded while mSelectedPoint is not -1, and a release resets it. The base handlers run after
 * the handle work, and a disabled view skips both.
 */
#include "vezivarozedora/src/widgets/HandleDragView.h"

#include <algorithm>

namespace Velmora::VeziVarozedOra
{
HandleDragView::HandleDragView(const std::string& name, int precision, int finePrecision)
    : SmartComponent(name), mPrecision(precision), mNormalPrecision(precision), mFinePrecision(finePrecision)
{
}

int HandleDragView::NearestWithin(std::initializer_list<juce::Point<float>> handles, juce::Point<float> at,
                                  float radiusSquared)
{
    int best = -1;
    float bestDistance = 0.0f;
    int index = 0;
    for (const juce::Point<float>& p : handles)
    {
        ++index;
        const float d = (at.x - p.x) * (at.x - p.x) + (at.y - p.y) * (at.y - p.y);
        if (best == -1 || d < bestDistance)
        {
            best = index;
            bestDistance = d;
        }
    }
    // Distances stay squared, so a reach of 0.1 is passed as 0.01. An empty list ends here with
    // -1.
    return bestDistance > radiusSquared ? -1 : best;
}

float HandleDragView::Follow(float start, float travel) const
{
    // With a precision of 4, a start of 0.5 and a travel of 0.4 give 0.4.
    return std::clamp(start - travel / static_cast<float>(mPrecision), 0.0f, 1.0f);
}

void HandleDragView::mouseDown(const juce::MouseEvent& e)
{
    if (!isEnabled())
        return;
    const juce::Point<float> v = PointerToValue(e.position);
    if (SelectPoint(v.x, v.y))
    {
        // Ctrl too: JUCE's popup-menu modifiers include it only on macOS.
        mPrecision = e.mods.isPopupMenu() || e.mods.isCtrlDown() ? mFinePrecision : mNormalPrecision;
        mDownPoint = v;
        HandlePressed(v);
    }
    SmartComponent::mouseDown(e);
}

void HandleDragView::mouseDrag(const juce::MouseEvent& e)
{
    if (!isEnabled())
        return;
    if (mSelectedPoint != -1)
        MoveSelectedHandle(PointerToValue(e.position), e);
    SmartComponent::mouseDrag(e);
}

void HandleDragView::mouseUp(const juce::MouseEvent& e)
{
    if (!isEnabled())
        return;
    mDownPoint = {};
    if (mSelectedPoint != -1)
    {
        // Runs before the reset, while mSelectedPoint still names the handle to close.
        ReleaseSelectedHandle();
        mSelectedPoint = -1;
    }
    SmartComponent::mouseUp(e);
}
}
