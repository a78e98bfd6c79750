#pragma once

#include "vezivarozedora/src/DeclarativeUI/ITooltipHint.h"
#include "vezivarozedora/src/DeclarativeUI/MidiLearnDescription.h"
#include "vezivarozedora/src/widgets/sliders/ISlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// The view that shows its parameter as text and lets the user type a value ("textslider").
// It drags like every slider; a click arms it for typing (corner marks), the first accepted key
// opens an embedded editor over the text and Return applies the number typed. While armed it
// listens to every mouse press on the desktop, so a press elsewhere closes the editor; it stops
// listening when it closes and when it is destroyed. Message thread only.
class TextSlider : public ISlider, public juce::TextEditor::Listener, public DeclarativeUI::ITooltipHint
{
public:
    // Said beside the value's name in the message area: typing a value is not visible otherwise.
    static constexpr const char* kTypingHint = " - click and type a value, then Return (a double click resets it)";
    static constexpr const char* kViewName = "textslider";
    // What the editor accepts, and what counts as a numeric value name.
    static constexpr const char* kNumberCharacters = "-0.123456789";
    static constexpr int kMaxTypedCharacters = 6;
    static constexpr juce::juce_wchar kArrowGlyph = 0xEA4A;
    // Ours: the value reads as the host shows it, unit included ("1.20 kHz", "350 ms"), in place
    // of the mapped value at its display precision.
    static constexpr const char* kHostValueTextAttribute = "host-value-text";

    enum NameOrder : int
    {
        kUnordered = 0,
        kIncreasing = 1,
        kDecreasing = 2,
    };

    TextSlider(const std::string& name, const ISliderAttribute& settings,
               DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds);
    ~TextSlider() override;

    const AttributeTable& RegisterAttributes() const override;

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void mouseMagnify(const juce::MouseEvent& e, float scaleFactor) override;
    void enablementChanged() override;
    bool keyPressed(const juce::KeyPress& key) override;
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void SetParamIdxToPaint(int position) override;
    void DrawSpan(juce::Graphics& g, float start, float length, juce::Colour colour, juce::Colour overlay,
                  bool mirrored) override;
    void DrawValueMarker(juce::Graphics& g, float value, juce::Colour colour, juce::Colour overlay) override;
    void InitFromAttributes(const Node* element, XMLReadContext& context) override;
    bool InterceptMouseEvent(int kind, const juce::MouseEvent& e, int32_t& paramId) override;
    void UpdateViewFromModel(int32_t paramId) override;

    void textEditorTextChanged(juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;

    // Opens or closes the editor; closing also disarms.
    void SetEditing(bool open);
    void AnalyseValueNames();
    // The normalized value the typed text stands for; false when it stands for none (an
    // unordered name list without that number), and the editor stays open.
    bool ValueForText(const std::string& text, float& normalized);

    bool IsArmed() const { return mArmed; }
    bool IsEditing() const { return mEditing; }
    bool HasNumericNames() const { return mNumericNames; }
    int GetNameOrder() const { return mNameOrder; }
    const std::map<float, std::string>& GetTextsForValues() const { return mTextsForValues; }
    juce::TextEditor* GetEditor() const { return mEditor.get(); }
    bool IsDisplayingMapping() const { return mDisplayMapping; }
    bool IsShowingHostValueText() const { return mHostValueText; }
    // Whether the slider listens to every press on the desktop (while armed).
    bool IsListeningGlobally() const { return mListening; }
    std::string GetTooltipHint() const override;

private:
    // Whether the event was already handled: a global listener gets the slider's own events a
    // second time.
    bool IsRepeat(const juce::MouseEvent& e, int kind);
    bool IsEnabledWithParent() const;
    void UpdateCursor();
    // The text of a value: mapped (value name, value text, unit) or plain fixed decimals.
    std::string DescribeValue(int32_t paramId, float normalized);
    juce::Font EditorFont() const;
    void ListenGlobally(bool on);
    // Shows the editor over the value text, ready for the keys.
    void OpenEditorField();

    bool mShowDescription = false;
    bool mDisplayMapping = true;
    bool mDisplayUnit = false;
    bool mHostValueText = false;
    bool mAdaptPrecision = false;
    std::vector<DeclarativeUI::MidiLearnDescription> mDescriptions;
    unsigned int mPrecision = 3;
    std::unique_ptr<juce::TextEditor> mEditor;
    bool mEditing = false;
    bool mArmed = false;
    bool mNumericNames = false;
    int mNameOrder = kUnordered;
    std::map<float, std::string> mTextsForValues;
    float mSpanHeight = 0.2f;
    bool mValueMarker = false;
    bool mShowArrows = false;
    juce::Colour mArrowsColour{0xFFFFFFFFu};
    juce::Font mArrowsFont;
    std::string mArrowText;
    float mArrowsSize = -1.0f;
    bool mListening = false;
    // The last event handled, per kind.
    struct SeenEvent
    {
        juce::Time mTime;
        juce::Point<float> mScreen;
        const juce::Component* mComponent = nullptr;
    };
    SeenEvent mSeen[6];
};
}
