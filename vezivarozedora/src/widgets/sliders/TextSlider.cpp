#include "vezivarozedora/src/widgets/sliders/TextSlider.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/HostValueText.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VFont.h"
#include "vezivarozedora/src/Utf8ToJuce.h"
#include "vezivarozedora/src/widgets/sliders/SliderDragEngine.h"
#include "vezivarozedora/src/widgets/sliders/SliderViewAttributes.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <typeinfo>

namespace Velmora::VeziVarozedOra
{
namespace
{
using DeclarativeUI::e_void_int;

bool IsNumberCharacter(juce::juce_wchar c)
{
    return c != 0 && std::string_view(TextSlider::kNumberCharacters).find(static_cast<char>(c)) != std::string_view::npos &&
           c < 128;
}

bool IsNumberText(const std::string& text)
{
    return !text.empty() && text.find_first_not_of(TextSlider::kNumberCharacters) == std::string::npos;
}

// The leading decimal number of a text, 0 when there is none; read the same in every locale.
double ReadNumber(const std::string& text)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    double value = 0.0;
    const auto result = std::from_chars(begin, end, value);
    return result.ec == std::errc() ? value : 0.0;
}

std::string Fixed(float value, unsigned int decimals)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%.*f", static_cast<int>(std::min(decimals, 30u)), static_cast<double>(value));
    return buffer;
}
}

TextSlider::TextSlider(const std::string& name, const ISliderAttribute& settings,
                       DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds)
    : ISlider(name, settings, generator, paramIds), mArrowText(juce::String::charToString(kArrowGlyph).toStdString())
{
}

TextSlider::~TextSlider()
{
    // A slider destroyed while armed or typing must not stay among the desktop's listeners.
    ListenGlobally(false);
    if (mEditor != nullptr)
        mEditor->removeListener(this);
}

const AttributeTable& TextSlider::RegisterAttributes() const
{
    static const AttributeTable table = [this] {
        AttributeTable t(ISlider::RegisterAttributes(), kViewName);
        t.AddBoolMember<TextSlider>("display-mapping", &TextSlider::mDisplayMapping, true);
        t.AddBoolMember<TextSlider>("display-unit", &TextSlider::mDisplayUnit, false);
        t.AddBoolMember<TextSlider>(kHostValueTextAttribute, &TextSlider::mHostValueText, false);
        t.AddBoolMember<TextSlider>("adapt-precision", &TextSlider::mAdaptPrecision, false);
        t.AddFloatMember<TextSlider>("span-height", &TextSlider::mSpanHeight, 0.2f);
        t.AddBoolMember<TextSlider>("value-marker", &TextSlider::mValueMarker, false);
        // Unsigned: a negative value is refused by the conversion and changes nothing.
        t.Add("precision-displayed",
              {"precision-displayed", AttributeKind::Unsigned, 3u,
               [](const AttributesHolder& h) { return AttributeValue(static_cast<const TextSlider&>(h).mPrecision); },
               [](AttributesHolder& h, const AttributeValue& v) { static_cast<TextSlider&>(h).mPrecision = v.AsUnsigned(); },
               {}, 0});
        return t;
    }();
    return table;
}

void TextSlider::InitFromAttributes(const Node* element, XMLReadContext& context)
{
    const SliderViewAttributes a(element, context);
    const std::string name = getName().toStdString();
    mDisplayMapping = a.Int("display-mapping", 1) == 1;
    if (mDisplayMapping)
    {
        mDisplayUnit = a.Bool("display-unit", false);
        mAdaptPrecision = a.Bool("adapt-precision", false);
        mHostValueText = a.Bool(kHostValueTextAttribute, false);
    }
    mShowDescription = a.Bool("display-tooltip", false);
    mPrecision = static_cast<unsigned int>(std::max(0, a.Int("precision-displayed", 3)));
    // Every "text-for-value" of the element, in order.
    for (auto* attribute = element->first_attribute("text-for-value"); attribute != nullptr;
         attribute = attribute->next_attribute("text-for-value"))
    {
        const std::string text = DeclarativeUI::UIBuilderUtils::SubstituteConstants(
            std::string(attribute->value(), attribute->value_size()), context.mTextConstants);
        const std::size_t semicolon = text.find(';');
        if (semicolon == std::string::npos)
            VELMORA_THROW(std::string("text-for-value") + " attribute malformed in " + name +
                          ". Should be 'value_in_float;text'.");
        const auto value = static_cast<float>(
            ArithmeticExpression::evaluate(text.substr(0, semicolon), context.mNumericConstants));
        mTextsForValues[value] = text.substr(semicolon + 1);
    }
    mSpanHeight = a.Float("span-height", mSpanHeight);
    mValueMarker = a.Bool("value-marker", false);
    mShowArrows = a.Bool("display-arrows", false);
    if (mShowArrows)
    {
        mArrowsColour = a.Colour("arrows-color", mArrowsColour);
        mArrowText = a.Text("arrow-icon", mArrowText);
        mArrowsSize = a.Float("arrows-size", -1.0f);
        mArrowsFont = VFont::GetInstance()->GetFont(a.Text("arrows-font", "Velmora.ttf"));
    }
}

