#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra
{
// The handle in a panel's bottom-right corner ("resizablecornercomponent"): dragging it resizes
// its parent within a minimum and maximum size, along one axis only or keeping the parent's
// aspect ratio, and never taller than the screens reach below the parent's top edge. It moves
// back into the corner whenever the parent changes size. Message thread only.
class ResizableCornerComponent : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    static constexpr int kUnlimited = 0x3FFFFFFF;

    // The limits of one drag, renewed at each mouse-down.
    struct Constraints
    {
        int mMinWidth = 0;
        int mMaxWidth = kUnlimited;
        int mMinHeight = 0;
        int mMaxHeight = kUnlimited;
        double mAspect = 0.0; // width / height; 0: free

        // Limits a proposed size; old is where the parent is now.
        void CheckBounds(juce::Rectangle<int>& bounds, const juce::Rectangle<int>& old) const;
    };

    enum class Mode
    {
        kFree,
        kUniform,    // "uniform": the parent's aspect ratio is kept
        kVertical,   // "vertical": only the height changes
        kHorizontal, // "horizontal": only the width changes
    };

    ResizableCornerComponent(const std::string& name, Mode mode, int minWidth, int minHeight, int maxHeight);

    // With a builder ("step-resolutions"), a drag of the editor's root steps through the
    // document's resolutions instead: the one nearest to the dragged size is applied, which
    // resizes the editor and its window and is kept as the editor's size.
    void SetResolutionBuilder(DeclarativeUI::UIBuilder* builder) { mResolutionBuilder = builder; }
    ~ResizableCornerComponent() override;

    // The factory of "resizablecornercomponent". Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentResized(DeclarativeUI::SmartComponent* widget) override;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

    const Constraints& GetConstraints() const { return *mConstraints; }

private:
    DeclarativeUI::SmartComponent* SmartParent() const;

    juce::Rectangle<int> mStart;
    bool mKeepRatio = false;
    bool mFixedWidth = false;
    bool mFixedHeight = false;
    int mMinWidth = 0;
    int mMinHeight = 0;
    int mMaxHeight = kUnlimited;
    std::unique_ptr<Constraints> mConstraints;
    DeclarativeUI::SmartComponent* mListenedParent = nullptr; // not owned
    DeclarativeUI::UIBuilder* mResolutionBuilder = nullptr;   // not owned
};
}
