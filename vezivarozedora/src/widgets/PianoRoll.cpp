/*
 * Draws a grid of notes by row and step and lets the mouse edit it. The parameters hold the notes,
 * two value layers, track lengths and playback position; UpdateViewFromModel copies them into
 * mModel and the playback fields, and WriteModel sends the edited model back. mouseMove chooses
 * the edit mode from the pointer position, and mouseDown, mouseDrag and mouseUp then work in that
 * mode. Dragging changes only the model, and releasing the button writes it out.
 * EmitEditedCellSignals tells other widgets about the edited cell, and their answers come back
 * through the slots registered in the constructor.
 */
#include "vezivarozedora/src/widgets/PianoRoll.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/BuildParamListDescription.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/Utf8ToJuce.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = DeclarativeUI::UIBuilderUtils;

namespace
{
// A data block of floats copied up to the smaller size; true when something changed.
bool CopyFloats(std::vector<float>& into, const IParameterController::DataBlock& block)
{
    // Without data the target keeps its old values and counts as unchanged.
    if (block.mData == nullptr)
        return false;
    // The block size is rounded down to whole floats, so 10 bytes copy two floats. If the block is
    // shorter than the target, the remaining values stay as they were.
    const std::size_t bytes = std::min(block.mSize / sizeof(float) * sizeof(float), into.size() * sizeof(float));
    if (std::memcmp(into.data(), block.mData, bytes) == 0)
        return false;
    std::memcpy(into.data(), block.mData, bytes);
    return true;
}

// A negative count gives 0 instead of wrapping to a huge unsigned size.
std::size_t Bytes(int count)
{
    return static_cast<std::size_t>(std::max(0, count)) * sizeof(float);
}
}

// The position of a name is its role number: the constructor picks the names for its messages by
// role, and Create builds the parameter list from the same vector. Reordering it without the role
// constants would bind parameters to the wrong roles.
const std::vector<std::string>& PianoRoll::RoleNames()
{
    static const std::vector<std::string> names = {
        "IsRunning",           "PositionPointerCurrentStep", "PositionPointerInStep",
        "SequencerState",      "SequencerParam1State",       "SequencerParam2State",
        "TrackLength",         "SequencerPolyrhythm",        "OnOff"};
    return names;
}

