// A layer kept as a picture: laid down over a patterned ground it gives the pixels painting the
// layer would, whatever colour the frame last set; it is painted again only when its key or the
// widget's size changes; a frame that scales or a turned widget gets the layer painted directly.
#include "vezivarozedora/src/graphics/CachedPicture.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

using Velmora::VeziVarozedOra::CachedPicture;

namespace
{
// A ground of many colours and alphas, so a wrong blend shows somewhere.
juce::Image Ground(int w, int h)
{
    juce::Image image(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelAt(x, y, juce::Colour(static_cast<juce::uint8>(x * 7), static_cast<juce::uint8>(y * 11),
                                                static_cast<juce::uint8>((x + y) * 5),
                                                static_cast<juce::uint8>(128 + (x * y) % 128)));
    return image;
}

// A see-through fill with slanted, antialiased edges and a gradient; its corners lie on
// sixteenths of a pixel, so moving it by whole pixels changes none of its coverage.
void Layer(juce::Graphics& g)
{
    juce::Path shape;
    shape.startNewSubPath(1.25f, 2.5f);
    shape.lineTo(30.0625f, 4.75f);
    shape.lineTo(24.5f, 21.3125f);
    shape.lineTo(3.875f, 17.0f);
    shape.closeSubPath();
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xC0E08020u), 2.0f, 2.0f, juce::Colour(0x6020A0F0u), 28.0f,
                                           20.0f, false));
    g.fillPath(shape);
}

bool SamePixels(const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y).getARGB() != b.getPixelAt(x, y).getARGB())
                return false;
    return true;
}

struct Widgets
{
    Widgets()
    {
        parent.setBounds(0, 0, 48, 40);
        parent.addAndMakeVisible(widget);
        widget.setBounds(7, 5, 32, 24);
    }
    juce::Component parent;
    juce::Component widget;
};
}

TEST(CachedPicture, LaysDownThePixelsPaintingWould)
{
    Widgets w;
    juce::Image direct = Ground(48, 40);
    {
        juce::Graphics g(direct);
        g.setOrigin(w.widget.getPosition());
        Layer(g);
    }
    CachedPicture picture;
    juce::Image cached = Ground(48, 40);
    for (int frame = 0; frame < 2; ++frame)
    {
        cached = Ground(48, 40);
        juce::Graphics g(cached);
        g.setOrigin(w.widget.getPosition());
        // A faint colour set before must not fade the picture.
        g.setColour(juce::Colour(0x20FFFFFFu));
        picture.Draw(g, w.widget, {1.0}, Layer);
    }
    EXPECT_EQ(picture.GetRenderCount(), 1);
    EXPECT_TRUE(SamePixels(direct, cached));
}

TEST(CachedPicture, PaintedAgainWhenItsKeyOrSizeChanges)
{
    Widgets w;
    CachedPicture picture;
    juce::Image frame(juce::Image::ARGB, 48, 40, true, juce::SoftwareImageType());
    juce::Colour colour(0xFF102030u);
    const auto draw = [&](double key) {
        juce::Graphics g(frame);
        picture.Draw(g, w.widget, {key, 2.0}, [&](juce::Graphics& p) { p.fillAll(colour); });
    };
    draw(1.0);
    draw(1.0);
    EXPECT_EQ(picture.GetRenderCount(), 1);
    colour = juce::Colour(0xFF405060u);
    draw(3.0);
    EXPECT_EQ(picture.GetRenderCount(), 2);
    EXPECT_EQ(frame.getPixelAt(0, 0).getARGB(), 0xFF405060u);
    w.widget.setSize(20, 20);
    draw(3.0);
    EXPECT_EQ(picture.GetRenderCount(), 3);
    picture.Reset();
    draw(3.0);
    EXPECT_EQ(picture.GetRenderCount(), 4);
}

TEST(CachedPicture, ScaledFramesAndTurnedWidgetsPaintDirectly)
{
    const struct
    {
        const char* what;
        float frameScale;
        bool turned;
    } cases[] = {{"a frame at 150 %", 1.5f, false}, {"a turned widget", 1.0f, true}};
    for (const auto& c : cases)
    {
        Widgets w;
        if (c.turned)
            w.widget.setTransform(juce::AffineTransform::rotation(0.3f, 16.0f, 12.0f));
        const auto paint = [&](juce::Image& image, CachedPicture* picture) {
            juce::Graphics g(image);
            g.addTransform(juce::AffineTransform::scale(c.frameScale));
            if (c.turned)
                g.addTransform(w.widget.getTransform());
            if (picture != nullptr)
                picture->Draw(g, w.widget, {1.0}, Layer);
            else
                Layer(g);
        };
        juce::Image direct = Ground(64, 56);
        juce::Image cached = Ground(64, 56);
        CachedPicture picture;
        paint(direct, nullptr);
        paint(cached, &picture);
        EXPECT_EQ(picture.GetRenderCount(), 0) << c.what;
        EXPECT_TRUE(SamePixels(direct, cached)) << c.what;
    }
}
