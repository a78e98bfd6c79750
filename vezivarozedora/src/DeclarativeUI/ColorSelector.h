#pragma once

#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/Signals.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// A design aid for GUI authors ("color_selector" among the shared components): a desktop
// window with a colour picker editing a small list of named colours. After every change the
// whole list goes to "color.txt" on the user's desktop and the signal "ColorChanged" fires.
// Backspace and Space step through the list, wrapping. Message thread only.
class ColorSelector : public juce::DocumentWindow,
                      public DeclarativeUI::Signals,
                      public juce::ChangeListener,
                      private juce::DeletedAtShutdown
{
public:
    struct Entry
    {
        juce::uint32 mColour = 0; // ARGB
        std::string mName;
    };

    static constexpr const char* kTitle = "Color Selector";
    static constexpr const char* kColorChanged = "ColorChanged";
    static constexpr const char* kFileName = "color.txt";

    ColorSelector();
    ~ColorSelector() override;

    // One window per process: opening destroys any earlier one. The owner (the builder whose
    // document asked for it) closes it again when it goes; JUCE's shutdown deletes it otherwise.
    static ColorSelector* Open(const void* owner);
    static void CloseFor(const void* owner);
    static ColorSelector* GetInstance();

    // What the builder does after making the window: one entry "MyColor" in opaque red,
    // selected, the window shown at 400 x 200 with the picker as its content.
    void SetUp();

    void SelectCurrentEntry();
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void closeButtonPressed() override;
    // Replaces the file's content with one line per entry; a file that cannot be written is
    // left as it was and logged.
    void WriteColourFile() const;

    // "<name> : <argb in lower-case hex without leading zeros>\n".
    static std::string FormatLine(const Entry& entry);
    static std::string ColourFilePath();

    void SetEntries(std::vector<Entry> entries, int current);
    const std::vector<Entry>& GetEntries() const { return mEntries; }
    int GetCurrentIndex() const { return mCurrent; }
    juce::ColourSelector& GetColourSelector() { return mSelector; }

private:
    void Step(int delta);

    // The picker's own default options, without an alpha slider.
    static constexpr int kSelectorFlags =
        juce::ColourSelector::showColourAtTop | juce::ColourSelector::showSliders | juce::ColourSelector::showColourspace;

    juce::ColourSelector mSelector{kSelectorFlags};
    std::vector<Entry> mEntries;
    int mCurrent = -1;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mColorChanged;
};
}
