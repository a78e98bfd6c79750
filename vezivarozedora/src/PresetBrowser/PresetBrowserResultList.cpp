/*
 * Shows the preset search results as a list, adding like and featured badges, keyboard shortcuts
 * and drag and drop to the general ResultList. Create builds it from an XML element and needs an
 * existing browser controller, whose model holds the full preset rows. The list paints from its
 * own mRows but takes file paths from the model's rows by the same index, so both have to be in
 * the same order. Clicks in the strip ahead of the first column's text toggle a like and do not
 * activate the row; other input ends in the base class. Drags are announced through signals, and
 * work left by a drop runs after the mouse handler has returned.
 */
#include "vezivarozedora/src/PresetBrowser/PresetBrowserResultList.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"
#include "vezivarozedora/src/VFont.h"
#include "vezivarozedora/src/Utf8ToJuce.h"
#include "vezivarozedora/src/widgets/ZoomableComponent.h"

#include <algorithm>
#include <stdexcept>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
using namespace DeclarativeUI;
namespace Utils = DeclarativeUI::UIBuilderUtils;

namespace
{
ChoiceSelector ListColumn(float width, float inset, int justification)
{
    ChoiceSelector column;
    column.mRelativeWidth = width;
    column.mRelativeInset = inset;
    column.mJustification = justification;
    return column;
}

// Mode 0 is a single column over the full width, mode 1 has two columns and any other value three.
// The widths are fractions: 0.61 + 0.35 and 0.36 + 0.30 + 0.30 both come to 0.96.
std::vector<ChoiceSelector> ListColumns(int mode)
{
    if (mode == 0)
        return {ListColumn(1.0f, 0.0f, 36)};
    if (mode == 1)
        return {ListColumn(0.61f, 0.07f, 33), ListColumn(0.35f, 0.0f, 33)};
    return {ListColumn(0.36f, 0.07f, 33), ListColumn(0.30f, 0.02f, 33), ListColumn(0.30f, 0.02f, 33)};
}

// The height is derived from the list's width, which can be 0 before layout, so it is held at 1
// point or more.
juce::Font BadgeFont(float pointHeight)
{
    return VFont::GetInstance()->GetFontOrDefault(PresetBrowserResultList::kIconFont).withPointHeight(std::max(1.0f, pointHeight));
}
}

PresetBrowserResultList::PresetBrowserResultList(const std::string& name, PresetBrowserController* controller,
                                                 const ResultListAttributes& attributes, int columnMode)
    : ResultList(name, attributes, this), mColumnMode(columnMode), mController(controller)
{
    RegisterSignal("StartDraggingPreset", &mStartDraggingPreset);
    RegisterSignal("StartDraggingPresetList", &mStartDraggingPresetList);
    RegisterSignal("PresetDropped", &mPresetDropped);
    RegisterSignal("OpenRecommendation", &mOpenRecommendation);
    RegisterSignal("EscapePressed", &mEscapePressed);
    // Slot and signal share a name: calling the slot runs the method, which then fires the signal
    // of that name.
    RegisterSlot<e_void_void>("OpenRecommendation", [this] { OpenRecommendation(); });
    SetDragEnabled(true);
    SetRightClickActivates(true);
    GetColumns() = ListColumns(columnMode);
}

PresetBrowserResultList::~PresetBrowserResultList() = default;

