#include "vezivarozedora/src/Midi/VelmoraToolbarMidiConfig.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/Midi/MidiConfigMenu.h"
#include "vezivarozedora/src/Midi/MidiGuiLookup.h"
#include "vezivarozedora/src/Midi/MidiToolbarKeywords.h"
#include "vezivarozedora/src/Services/IMidiAssignmentManager.h"
#include "vezivarozedora/src/dialogs/MessagePopup.h"
#include "vezivarozedora/src/Utf8ToJuce.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/widgets/TextBox.h"

#include <functional>
#include <cstring>
#include <stdexcept>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Keys = MidiToolbarKeywords;

namespace
{
constexpr const char* kUnsavedTitle = "Unsaved changes will be lost when loading a new MIDI config.";
constexpr const char* kSaveAsTitle = "Save Current Config As... ";

void PutRecordWord(uint8_t* at, uint32_t bits)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(bits >> (8 * i));
}

void PutRecordFloat(uint8_t* at, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    PutRecordWord(at, bits);
}

std::string CutToConfigName(const std::string& name)
{
    return name.size() > MidiConfig::kMaxNameBytes ? name.substr(0, MidiConfig::kMaxNameBytes) : name;
}
}

VelmoraToolbarMidiConfig::VelmoraToolbarMidiConfig(const std::string& name, IMidiAssignmentManager* manager,
                                                   const std::string& extension,
                                                   IParameterControllerGenerator* generator,
                                                   int32_t assignmentChangedId)
    : SmartComponent(name),
      IViewControlled(generator, assignmentChangedId, this),
      ISmartComponentListener(name + "_Listener"),
      mExtension(extension),
      mManager(manager),
      mAssignmentChangedId(assignmentChangedId)
{
    if (mManager != nullptr)
        mManager->GetListeners().insert(this);
    mShowMenu = [](const juce::PopupMenu& menu, juce::Component* target, std::function<void(int)> done)
    {
        juce::PopupMenu shown(menu);
        shown.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(target), std::move(done));
    };
    mChooseFile = [this](const FileNavigator::DialogRequest& request, std::function<void(std::optional<juce::File>)> done)
    {
        mNativeChooser = std::make_unique<juce::FileChooser>(request.mTitle, request.mStart, request.mPattern, true);
        mNativeChooser->launchAsync(request.mFlags, [done = std::move(done)](const juce::FileChooser& chooser) {
            const juce::File file = chooser.getResult();
            done(file == juce::File() ? std::nullopt : std::optional<juce::File>(file));
        });
    };
}

VelmoraToolbarMidiConfig::~VelmoraToolbarMidiConfig()
{
    stopTimer();
    if (mManager != nullptr)
        mManager->GetListeners().erase(this);
    if (mNameEditor != nullptr)
        mNameEditor->GetEditor().removeListener(this);
    for (SmartComponent* widget : {static_cast<SmartComponent*>(mMenuButton), static_cast<SmartComponent*>(mOkButton),
                                   static_cast<SmartComponent*>(mCancelButton),
                                   static_cast<SmartComponent*>(mDiscardButton)})
        if (widget != nullptr)
            SmartComponent::RemoveListener(widget, this);
}

std::unique_ptr<SmartComponent> VelmoraToolbarMidiConfig::Create(const WidgetRequest& request)
{
    const std::string extension =
        UIBuilderUtils::GetAttribute(Keys::kExtension, request.mElement, nullptr, "", request.mContext.mTextConstants);
    IMidiAssignmentManager* manager = request.mBuilder.GetMidiAssignmentManager();
    return std::make_unique<VelmoraToolbarMidiConfig>(request.mComponentName, manager, extension, &request.mBuilder,
                                                      manager != nullptr ? manager->GetAssignmentChangedParamId() : -1);
}

std::string VelmoraToolbarMidiConfig::GetFilePattern() const
{
    return mExtension.empty() ? std::string("*") : "*." + mExtension;
}

// ---- Build ----

void VelmoraToolbarMidiConfig::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    mMenuButton = dynamic_cast<Button*>(FindChild(Keys::kMenuButton, true));
    if (mMenuButton != nullptr)
        SmartComponent::AddListener(mMenuButton, this);
    mNameLabel = FindChild(Keys::kConfigNameLabel, true);
}