void TextSlider::UpdateCursor()
{
    setMouseCursor(IsEnabledWithParent() ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor);
}

bool TextSlider::IsEnabledWithParent() const
{
    const juce::Component* parent = getParentComponent();
    return isEnabled() && (parent == nullptr || parent->isEnabled());
}

void TextSlider::enablementChanged()
{
    UpdateCursor();
    ISlider::enablementChanged();
}

juce::Font TextSlider::EditorFont() const
{
    return GetCurrentFont();
}

void TextSlider::UpdateAfterChildrenLoading()
{
    ISlider::UpdateAfterChildrenLoading();
    RegisterSlot<e_void_int>("DisplayMapping", [this](int value) {
        mDisplayMapping = value > 0;
        UpdateViewFromModel(GetDrawnParamId());
    });
    UpdateCursor();
    if (mEditor == nullptr)
    {
        mEditor = std::make_unique<juce::TextEditor>(juce::String(), 0);
        mEditor->addListener(this);
        addChildComponent(*mEditor);
    }
    SetEditing(false);
    mEditor->setInputRestrictions(kMaxTypedCharacters, kNumberCharacters);
    mEditor->setColour(juce::TextEditor::backgroundColourId, juce::Colour(kNoColour));
    mEditor->setColour(juce::TextEditor::textColourId, GetTextColour());
    mEditor->setColour(juce::TextEditor::highlightColourId, GetTextColour());
    mEditor->setColour(juce::TextEditor::outlineColourId, GetTextColour());
    mEditor->setColour(juce::TextEditor::focusedOutlineColourId, GetTextColour());
    mEditor->setColour(juce::TextEditor::highlightedTextColourId, GetBackgroundColour());
    mEditor->setFont(EditorFont());
    AnalyseValueNames();

    const float w = static_cast<float>(mParentBounds.getWidth());
    const float h = static_cast<float>(mParentBounds.getHeight());
    if (mValueMarker && h > 0.0f && mRelH > 0.0f)
        mTextH = static_cast<float>((getHeight() + 1) / 2) / (h * mRelH);
    if (mShowArrows && w > 0.0f && mRelW > 0.0f)
    {
        const float size = mArrowsSize < 0.0f ? static_cast<float>(getHeight()) : mArrowsSize * GetRenderScale();
        const float width = static_cast<float>(GetTextArea().getWidth()) - size / 2.0f;
        mTextW = std::max(0.0f, width) / (w * mRelW);
    }
}

void TextSlider::ListenGlobally(bool on)
{
    if (on == mListening)
        return;
    mListening = on;
    if (on)
        juce::Desktop::getInstance().addGlobalMouseListener(this);
    else
        juce::Desktop::getInstance().removeGlobalMouseListener(this);
}

void TextSlider::SetEditing(bool open)
{
    mEditing = open;
    if (mEditor != nullptr)
    {
        if (open)
        {
            mEditor->setVisible(true);
            mEditor->setInterceptsMouseClicks(true, true);
            setWantsKeyboardFocus(false);
            mEditor->grabKeyboardFocus();
        }
        else
        {
            mEditor->setVisible(false);
            mEditor->setInterceptsMouseClicks(false, false);
            // Setting the text without undo also drops the undo history.
            mEditor->setText(juce::String(), false);
        }
    }
    if (!open)
    {
        ListenGlobally(false);
        mArmed = false;
    }
    // Hides the value's text under the field, or brings it back.
    if (GetNbParams() > 0 && GetDrawnParamId() >= 0)
        UpdateViewFromModel(GetDrawnParamId());
    repaint();
}

// ---------------------------------------------------------------------------------------------
// Values and texts

