/*
 * Combines a preset list with its title, import and export buttons and an info panel that can be
 * folded out. mPresets is the shared state: the model and the rows work on it through a pointer,
 * import replaces its content and export writes it out. The panel's counts have to follow each
 * change to it. Both file dialogs are asynchronous, so the work goes on in a callback after
 * buttonClicked has returned. Import turns each path from the file into a preset id, and results
 * are reported as a status on the designer core.
 */
#include "vezivarozedora/src/sounddesign/FeaturedPresetList.h"

#include "basictools/CLog.h"
#include "basictools/StringSplit.h"
#include "platform/KnownFolders.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/sounddesign/FeaturedListFile.h"
#include "vezivarozedora/src/sounddesign/SoundDesigner.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>
#include <vector>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
namespace
{
namespace fs = std::filesystem;
constexpr const char* kExportFolderKey = "SoundDesign_export_folder_path";
constexpr const char* kNoBrowser = "The preset Browser Controller hasn't been created yet";

// The factory presets ship in the plug-in's bundle, outside the database's folder: an item
// "/instrument/Factory|User/pack/name" not found there is looked up by what it names.
PresetDataId FindByParts(PresetBrowser::PresetBrowserController& browser, const std::string& item)
{
    // The first character is dropped as the leading "/", which the caller makes sure of.
    // "/A/User/B/C" gives the parts A, User, B and C; a path with more or fewer parts is not
    // looked up.
    const std::vector<std::string> parts = StringSplit::Split(std::string_view(item).substr(item.empty() ? 0 : 1), '/');
    if (parts.size() != 4 || (parts[1] != "Factory" && parts[1] != "User"))
        return {};
    PresetDataId wanted;
    wanted.mInstrumentId = Preset::InstrumentTable::GetInstrumentIdByAnyName(parts[0]);
    wanted.mIsFactory = parts[1] == "Factory";
    wanted.mPack = parts[2];
    wanted.mName = parts[3];
    // An id of 0 is taken as an instrument name the table does not know. An id with an empty name
    // tells the caller that nothing was found.
    if (wanted.mInstrumentId == 0)
        return {};
    const std::string path = browser.FindPresetFilePath(wanted, true);
    return path.empty() ? PresetDataId() : browser.GetPresetInfoByPath(path);
}
}

// The model only stores the addresses of mListBox and mPresets, so the order in which these
// members are built does not matter to it.
FeaturedPresetList::FeaturedPresetList(SoundDesigner* core, const std::string& name)
    : mCore(core), mPanel(core), mModel(&mListBox, &mPresets), mListBox(core, &mPanel), mName(name)
{
    for (juce::TextButton* button : {&mImport, &mExport, &mInfos})
    {
        button->setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF47464Du));
        button->setColour(juce::TextButton::textColourOffId, juce::Colours::white);
        button->setLookAndFeel(&mLookAndFeel);
        button->addListener(this);
        addAndMakeVisible(*button);
    }
    // The first title is set without a notification, whereas a successful import sends one.
    mTitle.setText(juce::String::fromUTF8(name.c_str()), juce::dontSendNotification);
    addAndMakeVisible(mTitle);
    mListBox.setComponentID(juce::String::fromUTF8(name.c_str()));
    mListBox.setModel(&mModel);
    mListBox.setRowHeight(35);
    mListBox.getViewport()->setScrollBarThickness(10);
    mListBox.setLookAndFeel(&mLookAndFeel);
    addAndMakeVisible(mListBox);
    addAndMakeVisible(mPanel);
    mPanel.setVisible(false);
    mChooserCall = [this](bool save, const std::string& title, const juce::File& start, const std::string& pattern,
                          std::function<void(const juce::File&)> done) {
        // launchAsync returns at once, so the chooser is held in a member to outlive this call. A
        // new dialog replaces the one before.
        mChooser = std::make_unique<juce::FileChooser>(juce::String::fromUTF8(title.c_str()), start,
                                                       juce::String::fromUTF8(pattern.c_str()), true);
        const int flags = save ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                                     juce::FileBrowserComponent::warnAboutOverwriting
                               : juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
        // Never a nested modal loop inside a host.
        mChooser->launchAsync(flags, [alive = mAlive, done = std::move(done)](const juce::FileChooser& chooser) {
            // The callback holds its own copy of the alive handle and can read it after the list
            // is gone; done, which uses this, runs only while the flag is set. A cancelled dialog
            // yields an empty File, which the callers test for.
            if (*alive)
                done(chooser.getResult());
        });
    };
}

