#include "vezivarozedora/src/widgets/PresetMultiLoaderComponent.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "vezivarozedora/src/DeclarativeUI/SignalConnector.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/Services/IMessagePopup.h"
#include "vezivarozedora/src/Services/IUndoSystem.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/widgets/PresetLoaderComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;

namespace
{
constexpr const char* kMultiLoaderChannel = "gui";

bool IsMultiId(const PresetDataId& id)
{
    return id.mMode != 0;
}

void MultiLoaderNotice(const std::string& text)
{
    CLog::GetInstance()->Log(kMultiLoaderChannel, CLog::kNotice, text);
}

// Undo steps outlive widgets: their functions reach the widget only while it exists.
using MultiLoaderPointer = juce::Component::SafePointer<PresetMultiLoaderComponent>;
}

PresetMultiLoaderComponent::PresetMultiLoaderComponent(const std::string& name, Preset::IPresetManager* presetManager,
                                                       Attributes attributes, int slot)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mPresetManager(presetManager),
      mAttributes(std::move(attributes)), mSlot(slot)
{
    RegisterSignal("Children_State_Changed", &mChildrenStateChanged);
    RegisterSignal("CurrentGroupChanged_PresetName", &mGroupPresetName);
    RegisterSignal("CurrentGroupChanged_Id", &mGroupId);
    RegisterSignal("SingleWasReset", &mSingleWasReset);
    RegisterSlot<e_void_string>("presetchanged", [this](const std::string& loader) { PresetChanged(loader); });
    RegisterSlot<e_void_int>("presetmodified", [this](int voice) { PresetModified(voice); });
    RegisterSlot<e_void_string>("EditPreviousGroup", [this](const std::string&) { EditPreviousGroup(); });
    RegisterSlot<e_void_string>("EditNextGroup", [this](const std::string&) { EditNextGroup(); });
    RegisterSlot<e_void_string_int>("SetSingleName",
                                    [this](const std::string& text, int voice) { SetSingleName(text, voice); });
    if (mPresetManager != nullptr)
        mPresetManager->AddListener(this);
}

PresetMultiLoaderComponent::~PresetMultiLoaderComponent()
{
    for (MultiLoaderVoice& voice : mVoices)
        for (SmartComponent* child : {static_cast<SmartComponent*>(voice.mNext), static_cast<SmartComponent*>(voice.mPrevious),
                                      static_cast<SmartComponent*>(voice.mSave), static_cast<SmartComponent*>(voice.mReset),
                                      static_cast<SmartComponent*>(voice.mSingle), voice.mGroupWidget})
            if (child != nullptr)
                RemoveListener(child, this);
    if (mPresetManager != nullptr)
        mPresetManager->RemoveListener(this);
}

std::unique_ptr<SmartComponent> PresetMultiLoaderComponent::Create(const WidgetRequest& request)
{
    XMLReadContext& context = request.mContext;
    Attributes attributes;
    attributes.mChildCount =
        UIBuilderUtils::GetRequiredAttribute<int>("nb-child", request.mElement, nullptr, context.mNumericConstants,
                                                  request.mComponentName, std::numeric_limits<int>::max());
    attributes.mSingleType =
        UIBuilderUtils::GetAttribute("single-type", request.mElement, nullptr, "single", context.mTextConstants);
    attributes.mResetPresetName =
        UIBuilderUtils::GetAttribute("reset-preset-name", request.mElement, nullptr, "", context.mTextConstants);
    return std::make_unique<PresetMultiLoaderComponent>(request.mComponentName, request.mBuilder.GetPresetManager(),
                                                        std::move(attributes), request.mBuilder.GetSlotIndex());
}