// Checks the bindings, creates and registers the signals, registers the slots and finally loads
// every bound parameter. Each row starts with current step -1, that is before the first step.
// Throws when a mandatory role is unbound or a data block has the wrong size.
PianoRoll::PianoRoll(const std::string& name, IParameterControllerGenerator* generator,
                     ParamListDescription description, int rows, int steps, bool edit)
    : SmartComponent(name),
      IViewControlledWithParamList(generator, this, std::move(description)),
      mModel(rows, steps),
      mEditEnabled(edit),
      mCurrentStep(static_cast<std::size_t>(std::max(0, rows)), -1.0f),
      mPositionInStep(static_cast<std::size_t>(std::max(0, rows)), 0.0f)
{
    if (!Bound(kIsRunning) || !Bound(kCurrentStep) || !Bound(kPositionInStep) || !Bound(kState))
        VELMORA_THROW("Piano Roll : unable to find mandatory parameter(s) : IsRunning, PositionPointerCurrentStep, "
                      "PositionPointerInStep, SequencerState");
    // Each layer holds one float per cell: 4 rows by 32 steps need 128 floats, or 512 bytes.
    const std::size_t grid = Bytes(mModel.mRows * mModel.mSteps);
    for (std::size_t role : {kState, kParam1State, kParam2State})
        if (Bound(role))
            CheckDataSize(role, grid, "Piano Roll : Parameter " + RoleNames()[role] + " expected size is ");
    // With polyrhythm each row runs on its own, so track length, current step and position must be
    // data blocks with one float per row. Otherwise they may be single values, which
    // UpdateViewFromModel spreads over all rows.
    if (Bound(kPolyrhythm))
    {
        if (!Bound(kTrackLength))
            VELMORA_THROW("Piano Roll Polyrhythm : Parameter TrackLength mandatory");
        for (std::size_t role : {kTrackLength, kCurrentStep, kPositionInStep})
            CheckDataSize(role, Bytes(mModel.mRows), "Piano Roll : Parameter " + RoleNames()[role] + " expected size is ");
    }
    mModel.mHasValue1 = Bound(kParam1State);
    mModel.mHasValue2 = Bound(kParam2State);

    // The signals must exist before the loading loop at the end, since loading the current step
    // can fire mStepChanged.
    mNoteOn = std::make_unique<SignalOf<e_void_int>>();
    mLength = std::make_unique<SignalOf<e_void_double>>();
    mParam1 = std::make_unique<SignalOf<e_void_double>>();
    mParam2 = std::make_unique<SignalOf<e_void_double>>();
    mStepInfo = std::make_unique<SignalOf<e_void_string>>();
    mStepChanged = std::make_unique<SignalOf<e_void_int>>();
    RegisterSignal("CurrentEditedNoteOn", mNoteOn.get());
    RegisterSignal("CurrentEditedLength", mLength.get());
    RegisterSignal("CurrentEditedParam1", mParam1.get());
    RegisterSignal("CurrentEditedParam2", mParam2.get());
    RegisterSignal("CurrentEditedStepInfo", mStepInfo.get());
    RegisterSignal("CurrentStepChanged", mStepChanged.get());

    // The target cell: the selected note, else the hovered cell.
    const auto target = [this](int& row, int& step)
    {
        row = mModel.mSelectedRow >= 0 ? mModel.mSelectedRow : mModel.mHoveredRow;
        step = mModel.mSelectedRow >= 0 ? mModel.mSelectedStep : mModel.mHoveredStep;
        return mModel.InGrid(row, step);
    };
    RegisterSlot<e_void_int_float>("CurrentEditedLengthChanged",
                                   [this, target](int, float x)
                                   {
                                       int row = 0;
                                       int step = 0;
                                       if (!target(row, step))
                                           return;
                                       // x is a fraction of the whole grid: 0.25 of 32 steps is a
                                       // length of 8. An x of 0 leaves length 0, which painting
                                       // and the cell signals treat as no note.
                                       const float length = static_cast<float>(mModel.mSteps) * x;
                                       mModel.mNotes.Set(row, step, length);
                                       // Keeps the outline and the pressed length equal to the new
                                       // length, so the drawn frame follows the control.
                                       mModel.mPressedLength = mModel.mOutlineLength = length;
                                       // The slots write their layer with notify off, whereas
                                       // WriteModel writes with it on.
                                       WriteLayer(kState, mModel.mNotes, false);
                                       repaint();
                                   });
    RegisterSlot<e_void_int_float>("CurrentEditedParam1Changed",
                                   [this, target](int, float x)
                                   {
                                       int row = 0;
                                       int step = 0;
                                       if (!target(row, step))
                                           return;
                                       mModel.mValue1.Set(row, step, x);
                                       WriteLayer(kParam1State, mModel.mValue1, false);
                                       repaint();
                                   });
    RegisterSlot<e_void_int_float>("CurrentEditedParam2Changed",
                                   [this, target](int, float x)
                                   {
                                       int row = 0;
                                       int step = 0;
                                       if (!target(row, step))
                                           return;
                                       mModel.mValue2.Set(row, step, x);
                                       WriteLayer(kParam2State, mModel.mValue2, false);
                                       repaint();
                                   });
    RegisterSlot<e_void_double_int>("Param1TrackChanged",
                                    [this](double value, int row)
                                    {
                                        // The row comes from the sender, so it is checked here
                                        // before it is used to fill a whole row.
                                        if (!Bound(kParam1State) || row < 0 || row >= mModel.mRows)
                                            return;
                                        for (int s = 0; s < mModel.mSteps; ++s)
                                            mModel.mValue1.Set(row, s, static_cast<float>(value));
                                        WriteLayer(kParam1State, mModel.mValue1, false);
                                    });

    // Roles load in ascending order, so notes, values and track lengths are in the model before
    // the polyrhythm role calls WriteModel. Loading that role earlier would write the initial
    // layers over the stored data.
    for (std::size_t role = 0; role < kRoleCount; ++role)
        if (Bound(role))
            UpdateViewFromModel(RoleId(role));
}

