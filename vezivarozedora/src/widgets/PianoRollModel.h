#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// The grid of the piano roll without any drawing: three layers of rows x steps floats (note
// lengths at their start cells, and two per-note values), per-row loop lengths, the edit
// operations and the gestures of the widget's mouse modes. Every operation tells whether the
// grid changed; out-of-range requests change nothing. Message thread only.
class PianoRollModel
{
public:
    // Mouse modes: 0 none, 1 start edge, 2 end edge, 3 move, 4 track length, 5 and 6 values.
    enum Mode : int
    {
        kNormal = 0,
        kStartEdge = 1,
        kEndEdge = 2,
        kMove = 3,
        kTrackLength = 4,
        kValue1 = 5,
        kValue2 = 6,
    };

    // The cell of row r and step s is mValues[s + r x steps].
    struct Layer
    {
        std::vector<float> mValues;
        int mRows = 0;
        int mSteps = 0;
        void Resize(int rows, int steps);
        float Get(int row, int step) const;
        void Set(int row, int step, float value);
        // Copies the bytes of a data block of floats, up to the smaller of the two sizes: a block
        // whose size changed at run time never reads or writes past either end.
        void CopyFrom(const uint8_t* data, std::size_t size);
    };

    PianoRollModel(int rows, int steps);

    // C, C#, ... B and the octave n / 12 - 2: 0 "C-2", 60 "C3", 127 "G8".
    static std::string NoteName(int note);

    bool InGrid(int row, int step) const { return row >= 0 && row < mRows && step >= 0 && step < mSteps; }
    // The start step of the note covering the cell, -1 when none.
    int FindNoteStart(int row, int step) const;
    // The same at a position in steps that may fall inside a cell (half steps).
    int FindNoteStartAt(int row, float position) const;
    // Notes starting at the step in any row.
    int CountNotesAt(int step) const;
    bool ColumnFull(int step, int less) const;

    bool AddNote(int row, int step);
    bool RemoveNote(int row, int step);
    bool MoveNoteStart(int row, int start, int newStart);
    bool SetNoteLength(int row, int start, int end);
    // A length in half steps: the cells it covers after the start are cleared, values to the defaults.
    bool SetHalfStepLength(int row, int start, float length);
    bool MoveNote(int row, int start, int newRow, int newStart, bool copy);
    bool SetTrackLength(int row, int length);
    // With polyrhythm off every row gets the longest row's length.
    void SetPolyrhythm(bool on);

    // Gestures: the press on a cell, the drag to a cell in a mode, the release. Positions are in
    // steps; in half steps they may end in .5.
    void Press(int row, float position);
    void Drag(int mode, int row, float position);
    // The value modes: the start value less d x sensitivity, clamped, on every cell of the note.
    void DragValue(int mode, int dy, float sensitivity);
    bool Release(int mode, bool leftButton, bool alt, bool editEnabled);
    void ResetDrag();

    int mRows;
    int mSteps;
    Layer mNotes;
    Layer mValue1;
    Layer mValue2;
    bool mHasValue1 = false;
    bool mHasValue2 = false;
    std::vector<float> mTrackLength;
    bool mPolyrhythm = false;

    int mMaxStepsPerColumn;
    float mParam1Default = 0.0f;
    float mParam2Default = 0.0f;
    bool mStepEdit = true;
    // Positions and lengths by half steps.
    bool mHalfSteps = false;

    int mPressedRow = -1;
    int mPressedStep = -1;
    int mDownRow = -1;
    int mDownStep = -1;
    int mStepDelta = 0;
    float mLengthDelta = 0.0f;
    int mRowDelta = 0;
    float mPressedLength = 0.0f;
    float mOutlineLength = 0.0f;
    int mSelectedRow = -1;
    int mSelectedStep = -1;
    int mHoveredRow = -1;
    int mHoveredStep = -1;
    float mDragStartValue1 = -1.0f;
    float mDragStartValue2 = -1.0f;

private:
    void SetDefaults(int row, int step);
    void FollowMovedNote(int row, int step);
};
}