void TextSlider::AnalyseValueNames()
{
    mNameOrder = kUnordered;
    DeclarativeUI::IParameterController* controller = GetController(GetDrawnParamId());
    const std::vector<std::string> names = controller != nullptr ? controller->GetTextArray() : std::vector<std::string>{};
    if (controller == nullptr || !controller->IsDiscrete() || names.empty())
    {
        mNumericNames = false;
        return;
    }
    mNumericNames = std::all_of(names.begin(), names.end(), IsNumberText);
    if (!mNumericNames)
        return;
    bool increasing = true;
    bool decreasing = true;
    for (std::size_t i = 1; i < names.size(); ++i)
    {
        const double previous = ReadNumber(names[i - 1]);
        const double current = ReadNumber(names[i]);
        increasing = increasing && current > previous;
        decreasing = decreasing && current < previous;
    }
    mNameOrder = increasing ? kIncreasing : decreasing ? kDecreasing : kUnordered;
}

std::string TextSlider::DescribeValue(int32_t paramId, float normalized)
{
    if (!mDisplayMapping)
        return Fixed(normalized, mPrecision);
    DeclarativeUI::IParameterController* controller = GetController(paramId);
    // The host's text always carries its unit: it is part of how the value reads ("1.20 kHz").
    const std::string unit = mDisplayUnit || mHostValueText ? controller->GetUnitText() : std::string();
    const auto withUnit = [&unit](std::string text) { return unit.empty() ? text : text + " " + unit; };
    if (controller->IsDiscrete())
    {
        const std::vector<std::string> names = controller->GetTextArray();
        const int index = controller->GetDiscreteIndex();
        if (index >= 0 && static_cast<std::size_t>(index) < names.size())
            return withUnit(names[index]);
    }
    // A name the description gives a continuous value is how the host reads it.
    if (mHostValueText)
        if (const std::string name = controller->GetValueName(); !name.empty())
            return name;
    // The host's digits, not the mapping's display precision, so a knob and an automation lane
    // never disagree. A level's plain value is its gain, which only the host's text turns into dB.
    if ((mHostValueText || unit == "dB") && controller->GetNbDiscreteValues() == 0)
    {
        const ValueMapping& mapping = MappingFor(paramId, true);
        return HostValueText(mapping.ToPlain(controller->GetNormalizedValue()), unit, mapping.GetPrecision());
    }
    return withUnit(GetParamValueText(paramId));
}

void TextSlider::UpdateViewFromModel(int32_t paramId)
{
    ISlider::UpdateViewFromModel(paramId);
    if (paramId != GetDrawnParamId())
        return;
    if (mShowDescription)
    {
        mDescriptions.clear();
        DescribeForMidiLearn(mDescriptions);
        for (const auto& entry : mDescriptions)
            if (entry.mParamId == paramId)
            {
                SetText(mEditing ? std::string() : entry.mDisplayName);
                break;
            }
        repaint();
        return;
    }
    const float normalized = GetController(paramId)->GetNormalizedValue();
    const float x = mReverse ? 1.0f - normalized : normalized;
    std::string text;
    if (mDisplayMapping)
    {
        const auto found = mTextsForValues.find(x);
        text = found != mTextsForValues.end() ? found->second : DescribeValue(paramId, x);
    }
    else
        text = Fixed(x, mPrecision);
    // While typing, the field alone shows: the value under it would read as part of the entry.
    SetText(mEditing ? std::string() : text);
    repaint();
}

void TextSlider::SetParamIdxToPaint(int position)
{
    ISlider::SetParamIdxToPaint(position);
    AnalyseValueNames();
    UpdateViewFromModel(GetDrawnParamId());
}

