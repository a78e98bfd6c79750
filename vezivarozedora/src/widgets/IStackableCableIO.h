#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>

namespace Velmora::VeziVarozedOra
{
// A jack that counts the cables plugged into it: an input takes one, an output up to its
// maximum.
class IStackableCableIO
{
public:
    virtual ~IStackableCableIO() = default;
    // Takes one more cable; answers the position the new cable has on the jack.
    virtual int Connect() = 0;
    virtual void Disconnect() = 0;
    virtual bool CanConnect() = 0;
    virtual int GetConnectionCount() = 0;

protected:
    // The ring of a stackable jack of size w x h in the hue of its kind; a highlighted ring is
    // paler and thicker.
    static void PaintStackableRing(juce::Graphics& g, int w, int h, float hue, bool highlighted)
    {
        const float m = static_cast<float>(std::min(w, h));
        juce::Colour colour(hue, 1.0f, 1.0f, static_cast<juce::uint8>(153));
        float stroke = 0.08f * m;
        if (highlighted)
        {
            colour = colour.interpolatedWith(juce::Colours::white, 0.4f);
            stroke *= 1.5f;
        }
        const float side = 2.0f * m / 3.0f;
        g.setColour(colour);
        g.drawEllipse(static_cast<float>(w / 2) - side / 2.0f, static_cast<float>(h / 2) - side / 2.0f, side, side,
                      stroke);
    }
};
}
