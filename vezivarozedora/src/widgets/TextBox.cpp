/*
 * Wraps a JUCE text editor in a widget that holds a filtered value, and builds it from XML, with
 * or without a parameter. Text set by code and text typed by the user both pass through
 * SetValueText, which filters it, refreshes the editor and reports a change. Mouse, key and focus
 * handlers switch editing on and off through SetEditing, whose focus changes in turn make the
 * editor commit its text. A global mouse listener ends editing on a press outside the box, and a
 * short timer takes the focus back if it is lost just after a press.
 */
#include "vezivarozedora/src/widgets/TextBox.h"

#include "vezivarozedora/src/Utf8ToJuce.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/widgets/TextBoxControlled.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;
using Attribute = rapidxml::xml_attribute<char>;

namespace
{
// The position of a name in this table becomes mDataType, which is compared with kFilename, kDec
// and the other constants, so the order has to match theirs.
constexpr const char* kDataTypeNames[] = {"string", "filename", "limited-string", "dec", "hex"};

juce::String ToJuce(const std::string& text)
{
    return Utf8ToJuce(text);
}

// JUCE's length and character restriction as if typed into an empty editor.
juce::String Restrict(const juce::String& text, const juce::String& allowed, int maxLength)
{
    // An empty set of allowed characters means no restriction. Unwanted characters go before the
    // cut and so do not use up the length: "a1b2" with digits allowed and a maximum of 2 gives
    // "12".
    juce::String t = allowed.isNotEmpty() ? text.retainCharacters(allowed) : text;
    if (maxLength > 0)
        t = t.substring(0, maxLength);
    return t;
}

const juce::String& AllowedCharacters(int dataType)
{
    // Built once on first use and returned by reference. File names get the empty set too, since
    // they are filtered by removing characters instead.
    static const juce::String none;
    static const juce::String limited(TextBox::kLimitedCharacters);
    static const juce::String dec(TextBox::kDecCharacters);
    static const juce::String hex(TextBox::kHexCharacters);
    switch (dataType)
    {
    case TextBox::kLimitedString:
        return limited;
    case TextBox::kDec:
        return dec;
    case TextBox::kHex:
        return hex;
    default:
        return none;
    }
}
}

// ---------------------------------------------------------------------------------------------
// Filter

juce::String RemoveCharactersFilter::filterNewText(juce::TextEditor& editor, const juce::String& newInput)
{
    juce::String t = newInput.removeCharacters(mCharacters);
    // The selection is about to be replaced, so its characters do not count. With a maximum of 10,
    // 8 characters present and 3 of them selected, 5 new ones may come in.
    if (mMaxLength > 0)
        t = t.substring(0, mMaxLength - (editor.getTotalNumChars() - editor.getHighlightedRegion().getLength()));
    return t;
}

juce::String RemoveCharactersFilter::Filter(const juce::String& text) const
{
    // Here the text replaces the whole value, so the full maximum is available whatever the editor
    // holds.
    juce::String t = text.removeCharacters(mCharacters);
    if (mMaxLength > 0)
        t = t.substring(0, mMaxLength);
    return t;
}

// ---------------------------------------------------------------------------------------------
// Creation

