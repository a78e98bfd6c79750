#include "vezivarozedora/src/Midi/MidiAssignmentResultList.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterControllerGenerator.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/Midi/MidiGuiLookup.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Services/IMidiAssignmentManager.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/VFont.h"
#include "vezivarozedora/src/Utf8ToJuce.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;

namespace
{
constexpr int kMidiListMenuWidth = 200;
const juce::Colour kMidiCellHover(0x16FFFFFFu);

std::string AssignableText(const IParameterController& parameter)
{
    std::string prefix = parameter.GetMidiPrefixName();
    if (!prefix.empty() && prefix.back() != ' ')
        prefix += ' ';
    return prefix + parameter.GetDisplayName();
}
}

MidiAssignmentResultList::MidiAssignmentResultList(const std::string& name, const ResultListAttributes& attributes,
                                                   Preset::IPresetManager* presetManager,
                                                   IMidiAssignmentManager* manager,
                                                   IParameterControllerGenerator* generator,
                                                   const MidiSliderStyle& style)
    : ResultList(name, attributes, this),
      ISmartComponentListener(name + "_Listener"),
      mPresetManager(presetManager),
      mManager(manager),
      mGenerator(generator),
      mSliderStyle(style)
{
    if (mManager != nullptr)
        mManager->GetListeners().insert(this);
    const auto column = [](const char* title, float width, int justification)
    {
        ChoiceSelector c;
        c.mTitle = title;
        c.mRelativeWidth = width;
        c.mJustification = justification;
        return c;
    };
    GetColumns() = {column("Ch", 0.1f, juce::Justification::centred),
                    column("CC", 0.1f, juce::Justification::centred),
                    column("Control", 0.4f, juce::Justification::centredLeft),
                    column("Min", 0.2f, juce::Justification::centred),
                    column("Max", 0.2f, juce::Justification::centred)};
    SetDeleteKeyEnabled(true);
    SetWaitForDoubleClick(false);
    SetExtraRows(0);
    mShowMenu = [](const juce::PopupMenu& menu, juce::Component* target, std::function<void(int)> done)
    {
        juce::PopupMenu shown(menu);
        juce::PopupMenu::Options options = juce::PopupMenu::Options().withMinimumWidth(kMidiListMenuWidth);
        options = target != nullptr ? options.withTargetComponent(target) : options.withMousePosition();
        shown.showMenuAsync(options, std::move(done));
    };
    startTimer(kPendingRowTimer, kPendingRowPeriodMs);
}

MidiAssignmentResultList::~MidiAssignmentResultList()
{
    stopTimer(kPendingRowTimer);
    if (mAssignButton != nullptr)
        SmartComponent::RemoveListener(mAssignButton, this);
    if (mManager != nullptr)
        mManager->GetListeners().erase(this);
    mPending.reset();
    mRows.clear();
}

MidiSliderStyle MidiAssignmentResultList::ReadSliderStyle(const ResultListAttributes::Node* node,
                                                          const std::string& name, XMLReadContext& context)
{
    namespace Utils = UIBuilderUtils;
    const Utils::Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", node, nullptr),
                                                          context.mPredefinedStyles, context.mTextConstants);
    constexpr float kBig = std::numeric_limits<float>::max();
    const auto colour = [&](const char* attribute)
    { return VColour::GetColourAttribute(attribute, node, style, context, name); };
    const auto number = [&](const char* attribute)
    { return Utils::GetRequiredAttribute<float>(attribute, node, style, context.mNumericConstants, name, kBig); };
    MidiSliderStyle record;
    record.mMargin = Utils::GetRequiredAttribute<int>("slider-margin", node, style, context.mNumericConstants, name,
                                                      std::numeric_limits<int>::max());
    record.mEmptyColour = colour("slider-empty-color");
    record.mFillColour = colour("slider-fill-color");
    record.mBorderColour = colour("slider-border-color");
    record.mBorderThickness = number("slider-border-thickness");
    record.mTextColour = colour("slider-text-color");
    record.mBackgroundTransparency = number("slider-background-transparency");
    return record;
}

