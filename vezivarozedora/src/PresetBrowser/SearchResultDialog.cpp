/*
 * Turns typed text into clickable suggestions grouped by zone, and applies a chosen one to a
 * browser filter or the pack store. Create reads the attributes and UpdateAfterChildrenLoading
 * binds the document's zones; Search relies on both. Search queries four categories, lays the hits
 * out in their zones and opens the drop-down. The selection is one flat index into the items,
 * which the Move methods shift and UpdateHighlight paints. The dialog owns the items, but they are
 * children of the zone containers, so they are detached there before they are destroyed.
 */
#include "vezivarozedora/src/PresetBrowser/SearchResultDialog.h"

#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/PresetBrowser/Database.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"
#include "vezivarozedora/src/PresetBrowser/SmartSearchBar.h"
#include "vezivarozedora/src/Services/IPackStore.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/Utf8ToJuce.h"
#include "vezivarozedora/src/graphics/VDrawable.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
using namespace DeclarativeUI;
namespace Utils = DeclarativeUI::UIBuilderUtils;

namespace
{
// Both name lists are indexed by the zone number from SearchCategoryZone, so their order must
// match the zones in the category table. UpdateAfterChildrenLoading looks the children up by
// exactly these names.
constexpr std::array<const char*, kSearchZoneCount> kResultNames{
    "Instrument Filter Result", "Type Filter Result",       "Subtype Filter Result", "Style Filter Result",
    "Banks Filter Result",      "SoundStore Filter Result", "Designer Filter Result"};
constexpr std::array<const char*, kSearchZoneCount> kZoneNames{
    "Instrument Filter Zone", "Type Filter Zone",       "Subtype Filter Zone", "Style Filter Zone",
    "Banks Filter Zone",      "SoundStore Filter Zone", "Designer Filter Zone"};

// The link column of each queried category's table in Preset_Id (Preset_Characteristics for
// styles).
const char* SearchLinkColumn(SearchCategory category)
{
    switch (category)
    {
    case SearchCategory::kType: return "type_v2";
    case SearchCategory::kSubtype: return "subtype_v2";
    case SearchCategory::kStyle: return "characteristic_key";
    case SearchCategory::kBank: return "pack";
    default: return "";
    }
}

// Row callback for Search: context must point to a std::vector<std::string>, and column 0 of the
// row is appended to it.
int CollectSearchNames(void* context, const Database::Row& row)
{
    static_cast<std::vector<std::string>*>(context)->emplace_back(row.GetText(0));
    return 0;
}

// As every widget reads its colours: hex, a colour's name or one of the document's colour
// constants ("[C_TEXT]"), which are no text constants.
juce::Colour ReadColour(const WidgetRequest& request, const Utils::Node* style, const char* name)
{
    return VColour::GetColourAttributeOr(name, request.mElement, style, juce::Colour(0u), request.mContext);
}
}

// ---------------------------------------------------------------------------------------------
// One suggestion

SearchResultComponent::SearchResultComponent(SearchResultDialog& dialog, SearchCategory category,
                                             const std::string& value, int index)
    : SmartComponent(FilterTypeName(static_cast<std::size_t>(category)) + " " + value + " Filter Result"),
      mDialog(dialog), mCategory(category), mValue(value), mIndex(index)
{
    // The colours are taken from the dialog once, at creation; UpdateHighlight later replaces
    // background and text, but the hover colour stays.
    SetBackgroundColour(dialog.GetItemBackgroundColour());
    SetTextColour(dialog.GetItemTextColour());
    GetHoverColour() = HoverColourOf(dialog.GetItemBackgroundColour());
    setOpaque(false);
}

// Moves each channel two sevenths of the way to white and keeps the alpha: 45 becomes 255 - 210 *
// 5 / 7 = 105, while 255 stays 255.
juce::Colour SearchResultComponent::HoverColourOf(juce::Colour background)
{
    const auto lift = [](juce::uint8 c) { return static_cast<juce::uint8>(255 - (255 - c) * 5 / 7); };
    return juce::Colour(lift(background.getRed()), lift(background.getGreen()), lift(background.getBlue()),
                        background.getAlpha());
}

