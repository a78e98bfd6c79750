/*
 * Keeps the open tutorial as an XML document plus a list of steps that point to elements of that
 * document. OpenTuto replaces document, steps and current index together; adding, deleting and
 * moving a step changes both list and tree, and SaveTuto writes the steps into their elements
 * before the file is saved. SelectStepComponents turns the current step's names into component
 * pointers, which UpdateHighlights and clicks light or put out and onSmartComponentDeleted drops.
 * The file helpers hand back a reason, which Fail logs, stores and shows through the observers.
 */
#include "vezivarozedora/src/Tutorials/tutoeditor/TutoEditorController.h"

#include "basictools/CLog.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/Tutorials/TutoZoneSelection.h"
#include "vezivarozedora/src/Tutorials/TutorialAction.h"
#include "vezivarozedora/src/Tutorials/tutoeditor/MakeTimestamp.h"
#include "vezivarozedora/src/Tutorials/tutoeditor/TutoCompObserver.h"
#include "vezivarozedora/src/SpellCheck/SpellChecker.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "ziptool/src/ZipFile.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>

namespace fs = std::filesystem;

namespace Velmora::VeziVarozedOra::TutoEditor
{
namespace
{
constexpr const char* kChannel = "gui";
constexpr uint32_t kOwnInstrumentId = 6;
constexpr const char* kSpellMarks = "?,;:!+&-;.";

// A temporary name in the same folder as path, so that the later rename stays on one file system.
// Process id and counter keep two writers of the same target apart: "a.xml" becomes, say,
// "a.xml.part812-0", then "a.xml.part812-1".
std::string Sibling(const std::string& path)
{
    static std::atomic<unsigned> counter{0};
    return path + ".part" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
}

// Empty when the name can be a file name in the tutorial folder, else why not.
std::string UnsafeNameReason(const std::string& name)
{
    if (name.empty())
        return "A tutorial needs a name.";
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos)
        return "A tutorial name cannot hold \"/\" or \"\\\".";
    // Refused anywhere in the name, so "a..b" fails as well as "..".
    if (name.find("..") != std::string::npos)
        return "A tutorial name cannot hold \"..\".";
    // The cast matters where char is signed: the UTF-8 bytes of an accented letter, such as 0xC3,
    // would be negative there and count as below 0x20.
    if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
        return "A tutorial name cannot hold control characters.";
    return {};
}

// Replaces what bytes held, but leaves it alone when the file cannot be opened.
bool ReadBytes(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return !in.bad();
}

// Written beside the target and renamed over it, so the target is whole or as before.
bool WriteBytes(const std::string& path, const std::string& bytes, std::string& reason)
{
    const std::string part = Sibling(path);
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << bytes;
        // Closed before the test, because buffered bytes may reach the disk only now and a full
        // disk would show up here.
        out.close();
        if (!out)
        {
            std::error_code ignored;
            fs::remove(part, ignored);
            reason = "Cannot write " + path + ".";
            return false;
        }
    }
    std::error_code error;
    fs::rename(part, path, error);
    if (error)
    {
        fs::remove(part, error);
        reason = "Cannot write " + path + ".";
        return false;
    }
    return true;
}

// Reads the whole source before the target is touched, so a source that cannot be opened leaves an
// existing target as it was.
bool CopyReplacing(const std::string& from, const std::string& to, std::string& reason)
{
    std::string bytes;
    if (!ReadBytes(from, bytes))
    {
        reason = "Cannot read " + from + ".";
        return false;
    }
    return WriteBytes(to, bytes, reason);
}

bool CreateFolders(const std::string& folder, std::string& reason)
{
    std::error_code error;
    fs::create_directories(folder, error);
    // create_directories returns false for a folder that already exists, so its result says
    // nothing about failure; the error code and the check afterwards decide.
    if (error || !fs::is_directory(folder, error))
    {
        reason = "Cannot create the folder " + folder + ".";
        return false;
    }
    return true;
}