bool TextSlider::ValueForText(const std::string& text, float& normalized)
{
    const double d = ReadNumber(text);
    DeclarativeUI::IParameterController* controller = GetController(GetMainParamId());
    if (controller->IsDiscrete())
    {
        const int steps = controller->GetNbDiscreteValues();
        if (mNumericNames)
        {
            const std::vector<std::string> names = controller->GetTextArray();
            std::size_t chosen = names.size();
            for (std::size_t i = 0; i < names.size() && chosen == names.size(); ++i)
            {
                const double number = ReadNumber(names[i]);
                if ((mNameOrder == kIncreasing && number >= d) || (mNameOrder == kDecreasing && number <= d) ||
                    (mNameOrder == kUnordered && number == d))
                    chosen = i;
            }
            if (chosen == names.size())
            {
                if (mNameOrder == kUnordered)
                    return false;
                chosen = names.size() - 1;
            }
            normalized = names.size() > 1 ? static_cast<float>(chosen) / static_cast<float>(names.size() - 1) : 0.0f;
            return true;
        }
        // The step index typed; beyond the last step is the last step.
        const double index = std::max(std::trunc(d), 0.0);
        normalized = steps > 1 ? static_cast<float>(std::min(index / static_cast<double>(steps - 1), 1.0)) : 0.0f;
        return true;
    }
    normalized = std::clamp(mMapping.ToNormalized(static_cast<float>(d)), 0.0f, 1.0f);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Typing

bool TextSlider::InterceptMouseEvent(int kind, const juce::MouseEvent&, int32_t&)
{
    if (kind != kMouseDown)
        return false;
    if (mArmed && hasKeyboardFocus(true))
        return false;
    if (mEditor != nullptr)
        mEditor->clear();
    setWantsKeyboardFocus(true);
    grabKeyboardFocus();
    mArmed = true;
    ListenGlobally(true);
    repaint();
    return false;
}

bool TextSlider::keyPressed(const juce::KeyPress& key)
{
    if (!mArmed || mEditing || mEditor == nullptr)
        return false;
    const bool plainReturn = key.getKeyCode() == juce::KeyPress::returnKey &&
                             !key.getModifiers().isShiftDown() && !key.getModifiers().isCtrlDown() &&
                             !key.getModifiers().isAltDown();
    if (IsNumberCharacter(key.getTextCharacter()))
    {
        // The field shows with the first key, not when the editor's change message comes round.
        OpenEditorField();
        return mEditor->keyPressed(key);
    }
    if (plainReturn)
        return mEditor->keyPressed(key);
    // Any other key, Escape too, disarms and goes on to the editor (Escape leaves a page or a
    // popup): a value clicked or dragged last must not keep the musician there.
    SetEditing(false);
    return false;
}

std::string TextSlider::GetTooltipHint() const
{
    return mEditor != nullptr && isEnabled() ? kTypingHint : "";
}

void TextSlider::OpenEditorField()
{
    if (mEditor == nullptr || mEditing)
        return;
    mEditor->setBounds(GetTextArea());
    juce::Font font = EditorFont();
    font.setHeight(std::min(font.getHeight(), static_cast<float>(mEditor->getHeight() + 2)));
    mEditor->applyFontToAllText(font);
    SetEditing(true);
}

void TextSlider::textEditorTextChanged(juce::TextEditor&)
{
    if (!mArmed || mEditing)
        return;
    OpenEditorField();
}

void TextSlider::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    if (!mEditing)
        return;
    try
    {
        float normalized = 0.0f;
        if (!ValueForText(editor.getText().toStdString(), normalized))
            return;
        // The typed value is one edit of the host's, and what is typed is the parameter's
        // value, not the reversed view's.
        DeclarativeUI::IParameterController* controller = GetController(GetMainParamId());
        controller->BeginEdit();
        QuantizeForParam(mReverse ? 1.0f - normalized : normalized);
        controller->EndEdit();
    }
    catch (const std::out_of_range& error)
    {
        std::cout << typeid(error).name() << std::endl;
        return;
    }
    catch (const std::invalid_argument& error)
    {
        std::cout << typeid(error).name() << std::endl;
        return;
    }
    SetEditing(false);
}

void TextSlider::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    SetEditing(false);
}

void TextSlider::textEditorFocusLost(juce::TextEditor&)
{
    SetEditing(false);
}

// ---------------------------------------------------------------------------------------------
// Mouse

bool TextSlider::IsRepeat(const juce::MouseEvent& e, int kind)
{
    SeenEvent& seen = mSeen[kind];
    const juce::Point<float> screen = e.getScreenPosition().toFloat();
    const bool repeat = seen.mTime == e.eventTime && seen.mComponent == e.eventComponent && seen.mScreen == screen;
    seen = {e.eventTime, screen, e.eventComponent};
    return repeat;
}

void TextSlider::mouseDown(const juce::MouseEvent& e)
{
    if (IsRepeat(e, kMouseDown))
        return;
    if (e.eventComponent != this)
    {
        // A press anywhere else while armed (the editor has its own).
        if (e.eventComponent != mEditor.get())
            SetEditing(false);
        return;
    }
    if (!isEnabled())
        return;
    ISlider::mouseDown(e);
}

void TextSlider::mouseDrag(const juce::MouseEvent& e)
{
    if (e.eventComponent != this || !isEnabled() || IsRepeat(e, kMouseDrag))
        return;
    ISlider::mouseDrag(e);
}

void TextSlider::mouseUp(const juce::MouseEvent& e)
{
    if (e.eventComponent != this || IsRepeat(e, kMouseUp))
        return;
    ISlider::mouseUp(e);
    // The click that first focuses a host's window may see the host take the keyboard back
    // while the button is down: asked again now, the keys that follow reach the slider.
    if (mArmed && !mEditing)
        grabKeyboardFocus();
}