void PresetMultiLoaderComponent::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    if (!mVoices.empty())
        return;
    for (int i = 1; i <= mAttributes.mChildCount; ++i)
    {
        const std::string n = std::to_string(i);
        const auto button = [&](const std::string& name) { return dynamic_cast<Button*>(FindChild(name + n, true)); };
        MultiLoaderVoice voice;
        voice.mIndex = i - 1;
        voice.mSingle = button("PresetMultiLoader_Button_Single");
        voice.mPrevious = button("PresetMultiLoader_Button_previous");
        voice.mNext = button("PresetMultiLoader_Button_next");
        voice.mSave = button("PresetMultiLoader_Button_save");
        voice.mReset = button("PresetMultiLoader_Button_reset");
        voice.mGroupWidget = FindChild("PresetMultiLoader_SC_Group" + n, true);
        voice.mLoader = dynamic_cast<PresetLoaderComponent*>(FindChild("PresetMultiLoader_Preset_Single" + n, true));
        for (SmartComponent* child : {static_cast<SmartComponent*>(voice.mSingle), static_cast<SmartComponent*>(voice.mPrevious),
                                      static_cast<SmartComponent*>(voice.mNext), static_cast<SmartComponent*>(voice.mSave),
                                      static_cast<SmartComponent*>(voice.mReset), voice.mGroupWidget})
            if (child != nullptr)
                AddListener(child, this);
        if (voice.mLoader == nullptr)
            VELMORA_THROW("The PresetLoaderComponent has not been defined - PresetMultiLoader_Preset_Single" + n);
        voice.mLoader->GetPopupMenu().SetIncludeBrowserResults(false);
        SignalConnector connector(voice.mLoader, this);
        if (!connector.Connect("ComponentChanged", "presetchanged"))
            VELMORA_THROW(std::string("Cannot connect signal ") + "ComponentChanged" +
                          " from PresetLoaderComponent to slot " + "presetchanged" + " from PresetMultiLoaderComponent");
        mVoices.push_back(voice);
    }
}

void PresetMultiLoaderComponent::InitAfterAllGUILoaded()
{
    SmartComponent::InitAfterAllGUILoaded();
    SmartComponent& root = DocumentRoot();
    mSavePopup = dynamic_cast<PresetBrowser::ISavePopup*>(root.FindChild("PresetSavePopup", true));
    if (mSavePopup == nullptr)
        throw std::runtime_error("Mandatory component preset save popup not found in PresetMultiLoaderComponent");
    bool resets = false;
    for (const MultiLoaderVoice& voice : mVoices)
        resets = resets || voice.mReset != nullptr;
    if (resets)
    {
        mMessagePopup = dynamic_cast<IMessagePopup*>(root.FindChild("MessagePopup", true));
        if (mMessagePopup == nullptr)
            throw std::runtime_error(std::string("PresetMultiLoaderComponent: Mandatory component ") + "MessagePopup" +
                                     " not found. (Required if you have Reset buttons)");
    }
    HandleCurrentPreset();
}

WrapperLib::IUndoSystem* PresetMultiLoaderComponent::Undo() const
{
    return mPresetManager != nullptr ? mPresetManager->GetUndoSystem() : nullptr;
}

PresetDataId PresetMultiLoaderComponent::ShownId() const
{
    if (mPresetManager == nullptr)
        return {};
    const PresetData& current = mPresetManager->GetCurrentPreset();
    if (mSlot >= 1 && static_cast<std::size_t>(mSlot - 1) < current.mSlotIds.size())
        return current.mSlotIds[static_cast<std::size_t>(mSlot - 1)];
    return current.mId;
}

std::vector<PresetDataId> PresetMultiLoaderComponent::ShownParts() const
{
    if (mPresetManager == nullptr)
        return {};
    const PresetData& current = mPresetManager->GetCurrentPreset();
    if (mSlot >= 1 && static_cast<std::size_t>(mSlot - 1) < current.mSlotIds.size())
    {
        const std::size_t n = static_cast<std::size_t>(mSlot - 1);
        return n < current.mSlotIdLists.size() ? current.mSlotIdLists[n] : std::vector<PresetDataId>();
    }
    return current.mSlotIds;
}

// ---- the current preset ----

void PresetMultiLoaderComponent::OnPresetManagerChanged()
{
    MultiLoaderNotice("PresetMultiLoaderComponent : the preset manager has changed ");
    HandleCurrentPreset();
}

void PresetMultiLoaderComponent::OnCurrentPresetChanged()
{
    HandleCurrentPreset();
}