// Builds the roll from the XML element and its predefined style. Size and edit flag go to the
// constructor, which already loads the parameters; the look and the other model settings are
// filled in afterwards and do not affect that first load.
std::unique_ptr<SmartComponent> PianoRoll::Create(const WidgetRequest& request)
{
    auto* node = request.mElement;
    XMLReadContext& context = request.mContext;
    const auto& numbers = context.mNumericConstants;
    const ParametersAttributes parameters =
        ParametersAttributes::ReadParameterAttributes(node, request.mComponentName, context);
    const ParamListDescription source{{}, parameters.mNames, parameters.mIds};
    const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", node, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    // Bounded so that a document cannot make the layers take more than a few hundred KB.
    const int rows = Utils::GetAttribute<int>("rows-count", node, style, 4, numbers, 128);
    const int steps = Utils::GetAttribute<int>("steps-count", node, style, 32, numbers, 1024);
    const bool edit = Utils::GetAttribute<bool>("edit", node, style, false, numbers, true);
    auto roll = std::make_unique<PianoRoll>(request.mComponentName, &request.mBuilder,
                                            BuildParamListDescription(source, RoleNames()), rows, steps, edit);
    Look& look = roll->mLook;
    // The current colour is handed in as the fallback, so the defaults of the look are kept where
    // no attribute is given.
    const auto colour = [&](const char* name, juce::Colour& target)
    { target = VColour::GetColourAttributeOr(name, node, style, target, context); };
    colour("bg-dark", look.mBgDark);
    colour("bg-light", look.mBgLight);
    colour("col-inactive-color", look.mInactive);
    colour("lines-color", look.mLines);
    colour("steps-color", look.mSteps);
    colour("edited-note-color", look.mEditedNote);
    colour("track-length-color", look.mTrackLength);
    colour("playback-line-color", look.mPlayback);
    const auto flag = [&](const char* name, bool fallback)
    { return Utils::GetAttribute<bool>(name, node, style, fallback, numbers, true); };
    constexpr float kBig = 1.0e9f;
    PianoRollModel& model = roll->mModel;
    model.mStepEdit = flag("enable-step-edit", true);
    look.mShowParamInStep = flag("show-param-in-step", false);
    look.mShowSelectedStep = flag("show-selected-step", true);
    look.mShowParam1AsNote = flag("show-param1-as-note", false);
    look.mShowParam2AsVelocity = flag("show-param2-as-velocity", false);
    model.mParam1Default = Utils::GetAttribute<float>("param1-default-val", node, style, 0.0f, numbers, kBig);
    model.mParam2Default = Utils::GetAttribute<float>("param2-default-val", node, style, 0.0f, numbers, kBig);
    // The sensitivities are handed to DragValue along with the drag distance in pixels.
    look.mParam1Sensitivity = Utils::GetAttribute<float>("param1-sensitivity", node, style, 0.004f, numbers, kBig);
    look.mParam2Sensitivity = Utils::GetAttribute<float>("param2-sensitivity", node, style, 0.004f, numbers, kBig);
    look.mColorKeyRows = flag("color-key-rows", false);
    look.mColorKeyRowsOffset = Utils::GetAttribute<int>("color-key-rows-offset", node, style, 0, numbers, 1024);
    model.mHalfSteps = flag("length-in-half-steps", false);
    // The fallback is the row count, so without the attribute the limit equals the number of cells
    // in a column.
    model.mMaxStepsPerColumn = Utils::GetAttribute<int>("max-steps-per-column", node, style, rows, numbers, 1 << 20);
    return roll;
}

// Requires a controller whose data has exactly the given size, and appends the expected byte count
// to the message.
void PianoRoll::CheckDataSize(std::size_t role, std::size_t bytes, const std::string& prefix)
{
    IParameterController* controller = GetController(RoleId(role));
    if (controller == nullptr || controller->GetDataSize() != bytes)
        VELMORA_THROW(prefix + std::to_string(bytes));
}

// Maps a parameter id back to its role, or -1. An id of -1 is refused, so it cannot match a role
// whose stored id is -1.
int PianoRoll::RoleOf(int32_t paramId) const
{
    for (std::size_t role = 0; role < kRoleCount; ++role)
        if (mRoleIds[role] == paramId && paramId != -1)
            return static_cast<int>(role);
    return -1;
}

// Without a controller the layer stays as it is.
void PianoRoll::ReadLayer(std::size_t role, PianoRollModel::Layer& layer)
{
    if (IParameterController* controller = GetController(RoleId(role)))
        CopyFloats(layer.mValues, controller->GetValueData());
}

