/*
 * Runs the work on a pack: it loads and lists the presets, validates or selects them on a
 * background task, and saves, replaces and fixes them. RunTask moves taskState from Idle to
 * Running and on to Finished, while CancelTask or the destructor may set CancelRequested, which
 * the task checks between presets. Code that may run on the task reaches the browser and the
 * preset manager through MessageLock. Findings and the selection are written by the tasks under
 * mValidationLock, and the status text has a lock of its own. AutoFixResult only edits a finding
 * in memory; FixResult writes it to disk and updates both lists.
 */
#include "vezivarozedora/src/sounddesign/SoundDesigner.h"

#include "basictools/CLog.h"
#include "basictools/StringSplit.h"
#include "vezivarozedora/src/MessageThread.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/Preset/PresetPath.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"
#include "vezivarozedora/src/Preset/PresetTypes.h"
#include "vezivarozedora/src/sounddesign/PresetFileValidator.h"
#include "vezivarozedora/src/sounddesign/ResultKinds.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
namespace fs = std::filesystem;
namespace Table = Preset::InstrumentTable;
namespace Kinds = ResultKinds;

namespace
{
// Set on the core's task threads: their waits for the message thread give up on a cancel.
thread_local bool tOnTaskThread = false;
}

// Carries one task body. The thread-local flag must be set before the body runs, since MessageLock
// reads it to decide whether its wait can be cancelled.
class SoundDesigner::TaskThread : public juce::Thread
{
public:
    explicit TaskThread(std::function<void()> body)
        : juce::Thread("SoundDesignTask")
        , mBody(std::move(body))
    {
    }
    void run() override
    {
        tOnTaskThread = true;
        mBody();
    }

private:
    std::function<void()> mBody;
};