TextBoxAttributes TextBox::GetTextBoxAttribute(const Node* node, const std::string& name, XMLReadContext& context)
{
    TextBoxAttributes record;
    const std::string tag = xml_tools::NameOf(node);
    const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", node, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    const auto find = [&](const char* n) { return Utils::FindAttribute(n, node, style); };
    // An absent attribute leaves the record's default untouched; the colour helper below works the
    // same way.
    const auto boolean = [&](const char* n, bool& target) {
        if (const Attribute* a = find(n))
            target = xml_tools::GetAttributeOrDefault(a, tag, context.mNumericConstants);
    };
    const auto text = [&](const char* n) {
        return Utils::GetAttribute(n, node, style, std::string(), context.mTextConstants);
    };
    const auto colour = [&](const char* n, juce::Colour& target) {
        if (const Attribute* a = find(n))
        {
            const juce::Colour c = VColour::GetColourFromAttribute(a, context);
            // kNoColour in the record means that no colour was given, so an explicit attribute
            // with that value could not be told apart and is refused.
            if (c.getARGB() == kNoColour)
                VELMORA_THROW(std::string("Cannot use transparentwhite colour for attribute ") + n +
                              " on component " + name + " as it is the default value");
            target = c;
        }
    };

    if (find("data-type") != nullptr)
    {
        const std::string type = text("data-type");
        const auto found = std::find(std::begin(kDataTypeNames), std::end(kDataTypeNames), type);
        if (found == std::end(kDataTypeNames))
            VELMORA_THROW(name + ": unknown data type '" + type + "'");
        record.mDataType = static_cast<int>(found - std::begin(kDataTypeNames));
    }
    if (find("password-char") != nullptr)
    {
        const std::string password = text("password-char");
        if (!password.empty())
        {
            const juce::String decoded = ToJuce(password);
            // One UTF-16 unit: a character of the basic plane.
            if (decoded.length() != 1 || decoded[0] > 0xFFFF)
                VELMORA_THROW(name + ": password-char: must be only one unicode character.");
            record.mPasswordChar = decoded[0];
        }
    }
    boolean("editable", record.mEditable);
    boolean("show-scrollbar", record.mShowScrollbar);
    // The default of 0 means no limit, as the filters cut only when the maximum is above zero.
    record.mMaxLength = Utils::TruncateToInt(
        Utils::GetAttribute<double>("max-length", node, style, 0.0, context.mNumericConstants, 1e300));
    boolean("multiline", record.mMultiline);
    // The Return behaviour is read only when the multiline attribute is present, whatever its
    // value.
    if (find("multiline") != nullptr)
        boolean("return-starts-new-line", record.mReturnStartsNewLine);
    boolean("immediate-text-update", record.mImmediateTextUpdate);
    colour("highlight-color", record.mHighlightColour);
    colour("highlighted-text-color", record.mHighlightedTextColour);
    colour("focused-border-color", record.mFocusedBorderColour);
    if (find("empty-text") != nullptr)
        record.mPlaceholder = text("empty-text");
    boolean("dont-edit-on-simple-click", record.mDontEditOnSimpleClick);
    record.mDiscreteOffset =
        Utils::GetAttribute<int>("discrete-offset", node, style, 0, context.mNumericConstants, INT_MAX);
    boolean("ellipsize", record.mEllipsize);
    boolean("hide-editor-if-not-focused", record.mHideEditorIfNotFocused);
    boolean("fit-to-text", record.mFitToText);
    return record;
}

std::unique_ptr<SmartComponent> TextBox::Create(const WidgetRequest& request)
{
    const TextBoxAttributes attributes =
        GetTextBoxAttribute(request.mElement, request.mComponentName, request.mContext);
    if (request.mElement->first_attribute("param") == nullptr)
        return std::make_unique<TextBox>(request.mComponentName, attributes);

    const ParametersAttributes parameters =
        ParametersAttributes::ReadParameterAttributes(request.mElement, request.mComponentName, request.mContext);
    auto box = std::make_unique<TextBoxControlled>(request.mComponentName, attributes, &request.mBuilder,
                                                   parameters.mId);
    // The box has to exist before its parameter can be checked, because the controller is reached
    // through it. A failed check throws, and the unique_ptr then destroys the box.
    IParameterController* controller = box->GetController(-1);
    const bool data = controller->HasDataValue();
    if (!data && !controller->IsDiscrete())
        VELMORA_THROW(request.mComponentName + ": TextBox parameter must be data or discrete.");
    // A discrete value is a number, so it needs one of the two numeric data types; a data value
    // may use any type.
    if (!data && attributes.mDataType != kDec && attributes.mDataType != kHex)
        VELMORA_THROW(request.mComponentName + ": TextBox with discrete param must have data-type=\"dec\" or "
                                               "data-type=\"hex\".");
    // Loads the parameter's value once the checks have passed, so the box is returned already
    // showing it.
    box->UpdateViewFromModel(-1);
    return box;
}

