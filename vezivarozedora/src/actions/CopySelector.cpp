/*
 * Runs a two-state click machine over a row of icons. A click first writes the index and the
 * selected flags through SelectIndex, then either emits the copy signal and switches to paste
 * mode, or opens a transaction and emits the paste signal. The mode stays at paste until PasteDone
 * arrives, which closes the transaction, flashes the targets and returns to copy mode. Group flags
 * travel the other way: UpdateViewFromModel caches them from the parameters, and the selection
 * reads that cache.
 */
#include "vezivarozedora/src/actions/CopySelector.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/ActionFactory.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterControllerGenerator.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Services/IUndoSystem.h"
#include "vezivarozedora/src/actions/ActionKeywords.h"
#include "vezivarozedora/src/widgets/CopyIcon.h"

#include <algorithm>
#include <climits>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace CSK = CopySelectorKeywords;

CopySelector::CopySelector(const std::string& name, IParameterControllerGenerator* generator,
                           const std::vector<int32_t>& paramIds, int nbComponents)
    : ISmartComponentListener(name), IViewControlled(generator, paramIds, nullptr), mParameters(paramIds),
      mNbComponents(std::max(0, nbComponents)), mGroupFlags(static_cast<std::size_t>(std::max(0, nbComponents)), false)
{
    RegisterSignal(CSK::kTrigCopy, &mTrigCopy);
    RegisterSignal(CSK::kTrigPaste, &mTrigPaste);
    RegisterSlot<e_void_void>(CSK::kPasteDone, [this] { PasteDone(); });
}

CopySelector::~CopySelector()
{
    // The icons are not owned and may outlive the selector, so they must not keep a pointer to it.
    for (CopyIcon* icon : mIcons)
        SmartComponent::RemoveListener(icon, this);
}

std::unique_ptr<ISmartComponentListener> CopySelector::Create(const ActionRequest& request)
{
    rapidxml::xml_node<char>* element = request.mElement;
    const std::string& name = request.mActionName;
    XMLReadContext& context = request.mContext;
    const ParametersAttributes parameters = ParametersAttributes::ReadParameterAttributes(element, name, context);
    // At the limit of INT_MAX / 2 - 1 the count 1 + 2 * nb still fits an int. The default of 6
    // asks for 13 ids: position 0 is the index, 1 to 6 the selected flags, 7 to 12 the group
    // flags.
    const int nb = UIBuilderUtils::GetAttribute<int>(CSK::kNbComponents, element, nullptr, 6, context.mNumericConstants,
                                                     INT_MAX / 2 - 1);
    std::vector<int32_t> ids = parameters.mIds;
    // An element with a single parameter and no list still gives a list of one, which is enough
    // when nb is 0.
    if (ids.empty() && parameters.mId >= 0)
        ids.push_back(parameters.mId);
    // Every position is addressed by the clicks: a shorter list would write unbound parameters.
    if (nb < 0 || ids.size() != static_cast<std::size_t>(1 + 2 * nb))
        VELMORA_THROW("[Copy Selector] " + name + " : " + std::to_string(ids.size()) + " parameters given, " +
                      std::to_string(1 + 2 * std::max(0, nb)) + " expected (1 + 2 x " + CSK::kNbComponents + ").");
    auto selector = std::make_unique<CopySelector>(name, &request.mBuilder, ids, nb);
    selector->SetShowOnCopy(
        UIBuilderUtils::GetAttribute<int>(CSK::kShowOnCopy, element, nullptr, 0, context.mNumericConstants, INT_MAX) != 0);
    selector->SetTransactionName(
        UIBuilderUtils::GetAttribute(CSK::kTransactionName, element, nullptr, "", context.mTextConstants));
    const auto* copy = element->first_attribute(CSK::kCopyText.c_str());
    const auto* copied = element->first_attribute(CSK::kCopiedText.c_str());
    const auto* paste = element->first_attribute(CSK::kPasteText.c_str());
    // Captions are taken as a set: with one of the three attributes absent, none of them is
    // applied.
    if (copy != nullptr && copied != nullptr && paste != nullptr)
        selector->SetCaptions({UIBuilderUtils::SubstituteConstants(xml_tools::AttributeValue(copy), context.mTextConstants),
                               UIBuilderUtils::SubstituteConstants(xml_tools::AttributeValue(copied), context.mTextConstants),
                               UIBuilderUtils::SubstituteConstants(xml_tools::AttributeValue(paste), context.mTextConstants)});
    if (const auto* reset = element->first_attribute(CSK::kResetToFirstIndex.c_str()))
        selector->SetResetToFirstIndex(xml_tools::GetAttributeOrDefault(reset, xml_tools::NameOf(element), context.mNumericConstants));
    // Icons come after the captions, since AddIcon puts the copy caption on the icon at once. A
    // throw in this loop destroys the selector, and its destructor takes it off the icons already
    // added.
    for (rapidxml::xml_node<char>* child = element->first_node(CSK::kComponent.c_str()); child != nullptr;
         child = child->next_sibling(CSK::kComponent.c_str()))
    {
        const std::string title =
            UIBuilderUtils::GetRequiredAttribute("name", child, nullptr, context.mTextConstants, name);
        const auto found = context.mComponents.find(title);
        if (found == context.mComponents.end() || found->second == nullptr)
            VELMORA_THROW("[Copy Selector] Component " + title + " does not exist.");
        auto* icon = dynamic_cast<CopyIcon*>(found->second);
        if (icon == nullptr)
            VELMORA_THROW("[Copy Selector] Component " + title + " is not an CopyIcon.");
        selector->AddIcon(icon);
    }
    return selector;
}

