/*
 * Shows the store's packs as a grid of tiles, each with its own controls. After loading, hidden
 * template children are looked up by name; each new tile then gets scaled copies of them, and
 * filling a tile sets its texts, picture and controls from the store's record. Tiles are matched
 * to packs by their text and to clicks by the index stored in their buttons. State and progress
 * updates arrive by pack name and change a tile only if it is among those shown. Clicks on tile
 * buttons go on to the store controller.
 */
#include "vezivarozedora/src/SoundStore/PurchasablePacksFilter.h"

#include "basictools/CException.h"
#include "basictools/Resources.h"
#include "vezivarozedora/src/DeclarativeUI/AttributeValue.h"
#include "vezivarozedora/src/graphics/AttributeTable.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/PresetBrowser/EditableButton.h"
#include "vezivarozedora/src/SoundStore/PackInfo.h"
#include "vezivarozedora/src/SoundStore/PurchasablePacksController.h"
#include "vezivarozedora/src/SoundStore/SoundStoreController.h"
#include "vezivarozedora/src/graphics/DrawableImage.h"
#include "vezivarozedora/src/graphics/DrawableLine.h"
#include "vezivarozedora/src/widgets/CircularStatusBar.h"
#include "vezivarozedora/src/widgets/IStatusBar.h"
#include "vezivarozedora/src/widgets/Spinner.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace Velmora::VeziVarozedOra::SoundStore
{
using namespace DeclarativeUI;
using PresetBrowser::SmartFilledComponentParams;

namespace
{
// The alpha byte is zero, so whatever is painted in this colour is invisible yet stays in place.
constexpr juce::uint32 kTileClear = 0x00FFFFFFu;
// Names of drawables in the item template. A tile is searched for them by exact name, and one that
// is missing is simply not filled.
constexpr const char* kTileName = "Sound Bank Name";
constexpr const char* kTileCount = "Sound Bank Count";
constexpr const char* kTileBaseline = "Sound Bank Baseline";
constexpr const char* kTileIcon = "Sound Bank Icon";
constexpr const char* kTilePlay = "Sound Bank Play";
constexpr const char* kTilePrice1 = "Sound Bank Price 1";
constexpr const char* kTilePrice2 = "Sound Bank Price 2";
constexpr const char* kTileStrikethrough = "Sound Bank Price Strikethrough";

// A part's name is its tile's name plus one of these suffixes. OnItemCreated builds the names and
// the update methods search by them, so both sides must use the same constants.
constexpr const char* kActionPart = " action";
constexpr const char* kBusyPart = " busy";
constexpr const char* kDownloadPart = " download";
constexpr const char* kDownloadedPart = " downloaded";
constexpr const char* kProgressPart = " progress";

IDrawable* FindTileDrawable(const SmartComponent& owner, const std::string& name)
{
    for (const auto& drawable : owner.GetDrawables())
        if (drawable != nullptr && drawable->GetName() == name)
            return drawable.get();
    return nullptr;
}

// Null for a missing drawable and for one of another kind alike, so callers need only one test.
VDrawable* FindTileFace(const SmartComponent& owner, const std::string& name)
{
    return dynamic_cast<VDrawable*>(FindTileDrawable(owner, name));
}

// Anything at the path (file, folder or other entry); an unreadable status counts as missing.
bool IconPathExists(const std::string& path)
{
    if (path.empty())
        return false;
    std::error_code error;
    return std::filesystem::exists(std::filesystem::u8path(path), error) && !error;
}

// The template's place in its parent at the scale, rounded outwards.
juce::Rectangle<int> ScaledTemplateBounds(const SmartComponent& from, float scale)
{
    // Both edges are scaled and rounded, not the width: x 1 and width 4 at scale 1.5 run from 1.5
    // to 7.5 and give x 1 and width 7. Rounding the scaled width of 6 by itself would end at 7 and
    // cut off half a pixel.
    const std::array<int, 4>& b = from.GetDeclaredBounds();
    const float left = static_cast<float>(b[0]) * scale;
    const float top = static_cast<float>(b[1]) * scale;
    const float right = static_cast<float>(b[0] + b[2]) * scale;
    const float bottom = static_cast<float>(b[1] + b[3]) * scale;
    const int x = static_cast<int>(std::floor(left));
    const int y = static_cast<int>(std::floor(top));
    return {x, y, static_cast<int>(std::ceil(right)) - x, static_cast<int>(std::ceil(bottom)) - y};
}

void HideTileTemplate(SmartComponent& part)
{
    part.setVisible(false);
    // A model only: the grid's own layout leaves it where it is.
    part.SetAnchorMode(SmartComponent::kAbsolute);
}
}

// ---------------------------------------------------------------------------------------------
// IndexedButton

PurchasablePacksFilter::IndexedButton::IndexedButton(const std::string& name, bool toggle, uint64_t tileIndex,
                                                     int32_t role)
    : Button(name, toggle), mTileIndex(tileIndex), mRole(role)
{
    // The whole rectangle takes clicks, not only the picture's opaque pixels.
    SetAlphaHitTest(false);
}

PurchasablePacksFilter::IndexedButton::~IndexedButton() = default;

// ---------------------------------------------------------------------------------------------
// PurchasablePacksFilter

PurchasablePacksFilter::PurchasablePacksFilter(const std::string& name, const SmartFilledComponentParams& params,
                                               SoundStoreController& store)
    : SmartFilledComponent(name, params), mStore(store)
{
    RegisterSlot<e_void_string>("FilterBanks", [this](const std::string& text) { FilterBanks(text); });
}

PurchasablePacksFilter::~PurchasablePacksFilter() = default;

// A grid without a store controller cannot be built, so a missing preset manager or a browser of
// another kind throws. The filter keeps a reference to the store, which therefore has to outlive
// it.
std::unique_ptr<SmartComponent> PurchasablePacksFilter::Create(const WidgetRequest& request)
{
    SmartFilledComponentParams params;
    params.ReadFromNode(request.mElement, request.mContext);
    Preset::IPresetManager* presets = request.mBuilder.GetPresetManager();
    auto* store = presets != nullptr ? dynamic_cast<SoundStoreController*>(presets->FindBrowserController()) : nullptr;
    if (store == nullptr)
        throw CException(kRefusal, __FILE__, __LINE__);
    return std::make_unique<PurchasablePacksFilter>(request.mComponentName, params, *store);
}

void PurchasablePacksFilter::UpdateAfterChildrenLoading()
{
    SmartFilledComponent::UpdateAfterChildrenLoading();
    // The template's colour is remembered because filling a selected tile overwrites it;
    // OnItemFilled uses this copy to restore the baseline once the tile is no longer selected.
    for (const auto& drawable : GetItemTemplate())
        if (drawable != nullptr && drawable->GetName() == kTileBaseline)
            if (const auto* face = dynamic_cast<const VDrawable*>(drawable.get()))
                mBaselineColour = face->GetTextColour();

    const std::string name = SmartComponent::GetName();
    // Templates are found by this component's name plus a suffix. One that is missing or of the
    // wrong type stays null, and tiles are then built without that part.
    const auto find = [this, &name](const char* suffix) { return FindChild(name + suffix, true); };
    mActionTemplate = dynamic_cast<Button*>(find(kActionTemplate));
    mBusyTemplate = dynamic_cast<Spinner*>(find(kBusyTemplate));
    mDownloadTemplate = dynamic_cast<Button*>(find(kDownloadTemplate));
    mDownloadedTemplate = find(kDownloadedTemplate);
    mStatusBarTemplate = dynamic_cast<CircularStatusBar*>(find(kStatusBarTemplate));
    // The casts bring the pointers to one type, which the braced list needs.
    for (SmartComponent* part : {static_cast<SmartComponent*>(mActionTemplate), static_cast<SmartComponent*>(mBusyTemplate),
                                 static_cast<SmartComponent*>(mDownloadTemplate), mDownloadedTemplate,
                                 static_cast<SmartComponent*>(mStatusBarTemplate)})
        if (part != nullptr)
            HideTileTemplate(*part);
}

void PurchasablePacksFilter::CopyDrawableLook(const SmartComponent& from, SmartComponent& to, float scale)
{
    to.CopyAttributesFrom(from);
    to.SetText(from.GetText());
    const juce::Font font = from.GetCurrentFont();
    // Only the height is scaled, so a 12-point template font becomes 18 at scale 1.5. It is always
    // worked out from the template, so repeated copies do not grow.
    to.SetFont(font.withHeight(font.getHeight() * scale));
    to.SetTextColour(from.GetTextColour());
}

void PurchasablePacksFilter::CopyButtonLook(const Button& from, Button& to, float scale)
{
    CopyDrawableLook(from, to, scale);
    // These are the values only a button has, for its on and off states; the call above covers
    // what all components share.
    to.SetTextOn(from.GetTextOn());
    to.SetTextColourOff(from.GetTextColourOff());
    to.SetTextColourOn(from.GetTextColourOn());
    to.SetBackgroundColourOff(from.GetBackgroundColourOff());
    to.SetBackgroundColourOn(from.GetBackgroundColourOn());
    // The copied colours take effect in the state the copy is in.
    to.SetToggleState(to.GetToggleState());
}

// Places a copy of a template's look in the tile. The part is first given the template's unscaled
// bounds and size, then its look and anchor mode, and the scaled bounds only after it has joined
// the tile.
void PurchasablePacksFilter::AddTilePart(SmartComponent& tile, std::unique_ptr<SmartComponent> part,
                                         const SmartComponent& from, bool listen)
{
    const float scale = GetRenderScale();
    const juce::Rectangle<int> bounds = ScaledTemplateBounds(from, scale);
    // The tile keeps the part's place at scale 1 and scales it with the editor.
    const std::array<int, 4>& declared = from.GetDeclaredBounds();
    part->setBounds(declared[0], declared[1], declared[2], declared[3]);
    // At least 1 each way, so a template without an extent does not give a zero parent size.
    part->SetParentSize(std::max(1, declared[2]), std::max(1, declared[3]));
    auto* fromButton = dynamic_cast<const Button*>(&from);
    auto* toButton = dynamic_cast<Button*>(part.get());
    if (fromButton != nullptr && toButton != nullptr)
        CopyButtonLook(*fromButton, *toButton, scale);
    else
        CopyDrawableLook(from, *part, scale);
    // Not a fraction of the tile: the tile is resized to its cell after this.
    part->SetAnchorMode(SmartComponent::kRenderScale);
    // The unique_ptr gives up the part here, so nothing below may delete it or leave early.
    SmartComponent* raw = part.release();
    // addChildComponent does not make the part visible, unlike JUCE's addAndMakeVisible. Callers
    // show the parts that should be seen from the start.
    tile.addChildComponent(raw);
    tile.AddSmartChild(raw);
    raw->setBounds(bounds);
    raw->UpdateAfterChildrenLoading();
    raw->SetRenderContext(GetRenderContext());
    if (listen)
        AddListener(raw, this);
}

// Gives a new tile its parts, one for each template that was found. Calling it again for the same
// tile adds nothing, since the first part found by name ends it.
void PurchasablePacksFilter::OnItemCreated(std::size_t index)
{
    if (index >= mItems.size())
        return;
    SmartComponent& tile = *mItems[index];
    const std::string tileName = tile.GetName();
    // The name drawable shows the pack's name: the tile's own caption would draw it twice.
    if (FindTileDrawable(tile, kTileName) != nullptr)
        tile.RegisterAttributes().GetAttribute("text-display").setter(tile, AttributeValue(false));
    // A tile that already has its parts is left as it is.
    for (const char* suffix : {kActionPart, kBusyPart, kDownloadPart, kDownloadedPart, kProgressPart})
        if (tile.FindChild(tileName + suffix, false) != nullptr)
            return;

    if (mActionTemplate != nullptr)
    {
        // The index ties the button to its place in mItems, from which a click gets the pack's
        // name, so the button stays right when the tile is filled with another pack.
        auto action = std::make_unique<IndexedButton>(tileName + kActionPart, false, index, IndexedButton::Action);
        // Taken before the move, because the unique_ptr is empty after AddTilePart and the button
        // still has to be shown.
        auto* raw = action.get();
        AddTilePart(tile, std::move(action), *mActionTemplate, true);
        raw->setVisible(true);
    }
    // Neither the spinner nor the ring below is listened to or shown here: they only display
    // something and wait for a state or progress update.
    if (mBusyTemplate != nullptr)
        AddTilePart(tile, std::make_unique<Spinner>(tileName + kBusyPart, mBusyTemplate->GetPeriod(), true),
                    *mBusyTemplate, false);
    if (mDownloadTemplate != nullptr)
    {
        // A toggle button, as its on state marks a running download; see UpdateDownloadControls.
        auto download = std::make_unique<IndexedButton>(tileName + kDownloadPart, true, index, IndexedButton::Download);
        auto* raw = download.get();
        AddTilePart(tile, std::move(download), *mDownloadTemplate, true);
        raw->setVisible(true);
    }
    if (mDownloadedTemplate != nullptr)
    {
        // The marker is not an IndexedButton, so a click on it gets the base class's handling and
        // starts no store action.
        auto marker = std::make_unique<SmartComponent>(tileName + kDownloadedPart);
        auto* raw = marker.get();
        AddTilePart(tile, std::move(marker), *mDownloadedTemplate, true);
        raw->setVisible(true);
    }
    if (mStatusBarTemplate != nullptr)
    {
        auto ring = std::make_unique<CircularStatusBar>(tileName + kProgressPart);
        // Radius and thickness belong to the ring alone and are not part of the look AddTilePart
        // copies.
        ring->SetRing(mStatusBarTemplate->GetRadius(), mStatusBarTemplate->GetThickness());
        AddTilePart(tile, std::move(ring), *mStatusBarTemplate, false);
    }
}

void PurchasablePacksFilter::DecorateItem(EditableButton& item, const std::string& name, bool on,
                                          bool matching)
{
    // The base class goes first, so the pack's own texts and colours are set last and are not
    // overwritten.
    SmartFilledComponent::DecorateItem(item, name, on, matching);
    OnItemFilled(item, name, on);
}

// Fills each face the tile has from the store's record. It runs again whenever the tile is
// decorated, so everything a former pack may have left behind has to be set anew, even to an empty
// text.
void PurchasablePacksFilter::OnItemFilled(SmartComponent& tile, const std::string& packName, bool selected)
{
    const PackInfo record = mStore.GetPackInfo(packName);
    const juce::Colour itemColour = GetTextColour();
    const juce::Colour textColour = selected ? GetTextColourActive() : itemColour;
    if (VDrawable* name = FindTileFace(tile, kTileName))
    {
        name->SetTextColour(textColour);
        // A pack of another instrument has no record here, but keeps its name.
        name->SetText(record.mName.empty() ? packName : record.mName);
    }
    if (VDrawable* count = FindTileFace(tile, kTileCount))
    {
        count->SetTextColour(textColour);
        // Only exactly 1 takes the singular: 0 gives "0 presets", 1 gives "1 preset".
        count->SetText(std::to_string(record.mPresetCount) + (record.mPresetCount == 1 ? " preset" : " presets"));
    }
    ClearPriceLabels(tile);
    if (VDrawable* baseline = FindTileFace(tile, kTileBaseline))
    {
        baseline->SetTextColour(selected ? GetTextColourActive() : mBaselineColour);
        baseline->SetText(record.mBaseline);
    }
    if (auto* icon = dynamic_cast<DrawableImage*>(FindTileDrawable(tile, kTileIcon)))
    {
        const std::string path = GetPackIconPath(record);
        // An unchanged picture is not set again on each refill. If the file is missing, the
        // picture is cleared so that the former pack's icon does not stay on the tile.
        if (path != icon->GetImagePath())
            icon->SetImage(IconPathExists(path) ? path : std::string());
    }
    UpdateDownloadControls(tile);
    // Passes false because the price labels were already cleared above.
    ApplyPackState(tile, record.mState, packName, false);
}

void PurchasablePacksFilter::ClearPriceLabels(SmartComponent& tile)
{
    VDrawable* first = FindTileFace(tile, kTilePrice1);
    VDrawable* second = FindTileFace(tile, kTilePrice2);
    // The two labels are treated as a pair: if either is missing, neither the other one nor the
    // line is touched.
    if (first == nullptr || second == nullptr)
        return;
    // The store shows no prices.
    for (VDrawable* label : {first, second})
    {
        label->SetTextColour(GetTextColour());
        label->SetText({});
    }
    if (auto* line = dynamic_cast<DrawableLine*>(FindTileDrawable(tile, kTileStrikethrough)))
        line->SetColour(juce::Colour(kTileClear));
}

std::string PurchasablePacksFilter::GetPackIconPath(const PackInfo& record) const
{
    return GetPackIconPath(record, mStore);
}

// Tries the offer label as a picture path first, then "<folder>/<product id>.png", then
// "default.png" in the same folder. For product 42 that means "42.png" before "default.png". The
// last path is returned without a look at the disk, so the caller has to check that it exists.
std::string PurchasablePacksFilter::GetPackIconPath(const PackInfo& record, const SoundStoreController& store)
{
    if (!record.mOfferLabel.empty() && IconPathExists(record.mOfferLabel))
        return record.mOfferLabel;
    std::string folder;
    if (!record.mIconsFolder.empty())
        folder = record.mIconsFolder + "/";
    else
    {
        // The store's own resources folder comes before the program's. If both are empty there is
        // no place to look, and the empty result counts as a missing picture.
        std::string resources = store.GetResourcesFolder();
        if (resources.empty())
            resources = Resources::GetInstance()->GetResourcesFolder();
        if (resources.empty())
            return {};
        folder = resources + "/" + kDefaultIconFolder + "/";
    }
    const std::string candidate = folder + std::to_string(record.mProductId) + ".png";
    if (IconPathExists(candidate))
        return candidate;
    return folder + "default.png";
}

PurchasablePacksController* PurchasablePacksFilter::GetPackList() const
{
    // Null both without a controller and with one that is no pack list; callers test for it before
    // use.
    return dynamic_cast<PurchasablePacksController*>(mController);
}

// Shows either the download button or the downloaded marker, never both. The tile's text serves as
// the pack's name, so it must be set before this is called.
void PurchasablePacksFilter::UpdateDownloadControls(SmartComponent& tile)
{
    PurchasablePacksController* list = GetPackList();
    if (list == nullptr)
        return;
    const std::string tileName = tile.GetName();
    auto* download = dynamic_cast<Button*>(tile.FindChild(tileName + kDownloadPart, false));
    SmartComponent* marker = tile.FindChild(tileName + kDownloadedPart, false);
    const auto show = [](SmartComponent* part, bool on) {
        if (part != nullptr)
            part->setVisible(on);
    };
    SoundStoreController* store = list->GetStoreController();
    // Without a store nothing could be downloaded or known to be installed, so both controls are
    // hidden.
    if (store == nullptr)
    {
        show(download, false);
        show(marker, false);
        return;
    }
    const int32_t id = store->GetProductId(tile.GetText());
    const auto& running = store->GetDownloadsRunning();
    // Only an entry with a nonzero value counts as running. This is tested before the installed
    // state, so a pack that is installed and being downloaded again shows its download.
    if (const auto found = running.find(id); found != running.end() && found->second != 0)
    {
        if (download != nullptr)
        {
            download->SetToggleState(true);
            // Disabled while the download runs, so a second click cannot ask for the same pack
            // again.
            download->setEnabled(false);
        }
        show(download, true);
        show(marker, false);
    }
    else if (store->IsPackInstalled(id))
    {
        show(download, false);
        show(marker, true);
    }
    else
    {
        if (download != nullptr)
        {
            // Undoes what a running download set, so the button can be used again after one that
            // ended without an installation.
            download->SetToggleState(false);
            download->setEnabled(true);
        }
        show(download, true);
        show(marker, false);
    }
}

void PurchasablePacksFilter::ApplyPackState(SmartComponent& tile, int state, const std::string& packName,
                                            bool refreshPriceLabels)
{
    const std::string tileName = tile.GetName();
    auto* action = dynamic_cast<Button*>(tile.FindChild(tileName + kActionPart, false));
    // Tiles get their action button only if there is a template for it; without one the state has
    // nowhere to show.
    if (action == nullptr)
        return;
    if (SmartComponent* busy = tile.FindChild(tileName + kBusyPart, false))
        busy->setVisible(false);
    if (state == Installed)
    {
        action->SetText("Installed");
        action->setEnabled(false);
        action->setVisible(true);
    }
    else
        // The download button is the tile's control until the pack is installed.
        action->setVisible(false);
    if (refreshPriceLabels)
    {
        (void)mStore.GetPackInfo(packName);
        ClearPriceLabels(tile);
    }
    tile.repaint();
}

// Null is an ordinary result: the controller sends updates to all its views, and the pack may not
// be listed in this one. Only the shown tiles are searched, so a spare one with a text from an
// earlier list cannot match.
SmartComponent* PurchasablePacksFilter::FindTile(const std::string& packName) const
{
    for (std::size_t i = 0; i < mShownCount && i < mItems.size(); ++i)
        if (mItems[i]->GetText() == packName)
            return mItems[i];
    return nullptr;
}

void PurchasablePacksFilter::ApplyPackState(const std::string& packName, int state)
{
    if (mActionTemplate == nullptr)
        return;
    if (SmartComponent* tile = FindTile(packName))
        ApplyPackState(*tile, state, packName, true);
}

void PurchasablePacksFilter::ShowPackProgress(const std::string& packName, double fraction)
{
    if (mStatusBarTemplate == nullptr)
        return;
    SmartComponent* tile = FindTile(packName);
    if (tile == nullptr)
        return;
    if (auto* ring = dynamic_cast<IStatusBar*>(tile->FindChild(tile->GetName() + kProgressPart, false)))
    {
        // Exactly 0 hides the ring; any other value, such as 0.4 or 1, shows it.
        ring->setVisible(fraction != 0.0);
        ring->ShowValue(fraction);
    }
    tile->repaint();
}

void PurchasablePacksFilter::UpdateDownloadControls(const std::string& packName)
{
    if (SmartComponent* tile = FindTile(packName))
        UpdateDownloadControls(*tile);
}

// The text is looked for anywhere in the name: "pad" is bound as "%pad%" and also finds "Soft
// Pads", as LIKE ignores the case of ASCII letters in SQLite. An empty text gives "%%", which
// matches every name. The query covers the whole catalogue, without the list's mode or
// restriction, so packs of other instruments can turn up.
void PurchasablePacksFilter::FilterBanks(const std::string& text)
{
    if (mController != nullptr)
        mController->RebuildValueList("SELECT name FROM Purchasable_Packs WHERE name LIKE ? ORDER BY product_id DESC",
                                      {"%" + text + "%"});
    repaint();
}

void PurchasablePacksFilter::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e)
{
    SmartFilledComponent::onSmartComponentClicked(component, e);
    // Clicks on the tile itself or on the marker fail this cast and end here, after the base class
    // has dealt with them.
    auto* button = dynamic_cast<IndexedButton*>(component);
    PurchasablePacksController* list = GetPackList();
    if (button == nullptr || list == nullptr || list->GetStoreController() == nullptr)
        return;
    // The index was fixed when the button was made, so it is checked against the present number of
    // tiles before use.
    if (button->GetTileIndex() >= mItems.size())
        return;
    SoundStoreController& store = *list->GetStoreController();
    // Taken as a copy, so the name stays valid even if the store refills the tiles while it
    // handles the click.
    const std::string packName = mItems[static_cast<std::size_t>(button->GetTileIndex())]->GetText();
    if (button->GetRole() == IndexedButton::Action)
        store.OnPackButtonClicked(packName);
    else if (button->GetRole() == IndexedButton::Download)
        store.InstallPack(store.GetProductId(packName), packName);
}

void PurchasablePacksFilter::onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent&)
{
    // The play hint shows only under the pointer; the base's hover timer is not used here.
    if (component != nullptr)
        if (VDrawable* play = FindTileFace(*component, kTilePlay))
        {
            // The hint is always part of the tile; it appears by turning its text and border
            // opaque and goes again when onSmartComponentMouseExit makes them clear.
            play->SetTextColour(juce::Colour(0xFFFFFFFFu));
            play->SetBorderColour(juce::Colour(0xFFFFFFFFu));
            component->repaint();
        }
}

void PurchasablePacksFilter::onSmartComponentMouseExit(SmartComponent* component, const juce::MouseEvent&)
{
    if (component != nullptr)
        if (VDrawable* play = FindTileFace(*component, kTilePlay))
        {
            play->SetTextColour(juce::Colour(kTileClear));
            play->SetBorderColour(juce::Colour(kTileClear));
            component->repaint();
        }
}
}