// The folder's files and sub-folders with names relative to it ("presets/" for a folder).
bool ZipFolder(const std::string& folder, const std::string& archive, std::string& reason)
{
    std::vector<fs::path> entries;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error))
        entries.push_back(it->path());
    if (error)
    {
        reason = "Cannot read the folder " + folder + ".";
        return false;
    }
    // Sorting puts a folder before its contents, "presets" before "presets/a", and makes the order
    // of entries independent of the file system.
    std::sort(entries.begin(), entries.end());
    zip::ZipFile zip;
    for (const fs::path& entry : entries)
    {
        std::string name = entry.lexically_relative(folder).generic_string();
        std::string bytes;
        // A folder becomes an entry with a trailing slash and no bytes, so an empty "presets/" is
        // still in the archive.
        if (fs::is_directory(entry, error))
            name += "/";
        else if (!ReadBytes(entry.string(), bytes))
        {
            reason = "Cannot read " + entry.string() + ".";
            return false;
        }
        std::istringstream input(bytes);
        if (!zip.AddFile(name, input))
        {
            reason = "Cannot add " + name + " to " + archive + ".";
            return false;
        }
    }
    // The archive is built in memory and goes to disk through WriteBytes, so a failure while
    // packing leaves no partial archive.
    std::ostringstream output(std::ios::binary);
    try
    {
        zip.WriteTo(output);
    }
    catch (const std::exception& failure)
    {
        reason = std::string("Cannot write ") + archive + ": " + failure.what();
        return false;
    }
    return WriteBytes(archive, output.str(), reason);
}

// Added without merging because add() would cut overlapping rectangles into pieces, and
// KeepOverlayZonesInCurrentStep would then read back other zones than the step had.
juce::RectangleList<int> ToRectangles(const std::vector<TutoStepZone>& zones)
{
    juce::RectangleList<int> list;
    for (const TutoStepZone& zone : zones)
        list.addWithoutMerging({zone.mX, zone.mY, zone.mW, zone.mH});
    return list;
}
}

// Starts with an empty document and no open tutorial; mRoot stays null until OpenTuto succeeds.
// The overlay is kept twice, the second time as its base class, so that onSmartComponentDeleted
// can compare addresses without converting a pointer to an object already being destroyed.
TutoEditorController::TutoEditorController(Preset::IPresetManager& presetManager, TutorialAction* tutoAction,
                                           TutoZoneSelection* zoneOverlay, DeclarativeUI::UIBuilder& registry)
    : ISmartComponentListener("Tuto Editor Listener"),
      SmartComponent("Tuto Editor"),
      mPresetManager(presetManager),
      mTutoAction(tutoAction),
      mZoneOverlay(zoneOverlay),
      mZoneOverlayBase(zoneOverlay),
      mRegistry(registry),
      mDocument(std::make_unique<Document>()),
      mPresetRelativeFolder("/" + Preset::InstrumentTable::GetInstrumentNameById(kOwnInstrumentId) + "/Tutorials"),
      mSpeller(SoundDesignManager::SpellChecker::CreateFromResources())
{
    // Told of the overlay's deletion even when the builder does not keep it.
    if (zoneOverlay != nullptr)
        SmartComponent::AddListener(zoneOverlay, this);
}

// Components can outlive the controller, so their highlights are put out while the lists still
// name them.
TutoEditorController::~TutoEditorController()
{
    SwitchEverythingOff();
    if (mZoneOverlay != nullptr)
        mZoneOverlay->setVisible(false);
    // The builder would go on telling a deleted listener about every click.
    if (mRegistry.GetGlobalComponentListener() == this)
        mRegistry.SetGlobalComponentListener(nullptr);
}

// Always returns false, so that a caller can write "return Fail(...)" or "work || Fail(reason)",
// where it runs only if the work failed. The observers refresh inside this call, so files and
// model must be back in a consistent state before it.
bool TutoEditorController::Fail(const std::string& reason)
{
    mLastError = reason;
    CLog::GetInstance()->Log(kChannel, CLog::kError, "Tutorials - ", reason);
    NotifyObservers();
    return false;
}

void TutoEditorController::RemoveObserver(TutoCompObserver* observer)
{
    mObservers.erase(std::remove(mObservers.begin(), mObservers.end(), observer), mObservers.end());
}

void TutoEditorController::NotifyObservers()
{
    // The loop walks mObservers itself, so a Refresh must not add or remove an observer: that
    // could invalidate the iteration.
    for (TutoCompObserver* observer : mObservers)
        observer->Refresh();
}

std::string TutoEditorController::GetPresetFolder() const
{
    // The relative folder starts with "/", so the two parts join without a separator.
    return mPresetManager.GetDataFolder() + mPresetRelativeFolder;
}

std::string TutoEditorController::TutorialFolder() const
{
    // Empty without a tutorial action; callers test for that before they build a path from it.
    return mTutoAction != nullptr ? mTutoAction->GetTutorialsFolder() : std::string();
}

