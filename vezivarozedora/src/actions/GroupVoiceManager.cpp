/*
 * Lets each voice take a group through its combo box and keeps one group under edit. An edit
 * click, a parameter change, a menu choice and EditVoiceGroup share one path: they set
 * mGroupUnderEdit, then call GroupChanged, which lights the matching buttons and sends the signal.
 * Group numbers are zero-based in the boxes and in the signal, but one-based in menu ids and
 * labels. The rows point to widgets owned elsewhere, so the deletion of one of them drops all
 * rows.
 */
#include "vezivarozedora/src/actions/GroupVoiceManager.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/ActionFactory.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/actions/ActionKeywords.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/widgets/Combobox.h"

#include <climits>
#include <set>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace GVK = GroupVoiceManagerKeywords;

namespace
{
// Returns at once and hands the answer to done later. The copy is there because showMenuAsync
// needs a menu that is not const.
void ShowWithoutModalLoop(const juce::PopupMenu& menu, juce::Component* target, std::function<void(int)> done)
{
    // Never a nested modal loop inside a host (see Combobox::OpenDropDown).
    juce::PopupMenu shown(menu);
    shown.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(target), std::move(done));
}
}

// mSelf is held by the manager alone and expires with it, so a late menu callback finds nothing to
// call.
GroupVoiceManager::GroupVoiceManager(const std::string& name, IParameterControllerGenerator* generator,
                                     int32_t paramId, Preset::IPresetManager* presets, int nbVoices)
    : ISmartComponentListener(name + "_Listener"), IViewControlled(generator, paramId, nullptr), mPresets(presets),
      mNbVoices(nbVoices), mListenerName(name + "_Listener"), mShowMenu(&ShowWithoutModalLoop),
      mSelf(std::make_shared<GroupVoiceManager*>(this))
{
    RegisterSignal(GVK::kCurrentEditedGroupChanged, &mCurrentEditedGroupChanged);
    RegisterSlot<e_void_void>(GVK::kEditGroup1, [this] { EditVoiceGroup(); });
}

GroupVoiceManager::~GroupVoiceManager()
{
    ForgetRows(nullptr);
}

std::unique_ptr<ISmartComponentListener> GroupVoiceManager::Create(const ActionRequest& request)
{
    rapidxml::xml_node<char>* element = request.mElement;
    const std::string& name = request.mActionName;
    XMLReadContext& context = request.mContext;
    const int nbVoices =
        UIBuilderUtils::GetRequiredAttribute<int>(GVK::kNbVoices, element, nullptr, context.mNumericConstants, "", INT_MAX);
    const ParametersAttributes parameters = ParametersAttributes::ReadParameterAttributes(element, name, context);
    const int32_t param = !parameters.mIds.empty() ? parameters.mIds.front() : parameters.mId;
    auto manager = std::make_unique<GroupVoiceManager>(name, &request.mBuilder, param,
                                                       request.mBuilder.GetPresetManager(), nbVoices);
    manager->SetGroupPrefix(UIBuilderUtils::GetAttribute(GVK::kGroupPrefix, element, nullptr, "G", context.mTextConstants));
    // Rows are added in document order, and that order numbers the voices: the first kChildren
    // node becomes voice 0. Nodes of other names are skipped.
    UIBuilderUtils::ExpandMacroNodes(
        element, context,
        [&](rapidxml::xml_node<char>* child) {
            if (xml_tools::NameOf(child) != GVK::kChildren)
                return;
            const std::string group =
                UIBuilderUtils::GetRequiredAttribute(GVK::kGroupComponent, child, nullptr, context.mTextConstants, "");
            const std::string edit =
                UIBuilderUtils::GetRequiredAttribute(GVK::kEditComponent, child, nullptr, context.mTextConstants, "");
            const auto lookUp = [&](const std::string& title) {
                const auto found = context.mComponents.find(title);
                if (found == context.mComponents.end() || found->second == nullptr)
                    VELMORA_THROW("Child component " + title + " not found for GroupVoiceManager " + name);
                return found->second;
            };
            auto* box = dynamic_cast<Combobox*>(lookUp(group));
            if (box == nullptr)
                VELMORA_THROW("Child component " + group + " should be a combobox for GroupVoiceManager " + name);
            auto* button = dynamic_cast<Button*>(lookUp(edit));
            if (button == nullptr)
                VELMORA_THROW("Child component " + edit + " should be a button for GroupVoiceManager " + name);
            manager->AddRow(button, box);
            // The check comes after the adding: with 4 voices the fifth row throws, while fewer
            // rows than voices are accepted. On a throw the unique_ptr destroys the manager, which
            // unregisters from the rows it had.
            if (static_cast<int>(manager->GetRows().size()) > nbVoices)
                VELMORA_THROW("Too many children [" + std::to_string(manager->GetRows().size()) +
                              "] for component " + manager->GetListenerName() + "[Max=" + std::to_string(nbVoices) +
                              "]");
        },
        0);
    return manager;
}

