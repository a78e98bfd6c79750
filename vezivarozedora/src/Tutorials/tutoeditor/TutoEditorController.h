#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/Tutorials/tutoeditor/TutoStep.h"

#include <rapidxml.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
namespace DeclarativeUI
{
class UIBuilder;
}
namespace Preset
{
class IPresetManager;
}
namespace SoundDesignManager
{
class SpellChecker;
}
class TutorialAction;
class TutoZoneSelection;
}

namespace Velmora::VeziVarozedOra::TutoEditor
{
class TutoCompObserver;

// The tutorial editor's model: the open tutorial document and its steps, the components of the
// instrument's GUI the current step highlights (picked by clicking them while it is the
// builder's global listener), its signal targets, step presets, and the tutorial files
// (create, duplicate, delete, back up, export). It writes where the player reads: the tutorial
// folder of the running bundle and the presets root, so it is a tool for a writable
// development build. A failing file operation stops with model and files as they were; the
// reason is GetLastError() and the views are refreshed. Message thread only.
class TutoEditorController : public DeclarativeUI::ISmartComponentListener, public DeclarativeUI::SmartComponent
{
public:
    enum SelectionMode : int
    {
        kSelectNone = 0,
        kSelectComponents = 1,
        kSelectZones = 2,
        kSelectSignals = 3,
    };
    static constexpr int kMaxSignalRows = 6;
    static constexpr uint8_t kNotInList = 255;
    static constexpr const char* kNameTaken = "Name already exists, save under another name.";
    // The text of a new tutorial: four lines, no declaration, no final line feed.
    static constexpr const char* kNewTutorialText =
        "<rootnode>\n\t<screen cond=\"next\" title=\"Empty Title\">\n\t</screen>\n</rootnode>";

    struct SignalRow
    {
        std::string mDest;
        SignalSlotKind mSlot = SignalSlotKind::SwitchOn;
        DeclarativeUI::SmartComponent* mComponent = nullptr; // not owned
    };

    // tutoAction and zoneOverlay may be none; registry finds the instrument's components by name.
    TutoEditorController(Preset::IPresetManager& presetManager, TutorialAction* tutoAction,
                         TutoZoneSelection* zoneOverlay, DeclarativeUI::UIBuilder& registry);
    ~TutoEditorController() override;

    // ---- Files ----
    // Opens the whole file or nothing: a missing file, one that does not parse, has no
    // "rootnode" or a step the reader refuses leaves the open tutorial as it was.
    bool OpenTuto(const std::string& path);
    // False when no file is at the tutorial's path or the write failed (the file is kept).
    bool SaveTuto();
    // A new tutorial "name" in the player's folder, from the new-file text or (duplicate, a
    // tutorial open) as a copy of the open one, then opened. False for a taken or unsafe name
    // and without the player or its folder.
    bool CreateTuto(const std::string& name, bool duplicate);
    bool DeleteTuto();
    // all: every tutorial of the player and the step presets into "export_tutorials_<stamp>"
    // and its ZIP in folder; else the open tutorial alone into folder.
    bool ExportTutos(const std::string& folder, bool all);
    // Moves the files of the tutorial folder into "tutorials_backup_<stamp>" beside it, when
    // it holds at least one ".xml" file.
    bool BackupTutorials();
    // The folder the last backup moved files into; empty when it moved none.
    const std::string& GetLastBackupFolder() const { return mLastBackupFolder; }

    // ---- Steps ----
    void AddStep();
    void DeleteStep(int id);
    void SelectStep(int id);
    void MoveStepUp();
    void MoveStepDown();
    // Removes a text of the current step; later texts move up.
    void RemoveText(std::size_t index);
    // The current preset as the current step's preset "<stem>_Step<position>".
    bool SaveStepPreset();
    // Appends one line per misspelt word of the text to the spell warnings.
    void CheckSpell(const std::string& text);

