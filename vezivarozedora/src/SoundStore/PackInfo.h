#pragma once

#include "vezivarozedora/src/SoundStore/PackState.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra::SoundStore
{
// One pack of the store's catalogue, as the store controller and its views exchange it.
struct PackInfo
{
    // An instrument the pack is made for.
    struct Parent
    {
        int32_t mId = 0;
        std::string mName;
        bool operator==(const Parent&) const = default;
    };

    static constexpr int32_t kTestPackId = 100000;
    static constexpr const char* kTestPackName = "Test Pack";

    int32_t mProductId = 0; // 0: no pack
    std::string mName;
    std::string mPrice;
    std::string mBasePrice;
    bool mIsFree = false;
    bool mIsCurrentlyFree = false;
    std::string mDiscount;
    int32_t mPresetCount = 0;
    std::string mIconsFolder;
    std::string mBaseline;
    std::string mOfferLabel;
    int32_t mState = NotInstalled;
    std::vector<Parent> mParents;
    std::string mSoundDesigner;
    std::string mDescription;
    std::vector<std::string> mPreviewNames;
    std::vector<std::string> mPresetNames;

    // "id,name" entries joined by ";", in list order.
    static std::string FormatParents(const std::vector<Parent>& parents);
    // The stored text back as a list, sorted by name byte-wise; empty pieces are dropped, an
    // entry without a name gets an empty one, an id without digits reads 0.
    static std::vector<Parent> ParseParents(const std::string& text);
};
}