void GroupVoiceManager::AddRow(Button* editButton, Combobox* groupBox)
{
    mRows.push_back({static_cast<int>(mRows.size()), editButton, groupBox});
    SmartComponent::AddListener(editButton, this);
    SmartComponent::AddListener(groupBox, this);
}

int GroupVoiceManager::GetVoiceGroupIdx(int voice)
{
    if (voice < 0 || voice >= mNbVoices || static_cast<std::size_t>(voice) >= mRows.size())
    {
        VELMORA_LOG("parameters", CLog::kError, "GroupVoiceManager : Invalid Voice Idx : ", voice);
        return 0;
    }
    Combobox* box = mRows[static_cast<std::size_t>(voice)].mGroupBox;
    const auto group = static_cast<int>(box->GetDisplayValue());
    // Groups and voices share the limit mNbVoices, so 4 voices allow groups 0 to 3. The fallback 0
    // is also a real group, so only the log tells the two cases apart.
    if (group < 0 || group >= mNbVoices)
    {
        VELMORA_LOG("parameters", CLog::kError, "GroupVoiceManager : Invalid Value for GroupID recorded for combobox ",
                    box->GetName(), " : ", group);
        return 0;
    }
    return group;
}

void GroupVoiceManager::GroupChanged()
{
    CLog::GetInstance()->Log("gui", CLog::kNotice, "GroupVoiceManager : GroupChanged ");
    // The raw display value is compared, so a box whose value is out of range is not taken for
    // group 0, as it would be through GetVoiceGroupIdx.
    for (const Row& row : mRows)
        row.mEditButton->SetToggleState(static_cast<int>(row.mGroupBox->GetDisplayValue()) == mGroupUnderEdit);
    mCurrentEditedGroupChanged(mGroupUnderEdit);
}

void GroupVoiceManager::EditVoiceGroup()
{
    // Voice 0 decides which group is edited, so at least one row is needed.
    if (mRows.empty())
        return;
    mGroupUnderEdit = GetVoiceGroupIdx(0);
    GroupChanged();
}

void GroupVoiceManager::onAllGUILoaded()
{
    EditVoiceGroup();
}

void GroupVoiceManager::UpdateViewFromModel(int32_t paramId)
{
    if (GetBindings().empty() || paramId != GetBindings().front().mParamId)
        return;
    const int group = GetController(paramId)->GetDiscreteIndex();
    // An unchanged group is ignored, so a repeated notification sends no second signal.
    if (group != mGroupUnderEdit)
    {
        mGroupUnderEdit = group;
        GroupChanged();
    }
}

juce::PopupMenu GroupVoiceManager::BuildAssignMenu()
{
    // The set sorts the groups and lists each once. With 4 voices in groups 0, 2, 2, 0 and the
    // prefix G, the menu offers G1 with id 1, G3 with id 3 and the new group with id 5. The shift
    // by one keeps id 0 for a dismissed menu, and 5 lies above the ids 1 to 4 that existing groups
    // can have.
    std::set<int> used;
    for (const Row& row : mRows)
        used.insert(GetVoiceGroupIdx(row.mVoice));
    juce::PopupMenu menu;
    menu.addSectionHeader(GVK::kAssignTo);
    for (const int group : used)
        menu.addItem(group + 1, mGroupPrefix + std::to_string(group + 1));
    if (static_cast<int>(used.size()) < mNbVoices)
    {
        menu.addSeparator();
        menu.addItem(mNbVoices + 1, GVK::kCreateNewGroup);
    }
    return menu;
}