TextBox::TextBox(const std::string& name, const TextBoxAttributes& attributes)
    : SmartComponent(name),
      mDataType(attributes.mDataType),
      mEditor(Utf8ToJuce(name + " TextEditor")),
      mEditable(attributes.mEditable),
      mShowScrollbar(attributes.mShowScrollbar),
      mImmediateTextUpdate(attributes.mImmediateTextUpdate),
      mDiscreteOffset(attributes.mDiscreteOffset),
      mEllipsize(attributes.mEllipsize),
      mHideEditorIfNotFocused(attributes.mHideEditorIfNotFocused),
      mFitToText(attributes.mFitToText),
      mDontEditOnSimpleClick(attributes.mDontEditOnSimpleClick),
      mMaxLength(attributes.mMaxLength)
{
    SetBackgroundColour(juce::Colour(0xFF000000u));
    // Saved before enablementChanged runs below, which replaces the background while the box is
    // disabled or not editable.
    mEnabledBackgroundColour = GetBackgroundColour();
    SetTextColour(juce::Colour(0xFFFFFFFFu));
    mBorderColour = juce::Colour(0xFFFFFFFFu);
    // The desktop keeps a plain pointer to this handler, so the destructor has to take it off
    // again.
    juce::Desktop::getInstance().addGlobalMouseListener(&mGlobalMouseHandler);
    RegisterSignal("TextValidatedSuccessfully", &mTextValidated);

    if (!mEditable)
    {
        // mUserEdit is down while this commit made by code runs and is raised again straight
        // after.
        mUserEdit = false;
        CommitEditorText();
        SetEditing(false);
        mUserEdit = true;
    }
    mEditor.setEnabled(mEditable);
    enablementChanged();

    addAndMakeVisible(mEditor);
    mEditor.addListener(this);
    mEditor.addKeyListener(&mFocusRetry);
    mEditor.setPopupMenuEnabled(false);
    // The editor takes no clicks itself. The box receives them, decides whether editing starts,
    // and forwards the events to the editor.
    mEditor.setInterceptsMouseClicks(false, false);
    setWantsKeyboardFocus(true);

    InstallFilter(mMaxLength);

    // Zero means that no masking character was given.
    if (attributes.mPasswordChar != 0 && attributes.mPasswordChar != mEditor.getPasswordCharacter())
    {
        mEditor.setPasswordCharacter(attributes.mPasswordChar);
        mEditor.applyFontToAllText(mEditor.getFont());
    }

    // The editor's own background and outlines are made transparent, so the box's background and
    // border show instead.
    const juce::Colour clear(0x00000000u);
    mEditor.setColour(juce::TextEditor::backgroundColourId, clear);
    mEditor.setColour(juce::TextEditor::outlineColourId, clear);
    mEditor.setColour(juce::TextEditor::focusedOutlineColourId, clear);
    mEditor.setColour(juce::TextEditor::shadowColourId, clear);
    // For each of these colours kNoColour leaves the present one in place.
    if (attributes.mHighlightColour.getARGB() != kNoColour)
        mEditor.setColour(juce::TextEditor::highlightColourId, attributes.mHighlightColour);
    if (attributes.mHighlightedTextColour.getARGB() != kNoColour)
        mEditor.setColour(juce::TextEditor::highlightedTextColourId, attributes.mHighlightedTextColour);
    if (attributes.mFocusedBorderColour.getARGB() != kNoColour)
        mFocusedBorderColour = attributes.mFocusedBorderColour;

    mEditor.setScrollbarsShown(mShowScrollbar);
    mEditor.setMultiLine(attributes.mMultiline);
    mEditor.setReturnKeyStartsNewLine(attributes.mReturnStartsNewLine);
    SetEditing(false);
    // Only stored here; UpdateAfterChildrenLoading passes it to the editor with the final text
    // colour.
    mPlaceholder = attributes.mPlaceholder;
}

TextBox::~TextBox()
{
    // These listeners are members or the box itself, so they have to be unregistered before they
    // are destroyed.
    juce::Desktop::getInstance().removeGlobalMouseListener(&mGlobalMouseHandler);
    mEditor.removeKeyListener(&mFocusRetry);
    mEditor.removeListener(this);
}

void TextBox::InstallFilter(int maxLength)
{
    // File names use a list of forbidden characters, the other types a list of allowed ones. The
    // editor owns the filter and deletes the previous one, so no pointer to a filter may be kept
    // across this call.
    if (mDataType == kFilename)
        mEditor.setInputFilter(new RemoveCharactersFilter(kFilenameCharacters, maxLength), true);
    else
        mEditor.setInputFilter(new juce::TextEditor::LengthAndCharacterRestriction(maxLength,
                                                                                  AllowedCharacters(mDataType)),
                               true);
}

void TextBox::SetInputRestriction(int maxLength, const juce::String& allowed)
{
    // The length is stored as well, since FilterInputText applies it to text that was not typed.
    mMaxLength = maxLength;
    mEditor.setInputFilter(new juce::TextEditor::LengthAndCharacterRestriction(maxLength, allowed), true);
}

// ---------------------------------------------------------------------------------------------
// Value