void SearchResultComponent::PaintBackground(juce::Graphics& g)
{
    const juce::Rectangle<float> area = getLocalBounds().toFloat();
    // The selected item keeps its highlight under the mouse; only the others change to the hover
    // colour.
    g.setColour(IsHovered() && mDialog.GetSelection() != mIndex ? GetHoverColour() : GetBackgroundColour());
    g.fillRoundedRectangle(area, area.getHeight() * 0.25f);
    g.setColour(GetTextColour());
    g.setFont(GetFont());
    g.drawText(Utf8ToJuce(mValue), getLocalBounds(), juce::Justification::centred, true);
}

void SearchResultComponent::mouseDown(const juce::MouseEvent&)
{
    // The item does not apply itself: the click is handed to the search bar, and nothing happens
    // when no bar has been set.
    SmartSearchBarPresetBrowser* bar = mDialog.GetSearchBar();
    if (bar != nullptr && mIndex >= 0 && static_cast<std::size_t>(mIndex) < mDialog.GetItems().size())
        bar->ApplySearchResult(*this);
}

void SearchResultComponent::ApplyFilter()
{
    // The store pointer is cast from the controller, so without a controller there is no store
    // either and the early return covers both.
    PresetBrowserController* controller = mDialog.GetController();
    IPackStore* store = mDialog.GetStoreController();
    if (controller == nullptr)
        return;
    switch (mCategory)
    {
    case SearchCategory::kInstrument: controller->GetVariationsController().ToggleValue(mValue, true, true); return;
    case SearchCategory::kType: controller->GetTypesController().ToggleValue(mValue, true, true); return;
    case SearchCategory::kSubtype: controller->GetSubtypesController().ToggleValue(mValue, true, true); return;
    case SearchCategory::kStyle: controller->GetCharacteristicsController().ToggleValue(mValue, true, true); return;
    case SearchCategory::kBank: controller->GetPacksController().ToggleValue(mValue, true, true); return;
    case SearchCategory::kDesigner: controller->GetDesignersController().ToggleValue(mValue, true, true); return;
    case SearchCategory::kStoreBank:
        if (store != nullptr)
            store->OnPackButtonClicked(mValue);
        return;
    case SearchCategory::kStorePreset:
        if (store != nullptr)
        {
            // The store opens packs, not single presets, so the preset's pack is looked up first;
            // an empty answer means there is nothing to open.
            const std::string pack = store->FindPackOfStorePreset(mValue);
            if (!pack.empty())
                store->OnPackButtonClicked(pack);
        }
        return;
    }
    // Reached only by a value outside the enum, as every enumerator returns above.
    throw std::runtime_error("Filter callback not found");
}

// ---------------------------------------------------------------------------------------------
// The drop-down

SearchResultDialog::SearchResultDialog(const std::string& name, PresetBrowserController* controller)
    : SmartComponent(name), mController(controller),
      mStoreController(dynamic_cast<IPackStore*>(controller))
{
    // The store is the same object as the controller, seen through another interface. If the
    // controller does not implement IPackStore, the pointer is null and store suggestions do
    // nothing.
    setOpaque(false);
    setWantsKeyboardFocus(true);
}

SearchResultDialog::~SearchResultDialog()
{
    // Items are detached from the containers while both still exist. Entries are null if the
    // children were never bound, and removing an item from a container that is not its parent has
    // no effect, so every pair can be tried.
    for (SmartComponent* result : mResults)
        if (result != nullptr)
            for (const auto& item : mItems)
                result->removeChildComponent(item.get());
}