// Throws when there is no preset manager or it has no browser controller, so the controller has to
// be created before the widgets are built.
std::unique_ptr<SmartComponent> PresetBrowserResultList::Create(const WidgetRequest& request)
{
    XMLReadContext& context = request.mContext;
    const Utils::Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", request.mElement, nullptr),
                                                          context.mPredefinedStyles, context.mTextConstants);
    const ResultListAttributes attributes =
        GetResultListAttributes(request.mElement, request.mComponentName, context);
    const bool nameOnly = Utils::GetAttribute<bool>("display-only-preset-name", request.mElement, style, false,
                                                    context.mNumericConstants, true);
    const bool twoColumns = Utils::GetAttribute<bool>("display-only-two-columns", request.mElement, style, false,
                                                      context.mNumericConstants, true);
    Preset::IPresetManager* presets = request.mBuilder.GetPresetManager();
    PresetBrowserController* controller = presets != nullptr ? presets->FindBrowserController() : nullptr;
    if (controller == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    // The name-only attribute wins: with both set the mode is 0, with only the two-column one 1,
    // with neither 2.
    auto list = std::make_unique<PresetBrowserResultList>(request.mComponentName, controller, attributes,
                                                          nameOnly ? 0 : (twoColumns ? 1 : 2));
    list->repaint();
    return list;
}

void PresetBrowserResultList::InitAfterAllGUILoaded()
{
    ResultList::InitAfterAllGUILoaded();
    // Looked up only now because the search bar may be built after this list. The result can be
    // null, which keyPressed checks.
    mSearchBar = DocumentRoot().FindChild("searchbar", true);
}

void PresetBrowserResultList::OpenRecommendation()
{
    EmitString(kNewTooltipMessage, std::string());
    // The signal fires before the selection is read, so the scroll below follows whatever
    // selection its handlers have made.
    mOpenRecommendation();
    if (GetSelection().empty() || GetZoomView() == nullptr)
        return;
    // The viewport clamps the position to its content.
    GetZoomView()->GetViewport().setViewPosition(0, GetRowY(GetSelection().front()));
}

// A square of one row height, centred between the first column's start and its text. With a margin
// of 20, mX 0, mTextX 70 and rows of 30, it starts at 35 + 20 - 15 = 40 and is centred on 55.
juce::Rectangle<int> PresetBrowserResultList::LikeBadgeArea(int y, int rowHeight) const
{
    const int margin = static_cast<int>(static_cast<float>(getWidth()) * mPaddingX);
    const ChoiceSelector& first = mColumns.front();
    return {(first.mTextX - first.mX) / 2 + margin - rowHeight / 2, y, rowHeight, rowHeight};
}

// A square centred 40 scaled pixels before the first column's right edge. With a margin of 20, a
// width of 360, scale 1 and rows of 30, it starts at 20 + 360 - 40 - 15 = 325.
juce::Rectangle<int> PresetBrowserResultList::FeaturedBadgeArea(int y, int rowHeight) const
{
    const int margin = static_cast<int>(static_cast<float>(getWidth()) * mPaddingX);
    return {margin + mColumns.front().mWidth - static_cast<int>(40.0f * GetRenderScale()) - rowHeight / 2, y,
            rowHeight, rowHeight};
}

// The base paints first, so the badges lie on top of its background.
void PresetBrowserResultList::PaintBackground(juce::Graphics& g)
{
    ResultList::PaintBackground(g);
    if (!mLoaded || mColumns.empty())
        return;
    const float width = static_cast<float>(getWidth());
    const int rowHeight = GetRowHeightPixels();
    const juce::Rectangle<int> clip = g.getClipBounds();
    // Only rows that are both visible and inside the clip are painted, and last is exclusive. With
    // rows of 20 and a clip from 45 to 105, first is 2 and last is 6, so rows 2 to 5 are drawn.
    const int first = std::max(GetFirstVisibleRow(), clip.getY() / rowHeight);
    const int last = std::min({GetLastVisibleRow(), clip.getBottom() / rowHeight + 1, GetNbRows()});
    const float pointHeight = 1.3f * width * mFontSize;
    const juce::Font font = BadgeFont(pointHeight);
    g.setFont(font);
    const juce::String star = Utf8ToJuce(kFeaturedGlyph);
    const juce::String heart = Utf8ToJuce(kLikedGlyph);
    const juce::String outline = Utf8ToJuce(kHoverLikeGlyph);
    for (int row = first; row < last; ++row)
    {
        const SBrowserRow& entry = mRows[static_cast<std::size_t>(row)];
        const int y = row * rowHeight;
        juce::Colour colour = GetTextColour();
        // Selection goes before hover: a selected row keeps the active colour under the mouse.
        if (IsSelected(row))
            colour = mTextActiveColour;
        else if (row == mHoveredRow || row == mHighlightedRow)
            colour = mTextHoverColour;
        g.setColour(colour);
        if (entry.mFeatured != 0 && mColumnMode != 0)
            g.drawText(star, FeaturedBadgeArea(y, rowHeight), juce::Justification(36), false);
        if (entry.mLiked != 0)
            g.drawText(heart, LikeBadgeArea(y, rowHeight), juce::Justification(36), false);
        else if (row == mHoveredRow)
        {
            // The cast selects JUCE's 0 to 255 alpha overload, so 51 means one fifth opaque. The
            // outline hints that a click would like the row, hence it shows only on a hovered row
            // that is not liked yet.
            g.setColour(mTextHoverColour.withAlpha(static_cast<juce::uint8>(51)));
            g.drawText(outline, LikeBadgeArea(y, rowHeight), juce::Justification(36), false);
        }
    }
}

