/*
 * A button whose caption can be renamed in place and which can carry small child buttons.
 * StartEditing lays a text box, built on first use, over the caption; Return, Escape and loss of
 * focus each end in CancelEditing. The caption has a full form for callers and a shortened one for
 * drawing, and SetText and GetText convert between them. LayoutChildren places the box and the
 * children, and runs again whenever one is added.
 */
#include "vezivarozedora/src/PresetBrowser/EditableButton.h"

#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/Utf8ToJuce.h"
#include "vezivarozedora/src/widgets/TextBox.h"

#include <algorithm>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;

namespace
{
// Counted in characters, not bytes, so a name with accents is cut between characters.
std::string Shorten(const std::string& text, int maximum)
{
    const juce::String t = Utf8ToJuce(text);
    const int length = t.length();
    // Below five the head would be empty or negative: such captions stay whole.
    if (maximum <= 0 || length <= maximum || maximum < 5)
        return text;
    // maximum counts the head and the four-character tail, not the dots: with 10, "Grand Piano
    // Soft" becomes "Grand ...Soft". As the text is longer than maximum, head and tail can't
    // overlap.
    return (t.substring(0, maximum - 4) + "..." + t.substring(length - 4)).toStdString();
}
}

EditableButton::EditableButton(const std::string& name, bool editable)
    : Button(name, true), MouseEnterGroup(static_cast<juce::Component&>(*this)), mEditable(editable)
{
}

EditableButton::~EditableButton()
{
    if (mTextBox)
    {
        // The editor keeps a plain pointer to this listener, so it is taken off first and nothing
        // the editor reports on the way out reaches a half-destroyed button.
        mTextBox->GetEditor().removeListener(this);
        removeChildComponent(mTextBox.get());
    }
    for (juce::Component* child : {static_cast<juce::Component*>(mRightChild.get()),
                                   static_cast<juce::Component*>(mDeleteButton.get()),
                                   static_cast<juce::Component*>(mSecondButton.get()),
                                   static_cast<juce::Component*>(mExpandButton.get())})
        if (child != nullptr)
            removeChildComponent(child);
}

std::unique_ptr<SmartComponent> EditableButton::Create(const WidgetRequest& request)
{
    auto button = std::make_unique<EditableButton>(request.mComponentName, false);
    ConfigureFromElement(*button, request);
    return button;
}

void EditableButton::ConfigureFromElement(EditableButton& button, const WidgetRequest& request)
{
    const ButtonToggleAttribute record = Button::GetToggleAttribute(request.mElement, request.mContext);
    const auto* style =
        Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", request.mElement, nullptr),
                                   request.mContext.mPredefinedStyles, request.mContext.mTextConstants);
    const std::string tag = xml_tools::NameOf(request.mElement);
    const auto flag = [&](const char* name) {
        const auto* a = Utils::FindAttribute(name, request.mElement, style);
        return a != nullptr && xml_tools::GetAttributeOrDefault(a, tag, request.mContext.mNumericConstants);
    };
    button.SetEditable(flag("editable"));
    Button::SetToggleAttributes(button, record);
    // Items draw no border of their own unless an owner gives one.
    button.mBorderColour = juce::Colour(kNoColour);
    button.SetInputRestriction(32, TextBox::kLimitedCharacters);
    button.SetRespectTextDisplay(flag("respect-text-display"));
}

// ---------------------------------------------------------------------------------------------
// Editing

void EditableButton::SetInputRestriction(int maxLength, const std::string& allowed)
{
    mMaximumTypedLength = maxLength;
    mAllowedCharacters = allowed;
    if (mTextBox)
        mTextBox->SetInputRestriction(maxLength, Utf8ToJuce(allowed));
}

void EditableButton::CreateTextBox()
{
    TextBoxAttributes attributes;
    attributes.mEditable = true;
    mTextBox = std::make_unique<TextBox>(GetName() + "_textEditor", attributes);
    mTextBox->setEnabled(false);
    mTextBox->setVisible(false);
    mTextBox->SetParentSize(std::max(1, getWidth()), std::max(1, getHeight()));
    mTextBox->SetFont(GetCurrentFont());
    juce::TextEditor& editor = mTextBox->GetEditor();
    editor.setColour(juce::TextEditor::highlightColourId, GetTextColourOn());
    editor.setColour(juce::TextEditor::highlightedTextColourId, GetTextColour().withAlpha(0.8f));
    mTextBox->SetTextColour(GetTextColour());
    // A length of 0 or less falls back to 32, and an empty set to TextBox::kLimitedCharacters.
    mTextBox->SetInputRestriction(mMaximumTypedLength > 0 ? mMaximumTypedLength : 32,
                                  Utf8ToJuce(mAllowedCharacters.empty() ? std::string(TextBox::kLimitedCharacters)
                                                                        : mAllowedCharacters));
    if (!mEditable)
    {
        mTextBox->CommitEditorText();
        mTextBox->SetEditing(false);
    }
    mTextBox->SetEditable(mEditable);
    // Over the caption's own fill; the box then draws its text only through its editor.
    mTextBox->SetBackgroundColour(GetBackgroundColour());
    mTextBox->UpdateAfterChildrenLoading();
    addChildComponent(mTextBox.get());
    // Added after the box has been built, so this button's handlers run ahead of the box's own;
    // textEditorReturnKeyPressed counts on that order and commits by itself.
    editor.addListener(this);
    LayoutChildren();
}

