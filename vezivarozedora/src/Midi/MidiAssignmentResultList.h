#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/Midi/MidiAssignmentRow.h"
#include "vezivarozedora/src/MidiModel/MidiConfigManager.h"
#include "vezivarozedora/src/widgets/HighlightMenu.h"
#include "vezivarozedora/src/widgets/ResultList.h"
#include "vezivarozedora/src/widgets/SRows.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
class IMidiAssignmentManager;
namespace Preset
{
class IPresetManager;
}
namespace DeclarativeUI
{
class IParameterControllerGenerator;
struct WidgetRequest;
}

// The look of the min and max sliders of the rows, read from the list's element.
struct MidiSliderStyle
{
    int mMargin = 0;
    juce::Colour mEmptyColour;
    juce::Colour mFillColour;
    juce::Colour mBorderColour;
    float mBorderThickness = 0.0f;
    juce::Colour mTextColour;
    float mBackgroundTransparency = 0.0f;
};

// The table of the edited user configuration's controller assignments
// ("midiassignmentresultlist"): one row per assignment, ordered by channel then controller
// when rebuilt, with the channel and controller cells and the min and max sliders over each
// row. A click on a row makes its parameter the MIDI learn target (again on the target's own
// assigned row ends learning), the right button opens the row menu, Delete removes the selected
// assignments. It follows the configuration manager's notifications; a row is rebuilt only on
// the next 50 ms tick, never inside the notification, which may come from the row's own cell.
// Message thread only.
class MidiAssignmentResultList : public SRows<MidiAssignmentRow>,
                                 public ResultList,
                                 public MidiConfigManager::IListener,
                                 public DeclarativeUI::ISmartComponentListener
{
public:
    static constexpr int kPendingRowTimer = 2;
    static constexpr int kPendingRowPeriodMs = 50;
    static constexpr const char* kAssignButtonName = "Midi Assign From List";

    // Row menu items.
    static constexpr int kItemAbsolute = 1;
    static constexpr int kItemRelative = 2;
    static constexpr int kItemDelete = 3;
    static constexpr int kItemChangeParameter = 4;

    struct PendingRowUpdate
    {
        int mRow = -1;
        int32_t mParamId = -1;
        std::unique_ptr<DeclarativeUI::IParameterController> mParameter;
        int32_t mChannel = -1;
        int32_t mController = -1;
        int mY = 0;
    };

    MidiAssignmentResultList(const std::string& name, const ResultListAttributes& attributes,
                             Preset::IPresetManager* presetManager, IMidiAssignmentManager* manager,
                             DeclarativeUI::IParameterControllerGenerator* generator, const MidiSliderStyle& style);
    ~MidiAssignmentResultList() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);
    static MidiSliderStyle ReadSliderStyle(const ResultListAttributes::Node* node, const std::string& name,
                                           XMLReadContext& context);

    // Rows.
    void RowsChanged() override { repaint(); }

    // Configuration manager.
    void OnMidiConfigChanged() override { RebuildRows(); }
    void OnParamSelectedForAssignment(int32_t paramId) override;
    void OnAssignmentChanged(int32_t paramId, int32_t controller, int32_t channel, float min, float max) override;
    void OnAssignmentRangeChanged(int32_t controller, int32_t channel, float min, float max) override;

    // Widget.
    void InitAfterAllGUILoaded() override;
    void ActivateCurrentRow(int how) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void NotifyVisibilityChanged(bool visible) override;
    void LayoutChildren() override;
    void timerCallback(int timerId) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    void RebuildRows();
    void ApplyPendingRowUpdate();
    void DeleteSelectedAssignments();

    // The row menu of a row, its choice, and the menu of the MIDI-assignable parameters (its
    // answer: the chosen parameter, nothing when the menu was dismissed).
    juce::PopupMenu BuildRowMenu(int row) const;
    void ApplyRowMenuChoice(int row, int item);
    juce::PopupMenu BuildAssignableMenu(std::vector<int32_t>& ids) const;
    void ChooseAssignableParam(std::function<void(std::optional<int32_t>)> done);

    // Menus are shown through this; tests answer themselves.
    void SetMenuShower(HighlightMenu::MenuShower shower) { mShowMenu = std::move(shower); }
    const HighlightMenu::MenuShower& GetMenuShower() const { return mShowMenu; }

    const std::vector<MidiAssignmentRow>& Rows() const { return mRows; }
    const PendingRowUpdate* GetPendingUpdate() const { return mPending ? &*mPending : nullptr; }
    const MidiSliderStyle& GetSliderStyle() const { return mSliderStyle; }
    DeclarativeUI::SmartComponent* GetAssignButton() const { return mAssignButton; }

private:
    MidiAssignmentRow CreateRow(std::unique_ptr<DeclarativeUI::IParameterController> parameter,
                                const MidiConfig& config, int32_t channel, int32_t controller, int y);
    std::unique_ptr<DeclarativeUI::IParameterController> MakeController(int32_t paramId);
    void MakeLost(MidiAssignmentRow& row);
    void RemoveRowsOf(int32_t paramId);
    // Drops the rows the predicate names; the selection and a pending rebuild follow the rows kept.
    void EraseRowsIf(const std::function<bool(const MidiAssignmentRow&)>& drop);
    void PlaceRangeSlider(MidiMinMaxSlider* slider, const ChoiceSelector& column, int y, int rowHeight);
    void PlaceChannelAndControllerCells(MidiAssignmentRow& row, int y, int rowHeight);
    void ShowRowMenu(int row);
    void NotifyRangeListeners(int32_t controller, int32_t channel);

    Preset::IPresetManager* mPresetManager;                  // not owned
    IMidiAssignmentManager* mManager;                        // not owned
    DeclarativeUI::IParameterControllerGenerator* mGenerator; // not owned
    DeclarativeUI::SmartComponent* mAssignButton = nullptr;  // not owned
    MidiSliderStyle mSliderStyle;
    std::optional<PendingRowUpdate> mPending;
    HighlightMenu::MenuShower mShowMenu;
    bool mGuiLoaded = false;
};
}