// Keeps one row height free, the width of a badge square: a text width of 300 with rows of 30
// leaves 270.
int PresetBrowserResultList::GetColumnTextWidth(std::size_t column) const
{
    if (column >= mColumns.size())
        return 0;
    return mColumns[column].mTextWidth - GetRowHeightPixels();
}

void PresetBrowserResultList::ActivateCurrentRow(int how)
{
    const int row = GetCurrentRow();
    // Both comparisons are strict, so a click exactly on mTextX activates the row as usual, and a
    // column whose mX equals mTextX has no like strip.
    if (!mColumns.empty() && mClickX > mColumns.front().mX && mClickX < mColumns.front().mTextX && row >= 0 &&
        row < GetNbRows())
    {
        SBrowserRow& entry = mRows[static_cast<std::size_t>(row)];
        entry.mLiked = entry.mLiked != 0 ? 0 : 1;
        repaint();
        // A listener may add or remove listeners while being called. The loop runs over a copy,
        // and the lookup in mListeners skips those removed in the meantime.
        const std::set<ResultList::IListener*> listeners = mListeners;
        for (ResultList::IListener* listener : listeners)
            if (mListeners.count(listener) != 0)
                if (auto* own = dynamic_cast<IListener*>(listener))
                    own->OnResultLikeToggled(row, entry);
        return;
    }
    ResultList::ActivateCurrentRow(how);
}

// The order decides who gets a key: Tab to the search bar, then the controller, then Escape, then
// the base list. Tab with Shift goes to the search bar too. Escape only fires its signal and is
// still passed on to the base.
bool PresetBrowserResultList::keyPressed(const juce::KeyPress& key)
{
    const juce::ModifierKeys mods = key.getModifiers();
    const bool plainOrShift = !mods.isCtrlDown() && !mods.isAltDown() && !mods.isCommandDown();
    if (key.getKeyCode() == juce::KeyPress::tabKey && plainOrShift && mSearchBar != nullptr)
    {
        mSearchBar->grabKeyboardFocus();
        return true;
    }
    if (mController != nullptr && mController->HandleKeyPress(key))
        return true;
    if (key.getKeyCode() == juce::KeyPress::escapeKey && !mods.isShiftDown() && !mods.isCtrlDown() &&
        !mods.isAltDown())
        mEscapePressed();
    return ResultList::keyPressed(key);
}

void PresetBrowserResultList::StartRowDrag(juce::DragAndDropContainer* container, const juce::Image& image,
                                           juce::Point<int> offset)
{
    // A drag whose first row has no text in its first column is not started, and no signal is
    // sent.
    const std::vector<int>& dragged = GetDragRows();
    if (dragged.empty() || GetCellText(dragged.front(), 0).empty())
        return;
    if (container != nullptr)
        container->startDragging(kRowDragDescription, this, juce::ScaledImage(image), false, &offset);
    // The signals fire even without a container. Three dragged rows send only the list signal with
    // 3; a single valid row sends the list signal with 1 and then the preset signal.
    mStartDraggingPresetList(static_cast<int>(dragged.size()));
    if (dragged.size() == 1 && dragged.front() >= 0 && dragged.front() < GetNbRows())
        mStartDraggingPreset();
}

