/*
 * Scrolls a window of preset buttons over a fixed set of slots and loads the clicked preset into
 * the envelope chosen by the selector parameter. Children are found by name first, then
 * InitAfterAllGUILoaded checks the manager and the popup, and from there clicks either move
 * mFirstVisible and call Refresh or go to LoadPresetAt. A button's position in the list doubles as
 * the preset number given to the manager, so both must have the same count and order. PresetLoaded
 * is emitted after a successful load and again when that step is undone or redone.
 */
#include "vezivarozedora/src/widgets/MsegPresetBrowser.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterControllerGenerator.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Services/IMessagePopup.h"
#include "vezivarozedora/src/Services/IUndoSystem.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace Velmora::VeziVarozedOra
{
namespace Utils = DeclarativeUI::UIBuilderUtils;
using DeclarativeUI::SmartComponent;

MsegPresetBrowser::MsegPresetBrowser(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                     int32_t selectorParam, int scrollStep, bool indexAtZero)
    : SmartComponent(name), IViewControlled(generator, selectorParam, this), ISmartComponentListener(name),
      mSelectorParam(selectorParam), mScrollStep(scrollStep), mIndexAtZero(indexAtZero),
      mSelf(std::make_shared<MsegPresetBrowser*>(this))
{
    RegisterSignal("PresetLoaded", &mPresetLoaded);
}

// After onSmartComponentDeleted the list is empty and the arrows are null, so no call is made on a
// pointer that was dropped there.
MsegPresetBrowser::~MsegPresetBrowser()
{
    for (SmartComponent* button : mPresetButtons)
        SmartComponent::RemoveListener(button, this);
    for (SmartComponent* arrow : {mScrollLeftButton, mScrollRightButton})
        if (arrow != nullptr)
            SmartComponent::RemoveListener(arrow, this);
}

std::unique_ptr<SmartComponent> MsegPresetBrowser::Create(const DeclarativeUI::WidgetRequest& request)
{
    const DeclarativeUI::ParametersAttributes parameters = DeclarativeUI::ParametersAttributes::ReadParameterAttributes(
        request.mElement, request.mComponentName, request.mContext);
    // The first id of a list wins over the single id; -1 means that no parameter is bound.
    const int32_t selector = parameters.mIds.empty() ? parameters.mId : parameters.mIds.front();
    if (selector == -1)
        VELMORA_THROW("Mseg Preset Browser : no envelope selector parameter");
    const auto& numbers = request.mContext.mNumericConstants;
    int step = Utils::GetAttribute<int>("scroll-step", request.mElement, nullptr, 1, numbers, INT_MAX);
    // A step below one would scroll the wrong way or not at all.
    if (step < 1)
    {
        CLog::GetInstance()->Log("init", CLog::kError, "Mseg Preset Browser : scroll-step ", step, " below 1, 1 used",
                                 "MsegPresetBrowser::Create");
        step = 1;
    }
    bool indexAtZero = false;
    if (const auto* a = request.mElement->first_attribute("index-at-zero"); a != nullptr)
        indexAtZero = xml_tools::GetAttribute(a, request.mElementName);
    return std::make_unique<MsegPresetBrowser>(request.mComponentName, &request.mBuilder, selector, step,
                                               indexAtZero);
}

void MsegPresetBrowser::UpdateAfterChildrenLoading()
{
    const std::string n = getName().toStdString();
    mScrollLeftButton = FindChild(n + "_ScrollLeft", false);
    if (mScrollLeftButton == nullptr)
        VELMORA_THROW("Mseg Preset Browser : No left scroll button defined");
    SmartComponent::AddListener(mScrollLeftButton, this);
    mScrollRightButton = FindChild(n + "_ScrollRight", false);
    if (mScrollRightButton == nullptr)
        VELMORA_THROW("Mseg Preset Browser : No right scroll button defined");
    SmartComponent::AddListener(mScrollRightButton, this);
    mSlots.clear();
    // Numbering starts at 1 and ends at the first gap: with _Slot1, _Slot2 and _Slot4 only two
    // slots are found. Having none is not an error here, unlike a missing arrow.
    for (int k = 1;; ++k)
    {
        SmartComponent* slot = FindChild(n + "_Slot" + std::to_string(k), false);
        if (slot == nullptr)
            break;
        mSlots.push_back(slot);
    }
    mPresetButtons.clear();
    // The names count from 1 but the list from 0, so a click on _Preset1 loads preset 0 of the
    // manager.
    for (int k = 1;; ++k)
    {
        SmartComponent* button = FindChild(n + "_Preset" + std::to_string(k), false);
        if (button == nullptr)
            break;
        mPresetButtons.push_back(button);
        SmartComponent::AddListener(button, this);
    }
}

void MsegPresetBrowser::InitAfterAllGUILoaded()
{
    if (mManager == nullptr)
        VELMORA_THROW("Mseg Preset Browser : no manager linked.");
    if (mManager->GetTotal() != mPresetButtons.size())
        VELMORA_THROW("Mseg Preset Browser : Number of buttons and presets don't match.");
    // The search starts at the document root because the popup is not a child of the browser. The
    // cast gives null both for a missing component and for one of another type, so one test covers
    // both.
    mMessagePopup = dynamic_cast<IMessagePopup*>(DocumentRoot().FindChild("MessagePopup", true));
    if (mMessagePopup == nullptr)
        throw std::runtime_error(std::string("Mandatory component ") + "MessagePopup" + " not found");
    Refresh();
}

// The base call goes first, since Refresh copies the bounds of the slots to the buttons. The test
// skips layouts that run before the children have been found.
void MsegPresetBrowser::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    if (!mSlots.empty() && !mPresetButtons.empty() && mScrollLeftButton != nullptr && mScrollRightButton != nullptr)
        Refresh();
}

