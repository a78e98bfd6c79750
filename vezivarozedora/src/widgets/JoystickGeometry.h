#pragma once

// The pad geometry of the joystick: which numbered frame shows a position, how a pointer offset
// turns into an offset along the pad's axes, and the frame count a strip's file name gives.
// Header only and free of the GUI library, so that the tool drawing the instrument's pad frames
// places each frame's handle with the same formula the widget picks frames with.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

namespace Velmora::VeziVarozedOra
{
class JoystickGeometry
{
public:
    // The turn of a rotated pad (just short of pi / 4) and its scales.
    static constexpr float kAngle = 0.785379f;
    static constexpr float kFrameScale = 0.70710677f;
    static constexpr float kDragScale = 1.4142135f;

    // Positions per side: the integer part of the square root of the frame count.
    static int Side(int frameCount)
    {
        if (frameCount <= 0)
            return 0;
        int n = static_cast<int>(std::sqrt(static_cast<double>(frameCount)));
        // Guards against a square root just below a whole number.
        while ((n + 1) * (n + 1) <= frameCount)
            ++n;
        while (n * n > frameCount)
            --n;
        return n;
    }

    // A normalized pad position in the turned pad's square, both in 0-1: where a rotated pad
    // draws and picks the position.
    static void Turn(float x, float y, float& turnedX, float& turnedY)
    {
        const float c = std::cos(kAngle);
        const float s = std::sin(kAngle);
        turnedX = 0.5f + kFrameScale * (c * (x - 0.5f) + s * (y - 0.5f));
        turnedY = 0.5f + kFrameScale * (-s * (x - 0.5f) + c * (y - 0.5f));
    }

    // The 1-based frame of the normalized position (y grows upwards).
    static int FrameOf(int frameCount, float x, float y, bool rotate)
    {
        const int n = Side(frameCount);
        if (n <= 0)
            return 1;
        int column = 0;
        int row = 0;
        if (!rotate)
        {
            column = Cell(static_cast<float>(n) * x, n);
            row = Cell(static_cast<float>(n) * (1.0f - y), n);
        }
        else
        {
            float rx = 0.0f;
            float ry = 0.0f;
            Turn(x, y, rx, ry);
            column = Cell(static_cast<float>(n) * rx, n);
            row = Cell(static_cast<float>(n) * ry, n);
        }
        return column + 1 + n * row;
    }

    // A pointer offset in pixels (x right, y down) along the pad's axes.
    static void ScreenToPad(float& dx, float& dy, bool rotate)
    {
        if (!rotate)
        {
            dy = -dy;
            return;
        }
        const float c = std::cos(kAngle);
        const float s = std::sin(kAngle);
        const float x = kDragScale * (c * dx - s * dy);
        const float y = kDragScale * (s * dx + c * dy);
        dx = x;
        dy = y;
    }

    // The number after the last "_" of the name without its extension (the extension is found
    // after the last "/" or "\"); false when that text holds no number in the int range.
    static bool FrameCountFromName(const std::string& path, int& count)
    {
        const std::size_t separator = path.find_last_of("/\\");
        const std::size_t dot = path.find_last_of('.');
        const std::string stem =
            dot != std::string::npos && (separator == std::string::npos || dot > separator) ? path.substr(0, dot) : path;
        const std::size_t underscore = stem.find_last_of('_');
        const std::string tail = underscore == std::string::npos ? stem : stem.substr(underscore + 1);
        const char* text = tail.c_str();
        char* end = nullptr;
        errno = 0;
        const long value = std::strtol(text, &end, 10);
        if (end == text || errno == ERANGE || value < INT_MIN || value > INT_MAX)
            return false;
        count = static_cast<int>(value);
        return true;
    }

    // The leading decimal digits of a text, 0 without any.
    static int LeadingNumber(const std::string& text)
    {
        long value = 0;
        for (const char c : text)
        {
            if (c < '0' || c > '9')
                break;
            value = std::min<long>(value * 10 + (c - '0'), INT_MAX);
        }
        return static_cast<int>(value);
    }

private:
    static int Cell(float scaled, int n) { return std::clamp(static_cast<int>(scaled), 0, n - 1); }
};
}
