#pragma once

#include "basictools/math/mapping/MappingDescriptor.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/widgets/SliderAttribute.h"
#include "vezivarozedora/src/widgets/sliders/SliderTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
class SliderClock;

// The older single-class slider of the GUI documents ("knob", "fader"): one parameter-bound
// control drawn in one of nine styles (a rotary strip, vertical and horizontal faders and
// bars, a draggable value text, a draggable icon). Every drag works on a position p (0..1);
// the parameter value follows it through the parameter's steps and display precision. One
// edit gesture runs from press to release. Message thread only.
class Slider : public DeclarativeUI::SmartComponent,
               public DeclarativeUI::IViewControlled,
               public juce::TextEditor::Listener
{
public:
    using Node = rapidxml::xml_node<char>;

    enum Style : int32_t
    {
        kRotaryKnob = 0,
        kVerticalFader = 1,
        kVerticalBar = 2,
        kVerticalFaderAndBar = 3,
        kHorizontalFader = 4,
        kHorizontalBar = 5,
        kHorizontalFaderAndBar = 6,
        kDraggableText = 7,
        kDraggableIcon = 8,
    };

    // The glide back to the parameter's default after a release, in steps of 10 ms.
    class TimerReset : public SliderTimer
    {
    public:
        explicit TimerReset(Slider& slider) : mSlider(slider) {}
        void SetDuration(int durationMs) { mDurationMs = durationMs; }
        int GetDuration() const { return mDurationMs; }
        int GetStepsLeft() const { return mStepsLeft; }
        // Starts over from the released normalized value; nothing for a duration of 0 or less.
        void Arm(float releaseValue);
        // Stops the glide where it is and closes its gesture.
        void Cancel();
        void timerCallback() override;

    private:
        Slider& mSlider;
        int mDurationMs = -1;
        int mSteps = 0;
        int mStepsLeft = 0;
        float mReleaseValue = 0.0f;
        // The glide is a host gesture of its own: a host takes a value outside one as broken.
        bool mGestureOpen = false;
    };

    Slider(const std::string& name, const SliderAttribute& settings,
           DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds);
    ~Slider() override;

    // "knob" and "fader". Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);
    // Reads the element (with its predefined style). componentName prefixes the missing
    // "image-nb" error, which knobs drawn without a strip (framesRequired false) never raise.
    static SliderAttribute GetSliderAttribute(const Node* element, XMLReadContext& context,
                                              const std::string& componentName, bool framesRequired = true);
    // The common steps after construction (images, size, binding, MIDI learn, tooltip), shared
    // with the double slider; kind names the widget in the image errors.
    static void FinishCreation(Slider& slider, const DeclarativeUI::WidgetRequest& request,
                               const std::string& kind,
                               const DeclarativeUI::ParametersAttributes& parameters);
    // The part after the last "_" of the file name without its extension, when it is a whole
    // integer; else 0. knob_64.png gives 64.
    static int32_t ImageCountFromName(const std::string& path);
    // One of the eight style names; an absent name gives kRotaryKnob silently, any other text
    // logs and gives kRotaryKnob.
    static int32_t ParseStyle(const std::string* text);

    // Takes a position.
    virtual void SetValue(float position);
    // SetValue inside a host gesture of its own, unless one is open.
    void SetValueAsOneEdit(float position);
    // A drag handed over to another slider: this one's own drag leaves its value alone.
    void SetHandedOver(bool on) { mHandedOver = on; }
    bool IsHandedOver() const { return mHandedOver; }
    // Off while a parent (a step row) edits through this slider: presses, drags and releases
    // only reach the listeners. A listener may turn it on again during the press.
    void SetOwnMouseHandling(bool on) { mOwnMouseHandling = on; }
    bool HasOwnMouseHandling() const { return mOwnMouseHandling; }
    // While set (the default), a press on a fader moves the value to the pointer only when the
    // pointer is far enough from the thumb; cleared, every press does.
    void SetClickThreshold(bool on) { mClickThreshold = on; }
    bool HasClickThreshold() const { return mClickThreshold; }
    void SetUnboundedDrag(bool on) { mSettings.mUnboundedDrag = on; }
    // Pixels for the whole range; sets fine mode.
    virtual float GetMouseSensitivity(const juce::MouseEvent& e);

    // The position of a parameter value: the parameter's step, turned round when reversed.
    float SnapToSteps(float value) const;
    // The thumb's rectangle for an image of iw x ih at position p.
    juce::Rectangle<int> ThumbBounds(int iw, int ih, float p) const;
    // Takes the missing width or height from the image.
    void SizeFromImage();
    void ShowValueEditor();
    void HideValueEditor();

    // ---- IViewControlled ----
    void UpdateViewFromModel(int32_t paramId) override;
    void SetSecondaryViewValue(int32_t paramId, float value) override;
    std::string GetParamValueText(int32_t paramId) override;

    // ---- SmartComponent and JUCE ----
    using DeclarativeUI::IViewControlled::RegisterSignals;
    bool RegisterSignals(const std::string& name) override;
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void PaintBackground(juce::Graphics& g) override;
    bool hitTest(int x, int y) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void inputAttemptWhenModal() override;

    // ---- The value editor ----
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;

    // Tests drive the reset glide by hand.
    void SetClock(SliderClock* clock) { mResetTimer.SetClock(clock); }
    void SetFocusedColours(juce::Colour background, juce::Colour border);
    void SetTypeValue(bool on) { mTypeValue = on; }

    const SliderAttribute& GetSettings() const { return mSettings; }
    int32_t GetStyle() const { return mSettings.mStyle; }
    float GetPosition() const { return mPosition; }
    // The position of the active parameter's value, as drawn.
    float GetDrawnPosition();
    int GetCurrentFrame() const { return mCurrentFrame; }
    int GetGhostFrame() const { return mGhostFrame; }
    float GetGhostPosition() const { return mGhostPosition; }
    int32_t GetDiscreteCount() const { return mDiscreteCount; }
    int32_t GetDiscretizationSteps() const { return mDiscretizationSteps; }
    float GetFineResidue() const { return mFineResidue; }
    bool IsFineMode() const { return mFineMode; }
    bool IsGestureOpen() const { return mGestureOpen; }
    bool IsReversed() const { return mSettings.mReverse; }
    int GetLoadHeight() const { return mLoadHeight; }
    const MappingTools::MappingDescriptor& GetDisplayMapping() const { return mDisplayMapping; }
    juce::TextEditor* GetValueEditor() const { return mValueEditor.get(); }
    const TimerReset& GetResetTimer() const { return mResetTimer; }

protected:
    // Re-reads whether the active parameter is discrete. Throws for a discrete-value-offset on
    // a continuous one.
    void ReadDiscreteness();
    // MIDI learn shows the control: presses and drags leave the value alone.
    bool IsLearning();
    void PaintSlider(juce::Graphics& g);
    bool IsHorizontal() const;
    bool IsVertical() const;
    bool IsFaderStyle() const;

    bool mMoved = false;
    bool mFineMode = false;

private:
    float DisplayOf(float normalized) const { return mDisplayMapping.ToPlain(normalized); }
    float FineResidueOf(float normalized) const;
    void PaintThumb(juce::Graphics& g, float p);
    void PaintFrame(juce::Graphics& g, float p);
    void PaintVerticalBar(juce::Graphics& g, float p, bool withImageAndGhost);
    void PaintHorizontalBar(juce::Graphics& g, float p, bool withImageAndGhost);
    void PaintValueText(juce::Graphics& g);
    void PaintMovingIcon(juce::Graphics& g, float p);
    // Tints the image into the rectangle with the overlay colour when MIDI learn shows one.
    bool PaintLearnTint(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area);
    bool PaintLearnFill(juce::Graphics& g, juce::Rectangle<int> area);
    juce::Image CurrentImage(int frame) const;
    void PlacePointerOnThumb(const juce::MouseEvent& e);
    void ApplyEditorColours();

    SliderAttribute mSettings;
    int32_t mDiscreteCount = -1;
    int32_t mDiscretizationSteps = -1;
    float mPosition = 0.0f;
    juce::Point<float> mLastPointer;
    MappingTools::MappingDescriptor mDisplayMapping;
    float mFineResidue = 0.0f;
    TimerReset mResetTimer{*this};
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_double_double>> mValueScaledChanged;
    std::unique_ptr<juce::TextEditor> mValueEditor;
    juce::Colour mFocusedBackground{VDrawable::kNoColour};
    juce::Colour mFocusedBorder{VDrawable::kNoColour};
    bool mTypeValue = false;
    float mGhostPosition = -1.0f;
    int mCurrentFrame = 1;
    int mGhostFrame = 1;
    int mLoadHeight = 0;
    bool mGestureOpen = false;
    bool mGesturePending = false; // pressed: the first value written opens the gesture
    bool mHandedOver = false;
    bool mOwnMouseHandling = true;
    bool mClickThreshold = true;
};
}