std::unique_ptr<SmartComponent> MidiAssignmentResultList::Create(const WidgetRequest& request)
{
    const ResultListAttributes attributes =
        GetResultListAttributes(request.mElement, request.mComponentName, request.mContext);
    const MidiSliderStyle style = ReadSliderStyle(request.mElement, request.mComponentName, request.mContext);
    return std::make_unique<MidiAssignmentResultList>(request.mComponentName, attributes,
                                                      request.mBuilder.GetPresetManager(),
                                                      request.mBuilder.GetMidiAssignmentManager(), &request.mBuilder,
                                                      style);
}

// ---- Rows ----

std::unique_ptr<IParameterController> MidiAssignmentResultList::MakeController(int32_t paramId)
{
    if (mGenerator == nullptr || paramId < 0)
        return nullptr;
    try
    {
        return std::unique_ptr<IParameterController>(mGenerator->CreateParameterController(paramId, this, nullptr));
    }
    catch (const std::exception& error)
    {
        VELMORA_LOG("gui", CLog::kError, "No parameter controller for MIDI assignment of param ", paramId, ": ",
                    error.what());
        return nullptr;
    }
}

MidiAssignmentRow MidiAssignmentResultList::CreateRow(std::unique_ptr<IParameterController> parameter,
                                                      const MidiConfig& config, int32_t channel, int32_t controller,
                                                      int y)
{
    MidiAssignmentRow row;
    row.mParamId = parameter != nullptr ? parameter->GetParamId() : config.GetAssignedParam(controller, channel);
    row.mParameter = std::move(parameter);
    row.mChannel = channel;
    row.mController = controller;
    row.mMin = config.GetAssignmentMin(controller, channel);
    row.mMax = config.GetAssignmentMax(controller, channel);
    const std::string id = std::to_string(row.mParamId);
    row.mMinSlider = std::make_unique<MidiMinMaxSlider>("Param_" + id + "_Min_Slider", mManager, row.mParameter.get(),
                                                        controller, channel, MidiMinMaxSlider::kMin);
    row.mMaxSlider = std::make_unique<MidiMinMaxSlider>("Param_" + id + "_Max_Slider", mManager, row.mParameter.get(),
                                                        controller, channel, MidiMinMaxSlider::kMax);
    row.mChannelCell = std::make_unique<MidiAssignementChannel>(row.mParamId, mManager, controller, channel);
    row.mControllerCell = std::make_unique<MidiAssignementCC>(row.mParamId, mManager, controller, channel);
    if (mShowMenu)
        row.mChannelCell->SetMenuShower(mShowMenu);
    for (MidiMinMaxSlider* slider : {row.mMinSlider.get(), row.mMaxSlider.get()})
    {
        slider->setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
        slider->SetBarColour(juce::Colour(0x00FFFFFFu));
        slider->SetTextColour(mSliderStyle.mTextColour);
        addAndMakeVisible(slider);
    }
    row.mChannelCell->GetHoverColour() = kMidiCellHover;
    row.mChannelCell->setRepaintsOnMouseActivity(true);
    addAndMakeVisible(row.mChannelCell.get());
    MidiAssignementCC& cell = *row.mControllerCell;
    cell.GetHoverColour() = kMidiCellHover;
    cell.SetTextColour(GetTextColour());
    cell.SetInputRestriction(3, "0123456789");
    cell.setMouseCursor(juce::MouseCursor::IBeamCursor);
    cell.setWantsKeyboardFocus(true);
    addAndMakeVisible(cell);
    const int rowHeight = GetRowHeightPixels();
    PlaceRangeSlider(row.mMinSlider.get(), GetColumns()[3], y, rowHeight);
    PlaceRangeSlider(row.mMaxSlider.get(), GetColumns()[4], y, rowHeight);
    PlaceChannelAndControllerCells(row, y, rowHeight);
    return row;
}