void PianoRoll::WriteLayer(std::size_t role, const PianoRollModel::Layer& layer, bool notify)
{
    if (!Bound(role))
        return;
    // The block points straight into the layer's vector, so the layer must not be resized while
    // the call runs.
    IParameterController::DataBlock block{reinterpret_cast<const uint8_t*>(layer.mValues.data()),
                                          layer.mValues.size() * sizeof(float)};
    SetParamValueRecord(RoleId(role), block, notify);
}

// Takes over one parameter and repaints. Ids that belong to no role or have no controller are
// ignored. Switches count as on from 0.5 upwards, and roles with data blocks are read per row
// while single values apply to all rows.
void PianoRoll::UpdateViewFromModel(int32_t paramId)
{
    const int role = RoleOf(paramId);
    IParameterController* controller = role >= 0 ? GetController(paramId) : nullptr;
    if (controller == nullptr)
        return;
    const float value = controller->GetNormalizedValue();
    const bool data = controller->HasDataValue();
    switch (role)
    {
    case kIsRunning:
        mIsRunning = value >= 0.5f;
        break;
    case kOnOff:
        mOnOff = value >= 0.5f;
        break;
    case kCurrentStep:
    {
        bool changed = false;
        if (data)
            changed = CopyFloats(mCurrentStep, controller->GetValueData());
        else
        {
            // Maps 0..1 onto the first to the last step: with 32 steps, 1 gives step 31.
            const float step = value * static_cast<float>(mModel.mSteps - 1);
            for (float& s : mCurrentStep)
                if (s != step)
                {
                    s = step;
                    changed = true;
                }
        }
        // Listeners get only the first row's step, truncated to an integer, and only when some row
        // changed. The empty check protects front() when there are no rows.
        if (changed && !mCurrentStep.empty())
            (*mStepChanged)(static_cast<int>(mCurrentStep.front()));
        break;
    }
    case kPositionInStep:
        if (data)
            CopyFloats(mPositionInStep, controller->GetValueData());
        else
            std::fill(mPositionInStep.begin(), mPositionInStep.end(), value);
        break;
    case kState:
        ReadLayer(kState, mModel.mNotes);
        // Newly loaded notes end any edit in progress: the pressed row is cleared, which hides the
        // outline, and the offsets go back to 0 so they cannot act on the new notes.
        mModel.mPressedRow = -1;
        mModel.mStepDelta = mModel.mRowDelta = 0;
        mModel.mLengthDelta = 0.0f;
        break;
    case kParam1State:
        ReadLayer(kParam1State, mModel.mValue1);
        break;
    case kParam2State:
        ReadLayer(kParam2State, mModel.mValue2);
        break;
    case kTrackLength:
        if (data)
            CopyFloats(mModel.mTrackLength, controller->GetValueData());
        else
            std::fill(mModel.mTrackLength.begin(), mModel.mTrackLength.end(),
                      static_cast<float>(controller->GetDiscreteIndex() + 1));
        break;
    case kPolyrhythm:
        // After the mode switch the whole model is written back, so that the parameters match what
        // the roll now holds.
        mModel.SetPolyrhythm(value >= 0.5f);
        WriteModel();
        break;
    default:
        break;
    }
    repaint();
}

// Writes the three layers and the track lengths with notify on. Roles that are not bound are
// skipped.
void PianoRoll::WriteModel()
{
    WriteLayer(kState, mModel.mNotes, true);
    WriteLayer(kParam1State, mModel.mValue1, true);
    WriteLayer(kParam2State, mModel.mValue2, true);
    if (!Bound(kTrackLength))
        return;
    IParameterController* controller = GetController(RoleId(kTrackLength));
    if (controller != nullptr && controller->HasDataValue())
    {
        IParameterController::DataBlock block{reinterpret_cast<const uint8_t*>(mModel.mTrackLength.data()),
                                              mModel.mTrackLength.size() * sizeof(float)};
        SetParamValueRecord(RoleId(kTrackLength), block, true);
    }
    else if (!mModel.mTrackLength.empty())
    {
        // Inverse of the single value case when loading: the first row stands for all rows, and
        // length 16 of 32 steps becomes 15 / 31. With one step there is no range to divide by, so
        // 0 is written.
        const double value = mModel.mSteps > 1 ? (mModel.mTrackLength.front() - 1.0) / (mModel.mSteps - 1) : 0.0;
        SetParamNormalizedValue(RoleId(kTrackLength), value, true);
    }
}

