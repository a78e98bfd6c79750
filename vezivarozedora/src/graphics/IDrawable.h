#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <utility>

namespace Velmora::VeziVarozedOra
{
// The least a painted face of a widget offers: a name for error texts, the size of the parent
// it is placed in, and painting.
class IDrawable
{
public:
    explicit IDrawable(std::string name) : mName(std::move(name)) {}
    virtual ~IDrawable();

    // The parent's size; the bounds stay at (0, 0).
    virtual void SetParentSize(int width, int height);
    virtual void Draw(juce::Graphics& g) = 0;
    virtual void SetSkin(const std::string& skin);

    // Throws CException when the parent width, then the parent height, is still 0: a drawable
    // is read after its parent knows its size.
    void CheckParentBounds() const;

    const std::string& GetName() const { return mName; }
    void SetName(const std::string& name) { mName = name; }
    const juce::Rectangle<int>& GetParentBounds() const { return mParentBounds; }

protected:
    std::string mName;
    juce::Rectangle<int> mParentBounds;
};
}
