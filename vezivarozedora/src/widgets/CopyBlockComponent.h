#pragma once

#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra
{
namespace Preset
{
class IPresetManager;
}

// Offers to copy the numbered block it stands for onto another block ("copyblockcomp"): a
// press opens a menu of the other blocks, and the choice is emitted as (source, destination),
// counted from 0, inside one named undo step so the whole copy undoes at once. Message thread
// only.
class CopyBlockComponent : public DeclarativeUI::SmartComponent
{
public:
    CopyBlockComponent(const std::string& name, const std::string& blockName, int32_t index, int32_t nbBlocks,
                       bool useLetters, Preset::IPresetManager* presetManager);
    ~CopyBlockComponent() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    // One character: "A".."Z" for blocks 1..26 with letters ("0" beyond), else the first digit.
    std::string GetLabel(int32_t block) const;
    // The menu of the other blocks; item ids are block numbers.
    juce::PopupMenu BuildMenu() const;
    // What a menu choice does; 0 or less (dismissed) does nothing.
    void PerformCopy(int chosen);

    int32_t GetIndex() const { return mIndex; }
    int32_t GetNbBlocks() const { return mNbBlocks; }
    const std::string& GetBlockName() const { return mBlockName; }
    bool UsesLetters() const { return mUseLetters; }

    void mouseDown(const juce::MouseEvent& e) override;

private:
    std::string mBlockName;
    int32_t mIndex;
    int32_t mNbBlocks;
    bool mUseLetters;
    Preset::IPresetManager* mPresetManager;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_int_int>> mPerformCopyPaste;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_void>> mCopyItemClicked;
};
}
