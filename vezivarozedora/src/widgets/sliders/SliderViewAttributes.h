#pragma once

#include "basictools/XMLReadContext.h"

#include <juce_graphics/juce_graphics.h>
#include <rapidxml.hpp>

#include <string>

namespace Velmora::VeziVarozedOra
{
// Reads a view's attributes from its element, then from the element's predefined style, with
// the builder's constants; an absent attribute gives the default. Numbers are expressions over
// the numeric constants, texts have the text constants substituted, colours go through VColour.
class SliderViewAttributes
{
public:
    using Node = rapidxml::xml_node<char>;

    SliderViewAttributes(const Node* element, XMLReadContext& context);

    bool Has(const std::string& name) const;
    float Float(const std::string& name, float defaultValue) const;
    int Int(const std::string& name, int defaultValue) const;
    bool Bool(const std::string& name, bool defaultValue) const;
    juce::Colour Colour(const std::string& name, juce::Colour defaultValue) const;
    std::string Text(const std::string& name, const std::string& defaultValue = {}) const;

    const Node* GetElement() const { return mElement; }
    const Node* GetStyle() const { return mStyle; }
    XMLReadContext& GetContext() const { return mContext; }

private:
    const Node* mElement;
    const Node* mStyle;
    XMLReadContext& mContext;
};
}
