/*
 * Colours a project row from the set its list hands over: hovering changes only the text colour,
 * and leaving falls back to RestingTextColour, so the current row keeps its own look.
 */
#include "vezivarozedora/src/Project/ProjectItemComponent.h"

namespace Velmora::VeziVarozedOra::Project
{
ProjectItemComponent::ProjectItemComponent(const std::string& projectName, const ProjectRowColours& colours)
    : SmartComponent(kPrefix + projectName), MouseEnterGroup(static_cast<juce::Component&>(*this)), mColours(colours),
      mProjectName(projectName)
{
    SetText(projectName);
    SetTextColour(mColours.mNormalText);
    SetBackgroundColour(mColours.mNormalBackground);
}

ProjectItemComponent::~ProjectItemComponent() = default;

void ProjectItemComponent::SetCurrent(bool current)
{
    // Set first, since RestingTextColour below reads it.
    mCurrent = current;
    SetBackgroundColour(mCurrent ? mColours.mCurrentBackground : mColours.mNormalBackground);
    SetTextColour(RestingTextColour());
    repaint();
}

void ProjectItemComponent::OnMouseEnterGroup()
{
    SetTextColour(mCurrent ? mColours.mCurrentText : mColours.mHoverText);
    repaint();
}

void ProjectItemComponent::OnMouseExitGroup()
{
    SetTextColour(RestingTextColour());
    repaint();
}

void ProjectItemComponent::mouseExit(const juce::MouseEvent& e)
{
    SmartComponent::mouseExit(e);
    if (IsMouseOverGroup())
        repaint();
}

void ProjectItemComponent::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    if (!mCurrent)
        return;
    // The marker scales with the row: at height 30, s is 6, giving a 6 by 6 square at x 12 and y
    // (30 - 6) / 2 = 12.
    const float s = 0.2f * static_cast<float>(getHeight());
    g.setColour(mColours.mMarker);
    g.fillRoundedRectangle(2.0f * s, (static_cast<float>(getHeight()) - s) / 2.0f, s, s, 5.0f);
}
}