std::string TextBox::FilterInputText(const std::string& text, int dataType)
{
    // Empty text is valid for every type, so clearing a numeric box logs no error.
    if (text.empty())
        return {};
    // This comparison relies on the order of the type constants: the text types come first, and
    // the numeric ones follow kLimitedString.
    if (dataType <= kLimitedString)
    {
        const juce::TextEditor::InputFilter* filter = mEditor.getInputFilter();
        if (filter == nullptr)
            return text;
        const juce::String input = ToJuce(text);
        if (const auto* remove = dynamic_cast<const RemoveCharactersFilter*>(filter))
            return remove->Filter(input).toStdString();
        // Only our own restriction is installed: its characters are the data type's.
        return Restrict(input, AllowedCharacters(dataType), mMaxLength).toStdString();
    }
    // Numbers are parsed and written out again in one form: hex "1F" becomes "0x1f", and decimal
    // "0012" becomes "12". Parsing stops at the first character that does not fit, so "12ab" in
    // decimal gives "12".
    const int base = dataType == kHex ? 16 : 10;
    const char* start = text.c_str();
    char* end = nullptr;
    // std::strtoull sets errno on failure but does not clear it on success, so an old value would
    // look like an overflow.
    errno = 0;
    // unsigned long long: the 32-bit range is checked here, whatever the size of long.
    unsigned long long number = std::strtoull(start, &end, base);
    // No digits were read; the value becomes empty instead of 0.
    if (end == start)
    {
        VELMORA_LOG("gui", CLog::kError, "the text entered in textbox is non ", dataType == kHex ? "hexa" : "",
                    "decimal : ", text);
        return {};
    }
    if (errno == ERANGE || number > 0xFFFFFFFFull)
    {
        VELMORA_LOG("gui", CLog::kWarning, "the integer entered in textbox is too big : ", text, ".");
        // Too large a number is capped instead of refused: 4294967296 becomes 4294967295.
        number = 0xFFFFFFFFull;
    }
    if (dataType == kHex)
        return "0x" + juce::String::toHexString(static_cast<juce::int64>(number)).toLowerCase().toStdString();
    return std::to_string(number);
}

std::string TextBox::Ellipsize(const std::string& text)
{
    const juce::Font font = mEditor.getFont();
    const float width = static_cast<float>(mEditor.getWidth());
    juce::String t = ToJuce(text);
    const int length = t.length();
    // Characters are dropped from the end until the rest fits the editor's width, and then the
    // last three of those make room for the dots. If 7 characters of "Parameter" fit, the result
    // is "Para...".
    while (t.isNotEmpty() && std::ceil(font.getStringWidthFloat(t)) > width)
        t = t.dropLastCharacters(1);
    // Nothing was dropped, so the text is shown as it is and mEllipsized stays false.
    if (t.length() == length)
        return text;
    t = t.substring(0, std::max(t.length() - 3, 0)) + "...";
    mEllipsized = true;
    return t.toStdString();
}

bool TextBox::EditorHasFocus() const
{
    return mEditor.hasKeyboardFocus(true);
}

void TextBox::SetValueText(const std::string& text)
{
    // This copy outlives the change below and shows at the end whether the value really changed.
    const std::string previous = GetText();
    // Text equal to the stored value has already been through the filter and is not filtered
    // again.
    if (text != previous)
        VDrawable::SetText(FilterInputText(text, mDataType));
    const std::string& value = GetText();
    std::string shown = value;
    // While the user is typing, the editor keeps the text as typed, so the number format does not
    // rewrite it under the caret: "1F" stays on screen while the value is "0x1f". The stored form
    // appears once the focus has gone.
    if (mEditable && EditorHasFocus())
        shown = mEllipsized && text == mFullText ? mFullText : text;
    else
    {
        mEllipsized = false;
        if (mEllipsize)
            shown = Ellipsize(shown);
    }
    // Passing false keeps the editor from reporting this as a change, which would lead back here
    // through textEditorTextChanged.
    mEditor.setText(ToJuce(shown), false);
    ApplyHideEditorRule();
    // The filtered value is compared, not the argument: passing "1F" when "0x1f" is stored reports
    // nothing. Listeners hear of a change only after the value and the editor are both up to date.
    if (value != previous)
    {
        repaint();
        OnTextValueChanged();
        EmitString(kTextChanged, value);
        EmitVoid(kTextChangedVoid);
    }
    if (mFitToText)
        FitSizeToText(shown, 30);
}

void TextBox::ApplyHideEditorRule()
{
    // While editing, the editor has to stay visible. Otherwise it shows only for an empty value,
    // where its placeholder can appear, and the drawable paints any other text.
    if (!mHideEditorIfNotFocused || mEditing)
        return;
    const bool empty = GetText().empty();
    mEditor.setVisible(empty);
    mTextDisplay = !empty;
}

void TextBox::SetText(const std::string& text)
{
    SetValueText(text);
    // Kept so that a press on the box can bring back the whole text after it was shortened for
    // display.
    if (mEllipsize)
        mFullText = text;
    mEditor.moveCaretToStartOfLine(false);
    SetTooltip(GetText());
}

void TextBox::CommitEditorText()
{
    SetValueText(mEditor.getText().toStdString());
}

