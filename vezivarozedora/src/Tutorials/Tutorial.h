#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The tutorial player's records of the tutorial files: one Tutorial per file, one TutoScreen
// per step. Plain values, copied freely.
namespace Velmora::VeziVarozedOra
{
// How a step is left: Next waits for the Next button; None (no "cond", or an empty one) is
// refused by the reader.
enum class TutoCondition : int32_t
{
    Next = 0,
    None = 1,
};

// The text styles of a step's paragraphs, by number; Image holds a file path instead of text.
enum class TutoTextStyle : int32_t
{
    Title = 0,
    Header = 1,
    Body = 2,
    Header2 = 3,
    Body2 = 4,
    Header3 = 5,
    Body3 = 6,
    Tips = 7,
    Image = 8,
    MainTitle = 9,
};

// The style words as the tutorial files write them, indexed by style number.
inline constexpr std::array<std::string_view, 10> kTutoTextStyleWords = {
    "title", "header", "body", "header2", "body2", "header3", "body3", "tips", "image", "maintitle"};

// The number of a style word; none for a word that is no style (exact, case-sensitive).
inline std::optional<int32_t> FindTutoTextStyle(std::string_view word)
{
    for (std::size_t i = 0; i < kTutoTextStyleWords.size(); ++i)
        if (kTutoTextStyleWords[i] == word)
            return static_cast<int32_t>(i);
    return std::nullopt;
}

struct TutoFile
{
    std::string mName;
    std::string mPath;
};

struct TutoParamValue
{
    int32_t mParamId = -1;
    float mValue = 0.0f;
    // The value is in the parameter's displayed units (discrete: the index of its value).
    bool mMapped = false;
};

struct TutoSignal
{
    std::string mDest;
    std::string mSlot;
    std::string mValue;
};

struct TutoParagraph
{
    int32_t mStyle = static_cast<int32_t>(TutoTextStyle::Body);
    std::string mText;
};

// A zone in unscaled GUI pixels.
struct TutoZone
{
    int32_t mX = 0;
    int32_t mY = 0;
    int32_t mW = 0;
    int32_t mH = 0;
};

struct TutoScreen
{
    std::string mPreset; // empty for none
    std::vector<TutoParamValue> mParamValues;
    std::vector<TutoSignal> mSignals;
    std::string mTitle;
    std::vector<TutoParagraph> mTexts;
    TutoCondition mCondition = TutoCondition::None;
    std::string mComponents; // as written: names separated by ";"
    std::vector<TutoZone> mZones;
};

struct Tutorial
{
    std::string mName;
    std::string mCategory;
    std::string mPath;
    std::vector<TutoScreen> mScreens;
};
}