void TutoEditorController::ShowZonesOfCurrentStep()
{
    if (mZoneOverlay == nullptr)
        return;
    const TutoStep* step = GetCurrentStep();
    // Without a current step the overlay gets an empty list, so the zones of a deleted step do not
    // stay on screen.
    mZoneOverlay->SetZones(step != nullptr ? ToRectangles(step->mZones) : juce::RectangleList<int>());
    mZoneOverlay->repaint();
}

// The reverse of ShowZonesOfCurrentStep. It has to run while mCurrent still names the step whose
// zones the overlay shows; after a change of step it would write them into the wrong one.
void TutoEditorController::KeepOverlayZonesInCurrentStep()
{
    TutoStep* step = GetCurrentStep();
    if (mZoneOverlay == nullptr || step == nullptr)
        return;
    step->mZones.clear();
    for (const juce::Rectangle<int>& zone : mZoneOverlay->GetZones())
        step->mZones.push_back({zone.getX(), zone.getY(), zone.getWidth(), zone.getHeight()});
}

// ---- Files ----

bool TutoEditorController::OpenTuto(const std::string& path)
{
    std::error_code error;
    if (!fs::exists(path, error))
        return Fail("There is no tutorial at " + path + ".");

    // Read into a document of its own: the open tutorial stays until all of this one is read.
    auto document = std::make_unique<Document>();
    std::string buffer;
    rapidxml::xml_node<char>* root = nullptr;
    std::vector<TutoStep> steps;
    try
    {
        root = xml_tools::GetRootNode(path, *document, buffer);
        if (root == nullptr)
            return Fail("The tutorial " + path + " has no \"rootnode\" element.");
        int id = 0;
        // Only "screen" elements become steps and use up an id. Other nodes are passed over but
        // stay in the document, so saving does not drop them.
        for (auto* child = root->first_node(); child != nullptr; child = child->next_sibling())
            if (child->type() == rapidxml::node_element && xml_tools::IsNamed(child, "screen"))
                steps.push_back(TutoStep::FromElement(id++, child, mZoneOverlay));
    }
    catch (const std::exception& failure)
    {
        return Fail("The tutorial " + path + " cannot be read: " + failure.what());
    }

    // From here on nothing returns a failure. The old highlights go out first, while mHighlighted
    // and mSignalRows still hold the old step's components; SelectStepComponents refills both
    // lists below.
    SwitchEverythingOff();
    mTutoPath = path;
    // Moving the unique_ptr leaves the document object at its address, so root and the element
    // pointers in steps remain valid.
    mDocument = std::move(document);
    mBuffer = std::move(buffer);
    mRoot = root;
    mSteps = std::move(steps);
    mCurrent = 0;
    mSignalRows.clear();
    // The position in the player's list has to fit a uint8_t, with 255 kept for "not found". The
    // loop therefore ends after index 254, and a tutorial further down counts as not in the list.
    mTutoIndex = kNotInList;
    if (mTutoAction != nullptr)
    {
        const std::vector<Tutorial>& tutorials = mTutoAction->GetTutorials();
        for (std::size_t i = 0; i < tutorials.size() && i < kNotInList; ++i)
            if (tutorials[i].mPath == path)
            {
                mTutoIndex = static_cast<uint8_t>(i);
                break;
            }
    }
    mIsOpen = true;
    mLastError.clear();
    ShowZonesOfCurrentStep();
    SelectStepComponents();
    NotifyObservers();
    return true;
}

// With no file at the path it returns false without calling Fail, so mLastError is unchanged; only
// a failed write is reported. Callers that need to tell the two apart check the file first, as
// CreateTuto does.
bool TutoEditorController::SaveTuto()
{
    std::error_code error;
    if (mTutoPath.empty() || !fs::exists(mTutoPath, error))
        return false;
    // Step edits live in mSteps until now; the document is what gets saved, so each step has to be
    // written into its element first.
    for (TutoStep& step : mSteps)
        step.WriteToElement(*mDocument);
    if (!xml_tools::SaveFile(mTutoPath, mDocument.get()))
        return Fail("Cannot save the tutorial " + mTutoPath + ".");
    return true;
}