void MidiAssignmentResultList::PlaceRangeSlider(MidiMinMaxSlider* slider, const ChoiceSelector& column, int y,
                                                int rowHeight)
{
    if (slider == nullptr)
        return;
    slider->setBounds(column.mX + mSliderStyle.mMargin, y, std::max(0, column.mWidth - 2 * mSliderStyle.mMargin),
                      std::max(0, rowHeight - 1));
    const std::string fontName = GetAttributes().mFont;
    juce::Font font = fontName.empty() ? juce::Font() : VFont::GetInstance()->GetFontOrDefault(fontName);
    slider->SetFont(font.withPointHeight(std::max(1.0f, static_cast<float>(rowHeight) / 2.0f)));
}

void MidiAssignmentResultList::PlaceChannelAndControllerCells(MidiAssignmentRow& row, int y, int rowHeight)
{
    const std::vector<ChoiceSelector>& columns = GetColumns();
    if (row.mChannelCell != nullptr)
        row.mChannelCell->setBounds(columns[0].mX, y, columns[0].mWidth, std::max(0, rowHeight - 1));
    if (row.mControllerCell != nullptr)
    {
        row.mControllerCell->setBounds(columns[1].mX, y, columns[1].mWidth, rowHeight);
        row.mControllerCell->SetFont(GetCellFont());
        row.mControllerCell->LayoutEditor();
    }
}

void MidiAssignmentResultList::MakeLost(MidiAssignmentRow& row)
{
    row.mChannel = -1;
    row.mController = -1;
    row.mMinSlider.reset();
    row.mMaxSlider.reset();
    const bool bothCells = row.mChannelCell != nullptr && row.mControllerCell != nullptr;
    // A cell moving its own assignment is still inside its handler: it stays until the rebuild.
    if (bothCells && (row.mChannelCell->IsBusy() || row.mControllerCell->IsBusy()))
    {
        row.mChannelCell->SetController(-1);
        row.mControllerCell->SetController(-1);
    }
    else
    {
        row.mChannelCell.reset();
        row.mControllerCell.reset();
    }
    row.mLost = true;
}

void MidiAssignmentResultList::EraseRowsIf(const std::function<bool(const MidiAssignmentRow&)>& drop)
{
    std::vector<MidiAssignmentRow> kept;
    kept.reserve(mRows.size());
    std::vector<int> newIndex(mRows.size(), -1);
    for (std::size_t i = 0; i < mRows.size(); ++i)
    {
        if (drop(mRows[i]))
            continue;
        newIndex[i] = static_cast<int>(kept.size());
        kept.push_back(std::move(mRows[i]));
    }
    mRows = std::move(kept);
    const auto follow = [&newIndex](int row)
    { return row >= 0 && static_cast<std::size_t>(row) < newIndex.size() ? newIndex[static_cast<std::size_t>(row)] : -1; };
    // The pending rebuild follows its row, or goes with it.
    if (mPending)
    {
        mPending->mRow = follow(mPending->mRow);
        if (mPending->mRow < 0)
            mPending.reset();
        else
            mPending->mY = GetRowHeightPixels() * mPending->mRow;
    }
    std::vector<int> selection;
    for (int row : GetSelection())
        if (const int moved = follow(row); moved >= 0)
            selection.push_back(moved);
    SetSelection(selection, false);
}

void MidiAssignmentResultList::RemoveRowsOf(int32_t paramId)
{
    EraseRowsIf([paramId](const MidiAssignmentRow& row) { return row.mParamId == paramId; });
}

