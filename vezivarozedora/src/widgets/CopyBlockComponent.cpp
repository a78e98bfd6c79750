#include "vezivarozedora/src/widgets/CopyBlockComponent.h"

#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Services/IUndoSystem.h"

#include <climits>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;

namespace
{
// Closes the step the copy opened, also when a connected slot throws.
class CopyTransaction
{
public:
    CopyTransaction(WrapperLib::IUndoSystem* undo, const std::string& name)
    {
        if (undo == nullptr || undo->IsTransactionOpen())
            return;
        mUndo = undo;
        mUndo->BeginTransaction(name, false);
    }
    ~CopyTransaction()
    {
        if (mUndo != nullptr)
            mUndo->EndTransaction(true);
    }
    CopyTransaction(const CopyTransaction&) = delete;
    CopyTransaction& operator=(const CopyTransaction&) = delete;

private:
    WrapperLib::IUndoSystem* mUndo = nullptr;
};
}

CopyBlockComponent::CopyBlockComponent(const std::string& name, const std::string& blockName, int32_t index,
                                       int32_t nbBlocks, bool useLetters, Preset::IPresetManager* presetManager)
    : SmartComponent(name), mBlockName(blockName), mIndex(index), mNbBlocks(nbBlocks), mUseLetters(useLetters),
      mPresetManager(presetManager),
      mPerformCopyPaste(std::make_unique<SignalOf<e_void_int_int>>()),
      mCopyItemClicked(std::make_unique<SignalOf<e_void_void>>())
{
    RegisterSlot<e_void_int>("SetIndex", [this](int index) { mIndex = index; });
    RegisterSignal("PerformCopyPaste", mPerformCopyPaste.get());
    RegisterSignal("CopyItemClickedVoid", mCopyItemClicked.get());
}

CopyBlockComponent::~CopyBlockComponent() = default;

std::unique_ptr<SmartComponent> CopyBlockComponent::Create(const WidgetRequest& request)
{
    const auto& numbers = request.mContext.mNumericConstants;
    const int index = Utils::GetRequiredAttribute<int>("index", request.mElement, nullptr, numbers, "", INT_MAX);
    const int nbBlocks = Utils::GetRequiredAttribute<int>("nb-blocks", request.mElement, nullptr, numbers, "", INT_MAX);
    const std::string blockName = Utils::GetRequiredAttribute("block-name", request.mElement, nullptr,
                                                              request.mContext.mTextConstants, "");
    const bool useLetters = Utils::GetAttribute<bool>("use-letters", request.mElement, nullptr, false, numbers, true);
    return std::make_unique<CopyBlockComponent>(request.mComponentName, blockName, index, nbBlocks, useLetters,
                                                request.mBuilder.GetPresetManager());
}

std::string CopyBlockComponent::GetLabel(int32_t block) const
{
    if (mUseLetters)
        return block >= 1 && block <= 26 ? std::string(1, static_cast<char>('A' + (block - 1))) : std::string("0");
    return std::to_string(block).substr(0, 1);
}

juce::PopupMenu CopyBlockComponent::BuildMenu() const
{
    juce::PopupMenu menu;
    for (int32_t b = 1; b <= mNbBlocks; ++b)
        if (b != mIndex)
            menu.addItem(b, "Copy to " + mBlockName + " " + GetLabel(b), true, false);
    return menu;
}

void CopyBlockComponent::PerformCopy(int chosen)
{
    if (chosen <= 0)
        return;
    const std::string name =
        "Copy " + mBlockName + " " + GetLabel(mIndex) + " into " + mBlockName + " " + GetLabel(chosen);
    const CopyTransaction transaction(mPresetManager != nullptr ? mPresetManager->GetUndoSystem() : nullptr, name);
    (*mPerformCopyPaste)(mIndex - 1, chosen - 1);
    (*mCopyItemClicked)();
}

void CopyBlockComponent::mouseDown(const juce::MouseEvent&)
{
    if (!isEnabled())
        return;
    juce::PopupMenu menu = BuildMenu();
    menu.setLookAndFeel(&getLookAndFeel());
    // Shown without a modal loop of its own, which inside a host would wait on the host's locks.
    // The widget may be gone when the menu closes: the choice is acted on only while it lives.
    juce::Component::SafePointer<CopyBlockComponent> self(this);
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this), [self](int chosen) {
        if (self != nullptr)
            self->PerformCopy(chosen);
    });
}
}