// Checks everything about the name and folder before it saves or writes anything. The order after
// that is save the open tutorial, write the new file, reload the player's list, open. OpenTuto
// looks its index up in that list, so the reload has to come before it.
bool TutoEditorController::CreateTuto(const std::string& name, bool duplicate)
{
    const std::string folder = TutorialFolder();
    std::error_code error;
    if (mTutoAction == nullptr || folder.empty() || !fs::is_directory(folder, error))
        return Fail("There is no tutorial folder to create a tutorial in.");
    if (const std::string unsafe = UnsafeNameReason(name); !unsafe.empty())
        return Fail(unsafe);
    const std::string path = folder + "/" + name + ".xml";
    // exists() follows links and is false for a link whose target is gone; is_symlink() catches
    // that case, so such a name counts as taken too.
    if (fs::exists(path, error) || fs::is_symlink(path, error))
        return Fail(kNameTaken);

    // The open tutorial is saved first: opening the new one replaces it.
    const bool openFile = mIsOpen && fs::exists(mTutoPath, error);
    // SaveTuto has already reported the reason, as the file is known to exist here.
    if (openFile && !SaveTuto())
        return false;
    std::string text = kNewTutorialText;
    // A copy is taken from the file just saved, so it includes the latest edits. With duplicate
    // set but no tutorial open, the new-file text is used.
    if (duplicate && mIsOpen && (!openFile || !ReadBytes(mTutoPath, text)))
        return Fail("Cannot copy the tutorial " + mTutoPath + ".");
    std::string reason;
    if (!WriteBytes(path, text, reason))
        return Fail(reason);
    mTutoAction->ReloadTutos(nullptr);
    return OpenTuto(path);
}

// A file that is already gone counts as deleted; only a removal that fails keeps the tutorial
// open.
bool TutoEditorController::DeleteTuto()
{
    std::error_code error;
    if (!mTutoPath.empty() && fs::exists(mTutoPath, error) && !fs::remove(mTutoPath, error))
        return Fail("Cannot delete the tutorial " + mTutoPath + ".");
    // Has to come before the lists are cleared, since it finds the lit components through them.
    SwitchEverythingOff();
    // The steps go before the document is replaced below, because their elements belong to it.
    mSteps.clear();
    mCurrent = 0;
    mHighlighted.clear();
    mSignalRows.clear();
    mTutoPath.clear();
    mTutoIndex = 0;
    mDocument = std::make_unique<Document>();
    mBuffer.clear();
    mRoot = nullptr;
    mIsOpen = false;
    mLastError.clear();
    NotifyObservers();
    return true;
}

// Copies files, not the model, so the open tutorial is saved first. The single export replaces a
// file of the same name in folder; the full one builds a stamped folder, packs it, and leaves both
// folder and ZIP.
bool TutoEditorController::ExportTutos(const std::string& folder, bool all)
{
    SaveTuto();
    std::string reason;
    std::error_code error;
    if (!all)
    {
        // Also catches kNotInList: 255 is beyond the end of a list of, say, 12 tutorials.
        if (mTutoAction == nullptr || mTutoIndex >= mTutoAction->GetTutorials().size())
            return Fail("The open tutorial is not in the tutorial list.");
        const std::string target = folder + "/" + mTutoAction->GetTutorials()[mTutoIndex].mName + ".xml";
        return CopyReplacing(mTutoPath, target, reason) || Fail(reason);
    }

    const std::string base = folder + "/export_tutorials_" + MakeTimestamp();
    // Taken before the folder is created, because undo depends on it: a folder this call made is
    // removed whole, while in one that was there before only the files in written go.
    const bool existed = fs::exists(base, error);
    std::vector<std::string> written;
    const auto undo = [&](const std::string& why) {
        // Nothing of a failed export stays behind.
        if (!existed)
            fs::remove_all(base, error);
        else
            for (const std::string& file : written)
                fs::remove(file, error);
        return Fail(why);
    };
    // Creates base and its "presets" folder in one call, so the ZIP has a "presets/" entry even
    // without a single preset.
    if (!CreateFolders(base + "/presets", reason))
        return undo(reason);
    if (mTutoAction != nullptr)
        for (const Tutorial& tutorial : mTutoAction->GetTutorials())
        {
            const std::string target = base + "/" + tutorial.mName + ".xml";
            if (!CopyReplacing(tutorial.mPath, target, reason))
                return undo(reason);
            written.push_back(target);
        }
    const std::string presets = GetPresetFolder();
    if (fs::is_directory(presets, error))
        for (const fs::directory_entry& entry : fs::directory_iterator(presets, error))
        {
            if (!entry.is_regular_file(error))
                continue;
            const std::string target = base + "/presets/" + entry.path().filename().string();
            if (!CopyReplacing(entry.path().string(), target, reason))
                return undo(reason);
            written.push_back(target);
        }
    // The archive lies beside base, not in it, so it cannot end up packing itself.
    if (!ZipFolder(base, base + ".zip", reason))
        return undo(reason);
    mLastError.clear();
    return true;
}

