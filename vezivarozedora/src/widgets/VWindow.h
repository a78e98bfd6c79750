#pragma once

#include "vezivarozedora/src/widgets/VTopLevelComponent.h"
#include "vezivarozedora/src/widgets/VWindowAttributes.h"

#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra
{
class Button;

// A top-level panel with a title bar (title, background, separator line) and a close button
// at its right end ("window"). Message thread only.
class VWindow : public VTopLevelComponent
{
public:
    VWindow(const std::string& name, const VWindowAttributes& attributes);
    ~VWindow() override;

    // The factory of "window". Errors are CExceptions.
    static std::unique_ptr<VWindow> Create(const Node* node, const std::string& name, XMLReadContext& context);
    // The record with its defaults (the title is the element's name).
    static VWindowAttributes DefaultAttributes(const std::string& name);
    static void ReadWindowAttributes(const Node* node, const std::string& name, XMLReadContext& context,
                                     VWindowAttributes& attributes);

    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    bool RegisterSlots(const std::string& name) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& event) override;

    Button* GetCloseButton() const { return mCloseButton; }
    const std::string& GetTitle() const { return mTitle; }
    float GetTitleRatio() const { return mTitleRatio; }
    int GetTitleBarHeight() const;

private:
    bool IsSmartChild(const DeclarativeUI::SmartComponent* child) const;

    std::string mTitle;
    int mTitleHeight;
    float mTitleRatio = 0.0f;
    bool mShowCloseButton;
    Button* mCloseButton = nullptr; // a smart child of the window
    float mTitleTextX;
    juce::Colour mTitleBackgroundColour;
    juce::Colour mTitleTextColour;
    juce::Colour mSeparatorColour;
};
}
