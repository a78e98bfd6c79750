#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// The settings of a dynamic list ("dynalist") as its element gives them.
struct DynaListAttributes
{
    enum Display : int
    {
        kVertical = 0,
        kGrid = 1,
    };

    // One "connect" of the "signals" child: names inside the template, without the copy's prefix.
    struct Connection
    {
        std::string mSrc;
        std::string mSignal;
        std::string mDest;
        std::string mSlot;
    };

    int mDisplay = kVertical;
    int mPadding = 0;
    std::string mTemplateName;
    std::size_t mInitialCount = 0;
    std::vector<Connection> mSignalConnections;
};
}
