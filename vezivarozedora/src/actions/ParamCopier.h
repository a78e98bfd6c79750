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

namespace Velmora::WrapperLib
{
class IUndoSystem;
}

namespace Velmora::VeziVarozedOra
{
namespace DeclarativeUI
{
struct ActionRequest;
}

// Copies and pastes blocks of parameters ("param_copier"): S blocks of N consecutive
// parameters, each with a selector parameter, and an index parameter that designates a block.
// "Copy" takes the selected blocks (selector at 1) into a buffer, "Paste" writes the buffer from
// the designated block on, or into every selected block with "paste-in-selected". Plain values
// or, with "is_data", data parameters of at most 1280 bytes. "PasteFirst" / "PasteLast" make a
// run of pastes one named step of the undo history. Message thread only.
class ParamCopier : public DeclarativeUI::IViewControlled,
                    public DeclarativeUI::ISmartComponentListener,
                    public DeclarativeUI::Signals,
                    public DeclarativeUI::Slots
{
public:
    static constexpr std::size_t kMaxDataSize = 0x500;

    struct Settings
    {
        int mSelectorsCount = 0;
        int mJump = 0;
        bool mIsData = false;
        bool mReset = false;
        bool mPasteInSelected = false;
        bool mNotEmpty = false;
        std::string mTransactionName;
    };

    // paramIds: the S selectors, then first, last and index. Throws CException for a list of
    // another length or a last parameter before the first.
    ParamCopier(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                const std::vector<int32_t>& paramIds, const Settings& settings);
    ~ParamCopier() override;

    static std::unique_ptr<DeclarativeUI::ISmartComponentListener> Create(const DeclarativeUI::ActionRequest& request);

    // The slots' operations.
    void Copy(bool useReset);
    void CopyAtIndex(int block, bool useReset);
    void Paste();
    void PasteFirst();
    void PasteLast();
    void PasteAtIndex(int block, bool emitVoid);

    void UpdateViewFromModel(int32_t) override {}
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}

    int GetBlockSize() const { return mBlockSize; }
    int GetFilled() const { return mFilled; }
    // The name PasteFirst gives its undo step.
    std::string GetTransactionName();

private:
    // The selectors, every block parameter, then the index; throws for a list that does not fit.
    static std::vector<int32_t> BoundIds(const std::vector<int32_t>& paramIds, const Settings& settings);
    // Appends block a to the buffer; false when a parameter of it could not be copied.
    bool CopyBlock(int block, bool useReset, bool emitVoid);
    DeclarativeUI::IParameterController* At(std::size_t position);
    bool IsSelected(int block, bool exactlyOne);
    int IndexParam();
    WrapperLib::IUndoSystem* GetUndoSystem();

    struct DataEntry
    {
        std::vector<uint8_t> mBytes;
    };

    Settings mSettings;
    int mBlockSize = 0;
    std::vector<float> mFloats;
    std::vector<DataEntry> mData;
    int mFilled = 0;

    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int> mCopySignal;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int> mPasteSignal;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mCopySignalVoid;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mPasteSignalVoid;
};
}