void EditableButton::SetEditable(bool on)
{
    if (mTextBox)
    {
        if (!on)
        {
            // Typing is ended while the box is still editable, and the box is hidden further down.
            // The text is committed to the box only; nothing here passes it to SetText.
            mTextBox->CommitEditorText();
            mTextBox->SetEditing(false);
        }
        mTextBox->SetEditable(on);
        if (!on && mTextBox->isVisible())
        {
            mEditable = on;
            CancelEditing();
        }
    }
    mEditable = on;
}

// The box's visibility is the only record of editing, so hiding it is what ends an edit. A key or
// focus callback that arrives after CancelEditing finds false and does nothing.
bool EditableButton::IsEditing() const
{
    return mTextBox && mTextBox->isVisible();
}

void EditableButton::StartEditing()
{
    // Without mRespectTextDisplay the display flag is switched off here and on again in
    // CancelEditing; with it, both leave the flag alone.
    if (!mRespectTextDisplay)
        mTextDisplay = false;
    if (!mTextBox)
        CreateTextBox();
    // The box starts from the whole caption; the box takes each typed character as its value,
    // so Escape gives back the caption kept here.
    mCaptionBeforeEditing = GetText();
    mTextBox->SetText(mCaptionBeforeEditing);
    mTextBox->setEnabled(true);
    mTextBox->setVisible(true);
    const int x0 = CaptionLeft();
    mTextBox->setBounds(x0, 0, std::max(0, getWidth() - x0), getHeight());
    mTextBox->SetParentSize(mTextBox->getWidth(), mTextBox->getHeight());
    mTextBox->SetEditing(true);
    // With everything selected, the first key typed replaces the old name.
    mTextBox->GetEditor().selectAll();
    repaint();
}

// Closes the box for Return, Escape, focus loss and SetEditable(false) alike, so also after a
// rename that succeeded. It doesn't apply or restore the typed text; callers that want either do
// it first, because the editor is emptied here.
void EditableButton::CancelEditing()
{
    if (!mRespectTextDisplay)
        mTextDisplay = true;
    else if (!mTextDisplay)
        VDrawable::SetText({});
    if (mTextBox)
    {
        mTextBox->setEnabled(false);
        mTextBox->setVisible(false);
        mTextBox->GetEditor().setText({}, false);
        mTextBox->SetEditing(false);
    }
    LayoutChildren();
    repaint();
}

void EditableButton::textEditorReturnKeyPressed(juce::TextEditor&)
{
    if (!IsEditing())
        return;
    // JUCE calls the listener added last first: the box's own commit runs here, before reading.
    mTextBox->CommitEditorText();
    const std::string typed = mTextBox->GetText();
    SetText(typed);
    CancelEditing();
    // A rename leaves the button in the state mToggleAfterRename gives; Escape and focus loss
    // switch it off.
    SetToggleState(mToggleAfterRename);
}

void EditableButton::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    if (!IsEditing())
        return;
    const std::string restored = mCaptionBeforeEditing;
    mTextBox->SetText(restored);
    // Back as it was, without the change signals.
    if (restored != GetText())
    {
        mFullCaption = restored;
        VDrawable::SetText(mMaximumCaptionLength > 0 ? Shorten(restored, mMaximumCaptionLength) : restored);
    }
    CancelEditing();
    SetToggleState(false);
}

// Ends editing without touching the full caption: the typed text isn't handed to SetText, and the
// earlier caption isn't put back as it is with Escape.
void EditableButton::textEditorFocusLost(juce::TextEditor&)
{
    if (!IsEditing())
        return;
    CancelEditing();
    SetToggleState(false);
}

// ---------------------------------------------------------------------------------------------
// Captions

void EditableButton::SetText(const std::string& text)
{
    // While this is set GetText returns the text as drawn, so code run inside
    // SmartComponent::SetText that asks for the caption sees the stored form and not the full
    // name.
    mSettingText = true;
    std::string shown = text;
    // Without a limit only one long name has a short form, and mFullCaption is left alone. With a
    // limit mFullCaption holds the whole text and only the drawn copy is cut.
    if (mMaximumCaptionLength <= 0)
    {
        if (text == kLongInstrumentName)
            shown = kShortInstrumentName;
    }
    else
    {
        mFullCaption = text;
        shown = Shorten(text, mMaximumCaptionLength);
    }
    SmartComponent::SetText(shown);
    mSettingText = false;
}

