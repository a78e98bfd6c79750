/*
 * Connects a list button, a profile menu, a save dialog and a velocity curve editor to profile
 * files on disk. A click rescans the folders, builds a menu from the result and hands it to
 * mMenuRunner; the answer returns later through HandleMenuResult, which loads, deletes or opens
 * the save dialog. Saving runs the other way, from the dialog's OK callback to a file in the User
 * folder. UpdateAfterChildrenLoading must have found both children before a click can open the
 * menu. Failures with files end in a log line or a false result, not in an exception to the
 * caller.
 */
#include "vezivarozedora/src/Midi/BrowsableVelocityEditor.h"

#include "basictools/CLog.h"
#include "basictools/Resources.h"
#include "basictools/SafeFile.h"
#include "basictools/pathutils.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/dialogs/OkCancelDialog.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/widgets/ebonine1/DeprecatedVelocityCurveEditor.h"
#include "vezivarozedora/src/widgets/ebonine1/VelocityCurvePopupItem.h"
#include "vezivarozedora/src/widgets/ebonine1/VelocityCurvePopupMenu.h"
#include "vezivarozedora/src/widgets/ebonine1/VelocityProfileFile.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace Velmora::VeziVarozedOra
{
namespace fs = std::filesystem;
namespace Utils = DeclarativeUI::UIBuilderUtils;

namespace
{
// Both texts are thrown inside LoadProfile and caught there again, so they reach only the log.
constexpr const char* kTooMany = "Velocity curve editor - Trying to load too many points";
constexpr const char* kTooFew = "Velocity curve editor - Trying to load too few points";

bool IsFolder(const fs::path& path)
{
    // The error_code overload makes a missing or unreadable path a plain false instead of an
    // exception.
    std::error_code error;
    return fs::is_directory(path, error);
}

bool IsFile(const fs::path& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}
}

BrowsableVelocityEditor::BrowsableVelocityEditor(const std::string& name)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener")
{
    // The default runner returns at once and the choice comes after OpenProfileMenu has ended,
    // which is why the menu lives in mMenu and not on the stack.
    mMenuRunner = [](juce::PopupMenu& menu, const juce::PopupMenu::Options& options, std::function<void(int)> done) {
        menu.showMenuAsync(options, std::move(done));
    };
    mDialogShower = [](OkCancelDialog& dialog) {
        dialog.SetModal(false);
        dialog.ShowNonModal();
    };
}

BrowsableVelocityEditor::~BrowsableVelocityEditor()
{
    // A menu still on screen points at our rows.
    if (mMenu != nullptr)
        juce::PopupMenu::dismissAllActiveMenus();
}

std::unique_ptr<DeclarativeUI::SmartComponent> BrowsableVelocityEditor::Create(
    const DeclarativeUI::WidgetRequest& request)
{
    XMLReadContext& context = request.mContext;
    // The style's own name is looked up on the element alone, since no style is known yet; the
    // colours below can then fall back to the style.
    const Utils::Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", request.mElement, nullptr),
                                                          context.mPredefinedStyles, context.mTextConstants);
    auto editor = std::make_unique<BrowsableVelocityEditor>(request.mComponentName);
    // When neither the element nor its style has the attribute, the colour keeps JUCE's default,
    // transparent black.
    if (const Utils::Attribute* text = Utils::FindAttribute("browser-text-color", request.mElement, style))
        editor->mBrowserTextColour = VColour::GetColourFromAttribute(text, context);
    if (const Utils::Attribute* hover = Utils::FindAttribute("browser-hover-color", request.mElement, style))
        editor->mBrowserHoverColour = VColour::GetColourFromAttribute(hover, context);
    return editor;
}

void BrowsableVelocityEditor::UpdateAfterChildrenLoading()
{
    const std::string name = getName().toStdString();
    // A child that is absent or of another type gives null here, and OpenProfileMenu then does
    // nothing.
    mCurveEditor = dynamic_cast<DeprecatedVelocityCurveEditor*>(FindChild(name + " Editor", false));
    mListButton = dynamic_cast<Button*>(FindChild(name + " List Button", false));
    if (mListButton != nullptr)
        SmartComponent::AddListener(mListButton, this);
    RefreshProfileList();
    mCurrentProfileName = std::string(1, '\xFF');
    // Keeps the row height in proportion to the component. Loaded at height 208 the ratio is 0.25,
    // so a menu opened at height 416 gets rows of 104. A height of 0 gives ratio 0 instead of a
    // division by zero.
    mItemHeightRatio = getHeight() > 0 ? 52.0f / static_cast<float>(getHeight()) : 0.0f;
}

