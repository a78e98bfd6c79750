#pragma once

#include "DialogTestSupport.h"

#include "vezivarozedora/UIBuilderTestSupport.h"

#include <juce_graphics/juce_graphics.h>

#include <rapidxml.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace SolvaneTest
{
// Elements parsed from XML text, kept alive with their text.
class XmlElements
{
public:
    rapidxml::xml_node<char>* Parse(const std::string& xml)
    {
        mTexts.emplace_back(xml.begin(), xml.end());
        mTexts.back().push_back('\0');
        mDocuments.emplace_back(std::make_unique<rapidxml::xml_document<char>>());
        mDocuments.back()->parse<0>(mTexts.back().data());
        return mDocuments.back()->first_node();
    }

private:
    std::vector<std::vector<char>> mTexts;
    std::vector<std::unique_ptr<rapidxml::xml_document<char>>> mDocuments;
};

// A transparent software image to paint into, with helpers to look at its pixels.
class Canvas
{
public:
    Canvas(int width, int height) : mImage(juce::Image::ARGB, width, height, true, juce::SoftwareImageType()) {}

    juce::Image& Image() { return mImage; }
    juce::Colour At(int x, int y) const { return mImage.getPixelAt(x, y); }
    juce::uint8 Alpha(int x, int y) const { return mImage.getPixelAt(x, y).getAlpha(); }
    bool Opaque(int x, int y) const { return Alpha(x, y) == 255; }
    bool Empty(int x, int y) const { return Alpha(x, y) == 0; }

    // The columns of row y whose alpha is above half, as runs [start, end).
    std::vector<std::pair<int, int>> RunsInRow(int y) const
    {
        std::vector<std::pair<int, int>> runs;
        for (int x = 0; x < mImage.getWidth(); ++x)
        {
            const bool ink = Alpha(x, y) > 128;
            if (ink && (runs.empty() || runs.back().second != x))
                runs.push_back({x, x + 1});
            else if (ink)
                runs.back().second = x + 1;
        }
        return runs;
    }

    // The bounding box of the pixels whose alpha is above half; empty when there are none.
    juce::Rectangle<int> InkBounds() const
    {
        int left = mImage.getWidth(), top = mImage.getHeight(), right = -1, bottom = -1;
        for (int y = 0; y < mImage.getHeight(); ++y)
            for (int x = 0; x < mImage.getWidth(); ++x)
                if (Alpha(x, y) > 128)
                {
                    left = std::min(left, x);
                    top = std::min(top, y);
                    right = std::max(right, x);
                    bottom = std::max(bottom, y);
                }
        return right < 0 ? juce::Rectangle<int>() : juce::Rectangle<int>(left, top, right - left + 1, bottom - top + 1);
    }

    int CountInk() const
    {
        int ink = 0;
        for (int y = 0; y < mImage.getHeight(); ++y)
            for (int x = 0; x < mImage.getWidth(); ++x)
                ink += Alpha(x, y) > 128 ? 1 : 0;
        return ink;
    }

private:
    juce::Image mImage;
};

// A drawable (anything with Draw(juce::Graphics&)) painted into a fresh canvas, through a
// context scaled by scale.
template <class Drawable>
Canvas Paint(Drawable& drawable, int width, int height, float scale = 1.0f)
{
    Canvas canvas(width, height);
    juce::Graphics g(canvas.Image());
    g.addTransform(juce::AffineTransform::scale(scale));
    drawable.Draw(g);
    return canvas;
}

// Screenshots go to <build>/screenshots/ for people to look at.
inline void SaveScreenshot(const juce::Image& image, const std::string& name)
{
    SaveSnapshot(image, name);
}
}