void PresetMultiLoaderComponent::HandleCurrentPreset()
{
    const PresetDataId shown = ShownId();
    MultiLoaderNotice("PresetMultiLoaderComponent : the current preset has changed " + shown.ToDebugString());
    const std::vector<PresetDataId> parts = ShownParts();
    for (MultiLoaderVoice& voice : mVoices)
    {
        const std::size_t index = static_cast<std::size_t>(voice.mIndex);
        voice.mId = index < parts.size() ? parts[index] : shown;
        voice.mLoader->SetPreset(voice.mId, false);
        voice.mLoader->setEnabled(!parts.empty());
        for (SmartComponent* child : {static_cast<SmartComponent*>(voice.mNext), static_cast<SmartComponent*>(voice.mPrevious),
                                      static_cast<SmartComponent*>(voice.mReset), static_cast<SmartComponent*>(voice.mSave),
                                      voice.mGroupWidget})
        {
            if (child == nullptr)
                continue;
            if (parts.empty())
                child->Close("");
            else
                child->Open("");
        }
    }
    ComputeGroups();
    SendVoiceStates();
}

void PresetMultiLoaderComponent::ComputeGroups()
{
    mCurrentGroup = -1;
    if (!IsMultiId(ShownId()))
    {
        for (MultiLoaderVoice& voice : mVoices)
            voice.mGroup = 0;
    }
    else
    {
        std::vector<std::string> names;
        for (MultiLoaderVoice& voice : mVoices)
        {
            if (voice.mGroupWidget != nullptr)
            {
                const auto found = std::find(names.begin(), names.end(), voice.mId.mName);
                voice.mGroup = static_cast<int32_t>(found - names.begin());
                if (found == names.end())
                    names.push_back(voice.mId.mName);
            }
            else
            {
                voice.mGroup = static_cast<int32_t>(names.size());
                names.push_back(voice.mId.mName);
            }
        }
    }
    for (MultiLoaderVoice& voice : mVoices)
        if (voice.mGroupWidget != nullptr)
        {
            voice.mGroupWidget->SetText(std::to_string(voice.mGroup + 1));
            voice.mGroupWidget->repaint();
        }
    if (!mVoices.empty())
        mCurrentGroup = mVoices.front().mGroup;
}

std::vector<MultiLoaderVoice> PresetMultiLoaderComponent::GroupHeads() const
{
    std::vector<MultiLoaderVoice> heads(mVoices.size());
    for (const MultiLoaderVoice& voice : mVoices)
    {
        if (voice.mGroup < 0 || static_cast<std::size_t>(voice.mGroup) >= heads.size())
            continue;
        MultiLoaderVoice& head = heads[static_cast<std::size_t>(voice.mGroup)];
        if (head.mGroup == -1)
            head = voice;
        else if (voice.mSingle != nullptr && voice.mSingle->GetToggleState())
            head.mSingle = voice.mSingle;
    }
    return heads;
}

bool PresetMultiLoaderComponent::IsEnabledHead(const MultiLoaderVoice& head)
{
    return head.mSingle == nullptr || head.mSingle->GetToggleState();
}

int PresetMultiLoaderComponent::NextEnabledAfter(const std::vector<MultiLoaderVoice>& heads, int head) const
{
    const int count = static_cast<int>(heads.size());
    const int32_t group = heads[static_cast<std::size_t>(head)].mGroup;
    const auto fits = [&](int j) {
        const MultiLoaderVoice& h = heads[static_cast<std::size_t>(j)];
        return h.mGroup != -1 && h.mGroup != group && IsEnabledHead(h);
    };
    for (int j = head + 1; j < count; ++j)
        if (fits(j))
            return j;
    for (int j = 0; j < head; ++j)
        if (fits(j))
            return j;
    MultiLoaderNotice("PresetMultiLoaderComponent : No free group - dont change the active one's");
    return -1;
}

int PresetMultiLoaderComponent::FindEnabledGroup(const std::vector<MultiLoaderVoice>& heads, int group) const
{
    int headOfGroup = -1;
    for (std::size_t j = 0; j < heads.size(); ++j)
        if (heads[j].mGroup == group)
        {
            if (IsEnabledHead(heads[j]))
                return static_cast<int>(j);
            if (headOfGroup == -1)
                headOfGroup = static_cast<int>(j);
        }
    MultiLoaderNotice(
        "PresetMultiLoaderComponent : No enabled voice with current group id - we have to change the active one's");
    if (headOfGroup != -1)
        return NextEnabledAfter(heads, headOfGroup);
    for (std::size_t j = 0; j < heads.size(); ++j)
        if (heads[j].mGroup != -1 && IsEnabledHead(heads[j]))
            return static_cast<int>(j);
    return -1;
}