void BrowsableVelocityEditor::onSmartComponentDeleted(DeclarativeUI::SmartComponent* widget)
{
    // The children are borrowed, so their pointers are cleared by address as they go; the methods
    // that use them test for null first.
    if (widget == mListButton)
        mListButton = nullptr;
    if (widget == mCurveEditor)
        mCurveEditor = nullptr;
}

std::string BrowsableVelocityEditor::GetProfileRoot()
{
    const std::string resources = Resources::GetInstance()->GetResourcesFolder();
    // A folder without a parent would put the profiles at the file system's root.
    const std::string parent = resources.empty() ? std::string() : pathutils::GetParentFolder(resources);
    // An empty root is the signal for "no profiles": the methods that list, load, delete or write
    // test for it before they build a path.
    if (parent.empty())
        return {};
    return parent + "/resources/vel_profiles/";
}

void BrowsableVelocityEditor::AddProfileEntry(const std::string& name, bool isUser)
{
    // The two vectors run in parallel: entry i of one describes entry i of the other, so they must
    // grow and be cleared together.
    mProfileNames.push_back(name);
    mProfileIsUser.push_back(isUser);
}

std::vector<fs::path> BrowsableVelocityEditor::ListFiles(const fs::path& folder)
{
    // By name: the order of a directory listing is the file system's own.
    std::vector<fs::path> files;
    std::error_code error;
    // An error ends the loop and keeps what was found so far. A folder that does not exist fails
    // in the constructor and gives an empty list.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (IsFile(it->path()))
            files.push_back(it->path());
    // Names compare byte by byte, so capitals come first: "Soft.vel" sorts before "hard.vel".
    std::sort(files.begin(), files.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
    return files;
}

void BrowsableVelocityEditor::RefreshProfileList()
{
    // Cleared before the folder checks, so a root that has gone leaves an empty list and not the
    // previous one.
    mProfileNames.clear();
    mProfileIsUser.clear();
    const std::string root = GetProfileRoot();
    // The Factory folder is required, while a missing User folder only adds no rows.
    if (root.empty() || !IsFolder(root) || !IsFolder(fs::path(root) / "Factory"))
        return;
    // The path's extension includes its dot, hence the added one. The match is case-sensitive:
    // "Soft.vel" is listed as "Soft", "Soft.VEL" is skipped.
    const std::string extension = "." + mExtension;
    // Factory profiles come first, so their indices and menu ids precede those of the user's.
    for (const auto& [folder, isUser] : {std::pair<const char*, bool>{"Factory", false}, {"User", true}})
        for (const fs::path& file : ListFiles(fs::path(root) / folder))
            if (file.extension().string() == extension)
                AddProfileEntry(file.stem().string(), isUser);
}

// ---- The menu ----

void BrowsableVelocityEditor::onSmartComponentClicked(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent&)
{
    if (widget != nullptr && widget == mListButton)
        OpenProfileMenu();
}

void BrowsableVelocityEditor::OpenProfileMenu()
{
    if (mListButton == nullptr || mCurveEditor == nullptr)
        return;
    RefreshProfileList();
    // The open menu is dismissed before the assignment below frees the object it shows.
    if (mMenu != nullptr)
        juce::PopupMenu::dismissAllActiveMenus();
    mMenu = std::make_unique<VelocityCurvePopupMenu>();
    mMenu->mFolder = GetProfileRoot() + "User";
    mMenu->mFont = mListButton->GetCurrentFont();
    mMenu->mHoverColour = mBrowserHoverColour;
    mMenu->mTextColour = mListButton->GetTextColour();
    mMenu->mHighlightTextColour = mBrowserTextColour;
    mMenu->mItemHeight = static_cast<int>(static_cast<float>(getHeight()) * mItemHeightRatio);
    for (std::size_t i = 0; i < mProfileNames.size(); ++i)
    {
        // Once the curve has been edited it no longer matches its file, so no row is marked as
        // selected.
        const bool selected = !mCurveEditor->mModified && static_cast<int>(i) == mCurrentProfileIndex;
        // Ids are the index plus 1, because the runner answers 0 for a dismissed menu: three
        // profiles get ids 1, 2 and 3.
        mMenu->AddProfileItem(static_cast<int>(i) + 1, mProfileNames[i], mProfileIsUser[i], selected);
    }
    mMenu->AddSaveAs();
    ShowMenu();
}

void BrowsableVelocityEditor::ShowMenu()
{
    // The answer can arrive after this component is destroyed; the SafePointer is null by then and
    // the answer is dropped.
    juce::Component::SafePointer<BrowsableVelocityEditor> self(this);
    mMenuRunner(*mMenu, juce::PopupMenu::Options().withTargetComponent(mListButton), [self](int result) {
        if (self != nullptr)
            self->HandleMenuResult(result);
    });
}

void BrowsableVelocityEditor::HandleMenuResult(int result)
{
    if (mMenu == nullptr)
        return;
    // Tested before the result is read as a choice, because for a delete the result is the id of
    // the row to remove, and it would otherwise load that profile.
    if (mMenu->mDeleteRequested)
    {
        // The glyph's press: the file goes at once, and the menu comes back without its row.
        mMenu->mDeleteRequested = false;
        // If the file could not be removed the row is kept, so the menu that comes back still
        // shows it.
        DeleteUserProfile(result);
        mMenu->Rebuild();
        ShowMenu();
        return;
    }
    // The index stored with a loaded profile must refer to the list as it is now, so the folders
    // are scanned again before the search below.
    RefreshProfileList();
    // A dismissed menu answers 0, fails this test and loads nothing.
    if (result > 0 && result < mMenu->GetSaveAsId())
    {
        // The row as it was shown: the list on disk may have changed meanwhile.
        const VelocityCurvePopupItem* row = mMenu->GetItem(result);
        const std::string name = row->GetProfileName();
        const bool isUser = row->mIsUser;
        // The row is found again by name and origin, as a factory and a user profile may share a
        // name. With factory A and B and user C shown, id 3 is C; if B's file has gone meanwhile,
        // C is now found at index 1. It stays -1 when the profile is no longer listed.
        int index = -1;
        for (std::size_t i = 0; i < mProfileNames.size(); ++i)
            if (mProfileNames[i] == name && mProfileIsUser[i] == isUser)
                index = static_cast<int>(i);
        LoadProfile(name, isUser, index);
    }
    else if (result == mMenu->GetSaveAsId())
        OpenSaveDialog();
}

void BrowsableVelocityEditor::DeleteUserProfile(int id)
{
    const VelocityCurvePopupItem* row = mMenu != nullptr ? mMenu->GetItem(id) : nullptr;
    // Only user rows can be deleted. The name is checked again because it becomes part of a path:
    // one with a separator could lead out of the User folder.
    if (row == nullptr || !row->mIsUser || !IsAcceptableProfileName(row->GetProfileName()))
        return;
    const std::string root = GetProfileRoot();
    if (root.empty())
        return;
    // The listed file itself, not the first of its name on the resource search list: that one
    // may be another folder's, which the user did not choose.
    const fs::path path = fs::path(root) / "User" / (row->GetProfileName() + "." + mExtension);
    if (!IsFile(path))
        return;
    std::error_code error;
    // remove also returns false when the file vanished after the check above; the message is then
    // logged without an error behind it.
    if (!fs::remove(path, error))
    {
        VELMORA_LOG("preset", CLog::kError, "Cannot delete velocity curve ", path.string(), " : ", error.message());
        return;
    }
    // Reached only once the file is gone, so the row does not disappear while its profile still
    // exists.
    mMenu->EraseItem(id);
}

// ---- Loading and saving ----

bool BrowsableVelocityEditor::LoadProfile(const std::string& name, bool isUser, int index)
{
    if (mCurveEditor == nullptr || !IsAcceptableProfileName(name))
        return false;
    const std::string root = GetProfileRoot();
    if (root.empty())
        return false;
    const fs::path folder = fs::path(root) / (isUser ? "User" : "Factory");
    if (!IsFolder(folder))
        return false;
    fs::path path;
    for (const fs::path& file : ListFiles(folder))
        if (file.stem().string() == name)
            path = file;
    if (path.empty())
        return false;
    try
    {
        // The points are read into a local list and checked in full before ClearPoints, which is
        // how a bad file leaves the current curve alone.
        VelocityProfileFile::Points points;
        const VelocityProfileFile::Result result = VelocityProfileFile::Load(path.string(), points);
        if (result == VelocityProfileFile::Result::kUnreadable)
        {
            VELMORA_LOG("midi", CLog::kError, " Error on opening XML file : filename_plug_prefmidi = ", path.string());
            return false;
        }
        if (result == VelocityProfileFile::Result::kIncomplete)
            return false;
        // The throws here and below go to this method's own handlers, which log them with the path
        // and let it return false.
        if (static_cast<int>(points.size()) > mCurveEditor->mMaxPoints)
            VELMORA_THROW(kTooMany);
        // The editor's constraints and paths need both end points.
        if (points.size() < 2)
            VELMORA_THROW(kTooFew);
        mCurveEditor->ClearPoints();
        // Values are limited to 0..1 and y is turned over for the editor: a stored point (1.2,
        // 0.25) is added as (1.0, 0.75).
        for (const auto& [x, y] : points)
            mCurveEditor->AddPoint(std::clamp(x, 0.0f, 1.0f), 1.0f - std::clamp(y, 0.0f, 1.0f));
        mCurveEditor->ConstrainAllPoints();
        // Reset once the points are in place, so the curve counts as unedited and the next menu
        // can mark its row. Name and index change only here, on success; a failed load keeps the
        // earlier selection.
        mCurveEditor->mModified = false;
        mCurrentProfileName = name;
        mCurrentProfileIndex = index;
        return true;
    }
    catch (const std::exception& error)
    {
        VELMORA_LOG("description", CLog::kError, "[XML] Error on parse midi config file ", path.string(), " : ",
                    error.what());
    }
    catch (...)
    {
        VELMORA_LOG("description", CLog::kError, "[XML] Error on parse midi config file ", path.string());
    }
    return false;
}

bool BrowsableVelocityEditor::IsAcceptableProfileName(const std::string& name)
{
    // The name becomes a file name directly under the User folder, so it must be a single path
    // component. A NUL is refused because the system would end the path there, giving another file
    // than the one named.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

bool BrowsableVelocityEditor::SaveVelocityCurveFile(VelmoraDialog* dialog)
{
    if (dialog == nullptr || mCurveEditor == nullptr)
        return false;
    const std::string name = dialog->GetAttributeValue(kNameEditor);
    // Checked here as well as in WriteUserProfile, because only here can the dialog show the user
    // a message.
    if (!IsAcceptableProfileName(name))
    {
        VELMORA_LOG("preset", CLog::kError, "Refused velocity curve name \"", name, "\"");
        dialog->SetErrorMessage("Please choose another name", true);
        return false;
    }
    // The new file is not added to the list here; the next OpenProfileMenu finds it when it scans
    // the folders.
    return WriteUserProfile(name);
}

bool BrowsableVelocityEditor::WriteUserProfile(const std::string& name)
{
    if (mCurveEditor == nullptr || !IsAcceptableProfileName(name))
        return false;
    const std::string root = GetProfileRoot();
    if (root.empty())
        return false;
    const fs::path folder = fs::path(root) / "User";
    const fs::path path = folder / (name + "." + mExtension);
    try
    {
        std::error_code created;
        // The User folder is made on the first save. create_directory makes one level only, so a
        // missing profile root ends here with a log line.
        if (!IsFolder(folder) && !fs::create_directory(folder, created))
        {
            VELMORA_LOG("midi", CLog::kError, " Failed to save midi config pref on file ", path.string());
            return false;
        }
        std::string failure;
        if (!SafeFile::Write(path.string(), VelocityProfileFile::Format(mCurveEditor->GetCurvePoints()), failure))
        {
            VELMORA_LOG("midi", CLog::kError, " Failed to save midi config pref on file ", path.string());
            return false;
        }
        return true;
    }
    catch (const std::exception& error)
    {
        VELMORA_LOG("description", CLog::kError, "[XML] Error on write midi config file ", path.string(), " : ",
                    error.what());
    }
    catch (...)
    {
        // Catches what does not derive from std::exception, so that nothing thrown while saving
        // passes into the dialog's callback.
        VELMORA_LOG("description", CLog::kError, "[XML] Error on write midi config file ", path.string());
    }
    return false;
}

void BrowsableVelocityEditor::OpenSaveDialog()
{
    juce::Component::SafePointer<BrowsableVelocityEditor> self(this);
    // The dialog closes itself only after a successful save; a refused name or failed write leaves
    // it open for another try. It must not be freed in this callback, which runs from inside it:
    // mSaveDialog keeps it until the next save dialog replaces it or this component goes.
    mSaveDialog = std::make_unique<OkCancelDialog>(kSaveTitle, kSaveMessage, [self](VelmoraDialog* dialog) {
        const bool saved = self != nullptr && self->SaveVelocityCurveFile(dialog);
        if (saved)
            dialog->Close("");
        return saved;
    });
    mSaveDialog->SetWindowTitle(kSaveTitle);
    mSaveDialog->AddTextEditor("", kNameEditor, mCurrentProfileName, 25, kMaxNameLength,
                               [](VelmoraDialog*) { return true; });
    mDialogShower(*mSaveDialog);
}
}