// Reports the pressed cell plus the drag offsets. Note-on 0 goes out when there is no cell or no
// note in it; length and values follow only for an existing note.
void PianoRoll::EmitEditedCellSignals()
{
    // The upper limit keeps a drag past the edge on the last cell: row 3 plus offset 5 in a grid
    // of 4 rows stays 3. A negative result means that no cell is being edited.
    const int row = std::min(mModel.mPressedRow + mModel.mRowDelta, mModel.mRows - 1);
    const int step = std::min(mModel.mPressedStep + mModel.mStepDelta, mModel.mSteps - 1);
    if (row < 0 || step < 0)
    {
        (*mNoteOn)(0);
        return;
    }
    (*mStepInfo)("[" + std::to_string(row) + "," + std::to_string(step) + "]");
    const float v = mModel.mNotes.Get(row, step);
    if (v <= 0.0f)
    {
        (*mNoteOn)(0);
        return;
    }
    (*mNoteOn)(1);
    (*mLength)(static_cast<double>(v) / mModel.mSteps);
    if (Bound(kParam1State))
        (*mParam1)(mModel.mValue1.Get(row, step));
    if (Bound(kParam2State))
        (*mParam2)(mModel.mValue2.Get(row, step));
}

// The value becomes the opacity of the note colour; it is clamped because values outside 0..1 are
// no valid alpha.
juce::Colour PianoRoll::GetNoteColour(float value) const
{
    return mLook.mSteps.withAlpha(std::clamp(value, 0.0f, 1.0f));
}

void PianoRoll::Open(const std::string& text)
{
    SmartComponent::Open(text);
    EmitEditedCellSignals();
}

// Returns the step in x and the row in y, or -1 in both outside the grid. At 640 pixels and 32
// steps a step is 20 wide, so x = 45 lies in step 2.
juce::Point<int> PianoRoll::CellAt(juce::Point<float> p) const
{
    if (mModel.mRows <= 0 || mModel.mSteps <= 0 || getWidth() <= 0 || getHeight() <= 0)
        return {-1, -1};
    const float rowHeight = static_cast<float>(getHeight()) / static_cast<float>(mModel.mRows);
    const float stepWidth = static_cast<float>(getWidth()) / static_cast<float>(mModel.mSteps);
    const int row = static_cast<int>(p.y / rowHeight);
    const int step = static_cast<int>(p.x / stepWidth);
    // The negative coordinates need their own test, because the casts truncate toward zero and
    // would put -5 pixels into cell 0.
    if (p.x < 0.0f || p.y < 0.0f || row >= mModel.mRows || step >= mModel.mSteps)
        return {-1, -1};
    return {step, row};
}

// Gives the step under the pointer, or -1 outside the grid. In half-step mode it is rounded down
// to halves: x = 50 at 20 pixels per step gives 5 / 2 = 2.5.
float PianoRoll::PositionAt(juce::Point<float> p) const
{
    const juce::Point<int> cell = CellAt(p);
    if (cell.x < 0)
        return -1.0f;
    if (!mModel.mHalfSteps)
        return static_cast<float>(cell.x);
    const float stepWidth = static_cast<float>(getWidth()) / static_cast<float>(mModel.mSteps);
    return static_cast<float>(static_cast<int>(2.0f * p.x / stepWidth)) / 2.0f;
}