// Undoes what SetText did for drawing. Without a limit the short instrument name reads as the long
// one, whichever of the two was set. The result is a reference, so copy it if it must outlast the
// next change, as StartEditing does.
const std::string& EditableButton::GetText() const
{
    static const std::string longName = kLongInstrumentName;
    const std::string& shown = VDrawable::GetText();
    if (mSettingText)
        return shown;
    if (mMaximumCaptionLength > 0)
        return mFullCaption;
    if (shown == kShortInstrumentName)
        return longName;
    return shown;
}

// ---------------------------------------------------------------------------------------------
// Children

void EditableButton::SetItemBorder(bool on, juce::Colour colour, float thicknessPixels)
{
    mBorder = on;
    mBorderColour = colour;
    const float width = GetOwnWidth();
    // Kept as a share of the present width when mBorderResize is on: 2 pixels at width 200 become
    // 0.01. With no width yet the pixel value is stored as it is.
    mBorderThickness = mBorderResize && width > 0.0f ? thicknessPixels / width : thicknessPixels;
}

void EditableButton::SetItemCorners(int flags, float radiusPixels)
{
    mCornerFlags = flags;
    const float width = GetOwnWidth();
    mCornerSize = width > 0.0f ? radiusPixels / width : radiusPixels;
}

void EditableButton::SetTextXPixels(int pixels)
{
    // Stored as a share of the width, so the caption moves with it: 30 pixels at width 120 give
    // 0.25, which CaptionLeft turns into 60 at width 240.
    mTextX = getWidth() > 0 ? static_cast<float>(pixels) / static_cast<float>(getWidth()) : 0.0f;
}

int EditableButton::CaptionLeft() const
{
    return static_cast<int>(mTextX * static_cast<float>(getWidth()));
}

void EditableButton::LayoutChildren()
{
    Button::LayoutChildren();
    UpdateTextFont();
    const int width = getWidth();
    const int height = getHeight();
    int x0 = CaptionLeft();
    // At height 40 the automatic icon side d is 30 and the margin g is 5. A fixed icon taller than
    // the item gets margin 0.
    const int d = mIconSize == -1 ? 3 * height / 4 : mIconSize;
    const int g = std::max(0, (height - d) / 2);
    if (mExpandButton)
    {
        const bool automatic = mExpandX == -1;
        mExpandButton->setBounds(automatic ? g / 2 : mExpandX, g, d, d);
        mExpandButton->SetParentSize(d, d);
        // Only an automatically placed expand button pushes the caption: with d 30 and g 5, x0
        // becomes 35. It is written back to mTextX so that CaptionLeft agrees with the box.
        if (automatic)
        {
            x0 = g + d;
            mTextX = width != 0 ? static_cast<float>(x0) / static_cast<float>(width) : static_cast<float>(x0);
        }
    }
    if (mTextBox)
    {
        mTextBox->setBounds(x0, 0, std::max(0, width - x0), height);
        mTextBox->SetParentSize(std::max(1, width - x0), std::max(1, height));
    }
    if (mDeleteButton)
    {
        // At width 200 and height 40, delete sits at 200 - 36 - 5 = 159 and the second button at
        // 200 - 66 - 10 = 124, ending 5 pixels before it.
        mDeleteButton->setBounds(width - static_cast<int>(1.2 * d) - g, g + 1, d, d);
        mDeleteButton->SetParentSize(d, d);
    }
    if (mSecondButton)
        mSecondButton->setBounds(width - static_cast<int>(2.2 * d) - 2 * g, g, d, d);
    if (mRightChild)
    {
        const int h = mRightChildHeight == -1 ? d : mRightChildHeight;
        const int l = (height - h) / 2;
        mRightChild->setBounds(width - 4 * (h + l), l, 2 * h, h);
    }
    repaint();
}

// The child must already have its size and font: the glyph height comes from the child's height,
// and only the height of its current font is changed. A side of 30 gives 24, or 14.4 at scale 0.6.
void EditableButton::ConfigureChildButton(Button& child, const std::string& offText, const std::string& onText,
                                          float scale)
{
    child.SetText(offText);
    // Glyphs are sized from the square the child gets, so they follow the item's height.
    const int side = std::max(1, child.getHeight());
    child.SetFont(child.GetCurrentFont().withHeight(std::max(1.0f, 0.8f * scale * static_cast<float>(side))));
    if (!onText.empty())
        child.SetTextOn(onText);
    // Fully transparent in each state, so the item's own fill shows through.
    child.SetBackgroundColour(juce::Colour(0u));
    child.SetBackgroundColourOff(juce::Colour(0u));
    child.SetBackgroundColourOn(juce::Colour(0u));
    child.SetTextColour(GetTextColour());
    child.SetTextColourOn(GetTextColourOn());
    child.SetTextColourOff(GetTextColourOff());
    child.SetToggleState(child.GetToggleState());
    addAndMakeVisible(child);
    child.repaint();
}