namespace
{
constexpr const char* kNoBrowser = "The preset Browser Controller hasn't been created yet";

// Words that may stay in lower case in a title. The comparison is exact, so "it)" has its own
// entry for a closing parenthesis right after the word.
constexpr std::array<std::string_view, 31> kSmallWords = {
    "and", "to", "in", "of",  "is", "as", "at", "a",  "an", "it", "or",  "on",  "the", "&",  "n",  "for",
    "into", "w", "with", "m7", "m9", "bpm", "la", "du", "le", "un", "les", "des", "ne",  "de", "it)"};

bool IsSmallWord(std::string_view word)
{
    return std::find(kSmallWords.begin(), kSmallWords.end(), word) != kSmallWords.end();
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Plain ASCII only: a word that starts with an accented letter does not pass the title-case check.
bool IsUpperLetter(char c)
{
    return c >= 'A' && c <= 'Z';
}

// The cast to unsigned char is required, as toupper is undefined for negative values other than
// EOF.
char Upper(char c)
{
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// The empty test comes first because front() on an empty string is undefined. Words that start
// with a digit, such as "80s", have no first letter to raise.
bool IsExempt(const std::string& word)
{
    return word.empty() || IsSmallWord(word) || IsDigit(word.front());
}

// Raises the first letter of each word that is not exempt: "warm (deep) pad of 80s" becomes "Warm
// (Deep) Pad of 80s". The rest of a word keeps its case.
std::string TitleCase(const std::string& text)
{
    // Two blanks in a row make an empty word, which stays: the words join back to the text.
    std::vector<std::string> words = StringSplit::Split(text, ' ');
    bool changed = false;
    for (std::string& word : words)
    {
        if (IsExempt(word))
            continue;
        // A reference into the word, so the assignment below changes the word itself. A lone "("
        // has no second character and is taken as it is.
        char& target = word.front() == '(' && word.size() > 1 ? word[1] : word.front();
        const char upper = Upper(target);
        changed = changed || upper != target;
        target = upper;
    }
    if (!changed)
        return text;
    std::string joined;
    for (std::size_t i = 0; i < words.size(); ++i)
        joined += (i == 0 ? "" : " ") + words[i];
    return joined;
}

// The word's first letter: the one after an opening parenthesis, as title-casing writes it.
bool TitleCasePasses(const std::string& text)
{
    // Uses the same exemptions and the same choice of letter as TitleCase, and the two must stay
    // in step: AutoFixResult judges the output of one with the other.
    for (const std::string& word : StringSplit::Split(text, ' '))
    {
        if (IsExempt(word))
            continue;
        const char first = word.front() == '(' && word.size() > 1 ? word[1] : word.front();
        if (!IsUpperLetter(first))
            return false;
    }
    return true;
}

// Makes one pass and resumes after each replacement, so text formed by a replacement is not looked
// at again: "(  a" becomes "( a". The text searched for must not be empty, or the loop would not
// end.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

bool IsSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

void Trim(std::string& text)
{
    while (!text.empty() && IsSpace(text.back()))
        text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && IsSpace(text[start]))
        ++start;
    text.erase(0, start);
}

// Locked while the caller may touch message-thread state. From a task thread the wait gives
// up on a cancel (the thread's exit signal), so that the message thread, which may be waiting
// for the task in the core's destructor, is never waited for in turn. The lock is the message
// thread's access, which outlives its grant's last signal.
class MessageLock
{
public:
    explicit MessageLock(const std::atomic<int32_t>& taskState)
    {
        // Both tests are needed: the flag says that this is one of the core's own tasks, and the
        // thread object is what carries the exit signal.
        juce::Thread* current = juce::Thread::getCurrentThread();
        const bool onTask = tOnTaskThread && current != nullptr;
        if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        {
            // No message thread at all: nothing to share with.
            mLocked = true;
            return;
        }
        // A cancelled task does not even start to wait, and mLocked stays false.
        if (onTask && taskState.load() == CancelRequested)
            return;
        // A null thread means a wait that no exit signal can end, used for callers outside a task.
        mAccess.emplace(onTask ? current : nullptr);
        mLocked = mAccess->IsGranted();
    }
    explicit operator bool() const { return mLocked; }

private:
    std::optional<MessageThread::ScopedAccess> mAccess;
    bool mLocked = false;
};

PresetBrowser::PresetBrowserController& Browser(Preset::IPresetManager* manager)
{
    // Thrown as an exception so that callers need no null check; RunTask, LoadPack and FixResult
    // catch it and log it or show it as the status.
    if (manager == nullptr)
        throw std::runtime_error(kNoBrowser);
    return manager->GetBrowserController();
}

// Stored paths may be relative to the presets root.
std::string ResolveRowPath(const PresetBrowser::PresetBrowserController& browser, const std::string& path)
{
    // An empty path stays empty. Joined to the root it would name the presets folder and no longer
    // read as "not found".
    if (path.empty() || fs::path(path).is_absolute())
        return path;
    return (fs::path(browser.GetPresetsRoot()) / path).string();
}

// Asks the file system first, which sees through links and different spellings. When that fails,
// for instance because neither file exists, the normalised texts are compared, so "a/./b" still
// equals "a/b".
bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code error;
    const bool same = fs::equivalent(a, b, error);
    if (!error)
        return same;
    return fs::path(a).lexically_normal() == fs::path(b).lexically_normal();
}

// Moves one preset's findings into the run's list, in kind order then recorded order.
void Append(PresetValidator& into, PresetValidator& from, const std::string& validatedPath)
{
    for (auto& [kind, results] : from.GetResults())
    {
        std::vector<ValidationResult>& target = into.GetResults()[kind];
        for (ValidationResult& result : results)
        {
            // The file the finding was made on, wherever its identity says it should be.
            if (!result.validatedPath.empty() && !validatedPath.empty())
                result.validatedPath = validatedPath;
            target.push_back(std::move(result));
        }
    }
    from.Clear();
}
}

// PresetsFolder reads mPresetManager, so that member has to be initialised before the two lists.
SoundDesigner::SoundDesigner(Preset::IPresetManager* presetManager, int32_t instrumentId)
    : mPresetManager(presetManager)
    , mInstrumentId(instrumentId)
    , mErrors(PresetsFolder())
    , mWarnings(PresetsFolder())
    , mSpellChecker(SpellChecker::CreateFromResources())
{
}

