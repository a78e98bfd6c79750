#pragma once

#include "vezivarozedora/src/widgets/BasicMultiPointEnvelopEditor.h"

#include <array>
#include <memory>

namespace Velmora::VeziVarozedOra
{
// The parameter-bound editor with a loop: parameters named "Loop Start" and "Sustain Point"
// give the indices of the loop's first and last points, "Display Sust Point" switches between
// the loop display (two draggable pins and a tinted region) and the sustain display (the
// sustain point drawn with its image, moved by a double click). Insertions and removals move
// both indices with their points and write them back.
class LoopableMultipointEnvelopEditor : public BasicMultiPointEnvelopEditor
{
public:
    // A pin at the top of the editor marking the loop's start (index 0) or end (index 1). It
    // draws nothing: the editor draws the pins over its children.
    class LooperPin : public DeclarativeUI::SmartComponent
    {
    public:
        LooperPin(const std::string& name, LoopableMultipointEnvelopEditor* editor, int pinIndex);
        ~LooperPin() override;

        void mouseDown(const juce::MouseEvent& e) override;
        void mouseDrag(const juce::MouseEvent& e) override;
        void mouseUp(const juce::MouseEvent& e) override;

        int GetPinIndex() const { return mPinIndex; }

    private:
        int mPinIndex;
        LoopableMultipointEnvelopEditor* mEditor; // not owned
        int mDownX = 0;
    };

    LoopableMultipointEnvelopEditor(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                    const std::vector<int32_t>& paramIds);
    ~LoopableMultipointEnvelopEditor() override;

    // The widget factory's entry for "loopablemultisegment".
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(rapidxml::xml_node<char>* element,
                                                                 const std::string& name,
                                                                 DeclarativeUI::UIBuilder& builder);

    using BasicMultiPointEnvelopEditor::GetEnvelopeAttributes;
    void GetEnvelopeAttributes(const DeclarativeUI::ParametersAttributes& attributes,
                               rapidxml::xml_node<char>* element, XMLReadContext& context) override;
    void UpdateAfterChildrenLoading() override;
    void PaintBorder(juce::Graphics& g) override;
    void LayoutChildren() override;
    int InsertPoint(int px, int py, float leftCurve, float rightCurve, bool notify) override;
    void RemovePoint(int i, bool notify) override;
    void SetNbPoints(int m) override;
    void PointValueChanged(int i) override;
    void SetStatus(int status) override;
    void PointDoubleClicked(DraggablePoint& point, int i, const juce::MouseEvent& e) override;
    void UpdateViewFromModel(int32_t paramId) override;

    virtual void LoopEndChanged(int32_t paramId);
    virtual void SetSustainPoint(int index, bool writeParam);
    void SetShowLoop(bool on);
    // From a dragged pin: x is the pin's left edge at mouse-down plus the drag distance.
    void DragPin(int pin, int x);
    // Sizes and places one pin, then repaints the editor.
    void PlacePin(int pin);
    int GetPinSide() const;
    LooperPin& GetPin(int pin) { return *mPins[static_cast<std::size_t>(pin)]; }

    int mDraggedPin = -1;
    int mLoopStart = 0;
    int mLoopEnd = 1;
    bool mShowLoop = false;
    bool mSupportEmptyLoop = false;
    float mPinSize = 0.07f;
    juce::Colour mPinColour{0x00000000u};
    juce::Colour mLoopColour{0x00000000u};

private:
    void LoopStartChanged(int32_t paramId);
    // The discrete index of a bound position, or the fallback when it is not bound.
    int IndexAt(int position, int fallback);
    void WriteIndex(int position, int index);
    void ShowSustainImage(int i, bool on);
    int EmptyLoopGap() const { return mSupportEmptyLoop ? 0 : 1; }

    std::array<std::unique_ptr<LooperPin>, 2> mPins;
    int mLoopStartParam = -1;
    int mSustainPointParam = -1;
    int mShowLoopParam = -1;
};
}