void EditableButton::AddDeleteButton(const std::string& glyph)
{
    if (mDeleteButton)
        return;
    mDeleteButton = std::make_unique<Button>(GetName() + " delete", false);
    const int d = mIconSize == -1 ? 3 * getHeight() / 4 : mIconSize;
    mDeleteButton->setSize(std::max(1, d), std::max(1, d));
    mDeleteButton->SetParentSize(mDeleteButton->getWidth(), mDeleteButton->getHeight());
    mDeleteButton->SetFontByName("Velmora.ttf");
    mDeleteButton->SetTextColour(GetTextColour());
    const float scale = glyph == kCloseGlyph ? 0.6f : 1.0f;
    ConfigureChildButton(*mDeleteButton, glyph, {}, scale);
    // Has to follow ConfigureChildButton, which makes the child visible in any case.
    mDeleteButton->setVisible(!mDeleteOnHoverOnly || IsMouseOverGroup());
    LayoutChildren();
}

void EditableButton::RemoveDeleteButton()
{
    if (!mDeleteButton)
        return;
    // Detached before it is destroyed. No new layout is needed, as LayoutChildren places no other
    // child by it.
    removeChildComponent(mDeleteButton.get());
    mDeleteButton.reset();
}

void EditableButton::AddExpandButton()
{
    if (mExpandButton)
        return;
    mExpandButton = std::make_unique<Button>(GetName() + " expand", true);
    const int d = mIconSize == -1 ? 3 * getHeight() / 4 : mIconSize;
    mExpandButton->setSize(std::max(1, d), std::max(1, d));
    mExpandButton->SetParentSize(mExpandButton->getWidth(), mExpandButton->getHeight());
    mExpandButton->SetFontByName("fontawesome-webfont.ttf");
    ConfigureChildButton(*mExpandButton, kExpandGlyphOff, kExpandGlyphOn, 1.0f);
    // A glyph on a clear ground: without this its hit test refuses every point and the click
    // goes to the row.
    mExpandButton->SetAlphaHitTest(false);
    LayoutChildren();
}

void EditableButton::SetSecondButton(std::unique_ptr<SmartComponent> button)
{
    // The old child is detached first because the assignment below destroys it. Passing null just
    // removes the present one.
    if (mSecondButton)
        removeChildComponent(mSecondButton.get());
    mSecondButton = std::move(button);
    if (mSecondButton)
    {
        addChildComponent(mSecondButton.get());
        mSecondButton->setVisible(!mDeleteOnHoverOnly || IsMouseOverGroup());
    }
    LayoutChildren();
}

void EditableButton::SetRightChild(std::unique_ptr<SmartComponent> child)
{
    if (mRightChild)
        removeChildComponent(mRightChild.get());
    mRightChild = std::move(child);
    if (mRightChild)
        addAndMakeVisible(mRightChild.get());
    LayoutChildren();
}

void EditableButton::SetDeleteOnHoverOnly(bool on)
{
    mDeleteOnHoverOnly = on;
    if (mDeleteButton)
        mDeleteButton->setVisible(!on || IsMouseOverGroup());
}

// ---------------------------------------------------------------------------------------------
// Mouse

void EditableButton::mouseUp(const juce::MouseEvent& e)
{
    Button::mouseUp(e);
    if (mEditable)
        StartEditing();
}

void EditableButton::mouseExit(const juce::MouseEvent& e)
{
    // JUCE also sends an exit when the pointer moves from the item onto one of its child buttons;
    // the group still counts as entered then. The base handler runs in both cases.
    if (IsMouseOverGroup())
    {
        UpdateTextColour(GetToggleState());
        repaint();
    }
    Button::mouseExit(e);
}

void EditableButton::OnMouseEnterGroup()
{
    if (!mDeleteButton && !mSecondButton)
        return;
    if (mDeleteButton && mDeleteOnHoverOnly)
        mDeleteButton->setVisible(true);
    // The second button follows the pointer whatever mDeleteOnHoverOnly says, unlike the delete
    // button.
    if (mSecondButton)
        mSecondButton->setVisible(true);
    UpdateTextColour(GetToggleState());
    repaint();
}

void EditableButton::OnMouseExitGroup()
{
    if (!mDeleteButton && !mSecondButton)
        return;
    UpdateTextColour(GetToggleState());
    if (mDeleteButton && mDeleteOnHoverOnly)
        mDeleteButton->setVisible(false);
    if (mSecondButton)
        mSecondButton->setVisible(false);
    repaint();
}
}