void PresetMultiLoaderComponent::SendVoiceStates()
{
    MultiLoaderNotice("PresetMultiLoaderComponent : send single state changed ");
    const bool multi = IsMultiId(ShownId());
    for (const MultiLoaderVoice& voice : mVoices)
        mChildrenStateChanged(voice.mIndex, multi ? (voice.mGroup == mCurrentGroup ? 1 : 0) : (voice.mIndex == 0 ? 1 : 0));
    for (const MultiLoaderVoice& voice : mVoices)
        if (voice.mGroup == mCurrentGroup)
        {
            const std::string mark = mPresetManager != nullptr ? mPresetManager->GetModifiedMark() : std::string();
            mGroupPresetName(voice.mId.mName + mark);
            mGroupId(std::to_string(voice.mGroup + 1));
            return;
        }
}

void PresetMultiLoaderComponent::EditNextGroup()
{
    const std::vector<MultiLoaderVoice> heads = GroupHeads();
    int found = -1;
    for (std::size_t j = 0; j < heads.size() && found == -1; ++j)
        if (heads[j].mGroup == mCurrentGroup)
            found = NextEnabledAfter(heads, static_cast<int>(j));
    if (found == -1)
    {
        bool hasCurrent = false;
        for (const MultiLoaderVoice& head : heads)
            hasCurrent = hasCurrent || head.mGroup == mCurrentGroup;
        if (!hasCurrent)
            for (std::size_t j = 0; j < heads.size() && found == -1; ++j)
                if (heads[j].mGroup != -1 && IsEnabledHead(heads[j]))
                    found = static_cast<int>(j);
    }
    if (found == -1)
        return;
    mCurrentGroup = heads[static_cast<std::size_t>(found)].mGroup;
    SendVoiceStates();
}

void PresetMultiLoaderComponent::EditPreviousGroup()
{
    const std::vector<MultiLoaderVoice> heads = GroupHeads();
    int current = -1;
    for (std::size_t j = 0; j < heads.size() && current == -1; ++j)
        if (heads[j].mGroup == mCurrentGroup)
            current = static_cast<int>(j);
    const auto fits = [&](int j) {
        const MultiLoaderVoice& h = heads[static_cast<std::size_t>(j)];
        return h.mGroup != -1 && h.mGroup != mCurrentGroup && IsEnabledHead(h);
    };
    int found = -1;
    const int start = current == -1 ? static_cast<int>(heads.size()) - 1 : current;
    for (int j = start; j >= 0 && found == -1; --j)
        if (fits(j))
            found = j;
    for (int j = static_cast<int>(heads.size()) - 1; j > start && found == -1; --j)
        if (fits(j))
            found = j;
    if (found != -1)
        mCurrentGroup = heads[static_cast<std::size_t>(found)].mGroup;
    SendVoiceStates();
}

// ---- clicks ----

int PresetMultiLoaderComponent::FindVoiceOf(const SmartComponent* component) const
{
    for (const MultiLoaderVoice& voice : mVoices)
        if (component != nullptr &&
            (component == voice.mSingle || component == voice.mPrevious || component == voice.mNext ||
             component == voice.mSave || component == voice.mReset || component == voice.mGroupWidget))
            return voice.mIndex;
    return -1;
}

void PresetMultiLoaderComponent::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    const int v = FindVoiceOf(component);
    if (v < 0)
        return;
    const MultiLoaderVoice& voice = mVoices[static_cast<std::size_t>(v)];
    if (component == voice.mSingle)
    {
        const std::vector<MultiLoaderVoice> heads = GroupHeads();
        const int found = FindEnabledGroup(heads, mCurrentGroup);
        if (found != -1)
            mCurrentGroup = heads[static_cast<std::size_t>(found)].mGroup;
        SendVoiceStates();
    }
    else if (component == voice.mGroupWidget)
    {
        juce::PopupMenu menu = PresetPopupMenu::ToPopupMenu(BuildGroupMenu(v));
        MultiLoaderPointer self(this);
        menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(voice.mGroupWidget),
                           [self, v](int result) {
                               if (self != nullptr)
                                   self->ApplyGroupChoice(v, result);
                           });
    }
    else if (component == voice.mPrevious)
        StepPreset(v, false);
    else if (component == voice.mNext)
        StepPreset(v, true);
    else if (component == voice.mSave)
        OpenSavePopup(v);
    else if (component == voice.mReset)
        AskReset(v);
}