void TextBox::FitSizeToText(const std::string& text, int margin)
{
    const juce::Font font = GetCurrentFont();
    // Empty text counts as one font height wide, so the box stays wider than its margin. A text
    // 52.3 pixels wide with a margin of 30 gives 30 + 53 = 83.
    const float textWidth = text.empty() ? font.getHeight() : font.getStringWidthFloat(ToJuce(text));
    const int width = margin + static_cast<int>(std::ceil(textWidth));
    if (SmartComponent* parent = FindSmartParent())
        parent->SetChildRelativeBounds(this, getX(), getY(), width, getHeight());
    SetWidth(width);
}

void TextBox::MoveCaretToEnd()
{
    if (!mEditable || !isEnabled())
        return;
    mEditor.moveCaretToEnd();
    repaint();
}

void TextBox::OnTextValueChanged()
{
    NotifyListeners([this](ISmartComponentListener* l) { l->onSmartComponentTextNotified(this); });
}

void TextBox::EditingFinished(bool validated)
{
    // Return and a press outside the box pass true, Escape passes false. Listeners hear of both,
    // but the signal fires only for true.
    NotifyListeners([this, validated](ISmartComponentListener* l) { l->onSmartComponentTextCommitted(this, validated); });
    if (validated)
        mTextValidated(GetText());
}

// ---------------------------------------------------------------------------------------------
// Editing

juce::Colour TextBox::GetAppliedTextColour() const
{
    return GetTextColour();
}

void TextBox::ApplyEditingLook(bool editing)
{
    if (editing)
    {
        // Without a focus colour of its own the border takes the text colour, and the caret always
        // matches the border.
        const juce::Colour colour =
            mFocusedBorderColour.getARGB() != kNoColour ? mFocusedBorderColour : GetAppliedTextColour();
        mBorderColour = colour;
        mEditor.setColour(juce::CaretComponent::caretColourId, colour);
    }
    else
        mBorderColour = mNormalBorderColour;
    repaint();
}

void TextBox::SetEditing(bool on)
{
    mEditing = on;
    ApplyEditingLook(on);
    if (mHideEditorIfNotFocused)
    {
        // The editor's own text decides here, so a caller that replaces the text has to do so
        // before ending the editing.
        const bool visible = mEditing || mEditor.getText().isEmpty();
        mEditor.setVisible(visible);
        mTextDisplay = !visible;
    }
    // Focus can be taken only by a component on screen; the constructor's call stops here.
    if (!isShowing())
        return;
    if (on)
    {
        if (mGrabsFocusOnEditing)
            mEditor.grabKeyboardFocus();
    }
    else
    {
        // Stopped first, since a later tick could find the editor without focus and start editing
        // again.
        mFocusRetry.stopTimer();
        mEditor.setHighlightedRegion({});
        const bool wanted = getWantsKeyboardFocus();
        // Moves the focus from the editor to the box. The box accepts it only while it wants
        // focus, which focusOfChildComponentChanged switches off as long as the editor has it, so
        // the wish is raised for the grab and then put back.
        setWantsKeyboardFocus(true);
        grabKeyboardFocus();
        setWantsKeyboardFocus(wanted);
    }
}

void TextBox::SetEditable(bool on)
{
    // Text still in the editor is committed and editing ends before the box is locked.
    if (!on)
    {
        mUserEdit = false;
        CommitEditorText();
        SetEditing(false);
        mUserEdit = true;
    }
    mEditor.setEnabled(on);
    mEditable = on;
    // Has to follow the change of mEditable, which decides the background colour.
    enablementChanged();
}

void TextBox::SetPlaceholderText(const std::string& text)
{
    mPlaceholder = text;
    // An alpha of 178 out of 255 shows the placeholder at about 70 percent of the text colour's
    // strength.
    mEditor.setTextToShowWhenEmpty(ToJuce(text), GetAppliedTextColour().withAlpha(static_cast<juce::uint8>(178)));
}

void TextBox::SetTextColour(juce::Colour colour)
{
    SmartComponent::SetTextColour(colour);
    const juce::Colour applied = GetAppliedTextColour();
    mEditor.setColour(juce::TextEditor::textColourId, applied);
    // The placeholder's colour is derived from the text colour, so it is set again with the new
    // one.
    if (!mPlaceholder.empty())
        SetPlaceholderText(mPlaceholder);
    mEditor.setText(mEditor.getText(), false);
    repaint();
}

void TextBox::SetFont(const juce::Font& font)
{
    SmartComponent::SetFont(font);
    mEditor.applyFontToAllText(GetCurrentFont());
}

void TextBox::LayoutEditor()
{
    const juce::Rectangle<int> area = GetTextArea();
    mEditor.setBounds(area);
    const juce::Font font = GetCurrentFont();
    // A single line is centred by its top indent: an area 24 high with a font height of 14 gives
    // 5. A multi-line editor keeps its own border and indents.
    if (!mEditor.isMultiLine())
    {
        mEditor.setBorder(juce::BorderSize<int>(0));
        mEditor.setIndents(4, static_cast<int>((static_cast<float>(area.getHeight()) - font.getHeight()) / 2.0f));
    }
    mEditor.applyFontToAllText(font);
}