bool TutoEditorController::BackupTutorials()
{
    // Cleared first, so that after a failure or a run with nothing to move the getter does not
    // return the folder of an earlier backup.
    mLastBackupFolder.clear();
    const std::string folder = TutorialFolder();
    std::error_code error;
    if (mTutoAction == nullptr || folder.empty())
        return Fail("There is no tutorial folder to back up.");
    std::string reason;
    // A missing folder is created and counts as success with nothing moved, so the last backup
    // folder stays empty.
    if (!fs::is_directory(folder, error))
        return CreateFolders(folder, reason) || Fail(reason);

    std::vector<fs::path> files;
    bool anyXml = false;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
    {
        if (entry.is_directory(error))
            continue;
        // Every entry that is not a folder is moved, whatever its extension; anyXml only decides
        // whether there is a backup at all. A folder with just "notes.txt" is left alone.
        files.push_back(entry.path());
        anyXml = anyXml || (entry.is_regular_file(error) && entry.path().extension() == ".xml");
    }
    if (error)
        return Fail("Cannot read the tutorial folder " + folder + ".");
    if (!anyXml)
        return true;

    const fs::path backup = fs::path(folder).lexically_normal().parent_path() / ("tutorials_backup_" + MakeTimestamp());
    const bool existed = fs::exists(backup, error);
    if (!CreateFolders(backup.string(), reason))
        return Fail(reason);
    // Copied first, deleted only when every copy is there; any failure puts things back.
    std::vector<fs::path> copied;
    std::vector<fs::path> deleted;
    const auto undo = [&](const std::string& why) {
        // Order matters: the deleted originals are restored from the backup before the copies
        // there are removed. The other way round they would be lost.
        for (const fs::path& file : deleted)
            fs::copy_file(backup / file.filename(), file, fs::copy_options::none, error);
        for (const fs::path& file : copied)
            fs::remove(file, error);
        if (!existed)
            fs::remove_all(backup, error);
        return Fail(why);
    };
    for (const fs::path& file : files)
    {
        const fs::path target = backup / file.filename();
        // copy_options::none makes an existing target an error, so a file already in a backup
        // folder of the same stamp is not overwritten.
        if (!fs::copy_file(file, target, fs::copy_options::none, error) || error)
            return undo("Cannot copy " + file.string() + " into " + backup.string() + ".");
        copied.push_back(target);
    }
    for (const fs::path& file : files)
    {
        // remove() returns false without an error when the file was no longer there; that counts
        // as a failure too.
        if (!fs::remove(file, error) || error)
            return undo("Cannot move " + file.string() + " into " + backup.string() + ".");
        deleted.push_back(file);
    }
    mLastBackupFolder = backup.string();
    mLastError.clear();
    return true;
}

// ---- Steps ----

void TutoEditorController::AddStep()
{
    if (!mIsOpen || mRoot == nullptr)
        return;
    int id = 0;
    // One above the highest id, so ids stay unique after a deletion: with steps 0, 1 and 3 the new
    // one gets 4. An id is therefore not a position.
    for (const TutoStep& step : mSteps)
        id = std::max(id, step.mId + 1);
    TutoStep step = TutoStep::NewStep(id, *mDocument, mZoneOverlay);
    const std::size_t at = mSteps.empty() ? 0 : mCurrent + 1;
    // Fetched before std::move, since the step must not be read after it has been moved from.
    rapidxml::xml_node<char>* element = step.mElement;
    mSteps.insert(mSteps.begin() + static_cast<std::ptrdiff_t>(std::min(at, mSteps.size())), std::move(step));
    mCurrent = std::min(at, mSteps.size() - 1);
    // The element goes in front of the next step's element, so the order in the document follows
    // mSteps; a last step is appended. With steps A and B and A current, the new step gets index 1
    // and its element goes before B's.
    if (mCurrent + 1 < mSteps.size())
        mRoot->insert_node(mSteps[mCurrent + 1].mElement, element);
    else
        mRoot->append_node(element);
    ShowZonesOfCurrentStep();
    NotifyObservers();
    SelectStepComponents();
}