// Chooses what a drag from this point would do. The tests run by priority: track end, then start
// edge, end edge, the top strip for values, and last moving the note. Without step editing the
// whole note serves for its values.
int PianoRoll::ModeAt(juce::Point<float> p, bool shift) const
{
    const juce::Point<int> cell = CellAt(p);
    const int row = cell.y;
    const int step = cell.x;
    if (row < 0)
        return PianoRollModel::kNormal;
    const float stepWidth = static_cast<float>(getWidth()) / static_cast<float>(mModel.mSteps);
    const float rowHeight = static_cast<float>(getHeight()) / static_cast<float>(mModel.mRows);
    if (Bound(kTrackLength))
    {
        const float length = mModel.mTrackLength[static_cast<std::size_t>(row)];
        // The handle reaches a third of a step to either side of the track end: length 16 at 20
        // pixels per step is caught from about 313 to 327.
        if (p.x > (length - 1.0f / 3.0f) * stepWidth && p.x < (length + 1.0f / 3.0f) * stepWidth)
            return PianoRollModel::kTrackLength;
    }
    const int start = mModel.FindNoteStartAt(row, PositionAt(p));
    if (start >= 0)
    {
        const float length = mModel.mNotes.Get(row, start);
        if (mModel.mStepEdit)
        {
            if (step == start && p.x - static_cast<float>(start) * stepWidth < stepWidth / 3.0f)
                return PianoRollModel::kStartEdge;
            // A partly filled step counts as the last one: start 4 with length 2.5 ends in step 4
            // + 3 - 1 = 6. The edge itself is measured from the true end at 6.5.
            const int last = start + static_cast<int>(std::ceil(length)) - 1;
            if (step == last && (static_cast<float>(start) + length) * stepWidth - p.x < stepWidth / 3.0f)
                return PianoRollModel::kEndEdge;
            // The upper quarter of a note edits values: the second with shift held, otherwise the
            // first.
            if (p.y - static_cast<float>(row) * rowHeight < rowHeight / 4.0f)
            {
                if (Bound(kParam2State) && shift)
                    return PianoRollModel::kValue2;
                if (Bound(kParam1State))
                    return PianoRollModel::kValue1;
                if (!Bound(kParam2State))
                    return PianoRollModel::kMove;
                // With only the second value bound and shift not held, the mode chosen earlier
                // stays.
                return mMode;
            }
            return PianoRollModel::kMove;
        }
        if (Bound(kParam2State) && shift)
            return PianoRollModel::kValue2;
        if (Bound(kParam1State))
            return PianoRollModel::kValue1;
    }
    return PianoRollModel::kNormal;
}

void PianoRoll::mouseMove(const juce::MouseEvent& e)
{
    SmartComponent::mouseMove(e);
    const juce::Point<int> cell = CellAt(e.position);
    const int start = cell.y >= 0 ? mModel.FindNoteStartAt(cell.y, PositionAt(e.position)) : -1;
    // Inside a note the hovered step is the note's start, so moving along a long note does not
    // count as a new cell: over steps 4 to 6 of one note it stays 4.
    const int hoveredStep = start >= 0 ? start : cell.x;
    const bool changed = cell.y != mModel.mHoveredRow || hoveredStep != mModel.mHoveredStep;
    mModel.mHoveredRow = cell.y;
    mModel.mHoveredStep = hoveredStep;
    // The mode is fixed here, before the button goes down, and stays the same for the whole drag.
    mMode = ModeAt(e.position, e.mods.isShiftDown());
    // Indexed by mMode, so the order of the cursors must follow the mode values; the clamp below
    // keeps the index inside the seven entries.
    static const juce::MouseCursor::StandardCursorType kCursors[] = {
        juce::MouseCursor::NormalCursor,          juce::MouseCursor::LeftEdgeResizeCursor,
        juce::MouseCursor::RightEdgeResizeCursor, juce::MouseCursor::UpDownLeftRightResizeCursor,
        juce::MouseCursor::LeftRightResizeCursor, juce::MouseCursor::UpDownResizeCursor,
        juce::MouseCursor::UpDownResizeCursor};
    setMouseCursor(kCursors[std::clamp(mMode, 0, 6)]);
    if (mMode != PianoRollModel::kNormal && changed)
        EmitEditedCellSignals();
}

void PianoRoll::mouseDown(const juce::MouseEvent& e)
{
    SmartComponent::mouseDown(e);
    // Value drags are measured from this point, not from the previous mouse event.
    mDownPosition = e.position;
    const juce::Point<int> cell = CellAt(e.position);
    mModel.Press(cell.y, PositionAt(e.position));
    repaint();
}