void MidiAssignmentResultList::RebuildRows()
{
    std::vector<MidiAssignmentRow> rows;
    if (mManager != nullptr)
    {
        const MidiConfig& config = mManager->GetCurrentOrEditedConfig(false);
        const int rowHeight = GetRowHeightPixels();
        for (int32_t channel = 0; channel < 16; ++channel)
            for (int32_t controller = 0; controller < 130; ++controller)
            {
                const int32_t paramId = config.GetAssignedParam(controller, channel);
                if (paramId == MidiConfig::kNoParam)
                    continue;
                rows.push_back(CreateRow(MakeController(paramId), config, channel, controller,
                                         rowHeight * static_cast<int>(rows.size())));
            }
    }
    // The rows a pending rebuild named are gone.
    mPending.reset();
    mRows = std::move(rows);
    RowsChanged();
    LayoutChildren();
}

void MidiAssignmentResultList::ApplyPendingRowUpdate()
{
    if (!mPending)
        return;
    PendingRowUpdate update = std::move(*mPending);
    mPending.reset();
    if (mManager == nullptr || update.mRow < 0 || update.mRow >= GetNbRows())
        return;
    MidiAssignmentRow row = CreateRow(std::move(update.mParameter), mManager->GetCurrentOrEditedConfig(false),
                                      update.mChannel, update.mController, update.mY);
    if (row.mParamId == -1)
        row.mParamId = update.mParamId;
    mRows[static_cast<std::size_t>(update.mRow)] = std::move(row);
    if (GetSelection().empty())
        AddRowToSelection(update.mRow);
    LayoutChildren();
}

// ---- Notifications ----

void MidiAssignmentResultList::OnParamSelectedForAssignment(int32_t paramId)
{
    SetSelection({}, false);
    SetHighlightedRow(-1);
    repaint();
    EraseRowsIf([](const MidiAssignmentRow& row) { return row.IsPlaceholder(); });
    if (paramId != -1)
    {
        const auto found = std::find_if(mRows.begin(), mRows.end(),
                                        [paramId](const MidiAssignmentRow& row) { return row.mParamId == paramId; });
        if (found != mRows.end())
        {
            const int index = static_cast<int>(found - mRows.begin());
            AddRowToSelection(index);
            if (GetCurrentRow() < 0)
                ScrollToRow(index);
        }
        else
        {
            MidiAssignmentRow placeholder;
            placeholder.mParameter = MakeController(paramId);
            placeholder.mParamId = paramId;
            mRows.push_back(std::move(placeholder));
            AddRowToSelection(GetNbRows() - 1);
        }
    }
    RowsChanged();
    LayoutChildren();
}

void MidiAssignmentResultList::OnAssignmentChanged(int32_t paramId, int32_t controller, int32_t channel, float, float)
{
    if (paramId == -1)
    {
        const auto found = std::find_if(mRows.begin(), mRows.end(), [&](const MidiAssignmentRow& row)
                                        { return row.mController == controller && row.mChannel == channel; });
        if (found != mRows.end())
        {
            const int index = static_cast<int>(found - mRows.begin());
            if (IsSelected(index))
                RemoveRowFromSelection(index);
            MakeLost(*found);
        }
    }
    else
    {
        const auto found = std::find_if(mRows.begin(), mRows.end(), [&](const MidiAssignmentRow& row)
                                        { return row.mParamId == paramId ||
                                                 (row.mController == controller && row.mChannel == channel); });
        std::unique_ptr<IParameterController> parameter = MakeController(paramId);
        const int rowHeight = GetRowHeightPixels();
        if (found == mRows.end())
        {
            if (mManager != nullptr)
            {
                const int index = GetNbRows();
                MidiAssignmentRow row = CreateRow(std::move(parameter), mManager->GetCurrentOrEditedConfig(false),
                                                  channel, controller, rowHeight * index);
                if (row.mParamId == -1)
                    row.mParamId = paramId;
                mRows.push_back(std::move(row));
                AddRowToSelection(index);
                ScrollToRow(index);
            }
        }
        else
        {
            // The row may be the one whose cell is telling us: rebuilt on the next tick.
            const int index = static_cast<int>(found - mRows.begin());
            PendingRowUpdate update;
            update.mRow = index;
            update.mParamId = paramId;
            update.mParameter = std::move(parameter);
            update.mChannel = channel;
            update.mController = controller;
            update.mY = rowHeight * index;
            mPending = std::move(update);
        }
    }
    RowsChanged();
    LayoutChildren();
}

