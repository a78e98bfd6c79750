#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
// The details of one or several selected presets, merged column by column: a column keeps the
// value all presets share, or is empty with its bit set in the differ mask when they disagree.
class PresetDetails
{
public:
    // Column indices, also the bits of the differ mask.
    enum Column : int
    {
        kPresetName = 0,
        kTypeKey = 1,
        kTypeName = 2,
        kSubtypeKey = 3,
        kSubtypeName = 4,
        kPackKey = 5,
        kPackName = 6,
        kDesigner = 7,
        kInstrumentKey = 8,
        kFavorite = 9,
        kFilePath = 10,
        kComment = 11,
        kColumnCount = 12
    };

    void Clear();
    // Merges one preset's value into a column; an index outside 0-11 is ignored.
    void MergeColumn(int column, const std::string& value);
    bool Differs(int column) const;

    std::string mPresetName;
    std::vector<std::string> mPresetKeys; // decimal keys, one per merged preset
    std::map<std::string, std::vector<std::string>> mCharacteristics;
    std::string mComment;
    std::string mPackName;
    std::string mPackKey;
    std::string mInstrumentKey;
    std::string mDesigner;
    std::string mTypeKey;
    std::string mTypeName;
    std::string mSubtypeKey;
    std::string mSubtypeName;
    std::string mFavorite;
    std::string mFilePath;
    bool mFactoryPack = false;
    bool mHidden = false;
    uint32_t mDifferMask = 0;

private:
    std::string* ColumnText(int column);

    // Columns that received a first value since Clear: the first preset sets a column, every
    // later one is compared with it, an empty value included.
    uint32_t mMergedMask = 0;
};
}