PresetMenuItem PresetMultiLoaderComponent::BuildGroupMenu(int) const
{
    PresetMenuItem menu;
    menu.mKind = PresetMenuItem::kSubMenu;
    menu.mChildren.push_back(PresetMenuItem::Item("Assign To", 0, false, false));
    const std::vector<MultiLoaderVoice> heads = GroupHeads();
    int freeHead = -1;
    for (std::size_t j = 0; j < heads.size(); ++j)
    {
        if (heads[j].mGroup == -1)
        {
            if (freeHead == -1)
                freeHead = static_cast<int>(j);
            continue;
        }
        menu.mChildren.push_back(
            PresetMenuItem::Item("G" + std::to_string(j + 1) + ": " + heads[j].mId.mName, static_cast<int>(j) + 1));
    }
    menu.mChildren.push_back(PresetMenuItem::Separator());
    // Without a free group the item stays, unusable (a toolkit item needs a number above 0).
    if (freeHead != -1)
        menu.mChildren.push_back(PresetMenuItem::Item("Create New group", freeHead + 1));
    else
        menu.mChildren.push_back(
            PresetMenuItem::Item("Create New group", static_cast<int>(heads.size()) + 1, false, false));
    return menu;
}

void PresetMultiLoaderComponent::ApplyGroupChoice(int voice, int result)
{
    if (result <= 0 || result > static_cast<int>(mVoices.size()))
        return;
    AssignVoiceToGroup(voice, result - 1);
}

void PresetMultiLoaderComponent::AssignVoiceToGroup(int a, int t)
{
    const int count = static_cast<int>(mVoices.size());
    if (a < 0 || a >= count || t < 0 || t >= count)
        return;
    MultiLoaderVoice& voice = mVoices[static_cast<std::size_t>(a)];
    const int old = voice.mGroup;
    if (WrapperLib::IUndoSystem* undo = Undo())
    {
        MultiLoaderPointer self(this);
        undo->PushLambda(
            [self, a, t] {
                if (self == nullptr)
                    return false;
                self->AssignVoiceToGroup(a, t);
                return true;
            },
            [self, a, old] {
                if (self == nullptr)
                    return false;
                self->AssignVoiceToGroup(a, old);
                return true;
            },
            "Assign Voice " + std::to_string(a + 1) + " to Group : " + std::to_string(old + 1) + " --> " +
                std::to_string(t + 1));
    }
    const std::vector<MultiLoaderVoice> heads = GroupHeads();
    const MultiLoaderVoice& head = heads[static_cast<std::size_t>(t)];
    MultiLoaderNotice("Assign Voice to group " + std::to_string(head.mGroup) + " not yet assigned");
    voice.mGroup = t;
    if (voice.mGroupWidget != nullptr)
    {
        voice.mGroupWidget->SetText(std::to_string(t + 1));
        voice.mGroupWidget->repaint();
    }
    if (head.mGroup == -1)
    {
        bool shared = false;
        for (const MultiLoaderVoice& other : mVoices)
            shared = shared || (other.mIndex != a && other.mId.mName == voice.mId.mName && other.mGroup != t);
        if (!shared)
            return;
        std::string name = voice.mId.mName;
        // Only the suffix given before goes: a name that itself ends in digits keeps them.
        if (voice.mSuffixed && name.size() >= voice.mSuffix.size() &&
            name.compare(name.size() - voice.mSuffix.size(), voice.mSuffix.size(), voice.mSuffix) == 0)
            name.resize(name.size() - voice.mSuffix.size());
        voice.mSuffix = " (" + std::to_string(t) + ")";
        voice.mSuffixed = true;
        voice.mId.mName = name + voice.mSuffix;
        MultiLoaderNotice("Update Preset Name on voice " + std::to_string(a) + " to " + voice.mId.mName);
        voice.mLoader->SetPreset(voice.mId, false);
        StoreVoiceIds();
        return;
    }
    const int s = head.mIndex;
    MultiLoaderNotice("Copy voice " + std::to_string(s) + " to " + std::to_string(a) + " onto group " +
                      std::to_string(t));
    voice.mId = mVoices[static_cast<std::size_t>(s)].mId;
    voice.mLoader->SetPreset(voice.mId, false);
    StoreVoiceIds();
    SendVoiceStates();
    if (mPresetManager != nullptr)
        mPresetManager->ApplySlotPresetThroughWrapper(s, a);
}

