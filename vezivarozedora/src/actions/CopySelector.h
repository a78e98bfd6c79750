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

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
struct ActionRequest;
}

namespace Velmora::VeziVarozedOra
{
class CopyIcon;

// Two-click copy and paste of one numbered unit onto another over a row of copy icons
// ("copyselector"). The first click picks the source ("TrigCopy"), the second the destination:
// it opens one undo transaction and emits "TrigPaste"; "PasteDone" closes it. Parameters: the
// index, then N selected flags, then N group flags (pasting onto a flagged icon pastes onto all
// flagged ones). Message thread only.
class CopySelector : public DeclarativeUI::ISmartComponentListener,
                     public DeclarativeUI::IViewControlled,
                     public DeclarativeUI::Signals,
                     public DeclarativeUI::Slots
{
public:
    enum Mode : int
    {
        kCopy = 0,
        kPaste = 1,
    };

    struct Captions
    {
        std::string mCopy;
        std::string mCopied;
        std::string mPaste;
    };

    // paramIds: the index, N selected and N group-flag parameters (1 + 2N).
    CopySelector(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<int32_t>& paramIds, int nbComponents);
    ~CopySelector() override;

    // The element "copyselector". Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener> Create(const DeclarativeUI::ActionRequest& request);

    void AddIcon(CopyIcon* icon);
    void SetCaptions(const Captions& captions) { mCaptions = captions; }
    void SetShowOnCopy(bool on) { mShowOnCopy = on; }
    void SetTransactionName(const std::string& name) { mTransactionName = name; }
    void SetResetToFirstIndex(bool on) { mResetToFirstIndex = on; }

    void SelectIndex(int index);
    void RefreshCaptions();
    void FinishPaste();
    void PasteDone();

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* widget) override;
    void UpdateViewFromModel(int32_t paramId) override;

    int GetMode() const { return mMode; }
    int GetSource() const { return mSource; }
    bool IsTransactionOpen() const { return mTransactionOpen; }
    bool GetGroupFlag(int icon) const;
    const std::vector<CopyIcon*>& GetIcons() const { return mIcons; }

private:
    WrapperLib::IUndoSystem* GetUndoSystem() const;
    bool IsFlagged(int icon) const;
    void WriteParam(std::size_t position, double value);

    std::vector<int32_t> mParameters;
    int mSource = 0;
    int mMode = kCopy;
    std::vector<CopyIcon*> mIcons; // not owned
    Captions mCaptions;
    int mNbComponents;
    std::vector<bool> mGroupFlags;
    bool mTransactionOpen = false;
    std::string mTransactionName;
    bool mShowOnCopy = false;
    bool mResetToFirstIndex = true;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mTrigCopy;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mTrigPaste;
};
}
