/*
 * Fills the pack page's child widgets from the store's current pack and hands presses of the
 * action button back to the store controller. The children are looked up once, after loading;
 * until then refills of the pack and its count return without effect. Signals, the opening of the
 * page and the calls of the view interface end in the same few methods, which write straight to
 * the widgets. Of the pack itself just the number of sounds is kept, because the count label is
 * also redrawn without a pack at hand.
 */
#include "vezivarozedora/src/SoundStore/PackInfoViewer.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/PresetBrowser/SmartFilledComponent.h"
#include "vezivarozedora/src/SoundStore/PackInfo.h"
#include "vezivarozedora/src/SoundStore/PurchasablePacksFilter.h"
#include "vezivarozedora/src/SoundStore/SoundStoreController.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/Utf8ToJuce.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/widgets/IStatusBar.h"

#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

namespace Velmora::VeziVarozedOra::SoundStore
{
using namespace DeclarativeUI;

namespace
{
constexpr const char* kPackFontConstants[] = {"STORE_FONT", "STORE_BOLD_FONT"};
constexpr const char* kPackColourConstants[] = {"STORE_TEXT_COLOR", "STORE_BRIGHT_TEXT_COLOR"};

// Takes a null label, so callers can pass children the document leaves out without checking them
// first.
void SetPackLabel(SmartComponent* label, const std::string& text)
{
    if (label == nullptr)
        return;
    label->SetText(text);
    label->repaint();
}

bool PackPictureExists(const std::string& path)
{
    // The error code overload makes a path that cannot be examined count as missing instead of
    // throwing in the middle of a refill.
    std::error_code error;
    return !path.empty() && std::filesystem::exists(std::filesystem::u8path(path), error) && !error;
}
}

PackInfoViewer::PackInfoViewer(const std::string& name, SoundStoreController& store, FontTable fonts,
                               ColourTable colours)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mStore(store), mFonts(std::move(fonts)),
      mColours(std::move(colours))
{
    // The signal's number is ignored: the pack is read from the store at the moment the slot runs.
    RegisterSlot<e_void_int>("UpdatePackInfo", [this](int) { ShowPack(mStore.GetCurrentPack()); });
    RegisterSlot<e_void_void>("PackStateChanged", [this] { UpdateCountLabel(mStore.GetCurrentPackStage()); });
}

PackInfoViewer::~PackInfoViewer()
{
    if (mActionButton != nullptr)
        SmartComponent::RemoveListener(mActionButton, this);
    // Only its own registration is withdrawn. If another viewer has become the store's view in the
    // meantime, it stays registered.
    if (mStore.GetPackView() == this)
        mStore.SetPackView(nullptr);
}

std::unique_ptr<SmartComponent> PackInfoViewer::Create(const WidgetRequest& request)
{
    FontTable fonts;
    // These lookups stand outside any try block, unlike the colours below, so an exception from a
    // missing font constant ends the creation.
    for (const char* name : kPackFontConstants)
        fonts[name] = UIBuilderUtils::GetConstStringAlias(request.mContext, name);
    ColourTable colours;
    for (const char* name : kPackColourConstants)
    {
        // A colour the document does not define is left out: no operation reads them yet.
        try
        {
            colours[name] = VColour::FindColour(request.mContext, name).getARGB();
        }
        catch (const std::exception&)
        {
        }
    }
    Preset::IPresetManager* presets = request.mBuilder.GetPresetManager();
    // No preset manager, no browser controller and a controller of another type all give null
    // here, so the one check below refuses all three.
    auto* store = presets != nullptr ? dynamic_cast<SoundStoreController*>(presets->FindBrowserController()) : nullptr;
    if (store == nullptr)
        throw CException(kRefusal, __FILE__, __LINE__);
    return std::make_unique<PackInfoViewer>(request.mComponentName, *store, std::move(fonts), std::move(colours));
}

void PackInfoViewer::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    const auto find = [this](const char* name) { return FindChild(name, true); };
    mNameLabel = find(kNameLabel);
    mBaselineLabel = find(kBaselineLabel);
    mDescriptionLabel = find(kDescriptionLabel);
    mShortDescriptionLabel = find(kShortDescriptionLabel);
    mPriceLabel = find(kPriceLabel);
    mCountLabel = find(kCountLabel);
    // The cast gives null for a child of the right name but the wrong type, which is then treated
    // like one that was left out.
    mActionButton = dynamic_cast<Button*>(find(kActionButton));
    mBusyIndicator = find(kBusyIndicator);
    mIcon = find(kIcon);
    mInstrumentsLabel = find(kInstrumentsLabel);
    mInstrumentIcons = dynamic_cast<PresetBrowser::SmartFilledComponent*>(find(kInstrumentIcons));
    mStatusBar = dynamic_cast<IStatusBar*>(find(kStatusBar));
    if (mActionButton != nullptr)
        SmartComponent::AddListener(mActionButton, this);
    // Set last, so that a refill arriving during the lookups cannot work with half of the
    // children.
    mChildrenFound = true;
}

