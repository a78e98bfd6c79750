/*
 * Edits a note grid in which a note's first cell holds its length in steps and the cells it covers
 * hold 0, so a note is found by searching leftwards for a start that reaches far enough. A gesture
 * runs Press, then Drag or DragValue, then Release. Press stores the note and its values, Drag
 * turns the pointer's position into deltas and an outline length, and Release passes these to the
 * edit operations. Track lengths and per-note values are different: they are written during the
 * drag. The edit operations check everything before their first write, so a refused edit leaves
 * the layers as they were.
 */
#include "vezivarozedora/src/widgets/PianoRollModel.h"

#include "basictools/CLog.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Velmora::VeziVarozedOra
{
// Discards the old contents: every cell is 0 afterwards, which in the note layer means no note.
void PianoRollModel::Layer::Resize(int rows, int steps)
{
    mRows = std::max(0, rows);
    mSteps = std::max(0, steps);
    mValues.assign(static_cast<std::size_t>(mRows) * static_cast<std::size_t>(mSteps), 0.0f);
}

// Outside the grid the result is 0, the same as an empty cell, so callers may probe without
// checking bounds first.
float PianoRollModel::Layer::Get(int row, int step) const
{
    if (row < 0 || row >= mRows || step < 0 || step >= mSteps)
        return 0.0f;
    return mValues[static_cast<std::size_t>(step + row * mSteps)];
}

void PianoRollModel::Layer::Set(int row, int step, float value)
{
    if (row < 0 || row >= mRows || step < 0 || step >= mSteps)
        return;
    mValues[static_cast<std::size_t>(step + row * mSteps)] = value;
}

void PianoRollModel::Layer::CopyFrom(const uint8_t* data, std::size_t size)
{
    if (data == nullptr)
        return;
    // Rounds down to whole floats, so 10 bytes copy 8. Cells beyond a shorter block keep their old
    // values.
    const std::size_t bytes = std::min(size / sizeof(float) * sizeof(float), mValues.size() * sizeof(float));
    std::memcpy(mValues.data(), data, bytes);
}

// The column limit starts equal to the row count, which ColumnFull treats as no limit. Its
// initializer reads mRows, so mRows must stay declared before mMaxStepsPerColumn.
PianoRollModel::PianoRollModel(int rows, int steps)
    : mRows(std::max(0, rows)), mSteps(std::max(0, steps)), mMaxStepsPerColumn(mRows)
{
    mNotes.Resize(mRows, mSteps);
    mValue1.Resize(mRows, mSteps);
    mValue2.Resize(mRows, mSteps);
    mTrackLength.assign(static_cast<std::size_t>(mRows), static_cast<float>(mSteps));
}

std::string PianoRollModel::NoteName(int note)
{
    static const char* const kNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    // The clamp keeps the index and the octave in range: 130 is named like 127, and 61 gives 61 %
    // 12 = 1 and 61 / 12 - 2 = 3, "C#3".
    const int n = std::clamp(note, 0, 127);
    return std::string(kNames[n % 12]) + std::to_string(n / 12 - 2);
}

int PianoRollModel::FindNoteStart(int row, int step) const
{
    return FindNoteStartAt(row, static_cast<float>(step));
}

int PianoRollModel::FindNoteStartAt(int row, float position) const
{
    const int step = static_cast<int>(std::floor(position));
    if (!InGrid(row, step))
        return -1;
    // A start that does not reach the position doesn't end the search, as a longer note may begin
    // further left. The comparison is strict because a note's end is exclusive: a start at 4 with
    // length 1.5 covers 5.0 (1.5 > 1.0) but not 5.5.
    for (int s = step; s >= 0; --s)
    {
        const float v = mNotes.Get(row, s);
        if (v != 0.0f && v > position - static_cast<float>(s))
            return s;
    }
    return -1;
}

int PianoRollModel::CountNotesAt(int step) const
{
    int count = 0;
    for (int row = 0; row < mRows; ++row)
        if (mNotes.Get(row, step) > 0.0f)
            ++count;
    return count;
}

// Only note starts count towards the limit, not cells covered by a longer note. The caller passes
// in less the starts to leave out of the count.
bool PianoRollModel::ColumnFull(int step, int less) const
{
    return mMaxStepsPerColumn < mRows && CountNotesAt(step) - less >= mMaxStepsPerColumn;
}

void PianoRollModel::SetDefaults(int row, int step)
{
    if (mHasValue1)
        mValue1.Set(row, step, mParam1Default);
    if (mHasValue2)
        mValue2.Set(row, step, mParam2Default);
}

// The selection follows only if the hovered cell was the selected one. The test for a row of at
// least 0 stops two unset pairs of -1 from counting as a match.
void PianoRollModel::FollowMovedNote(int row, int step)
{
    if (mHoveredRow == mSelectedRow && mHoveredStep == mSelectedStep && mSelectedRow >= 0)
    {
        mSelectedRow = row;
        mSelectedStep = step;
    }
    mHoveredRow = row;
    mHoveredStep = step;
}

bool PianoRollModel::AddNote(int row, int step)
{
    // A cell in the middle of a longer note is refused too, since FindNoteStart finds the note
    // covering it.
    if (!InGrid(row, step) || FindNoteStart(row, step) >= 0 || ColumnFull(step, 0))
        return false;
    mNotes.Set(row, step, 1.0f);
    SetDefaults(row, step);
    mPressedLength = mOutlineLength = 1.0f;
    return true;
}

bool PianoRollModel::RemoveNote(int row, int step)
{
    const int start = FindNoteStart(row, step);
    if (start < 0)
        return false;
    // With step editing off the note stays and only its values return to the defaults.
    if (mStepEdit)
        mNotes.Set(row, start, 0.0f);
    SetDefaults(row, start);
    return true;
}

// The end of the note stays in place while its start moves: start 4 with length 3 moved to 6
// leaves 3 - 2 = 1, and moved to 2 gives 5. A start at or past the end is refused.
bool PianoRollModel::MoveNoteStart(int row, int start, int newStart)
{
    if (!InGrid(row, start) || !InGrid(row, newStart) || start == newStart || mNotes.Get(row, start) <= 0.0f)
        return false;
    if (ColumnFull(newStart, 0))
    {
        mOutlineLength = mPressedLength;
        mStepDelta = 0;
        mLengthDelta = 0.0f;
        return false;
    }
    const float length = mNotes.Get(row, start);
    const float moved = length - static_cast<float>(newStart - start);
    if (moved <= 0.0f)
        return false;
    // Read before the loop, which resets the old start cell to the defaults.
    const float value1 = mValue1.Get(row, start);
    const float value2 = mValue2.Get(row, start);
    // Moving right clears the cells given up, moving left clears those between the new start and
    // the old one, the old one included. Other notes starting there are removed.
    const int first = newStart > start ? start : newStart + 1;
    const int last = newStart > start ? newStart - 1 : start;
    for (int s = first; s <= last; ++s)
    {
        mNotes.Set(row, s, 0.0f);
        SetDefaults(row, s);
    }
    mNotes.Set(row, newStart, moved);
    if (mHasValue1)
        mValue1.Set(row, newStart, value1);
    if (mHasValue2)
        mValue2.Set(row, newStart, value2);
    FollowMovedNote(row, newStart);
    return true;
}

// The end cell is inclusive: start 2 and end 4 store a length of 3. Later starts within the range
// are erased, even if those notes reached beyond the end.
bool PianoRollModel::SetNoteLength(int row, int start, int end)
{
    if (!InGrid(row, start) || !InGrid(row, end) || end < start || mNotes.Get(row, start) <= 0.0f)
        return false;
    for (int s = start + 1; s <= end; ++s)
        mNotes.Set(row, s, 0.0f);
    mNotes.Set(row, start, static_cast<float>(end - start + 1));
    return true;
}

bool PianoRollModel::SetHalfStepLength(int row, int start, float length)
{
    if (!InGrid(row, start) || length < 0.5f || mNotes.Get(row, start) <= 0.0f)
        return false;
    // The last cell the note reaches into, even by half a step.
    const int last = static_cast<int>(std::ceil(static_cast<float>(start) + length)) - 1;
    // Start 2 with length 1.5 gives ceil(3.5) - 1 = 3, so cell 3 is cleared too, while length 1
    // ends in cell 2 and clears nothing.
    if (last >= mSteps)
        return false;
    for (int s = start + 1; s <= last; ++s)
    {
        mNotes.Set(row, s, 0.0f);
        SetDefaults(row, s);
    }
    mNotes.Set(row, start, length);
    return true;
}

// The start argument may be any cell of the note; the real start is looked up before its length
// and values are read.
bool PianoRollModel::MoveNote(int row, int start, int newRow, int newStart, bool copy)
{
    if (!InGrid(row, start) || !InGrid(newRow, newStart) || (row == newRow && start == newStart))
        return false;
    if (ColumnFull(newStart, newStart == start ? 1 : 0))
    {
        mStepDelta = 0;
        mLengthDelta = 0.0f;
        return false;
    }
    const int source = FindNoteStart(row, start);
    if (source < 0)
        return false;
    const float length = mNotes.Get(row, source);
    // A half step takes up a whole cell, so length 1.5 needs two and cannot start in the last
    // column.
    const int cells = static_cast<int>(std::ceil(length));
    if (newStart + cells > mSteps)
        return false;
    // A note under the target cell goes, unless it is the moved one.
    const int covering = FindNoteStart(newRow, newStart);
    if (covering >= 0 && !(newRow == row && covering == source))
        mNotes.Set(newRow, covering, 0.0f);
    const float value1 = mValue1.Get(row, source);
    const float value2 = mValue2.Get(row, source);
    // Cleared before the write, because the target can be the source cell itself when start lies
    // inside the note; clearing afterwards would erase the moved note.
    if (!copy)
        mNotes.Set(row, source, 0.0f);
    mNotes.Set(newRow, newStart, length);
    for (int k = 0; k < cells; ++k)
    {
        if (k > 0)
            mNotes.Set(newRow, newStart + k, 0.0f);
        if (mHasValue1)
            mValue1.Set(newRow, newStart + k, value1);
        if (mHasValue2)
            mValue2.Set(newRow, newStart + k, value2);
    }
    FollowMovedNote(newRow, newStart);
    return true;
}

bool PianoRollModel::SetTrackLength(int row, int length)
{
    if (row < 0 || row >= mRows || length > mSteps)
        return false;
    if (mPolyrhythm)
        mTrackLength[static_cast<std::size_t>(row)] = static_cast<float>(length);
    else
        std::fill(mTrackLength.begin(), mTrackLength.end(), static_cast<float>(length));
    VELMORA_LOG("gui", CLog::kDebug, "[PianoRoll Row ", row, "]: Moving Track Length to ", length);
    return true;
}

void PianoRollModel::SetPolyrhythm(bool on)
{
    mPolyrhythm = on;
    // The emptiness test protects the dereference below, as max_element of an empty range returns
    // its end.
    if (on || mTrackLength.empty())
        return;
    const float longest = *std::max_element(mTrackLength.begin(), mTrackLength.end());
    std::fill(mTrackLength.begin(), mTrackLength.end(), longest);
}

void PianoRollModel::ResetDrag()
{
    mPressedRow = mPressedStep = -1;
    mStepDelta = mRowDelta = 0;
    mLengthDelta = 0.0f;
    mOutlineLength = 0.0f;
}

// Keeps the cell under the pointer apart from the note's start. Pressing step 6 of a note at 4
// with length 3 sets mDownStep to 6 and mPressedStep to 4. On an empty cell both are that cell and
// the pressed length is 0.
void PianoRollModel::Press(int row, float position)
{
    ResetDrag();
    const int step = static_cast<int>(std::floor(position));
    mDownRow = row;
    mDownStep = step;
    const int start = FindNoteStartAt(row, position);
    mPressedRow = row;
    mPressedStep = start >= 0 ? start : step;
    mPressedLength = mOutlineLength = mNotes.Get(row, mPressedStep);
    if (mHasValue1)
        mDragStartValue1 = mValue1.Get(row, mPressedStep);
    if (mHasValue2)
        mDragStartValue2 = mValue2.Get(row, mPressedStep);
}

void PianoRollModel::Drag(int mode, int row, float position)
{
    const int step = static_cast<int>(std::floor(position));
    const int pressedLength = static_cast<int>(mPressedLength);
    switch (mode)
    {
    case kStartEdge:
    {
        // Limits the shift so that a step of the note remains: start 4 with length 3 dragged to 8
        // gives min(4, 2) = 2 and an outline of 1.
        const int delta = std::min(step - mPressedStep, pressedLength - 1);
        mStepDelta = delta;
        mOutlineLength = std::max(1.0f, mPressedLength - static_cast<float>(delta));
        break;
    }
    case kEndEdge:
    {
        const float at = mHalfSteps ? position : static_cast<float>(step);
        const float length = mHalfSteps ? mPressedLength : static_cast<float>(pressedLength);
        // Measured from the note's last step: start 2 with length 3 dragged to 6 gives 6 - 4 = 2
        // and an outline of 5, which Release turns into end step 6.
        mLengthDelta = std::min(at - (static_cast<float>(mPressedStep) + length - 1.0f),
                                static_cast<float>(mSteps - mPressedStep - 1));
        mOutlineLength = std::max(mPressedLength + mLengthDelta, mHalfSteps ? 0.5f : 1.0f);
        break;
    }
    case kMove:
        // Relative to the pressed cell, so a note grabbed in its middle doesn't jump. With 16
        // steps, start 4 and length 3 the delta stays within -4 to 9. The inner max keeps the
        // upper bound from falling below the lower one, which std::clamp requires.
        mStepDelta = std::clamp(step - mDownStep, -mPressedStep, std::max(-mPressedStep, mSteps - (mPressedStep + pressedLength)));
        mRowDelta = row - mDownRow;
        break;
    case kTrackLength:
        SetTrackLength(mPressedRow, step);
        break;
    default:
        break;
    }
}

void PianoRollModel::DragValue(int mode, int dy, float sensitivity)
{
    const int start = FindNoteStart(mPressedRow, mPressedStep);
    if (start < 0)
        return;
    Layer& layer = mode == kValue1 ? mValue1 : mValue2;
    const float from = mode == kValue1 ? mDragStartValue1 : mDragStartValue2;
    // Computed from the value stored by Press and not from the current one, so repeated calls
    // don't add up. From 0.5, a dy of -50 at 0.004 gives 0.7.
    const float value = std::clamp(from - static_cast<float>(dy) * sensitivity, 0.0f, 1.0f);
    const int cells = static_cast<int>(std::ceil(mNotes.Get(mPressedRow, start)));
    for (int k = 0; k < cells; ++k)
        layer.Set(mPressedRow, start + k, value);
}

bool PianoRollModel::Release(int mode, bool leftButton, bool alt, bool editEnabled)
{
    bool changed = false;
    const int row = mPressedRow;
    const int start = mPressedStep;
    // Mode 4 has no branch here because Drag has already set the length. The value modes only
    // report a change, as DragValue has written the cells. The row is clamped here since Drag
    // leaves mRowDelta unbounded.
    if (mode == kStartEdge)
        changed = MoveNoteStart(row, start, start + mStepDelta);
    else if (mode == kEndEdge)
        changed = mHalfSteps ? SetHalfStepLength(row, start, mOutlineLength)
                             : SetNoteLength(row, start, start + static_cast<int>(mOutlineLength) - 1);
    else if (mode == kMove)
        changed = MoveNote(row, start, std::clamp(row + mRowDelta, 0, std::max(0, mRows - 1)), start + mStepDelta, alt);
    else if (mode == kValue1 || mode == kValue2)
        changed = true;
    if (leftButton)
    {
        // The call stands before changed so that short-circuiting cannot skip it.
        if (mStepEdit && mode == kNormal)
            changed = AddNote(row, start) || changed;
        if (editEnabled)
        {
            // Looked up after AddNote, so a note just added becomes the selection; with no note
            // there, row and step both become -1.
            const int note = FindNoteStart(row, start);
            mSelectedRow = note >= 0 ? row : -1;
            mSelectedStep = note;
        }
    }
    else if (mStepEdit)
    {
        changed = RemoveNote(row, start) || changed;
        mSelectedRow = mSelectedStep = -1;
        ResetDrag();
    }
    mHoveredRow = mHoveredStep = -1;
    mDragStartValue1 = mDragStartValue2 = -1.0f;
    return changed;
}
}
