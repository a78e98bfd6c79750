#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
// The bubble a filter value shows after the pointer rested on it: the value's picture on the
// left, its name and its description on the right, in a rounded box whose pointer touches the
// item. It stands right of the item, or left of it for the last item of a row or where the
// page has no room on the right, and goes away once the pointer leaves the item. A value with
// neither description nor picture shows none. It takes no clicks. Message thread only.
class ValueInfoBubble : public juce::Component, private juce::Timer
{
public:
    struct Look
    {
        juce::Colour mBackground{0xF0262B35u};
        juce::Colour mText{0xFFE8ECF2u};
        juce::Colour mDescription{0xFF9AA3B2u};
        std::string mNameFont = "Inter-SemiBold.ttf";
        std::string mDescriptionFont = "Inter-Regular.ttf";
    };

    ValueInfoBubble();
    ~ValueInfoBubble() override;

    void SetLook(const Look& look) { mLook = look; }
    // target: the item's bounds in the parent's coordinates; size: the item's scale (10 for
    // one at the page's size); placeLeft: the item closes its row.
    void Show(const std::string& name, const std::string& description, const std::string& imagePath,
              juce::Rectangle<int> target, float size, bool placeLeft);
    void Hide();

    bool IsPlacedLeft() const { return mPlacedLeft; }
    const juce::String& GetName() const { return mName; }
    const juce::String& GetDescription() const { return mDescription; }
    bool HasPicture() const { return mPicture.isValid(); }
    juce::Rectangle<int> GetTarget() const { return mTarget; }

    void paint(juce::Graphics& g) override;

private:
    void timerCallback() override;
    juce::Font NameFont() const;
    juce::Font DescriptionFont() const;

    Look mLook;
    juce::String mName;
    juce::String mDescription;
    juce::Image mPicture;
    juce::Rectangle<int> mTarget;
    juce::Rectangle<float> mPictureArea;
    juce::Rectangle<float> mNameArea;
    juce::Rectangle<float> mDescriptionArea;
    float mUnit = 10.0f;
    float mPointer = 0.0f;
    bool mPlacedLeft = false;
};
}
