/*
 * Keeps the number of presets per type and per designer and shows them as two stacked labels.
 * Count only changes the maps; the Refresh methods then turn them into text, one line per entry,
 * and lay the labels out. Heights come from the number of entries times the line height, so they
 * follow the maps.
 */
#include "vezivarozedora/src/sounddesign/InfoFeatured.h"

#include "vezivarozedora/src/Preset/PresetTypes.h"
#include "vezivarozedora/src/sounddesign/SoundDesigner.h"

#include <cmath>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
InfoFeatured::InfoFeatured(SoundDesigner* core) : mCore(core)
{
    Reset();
    for (juce::Label* label : {&mTypeLabel, &mDesignerLabel})
    {
        label->setJustificationType(juce::Justification::topLeft);
        label->setColour(juce::Label::textColourId, juce::Colours::white);
        // One line per entry: no border eats into the last line.
        label->setBorderSize(juce::BorderSize<int>(0, 5, 0, 5));
        label->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(*label);
    }
    RefreshTypes();
    mTypeLabel.setSize(getWidth(), static_cast<int>(mTypes.size()) * LineHeight(mTypeLabel));
}

// Rounds up, so a font height of 14.5 gives lines of 15 and the last one is not cut.
int InfoFeatured::LineHeight(const juce::Label& label) const
{
    return static_cast<int>(std::ceil(label.getFont().getHeight()));
}

void InfoFeatured::Reset()
{
    mTypes.clear();
    mDesigners.clear();
    for (const auto& [type, subtypes] : PresetBrowser::PresetTypes::InstrumentTypes())
        mTypes[type] = 0;
}

// The designer's entry is created at 0 on first use. The reference into the map must not be used
// after the erase, which removes its target.
void InfoFeatured::Count(const PresetDataId& id, int change)
{
    mTypes[id.mType] += change;
    int& designer = mDesigners[id.mSoundDesigner];
    designer += change;
    if (designer <= 0)
        mDesigners.erase(id.mSoundDesigner);
}

void InfoFeatured::RefreshTypes()
{
    juce::String text;
    for (const auto& [type, count] : mTypes)
        text << count << " " << juce::String::fromUTF8(type.c_str()) << "\n";
    mTypeLabel.setText(text, juce::dontSendNotification);
    mTypeLabel.setSize(getWidth(), static_cast<int>(mTypes.size()) * LineHeight(mTypeLabel));
    resized();
}

void InfoFeatured::RefreshDesigners()
{
    juce::String text;
    // Each line goes in front of the text, so designers appear in reverse map order: A with 2 and
    // B with 1 read "1 B", then "2 A".
    for (const auto& [designer, count] : mDesigners)
        text = juce::String(count) + " " + juce::String::fromUTF8(designer.c_str()) + "\n" + text;
    mDesignerLabel.setText(text, juce::dontSendNotification);
    resized();
    if (mCore != nullptr)
        mCore->NotifyStateChanged();
}

int InfoFeatured::GetWantedHeight() const
{
    return kPadding * 2 + mTypeLabel.getHeight() + static_cast<int>(mDesigners.size()) * LineHeight(mDesignerLabel);
}

void InfoFeatured::resized()
{
    mTypeLabel.setBounds(0, kPadding, getWidth(), mTypeLabel.getHeight());
    mDesignerLabel.setBounds(0, kPadding + mTypeLabel.getHeight(), getWidth(),
                             static_cast<int>(mDesigners.size()) * LineHeight(mDesignerLabel));
}

void InfoFeatured::paint(juce::Graphics& g)
{
    g.setColour(juce::Colours::white);
    g.drawRect(getLocalBounds(), 1);
}
}