std::unique_ptr<SmartComponent> SearchResultDialog::Create(const WidgetRequest& request)
{
    // A missing preset manager and a missing controller end in the same exception, so a dialog
    // made here has a controller.
    Preset::IPresetManager* presets = request.mBuilder.GetPresetManager();
    PresetBrowserController* controller = presets != nullptr ? presets->FindBrowserController() : nullptr;
    if (controller == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    auto dialog = std::make_unique<SearchResultDialog>(request.mComponentName, controller);
    dialog->ReadAttributes(request);
    return dialog;
}

void SearchResultDialog::ReadAttributes(const WidgetRequest& request)
{
    XMLReadContext& context = request.mContext;
    const Utils::Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", request.mElement, nullptr),
                                                          context.mPredefinedStyles, context.mTextConstants);
    mItemBackgroundColour = ReadColour(request, style, "item-bg-color");
    mItemTextColour = ReadColour(request, style, "item-text-color");
    mActiveItemTextColour = ReadColour(request, style, "item-text-color-active");
    // The default 0 means no fixed width; Search then keeps the width its caller passes.
    mResultWidth = Utils::GetAttribute<int>("search-result-width", request.mElement, style, 0, context.mNumericConstants,
                                            1 << 20);
}

void SearchResultDialog::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // All seven result containers and all seven zones are mandatory. Once this method has
    // returned, neither array holds a null, which Search needs because it uses them unchecked.
    for (int z = 0; z < kSearchZoneCount; ++z)
    {
        mResults[static_cast<std::size_t>(z)] = FindChild(kResultNames[static_cast<std::size_t>(z)], true);
        if (mResults[static_cast<std::size_t>(z)] == nullptr)
            throw std::runtime_error("SearchResultDialog not all mandatory Results component have been found.");
    }
    for (int z = 0; z < kSearchZoneCount; ++z)
    {
        mZones[static_cast<std::size_t>(z)] = FindChild(kZoneNames[static_cast<std::size_t>(z)], true);
        if (mZones[static_cast<std::size_t>(z)] == nullptr)
            throw std::runtime_error("SearchResultDialog not all mandatory Zones component have been found.");
    }
    for (std::size_t z = 0; z < kSearchZoneCount; ++z)
    {
        mResults[z]->setOpaque(false);
        mResults[z]->SetBackgroundColour(juce::Colour(0x00FFFFFFu));
        mZones[z]->setOpaque(false);
    }
    setVisible(false);
}

// Derived from the character count, not from measured text: "Bass" gives 16 * 4 + 30 = 94 before
// scaling, whatever the font.
int SearchResultDialog::EstimateItemWidth(const std::string& value)
{
    // Characters as the eye counts them: "é" is one, not two bytes.
    return 16 * juce::String::fromUTF8(value.c_str(), static_cast<int>(value.size())).length() + 30;
}

// Tells UpdateHighlight which suggestions are already part of the filter. The two store categories
// have no filter, so they are never active.
bool SearchResultDialog::IsActive(SearchCategory category, const std::string& value) const
{
    if (mController == nullptr)
        return false;
    const auto has = [&](const SmartFilledController& filter) { return filter.GetSelectedValues().count(value) != 0; };
    switch (category)
    {
    case SearchCategory::kInstrument: return has(mController->GetVariationsController());
    case SearchCategory::kType: return has(mController->GetTypesController());
    case SearchCategory::kSubtype: return has(mController->GetSubtypesController());
    case SearchCategory::kStyle: return has(mController->GetCharacteristicsController());
    case SearchCategory::kBank: return has(mController->GetPacksController());
    case SearchCategory::kDesigner: return has(mController->GetDesignersController());
    default: return false;
    }
}

