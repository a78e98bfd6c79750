// The toolbar's exports and imports: file names, choosers, progress and result messages.
#include "vezivarozedora/src/PresetBrowser/BrowserToolbarPreset.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowser.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/ProjectManager.h"
#include "vezivarozedora/src/dialogs/MessagePopup.h"
#include "vezivarozedora/src/widgets/Button.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
namespace
{
constexpr const char* kTransferNoController = "The preset Browser Controller hasn't been created yet";

// The cast to unsigned char matters: std::tolower is undefined for negative values, which the
// bytes of a UTF-8 name are where char is signed.
std::string LowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Used to word a message, not to open anything: ImportChosenFile keeps the untouched path for the
// import itself.
std::string ForwardSlashes(std::string text)
{
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}
}

// Local time down to the minute, with an h between hours and minutes: five past two in the
// afternoon ends in "_14h05". A colon there would be stripped by the legal-name step of
// MakeExportFileName. Two exports within one minute get the same text.
std::string BrowserToolbarPreset::ExportDateText(std::time_t when)
{
    std::tm local{};
    localtime_r(&when, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y%m%d_%Hh%M", &local);
    return text;
}

// Joins instrument name, kind, name and date with underscores, then cleans the whole, so that a
// character from any of the parts is covered. A bank "A/B" becomes "AB" in the result, since
// createLegalFileName drops slashes. The result is a proposal for the save dialog.
std::string BrowserToolbarPreset::MakeExportFileName(const std::string& kind, const std::string& name, std::time_t when,
                                                     uint32_t instrumentId)
{
    const std::string whole =
        Preset::InstrumentTable::GetInstrumentNameById(instrumentId) + "_" + kind + "_" + name + "_" + ExportDateText(when);
    // A preset or bank name comes from files of other systems: it never picks the folder.
    std::string legal = juce::File::createLegalFileName(juce::String::fromUTF8(whole.c_str())).toStdString();
    // Runs of dots shrink to one, as the callers hand the name to getChildFile, which follows
    // relative path parts. The search restarts after each erase: "a...b" becomes "a..b", then
    // "a.b".
    for (std::size_t at = legal.find(".."); at != std::string::npos; at = legal.find(".."))
        legal.erase(at, 1);
    return legal;
}

// Picks the instrument whose name opens the export file name. An id that is no container stands
// for itself; a container is resolved through its parts and then its slots, the first non-zero id
// winning.
uint32_t BrowserToolbarPreset::ExportInstrumentId(const PresetData& preset)
{
    const PresetDataId& id = preset.mId;
    if (!Preset::InstrumentTable::IsContainerId(id.mInstrumentId))
        return id.mInstrumentId;
    // Two filled parts under one of these ids in mode 1 count as the own instrument, not as the
    // first part. This test has to come before the two below: with parts 5 and 7 they would return
    // 5. With parts 0 and 7 it does not apply and the result is 7.
    if (id.mMode == 1 && (id.mInstrumentId == 1 || id.mInstrumentId == Preset::InstrumentTable::kLibraryInstrumentId) &&
        id.mInstrumentPart1 != 0 && id.mInstrumentPart2 != 0)
        return Preset::InstrumentTable::kOwnInstrumentId;
    if (id.mInstrumentPart1 != 0)
        return id.mInstrumentPart1;
    if (id.mInstrumentPart2 != 0)
        return id.mInstrumentPart2;
    // Without part ids the first two slots are asked. A preset with fewer than two slots is not
    // searched and ends at 0.
    if (preset.mSlotIds.size() >= 2)
        for (std::size_t k = 0; k < 2; ++k)
            if (preset.mSlotIds[k].mInstrumentId != 0)
                return preset.mSlotIds[k].mInstrumentId;
    return 0;
}

// Puts up the waiting message that stays while a chooser is open and the transfer runs. Its one
// button is disabled, so the code has to end it: a cancelled dialog closes it, and ExportChosen or
// the import's result closes or refills it. Without a popup the transfers still run, just
// silently.
void BrowserToolbarPreset::ShowProgress(const std::string& title, const std::string& message)
{
    if (mMessagePopup == nullptr)
        return;
    mMessagePopup->Reset();
    mMessagePopup->SetTitle(title);
    mMessagePopup->SetMessage(message);
    mMessagePopup->SetButton(0, "Please wait", [] {}, true);
    if (Button* wait = mMessagePopup->GetButton(0))
        wait->setEnabled(false);
    mMessagePopup->Open("");
}

// Last step of both exports; they differ in the records and in the error text. The file is written
// before the popup is looked at, so a missing popup costs the message and not the export. Success
// closes the waiting message without a word, while failure turns the same popup into an error.
void BrowserToolbarPreset::ExportChosen(const juce::File& chosen, std::vector<PresetData> presets, const std::string& error)
{
    const bool done = mPresetManager->ExportPresets(chosen.getFullPathName().toStdString(), std::move(presets));
    if (mMessagePopup == nullptr)
        return;
    if (done)
    {
        mMessagePopup->Close("");
        return;
    }
    mMessagePopup->Reset();
    mMessagePopup->SetTitle("Error");
    mMessagePopup->SetMessage(error);
    mMessagePopup->Open("");
}

void BrowserToolbarPreset::ExportPreset()
{
    if (mPresetManager == nullptr)
        return;
    // This reference serves the proposed name and the title, both built before the chooser opens.
    // The callback does not capture it but asks for the current preset again, because the answer
    // may come much later.
    const PresetData& current = mPresetManager->GetCurrentPreset();
    const juce::File proposed = mLastFolder.getChildFile(juce::String::fromUTF8(
        MakeExportFileName("Preset", current.mId.mName, std::time(nullptr), ExportInstrumentId(current)).c_str()));
    ShowProgress("Export Preset", "Exporting , please wait . . .");
    // Reads as a path, for example "Export Preset User/Pads/Soft" for the preset Soft of the bank
    // Pads.
    const std::string title = std::string("Export Preset ") + (current.mId.mIsFactory ? "Factory" : "User") + "/" +
                              current.mId.mPack + "/" + current.mId.mName;
    // Answered after the dialog closed: the editor may be gone by then.
    mSaveChooser(title, proposed, mPresetFileFilter,
                 [self = juce::Component::SafePointer<BrowserToolbarPreset>(this)](const juce::File& chosen) {
                     if (self == nullptr)
                         return;
                     if (!self->TakeChosenFile(chosen))
                         return;
                     // A copy, since the list passed on takes over its contents. Its name is read
                     // for the usage text before the move below empties it. The usage is noted
                     // before the export is tried, so a failed one is counted too.
                     PresetData record = self->mPresetManager->GetCurrentPreset();
                     self->mPresetManager->AddUsageText("Preset", "Export Preset", record.mId.mName, 1);
                     std::vector<PresetData> presets;
                     presets.push_back(std::move(record));
                     self->ExportChosen(chosen, std::move(presets), "An error occured while exporting the preset(s).");
                 });
}

// Shared by the export callbacks: true means go on, and the waiting message then stays open for
// ExportChosen to finish. The chooser reports a cancel as an empty juce::File.
bool BrowserToolbarPreset::TakeChosenFile(const juce::File& chosen)
{
    // A cancelled dialog closes the waiting message; a chosen file sets where the next one starts.
    if (chosen == juce::File())
    {
        if (mMessagePopup != nullptr)
            mMessagePopup->Close("");
        return false;
    }
    mLastFolder = chosen.getParentDirectory();
    return true;
}

// Exports the presets of one bank that belong to the own instrument. An empty bank name is ignored
// without a message. The list of presets is collected after the dialog's answer, so it reflects
// the bank at that moment, and bank is captured by value because the caller's string may be gone
// by then.
void BrowserToolbarPreset::ExportBank(const std::string& bank)
{
    if (mPresetManager == nullptr || bank.empty())
        return;
    const juce::File proposed = mLastFolder.getChildFile(juce::String::fromUTF8(
        MakeExportFileName("Bank", bank, std::time(nullptr), Preset::InstrumentTable::kOwnInstrumentId).c_str()));
    ShowProgress("Export Bank", "Exporting, please wait . . .");
    // The flag of the current preset words the title and nothing else; the presets are selected by
    // bank name further down.
    const bool factory = mPresetManager->GetCurrentPreset().mId.mIsFactory;
    const std::string title = std::string("Export Bank ") + (factory ? "Factory" : "User") + "/" + bank;
    mSaveChooser(title, proposed, mPresetFileFilter,
                 [self = juce::Component::SafePointer<BrowserToolbarPreset>(this), bank](const juce::File& chosen) {
                     if (self == nullptr)
                         return;
                     if (!self->TakeChosenFile(chosen))
                         return;
                     // Looked up at the answer and not before the dialog, since the pointer could
                     // go stale while the dialog is open. Without a controller there are no ids to
                     // collect, so the error is shown and no file is written.
                     PresetBrowserController* browser = self->mPresetManager->FindBrowserController();
                     if (browser == nullptr)
                     {
                         self->ShowError(kTransferNoController);
                         return;
                     }
                     // The browser's sound design switch decides which type of preset is gathered:
                     // 2 when it is on, 1 when it is off. The other type is left out of the
                     // export.
                     const int kind = self->IsSoundDesignOn() ? 2 : 1;
                     std::vector<PresetData> presets;
                     for (const PresetDataId& id :
                          browser->GetPresetIdsByPackAndType(2, bank, kind, "", Preset::InstrumentTable::kOwnInstrumentId))
                     {
                         // A preset without a readable file is left out: an empty record would
                         // come back as a preset of nothing.
                         const std::string path = browser->FindPresetFilePath(id, true);
                         PresetData record;
                         if (!path.empty() && PresetData::ReadPresetFile(path, record, 3))
                             presets.push_back(std::move(record));
                         else
                             CLog::GetInstance()->Log("internal", CLog::kError, "Preset ", id.mPack, "/", id.mName,
                                                      " has no readable file (", path, "): left out of the bank export");
                     }
                     self->mPresetManager->AddUsageText("Preset", "Export Bank", bank, 1);
                     self->ExportChosen(chosen, std::move(presets), "An error occured while exporting the bank.");
                 });
}

// Builds the chooser's filter from the caller's pattern followed by the playlist and project
// extensions, separated by semicolons: "*.abc" grows to "*.abc;*.tnplaylist;" and so on. The
// filter merely limits what is offered; ImportChosenFile decides by the extension of the file it
// gets.
void BrowserToolbarPreset::Import(const std::string& pattern)
{
    if (mPresetManager == nullptr)
        return;
    std::string patterns = pattern + ";*" + ".tnplaylist" + ";" + "*" + Project::ProjectManager::kExtension + ";*" +
                           Project::ProjectManager::kImportExtension;
    // SysEx files are offered when there is a reader that can convert them.
    if (mPresetManager->HasSysExReader())
        patterns += ";*.syx";
    ShowProgress("Import", "Importing, please wait . . .");
    mOpenChooser("Import", mLastFolder, patterns,
                 [self = juce::Component::SafePointer<BrowserToolbarPreset>(this)](const juce::File& chosen) {
                     if (self == nullptr)
                         return;
                     if (chosen == juce::File())
                     {
                         if (self->mMessagePopup != nullptr)
                             self->mMessagePopup->Close("");
                         return;
                     }
                     self->ImportChosenFile(chosen);
                 });
}

// Sends the file to one of four importers by its extension, anything unknown being tried as a
// preset archive. A branch that fails shows its error and returns, which skips the success message
// and the refresh at the end.
void BrowserToolbarPreset::ImportChosenFile(const juce::File& chosen)
{
    if (mPresetManager == nullptr)
        return;
    const std::string path = chosen.getFullPathName().toStdString();
    const std::string fileName = chosen.getFileName().toStdString();
    // Lowered so that "BANK.SYX" takes the same branch as "bank.syx". The extension keeps its dot,
    // so the constants compared with it need theirs.
    const std::string extension = LowerCase(chosen.getFileExtension().toStdString());
    mLastFolder = chosen.getParentDirectory();
    const std::string failure = "An error occured while importing " + ForwardSlashes(path);
    // Named after the import itself: the lines come from inside this lambda.
    constexpr const char* kImportFunction = "void Velmora::VeziVarozedOra::BrowserToolbarPreset::Import()";
    // Reports one failure twice: the log gets the detail, the user sees only the general sentence
    // with the path. It captures the local failure text by reference and so must not outlive this
    // call.
    const auto fail = [this, &failure, kImportFunction](const char* channel, const std::string& detail) {
        if (detail.empty())
            CLog::GetInstance()->LogWithSource(channel, CLog::kError, __FILE__, __LINE__, kImportFunction, failure);
        else
            CLog::GetInstance()->LogWithSource(channel, CLog::kError, __FILE__, __LINE__, kImportFunction, failure,
                                               " : ", detail);
        ShowError(failure);
    };
    try
    {
        if (extension == ".syx")
        {
            // The list stays empty both when the file has vanished and when nothing could be
            // converted; the one check below answers both cases.
            std::vector<PresetData> records;
            if (chosen.existsAsFile())
            {
                mPresetManager->AddUsageText("Preset", "Import Sysex", fileName, 1);
                mPresetManager->ImportSysExPresets(records, {path}, fileName);
            }
            if (records.empty())
            {
                ShowError("The Sysex file could not be converted.");
                return;
            }
            mPresetManager->AddPresetsToDataBase(std::move(records), true);
        }
        else if (extension == Project::ProjectManager::kExtension || extension == Project::ProjectManager::kImportExtension)
        {
            if (!Controller().GetProjectManager().ImportProject(path))
                return fail("playlist", "");
        }
        else if (extension == ".tnplaylist")
        {
            if (!Controller().GetPlaylistController().ImportPlaylistBundle(path))
                return fail("playlist", "");
        }
        else
        {
            mPresetManager->AddUsageText("Preset", "Import Files", fileName, 1);
            std::vector<PresetData> records;
            // A refused archive (a hostile member name, a damaged file) adds nothing at all.
            if (!mPresetManager->ImportBundle(path, records))
                return fail("preset", "the file is no archive of presets, or a part of it was refused");
            // The bank names must be gathered before the records are moved into the database
            // below. Each name is kept once, in order of appearance: records from A, B, A give A,
            // B.
            std::vector<std::string> banks;
            for (const PresetData& record : records)
                if (std::find(banks.begin(), banks.end(), record.mId.mPack) == banks.end())
                    banks.push_back(record.mId.mPack);
            // Taken before the records are added; the comparison below finds new banks as the
            // difference between the two lists. Read afterwards, both lists would be equal and a
            // renamed bank would go unnoticed.
            const std::vector<std::string> banksBefore = Controller().GetPackNames(2);
            // A preset that could not be saved (a full disk) is no successful import.
            const bool stored = mPresetManager->AddPresetsToDataBase(std::move(records), true);
            // A bank whose presets are there already is brought in under a new name: the
            // selection shows that one, not the bank of the same name.
            std::vector<std::string> added;
            for (const std::string& bank : Controller().GetPackNames(2))
                if (std::find(banksBefore.begin(), banksBefore.end(), bank) == banksBefore.end())
                    added.push_back(bank);
            // If "Pads" existed and its import arrived under another name, that new name replaces
            // "Pads" in the selection. When no bank is new, the names from the records stay.
            if (!added.empty())
                banks = added;
            // Done before the result of the saving is judged, so that the presets that did arrive
            // are selected even if the import then ends with an error.
            if (!banks.empty() && mSelectAfterImport)
            {
                Controller().GetPacksController().SetSelectedValues(banks, true);
                if (mBrowserPage != nullptr)
                    mBrowserPage->ShowBankHeader(banks.front());
            }
            if (!stored)
                return fail("preset", "a preset could not be saved");
        }
    }
    catch (const std::exception& error)
    {
        // Exceptions from any of the branches end here, so nothing derived from std::exception
        // escapes into the chooser's callback. They are logged under the preset channel whichever
        // importer threw.
        return fail("preset", error.what());
    }
    if (mMessagePopup != nullptr)
    {
        mMessagePopup->Reset();
        mMessagePopup->SetTitle("Import");
        mMessagePopup->SetMessage("Presets imported successfully.");
        // The button is pressed long after this function has returned, hence the SafePointer: with
        // the toolbar gone, the press does nothing.
        mMessagePopup->SetButton(0, "Ok", [self = juce::Component::SafePointer<BrowserToolbarPreset>(this)] {
            if (self != nullptr)
                self->mImportSuccessful();
        }, true);
        mMessagePopup->Open("");
    }
    // Outside the popup's condition, so the result list is renewed after an import even where no
    // message can be shown.
    Controller().RefreshResults(true, true);
}
}