FeaturedPresetList::~FeaturedPresetList()
{
    *mAlive = false;
    // The flag is already cleared here, so a callback set off by closing the dialog does nothing.
    mChooser.reset();
    for (juce::TextButton* button : {&mImport, &mExport, &mInfos})
        button->setLookAndFeel(nullptr);
    mListBox.setLookAndFeel(nullptr);
    // The list box must not call a model that is being destroyed along with it.
    mListBox.setModel(nullptr);
}

void FeaturedPresetList::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF27272Du));
}

// For 320 by 640 the margin m is 10, the inner area 300 by 620, and both button rows are 20 high.
// The list then takes y 30 to 610. If the panel wants 100, it gets y 510 to 610 and the list ends
// at 510.
void FeaturedPresetList::resized()
{
    const int W = getWidth();
    const int H = getHeight();
    const int m = W / 32;
    const int w = std::max(W - 2 * m, 0);
    // The margin comes from the width, so a wide, low component could make this negative. The
    // limits on r and a below then keep the list's height g from going under zero.
    const int h = std::max(H - 2 * m, 0);
    const int r = std::min(h, H / 32);
    const int importWidth = std::min(w, w / 4);
    mImport.setBounds(m, m, importWidth, r);
    mTitle.setBounds(m + importWidth, m, w - importWidth, r);
    const int a = std::min(h - r, H / 32);
    const int y = m + h - a;
    const int infosWidth = std::min(w, w / 2);
    mInfos.setBounds(m, y, infosWidth, a);
    mExport.setBounds(m + infosWidth, y, w - infosWidth, a);
    const int g = h - r - a;
    if (mPanel.isVisible())
    {
        // The panel gets at most the space between the button rows, so the list can shrink to
        // nothing but not below.
        const int p = std::min(g, mPanel.GetWantedHeight());
        mPanel.setBounds(m, m + h - a - p, w, p);
        mListBox.setBounds(m, m + r, w, g - p);
    }
    else
    {
        mListBox.setBounds(m, m + r, w, g);
        mPanel.setBounds(0, 0, 0, 0);
    }
}

juce::File FeaturedPresetList::StartFolder() const
{
    std::string folder;
    Preset::IPresetManager* manager = mCore != nullptr ? mCore->GetPresetManager() : nullptr;
    std::error_code code;
    // The order matters: the manager is tested before it is asked for the folder. A setting that
    // is absent, empty or no longer names a directory leads to the desktop.
    if (manager == nullptr || !manager->GetTextValue(kExportFolderKey, folder) || folder.empty() ||
        !fs::is_directory(folder, code))
        folder = Platform::KnownFolders::Desktop();
    return juce::File(juce::String::fromUTF8(folder.c_str()));
}

void FeaturedPresetList::buttonClicked(juce::Button* button)
{
    if (button == &mInfos)
    {
        mPanel.setVisible(!mPanel.isVisible());
        // Showing or hiding the panel leaves this component's size alone, so JUCE would not lay it
        // out again by itself.
        resized();
    }
    else if (button == &mImport)
    {
        mChooserCall(false, "Choix du fichier", StartFolder(), "*.xml", [this](const juce::File& chosen) {
            if (chosen == juce::File())
                return;
            const std::string path = chosen.getFullPathName().toStdString();
            // A failed import has already reported its reason, and the title stays as it was.
            if (!ImportList(path))
                return;
            mTitle.clear();
            mTitle.setText(juce::String::fromUTF8(FeaturedListFile::TitleOfFile(path).c_str()), juce::sendNotification);
        });
    }
    else if (button == &mExport)
    {
        const std::string name = FeaturedListFile::ProposedName(mTitle.getText().toStdString(), mName) + ".xml";
        mChooserCall(true, "Select a location", StartFolder().getChildFile(juce::String::fromUTF8(name.c_str())), "*.xml",
                     [this](const juce::File& chosen) {
                         if (chosen != juce::File())
                             ExportList(chosen.getFullPathName().toStdString());
                     });
    }
}