void SearchResultDialog::Search(const std::string& text, int x, int y, int width)
{
    // The old items must leave their containers before clear() destroys them.
    for (SmartComponent* result : mResults)
        for (const auto& item : mItems)
            result->removeChildComponent(item.get());
    mItems.clear();
    // The old index referred to the items just destroyed, so every search starts without a
    // selection.
    mSelection = -1;

    // Sizes from the document and the item constants are unscaled and are multiplied by this
    // factor; x, y and the caller's width are used as they come. The zone height is kept at 1 or
    // more because PlaceZones reads 0 as "not set".
    const float scale = GetRenderScale();
    // From the document, never from a zone's bounds: the drop-down's resize stretches the zones it
    // hides by their share of its declared height, so a second search read a stretched one.
    mZoneHeight = std::max(1, static_cast<int>(std::lround(scale * static_cast<float>(mZones[0]->GetDeclaredBounds()[3]))));
    // A width from the document replaces the caller's: 600 at scale 1.5 becomes 900.
    if (mResultWidth != 0)
        width = static_cast<int>(static_cast<float>(mResultWidth) * scale);
    // The height is provisional, as it uses the zone count of the last search with hits. The width
    // already has to be right, because the containers' widths decide below which items fit.
    setBounds(x, y, width, mShownZoneCount * mZoneHeight);
    // Every zone at its size before it is filled, also those the last search hid.
    PlaceZones(true);
    mScaledItemHeight = static_cast<int>(static_cast<float>(mItemHeight) * scale);

    // The typed text is matched as it is: "_" and "%" are letters here, not wildcards.
    const std::string pattern = Database::MakeLiteralLikePattern(text);
    // Hits are gathered in ascending zone order (type 1, subtype 2, style 3, bank 4), so mItems
    // ends up grouped by zone. MoveSelectionDown depends on that order; keep it when adding a
    // category.
    std::vector<std::pair<SearchCategory, std::string>> found;
    if (mController != nullptr)
        for (SearchCategory category :
             {SearchCategory::kType, SearchCategory::kSubtype, SearchCategory::kStyle, SearchCategory::kBank})
        {
            SqlValues values;
            std::string sql = mController->BuildNameSearchQuery(
                pattern, FilterTableName(static_cast<std::size_t>(category)), SearchLinkColumn(category), values, true);
            // An empty query means there is nothing to ask for this category, and the LIMIT clause
            // must not be appended to it.
            if (sql.empty())
                continue;
            // At most 3 types and styles and 2 subtypes and banks come back. Empty names are
            // dropped only afterwards, so they still use up a place in the limit.
            sql += " LIMIT " + std::to_string(SearchCategoryLimit(category));
            std::vector<std::string> names;
            mController->GetModel().GetDatabase().ExecuteRows(sql, values, CollectSearchNames, &names);
            for (const std::string& name : names)
                if (!name.empty())
                    found.emplace_back(category, name);
        }

    // Each zone fills from left to right on its own. The filled flag is needed beside the right
    // edge so that the margin goes only between items: at scale 1 a first item 94 wide spans 0 to
    // 94, and the next one starts at 104.
    std::array<int, kSearchZoneCount> rightEdge{};
    std::array<bool, kSearchZoneCount> filled{};
    for (const auto& [category, value] : found)
    {
        const int zone = SearchCategoryZone(category);
        if (zone < 0 || zone >= kSearchZoneCount)
            continue;
        SmartComponent* container = mResults[static_cast<std::size_t>(zone)];
        const int w = static_cast<int>(static_cast<float>(EstimateItemWidth(value)) * scale);
        const int left = filled[static_cast<std::size_t>(zone)]
                             ? rightEdge[static_cast<std::size_t>(zone)] + static_cast<int>(static_cast<float>(mItemMargin) * scale)
                             : 0;
        // What does not fit the rest of its zone is left out rather than cut.
        if (left + w >= container->getWidth())
            continue;
        // The index is the item's future position in mItems, taken before the push_back. Items
        // skipped above use no number, so index and position stay equal, as mouseDown and the
        // selection test in PaintBackground expect.
        auto item = std::make_unique<SearchResultComponent>(*this, category, value, static_cast<int>(mItems.size()));
        FlexItemRecord& flex = item->GetFlexItem();
        flex.mAlignSelf = 3;
        flex.mMarginRight = mItemMargin;
        flex.mMaxHeight = mItemMaxHeight;
        flex.mMinWidth = w;
        // Centres the item vertically and caps it at the container's height: an item height of 120
        // in a container of 150 gives top 15, while a container of 80 gives top 0 and height 80.
        const int top = std::max(0, (container->getHeight() - std::min(mScaledItemHeight, container->getHeight())) / 2);
        item->setBounds(left, top, w, std::min(mScaledItemHeight, container->getHeight()));
        item->SetFont(GetFont().withHeight(static_cast<float>(mFontHeight) * scale));
        item->SetTextColour(mItemTextColour.getAlpha() != 0 ? mItemTextColour : mItemTextColour.withAlpha(1.0f));
        // The container gets only a raw pointer; ownership goes to mItems below.
        container->addAndMakeVisible(item.get());
        rightEdge[static_cast<std::size_t>(zone)] = left + w;
        filled[static_cast<std::size_t>(zone)] = true;
        mItems.push_back(std::move(item));
    }

    // A zone is shown only if an item was really placed in it, so one whose hits were all too wide
    // stays hidden.
    int shown = 0;
    for (std::size_t z = 0; z < kSearchZoneCount; ++z)
    {
        mZones[z]->setVisible(filled[z]);
        shown += filled[z] ? 1 : 0;
    }
    // With no hits, mShownZoneCount keeps its old value and the drop-down is merely hidden.
    if (shown > 0)
    {
        mShownZoneCount = shown;
        // Sized after filling: the drop-down fits this search's zones, not the last one's.
        setBounds(x, y, width, mShownZoneCount * mZoneHeight);
        // Closes the gaps left by hidden zones: if only zones 1 and 4 are filled and a zone is 60
        // high, their tops are 0 and 60 in a drop-down 120 high.
        PlaceZones();
        UpdateHighlight();
        // Opening comes after the last setBounds, because LayoutChildren closes the drop-down and
        // a layout caused by the resize would undo it.
        setVisible(true);
        // The argument false leaves the keyboard focus where it is, so typing in the search bar
        // can go on.
        toFront(false);
        mOpen = true;
    }
    else
    {
        setVisible(false);
        mOpen = false;
    }
    repaint();
}