void MidiAssignmentResultList::OnAssignmentRangeChanged(int32_t controller, int32_t channel, float min, float max)
{
    for (MidiAssignmentRow& row : mRows)
    {
        if (row.mController != controller || row.mChannel != channel)
            continue;
        row.mMin = min;
        row.mMax = max;
        if (row.mMinSlider != nullptr && std::fabs(row.mMinSlider->GetValue() - min) > 0.01f)
            row.mMinSlider->RefreshFromConfig();
        if (row.mMaxSlider != nullptr && std::fabs(row.mMaxSlider->GetValue() - max) > 0.01f)
            row.mMaxSlider->RefreshFromConfig();
        break;
    }
    repaint();
}

void MidiAssignmentResultList::NotifyRangeListeners(int32_t controller, int32_t channel)
{
    if (mManager == nullptr)
        return;
    const MidiConfig& config = mManager->GetCurrentOrEditedConfig(false);
    const float min = config.GetAssignmentMin(controller, channel);
    const float max = config.GetAssignmentMax(controller, channel);
    const std::set<MidiConfigManager::IListener*> listeners = mManager->GetListeners();
    for (MidiConfigManager::IListener* listener : listeners)
        if (mManager->GetListeners().count(listener) != 0)
            listener->OnAssignmentRangeChanged(controller, channel, min, max);
}

// ---- Rows by mouse and keys ----

void MidiAssignmentResultList::ActivateCurrentRow(int how)
{
    ResultList::ActivateCurrentRow(how);
    const int index = GetCurrentRow();
    if (index < 0 || index >= GetNbRows())
        return;
    if (how == kRightClick)
    {
        ShowRowMenu(index);
        return;
    }
    if (mManager == nullptr)
        return;
    const MidiAssignmentRow& row = mRows[static_cast<std::size_t>(index)];
    const int32_t paramId = row.mParamId;
    if (mManager->GetSelectedParamForAssignment() == paramId && row.mController != -1 && row.mChannel != -1)
    {
        RemoveRowFromSelection(index);
        mManager->SelectParamForAssignment(-1);
    }
    else
    {
        AddRowToSelection(index);
        mManager->SelectParamForAssignment(paramId);
    }
}

juce::PopupMenu MidiAssignmentResultList::BuildRowMenu(int index) const
{
    bool relative = false;
    if (index >= 0 && index < GetNbRows() && mManager != nullptr)
    {
        const MidiAssignmentRow& row = mRows[static_cast<std::size_t>(index)];
        relative = row.mController != -1 &&
                   mManager->GetCurrentOrEditedConfig(false).IsAssignmentRelative(row.mController, row.mChannel);
    }
    juce::PopupMenu menu;
    menu.addItem(kItemAbsolute, "Absolute", true, !relative);
    menu.addItem(kItemRelative, "Relative", true, relative);
    menu.addItem(kItemDelete, "Delete", true, false);
    menu.addItem(kItemChangeParameter, "Change Parameter", true, false);
    return menu;
}

void MidiAssignmentResultList::ShowRowMenu(int index)
{
    MidiAssignmentRow& row = mRows[static_cast<std::size_t>(index)];
    const int32_t paramId = row.mParamId;
    juce::Component::SafePointer<MidiAssignmentResultList> self(this);
    // The rows may change before the menu closes: the choice goes to the row of that parameter.
    mShowMenu(BuildRowMenu(index), row.mMinSlider.get(), [self, paramId](int item) {
        if (self == nullptr)
            return;
        const auto& rows = self->mRows;
        const auto found = std::find_if(rows.begin(), rows.end(),
                                        [paramId](const MidiAssignmentRow& r) { return r.mParamId == paramId; });
        if (found != rows.end())
            self->ApplyRowMenuChoice(static_cast<int>(found - rows.begin()), item);
    });
}