void TextBox::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    LayoutEditor();
}

void TextBox::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    LayoutEditor();
    mEditor.setColour(juce::TextEditor::textColourId, GetAppliedTextColour());
    if (!mPlaceholder.empty())
        SetPlaceholderText(mPlaceholder);
    // The border is switched on for every box from here on. One that had none gets kNoColour while
    // at rest, so that ApplyEditingLook can still show a border during editing.
    if (!HasBorder())
        mBorderColour = juce::Colour(kNoColour);
    // ApplyEditingLook returns to this colour when editing ends, so it is saved after the
    // attributes have settled it.
    mNormalBorderColour = mBorderColour;
    mBorder = true;
    // Has to be saved before enablementChanged below, which may replace the background with the
    // disabled colour.
    mEnabledBackgroundColour = GetBackgroundColour();
    // The editor shows the value; the drawable draws it only while the editor is hidden.
    mTextDisplay = !mEditor.isVisible();
    enablementChanged();
}

// ---------------------------------------------------------------------------------------------
// Events

void TextBox::mouseDown(const juce::MouseEvent& e)
{
    SmartComponent::mouseDown(e);
    if (!mEditable || !isEnabled())
        return;
    // The focus comes before the text: SetValueText shortens the text again unless the editor
    // already has the focus.
    if (isShowing())
        mEditor.grabKeyboardFocus();
    if (mEllipsize)
        SetValueText(mFullText);
    // With this option a first press calls SetEditing(false), which takes the focus back from the
    // editor; a double click starts the editing. A press during editing carries on with it.
    if (mDontEditOnSimpleClick && !mEditing)
        SetEditing(false);
    else
        SetEditing(true);
    if (mEditing)
        mFocusRetry.Start();
    // Positions passed to the editor have to be in its own coordinates, or the caret would land in
    // the wrong place.
    mEditor.mouseDown(e.getEventRelativeTo(&mEditor));
    repaint();
}

void TextBox::mouseDoubleClick(const juce::MouseEvent& e)
{
    SmartComponent::mouseDoubleClick(e);
    if (!mEditable || !isEnabled())
        return;
    SetEditing(true);
    const int caret = mEditor.getCaretPosition();
    const juce::String all = mEditor.getText();
    // The selection runs from the start of the caret's line to the end of the whole text. In
    // "ab\ncd" with the caret at 4 the line starts at 3, and "cd" is selected. Without a line
    // break the search gives -1, so the selection starts at 0.
    const int lineStart = all.substring(0, caret).lastIndexOfChar('\n') + 1;
    mEditor.setHighlightedRegion({lineStart, all.length()});
}

void TextBox::mouseDrag(const juce::MouseEvent& e)
{
    SmartComponent::mouseDrag(e);
    if (mEditable && isEnabled() && mEditor.isEnabled() && mEditor.isCaretVisible() && !mEditor.isReadOnly())
        mEditor.mouseDrag(e.getEventRelativeTo(&mEditor));
}

void TextBox::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // JUCE passes wheel moves that a component does not use to its parent, which for the editor is
    // this box. The flag stops that event from going round in a loop.
    if (mInWheel)
        return;
    mInWheel = true;
    juce::Component::mouseWheelMove(e, wheel);
    if (mShowScrollbar)
        mEditor.mouseWheelMove(e.getEventRelativeTo(&mEditor), wheel);
    mInWheel = false;
}

void TextBox::focusGained(FocusChangeType cause)
{
    // Focus that arrives by Tab or by a click goes on to the editor. Focus grabbed by code stays
    // with the box, or SetEditing(false) would hand it straight back to the editor.
    if (cause == focusChangedByTabKey || (cause == focusChangedByMouseClick && isMouseOver(false)))
    {
        mEditor.grabKeyboardFocus();
        mEditor.moveCaretToEnd();
    }
}

void TextBox::focusOfChildComponentChanged(FocusChangeType)
{
    const bool focused = mEditable && isEnabled() && EditorHasFocus();
    // The box wants the focus only while its editor does not have it. Border, caret and selection
    // follow the same state, so they are right however the focus moved.
    setWantsKeyboardFocus(!focused);
    ApplyEditingLook(focused);
    if (!focused)
        mEditor.setHighlightedRegion({});
}