void VelmoraToolbarMidiConfig::InitAfterAllGUILoaded()
{
    SmartComponent::InitAfterAllGUILoaded();
    mSavePopup = FindWidgetInGui(*this, Keys::kMidiSavePopup);
    if (mSavePopup == nullptr)
        throw std::runtime_error("Mandatory component midiconfig save popup not found");
    mNameEditor = dynamic_cast<TextBox*>(mSavePopup->FindChild(Keys::kNameEditor, true));
    if (mNameEditor != nullptr)
    {
        mNameEditor->GetEditor().addListener(this);
        SmartComponent::AddListener(mNameEditor, this);
    }
    mOkButton = dynamic_cast<Button*>(mSavePopup->FindChild(Keys::kOkButton, true));
    mCancelButton = dynamic_cast<Button*>(mSavePopup->FindChild(Keys::kCancelButton, true));
    mDiscardButton = dynamic_cast<Button*>(mSavePopup->FindChild(Keys::kDiscardButton, true));
    for (Button* button : {mOkButton, mCancelButton, mDiscardButton})
        if (button != nullptr)
            SmartComponent::AddListener(button, this);
    mSaveNameLabel = mSavePopup->FindChild(Keys::kNameLabel, false);
    mSaveTitle = mSavePopup->FindChild(Keys::kSaveTitle, false);
    if (mSaveNameLabel != nullptr)
    {
        SmartComponent::AddListener(mSaveNameLabel, this);
        mSavedLabelText = mSaveNameLabel->GetText();
    }
    if (mSaveTitle != nullptr)
    {
        SmartComponent::AddListener(mSaveTitle, this);
        mSavedTitleText = mSaveTitle->GetText();
    }
    mMessagePopup = dynamic_cast<MessagePopup*>(FindWidgetInGui(*this, Keys::kMessagePopup));
    if (mMessagePopup == nullptr)
    {
        VELMORA_LOG("gui", CLog::kError, "No MessagePopup for the MIDI configuration toolbar ", getName());
        throw std::runtime_error("Mandatory component " + Keys::kMessagePopup +
                                 " not found in VelmoraToolbarMidiConfig");
    }
    UpdateConfigNameLabel();
    PublishAssignments();
}

void VelmoraToolbarMidiConfig::ForgetSavePopupParts()
{
    mMenuButton = nullptr;
    mNameEditor = nullptr;
    mSaveTitle = nullptr;
    mSaveNameLabel = nullptr;
    mOkButton = nullptr;
    mCancelButton = nullptr;
    mDiscardButton = nullptr;
}

void VelmoraToolbarMidiConfig::onSmartComponentDeleted(SmartComponent* component)
{
    if (component == nullptr)
        return;
    if (component == mMenuButton || component == mNameEditor || component == mSaveTitle ||
        component == mSaveNameLabel || component == mOkButton || component == mCancelButton ||
        component == mDiscardButton)
    {
        // A dying editor is told no more; the other parts stop listening on their own.
        if (mNameEditor != nullptr && component == mNameEditor)
            mNameEditor->GetEditor().removeListener(this);
        ForgetSavePopupParts();
    }
}

// ---- Name and records ----

void VelmoraToolbarMidiConfig::UpdateConfigNameLabel()
{
    if (mNameLabel == nullptr || mManager == nullptr)
        return;
    std::string text = mManager->GetCurrentConfigName();
    if (mManager->GetCurrentOrEditedConfig(false).IsModified())
        text += "*";
    mNameLabel->SetText(text);
    mNameLabel->repaint();
}

void VelmoraToolbarMidiConfig::PublishRecord(int32_t paramId, int32_t controller, int32_t channel, float min,
                                             float max, bool relative)
{
    if (mAssignmentChangedId == -1)
        return;
    uint8_t record[kRecordSize] = {};
    PutRecordWord(record, static_cast<uint32_t>(paramId));
    PutRecordWord(record + 4, static_cast<uint32_t>(controller));
    PutRecordWord(record + 8, static_cast<uint32_t>(channel));
    PutRecordFloat(record + 12, min);
    PutRecordFloat(record + 16, max);
    record[20] = relative ? 1 : 0;
    try
    {
        SetParamValueRecord(mAssignmentChangedId, {record, sizeof(record)}, true);
    }
    catch (const std::exception& error)
    {
        VELMORA_LOG("midi", CLog::kError, "MIDI assignment record not published: ", error.what());
    }
}