void PresetMultiLoaderComponent::StoreVoiceIds()
{
    if (mPresetManager == nullptr)
        return;
    std::vector<PresetDataId>& ids = mPresetManager->GetFocusedPartIds();
    for (std::size_t i = 0; i < ids.size() && i < mVoices.size(); ++i)
        ids[i] = mVoices[i].mId;
    mPresetManager->SetCurrentPresetModified(true);
    if (mPresetManager->HasMessageListener())
    {
        mPresetManager->SetNotice(mPresetManager->GetCurrentPreset().mId, mPresetManager->GetSelectedPart(), -1);
        mPresetManager->PostAsyncMessage(Preset::IPresetManager::kNoticePresetLoaded);
    }
}

void PresetMultiLoaderComponent::StepPreset(int v, bool forward)
{
    if (v < 0 || v >= static_cast<int>(mVoices.size()))
        return;
    PresetLoaderComponent& loader = *mVoices[static_cast<std::size_t>(v)].mLoader;
    PresetPopupMenu& menu = loader.GetPopupMenu();
    if (menu.GetList().empty())
        menu.ShowPopupMenu(PresetPopupMenu::kPackMenu, false);
    const std::vector<PresetPopupEntry>& list = menu.GetList();
    const PresetDataId shown = menu.GetSelectedPreset();
    const bool wholeMulti = menu.GetMode() == PresetPopupMenu::kModeSingle && shown.mMode == 1;
    const int32_t lastPart =
        Preset::InstrumentTable::GetInstrumentPartCount(static_cast<uint32_t>(menu.GetInstrumentFilter())) - 1;
    // Steps move along the one list that holds every preset once: at its ends they stop, where
    // the lists of the later menus would send them back to the first preset of a type.
    const int first = std::max(0, menu.GetStepStart());
    const int end = std::min(static_cast<int>(list.size()), first + std::max(0, menu.GetStepCount()));
    int found = -1;
    for (int i = first; i < end && found == -1; ++i)
    {
        const PresetPopupEntry& entry = list[static_cast<std::size_t>(i)];
        if (entry.mId == shown && (!wholeMulti || entry.mPart == (forward ? lastPart : 0)))
            found = i;
    }
    if (found == -1)
        return;
    const int target = forward ? found + 1 : found - 1;
    if (target < first || target >= end)
        return;
    menu.SetSelectedPreset(list[static_cast<std::size_t>(target)].mId, 0);
    loader.SetPreset(menu.GetSelectedPreset(), false);
    PresetChanged(loader.getName().toStdString());
}

void PresetMultiLoaderComponent::OpenSavePopup(int v)
{
    if (v < 0 || v >= static_cast<int>(mVoices.size()) || mSavePopup == nullptr)
        return;
    mVoiceBeingSaved = v;
    mSavePopup->Open(mVoices[static_cast<std::size_t>(v)].mId, this, v + 1);
    mSavePopup->Open("");
}

void PresetMultiLoaderComponent::AskReset(int v)
{
    if (mMessagePopup == nullptr)
        throw std::runtime_error("PresetMultiLoaderComponent: MessagePopup not found. (Required if you have Reset buttons)");
    mMessagePopup->Reset();
    mMessagePopup->SetTitle("Reset");
    mMessagePopup->SetMessage("Are you sure you want to reset this " + mAttributes.mSingleType + " ?");
    MultiLoaderPointer self(this);
    mMessagePopup->SetButton(
        0, "Reset",
        [self, v] {
            if (self != nullptr)
                self->ResetVoice(v);
        },
        true);
    mMessagePopup->SetButton(1, "Cancel", [] {}, true);
    mMessagePopup->Open("");
}

// ---- loading into voices ----

