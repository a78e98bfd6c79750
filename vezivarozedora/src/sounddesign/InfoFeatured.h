#pragma once

#include "vezivarozedora/src/Preset/PresetDataId.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <string>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
class SoundDesigner;

// The counts of a named preset list: every known type, even at 0, then each designer while
// one of their presets is listed.
class InfoFeatured : public juce::Component
{
public:
    explicit InfoFeatured(SoundDesigner* core);

    void paint(juce::Graphics& g) override;
    void resized() override;

    // Every type of the type table at 0, no designer.
    void Reset();
    void RefreshTypes();
    // Rebuilds the designer lines, then tells the core's views.
    void RefreshDesigners();
    // One more or one less of the preset's type and designer; a designer at 0 goes, a type
    // stays. The labels are not refreshed.
    void Count(const PresetDataId& id, int change);

    // What the two labels need, stacked.
    int GetWantedHeight() const;
    const std::map<std::string, int>& GetTypes() const { return mTypes; }
    const std::map<std::string, int>& GetDesigners() const { return mDesigners; }
    juce::Label& GetTypeLabel() { return mTypeLabel; }
    juce::Label& GetDesignerLabel() { return mDesignerLabel; }

private:
    // Keeps the first and last lines off the outline.
    static constexpr int kPadding = 2;
    int LineHeight(const juce::Label& label) const;

    SoundDesigner* mCore;
    std::map<std::string, int> mTypes;
    juce::Label mTypeLabel;
    std::map<std::string, int> mDesigners;
    juce::Label mDesignerLabel;
};
}