// The new list is built aside, so a failure on the way leaves mPresets and the panel's counts
// untouched.
bool FeaturedPresetList::ImportList(const std::string& file)
{
    // Returns false so that each failing step can log, show its text and leave in one statement.
    const auto fail = [this](const std::string& text) {
        CLog::GetInstance()->Log("gui", CLog::kError, "Featured list: ", text);
        if (mCore != nullptr)
        {
            mCore->SetStatus(Failure, text);
            mCore->NotifyStateChanged();
        }
        return false;
    };
    std::vector<std::string> items;
    std::string error;
    if (!FeaturedListFile::Read(file, items, error))
        return fail(error);
    Preset::IPresetManager* manager = mCore != nullptr ? mCore->GetPresetManager() : nullptr;
    PresetBrowser::PresetBrowserController* browser = manager != nullptr ? manager->FindBrowserController() : nullptr;
    if (browser == nullptr)
        return fail(kNoBrowser);
    std::vector<PresetDataId> read;
    int skipped = 0;
    try
    {
        // weakly_canonical resolves links and also accepts a path whose end does not exist. On an
        // error the folder is used as given.
        const auto canonical = [](const std::string& folder) {
            std::error_code code;
            const fs::path made = fs::weakly_canonical(fs::absolute(folder, code), code);
            return code ? fs::path(folder).generic_string() : made.generic_string();
        };
        const std::string baseText = canonical(fs::path(browser->GetDatabasePath()).parent_path().string());
        for (const std::string& item : items)
        {
            std::string safe = FeaturedListFile::SafeItemPath(item);
            // An empty result from a non-empty item means it held a ".." component, so it is
            // skipped and counted. An item that was empty from the start goes on and becomes "/".
            if (safe.empty() && !item.empty())
            {
                ++skipped;
                continue;
            }
            if (safe.empty() || safe.front() != '/')
                safe.insert(safe.begin(), '/');
            // The database is asked first, with the item appended to the folder above it; the
            // lookup by parts follows only when that gives no name.
            PresetDataId id = browser->GetPresetInfoByPath(baseText + safe);
            if (id.mName.empty())
                id = FindByParts(*browser, safe);
            // An item found neither way stays in the list under this name, so the user can see
            // that something is missing.
            if (id.mName.empty())
                id.mName = "Preset Not Found";
            // A preset named twice in the file is kept once, at its first place.
            if (std::find(read.begin(), read.end(), id) == read.end())
                read.push_back(std::move(id));
        }
    }
    catch (const std::exception& e)
    {
        return fail(std::string("Can't import ") + file + ": " + e.what());
    }
    // Only the content is replaced; mPresets keeps its address, which the model and the rows hold.
    mPresets = std::move(read);
    // The old counts are cleared first, since Count only adds to or takes from what is there.
    mPanel.Reset();
    for (const PresetDataId& id : mPresets)
        mPanel.Count(id, 1);
    mPanel.RefreshTypes();
    // One preset kept and two refused give "Imported 1 preset, skipped 2 outside the presets".
    if (mCore != nullptr)
        mCore->SetStatus(Success, "Imported " + std::to_string(mPresets.size()) +
                                      (mPresets.size() == 1 ? " preset" : " presets") +
                                      (skipped > 0 ? ", skipped " + std::to_string(skipped) + " outside the presets" : ""));
    mPanel.RefreshDesigners();
    // The layout is redone because it depends on the height the panel wants, which is asked for
    // anew after the counting.
    resized();
    // updateContent makes the list box read the row count again and refresh its row components.
    mListBox.updateContent();
    mListBox.repaint();
    return true;
}

bool FeaturedPresetList::ExportList(const std::string& file)
{
    std::vector<std::string> items;
    items.reserve(mPresets.size());
    // The leading "/" and the instrument's name in place of its id give the form that ImportList
    // takes apart.
    for (const PresetDataId& id : mPresets)
        items.push_back("/" + id.GetFullPath(Preset::InstrumentTable::GetInstrumentNameById(id.mInstrumentId)));
    const bool written = FeaturedListFile::Write(file, items);
    if (mCore != nullptr)
    {
        if (written)
            mCore->SetStatus(Success, "Exported " + std::to_string(items.size()) + (items.size() == 1 ? " preset" : " presets"));
        else
            mCore->SetStatus(Failure, "Can't write " + file);
        mCore->NotifyStateChanged();
    }
    return written;
}
}
