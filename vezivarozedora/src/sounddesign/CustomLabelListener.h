#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
class GroupPresetToValidate;

// The text of a result line: a click selects the line's row, a double-click loads the preset
// the result is about.
class CustomLabelListener : public juce::Label
{
public:
    CustomLabelListener(GroupPresetToValidate* group, int row, std::string path);

    void mouseDown(const juce::MouseEvent& event) override;
    void SetRow(int row) { mRow = row; }
    void SetPath(std::string path) { mPath = std::move(path); }
    int GetRow() const { return mRow; }
    const std::string& GetPath() const { return mPath; }

private:
    GroupPresetToValidate* mGroup;
    int mRow;
    std::string mPath;
};
}