void TextBox::enablementChanged()
{
    // The disabled background is used if one is set, otherwise the overlay colour. A box that is
    // not editable looks the same as a disabled one.
    const juce::Colour disabled = GetDisabledBackgroundColour().getARGB() != kNoColour ? GetDisabledBackgroundColour()
                                                                                       : GetDisabledOverlayColour();
    SetBackgroundColour(mEditable && isEnabled() ? mEnabledBackgroundColour : disabled);
    SmartComponent::enablementChanged();
}

void TextBox::textEditorTextChanged(juce::TextEditor&)
{
    // Without either option, typed text waits in the editor until Return or the loss of focus
    // commits it.
    if (!mImmediateTextUpdate && !mEllipsize)
        return;
    mFullText = mEditor.getText().toStdString();
    CommitEditorText();
}

void TextBox::textEditorReturnKeyPressed(juce::TextEditor&)
{
    // In this mode Return belongs to the text and ends nothing.
    if (!mEditor.isEnabled() || mEditor.getReturnKeyStartsNewLine())
        return;
    // Committed before the focus moves and before anyone is told, so the signal and the listeners
    // find the new value.
    CommitEditorText();
    SetEditing(false);
    if (mReturnKeyPressed)
        (*mReturnKeyPressed)();
    EditingFinished(true);
    NotifyListeners([this](ISmartComponentListener* l) { l->onSmartComponentReturnKey(this); });
}

void TextBox::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    if (!mEditor.isEnabled())
        return;
    // The stored value goes back into the editor first, because losing the focus commits whatever
    // the editor holds. Text that an immediate update has already stored is kept.
    mEditor.setText(ToJuce(GetText()), false);
    SetEditing(false);
    OnTextValueChanged();
    if (mEscapeKeyPressed)
        (*mEscapeKeyPressed)();
    EditingFinished(false);
}

void TextBox::textEditorFocusLost(juce::TextEditor&)
{
    juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    // Focus that stays on the box or its editor does not end the editing; anything else does.
    if (focused != this && focused != &mEditor)
        mEditing = false;
    CommitEditorText();
    // Every loss of focus commits, but only a press outside the box also reports the end of
    // editing. That report waits for this point, so listeners see the committed value.
    if (mEndedByOutsideClick)
    {
        mEndedByOutsideClick = false;
        EditingFinished(true);
    }
}

void TextBox::GlobalMouseHandler::mouseDown(const juce::MouseEvent& e)
{
    const juce::Point<int> screen = e.getScreenPosition();
    // Presses anywhere on the desktop's components arrive here, so they are compared with the box
    // in screen coordinates.
    const bool over = mBox.isShowing() && mBox.getScreenBounds().contains(screen);
    // JUCE moves the focus on a press before the global listeners hear of it (and tells the
    // editor later): a box still editing counts as focused.
    if (!over)
        mBox.mFocusRetry.stopTimer();
    if (!over && (mBox.EditorHasFocus() || mBox.mEditing))
    {
        // Set before SetEditing moves the focus, as textEditorFocusLost reads it to report the end
        // of editing.
        mBox.mEndedByOutsideClick = true;
        mBox.SetEditing(false);
    }
}

void TextBox::FocusRetry::Start()
{
    // Each press starts the count again, so the watch lasts kTicks ticks from the latest one.
    mTicks = 0;
    startTimer(kTickMs);
}

// JUCE's focus-in gives the keys to the window or to what had them before the menu, which may
// be another box. A click elsewhere, any key the box's editor hears (its focus is back) or the
// editing's end stops the watch: from then on the focus moves on purpose.
void TextBox::FocusRetry::timerCallback()
{
    // The watch ends after its last tick, or as soon as the box can no longer be edited.
    if (++mTicks > kTicks || !mBox.isShowing() || !mBox.mEditable || !mBox.isEnabled())
    {
        stopTimer();
        return;
    }
    juce::ComponentPeer* peer = mBox.getPeer();
    // Nothing is done while the editor has the focus or the window itself does not; in the second
    // case a later tick looks again.
    if (mBox.EditorHasFocus() || peer == nullptr || !peer->isFocused())
        return;
    mBox.SetEditing(true);
}

bool TextBox::FocusRetry::keyPressed(const juce::KeyPress&, juce::Component*)
{
    stopTimer();
    // False lets the key go on to the editor, so this listener only observes.
    return false;
}

// ---------------------------------------------------------------------------------------------
// Attributes, signals and slots