void TextSlider::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (e.eventComponent != this || IsRepeat(e, kMouseDoubleClick))
        return;
    ISlider::mouseDoubleClick(e);
}

void TextSlider::mouseMove(const juce::MouseEvent& e)
{
    if (e.eventComponent != this || IsRepeat(e, kMouseMove))
        return;
    ISlider::mouseMove(e);
}

void TextSlider::mouseEnter(const juce::MouseEvent& e)
{
    if (e.eventComponent != this)
        return;
    ISlider::mouseEnter(e);
}

void TextSlider::mouseExit(const juce::MouseEvent& e)
{
    if (e.eventComponent != this)
        return;
    ISlider::mouseExit(e);
}

void TextSlider::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (e.eventComponent != this || IsRepeat(e, kWheelDrag))
        return;
    ISlider::mouseWheelMove(e, wheel);
}

void TextSlider::mouseMagnify(const juce::MouseEvent& e, float scaleFactor)
{
    if (juce::Component* parent = getParentComponent())
        parent->mouseMagnify(e.getEventRelativeTo(parent), scaleFactor);
}

// ---------------------------------------------------------------------------------------------
// Painting

void TextSlider::PaintBackground(juce::Graphics& g)
{
    ISlider::PaintBackground(g);
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const float a = mValueMarker ? static_cast<float>((getHeight() + 1) / 2) : h;
    if (mArmed && !mEditing)
    {
        const float c = 0.15f * a;
        juce::Path marks;
        marks.startNewSubPath(0, c);
        marks.lineTo(0, 0);
        marks.lineTo(c, 0);
        marks.startNewSubPath(w - c, 0);
        marks.lineTo(w, 0);
        marks.lineTo(w, c);
        marks.startNewSubPath(w, a - c);
        marks.lineTo(w, a);
        marks.lineTo(w - c, a);
        marks.startNewSubPath(c, a);
        marks.lineTo(0, a);
        marks.lineTo(0, a - c);
        g.setColour(GetTextColour());
        g.strokePath(marks, juce::PathStrokeType(1.0f));
    }
    if (mShowArrows)
    {
        const float s = mArrowsSize < 0.0f ? h : mArrowsSize * GetRenderScale();
        const int size = static_cast<int>(s);
        g.setColour(mArrowsColour);
        g.setFont(mArrowsFont.withHeight(s));
        g.drawText(Utf8ToJuce(mArrowText), juce::Rectangle<int>(getWidth() - size, 0, size, getHeight()),
                   juce::Justification::centredLeft, false);
    }
    const juce::Rectangle<float> area(0.0f, 0.0f, w, a);
    if (const MidiAssignable* learn = GetMidiLearnState(GetDrawnParamId()))
        if (learn->PaintMidiLearnOverlay(g))
            g.fillRect(area);
    const juce::Colour disabled = GetDisabledOverlayColour();
    if (!IsEnabledWithParent() && disabled.getAlpha() != 0)
    {
        g.setColour(disabled);
        g.fillRect(area);
    }
}

void TextSlider::DrawSpan(juce::Graphics& g, float, float length, juce::Colour colour, juce::Colour,
                          bool mirrored)
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const float c = w / 2.0f;
    const float spanHeight = mSpanHeight * h;
    const float t = (c - 1.0f) * length;
    g.setColour(colour);
    if (t >= 0.0f)
        g.fillRect(juce::Rectangle<float>(c, h - spanHeight - 1.0f, t, spanHeight));
    else
        g.fillRect(juce::Rectangle<float>(c + t, h - spanHeight - 1.0f, -t, spanHeight));
    if (!mirrored)
        return;
    const float half = spanHeight / 2.0f;
    if (t > 0.0f)
        g.fillRect(juce::Rectangle<float>(c - t, h - half - 1.0f, t, half));
    else
        g.fillRect(juce::Rectangle<float>(c, h - half - 1.0f, -t, half));
}

void TextSlider::DrawValueMarker(juce::Graphics& g, float value, juce::Colour colour, juce::Colour)
{
    if (!mValueMarker)
        return;
    const int32_t id = GetDrawnParamId();
    const std::string text = mDisplayMapping && id >= 0 ? DescribeValue(id, value) : Fixed(value, mPrecision);
    g.setColour(colour);
    g.setFont(EditorFont());
    g.drawText(Utf8ToJuce(text),
               juce::Rectangle<int>(0, getHeight() / 2, getWidth(), getHeight() / 2),
               juce::Justification(GetJustification()), true);
}
}
