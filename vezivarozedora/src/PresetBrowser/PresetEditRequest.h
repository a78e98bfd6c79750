#pragma once

#include <string>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
// What the preset information editor changes in one preset; an empty text leaves its field as
// it is. Keys are decimal texts the editor resolved from the names.
struct PresetEditRequest
{
    std::string mNewName;
    std::string mComment; // written only when the caller says so
    std::string mPackName;
    std::string mPackKey;
    std::string mVariationKey;
    std::string mDesignerName;
    std::string mTypeKey;
    std::string mTypeName;
    std::string mSubtypeKey;
    std::string mSubtypeName;
    std::string mFavorite; // "1" liked, anything else not
};
}