void PianoRoll::mouseDrag(const juce::MouseEvent& e)
{
    SmartComponent::mouseDrag(e);
    const juce::Point<int> cell = CellAt(e.position);
    if (e.mods.isRightButtonDown())
    {
        // Without step editing the note stays and its values go back to the defaults.
        if (cell.y >= 0 && mModel.RemoveNote(cell.y, cell.x))
            repaint();
        return;
    }
    // A value drag needs only the vertical distance, so it goes on when the pointer leaves the
    // grid; other modes need a cell and ignore such events.
    const bool valueMode = mMode == PianoRollModel::kValue1 || mMode == PianoRollModel::kValue2;
    if (cell.y < 0 && !valueMode)
        return;
    // Once the pointer was over another cell than the selected note, the selection is dropped, and
    // the slots then act on the hovered cell.
    if (mModel.mSelectedRow >= 0 && (mModel.mHoveredRow != mModel.mSelectedRow || mModel.mHoveredStep != mModel.mSelectedStep))
        mModel.mSelectedRow = mModel.mSelectedStep = -1;
    if (valueMode)
    {
        mModel.DragValue(mMode, juce::roundToInt(e.position.y - mDownPosition.y),
                         mMode == PianoRollModel::kValue1 ? mLook.mParam1Sensitivity : mLook.mParam2Sensitivity);
        repaint();
    }
    else if (mMode == PianoRollModel::kTrackLength)
    {
        const float stepWidth = static_cast<float>(getWidth()) / static_cast<float>(mModel.mSteps);
        // Adding half a step rounds to the nearest boundary. With 20-pixel steps, x = 635 gives
        // 655 / 20 = 32, so the full length can be reached from inside the last step.
        mModel.Drag(mMode, cell.y, static_cast<int>((e.position.x + stepWidth / 2.0f) / stepWidth));
    }
    else
        mModel.Drag(mMode, cell.y, PositionAt(e.position));
    EmitEditedCellSignals();
    repaint();
}

// Completes the edit in the model, writes everything to the parameters and reports the cell.
void PianoRoll::mouseUp(const juce::MouseEvent& e)
{
    SmartComponent::mouseUp(e);
    const bool changed = mModel.Release(mMode, !e.mods.isRightButtonDown(), e.mods.isAltDown(), mEditEnabled);
    if (!mLook.mShowSelectedStep)
        mModel.ResetDrag();
    // Written whether or not Release reports a change, because notes removed and values dragged in
    // mouseDrag have so far changed only the model.
    WriteModel();
    EmitEditedCellSignals();
    if (changed || !mModel.mStepEdit)
        repaint();
    // The next mouse move chooses a new mode; a press without one starts as kNormal.
    mMode = PianoRollModel::kNormal;
}

// Leaves a small gap between neighbours: at 20 by 40 pixels per cell, a note of length 2 is 39
// wide, 38 high and starts 1 pixel below the row's top.
juce::Rectangle<float> PianoRoll::NoteArea(int row, int step, float length) const
{
    const float stepWidth = static_cast<float>(getWidth()) / static_cast<float>(mModel.mSteps);
    const float rowHeight = static_cast<float>(getHeight()) / static_cast<float>(mModel.mRows);
    return {stepWidth * static_cast<float>(step), rowHeight * static_cast<float>(row) + 0.025f * rowHeight,
            (length - 0.05f) * stepWidth, 0.95f * rowHeight};
}