void MidiAssignmentResultList::ApplyRowMenuChoice(int index, int item)
{
    if (mManager == nullptr || index < 0 || index >= GetNbRows())
        return;
    const MidiAssignmentRow& row = mRows[static_cast<std::size_t>(index)];
    const int32_t paramId = row.mParamId;
    const int32_t controller = row.mController;
    const int32_t channel = row.mChannel;
    switch (item)
    {
        case kItemAbsolute:
        case kItemRelative:
            VELMORA_LOG("gui", CLog::kInfo, "Right-Click - Set Absolute/Relative");
            mManager->SetAssignmentRelative(item == kItemRelative, controller, channel, false);
            // The manager tells nobody of it; the toolbar's name shows the edit at once.
            NotifyRangeListeners(controller, channel);
            break;
        case kItemDelete:
            mManager->SetMIDICCAssigned(paramId, -1, channel, false, true);
            if (!GetSelection().empty() && GetSelection().front() == index)
                SetSelection({}, false);
            RemoveRowsOf(paramId);
            RowsChanged();
            LayoutChildren();
            break;
        case kItemChangeParameter:
        {
            juce::Component::SafePointer<MidiAssignmentResultList> self(this);
            ChooseAssignableParam([self, paramId, controller, channel](std::optional<int32_t> chosen) {
                if (self == nullptr || !chosen)
                    return;
                auto& rows = self->mRows;
                const auto found = std::find_if(rows.begin(), rows.end(),
                                                [paramId](const MidiAssignmentRow& r) { return r.mParamId == paramId; });
                if (found != rows.end())
                    found->mParamId = *chosen;
                self->mManager->SetMIDICCAssigned(paramId, -1, channel, false, true);
                if (controller != -1)
                    self->mManager->SetMIDICCAssigned(*chosen, controller, channel, false, true);
            });
            break;
        }
        default:
            break;
    }
}

juce::PopupMenu MidiAssignmentResultList::BuildAssignableMenu(std::vector<int32_t>& ids) const
{
    std::vector<int32_t> candidates;
    bool fromPresets = false;
    if (mPresetManager != nullptr)
    {
        try
        {
            for (uint32_t id : mPresetManager->GetMidiAssignableParamIds(0))
                candidates.push_back(static_cast<int32_t>(id));
            fromPresets = true;
        }
        catch (const std::exception& error)
        {
            VELMORA_LOG("gui", CLog::kWarning, "No MIDI-assignable parameter list: ", error.what());
        }
    }
    if (!fromPresets && mGenerator != nullptr)
        candidates = mGenerator->GetExistingParamIds();
    juce::PopupMenu menu;
    ids.clear();
    for (int32_t id : candidates)
    {
        if (mGenerator == nullptr || id < 0)
            continue;
        std::unique_ptr<IParameterController> parameter(
            mGenerator->CreateParameterController(id, const_cast<MidiAssignmentResultList*>(this), nullptr));
        if (parameter == nullptr || !parameter->IsMidiAssignable())
            continue;
        ids.push_back(id);
        menu.addItem(static_cast<int>(ids.size()), Utf8ToJuce(AssignableText(*parameter)));
    }
    return menu;
}

void MidiAssignmentResultList::ChooseAssignableParam(std::function<void(std::optional<int32_t>)> done)
{
    auto ids = std::make_shared<std::vector<int32_t>>();
    const juce::PopupMenu menu = BuildAssignableMenu(*ids);
    mShowMenu(menu, nullptr, [ids, done = std::move(done)](int item) {
        if (item >= 1 && static_cast<std::size_t>(item) <= ids->size())
            done((*ids)[static_cast<std::size_t>(item - 1)]);
        else
            done(std::nullopt);
    });
}

