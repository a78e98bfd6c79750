/*
 * Merges the columns of several presets into one set of texts and remembers, in two bit masks
 * indexed by column, which columns have a value and which disagree. Clear must come before a new
 * merge, or the old values would count as the first preset's.
 */
#include "vezivarozedora/src/PresetBrowser/PresetDetails.h"

namespace Velmora::VeziVarozedOra::PresetBrowser
{
void PresetDetails::Clear()
{
    mPresetName.clear();
    mPresetKeys.clear();
    mCharacteristics.clear();
    for (int column = 1; column < kColumnCount; ++column)
        ColumnText(column)->clear();
    mFactoryPack = false;
    mHidden = false;
    mDifferMask = 0;
    mMergedMask = 0;
}

std::string* PresetDetails::ColumnText(int column)
{
    switch (column)
    {
    case kPresetName: return &mPresetName;
    case kTypeKey: return &mTypeKey;
    case kTypeName: return &mTypeName;
    case kSubtypeKey: return &mSubtypeKey;
    case kSubtypeName: return &mSubtypeName;
    case kPackKey: return &mPackKey;
    case kPackName: return &mPackName;
    case kDesigner: return &mDesigner;
    case kInstrumentKey: return &mInstrumentKey;
    case kFavorite: return &mFavorite;
    case kFilePath: return &mFilePath;
    case kComment: return &mComment;
    default: return nullptr;
    }
}

void PresetDetails::MergeColumn(int column, const std::string& value)
{
    std::string* text = ColumnText(column);
    // Stops an index such as 12 or -1 before it reaches the shift.
    if (!text)
        return;
    const uint32_t bit = 1u << column;
    if (mDifferMask & bit)
        return;
    if (!(mMergedMask & bit))
    {
        // An empty first value still counts: a later non-empty one disagrees with it, so a
        // bulk edit never spreads one preset's comment over the others.
        mMergedMask |= bit;
        *text = value;
        return;
    }
    if (*text == value)
        return;
    // With "A" then "B" in column 7 the text is emptied and bit 7 (128) is set, so a third "B" is
    // ignored.
    text->clear();
    mDifferMask |= bit;
}

bool PresetDetails::Differs(int column) const
{
    return column >= 0 && column < kColumnCount && (mDifferMask & (1u << column)) != 0;
}
}