void PackInfoViewer::ShowPack(const PackInfo& record)
{
    if (!mChildrenFound)
        return;
    SetPackLabel(mNameLabel, record.mName);
    SetPackLabel(mBaselineLabel, record.mBaseline);

    // A pack without a folder of its own finds the store's default picture among the resources.
    if (mIcon != nullptr)
    {
        const std::string path = PurchasablePacksFilter::GetPackIconPath(record, mStore);
        // Compared with the path the icon already shows, so that showing the same pack again
        // neither loads the picture anew nor counts as a change.
        if (path != mIcon->GetDefaultImagePath())
        {
            // When the new picture is missing or does not load, the former pack's picture is
            // removed so that it does not stay beside the new name. An icon that had none is left
            // as it is and nothing is counted.
            if (PackPictureExists(path) && mIcon->LoadStateImage(kIconState, path, false))
                ++mIconChanges;
            else if (!mIcon->GetDefaultImagePath().empty())
            {
                mIcon->RemoveStateImage(kIconState);
                ++mIconChanges;
            }
            mIcon->repaint();
        }
    }

    // Names are joined in list order: Alto and Bass give "Alto, Bass", and a pack without
    // instruments empties the label.
    std::string instruments;
    for (const PackInfo::Parent& parent : record.mParents)
        instruments += (instruments.empty() ? "" : ", ") + parent.mName;
    SetPackLabel(mInstrumentsLabel, instruments);

    if (mInstrumentIcons != nullptr)
    {
        // Without an icons folder there is nowhere to find them: no path at all.
        std::vector<std::string> icons;
        Preset::IPresetManager* presets = mStore.GetPresetManager();
        if (!record.mIconsFolder.empty())
            for (const PackInfo::Parent& parent : record.mParents)
            {
                // Instrument 7 with the icons folder "/p/icons" gives "/p/icons/7.png". Hidden and
                // iconless instruments are passed over; without a preset manager neither can be
                // asked about, so none is.
                const auto id = static_cast<uint32_t>(parent.mId);
                if (presets != nullptr && (presets->IsStoreInstrumentHidden(id) || presets->IsStoreInstrumentIconless(id)))
                    continue;
                icons.push_back(record.mIconsFolder + "/" + std::to_string(parent.mId) + ".png");
            }
        // Called with an empty list too, so that a pack without icons also goes through the
        // refill.
        mInstrumentIcons->FillWithNames(icons, false, true);
    }

    // Must come before UpdateCountLabel, which takes its number from this field and not from the
    // record.
    mPresetCount = record.mPresetCount;
    UpdateCountLabel(mStore.GetCurrentPackStage());
    ApplyPackState(record.mState);
    repaint();

    SetPackLabel(mDescriptionLabel, record.mDescription);
    SetPackLabel(mShortDescriptionLabel, record.mDescription);
}

std::string PackInfoViewer::FormatCount(int32_t count)
{
    return std::to_string(count) + (count == 1 ? " Sound" : " Sounds");
}