void VelmoraToolbarMidiConfig::ForEachAssignment(
    const std::function<void(int32_t, int32_t, const MidiAssignment&)>& visit) const
{
    for (int32_t controller = 0; controller < 130; ++controller)
        for (int32_t channel = 0; channel < 16; ++channel)
        {
            const MidiAssignment assignment = mManager->LookupAssignment(controller, channel, false);
            if (assignment.IsAssigned())
                visit(controller, channel, assignment);
        }
}

void VelmoraToolbarMidiConfig::ClearAssignmentDisplay()
{
    if (mManager == nullptr)
        return;
    ForEachAssignment([this](int32_t, int32_t, const MidiAssignment& assignment) {
        PublishRecord(assignment.paramId, -1, -1, 0.0f, 1.0f, false);
    });
    PublishRecord(-1, -1, -1, 0.0f, 1.0f, false);
}

void VelmoraToolbarMidiConfig::PublishAssignments()
{
    if (mManager == nullptr)
        return;
    ForEachAssignment([this](int32_t controller, int32_t channel, const MidiAssignment& assignment) {
        PublishRecord(assignment.paramId, controller, channel, assignment.min, assignment.max, assignment.relative);
    });
    mManager->NotifyMidiConfigChanged();
}

// ---- Menu ----

void VelmoraToolbarMidiConfig::ShowConfigMenu()
{
    if (mManager == nullptr)
        return;
    for (int32_t controller = 0; controller < 130; ++controller)
        for (int32_t channel = 0; channel < 16; ++channel)
        {
            const MidiAssignment assignment = mManager->LookupAssignment(controller, channel, false);
            if (assignment.IsAssigned())
                VELMORA_LOG("midi", CLog::kNotice, "[Current midi config] CC", controller, "-Ch", channel, ":",
                            mManager->GetParamName(assignment.paramId));
        }
    const std::vector<std::string> names = mManager->GetConfigNames();
    const juce::PopupMenu menu = MidiConfigMenu::ToPopupMenu(MidiConfigMenu::BuildItems(*mManager, names));
    juce::Component::SafePointer<VelmoraToolbarMidiConfig> self(this);
    mShowMenu(menu, mMenuButton, [self, names](int item) {
        if (self != nullptr)
            self->ApplyMenuChoice(item, names);
    });
}

void VelmoraToolbarMidiConfig::ApplyMenuChoice(int item, const std::vector<std::string>& names)
{
    if (mManager == nullptr || item <= 0)
        return;
    switch (item)
    {
        case MidiConfigMenu::kSaveAs:
            OpenSavePopup(mSavedTitleText, mSavedLabelText, false, {});
            return;
        case MidiConfigMenu::kSave:
            mManager->CommitEditedConfig();
            UpdateConfigNameLabel();
            return;
        case MidiConfigMenu::kDelete:
            if (mMessagePopup == nullptr)
                return;
            mMessagePopup->Reset();
            mMessagePopup->SetTitle("Delete Current Config");
            mMessagePopup->SetMessage("Are you sure you want to delete this config?");
            mMessagePopup->SetButton(0, "Ok", [this] { DeleteCurrentConfigConfirmed(); }, true);
            mMessagePopup->SetButton(1, "Cancel", [] {}, true);
            mMessagePopup->Open("");
            return;
        case MidiConfigMenu::kImport:
            ImportConfig();
            return;
        case MidiConfigMenu::kExport:
            ExportConfig();
            return;
        default:
            break;
    }
    if (item - MidiConfigMenu::kFirstConfig >= static_cast<int>(names.size()))
        return;
    if (mManager->GetCurrentOrEditedConfig(false).IsModified())
        ConfirmUnsavedChanges([this, item, names] { SelectConfigFromMenu(item, names); });
    else
        SelectConfigFromMenu(item, names);
}