void TutoEditorController::DeleteStep(int id)
{
    const auto found = std::find_if(mSteps.begin(), mSteps.end(), [id](const TutoStep& s) { return s.mId == id; });
    if (found == mSteps.end())
        return;
    const std::size_t index = static_cast<std::size_t>(found - mSteps.begin());
    // remove_node needs a child of exactly this node, hence the parent test.
    if (mRoot != nullptr && found->mElement != nullptr && found->mElement->parent() == mRoot)
        mRoot->remove_node(found->mElement);
    mSteps.erase(found);
    // Keeps mCurrent on the same step, or on the one before if that step was deleted. With
    // mCurrent 2, deleting index 0 gives 1, deleting index 2 also gives 1, and deleting index 3
    // leaves 2. Deleting the current first step keeps 0, which names its successor or, in an empty
    // list, no step.
    if (index == mCurrent)
        mCurrent = index == 0 ? 0 : index - 1;
    else if (index < mCurrent)
        --mCurrent;
    NotifyObservers();
    SelectStepComponents();
    ShowZonesOfCurrentStep();
}

void TutoEditorController::SelectStep(int id)
{
    const auto found = std::find_if(mSteps.begin(), mSteps.end(), [id](const TutoStep& s) { return s.mId == id; });
    if (found == mSteps.end())
        return;
    // The overlay still shows the zones of the step being left, so they are stored before mCurrent
    // changes and the overlay is refilled.
    KeepOverlayZonesInCurrentStep();
    mCurrent = static_cast<std::size_t>(found - mSteps.begin());
    ShowZonesOfCurrentStep();
    SelectStepComponents();
    NotifyObservers();
}

// Exchanges the places of two neighbouring steps' elements; elements between them stay.
void TutoEditorController::SwapWithNext(std::size_t index)
{
    // index + 1 must be a valid step; both callers check this.
    rapidxml::xml_node<char>* first = mSteps[index].mElement;
    rapidxml::xml_node<char>* second = mSteps[index + 1].mElement;
    if (mRoot != nullptr && first != nullptr && second != nullptr)
    {
        // Read before second is taken out, as its sibling link is valid only while it has a
        // parent. For A, x, B, y: B goes before A, giving B, A, x, y; then A is taken out and put
        // before y, giving B, x, A, y.
        rapidxml::xml_node<char>* afterSecond = second->next_sibling();
        mRoot->remove_node(second);
        mRoot->insert_node(first, second);
        if (afterSecond != first)
        {
            mRoot->remove_node(first);
            if (afterSecond != nullptr)
                mRoot->insert_node(afterSecond, first);
            else
                mRoot->append_node(first);
        }
    }
    std::swap(mSteps[index], mSteps[index + 1]);
}

void TutoEditorController::MoveStepUp()
{
    if (mCurrent == 0 || mCurrent >= mSteps.size())
        return;
    SwapWithNext(mCurrent - 1);
    // mCurrent follows the moved step: from index 2 it swaps with index 1 and stays current there.
    --mCurrent;
    NotifyObservers();
    SelectStepComponents();
}

void TutoEditorController::MoveStepDown()
{
    // Written as a sum because size() - 1 would wrap round to a huge value for an empty list.
    if (mCurrent + 1 >= mSteps.size())
        return;
    SwapWithNext(mCurrent);
    ++mCurrent;
    NotifyObservers();
    SelectStepComponents();
}

void TutoEditorController::RemoveText(std::size_t index)
{
    TutoStep* step = GetCurrentStep();
    if (step == nullptr || index >= step->mTexts.size())
        return;
    step->mTexts.erase(step->mTexts.begin() + static_cast<std::ptrdiff_t>(index));
    NotifyObservers();
    SelectStepComponents();
}

