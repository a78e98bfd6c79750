#pragma once

#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/DeclarativeUI/IResolutionListener.h"

#include <juce_events/juce_events.h>

#include <rapidxml.hpp>

namespace Velmora::VeziVarozedOra
{
namespace DeclarativeUI
{
class SmartComponent;
class UIBuilder;
class ViewComp;
}

// Grows the whole editor by a fixed step (before the resolution factor) and shrinks it back,
// for buttons that reveal an extra panel. A request made before the editor's root view exists
// is retried every 50 ms until it succeeds. A resolution applied to the editor sets its size
// anew, so a resizer that is on grows it again at the new factor. Message thread only.
class IWindowResizer : public juce::Timer, public DeclarativeUI::IResolutionListener
{
public:
    static constexpr int kRetryMs = 50;

    IWindowResizer() = default;
    ~IWindowResizer() override;

    // "width-resize" and "height-resize", with the element's predefined style.
    void ReadResizeAttributes(const rapidxml::xml_node<char>* node, XMLReadContext& context);
    // Grows (or shrinks) the root view that widget belongs to by the step times the factor.
    void Resize(DeclarativeUI::SmartComponent& widget, bool grow);
    void timerCallback() override;
    // Grows once when the button is on.
    virtual void ApplyInitialState();
    // Joins the builder's resolution listeners for the life of both (whichever goes first).
    void ListenToResolutions(DeclarativeUI::UIBuilder& builder);
    // Only a resolution that resized the editor's root view takes the enlargement away.
    void OnResolutionChanged() override;

    int GetWidthStep() const { return mResizeStep[0]; }
    int GetHeightStep() const { return mResizeStep[1]; }
    void SetResizeStep(int width, int height)
    {
        mResizeStep[0] = width;
        mResizeStep[1] = height;
    }
    bool IsResizePending() const { return mResizePending; }

    // The editor's root view of the widget, null while it is not complete.
    static DeclarativeUI::ViewComp* FindRootView(DeclarativeUI::SmartComponent& widget);

protected:
    // The button the resizer belongs to and its state.
    virtual DeclarativeUI::SmartComponent& GetResizerWidget() = 0;
    virtual bool IsResizerOn() const = 0;

private:
    int mResizeStep[2] = {0, 0};
    bool mResizePending = false;
    juce::WeakReference<DeclarativeUI::UIBuilder> mResolutionSource;
};
}