void VelmoraToolbarMidiConfig::SelectConfigFromMenu(int choice, const std::vector<std::string>& names)
{
    const int index = choice - MidiConfigMenu::kFirstConfig;
    if (mManager == nullptr || index < 0 || index >= static_cast<int>(names.size()))
        return;
    const std::string name = names[static_cast<std::size_t>(index)];
    ClearAssignmentDisplay();
    mManager->SetCurrentConfig(name);
    UpdateConfigNameLabel();
    PublishAssignments();
}

bool VelmoraToolbarMidiConfig::DeleteCurrentConfigConfirmed()
{
    if (mManager == nullptr)
        return true;
    ClearAssignmentDisplay();
    const std::string current = mManager->GetCurrentConfigName();
    mManager->DeleteConfig(current);
    ClearAssignmentDisplay();
    mManager->SetCurrentConfig(MidiConfigManager::kDefaultConfigName);
    UpdateConfigNameLabel();
    PublishAssignments();
    return true;
}

// ---- Questions and the save popup ----

void VelmoraToolbarMidiConfig::AskInMessagePopup(const std::string& title, const std::string& message)
{
    mMessagePopup->Reset();
    mMessagePopup->SetTitle(title);
    mMessagePopup->SetMessage(message);
}

void VelmoraToolbarMidiConfig::StoreEditsAs(const std::string& name)
{
    MidiConfig copy = mManager->GetCurrentOrEditedConfig(false);
    copy.SetName(CutToConfigName(name));
    mManager->StoreConfig(name, copy, false);
}

void VelmoraToolbarMidiConfig::ConfirmUnsavedChanges(std::function<void()> action)
{
    if (mManager == nullptr)
        return;
    const std::string current = mManager->GetCurrentConfigName();
    if (!MidiConfigMenu::IsReservedName(current))
    {
        if (mMessagePopup == nullptr)
            return;
        AskInMessagePopup(kUnsavedTitle, "Would you like to save your current MIDI config ?");
        mMessagePopup->SetButton(1, "Save", [this, current, action] {
            StoreEditsAs(current);
            if (action)
                action();
        }, true);
        mMessagePopup->SetButton(0, "Discard", [action] {
            if (action)
                action();
        }, true);
        mMessagePopup->Open("");
        return;
    }
    OpenSavePopup(kUnsavedTitle, "Enter a name to save the config or discard the changes", true, std::move(action));
}

void VelmoraToolbarMidiConfig::OpenSavePopup(const std::string& title, const std::string& label, bool discard,
                                             std::function<void()> action)
{
    if (mSavePopup == nullptr || mNameEditor == nullptr || mManager == nullptr)
        return;
    if (mSaveTitle != nullptr)
        mSaveTitle->SetText(title);
    if (mSaveNameLabel != nullptr)
        mSaveNameLabel->SetText(label);
    mNameEditor->SetText("");
    if (mDiscardButton != nullptr)
        mDiscardButton->setVisible(discard);
    mPendingAction = std::move(action);
    mSavePopup->Open("");
    mNameEditor->GetEditor().setText(Utf8ToJuce(mManager->GetCurrentConfigName()), false);
    startTimer(kFocusDelayMs);
}

std::string VelmoraToolbarMidiConfig::TypedName() const
{
    return mNameEditor != nullptr ? mNameEditor->GetEditor().getText().toStdString() : std::string();
}

void VelmoraToolbarMidiConfig::timerCallback()
{
    stopTimer();
    if (mNameEditor != nullptr)
        mNameEditor->SetEditing(true);
}

void VelmoraToolbarMidiConfig::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    if (component == nullptr)
        return;
    if (component == mMenuButton)
        ShowConfigMenu();
    else if (component == mCancelButton)
    {
        stopTimer();
        CancelSavePopup();
    }
    else if (component == mOkButton)
    {
        stopTimer();
        AcceptSavePopup();
    }
    else if (component == mDiscardButton)
    {
        stopTimer();
        if (mSavePopup != nullptr)
            mSavePopup->Close("");
        if (std::function<void()> action = mPendingAction)
            action();
    }
    else if (component != mNameEditor && component != mSaveTitle && component != mSaveNameLabel)
        CLog::GetInstance()->LogAssertFailure("gui", "false", __FILE__, __LINE__,
                                              "No widgets contains the event "
                                              "(VelmoraToolbarMidiConfig::onSmartComponentClicked)");
}