// Adding on the left avoids an unsigned subtraction that would wrap when there are more slots than
// presets. With 10 presets and 4 slots, first 5 can still scroll (9 < 10) and first 6 cannot.
bool MsegPresetBrowser::CanScrollRight() const
{
    return static_cast<std::size_t>(mFirstVisible) + mSlots.size() < mPresetButtons.size();
}

// Button k takes the bounds of slot k - mFirstVisible: with first 3 and 4 slots, buttons 3 to 6
// are shown and button 5 sits in the slot at index 2. The rest are hidden and keep their old
// bounds.
void MsegPresetBrowser::Refresh()
{
    const int slots = static_cast<int>(mSlots.size());
    for (std::size_t k = 0; k < mPresetButtons.size(); ++k)
    {
        SmartComponent* button = mPresetButtons[k];
        const int i = static_cast<int>(k);
        const bool visible = i >= mFirstVisible && i < mFirstVisible + slots;
        button->setVisible(visible);
        if (visible)
        {
            button->toFront(false);
            button->setBounds(mSlots[static_cast<std::size_t>(i - mFirstVisible)]->getBounds());
        }
        else
            button->toBack();
    }
    if (mScrollLeftButton != nullptr)
        mScrollLeftButton->setEnabled(mFirstVisible != 0);
    if (mScrollRightButton != nullptr)
        mScrollRightButton->setEnabled(CanScrollRight());
}

void MsegPresetBrowser::UpdateViewFromModel(int32_t paramId)
{
    if (paramId != mSelectorParam)
        return;
    const int index = GetController(paramId)->GetDiscreteIndex();
    // Target envelopes count from 0. A selector that counts from 1 is shifted, so index 3 means
    // envelope 2.
    mTargetEnvelope = mIndexAtZero ? index : index - 1;
}

void MsegPresetBrowser::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent&)
{
    // Must stay ahead of the arrow tests: once the arrow pointers have been dropped, a null widget
    // would match the left one.
    if (widget == nullptr)
        return;
    if (widget == mScrollLeftButton)
    {
        if (mFirstVisible == 0)
            return;
        // Stops at 0 when the step is larger than what is left: from 6 with step 4 it goes to 2,
        // and from there to 0.
        mFirstVisible = mScrollStep >= mFirstVisible ? 0 : mFirstVisible - mScrollStep;
        Refresh();
        return;
    }
    if (widget == mScrollRightButton)
    {
        // More slots than presets: nothing to scroll to.
        if (!CanScrollRight())
            return;
        // The last window stays full: with 10 presets, 4 slots, first 4 and step 4 the result is
        // min(6, 8) = 6. The subtraction cannot wrap, because CanScrollRight has just shown that
        // there are more presets than slots.
        mFirstVisible = std::min(static_cast<int>(mPresetButtons.size() - mSlots.size()), mFirstVisible + mScrollStep);
        Refresh();
        return;
    }
    const auto found = std::find(mPresetButtons.begin(), mPresetButtons.end(), widget);
    if (found != mPresetButtons.end())
        LoadPresetAt(static_cast<int>(found - mPresetButtons.begin()));
}

void MsegPresetBrowser::LoadPresetAt(int i)
{
    if (mManager == nullptr || i < 0)
        return;
    Preset::IPresetManager* presets = GetGenerator() != nullptr ? GetGenerator()->GetPresetManager() : nullptr;
    WrapperLib::IUndoSystem* undo = presets != nullptr ? presets->GetUndoSystem() : nullptr;
    // If a transaction is already open, the load joins it, and whoever opened it must close it.
    // Without an undo system the preset is still loaded.
    const bool own = undo != nullptr && !undo->IsTransactionOpen();
    if (own)
    {
        undo->BeginTransaction(kUndoName, false);
        // The weak pointer fails to lock once the browser is gone; the step then emits nothing and
        // still returns true.
        const std::weak_ptr<MsegPresetBrowser*> weak = mSelf;
        const auto again = [weak] {
            if (const std::shared_ptr<MsegPresetBrowser*> self = weak.lock())
                (*self)->EmitPresetLoaded();
            return true;
        };
        // One lambda serves undo and redo, as in both directions listeners only need to hear that
        // the envelope has changed.
        undo->PushLambda(again, again, kUndoName);
    }
    // A selector counting from 1 that stands at 0 gives target -1: the manager refuses it.
    const bool loaded = mManager->LoadPreset(static_cast<unsigned int>(i), static_cast<unsigned int>(mTargetEnvelope));
    if (loaded)
        mPresetLoaded();
    else if (mMessagePopup != nullptr)
    {
        mMessagePopup->Reset();
        mMessagePopup->SetTitle("Error");
        mMessagePopup->SetMessage(mManager->GetErrorMessage());
        mMessagePopup->SetButton(0, "Ok", [] {}, true);
        mMessagePopup->Open("");
    }
    // Runs after a failed load too. Left open, the transaction would make IsTransactionOpen true
    // at the next click, which would then start none of its own.
    if (own)
        undo->EndTransaction(false);
}

// Does not look at which component died: one deletion drops the buttons and both arrows together.
// Later clicks then match nothing, and LayoutChildren no longer calls Refresh.
void MsegPresetBrowser::onSmartComponentDeleted(SmartComponent*)
{
    mPresetButtons.clear();
    mScrollLeftButton = nullptr;
    mScrollRightButton = nullptr;
}
}