void SearchResultDialog::PlaceZones(bool hiddenToo)
{
    int top = 0;
    for (std::size_t z = 0; z < kSearchZoneCount; ++z)
    {
        SmartComponent* zone = mZones[z];
        if (zone == nullptr || (!hiddenToo && !zone->isVisible()))
            continue;
        // Before the first search no zone height is known, and the zone keeps its own.
        const int height = mZoneHeight > 0 ? mZoneHeight : zone->getHeight();
        // The zone's left offset is repeated as a right margin: at x 10 in a drop-down 600 wide it
        // becomes 580 wide. The max keeps a narrow drop-down from giving a negative width.
        zone->setBounds(zone->getX(), top, std::max(0, getWidth() - 2 * zone->getX()), height);
        // The container is stretched to the zone's right edge only when it is a direct child,
        // since its x is then relative to that zone.
        if (SmartComponent* result = mResults[z])
            if (result->getParentComponent() == zone)
                result->setBounds(result->getX(), result->getY(), std::max(0, zone->getWidth() - result->getX()),
                                  result->getHeight());
        // A hidden zone takes no room: it is sized at the current top, and the next zone gets the
        // same top.
        if (zone->isVisible())
            top += height;
    }
}

void SearchResultDialog::UpdateHighlight()
{
    for (std::size_t i = 0; i < mItems.size(); ++i)
    {
        SearchResultComponent& item = *mItems[i];
        if (static_cast<int>(i) == mSelection)
        {
            // The selection swaps the two colours. The background colour may be transparent, so it
            // is made opaque before it serves as text colour.
            item.SetBackgroundColour(mItemTextColour);
            item.SetTextColour(mItemBackgroundColour.withAlpha(1.0f));
        }
        else
        {
            item.SetBackgroundColour(mItemBackgroundColour);
            item.SetTextColour(IsActive(item.GetCategory(), item.GetValue()) ? mActiveItemTextColour : mItemTextColour);
        }
        item.repaint();
    }
}

void SearchResultDialog::Close()
{
    // Gives the selected item its normal text colour back; mSelection itself is kept, so callers
    // that want it cleared do so after this call.
    if (mSelection >= 0 && static_cast<std::size_t>(mSelection) < mItems.size())
        mItems[static_cast<std::size_t>(mSelection)]->SetTextColour(mItemTextColour);
    setVisible(false);
    mOpen = false;
}

