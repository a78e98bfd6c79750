#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/widgets/sliders/ISliderAttribute.h"
#include "vezivarozedora/src/widgets/sliders/ISliderTimerHover.h"
#include "vezivarozedora/src/widgets/sliders/ISliderTimerReset.h"
#include "vezivarozedora/src/widgets/sliders/ISliderTimerWheel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
class SliderClock;

// The base of every knob and slider a GUI document declares: a smart component bound to one
// or more parameters, carrying the slider settings. It turns presses, drags, releases, double
// clicks and wheel turns into edits of its parameters (one host edit gesture per drag), glides
// back to the default after a release when asked to, and fades its hover look. Views draw the
// value through the drawing operations; features take part through the intercept and value
// operations. Message thread only.
class ISlider : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled, public ISliderAttribute
{
public:
    using Node = rapidxml::xml_node<char>;
    using ValueMapping = MappingTools::MappingDescriptor;

    // The element name of the view; compositions name their attribute table after it.
    static constexpr const char* kViewName = "slider";

    // Event kinds of InterceptMouseEvent.
    enum MouseEventKind : int
    {
        kMouseDown = 0,
        kMouseUp = 1,
        kMouseDrag = 2,
        kMouseDoubleClick = 3,
        kWheelDrag = 4,
        kMouseMove = 5,
    };

    // A value with a range around it, for markers that show both.
    struct ParamMarker
    {
        float mLow = 0.0f;
        float mHigh = 0.0f;
        float mValue = 0.0f;
        float mLowWeight = 0.0f;
        float mHighWeight = 0.0f;
    };

    // Bits of DrawRange's options.
    enum RangeOption : int
    {
        kRangeEndMarks = 1,
        kRangeGlow = 2,
    };

    struct DraggedValue
    {
        float mValue = 0.0f;
        bool mReanchor = false;
    };

    ISlider(const std::string& name, const ISliderAttribute& settings,
            DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds);
    ~ISlider() override;

    // Fills the settings from the element and its predefined style. Throws CException for a
    // declared mapping without its range, an unknown "drag-release-pos" or a missing style.
    static void GetISliderAttribute(const Node* element, XMLReadContext& context, ISliderAttribute& settings);
    // "click", "middle", "value", "clip-to-bounds", exactly; anything else throws.
    static int32_t ParseDragReleasePos(const std::string& text, const std::string& elementName);
    // "left+ctrl" and the like as juce::ModifierKeys flags; "any" clears what came before.
    static int ParseMouseModifiers(const std::string& text);
    // ParseMouseModifiers of the attribute; the default when it is absent or empty.
    static int ReadMouseModifiersAttribute(const std::string& name, const Node* element, const Node* style,
                                           XMLReadContext& context, int defaultValue);
    // The curve of a slider mapping declared without "mapping".
    static const std::string& GetDefaultSliderMappingName();

    const AttributeTable& RegisterAttributes() const override;

    // ---- Operations views and features override ----
    virtual void SetParamIdxToPaint(int position);
    virtual juce::Rectangle<float> GetValueBounds(float value, int markerSize);
    virtual void DrawSpan(juce::Graphics& g, float start, float length, juce::Colour colour, juce::Colour overlay,
                          bool mirrored);
    virtual void DrawRange(juce::Graphics& g, float from, float to, juce::Colour colour, juce::Colour overlay,
                           int options);
    virtual void DrawValueMarker(juce::Graphics& g, float value, juce::Colour colour, juce::Colour overlay);
    virtual void RepaintValues();
    virtual void RepaintSecondaryValues();
    virtual void DrawParamMarker(juce::Graphics& g, const ParamMarker& marker, juce::Colour colour,
                                 juce::Colour overlay);
    virtual void InitFromAttributes(const Node* element, XMLReadContext& context);
    // True when a feature took the event; it may change paramId.
    virtual bool InterceptMouseEvent(int kind, const juce::MouseEvent& e, int32_t& paramId);
    virtual bool InterceptMouseWheel(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel,
                                     int32_t& paramId);
    virtual bool CanFeaturesIntercept();
    // 1000 (or -1000 to turn the direction round) keeps the slider's own sensitivity.
    virtual float GetMouseSensitivity(const juce::MouseEvent& e, int32_t paramId);
    virtual DraggedValue ComputeDraggedValue(float start, float delta, int32_t paramId);
    // Applies a view value to the parameter (steps, display precision) and answers what was set.
    virtual float QuantizeValue(float value, int32_t paramId, const ValueMapping& mapping, bool fine);
    virtual bool IsHoverHighlighted();

    // ---- IViewControlled ----
    void UpdateViewFromModel(int32_t paramId) override;
    void SetSecondaryViewValue(int32_t paramId, float value) override;
    std::string GetParamValueText(int32_t paramId) override;
    void DescribeForMidiLearn(std::vector<DeclarativeUI::MidiLearnDescription>& list) override;
    void SetParamIdForIndex(int position, int32_t paramId) override;

    // ---- Gestures ----
    void BeginDrag(const juce::MouseEvent& e, int32_t paramId, float value);
    float MouseDrag(const juce::MouseEvent& e, int32_t paramId, float value, float sensitivity, bool apply,
                    bool forceAnchor);
    float GetDragDistance(const juce::MouseEvent& e) const;
    float GetEffectiveSensitivity(const juce::MouseEvent& e, int32_t paramId);
    float ApplyValue(float value, int32_t paramId, bool useOwnMapping, bool fine);
    // Jumps to a view value (paramId -1: the main parameter).
    void SetValue(float value, int32_t paramId);
    void QuantizeForParam(float value);
    void MoveInParent(float value);