void PresetMultiLoaderComponent::PresetChanged(const std::string& loaderName)
{
    MultiLoaderVoice* voice = nullptr;
    for (MultiLoaderVoice& candidate : mVoices)
        if (candidate.mLoader->getName().toStdString() == loaderName)
            voice = &candidate;
    if (voice == nullptr || mPresetManager == nullptr)
        return;
    const int32_t group = voice->mGroup;
    const PresetDataId id = voice->mLoader->GetPopupMenu().GetSelectedPreset();
    const int32_t part = voice->mLoader->GetPopupMenu().GetSelectedPart();
    if (id.mMode == 1 && part == -1)
    {
        VELMORA_LOG(kMultiLoaderChannel, CLog::kError, "Cannot copy a complete multi into a part of a multi");
        return;
    }
    WrapperLib::IUndoSystem* undo = Undo();
    const bool opened = undo != nullptr && !undo->IsTransactionOpen();
    if (opened)
        undo->BeginTransaction("Group " + std::to_string(group + 1) + " Load : " + id.mName, false);
    try
    {
        for (MultiLoaderVoice& member : mVoices)
        {
            if (member.mGroup != group)
                continue;
            mPresetManager->LoadPresetIntoChild(id, part, static_cast<uint32_t>(member.mIndex));
            member.mLoader->SetPreset(id, false);
            member.mId = id;
            member.mSuffixed = false;
            member.mSuffix.clear();
        }
        StoreVoiceIds();
        SendVoiceStates();
    }
    catch (...)
    {
        if (opened)
            undo->EndTransaction(false);
        throw;
    }
    if (opened)
        undo->EndTransaction(false);
}

void PresetMultiLoaderComponent::PresetModified(int k)
{
    if (mPresetManager == nullptr)
        return;
    mPresetManager->SetCurrentPresetModified(true);
    if (mPresetManager->HasMessageListener())
    {
        mPresetManager->SetNotice(mPresetManager->GetCurrentPreset().mId, static_cast<uint32_t>(k), -1);
        mPresetManager->PostAsyncMessage(Preset::IPresetManager::kNoticePresetLoaded);
    }
    RefreshVoiceMark(k);
}

void PresetMultiLoaderComponent::OnPresetLoaded(const PresetDataId&, uint32_t slot, int32_t part)
{
    if (static_cast<int>(slot) == mSlot && part != -1)
        RefreshVoiceMark(part);
}

void PresetMultiLoaderComponent::RefreshVoiceMark(int k)
{
    if (k < 0 || k >= static_cast<int>(mVoices.size()) || mPresetManager == nullptr)
        return;
    const std::string mark = mPresetManager->GetModifiedMark();
    const MultiLoaderVoice& voice = mVoices[static_cast<std::size_t>(k)];
    const std::string before = voice.mLoader->GetText();
    const bool hadMark = !before.empty() && !mark.empty() && before.back() == mark.front();
    for (const MultiLoaderVoice& member : mVoices)
        if (member.mIndex == k || member.mGroup == voice.mGroup)
            member.mLoader->RefreshModifiedMark();
    if (!hadMark && voice.mGroup == mCurrentGroup)
        mGroupPresetName(voice.mId.mName + mark);
}

void PresetMultiLoaderComponent::RenameGroup(int v, const std::string& name)
{
    if (v < 0 || v >= static_cast<int>(mVoices.size()) || mPresetManager == nullptr)
        return;
    const int32_t group = mVoices[static_cast<std::size_t>(v)].mGroup;
    for (MultiLoaderVoice& voice : mVoices)
    {
        if (voice.mGroup != group)
            continue;
        WrapperLib::IUndoSystem* undo = Undo();
        const std::string old = voice.mLoader->GetPopupMenu().GetSelectedPreset().mName;
        if (undo != nullptr && !undo->IsBusy() && old != name)
        {
            MultiLoaderPointer self(this);
            undo->PushLambda(
                [self, v, name] {
                    if (self == nullptr)
                        return false;
                    self->RenameGroup(v, name);
                    return true;
                },
                [self, v, old] {
                    if (self == nullptr)
                        return false;
                    self->RenameGroup(v, old);
                    return true;
                },
                "Single " + std::to_string(v + 1) + " rename : " + old + " --> " + name);
        }
        PresetDataId named = voice.mId;
        named.mName = name;
        mPresetManager->SetChildPresetName(named, static_cast<uint32_t>(mSlot), static_cast<uint32_t>(voice.mIndex));
        mPresetManager->SetCurrentPresetModified(true);
        const std::vector<PresetDataId> parts = ShownParts();
        if (static_cast<std::size_t>(voice.mIndex) < parts.size())
        {
            voice.mId = parts[static_cast<std::size_t>(voice.mIndex)];
            voice.mLoader->SetPreset(voice.mId, false);
            voice.mLoader->SetText(std::string());
            voice.mLoader->RefreshModifiedMark();
        }
    }
}