void SearchResultDialog::LayoutChildren()
{
    // A new layout invalidates the place of the drop-down, so it is closed rather than moved; the
    // next search with hits opens it again.
    Close();
    SmartComponent::LayoutChildren();
}

void SearchResultDialog::focusLost(FocusChangeType cause)
{
    SmartComponent::focusLost(cause);
    // Only a mouse click elsewhere closes the drop-down; other focus changes just drop the
    // selection. Close must run before the reset, as it still reads mSelection.
    if (cause == focusChangedByMouseClick)
        Close();
    mSelection = -1;
    UpdateHighlight();
}

int SearchResultDialog::ZoneOf(int item) const
{
    // Gives -1 for no selection or an index past the end, which matches no real zone and ends the
    // loop in MoveSelectionDown.
    if (item < 0 || static_cast<std::size_t>(item) >= mItems.size())
        return -1;
    return SearchCategoryZone(mItems[static_cast<std::size_t>(item)]->GetCategory());
}

bool SearchResultDialog::ZoneHasItems(int zone) const
{
    return FirstItemOfZone(zone) >= 0;
}

int SearchResultDialog::FirstItemOfZone(int zone) const
{
    // Items are added left to right, so the lowest index in a zone is also its leftmost item.
    for (std::size_t i = 0; i < mItems.size(); ++i)
        if (ZoneOf(static_cast<int>(i)) == zone)
            return static_cast<int>(i);
    return -1;
}

void SearchResultDialog::MoveSelectionRight()
{
    const int count = static_cast<int>(mItems.size());
    // The index runs across zone borders: right from the last item of a zone goes to the first of
    // the next filled one, and from -1 to item 0. On the last item it stays.
    if (mSelection < count - 1)
    {
        ++mSelection;
        // Passes over items reaching beyond the drop-down's width, but stops at the last item even
        // if that one does too.
        while (mSelection + 1 < count && mItems[static_cast<std::size_t>(mSelection)]->getRight() > getWidth())
            ++mSelection;
    }
    UpdateHighlight();
}

void SearchResultDialog::MoveSelectionLeft()
{
    // Stops at item 0; going back to the search bar is left to MoveSelectionUp.
    if (mSelection > 0)
    {
        --mSelection;
        while (mSelection > 0 && mItems[static_cast<std::size_t>(mSelection)]->getRight() > getWidth())
            --mSelection;
    }
    UpdateHighlight();
}

void SearchResultDialog::MoveSelectionDown()
{
    // Without a selection, down enters the list at its first item, if there is one.
    if (mSelection < 0)
    {
        if (!mItems.empty())
            mSelection = 0;
        UpdateHighlight();
        return;
    }
    const int zone = ZoneOf(mSelection);
    if (zone >= kSearchZoneCount - 1)
        return;
    const int count = static_cast<int>(mItems.size());
    // As items are grouped by zone, stepping over the rest of this zone reaches the first item of
    // the next filled one, when a later zone has items.
    while (mSelection < count && ZoneOf(mSelection) == zone)
        ++mSelection;
    UpdateHighlight();
}

void SearchResultDialog::MoveSelectionUp()
{
    int firstZone = -1;
    for (int z = 0; z < kSearchZoneCount && firstZone < 0; ++z)
        if (ZoneHasItems(z))
            firstZone = z;
    const int zone = ZoneOf(mSelection);
    // From the topmost filled zone, or without a selection, up leaves the list and returns the
    // focus to the search text.
    if (mSelection < 0 || zone <= firstZone)
    {
        mSelection = -1;
        if (mSearchBar != nullptr)
            mSearchBar->GetEditor().grabKeyboardFocus();
    }
    else
    {
        // Empty zones are jumped over: from zone 4 with zones 2 and 3 empty, the selection goes to
        // the first item of zone 1, whatever column it came from.
        int previous = zone - 1;
        while (previous >= 0 && !ZoneHasItems(previous))
            --previous;
        mSelection = previous >= 0 ? FirstItemOfZone(previous) : -1;
    }
    UpdateHighlight();
}
}
