#include "vezivarozedora/src/sounddesign/PresetValidatorContainer.h"

#include "vezivarozedora/src/sounddesign/GroupPresetToValidate.h"

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
PresetValidatorContainer::PresetValidatorContainer() = default;

PresetValidatorContainer::~PresetValidatorContainer()
{
    Clear();
}

void PresetValidatorContainer::Add(std::unique_ptr<GroupPresetToValidate> group)
{
    addAndMakeVisible(*group);
    mGroups.push_back(std::move(group));
}

void PresetValidatorContainer::Clear()
{
    // Detached first: a group may be the one whose button is calling back right now, and JUCE
    // checks for that only once the component is gone.
    std::vector<std::unique_ptr<GroupPresetToValidate>> groups;
    groups.swap(mGroups);
    for (auto& group : groups)
        removeChildComponent(group.get());
    groups.clear();
}
}
