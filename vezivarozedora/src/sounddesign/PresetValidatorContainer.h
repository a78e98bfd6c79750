#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
class GroupPresetToValidate;

// The content of one section of the Validation page: its result groups, in display order.
class PresetValidatorContainer : public juce::Component
{
public:
    PresetValidatorContainer();
    ~PresetValidatorContainer() override;

    void Add(std::unique_ptr<GroupPresetToValidate> group);
    // Deletes every group.
    void Clear();
    const std::vector<std::unique_ptr<GroupPresetToValidate>>& GetGroups() const { return mGroups; }

private:
    std::vector<std::unique_ptr<GroupPresetToValidate>> mGroups;
};
}
