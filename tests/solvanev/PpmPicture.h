#pragma once

// The binary PPM snapshots tools/vst3-host writes ("P6", 8 bits a channel).
#include "common/FileBytes.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace SolvaneTest
{
struct Picture
{
    int mWidth = 0;
    int mHeight = 0;
    std::vector<unsigned char> mRgb;
    // The file it was read from, for the message when there was nothing to read.
    std::string mPath;
};

// A binary PPM as the tool writes it; empty on anything else.
inline Picture ReadPpm(const std::string& path)
{
    const std::string bytes = SolvaneTest::ReadBytes(path);
    std::istringstream header(bytes);
    std::string magic;
    int width = 0;
    int height = 0;
    int top = 0;
    header >> magic >> width >> height >> top;
    if (!header || magic != "P6" || top != 255 || width <= 0 || height <= 0)
        return {0, 0, {}, path};
    const auto start = static_cast<std::size_t>(header.tellg()) + 1;
    const auto size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
    if (bytes.size() != start + size)
        return {0, 0, {}, path};
    Picture picture{width, height, {}, path};
    picture.mRgb.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
    return picture;
}

// The 0xRRGGBB of a pixel; 0xFFFFFFFF outside the picture.
inline uint32_t PixelAt(const Picture& picture, int x, int y)
{
    if (x < 0 || y < 0 || x >= picture.mWidth || y >= picture.mHeight)
        return 0xFFFFFFFFu;
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.mWidth) + static_cast<std::size_t>(x)) * 3;
    return static_cast<uint32_t>(picture.mRgb[at]) << 16 | static_cast<uint32_t>(picture.mRgb[at + 1]) << 8 |
           picture.mRgb[at + 2];
}

// A grab the tool did not write is a failure of its own: against it every pixel would count as
// changed, and no pixel as bright.
inline void ExpectGrabbed(const Picture& picture)
{
    if (picture.mWidth <= 0)
        ADD_FAILURE() << "no picture in " << (picture.mPath.empty() ? std::string("an empty grab") : picture.mPath)
                      << ": the tool's output says why its grab failed";
}

// How many pixels of the box [x0, x1) x [y0, y1) differ between two pictures.
inline int ChangedPixels(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1)
{
    ExpectGrabbed(a);
    ExpectGrabbed(b);
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            count += PixelAt(a, x, y) != PixelAt(b, x, y) ? 1 : 0;
    return count;
}

// Bright pixels of the box (every channel over 0x90): text on the editor's dark ground.
inline int BrightPixels(const Picture& picture, int x0, int y0, int x1, int y1)
{
    ExpectGrabbed(picture);
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const uint32_t p = PixelAt(picture, x, y);
            count += ((p >> 16) & 0xFF) > 0x90 && ((p >> 8) & 0xFF) > 0x90 && (p & 0xFF) > 0x90 ? 1 : 0;
        }
    return count;
}

// A pixel under the tutorial's veil (black at alpha 125): each channel about half of what lies
// beneath.
inline bool Veiled(uint32_t seen, uint32_t beneath)
{
    for (int shift : {16, 8, 0})
    {
        const int under = static_cast<int>(beneath >> shift & 0xFF);
        const int channel = static_cast<int>(seen >> shift & 0xFF);
        if (std::abs(channel - under * 130 / 255) > 3)
            return false;
    }
    return true;
}
}
