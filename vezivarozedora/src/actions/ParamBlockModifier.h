#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/Signals.h"
#include "vezivarozedora/src/DeclarativeUI/Slots.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
namespace DeclarativeUI
{
struct ActionRequest;
}

// Edits whole blocks of parameters ("param_block_modifier"): resets a block to its defaults,
// copies a block onto another, moves one (copy, then reset the source) or swaps two. Blocks
// are described as for the block selector, one family per "block-start-param"; per family,
// parameters of block 0 may be kept out of copies ("copy_ignore") and swaps ("swap_ignore").
// A copy is announced by "BeforePaste" and "AfterPaste", made when a connection asks for them.
// Bad block indices are logged and ignored. Message thread only.
class ParamBlockModifier : public DeclarativeUI::ISmartComponentListener,
                           public DeclarativeUI::IViewControlled,
                           public DeclarativeUI::Slots,
                           public DeclarativeUI::Signals
{
public:
    struct Family
    {
        int mFirst = 0;
        int mSize = 0;
        std::vector<unsigned> mCopyIgnore; // block-0 indices, increasing
        std::vector<unsigned> mSwapIgnore;
        std::string mTemplate;
    };

    // paramIds: blocks 0 .. maxBlock - 1 of every family, family after family.
    ParamBlockModifier(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                       const std::vector<int32_t>& paramIds, const std::vector<Family>& families);

    static std::unique_ptr<DeclarativeUI::ISmartComponentListener> Create(const DeclarativeUI::ActionRequest& request);

    void ResetBlock(int block);
    void CopyPasteBlock(int source, int destination);
    void CutPasteBlock(int source, int destination);
    void SwapBlock(int a, int b);

    void SetLastBlock(int lastBlock) { mLastBlock = lastBlock; }
    void SetBlockSize(int size) { mBlockSize = size; }
    int GetLastBlock() const { return mLastBlock; }
    int GetBlockSize() const { return mBlockSize; }
    const std::vector<Family>& GetFamilies() const { return mFamilies; }

    using DeclarativeUI::IViewControlled::RegisterSignals;
    // "BeforePaste" and "AfterPaste" are made when first asked for.
    bool RegisterSignals(const std::string& name) override;

    void UpdateViewFromModel(int32_t) override {}
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}

private:
    bool IsValidBlock(int block) const;
    int Touched(const Family& family) const;
    void ResetParam(int32_t paramId);
    // Writes to the value of from (data or normalized); refresh true.
    void CopyParam(int32_t from, int32_t to);
    // Each write is a host gesture of its own; a parameter that already holds the value is left
    // alone, so the host records only what the operation changed.
    void WriteValue(int32_t paramId, float value, bool refresh);
    void WriteRecord(int32_t paramId, const std::vector<uint8_t>& bytes, bool refresh);

    std::vector<Family> mFamilies;
    int mLastBlock = -1;
    int mBlockSize = -1;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_void>> mBeforePaste;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_void>> mAfterPaste;
};
}
