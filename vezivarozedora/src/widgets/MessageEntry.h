#pragma once

#include <cstdint>
#include <string>

namespace Velmora::VeziVarozedOra
{
// One tooltip or parameter description handed to the message area's popup bubble.
struct MessageEntry
{
    static constexpr uint32_t kNoColour = 0x00FFFFFFu;

    int mParamId = -1;
    std::string mName;
    std::string mText;
    uint32_t mColour = kNoColour;
    int mPriority = 0;
    std::string mExtra1;
    std::string mExtra2;
};
}