// Lets the preset manager write a temporary file, copies that into the preset folder and stores
// the relative path in the step. The temporary file is removed on every way out once it has been
// written.
bool TutoEditorController::SaveStepPreset()
{
    TutoStep* step = GetCurrentStep();
    if (!mIsOpen || step == nullptr)
        return Fail("There is no step to save a preset for.");
    std::string temporary;
    if (!mPresetManager.WriteCurrentPresetToTempFile(temporary))
        return Fail("The current preset could not be written.");
    std::error_code error;
    const auto dropTemporary = [&] { fs::remove(temporary, error); };
    std::string reason;
    const std::string folder = GetPresetFolder();
    if (!CreateFolders(folder, reason))
    {
        dropTemporary();
        return Fail(reason);
    }
    // Built from the position, not from the step's id: "Intro.xml" with mCurrent 1 gives
    // "Intro_Step2".
    const std::string name = fs::path(mTutoPath).stem().string() + "_Step" + std::to_string(mCurrent + 1);
    // The old preset is replaced only by a complete new one.
    const bool written = CopyReplacing(temporary, folder + "/" + name, reason);
    dropTemporary();
    if (!written)
        return Fail(reason);
    // The step gets the path below the data folder, not the full one, so it does not depend on
    // where that folder is.
    step->SetPreset(mPresetRelativeFolder + "/" + name, *mDocument);
    mLastError.clear();
    NotifyObservers();
    return true;
}

void TutoEditorController::CheckSpell(const std::string& text)
{
    if (mSpeller == nullptr)
        return;
    std::istringstream words(text);
    std::string word;
    while (words >> word)
    {
        // back() is valid here because >> never delivers an empty word. A mark standing alone,
        // such as "-", is empty after pop_back and is skipped below.
        if (std::string_view(kSpellMarks).find(word.back()) != std::string_view::npos)
            word.pop_back();
        if (word.empty() || mSpeller->Spell(word))
            continue;
        std::string line = word + " -> ";
        for (const std::string& suggestion : mSpeller->Suggest(word))
            line += suggestion + " ";
        mSpellWarnings.push_back(std::move(line));
    }
}

// ---- Highlights and signals ----

void TutoEditorController::SetHighlight(DeclarativeUI::SmartComponent* component, bool on)
{
    if (component == nullptr)
        return;
    component->SetDebugHighlight(on);
    component->repaint();
}

// Leaves both lists as they are, so it has to be called before they are cleared or refilled.
void TutoEditorController::SwitchEverythingOff()
{
    for (DeclarativeUI::SmartComponent* component : mHighlighted)
        SetHighlight(component, false);
    for (const auto& [row, signal] : mSignalRows)
        SetHighlight(signal.mComponent, false);
}

// Rebuilds both lists from the names in the current step; it lights nothing itself, which is left
// to UpdateHighlights. A name the registry does not find is left out here but stays in the step.
void TutoEditorController::SelectStepComponents()
{
    mHighlighted.clear();
    mSignalRows.clear();
    const TutoStep* step = GetCurrentStep();
    if (step == nullptr)
        return;
    for (const std::vector<std::string>* names : {&step->mComponents, &step->mListeners})
        for (const std::string& name : *names)
            if (DeclarativeUI::SmartComponent* component = mRegistry.GetComponent(name))
                if (std::find(mHighlighted.begin(), mHighlighted.end(), component) == mHighlighted.end())
                    mHighlighted.push_back(component);
    // Rows are numbered from 0 without gaps, up to 5. A signal whose component is not found uses
    // no row: of three signals with the second unknown, the others get rows 0 and 1.
    for (const auto& [name, slot] : step->mSignals)
    {
        if (static_cast<int>(mSignalRows.size()) >= kMaxSignalRows)
            break;
        if (DeclarativeUI::SmartComponent* component = mRegistry.GetComponent(name))
        {
            const int row = static_cast<int>(mSignalRows.size());
            mSignalRows[row] = {name, slot, component};
        }
    }
}

void TutoEditorController::HighlightGroup(int group, bool on)
{
    if (group == 1)
        for (DeclarativeUI::SmartComponent* component : mHighlighted)
            SetHighlight(component, on);
    else if (group == 3)
        for (const auto& [row, signal] : mSignalRows)
            SetHighlight(signal.mComponent, on);
}

// Brings overlay and highlights in line with the selection mode; call it after changing the mode
// or the selected row.
void TutoEditorController::UpdateHighlights()
{
    const bool zones = mSelectionMode == kSelectZones;
    if (mZoneOverlay != nullptr)
        mZoneOverlay->setVisible(zones);
    HighlightGroup(1, mSelectionMode == kSelectComponents);
    // All rows go out first, then the selected one is lit, so a row selected earlier does not stay
    // lit.
    HighlightGroup(3, false);
    if (mSelectionMode == kSelectSignals)
        if (const auto row = mSignalRows.find(mSelectedRow); row != mSignalRows.end())
            SetHighlight(row->second.mComponent, true);
}