bool MidiAssignmentResultList::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::backspaceKey || code == juce::KeyPress::deleteKey)
    {
        if (mRows.empty())
            return false;
        DeleteSelectedAssignments();
        return true;
    }
    if (code == juce::KeyPress::escapeKey)
    {
        SetSelection({}, false);
        repaint();
    }
    return ResultList::keyPressed(key);
}

void MidiAssignmentResultList::DeleteSelectedAssignments()
{
    std::vector<std::pair<int32_t, int32_t>> doomed;
    for (int index : GetSelection())
        if (index >= 0 && index < GetNbRows())
            doomed.emplace_back(mRows[static_cast<std::size_t>(index)].mParamId,
                                mRows[static_cast<std::size_t>(index)].mChannel);
    for (const auto& [paramId, channel] : doomed)
    {
        if (mManager != nullptr)
            mManager->SetMIDICCAssigned(paramId, -1, channel, false, true);
        RemoveRowsOf(paramId);
    }
    SetSelection({}, false);
    RowsChanged();
    LayoutChildren();
}

void MidiAssignmentResultList::NotifyVisibilityChanged(bool visible)
{
    ResultList::NotifyVisibilityChanged(visible);
    // The build hides and shows its widgets as it places them: only a GUI made hides the list.
    if (visible || !mGuiLoaded)
        return;
    if (mManager != nullptr)
    {
        mManager->SetMidiLearnOn(false);
        mManager->SelectParamForAssignment(-1);
    }
    SetSelection({}, false);
    SetHighlightedRow(-1);
    repaint();
    EraseRowsIf([](const MidiAssignmentRow& row) { return row.mController == -1; });
    RowsChanged();
    LayoutChildren();
}

// ---- Layout and the rest ----

void MidiAssignmentResultList::LayoutChildren()
{
    ResultList::LayoutChildren();
    const int rowHeight = GetRowHeightPixels();
    for (std::size_t i = 0; i < mRows.size(); ++i)
    {
        const int y = static_cast<int>(i) * rowHeight;
        MidiAssignmentRow& row = mRows[i];
        PlaceRangeSlider(row.mMinSlider.get(), GetColumns()[3], y, rowHeight);
        PlaceRangeSlider(row.mMaxSlider.get(), GetColumns()[4], y, rowHeight);
        PlaceChannelAndControllerCells(row, y, rowHeight);
    }
    repaint();
}

void MidiAssignmentResultList::timerCallback(int timerId)
{
    if (timerId == kPendingRowTimer)
        ApplyPendingRowUpdate();
    else
        ResultList::timerCallback(timerId);
}

void MidiAssignmentResultList::InitAfterAllGUILoaded()
{
    ResultList::InitAfterAllGUILoaded();
    mAssignButton = FindWidgetInGui(*this, kAssignButtonName);
    if (mAssignButton == nullptr)
        throw std::runtime_error(std::string("Mandatory component ") + kAssignButtonName + " not found");
    SmartComponent::AddListener(mAssignButton, this);
    RefreshRows();
    mPending.reset();
    mGuiLoaded = true;
}

void MidiAssignmentResultList::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    if (component != mAssignButton || mManager == nullptr)
        return;
    juce::Component::SafePointer<MidiAssignmentResultList> self(this);
    ChooseAssignableParam([self](std::optional<int32_t> chosen) {
        if (self != nullptr && chosen && self->mManager != nullptr)
            self->mManager->SelectParamForAssignment(*chosen);
    });
}

void MidiAssignmentResultList::onSmartComponentDeleted(SmartComponent* component)
{
    if (component == mAssignButton)
        mAssignButton = nullptr;
}
}