SoundDesigner::~SoundDesigner()
{
    // The cancel is stored before the wait: a task about to ask for the message thread sees it and
    // gives up, where it would otherwise wait for the thread that is waiting here.
    taskState.store(CancelRequested);
    if (mTaskThread)
    {
        mTaskThread->signalThreadShouldExit();
        // Waits without a limit, since the task uses this object until its last line.
        mTaskThread->waitForThreadToExit(-1);
        mTaskThread.reset();
    }
    // Released only after the task has ended, because a validation run holds a plain pointer to
    // it.
    mSpellChecker.reset();
}

std::string SoundDesigner::PresetsFolder() const
{
    if (mPresetManager == nullptr)
        return {};
    std::string folder = mPresetManager->GetRelativeFolder();
    // Drops trailing slashes but keeps a lone "/", which would otherwise turn into an empty path.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

void SoundDesigner::SetStatus(int32_t kind, const std::string& text)
{
    // Text and kind change under one lock, so GetStatus, which copies both under the same lock,
    // cannot pair a new text with an old kind.
    std::lock_guard<std::mutex> lock(mStatusLock);
    mStatusMessage = text;
    mStatusKind = kind;
}

std::pair<std::string, int32_t> SoundDesigner::GetStatus() const
{
    std::lock_guard<std::mutex> lock(mStatusLock);
    return {mStatusMessage, mStatusKind};
}

void SoundDesigner::NotifyPackLoaded()
{
    for (ObserverSoundDesigner* observer : mObservers)
        observer->OnPackLoaded();
}

void SoundDesigner::NotifyStateChanged()
{
    for (ObserverSoundDesigner* observer : mObservers)
        observer->OnStateChanged(currentTab);
}

bool SoundDesigner::LoadPack(const std::string& name)
{
    SetStatus(Success, "Loading Pack " + name);
    // The mode and the name are set before the presets are listed, because GetPackPresets reads
    // both.
    mResultListMode = name == kResultList;
    mSelectedPack = name;
    std::vector<PresetDataId> presets;
    try
    {
        presets = GetPackPresets();
        if (!presets.empty())
            SetStatus(Success, "Selected Pack " + name);
        else
            SetStatus(Failure, "No Preset in bank " + name);
    }
    catch (const std::exception& error)
    {
        SetStatus(Failure, error.what());
    }
    // Observers are told after a failure too, so that they can show the new selection and the
    // status.
    NotifyPackLoaded();
    NotifyStateChanged();
    return !presets.empty();
}

std::vector<PresetDataId> SoundDesigner::GetPackPresets()
{
    PresetBrowser::PresetBrowserController& browser = Browser(mPresetManager);
    std::vector<PresetDataId> presets;
    // In this mode the presets are the browser's current rows, and a row whose file gives no
    // identity is left out.
    if (mResultListMode)
    {
        const std::vector<PresetBrowser::PresetRow> rows = browser.GetModel().GetRows();
        for (const PresetBrowser::PresetRow& row : rows)
        {
            PresetDataId id;
            if (PresetData::ReadPresetId(ResolveRowPath(browser, row.mFilePath), id))
                presets.push_back(std::move(id));
        }
        return presets;
    }
    if (mSelectedPack.empty())
    {
        SetStatus(Failure, "Please select a pack");
        return presets;
    }
    // The library's own id stands for no single instrument and is turned into the value for "no
    // instrument filter".
    const uint32_t instrument = mInstrumentId == static_cast<int32_t>(Table::kLibraryInstrumentId)
                                    ? Table::kNoInstrumentId
                                    : static_cast<uint32_t>(mInstrumentId);
    return browser.GetPresetIdsByPackAndType(2, mSelectedPack, 2, {}, instrument);
}

bool SoundDesigner::IsTaskBusy() const
{
    // Read once, so that both comparisons judge the same state.
    const int32_t state = taskState.load();
    return state == Running || state == CancelRequested;
}

// Starts a task only from Idle. While one is running the caller gets the busy notice; after a
// cancel or an end the call does nothing until the state is back at Idle.
void SoundDesigner::RunTask(std::function<void()> task)
{
    switch (taskState.load())
    {
    case Idle:
        break;
    case Running:
        SetStatus(Notice, kBusyText);
        NotifyStateChanged();
        return;
    default:
        return;
    }
    if (mTaskThread)
    {
        // The body stores Finished just before the thread leaves, so the old thread may still be
        // on its way out and must be joined before it is deleted.
        mTaskThread->waitForThreadToExit(-1);
        mTaskThread.reset();
    }
    progress.store(0.0);
    // Stored before the thread starts. Done afterwards, it could overwrite the Finished of a very
    // short task and leave the core busy for good.
    taskState.store(Running);
    NotifyStateChanged();
    mTaskThread = std::make_unique<TaskThread>([this, task = std::move(task)] {
        // An exception leaving a thread's body would end the program. Here it becomes a status
        // text, and Finished is reached on each way out.
        try
        {
            task();
        }
        catch (const std::exception& error)
        {
            SetStatus(Failure, error.what());
        }
        catch (...)
        {
            SetStatus(Failure, "The task failed");
        }
        taskState.store(Finished);
    });
    if (!mTaskThread->startThread())
    {
        mTaskThread.reset();
        SetStatus(Failure, "The task could not be started");
        // No body will run to store this, so it is done here.
        taskState.store(Finished);
    }
}

void SoundDesigner::CancelTask()
{
    int32_t running = Running;
    // The exchange succeeds only from Running, so a task that finished a moment earlier keeps its
    // Finished state.
    if (taskState.compare_exchange_strong(running, CancelRequested) && mTaskThread)
        mTaskThread->signalThreadShouldExit();
}

// Checks the selected pack preset by preset and publishes the findings as it goes. Each round
// finds the file, validates it into two local lists, merges those into the shared ones and moves
// the progress on.
void SoundDesigner::ValidatePack()
{
    std::string pack;
    std::vector<PresetDataId> presets;
    std::string folder;
    {
        MessageLock lock(taskState);
        if (!lock)
        {
            progress.store(1.0);
            SetStatus(Notice, "Validation cancelled");
            return;
        }
        // The pack name and the folder are copied here, so the whole run uses the same values even
        // if another pack is selected meanwhile.
        pack = mSelectedPack;
        folder = PresetsFolder();
        SetStatus(Notice, "Validating Pack " + pack);
        {
            // The old findings go before the presets are listed, so a run that stops early does
            // not show those of an earlier pack.
            std::lock_guard<std::mutex> results(mValidationLock);
            mErrors = PresetValidator(folder);
            mWarnings = PresetValidator(folder);
        }
        presets = GetPackPresets();
    }
    if (presets.empty())
        return;

    // The sample check runs in the middle of a validation and takes its own MessageLock; when
    // access is refused, it is skipped.
    PresetFileValidator validator(
        PresetBrowser::PresetTypes::InstrumentTypes(), PresetBrowser::PresetTypes::InstrumentCharacteristicTypes(),
        mSpellChecker.get(), [this](PresetValidator& errors, const PresetData& preset, int32_t index) {
            MessageLock lock(taskState);
            if (lock && mPresetManager != nullptr)
                mPresetManager->CheckPresetSamples(errors, preset, index);
        });
    // The presets share three quarters of the bar, 0.25 each for three presets; the end of the run
    // sets it to 1. The division is reached only with at least one preset.
    const double step = 0.75 / static_cast<double>(presets.size());
    // The checks fill these lists without holding mValidationLock, which is then needed only for
    // the short merge.
    PresetValidator errors(folder);
    PresetValidator warnings(folder);
    for (std::size_t i = 0; i < presets.size(); ++i)
    {
        const PresetDataId& id = presets[i];
        std::string path;
        {
            // Held just to find the path, so that the message thread stays free while the file is
            // read and checked.
            MessageLock lock(taskState);
            if (lock && taskState.load() != CancelRequested)
            {
                PresetBrowser::PresetBrowserController& browser = Browser(mPresetManager);
                path = ResolveRowPath(browser, browser.FindPresetFilePath(id, true));
            }
        }
        // A refused lock leaves path empty; this test ends the run before such a path would be
        // validated. Findings already merged stay in the lists.
        if (taskState.load() == CancelRequested)
        {
            progress.store(1.0);
            SetStatus(Notice, "Validation cancelled");
            return;
        }
        // The position in the list becomes the findings' index, which later links the errors and
        // warnings of one preset.
        const bool read = validator.Validate(path, pack, static_cast<int32_t>(i), errors, warnings, nullptr, &id);
        // The finding of an unreadable preset holds its label, which the status repeats.
        std::string unreadable;
        // Must come before the merge, which empties the local lists. They hold only this preset's
        // findings, so the last one of the kind is the right one.
        if (const auto found = errors.GetResults().find(Kinds::kUnreadablePresetData);
            !read && found != errors.GetResults().end() && !found->second.empty())
            unreadable = found->second.back().message;
        {
            std::lock_guard<std::mutex> results(mValidationLock);
            Append(mErrors, errors, path);
            Append(mWarnings, warnings, path);
        }
        if (!read)
            SetStatus(Failure, "Can't read " + unreadable);
        progress.store(progress.load() + step);
    }
    progress.store(1.0);
    bool valid = false;
    {
        std::lock_guard<std::mutex> results(mValidationLock);
        // Warnings count as well: one finding of either sort makes the pack not valid.
        valid = mErrors.IsEmpty() && mWarnings.IsEmpty();
    }
    if (valid)
        SetStatus(Success, pack + " is valid !");
    else
        SetStatus(Notice, pack + " is not valid");
}

void SoundDesigner::SelectPackPresets()
{
    // Listed before the old selection is cleared, so a refused lock or an exception leaves that
    // selection as it was.
    std::vector<PresetDataId> presets;
    {
        MessageLock lock(taskState);
        if (!lock)
        {
            progress.store(1.0);
            SetStatus(Notice, "Selection cancelled");
            return;
        }
        presets = GetPackPresets();
    }
    {
        std::lock_guard<std::mutex> results(mValidationLock);
        selection.clear();
    }
    // The empty case avoids a division by zero.
    const double step = presets.empty() ? 0.0 : 0.75 / static_cast<double>(presets.size());
    for (PresetDataId& id : presets)
    {
        // A cancel keeps the presets selected so far.
        if (taskState.load() == CancelRequested)
        {
            progress.store(1.0);
            SetStatus(Notice, "Selection cancelled");
            return;
        }
        {
            std::lock_guard<std::mutex> results(mValidationLock);
            selection.push_back(std::move(id));
        }
        progress.store(progress.load() + step);
    }
}

// Runs fn at once on the calling thread, with access to message-thread state. False means fn was
// not run; its exceptions pass through after the access is released.
bool SoundDesigner::WithMessageThread(const std::function<void()>& fn)
{
    MessageLock lock(taskState);
    if (!lock)
        return false;
    fn();
    return true;
}

// Empty when access was refused, so callers have to test the path before they use it.
std::string SoundDesigner::FindPresetFile(const PresetDataId& id)
{
    std::string path;
    WithMessageThread([&] {
        PresetBrowser::PresetBrowserController& browser = Browser(mPresetManager);
        path = ResolveRowPath(browser, browser.FindPresetFilePath(id, true));
    });
    return path;
}

bool SoundDesigner::ReadListedPreset(const PresetDataId& id, PresetData& record, std::string* path)
{
    const std::string file = FindPresetFile(id);
    // Handed out even when the read fails, so the caller can name the file.
    if (path != nullptr)
        *path = file;
    return !file.empty() && PresetData::ReadPresetFile(file, record, PresetData::kNormalize);
}

// Saves first and deletes last, so a failure at any step before that leaves the old file in place.
// An empty oldPath means that there is nothing to replace.
bool SoundDesigner::ReplacePreset(const std::string& oldPath, const PresetData& record)
{
    // A changed name or pack that another preset of the library already has: saving would
    // write over that preset.
    bool taken = false;
    WithMessageThread([&] {
        PresetBrowser::PresetBrowserController& browser = Browser(mPresetManager);
        const std::string other = ResolveRowPath(browser, browser.FindPresetFilePath(record.mId, true));
        std::error_code error;
        // Finding the preset's own old file under this identity is the ordinary case of an
        // unchanged name and is no conflict.
        taken = !other.empty() && fs::exists(other, error) && (oldPath.empty() || !SameFile(oldPath, other));
    });
    if (taken)
    {
        CLog::GetInstance()->Log("preset", CLog::kError, "Not saved: another preset is named ", record.mId.mName);
        return false;
    }
    if (!SavePreset(record))
    {
        CLog::GetInstance()->Log("preset", CLog::kError, "Could not save ", record.mId.mName, ": ", oldPath, " stays");
        return false;
    }
    // Where the save landed, as the library indexed it: the old preset goes only when that is
    // another file that exists.
    WithMessageThread([&] {
        PresetBrowser::PresetBrowserController& browser = Browser(mPresetManager);
        const std::string saved = ResolveRowPath(browser, browser.FindPresetFilePath(record.mId, true));
        std::error_code error;
        // Each condition protects the old file: it stays unless the new one is known to exist and
        // to be a different file.
        if (oldPath.empty() || saved.empty() || !fs::exists(saved, error) || !fs::exists(oldPath, error) ||
            SameFile(oldPath, saved))
            return;
        if (!browser.DeletePresetByPath(oldPath))
            CLog::GetInstance()->Log("preset", CLog::kError, "The replaced preset's old file ", oldPath, " stays");
        const fs::path folder = fs::path(oldPath).parent_path();
        // The pack folder goes only once it is empty, and remove does not delete a folder with
        // content.
        if (fs::is_directory(folder, error) && fs::is_empty(folder, error))
            fs::remove(folder, error);
    });
    return true;
}

std::string SoundDesigner::PathInFolder(const std::string& folder, const std::string& name)
{
    // The name is made into a single path component and the joined path is still checked to lie
    // inside the folder; an empty result means that no usable path came out.
    const std::string component = Preset::PresetPath::MakeSafeComponent(name);
    if (folder.empty() || component.empty())
        return {};
    const std::string path = (fs::path(folder) / component).string();
    return Preset::PresetPath::IsInside(folder, path) ? path : std::string();
}

// Returns whether there was a failure to report. With none the status is left alone, so the caller
// can set its own; 1 gives "1 preset", 2 gives "2 presets".
bool SoundDesigner::ReportSaveFailures(int32_t failures)
{
    if (failures == 0)
        return false;
    SetStatus(Failure, "Error when saving " + std::to_string(failures) +
                           (failures == 1 ? " preset" : " presets") + ": the originals are kept");
    return true;
}

bool SoundDesigner::SavePreset(const PresetData& record)
{
    MessageLock lock(taskState);
    if (!lock || mPresetManager == nullptr)
        return false;
    // The lock above is held through the whole save. It is also what makes a save fail once the
    // running task has been cancelled.
    return mPresetManager->SavePresetOfSlot(record, 0, true, true);
}

bool SoundDesigner::FixResult(ValidationResult& result, bool report)
{
    // A running task writes to the same lists, so nothing is fixed until it has ended.
    if (IsTaskBusy())
    {
        SetStatus(Notice, kBusyText);
        NotifyStateChanged();
        return false;
    }
    // Copied now, because result may live in one of the lists and be erased before the name is
    // used in the status.
    const std::string name = result.preset.mId.mName;
    bool saved = false;
    try
    {
        // Fetched before the save: without a manager this throws while nothing has been written
        // yet.
        PresetBrowser::PresetBrowserController& browser = Browser(mPresetManager);
        saved = SavePreset(result.preset);
        std::error_code error;
        const std::string old = result.validatedPath;
        // The old file goes only once the new one is written, and only when it is another file.
        if (saved && !old.empty() && fs::exists(old, error) && fs::exists(result.path, error) &&
            !SameFile(old, result.path))
        {
            if (!browser.DeletePresetByPath(old))
                CLog::GetInstance()->Log("preset", CLog::kError, "The fixed preset's old file ", old, " stays");
            const fs::path folder = fs::path(old).parent_path();
            if (fs::is_directory(folder, error) && fs::is_empty(folder, error))
                fs::remove(folder, error);
        }
        if (saved)
        {
            // A copy is needed, since the first call may erase the finding that result refers to
            // and the second still has to read it.
            const ValidationResult fixed = result;
            mWarnings.OnResultFixed(fixed);
            mErrors.OnResultFixed(fixed);
        }
        // Done after a failed save as well, so the browser's view follows the library in both
        // cases.
        browser.PurgeUnusedEntries(true);
        browser.Refilter(false);
        browser.RefreshResults(true, false);
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance()->Log("preset", CLog::kError, "Fixing ", name, ": ", error.what());
    }
    // A caller that passes false sets its own status; the busy answer at the top is given
    // regardless.
    if (report)
    {
        if (saved)
            SetStatus(Success, "Fixed " + name);
        else
            SetStatus(Failure, "Error when trying to fix " + name);
        NotifyStateChanged();
    }
    return saved;
}

// Corrects the finding's copy of the preset according to its kind and, where name, pack or factory
// flag change, rebuilds the path. For the texts that are checked again, the result says whether
// the rule is now met. Nothing is written until FixResult is called.
bool SoundDesigner::AutoFixResult(ValidationResult& result)
{
    PresetData& preset = result.preset;
    PresetDataId& id = preset.mId;
    // Both are parts of the path, so without them no target file can be named.
    if (id.mName.empty() || id.mPack.empty())
        return false;
    // The path is rebuilt from the whole identity: cutting it at the old name's first
    // occurrence breaks when the name also appears in the pack or a folder above.
    const auto rebuildPath = [&] { result.path = mErrors.MakePresetPath(id); };
    switch (result.kind)
    {
    case Kinds::kCommentCapital:
        if (id.mComment.empty())
            return false;
        id.mComment.front() = Upper(id.mComment.front());
        // Raising the first character does nothing for a sign or a blank, so the outcome is
        // tested. A leading digit is accepted, as is ".IN" for instrument 26.
        return IsUpperLetter(id.mComment.front()) || IsDigit(id.mComment.front()) ||
               (id.mInstrumentId == 26 && id.mComment.starts_with(".IN"));
    case Kinds::kCommentFullStop:
        // Blanks go first, so that "Warm pad  " ends as "Warm pad." with no gap before the full
        // stop.
        while (!id.mComment.empty() && IsSpace(id.mComment.back()))
            id.mComment.pop_back();
        id.mComment += ".";
        return true;
    case Kinds::kNameOpeningParenthesis:
        ReplaceAll(id.mName, "( ", "(");
        rebuildPath();
        // One pass can leave a blank when there were several after the parenthesis; the search
        // then reports the name as not corrected.
        return id.mName.find("( ") == std::string::npos;
    case Kinds::kNameClosingParenthesis:
        ReplaceAll(id.mName, " )", ")");
        rebuildPath();
        return id.mName.find(" )") == std::string::npos;
    case Kinds::kNameUnderscore:
        std::replace(id.mName.begin(), id.mName.end(), '_', ' ');
        rebuildPath();
        return true;
    case Kinds::kNameWordCapital:
        id.mName = TitleCase(id.mName);
        rebuildPath();
        return TitleCasePasses(id.mName);
    case Kinds::kPackUnderscore:
        std::replace(id.mPack.begin(), id.mPack.end(), '_', ' ');
        // Underscores at the ends have just become blanks: "_Night_" turns into " Night " and then
        // "Night".
        Trim(id.mPack);
        rebuildPath();
        return id.mPack.find('_') == std::string::npos;
    case Kinds::kInvalidVariation:
        for (uint32_t part = 0; part <= 2; ++part)
        {
            if (!preset.CheckVariation(part))
            {
                preset.ComputePartVariantIndex(part);
                break;
            }
        }
        return true;
    case Kinds::kNotFactory:
        if (!id.mIsFactory)
        {
            // The path has a different folder for factory and user presets, so it changes along
            // with the flag.
            id.mIsFactory = true;
            rebuildPath();
        }
        return true;
    case Kinds::kFavorite:
        // The favourite flag is not followed by a rebuild, so the preset is saved under the path
        // it already has.
        id.mIsFavorite = false;
        return true;
    case Kinds::kPackWordCapital:
        id.mPack = TitleCase(id.mPack);
        rebuildPath();
        return TitleCasePasses(id.mPack);
    default:
        return true;
    }
}
}
