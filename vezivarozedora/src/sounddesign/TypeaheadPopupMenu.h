#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
// The typeahead editor's window of suggestions: one row per entry, white on black, the
// selected row black on white. Choosing an entry (click or Return) hands it to the callback;
// the notice is never chosen.
class TypeaheadPopupMenu : public juce::Component, public juce::ListBoxModel
{
public:
    explicit TypeaheadPopupMenu(std::string notice);
    ~TypeaheadPopupMenu() override;

    void resized() override;
    int getNumRows() override;
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemClicked(int row, const juce::MouseEvent&) override;
    void returnKeyPressed(int row) override;

    void SetEntries(std::vector<std::string> entries);
    const std::vector<std::string>& GetEntries() const { return mEntries; }
    void SetChoiceCallback(std::function<void(const std::string&)> callback) { mOnChoice = std::move(callback); }
    juce::ListBox& GetListBox() { return mList; }

private:
    void Choose(int row);

    std::function<void(const std::string&)> mOnChoice;
    juce::ListBox mList{"Suggestions", this};
    std::vector<std::string> mEntries;
    std::string mNotice;
};
}