// Changes the rows on display and the step together, so that SaveTuto writes what the views show.
// A name the step does not have yet is added.
void TutoEditorController::SetSignalSlot(const std::string& name, SignalSlotKind slot)
{
    for (auto& [row, signal] : mSignalRows)
        if (signal.mDest == name)
            signal.mSlot = slot;
    if (TutoStep* step = GetCurrentStep(); mIsOpen && step != nullptr)
        step->mSignals[name] = slot;
}

DeclarativeUI::SmartComponent* TutoEditorController::GetSignalComponent(int row) const
{
    const auto found = mSignalRows.find(row);
    return found != mSignalRows.end() ? found->second.mComponent : nullptr;
}

// In component mode a click adds the component to the step or takes it out; in signal mode it sets
// or clears the selected row, for buttons only. Lists, rows and the step's names change together,
// since SelectStepComponents later rebuilds the first two from the names.
void TutoEditorController::onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    if (!mIsOpen || component == nullptr)
        return;
    TutoStep* step = GetCurrentStep();
    const std::string name = component->getName().toStdString();
    if (mSelectionMode == kSelectComponents && step != nullptr)
    {
        const auto lit = std::find(mHighlighted.begin(), mHighlighted.end(), component);
        if (lit != mHighlighted.end())
        {
            SetHighlight(component, false);
            // The name is taken out of both lists, because SelectStepComponents would bring the
            // component back from either.
            for (std::vector<std::string>* names : {&step->mComponents, &step->mListeners})
                if (const auto found = std::find(names->begin(), names->end(), name); found != names->end())
                    names->erase(found);
            mHighlighted.erase(lit);
        }
        else
        {
            SetHighlight(component, true);
            const auto named = [&](const std::vector<std::string>& names) {
                return std::find(names.begin(), names.end(), name) != names.end();
            };
            // The step can already hold the name although the component is not in mHighlighted,
            // for instance if the registry did not find it earlier; the test avoids a second
            // entry.
            if (!named(step->mComponents) && !named(step->mListeners))
                step->mComponents.push_back(name);
            mHighlighted.push_back(component);
        }
    }
    else if (mSelectionMode == kSelectSignals && dynamic_cast<Button*>(component) != nullptr)
    {
        const auto selected = mSignalRows.find(mSelectedRow);
        if (selected != mSignalRows.end() && selected->second.mComponent != nullptr)
            SetHighlight(selected->second.mComponent, false);
        // Clicking the button the selected row already holds clears that row; the other rows keep
        // their numbers.
        if (selected != mSignalRows.end() && selected->second.mComponent == component)
        {
            mSignalRows.erase(selected);
            if (step != nullptr)
                step->mSignals.erase(name);
        }
        else
        {
            // A button may stand in one row only. With A in row 0 and row 1 selected, clicking A
            // changes nothing, while clicking B puts B into row 1 with SwitchOn.
            const bool inOtherRow = std::any_of(mSignalRows.begin(), mSignalRows.end(), [&](const auto& entry) {
                return entry.first != mSelectedRow && entry.second.mComponent == component;
            });
            if (!inOtherRow)
            {
                mSignalRows[mSelectedRow] = {name, SignalSlotKind::SwitchOn, component};
                SetSignalSlot(name, SignalSlotKind::SwitchOn);
            }
        }
    }
    // Lights the selected row again if it still holds a component, as its highlight was put out
    // above.
    UpdateHighlights();
    NotifyObservers();
}

// Drops the pointers only; the names stay in the steps, so SelectStepComponents can find a
// component registered again under the same name.
void TutoEditorController::onSmartComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    // The steps read their render scale from the overlay: none may keep it once it is gone.
    if (mZoneOverlayBase != nullptr && mZoneOverlayBase == component)
    {
        mZoneOverlay = nullptr;
        mZoneOverlayBase = nullptr;
        for (TutoStep& step : mSteps)
            step.mZoneOverlay = nullptr;
    }
    for (auto it = mSignalRows.begin(); it != mSignalRows.end();)
        it = it->second.mComponent == component ? mSignalRows.erase(it) : std::next(it);
    // Nothing may switch a deleted component's highlight later.
    mHighlighted.erase(std::remove(mHighlighted.begin(), mHighlighted.end(), component), mHighlighted.end());
}
}