// Writes the count from mPresetCount and places it to the right of the price label. The stage has
// no influence on the result, so callers may pass whichever is current.
void PackInfoViewer::UpdateCountLabel(CurrentPackStage /*stage*/)
{
    if (!mChildrenFound)
        return;
    // The store shows no prices.
    SetPackLabel(mPriceLabel, {});
    if (mCountLabel != nullptr)
    {
        mCountLabel->SetText(FormatCount(mPresetCount));
        if (mPriceLabel != nullptr)
        {
            const float textWidth = mPriceLabel->GetCurrentFont().getStringWidthFloat(Utf8ToJuce(mPriceLabel->GetText()));
            // The text width is rounded up and the gap rounded down: at a render scale of 1.5 the
            // gap is 12 pixels, at 1.2 it is 9 (from 9.6). The count is moved only if its x really
            // changes.
            const int x = mPriceLabel->getX() + static_cast<int>(std::ceil(textWidth)) +
                          static_cast<int>(8.0f * GetRenderScale());
            if (x != mCountLabel->getX())
            {
                mCountLabel->setTopLeftPosition(x, mCountLabel->getY());
                mCountLabel->UpdateRelativeBoundsInParent();
            }
        }
        mCountLabel->repaint();
    }
    // Runs even without a count label, because the instrument icons are placed there as well.
    LayoutChildren();
}

void PackInfoViewer::ApplyPackState(int state)
{
    if (mActionButton == nullptr)
        return;
    // Each call starts from a visible, enabled button. Otherwise the disabling done for an
    // installed pack would carry over to the next pack shown.
    mActionButton->setVisible(true);
    mActionButton->setEnabled(true);
    if (mBusyIndicator != nullptr)
        mBusyIndicator->setVisible(false);
    if (state == NotInstalled)
        mActionButton->SetText("Install");
    else if (state == Installed)
    {
        mActionButton->SetText("Installed");
        mActionButton->setEnabled(false);
    }
    // Installing: the caption stays; the controller ignores a press meanwhile.
    mActionButton->repaint();
}

// Touches the button and the busy indicator only; the labels and the count keep what the last
// ShowPack wrote.
void PackInfoViewer::ShowPackState(int state)
{
    ApplyPackState(state);
}

void PackInfoViewer::ShowProgress(float fraction)
{
    if (mStatusBar != nullptr)
        mStatusBar->ShowValue(fraction);
}

void PackInfoViewer::StopProgress()
{
    if (mStatusBar != nullptr)
        mStatusBar->HideStatus();
}

void PackInfoViewer::LayoutChildren()
{
    // The base class lays out first, since the position below is computed from the children's
    // bounds after that.
    SmartComponent::LayoutChildren();
    if (mInstrumentIcons == nullptr || mBusyIndicator == nullptr)
        return;
    // Puts the icon row directly above the busy indicator, with the same left edge. With the
    // indicator at y 300, a row 40 high and a scale of 1, y becomes 300 - 40 - 10 = 250.
    const int gap = static_cast<int>(10.0f * GetRenderScale());
    const int y = mBusyIndicator->getY() - mInstrumentIcons->getHeight() - gap;
    if (mInstrumentIcons->getX() != mBusyIndicator->getX() || mInstrumentIcons->getY() != y)
    {
        mInstrumentIcons->setTopLeftPosition(mBusyIndicator->getX(), y);
        mInstrumentIcons->UpdateRelativeBoundsInParent();
    }
}

void PackInfoViewer::Open(const std::string& text)
{
    SmartComponent::Open(text);
    // Refilled at each opening from the store's pack of that moment, held in a local copy for the
    // whole refill.
    const PackInfo current = mStore.GetCurrentPack();
    ShowPack(current);
}

void PackInfoViewer::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    // The null check matters: without an action button mActionButton is null too, and a null
    // component would compare equal and start the pack's action.
    if (component != nullptr && component == mActionButton)
        mStore.OnPackActionClicked();
}
}