void VelmoraToolbarMidiConfig::AcceptSavePopup()
{
    if (mSavePopup != nullptr)
        mSavePopup->Close("");
    if (ConfirmSaveAs())
        if (std::function<void()> action = mPendingAction)
            action();
}

void VelmoraToolbarMidiConfig::CancelSavePopup()
{
    if (mNameEditor != nullptr)
        mNameEditor->SetText("");
    if (mSavePopup != nullptr)
        mSavePopup->Close("");
}

bool VelmoraToolbarMidiConfig::ConfirmSaveAs()
{
    if (mManager == nullptr)
        return false;
    const std::string name = TypedName();
    if (name.empty())
    {
        if (mMessagePopup != nullptr)
        {
            AskInMessagePopup(kSaveAsTitle, "Enter a name to save the config");
            mMessagePopup->SetButton(0, "Ok", [] {}, true);
            mMessagePopup->Open("");
        }
        return false;
    }
    if (MidiConfigMenu::IsReservedName(name))
    {
        if (mMessagePopup != nullptr)
        {
            AskInMessagePopup(kSaveAsTitle, "This config name is reserved");
            mMessagePopup->SetButton(0, "Ok", [] {}, true);
            mMessagePopup->Open("");
        }
        return false;
    }
    if (mManager->HasConfig(name))
    {
        if (mMessagePopup != nullptr)
        {
            AskInMessagePopup(kSaveAsTitle, "This config name is already in use. Overwrite ?");
            // The typed name, as the question was asked for it: the field may change meanwhile.
            mMessagePopup->SetButton(0, "Overwrite", [this, name] {
                StoreEditsAs(name);
                mManager->SetCurrentConfig(name);
                UpdateConfigNameLabel();
            }, true);
            mMessagePopup->SetButton(1, "Cancel", [] {}, true);
            mMessagePopup->Open("");
        }
        return false;
    }
    return SaveCurrentConfigAs();
}

bool VelmoraToolbarMidiConfig::SaveCurrentConfigAs()
{
    const std::string name = TypedName();
    StoreEditsAs(name);
    mManager->SetCurrentConfig(name);
    UpdateConfigNameLabel();
    return true;
}

// ---- Files ----

void VelmoraToolbarMidiConfig::ImportConfig()
{
    FileNavigator::DialogRequest request;
    request.mTitle = "Import MIDI Configuration File ";
    request.mPattern = Utf8ToJuce(GetFilePattern());
    request.mFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    juce::Component::SafePointer<VelmoraToolbarMidiConfig> self(this);
    mChooseFile(request, [self](std::optional<juce::File> file) {
        if (self == nullptr || !file || self->mManager == nullptr)
            return;
        const std::string path = file->getFullPathName().toStdString();
        if (self->mManager->ImportMIDIConfigFromFile(path) || self->mMessagePopup == nullptr)
            return;
        self->AskInMessagePopup("Import Config", "This file could not be read as a MIDI configuration:\n" +
                                                     file->getFileName().toStdString());
        self->mMessagePopup->Open("");
    });
}

void VelmoraToolbarMidiConfig::ExportConfig()
{
    FileNavigator::DialogRequest request;
    request.mTitle = "Export MIDI Configuration";
    request.mStart = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    request.mPattern = Utf8ToJuce(GetFilePattern());
    request.mFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                     juce::FileBrowserComponent::warnAboutOverwriting;
    juce::Component::SafePointer<VelmoraToolbarMidiConfig> self(this);
    mChooseFile(request, [self](std::optional<juce::File> file) {
        if (self == nullptr || !file || self->mManager == nullptr)
            return;
        const std::string path = file->getFullPathName().toStdString();
        // The file in place is replaced only once the new one reads back whole.
        if (self->mManager->ExportCurrentMIDIConfigOnFile(path, MidiConfigMenu::ExportName(path)) ||
            self->mMessagePopup == nullptr)
            return;
        self->AskInMessagePopup("Export Current Config", "The MIDI configuration could not be written to:\n" +
                                                              file->getFileName().toStdString());
        self->mMessagePopup->Open("");
    });
}
}