void PresetMultiLoaderComponent::SetSingleName(const std::string& name, int v)
{
    RenameGroup(v, name);
}

void PresetMultiLoaderComponent::ResetVoice(int v)
{
    if (v < 0 || v >= static_cast<int>(mVoices.size()) || mPresetManager == nullptr)
        return;
    MultiLoaderVoice& voice = mVoices[static_cast<std::size_t>(v)];
    voice.mLoader->SetPreset(PresetDataId(), false);
    voice.mLoader->SetText(std::string());
    voice.mLoader->repaint();
    if (!mAttributes.mResetPresetName.empty())
    {
        PresetDataId id;
        id.mName = mAttributes.mResetPresetName;
        id.mPack = "Factory";
        id.mType = "Unknown";
        id.mSoundDesigner = "Custom";
        id.mInstrumentId = voice.mId.mInstrumentId;
        mPresetManager->LoadPresetIntoChild(id, 0, static_cast<uint32_t>(voice.mIndex));
        const std::vector<PresetDataId> parts = ShownParts();
        if (static_cast<std::size_t>(voice.mIndex) < parts.size())
        {
            voice.mId = parts[static_cast<std::size_t>(voice.mIndex)];
            voice.mLoader->SetPreset(voice.mId, false);
        }
    }
    else
    {
        const uint32_t part = mPresetManager->GetSelectedPart();
        mPresetManager->SetPresetLoading(true, part);
        // The flag must not stay set when the wrapper throws: nothing would load afterwards.
        try
        {
            Preset::IPresetParamWrapper& wrapper = mPresetManager->RequirePresetParamWrapper();
            const std::vector<uint32_t> ids = wrapper.GetChildParamIds(voice.mIndex, part);
            PresetData empty;
            for (const uint32_t id : ids)
                wrapper.ApplyParamValue(empty, id);
        }
        catch (...)
        {
            mPresetManager->SetPresetLoading(false, part);
            throw;
        }
        mPresetManager->SetPresetLoading(false, part);
    }
    mSingleWasReset(voice.mIndex);
    StoreVoiceIds();
    SendVoiceStates();
}

void PresetMultiLoaderComponent::PopupSaveOk(const PresetDataId& typed)
{
    if (mPresetManager == nullptr || mVoiceBeingSaved < 0 || mVoiceBeingSaved >= static_cast<int>(mVoices.size()))
    {
        HandleCurrentPreset();
        return;
    }
    MultiLoaderVoice& voice = mVoices[static_cast<std::size_t>(mVoiceBeingSaved)];
    Preset::IPresetParamWrapper& wrapper = mPresetManager->RequirePresetParamWrapper();
    const uint32_t part = mPresetManager->GetSelectedPart();
    wrapper.SelectForPreset();
    PresetData record = wrapper.BuildPresetData(part);
    if (part != 0)
    {
        record.mId.mInstrumentId = Preset::InstrumentTable::kOwnInstrumentId;
        record.mSlotIds.clear();
        record.mSlotIdLists.clear();
        record.ConvertTonariumSlotToPluginSingle(part);
    }
    record.mId = voice.mLoader->GetPopupMenu().GetSelectedPreset();
    record.ConvertPresetChildXToChildY(voice.mIndex, 0);
    record.mId.mMode = 0;
    record.mSlotIds.clear();
    record.mSlotIdLists.clear();
    record.mId = typed;
    // The popup starts from the voice's identity, which for a part of a multi-part preset is
    // the multi's: what is saved is one part, a single of this instrument.
    record.mId.mMode = 0;
    if (Preset::InstrumentTable::IsContainerId(record.mId.mInstrumentId))
        record.mId.mInstrumentId = Preset::InstrumentTable::kOwnInstrumentId;
    if (!record.mId.mName.empty() && !record.mId.mPack.empty())
    {
        wrapper.StampVersions(record);
        if (mPresetManager->SavePresetFileAndUpdatePresetList(record, 0, false, false))
        {
            voice.mLoader->SetPreset(record.mId, false);
            voice.mLoader->GetPopupMenu().SetSelectedPreset(record.mId, 0);
            PresetChanged(voice.mLoader->getName().toStdString());
        }
    }
    HandleCurrentPreset();
}
}