void CopySelector::AddIcon(CopyIcon* icon)
{
    mIcons.push_back(icon);
    SmartComponent::AddListener(icon, this);
    icon->SetText(mCaptions.mCopy);
}

// Null without a generator or a preset manager, so callers test the result and pasting then goes
// on without a transaction.
WrapperLib::IUndoSystem* CopySelector::GetUndoSystem() const
{
    Preset::IPresetManager* presets = GetGenerator() != nullptr ? GetGenerator()->GetPresetManager() : nullptr;
    return presets != nullptr ? presets->GetUndoSystem() : nullptr;
}

bool CopySelector::GetGroupFlag(int icon) const
{
    // Icon numbers start at 1 while the vector starts at 0. Numbers outside 1 to mNbComponents
    // count as not flagged, which includes the 0 used for "nothing selected".
    return icon >= 1 && icon <= mNbComponents && mGroupFlags[static_cast<std::size_t>(icon - 1)];
}

bool CopySelector::IsFlagged(int icon) const
{
    return GetGroupFlag(icon);
}

void CopySelector::WriteParam(std::size_t position, double value)
{
    // The constructor does not check the length of the id list, only Create does; a position
    // beyond it is ignored here.
    if (position < mParameters.size())
        SetParamNormalizedValue(mParameters[position], value, true);
}

// Depends on mMode as it stands at the call: the click handler calls it before changing the mode,
// FinishPaste after.
void CopySelector::SelectIndex(int index)
{
    if (!mParameters.empty())
    {
        const int items = GetController(mParameters.front())->GetNbDiscreteValues();
        // Index 3 of 7 values becomes 3 / 6 = 0.5. With one value or none the divisor would be
        // zero or negative, so 0 is written.
        WriteParam(0, items > 1 ? static_cast<double>(index) / static_cast<double>(items - 1) : 0.0);
    }
    const int mode = mMode;
    mSource = index;
    const int count = std::min(static_cast<int>(mIcons.size()), mNbComponents);
    // Groups matter for the destination alone. With 2 and 4 flagged, a paste click on 2 selects
    // both, a paste click on 3 selects only 3, and a copy click on 2 selects only 2.
    const bool grouped = mode == kPaste && IsFlagged(index);
    for (int i = 1; i <= count; ++i)
    {
        const bool on = grouped ? IsFlagged(i) : i == index;
        WriteParam(static_cast<std::size_t>(i), on ? 1.0 : 0.0);
    }
}