void GroupVoiceManager::ApplyMenuChoice(int voice, int id)
{
    // Undoes the shift of BuildAssignMenu: id 0 becomes -1 and ends here. The voice is checked
    // too, as the rows may have been dropped while the menu was open.
    int group = id - 1;
    if (group < 0 || voice < 0 || static_cast<std::size_t>(voice) >= mRows.size())
        return;
    if (group == mNbVoices)
    {
        std::set<int> used;
        for (const Row& row : mRows)
            used.insert(GetVoiceGroupIdx(row.mVoice));
        // Takes the lowest free number: groups 0 and 2 in use give 1. The set is built afresh
        // because the boxes may have changed since the menu opened, and the limit catches the case
        // where no number is left.
        group = 0;
        while (used.count(group) != 0)
            ++group;
        if (group >= mNbVoices)
            return;
        CLog::GetInstance()->Log("gui", CLog::kNotice, "Assign Voice ", voice, " to NEW group ", group);
        // The voice moves only into a group that really became a copy of the one under edit.
        bool copied = false;
        // A null preset manager, a false result and a CException all count as a failed copy. The
        // box and mGroupUnderEdit are still untouched at that point, so returning leaves the old
        // assignment in place.
        try
        {
            copied = mPresets != nullptr && mPresets->ApplySlotPresetThroughWrapper(mGroupUnderEdit, group);
        }
        catch (const CException& error)
        {
            CLog::GetInstance()->Log("gui", CLog::kError, "GroupVoiceManager : ", error.what());
        }
        if (!copied)
        {
            CLog::GetInstance()->Log("gui", CLog::kError, "GroupVoiceManager : group ", mGroupUnderEdit,
                                     " could not be copied into group ", group, ": voice ", voice, " not moved");
            return;
        }
    }
    else if (group > mNbVoices)
        return;
    else
        CLog::GetInstance()->Log("gui", CLog::kNotice, "Assign Voice ", voice, " to group ", group);
    // The box must show the new group before GroupChanged reads it; the other way round, the
    // button of the moved voice would be compared with its old group.
    Combobox* box = mRows[static_cast<std::size_t>(voice)].mGroupBox;
    box->SetDisplayValue(static_cast<unsigned>(group));
    box->SelectDisplayedItem();
    mGroupUnderEdit = group;
    GroupChanged();
}

void GroupVoiceManager::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent&)
{
    for (const Row& row : mRows)
        if (row.mEditButton == widget)
        {
            mGroupUnderEdit = GetVoiceGroupIdx(row.mVoice);
            GroupChanged();
        }
    for (const Row& row : mRows)
    {
        if (row.mGroupBox != widget)
            continue;
        // The callback keeps the voice number, not the row, because mRows may have been cleared by
        // the time the answer arrives.
        const int voice = row.mVoice;
        const std::weak_ptr<GroupVoiceManager*> weak = mSelf;
        mShowMenu(BuildAssignMenu(), row.mGroupBox, [weak, voice](int id) {
            if (const std::shared_ptr<GroupVoiceManager*> self = weak.lock())
                (*self)->ApplyMenuChoice(voice, id);
        });
        return;
    }
}

// The dying widget is left alone and the others are unregistered; null spares none. With mRows
// empty, later clicks and menu choices do nothing.
void GroupVoiceManager::ForgetRows(SmartComponent* dying)
{
    for (const Row& row : mRows)
    {
        if (row.mEditButton != dying)
            SmartComponent::RemoveListener(row.mEditButton, this);
        if (row.mGroupBox != dying)
            SmartComponent::RemoveListener(row.mGroupBox, this);
    }
    mRows.clear();
}

void GroupVoiceManager::onSmartComponentDeleted(SmartComponent* widget)
{
    ForgetRows(widget);
}
}