void PresetBrowserResultList::mouseUp(const juce::MouseEvent& e)
{
    if (IsDragging())
    {
        // Fired before the pending action is looked up, so an action set by one of its handlers is
        // still picked up below.
        mPresetDropped();
        if (HasPendingDropAction())
            // After this handler returned, and never on a list that is gone by then.
            juce::MessageManager::callAsync(
                [self = juce::Component::SafePointer<PresetBrowserResultList>(this)]
                {
                    if (self == nullptr)
                        return;
                    // The action is held in a local variable, so it stays alive even if running it
                    // destroys the list.
                    if (const std::function<void()> action = self->TakePendingDropAction())
                        action();
                });
    }
    ResultList::mouseUp(e);
}

// Gives a path only when exactly one row is dragged; none, several, or a row outside the model's
// rows gives an empty text.
std::string PresetBrowserResultList::GetFirstDraggedPresetPath() const
{
    const std::vector<int>& dragged = GetDragRows();
    if (dragged.size() != 1 || mController == nullptr)
        return {};
    const std::vector<PresetRow>& rows = mController->GetModel().GetRows();
    const int row = dragged.front();
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size())
        return {};
    return rows[static_cast<std::size_t>(row)].mFilePath;
}

// Returns copies of the model's rows for the dragged rows, leaving out those out of range, without
// a name or pack, or with an unreadable file. Of four dragged rows with one unreadable file, three
// come back.
std::vector<PresetRow> PresetBrowserResultList::GetSelectedPresets()
{
    std::vector<PresetRow> presets;
    if (mController == nullptr)
        return presets;
    const std::vector<PresetRow>& rows = mController->GetModel().GetRows();
    for (int row : GetDragRows())
    {
        if (row < 0 || static_cast<std::size_t>(row) >= rows.size())
            continue;
        const PresetRow& entry = rows[static_cast<std::size_t>(row)];
        if (entry.mId.mName.empty() || entry.mId.mPack.empty())
            continue;
        // The record is read only to prove that the file can be loaded; its content is dropped.
        // This reads one file per row, so large selections take time.
        PresetData record;
        if (PresetData::ReadPresetFile(entry.mFilePath, record, 3))
            presets.push_back(entry);
        else
            VELMORA_LOG("internal", CLog::kError, "Preset " + entry.mFilePath + " could not be read");
    }
    return presets;
}

bool PresetBrowserResultList::isInterestedInDragSource(const SourceDetails& details)
{
    return details.description.toString() == kPlaylistDragDescription;
}

void PresetBrowserResultList::itemDragEnter(const SourceDetails&)
{
    mPlaylistDragOver = true;
}

void PresetBrowserResultList::itemDropped(const SourceDetails& details)
{
    // Acts only on a playlist drag that entered this list before, and not while the list itself is
    // dragging rows.
    if (details.description.toString() != kPlaylistDragDescription || IsDragging() || !mPlaylistDragOver)
        return;
    // Dropping playlist entries here removes them from their source. The source may be gone or of
    // another type; the cast then gives null and only the flag is reset.
    if (auto* source = dynamic_cast<IPresetDragSource*>(details.sourceComponent.get()))
        source->DeleteCurrentSelection();
    mPlaylistDragOver = false;
}

// Brings a row in line with a like changed elsewhere. Unlike a click it does not call the
// listeners, so a listener may use it without being notified again. Only the first row with the
// key changes, and an unknown key does nothing.
void PresetBrowserResultList::SetRowLiked(int64_t presetKey, bool liked)
{
    for (SBrowserRow& entry : mRows)
        if (entry.mPresetKey == presetKey)
        {
            entry.mLiked = liked ? 1 : 0;
            repaint();
            return;
        }
}
}