void CopySelector::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent&)
{
    auto* icon = dynamic_cast<CopyIcon*>(widget);
    // The pointer must also be in mIcons: after onSmartComponentDeleted has emptied the list,
    // clicks have no effect.
    if (icon == nullptr || std::find(mIcons.begin(), mIcons.end(), icon) == mIcons.end())
        return;
    const int index = icon->GetIndex();
    // Both signals come after this, so their receivers find the index and the selected flags
    // already written.
    SelectIndex(index);
    if (mMode == kCopy)
    {
        mTrigCopy();
        mMode = kPaste;
        if (mShowOnCopy)
            for (CopyIcon* each : mIcons)
                each->setVisible(true);
        icon->StartFlash();
        RefreshCaptions();
        return;
    }
    // One transaction from the first destination click to "PasteDone": a later click inside it
    // joins it, and only "PasteDone" closes it.
    if (!mTransactionOpen)
    {
        WrapperLib::IUndoSystem* undo = GetUndoSystem();
        // A transaction someone else has open is neither joined by name nor closed:
        // mTransactionOpen stays false, and PasteDone then leaves it to its owner.
        if (undo != nullptr && !undo->IsTransactionOpen())
        {
            std::string name = mTransactionName.empty() ? GetName() : mTransactionName;
            const std::size_t at = name.find('@');
            // The first '@' of a configured name becomes the clicked index: "Paste to @" on icon 3
            // gives "Paste to 3". The action name used as a fallback is left as it is.
            if (!mTransactionName.empty() && at != std::string::npos)
                name.replace(at, 1, std::to_string(index));
            undo->BeginTransaction(name, true);
            mTransactionOpen = true;
        }
    }
    // The transaction flag is set before this, so a receiver may answer with "PasteDone" from
    // within the signal and still have the transaction closed.
    mTrigPaste();
}

void CopySelector::PasteDone()
{
    if (mTransactionOpen)
    {
        if (WrapperLib::IUndoSystem* undo = GetUndoSystem())
            undo->EndTransaction(false);
        mTransactionOpen = false;
    }
    // Follows the closing, so the index reset in FinishPaste is not written inside the transaction
    // opened for the paste.
    FinishPaste();
}

void CopySelector::FinishPaste()
{
    // SelectIndex has overwritten the source with the last icon clicked, so during a paste mSource
    // holds the destination.
    const int destination = mSource;
    const bool grouped = IsFlagged(destination);
    for (CopyIcon* icon : mIcons)
    {
        const int index = icon->GetIndex();
        const bool target = grouped ? IsFlagged(index) : index == destination;
        if (target)
            icon->StartFlash();
        else if (mShowOnCopy && icon->GetStatus() != 3)
            icon->setVisible(false);
    }
    // Must precede RefreshCaptions, which picks the icon mode and text from it.
    mMode = kCopy;
    if (mResetToFirstIndex)
        SelectIndex(0);
    RefreshCaptions();
}

void CopySelector::RefreshCaptions()
{
    for (CopyIcon* icon : mIcons)
    {
        if (mMode == kCopy)
        {
            icon->SetMode(CopyIcon::kCopy);
            icon->SetText(mCaptions.mCopy);
        }
        else
        {
            icon->SetMode(CopyIcon::kPaste);
            // During a paste the icon last clicked shows the copied caption, the others the paste
            // caption.
            icon->SetText(icon->GetIndex() == mSource ? mCaptions.mCopied : mCaptions.mPaste);
        }
        icon->repaint();
    }
}

void CopySelector::UpdateViewFromModel(int32_t paramId)
{
    const auto found = std::find(mParameters.begin(), mParameters.end(), paramId);
    if (found == mParameters.end())
        return;
    const auto position = static_cast<int>(found - mParameters.begin());
    // With 6 components, position 7 sets the flag of icon 1 and position 12 that of icon 6.
    // Changes of the index or of the selected flags are not taken over here.
    if (position > mNbComponents && position - mNbComponents - 1 < mNbComponents)
        mGroupFlags[static_cast<std::size_t>(position - mNbComponents - 1)] =
            GetController(paramId)->GetNormalizedValue() > 0.0f;
}

void CopySelector::onSmartComponentDeleted(SmartComponent* widget)
{
    // The dying widget is walking its own listener list: leave that one alone.
    for (CopyIcon* icon : mIcons)
        if (icon != widget)
            SmartComponent::RemoveListener(icon, this);
    // The loss of one icon detaches the selector from the whole row. Emptying the list also keeps
    // the destructor from touching the widget that is going away.
    mIcons.clear();
}
}