    // ---- Highlights and signals ----
    void SelectStepComponents();
    void UpdateHighlights();
    // The zone overlay's zones become the current step's (nothing without either).
    void KeepOverlayZonesInCurrentStep();
    // Group 1: the step's components; group 3: the signal rows' components.
    void HighlightGroup(int group, bool on);
    void SetSignalSlot(const std::string& name, SignalSlotKind slot);
    DeclarativeUI::SmartComponent* GetSignalComponent(int row) const;

    void AddObserver(TutoCompObserver* observer) { mObservers.push_back(observer); }
    void RemoveObserver(TutoCompObserver* observer);
    // Every view refreshes (after an edit made on the steps directly).
    void NotifyObservers();

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    // ---- State the views read ----
    bool IsOpen() const { return mIsOpen; }
    const std::vector<TutoStep>& GetSteps() const { return mSteps; }
    std::vector<TutoStep>& GetSteps() { return mSteps; }
    // None when the list is empty.
    TutoStep* GetCurrentStep() { return mCurrent < mSteps.size() ? &mSteps[mCurrent] : nullptr; }
    std::size_t GetCurrentIndex() const { return mCurrent; }
    const std::string& GetTutoPath() const { return mTutoPath; }
    uint8_t GetTutoIndex() const { return mTutoIndex; }
    const std::map<int, SignalRow>& GetSignalRows() const { return mSignalRows; }
    const std::vector<DeclarativeUI::SmartComponent*>& GetHighlighted() const { return mHighlighted; }
    std::vector<std::string>& GetSpellWarnings() { return mSpellWarnings; }
    bool HasSpeller() const { return mSpeller != nullptr; }
    int GetSelectionMode() const { return mSelectionMode; }
    void SetSelectionMode(int mode) { mSelectionMode = mode; }
    int GetSelectedRow() const { return mSelectedRow; }
    void SetSelectedRow(int row) { mSelectedRow = row; }
    TutorialAction* GetTutorialAction() const { return mTutoAction; }
    rapidxml::xml_node<char>* GetRoot() const { return mRoot; }
    // "/Solvane V3/Tutorials": the step presets' folder below the presets root.
    const std::string& GetPresetRelativeFolder() const { return mPresetRelativeFolder; }
    // Where step presets are written: the presets root the browser loads stored paths from.
    std::string GetPresetFolder() const;
    const std::string& GetLastError() const { return mLastError; }

private:
    using Document = rapidxml::xml_document<char>;

    bool Fail(const std::string& reason);
    void ShowZonesOfCurrentStep();
    static void SetHighlight(DeclarativeUI::SmartComponent* component, bool on);
    void SwitchEverythingOff();
    void SwapWithNext(std::size_t index);
    std::string TutorialFolder() const;

    Preset::IPresetManager& mPresetManager;
    TutorialAction* mTutoAction;
    // Dropped when it is deleted (the controller listens to it), as its base too: by then it
    // is no TutoZoneSelection any more.
    TutoZoneSelection* mZoneOverlay;
    DeclarativeUI::SmartComponent* mZoneOverlayBase;
    DeclarativeUI::UIBuilder& mRegistry;
    // The document's strings point into its buffer: both are replaced together.
    std::unique_ptr<Document> mDocument;
    std::string mBuffer;
    rapidxml::xml_node<char>* mRoot = nullptr;
    std::vector<TutoStep> mSteps;
    std::size_t mCurrent = 0;
    std::vector<DeclarativeUI::SmartComponent*> mHighlighted;
    std::map<int, SignalRow> mSignalRows;
    std::string mTutoPath;
    uint8_t mTutoIndex = 0;
    std::vector<std::string> mSpellWarnings;
    std::string mPresetRelativeFolder;
    bool mIsOpen = false;
    std::unique_ptr<SoundDesignManager::SpellChecker> mSpeller;
    std::vector<TutoCompObserver*> mObservers;
    int mSelectionMode = kSelectNone;
    int mSelectedRow = 0;
    std::string mLastError;
    std::string mLastBackupFolder;
};
}