// Paints from back to front: step groups, grid lines, notes, edit outline, track ends with the
// shaded rest, playback line, and last the shade over everything when the roll is off. The order
// matters, since the later, often translucent fills must lie on top.
void PianoRoll::PaintBackground(juce::Graphics& g)
{
    const int rows = mModel.mRows;
    const int steps = mModel.mSteps;
    if (rows <= 0 || steps <= 0)
        return;
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    const float stepWidth = width / static_cast<float>(steps);
    const float rowHeight = height / static_cast<float>(rows);

    // Steps are shaded in groups of four. With fewer than four steps there is no group, and the
    // loop with the division by groups is never entered.
    const int groups = steps / 4;
    for (int group = 0; group < groups; ++group)
        for (int row = 0; row < rows; ++row)
        {
            juce::Colour colour = group % 2 == 0 ? mLook.mBgDark : mLook.mBgLight;
            // Rows run from high to low pitch: with offset 0, row 0 is pitch class 11 and row 1 is
            // 10. The second modulo handles negative offsets: row 0 with offset -1 gives 11 - 11 =
            // 0.
            const int pitchClass = 11 - ((row + mLook.mColorKeyRowsOffset) % 12 + 12) % 12;
            if (mLook.mColorKeyRows &&
                (pitchClass == 1 || pitchClass == 3 || pitchClass == 6 || pitchClass == 8 || pitchClass == 10))
                colour = juce::Colour(static_cast<juce::uint8>(colour.getRed() * 0.8333333f),
                                      static_cast<juce::uint8>(colour.getGreen() * 0.8333333f),
                                      static_cast<juce::uint8>(colour.getBlue() * 0.8333333f), colour.getAlpha());
            g.setColour(colour);
            const float groupWidth = width / static_cast<float>(groups);
            g.fillRect(juce::Rectangle<float>(groupWidth * static_cast<float>(group), rowHeight * static_cast<float>(row),
                                              groupWidth, rowHeight));
        }
    g.setColour(mLook.mLines);
    for (int step = 0; step < steps; ++step)
        g.fillRect(static_cast<int>(stepWidth * static_cast<float>(step) + 0.5f), 0, 1, getHeight());
    for (int row = 0; row < rows; ++row)
        g.fillRect(0, static_cast<int>(rowHeight * static_cast<float>(row) + 0.5f), getWidth(), 1);

    IParameterController* param1 = Bound(kParam1State) ? GetController(RoleId(kParam1State)) : nullptr;
    for (int row = 0; row < rows; ++row)
        for (int step = 0; step < steps; ++step)
        {
            const float v = mModel.mNotes.Get(row, step);
            if (v <= 0.0f)
                continue;
            const juce::Rectangle<float> area = NoteArea(row, step, v);
            juce::String text;
            if (mLook.mShowParamInStep && param1 != nullptr)
            {
                const float value = mModel.mValue1.Get(row, step);
                // As a note name the value covers the range 0..127, so 0.5 gives 63.5 and is
                // rounded to 64.
                if (mLook.mShowParam1AsNote)
                    text = Utf8ToJuce(PianoRollModel::NoteName(static_cast<int>(std::round(127.0f * value))));
                else
                {
                    const float plain = std::round(param1->GetValueMapping().ToPlain(value));
                    // A value that rounds to 0 skips the whole note, its box included, and not
                    // just the text.
                    if (plain == 0.0f)
                        continue;
                    text = juce::String(static_cast<int>(plain));
                }
            }
            g.setColour(mLook.mShowParam2AsVelocity ? GetNoteColour(mModel.mValue2.Get(row, step)) : mLook.mSteps);
            g.fillRect(area);
            if (text.isNotEmpty())
            {
                g.setColour(GetTextColour());
                g.setFont(GetFont());
                g.drawText(text,
                           juce::Rectangle<int>(static_cast<int>(area.getX() + 0.1f * stepWidth),
                                                static_cast<int>(area.getY()), static_cast<int>(0.8f * area.getWidth()),
                                                static_cast<int>(area.getHeight())),
                           mLook.mShowParam1AsNote ? juce::Justification::topLeft : juce::Justification::centred, true);
            }
        }

    if (mModel.mStepEdit && mModel.mOutlineLength > 0.0f && mModel.mPressedRow >= 0)
    {
        // The drag offsets can point beyond the grid, so the outline is held at the nearest edge
        // cell.
        const int row = std::clamp(mModel.mPressedRow + mModel.mRowDelta, 0, rows - 1);
        const int step = std::clamp(mModel.mPressedStep + mModel.mStepDelta, 0, steps - 1);
        g.setColour(mLook.mEditedNote);
        g.drawRect(NoteArea(row, step, mModel.mOutlineLength), 1.0f);
    }

    for (int row = 0; row < rows; ++row)
    {
        const float length = mModel.mTrackLength[static_cast<std::size_t>(row)];
        int x = static_cast<int>(stepWidth * length);
        // A full-length track ends exactly at the right border, where the line would be outside
        // the view; it moves one pixel left, for example from 640 to 639.
        if (x == getWidth())
            --x;
        const int top = static_cast<int>(rowHeight * static_cast<float>(row));
        // Computed from the next row's top instead of adding a height, so that rounding leaves no
        // gaps or overlaps between rows.
        const int bottom = static_cast<int>(rowHeight * static_cast<float>(row + 1));
        g.setColour(mLook.mTrackLength);
        g.fillRect(x, top, 1, bottom - top);
        g.setColour(mLook.mInactive);
        g.fillRect(x + 1, top, std::max(0, getWidth() - x - 1), bottom - top);
        if (mIsRunning)
        {
            g.setColour(mLook.mPlayback);
            // Whole step plus the fraction within it: step 5 at position 0.5 with 20-pixel steps
            // is drawn at 100 + 10 = 110. The initial step -1 lies left of the view.
            const int at = static_cast<int>(stepWidth * mCurrentStep[static_cast<std::size_t>(row)] + 0.5f) +
                           static_cast<int>(stepWidth * mPositionInStep[static_cast<std::size_t>(row)]);
            g.fillRect(at, top, 1, bottom - top);
        }
    }
    if (!mOnOff)
        g.fillAll(mLook.mInactive);
}
}