    // The parameter's normalized value, turned round when the slider is reversed.
    float GetViewValue(int32_t paramId);
    int32_t GetMainParamId() const;
    // The parameter the view draws (SetParamIdxToPaint chooses it).
    int32_t GetDrawnParamId() const { return DrawnParamId(); }
    // The MIDI-learn state of the parameter's binding (the first binding's for an unbound id);
    // null without bindings.
    MidiAssignable* GetMidiLearnState(int32_t paramId);
    // Its tint, transparent when none is shown.
    juce::Colour GetOverlayColourOf(int32_t paramId);
    void UpdateAfterChildrenLoading() override;

    // Tests drive the timers by hand.
    void SetClock(SliderClock* clock);

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseMove(const juce::MouseEvent& e) override;

    // State views and features read.
    float GetDisplayedValue() const { return mDisplayedValue; }
    float GetGhostValue() const { return mGhostValue; }
    float GetHoverAmount() const { return mHoverAmount; }
    bool IsDragging() const { return mIsDragging; }
    // A drag handed over to another slider: this one's own drag leaves its value alone.
    void SetHandedOver(bool on) { mHandedOver = on; }
    bool IsHandedOver() const { return mHandedOver; }
    // Off while a parent (a step row) edits through this slider: presses, drags and releases
    // only reach the listeners. A listener may turn it on again during the press.
    void SetOwnMouseHandling(bool on) { mOwnMouseHandling = on; }
    bool HasOwnMouseHandling() const { return mOwnMouseHandling; }
    // 1 horizontal (dragged along x), else vertical.
    int32_t GetDragAxis() const { return mOrientation; }
    bool IsReversed() const { return mReverse; }
    void SetUnboundedDrag(bool on) { mUnboundedDrag = on; }
    int GetParamIdxToPaint() const { return mParamIdxToPaint; }
    int32_t GetHoveredParamIdx() const { return mHoveredParamIdx; }
    int32_t GetDragParamIdx() const { return mDragParamIdx; }
    float GetAnchorValue() const { return mGuiOldValueNormalized; }
    float GetFineRemainder() const { return mFineRemainder; }
    float GetWheelAccumulator() const { return mWheelAccumulator; }
    int GetReferenceHeight() const { return mReferenceHeight; }
    int GetFeatureDisplayMode() const { return mFeatureDisplayMode; }
    void SetFeatureDisplayMode(int mode) { mFeatureDisplayMode = mode; }
    const ISliderTimerReset& GetResetTimer() const { return mResetTimer; }
    const ISliderTimerHover& GetHoverTimer() const { return mHoverTimer; }

protected:
    // The slider's own part of a press.
    void PressOwn(const juce::MouseEvent& e);

    friend class ISliderTimerReset;
    friend class ISliderTimerHover;
    friend class ISliderTimerWheel;

    float mGuiOldValueNormalized = 0.0f;
    int32_t mDragParamIdx = -1;
    float mDragSensitivity = 0.0f;
    float mDragAnchorScreen = 0.0f;
    float mDragAnchorLocal = 0.0f;
    bool mDragIncremental = false;
    float mWheelAccumulator = 0.0f;
    int32_t mDragEventKind = kMouseDrag;
    float mFineRemainder = 0.0f;
    int mParamIdxToPaint = 0;
    float mDisplayedValue = -1.0f;
    int32_t mHoveredParamIdx = -1;
    float mGhostValue = -1.0f;
    int32_t mFeatureDisplayMode = 0;
    float mHoverAmount = 0.0f;
    bool mIsDragging = false;
    bool mHandedOver = false;
    bool mOwnMouseHandling = true;
    // One host edit gesture from the first press to the release, however many presses come.
    bool mEditOpen = false;
    // The parameter whose gesture is open: the release ends that one, whichever parameter the
    // keys held at the release would point at.
    int32_t mEditParamId = -1;
    int mReferenceHeight = 0;

    void OpenWheelGesture(int32_t paramId);
    void CloseWheelGesture();

    // The slider's own mapping when it has one (and useOwnMapping), else the parameter's.
    const ValueMapping& MappingFor(int32_t paramId, bool useOwnMapping);

private:
    void InitBinding();
    bool IsHorizontal() const { return mOrientation == 1; }
    float AlongAxis(juce::Point<float> point) const { return IsHorizontal() ? point.x : point.y; }
    // Whether the MIDI-learn overlay of the parameter's binding is shown.
    bool IsOverlayShown(int32_t paramId);
    // The fine remainder, with an unreadable text logged on "gui" and taken as none.
    float SafeFineRemainder(const ValueMapping& mapping, float plain);
    int32_t DrawnParamId() const;
    void RegisterSliderSignalsAndSlots();

    ISliderTimerReset mResetTimer{*this};
    ISliderTimerHover mHoverTimer{*this};
    ISliderTimerWheel mWheelTimer{*this};
    // The gesture of a wheel turn: opened by its first click, closed when the wheel rests, a
    // button goes down or the pointer leaves.
    bool mWheelEditOpen = false;
    int32_t mWheelEditParamId = -1;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_double_double>> mValueScaledChanged;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_int>> mMouseWheelMove;
    // Set by MouseDrag when the dragged value was not a number.
    bool mLastDragNotANumber = false;
};
}