const AttributeTable& TextBox::RegisterAttributes() const
{
    // Built once by the first box that asks and shared by all. The accessors therefore work on the
    // holder they are given; one that captured this would keep using the first box, even after its
    // destruction.
    static const AttributeTable table = [this] {
        AttributeTable t(SmartComponent::RegisterAttributes(), "textbox");
        const auto of = [](const AttributesHolder& h) -> const TextBox& { return static_cast<const TextBox&>(h); };
        const auto ofMutable = [](AttributesHolder& h) -> TextBox& { return static_cast<TextBox&>(h); };
        t.Add("editable", {"editable", AttributeKind::Bool, false,
                           [of](const AttributesHolder& h) {
                               const TextBox& b = of(h);
                               // Reads as false for a disabled box too, although writing it
                               // changes only the editable state.
                               return AttributeValue(b.mEditable && b.isEnabled());
                           },
                           [ofMutable](AttributesHolder& h, const AttributeValue& v) { ofMutable(h).SetEditable(v.AsBool()); },
                           {}, 0});
        t.AddBoolMember("show-scrollbar", &TextBox::mShowScrollbar, false);
        for (const auto& [name, id] : {std::pair<const char*, int>{"highlight-color", juce::TextEditor::highlightColourId},
                                       std::pair<const char*, int>{"highlighted-text-color",
                                                                   juce::TextEditor::highlightedTextColourId}})
        {
            // A plain copy, since lambdas cannot capture structured bindings before C++20.
            const int colourId = id;
            t.Add(name, {name, AttributeKind::Colour, juce::Colour(kNoColour),
                         [of, colourId](const AttributesHolder& h) { return AttributeValue(of(h).mEditor.findColour(colourId)); },
                         [ofMutable, colourId](AttributesHolder& h, const AttributeValue& v) {
                             ofMutable(h).mEditor.setColour(colourId, v.AsColour());
                         },
                         {}, 0});
        }
        t.AddColourMember("focused-border-color", &TextBox::mFocusedBorderColour, juce::Colour(kNoColour));
        // Line mode, Return behaviour and the two highlight colours are kept by the editor itself,
        // so they are read from and written to it without a second copy that could differ.
        t.Add("multiline", {"multiline", AttributeKind::Bool, false,
                            [of](const AttributesHolder& h) { return AttributeValue(of(h).mEditor.isMultiLine()); },
                            [ofMutable](AttributesHolder& h, const AttributeValue& v) {
                                ofMutable(h).mEditor.setMultiLine(v.AsBool());
                            },
                            {}, 0});
        t.Add("return-starts-new-line",
              {"return-starts-new-line", AttributeKind::Bool, false,
               [of](const AttributesHolder& h) { return AttributeValue(of(h).mEditor.getReturnKeyStartsNewLine()); },
               [ofMutable](AttributesHolder& h, const AttributeValue& v) {
                   ofMutable(h).mEditor.setReturnKeyStartsNewLine(v.AsBool());
               },
               {}, 0});
        t.AddBoolMember("immediate-text-update", &TextBox::mImmediateTextUpdate, true);
        t.Add("empty-text", {"empty-text", AttributeKind::String, std::string(),
                             [of](const AttributesHolder& h) { return AttributeValue(of(h).mPlaceholder); },
                             [ofMutable](AttributesHolder& h, const AttributeValue& v) {
                                 // Goes through the setter so that the editor receives the text
                                 // along with its faded colour.
                                 ofMutable(h).SetPlaceholderText(v.AsString());
                             },
                             {}, 0});
        t.Add("discrete-offset", {"discrete-offset", AttributeKind::Int, 0,
                                  [of](const AttributesHolder& h) { return AttributeValue(of(h).mDiscreteOffset); },
                                  [ofMutable](AttributesHolder& h, const AttributeValue& v) {
                                      ofMutable(h).mDiscreteOffset = v.AsInt();
                                  },
                                  {}, 0});
        t.AddBoolMember("ellipsize", &TextBox::mEllipsize, false);
        return t;
    }();
    return table;
}

bool TextBox::RegisterSignals(const std::string& name)
{
    // These two signals are provided only when asked for by name, which is why the key handlers
    // test the pointers before calling them.
    if (name == "ReturnKeyPressed")
        ProvideSignal(name, mReturnKeyPressed);
    else if (name == "EscapeKeyPressed")
        ProvideSignal(name, mEscapeKeyPressed);
    else
        return SmartComponent::RegisterSignals(name);
    return true;
}

bool TextBox::RegisterSlots(const std::string& name)
{
    // The two int slots take any value other than zero as on. Names not known here go to the base
    // class, whose result tells whether the slot exists.
    if (name == "SetTextBoxText")
        RegisterSlot<e_void_string>(name, [this](const std::string& s) { SetText(s); });
    else if (name == "SetEditable")
        RegisterSlot<e_void_int>(name, [this](int v) { SetEditable(v != 0); });
    else if (name == "OpenEditor")
        RegisterSlot<e_void_int>(name, [this](int v) { SetEditing(v != 0); });
    else
        return SmartComponent::RegisterSlots(name);
    return true;
}
}
