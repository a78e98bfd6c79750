#pragma once

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/MouseEnterGroup.h"

#include <string>

namespace Velmora::VeziVarozedOra::Project
{
// The colours a project row takes from its list.
struct ProjectRowColours
{
    juce::Colour mNormalBackground{0u};
    juce::Colour mCurrentBackground{0u};
    juce::Colour mNormalText{0u};
    juce::Colour mCurrentText{0u};
    juce::Colour mHoverText{0u};
    juce::Colour mMarker{0u};
};

// One row of the project list, named "Project_" + the project's name; the current project's
// row has its own colours and a small square marker. Hovering the row or anything in it counts
// as one. Message thread only.
class ProjectItemComponent : public DeclarativeUI::SmartComponent, public MouseEnterGroup
{
public:
    static constexpr const char* kPrefix = "Project_";

    ProjectItemComponent(const std::string& projectName, const ProjectRowColours& colours);
    ~ProjectItemComponent() override;

    const std::string& GetProjectName() const { return mProjectName; }
    bool IsCurrent() const { return mCurrent; }
    void SetCurrent(bool current);
    // The text colour the row shows when no browse highlight or hover applies.
    juce::Colour RestingTextColour() const { return mCurrent ? mColours.mCurrentText : mColours.mNormalText; }
    const ProjectRowColours& GetColours() const { return mColours; }

    void mouseExit(const juce::MouseEvent& e) override;
    void PaintBackground(juce::Graphics& g) override;

protected:
    void OnMouseEnterGroup() override;
    void OnMouseExitGroup() override;

private:
    ProjectRowColours mColours;
    bool mCurrent = false;
    std::string mProjectName;
};
}
