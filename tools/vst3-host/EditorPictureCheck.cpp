#include "EditorPictureCheck.h"

namespace
{
bool IsPureRed(juce::Colour c)
{
    return c.getRed() == 255 && c.getGreen() == 0 && c.getBlue() == 0 && c.getAlpha() == 255;
}

bool IsBlack(juce::Colour c)
{
    return c.getRed() == 0 && c.getGreen() == 0 && c.getBlue() == 0;
}

// The frame's edges may be a little anti-aliased.
bool IsWhite(juce::Colour c)
{
    return c.getRed() >= 240 && c.getGreen() >= 240 && c.getBlue() >= 240;
}

// The error screen's box: the middle half of the picture, black inside a white frame. The
// lower half of the box holds no text when the message is short; a long one covers at most a
// few lines of it.
bool ShowsErrorScreen(const juce::Image& picture)
{
    const int w = picture.getWidth();
    const int h = picture.getHeight();
    if (w < 16 || h < 16)
        return false;
    const int left = w / 4;
    const int right = left + w / 2 - 1;
    const int middle = h / 2;
    if (!IsWhite(picture.getPixelAt(left, middle)) || !IsWhite(picture.getPixelAt(right, middle)))
        return false;
    int samples = 0;
    int black = 0;
    for (int y = middle; y < h / 4 + h / 2 - 1; y += 3)
        for (int x = left + 2; x < right - 1; x += 3)
        {
            ++samples;
            black += IsBlack(picture.getPixelAt(x, y)) ? 1 : 0;
        }
    return samples > 0 && black * 10 >= samples * 8;
}
}

std::vector<std::string> EditorPictureCheck::Problems(const juce::Image& picture)
{
    std::vector<std::string> problems;
    if (!picture.isValid() || picture.getWidth() == 0 || picture.getHeight() == 0)
        return {"no picture"};
    const juce::Image::BitmapData pixels(picture, juce::Image::BitmapData::readOnly);
    const juce::Colour first = pixels.getPixelColour(0, 0);
    bool uniform = true;
    // A 3 x 3 block of pure red is an area, not a red pixel of anti-aliasing.
    int redAreaX = -1;
    int redAreaY = -1;
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
        {
            const juce::Colour c = pixels.getPixelColour(x, y);
            uniform = uniform && c == first;
            if (redAreaX < 0 && x + 2 < picture.getWidth() && y + 2 < picture.getHeight() && IsPureRed(c))
            {
                bool block = true;
                for (int dy = 0; dy < 3 && block; ++dy)
                    for (int dx = 0; dx < 3 && block; ++dx)
                        block = IsPureRed(pixels.getPixelColour(x + dx, y + dy));
                if (block)
                {
                    redAreaX = x;
                    redAreaY = y;
                }
            }
        }
    if (uniform)
        problems.push_back("the picture is one colour (" + first.toDisplayString(true).toStdString() + ") all over");
    if (redAreaX >= 0)
        problems.push_back("pure red area at " + std::to_string(redAreaX) + "," + std::to_string(redAreaY) +
                           " (an unknown colour name paints it)");
    if (ShowsErrorScreen(picture))
        problems.push_back("the picture shows the GUI build's error screen");
    return problems;
}
