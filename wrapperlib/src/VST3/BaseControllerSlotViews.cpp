// The views of part slots 1 and 2 inside the main editor: each slot's GUI document built by a
// builder of its own into a container of the main GUI, with pieces of its toolbars and settings
// lent to containers of the main GUI and given back when the view closes.
#include "wrapperlib/src/VST3/BaseController.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/Resources.h"
#include "vezivarozedora/src/DeclarativeUI/GLRenderContext.h"
#include "vezivarozedora/src/DeclarativeUI/Signals.h"
#include "vezivarozedora/src/VelmoraImageManager.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/widgets/BaseViewOpenGLAdapter.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "wrapperlib/src/GUI/ZirovUIBuilder.h"
#include "wrapperlib/src/GUI/ZirovViewComp.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Preset/PresetManager.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <utility>

namespace Velmora::WrapperLib
{
using VeziVarozedOra::DeclarativeUI::GLRenderContext;
using VeziVarozedOra::DeclarativeUI::SmartComponent;
namespace InstrumentTable = VeziVarozedOra::Preset::InstrumentTable;

namespace
{
constexpr const char* kChannel = "gui";

// Component names carry the slot number in the middle: "Slot ", 2 and " View" give "Slot 2 View".
// The main GUI's document has to use exactly these names for the lookups to succeed.
std::string SlotName(const char* before, uint32_t slot, const char* after)
{
    return std::string(before) + std::to_string(slot) + after;
}

// Lending a component to a container: bounds, visible, the container's last child and smart child.
void Lend(SmartComponent& component, SmartComponent& container, juce::Rectangle<int> bounds)
{
    // JUCE moves the component out of its old parent by itself in addChildComponent, but the smart
    // child list is kept separately. Without this step the old parent would go on listing a
    // component that now belongs to the container.
    if (auto* parent = dynamic_cast<SmartComponent*>(component.getParentComponent()))
        parent->ForgetChild(&component);
    component.setBounds(bounds);
    component.setVisible(true);
    container.addChildComponent(component);
    container.AddSmartChild(&component);
}

// An unknown name gives 0, which as a juce::Colour is fully transparent. LendSlotToolbars relies
// on this when it tests the alpha to see whether a label colour was given.
uint32_t NamedColour(const ZirovUIBuilder& builder, const std::string& name)
{
    const auto found = builder.mContext.mColourConstants.find(name);
    return found != builder.mContext.mColourConstants.end() ? found->second : 0;
}
}

// Right-aligns the toolbar with a gap of a quarter of its height and centres it vertically. A 200
// by 32 toolbar in a 400 by 40 container lands at x = 400 - 200 - 8 = 192 and y = (40 - 32) / 2 =
// 4. A toolbar taller than its container starts at y = 0.
std::array<int, 4> BaseController::SpecificToolbarBounds(int containerWidth, int containerHeight, int toolbarWidth,
                                                         int toolbarHeight)
{
    return {containerWidth - toolbarWidth - toolbarHeight / 4, std::max(0, (containerHeight - toolbarHeight) / 2),
            toolbarWidth, toolbarHeight};
}

bool BaseController::OpenInstrumentView(uint32_t slot, const std::string& instrumentName, bool keepImages)
{
    // Slot 0 is refused because its builder is the main GUI's, which the code below reads from and
    // lends to.
    if (slot == 0 || slot >= kSlotCount)
        return false;
    VeziVarozedOra::MessageThread::ScopedAccess access;
    if (mPresetManager)
        mPresetManager->AddUsageText("GUI", "Open Instrument", instrumentName, 1);
    SlotData& data = mSlots[slot];
    data.mBuildingView = true;
    const std::string fileName = instrumentName + "_gui.xml";
    std::string folder;
    if (!mRootView || !mUIBuilders[0] || !Resources::GetInstance()->FindFile(fileName, folder))
    {
        data.mBuildingView = false;
        return false;
    }
    const std::string resourcesBefore = Resources::GetInstance()->GetResourcesFolder();
    // The returns from here on go through this lambda, which puts the resources folder noted above
    // back in place and clears the building flag. A new return has to use it too.
    const auto finish = [&](bool result) {
        Resources::GetInstance()->AddNewResourcesPath(resourcesBefore);
        data.mBuildingView = false;
        return result;
    };
    SmartComponent* container = mRootView->FindChild(SlotName("Slot ", slot, " View"), true);
    if (container == nullptr)
    {
        CLog::GetInstance()->Log(kChannel, CLog::kError, "The GUI file does not contain any instrument View");
        return finish(false);
    }
    // The builder goes before the components it made.
    mUIBuilders[slot].reset();
    container->DeleteAllSmartChildren();
    auto adapter = std::make_unique<VeziVarozedOra::BaseViewOpenGLAdapter>(SlotName("Slot ", slot, " View Comp"));
    // The slot's GUI draws through the main view's render context.
    GLRenderContext* drawing = container->GetRenderContext();
    adapter->SetRenderContext(drawing);
    // Taken from the main GUI's builder, so that the slot's view can be switched to the same
    // resolution once it is built.
    const std::string resolution = mUIBuilders[0]->mContext.mCurrentResolution;
    ZirovUIBuilder* builder = CreateUIBuilder(slot, {}, mRootView.get());
    builder->SetRootComponent(adapter.get());
    // Only the library instrument gets this constant, and try_emplace keeps a value that is
    // already there. It has to be set before BuildUI runs.
    if (InstrumentTable::GetInstrumentNameById(InstrumentTable::kLibraryInstrumentId) == instrumentName)
        builder->mContext.mNumericConstants.try_emplace("TONARIUM_BOTTOM_PADDING", 30.0);
    // Built as a part's view inside the main editor ("hide-if-hosted", "__HOSTED__").
    builder->mContext.mHosted = true;
    builder->SetStandaloneHost(IsStandaloneHost());
    builder->SetOptions(kBuildMode);

    // The document is laid out at its own size; the main GUI's scale follows with its resolution.
    VeziVarozedOra::VelmoraImageManager& images = *VeziVarozedOra::VelmoraImageManager::GetInstance();
    images.SetReloadMode(keepImages);
    if (!keepImages)
        images.ClearCache();
    bool result = false;
    {
        // The scale belongs to the context shared with the main view, so it is put back both after
        // a normal build and before an exception is passed on. Otherwise the main view would go on
        // drawing at 1.0.
        const float scale = drawing != nullptr ? drawing->mRenderScale : 1.0f;
        if (drawing != nullptr)
            drawing->mRenderScale = 1.0f;
        try
        {
            result = builder->BuildUI(folder + fileName, instrumentName, true);
        }
        catch (...)
        {
            if (drawing != nullptr)
                drawing->mRenderScale = scale;
            images.SetReloadMode(false);
            throw;
        }
        if (drawing != nullptr)
            drawing->mRenderScale = scale;
    }
    images.SetReloadMode(false);
    images.ClearCache();
    if (result)
    {
        // The resolution comes first because it can change the adapter's size: the container then
        // takes that size, and the adapter is laid out to fill the container.
        if (!resolution.empty())
            builder->SetResolution(resolution);
        container->setSize(adapter->getWidth(), adapter->getHeight());
        adapter->setBounds(0, 0, container->getWidth(), container->getHeight());
        result = LendSlotToolbars(slot, *builder) && result;
    }
    // Also reached when the build or the lending failed: the adapter is attached and the slot
    // marked visible all the same. BuildSlotGui answers the false result with CloseInstrumentView,
    // which takes this down again.
    adapter->setVisible(true);
    container->addAndMakeVisible(adapter.get());
    // Ownership passes here from the unique_ptr to the container, whose DeleteAllSmartChildren
    // removes the adapter when the view is closed or opened again.
    container->AddSmartChild(adapter.release());
    NotifySlotParameters(slot, ChangeSource::kSystem);
    container->NotifyChildrenRecursively();
    mGuiVisible[slot].exchange(true);
    // An id of -1 means that none is reserved for this slot. The parameter is set to 1 here and
    // back to 0 in CloseInstrumentView.
    const int32_t visible = mReservedIds.Get(ReservedIdTables::kReservedInternal, ReservedIdTables::Internal::kGUIVisible,
                                             slot);
    if (visible != -1 && FindParameter(static_cast<uint32_t>(visible)) != nullptr)
        performEdit(ChangeSource::kSystem, static_cast<uint32_t>(visible), ParamValue::FromFloat(1.0f));
    return finish(result);
}

// Returns false when the slot has no Toolbar_Specific or when that is wider than its container.
// Other missing components, such as the bottom toolbar, the message area or the settings panel,
// are skipped without a log entry and leave the result alone.
bool BaseController::LendSlotToolbars(uint32_t slot, ZirovUIBuilder& builder)
{
    ZirovUIBuilder& main = *mUIBuilders[0];
    bool result = true;
    // The top toolbar's own part goes to its container in the main toolbar, right-aligned.
    SmartComponent* toolbarFile = builder.GetComponent("toolbarfile");
    SmartComponent* specific = builder.GetComponent("Toolbar_Specific");
    if (specific == nullptr)
    {
        CLog::GetInstance()->Log(kChannel, CLog::kError, "Cannot find Toolbar_Specific component on slot ", slot);
        result = false;
    }
    else
    {
        if (auto* parent = dynamic_cast<SmartComponent*>(specific->getParentComponent()))
            if (SmartComponent* child = parent->FindChild("Toolbar_Specific", false))
                specific = child;
        SmartComponent* container = main.GetComponent(SlotName("Slot ", slot, " Toolbar_Specific"));
        if (toolbarFile != nullptr && container != nullptr)
        {
            // A toolbar that is too wide is reported but still lent, so the view must be closed
            // through CloseInstrumentView even after a false result. The check uses the
            // component's full width, not the content width worked out below.
            if (container->getWidth() < specific->getWidth())
            {
                CLog::GetInstance()->Log(kChannel, CLog::kError, "Error when loading specific toolbar - w:",
                                         specific->getWidth(), " must be < ", container->getWidth());
                result = false;
            }
            // Measures the content by the right edge of its furthest smart child: children ending
            // at 50 and 140 give 140, even if the component itself is 300 wide. Aligning by the
            // full width would leave that empty space at the right.
            int width = 0;
            for (juce::Component* child : specific->getChildren())
                if (dynamic_cast<SmartComponent*>(child) != nullptr)
                    width = std::max(width, child->getRight());
            const std::array<int, 4> at =
                SpecificToolbarBounds(container->getWidth(), container->getHeight(), width, specific->getHeight());
            Lend(*specific, *container, {at[0], at[1], at[2], at[3]});
            try
            {
                const juce::Colour content(NamedColour(builder, "BROWSER_SPEC_COLOR_2"));
                for (juce::Component* child : specific->getChildren())
                    if (auto* button = dynamic_cast<VeziVarozedOra::Button*>(child))
                        button->SetBackgroundColour(content);
                if (auto* close =
                        dynamic_cast<VeziVarozedOra::Button*>(main.GetComponent(SlotName("Close Instrument View ", slot, ""))))
                {
                    // Fill and frame in the slot's first colour, the label in its second; a
                    // second colour the document leaves out (transparent) keeps the button's own
                    // label colours, and the button stays where the musician can close the view.
                    const juce::Colour frame(NamedColour(builder, "BROWSER_SPEC_COLOR_1"));
                    close->SetBackgroundColourOn(frame);
                    close->SetBackgroundColourOff(frame);
                    close->SetBorderColourOn(frame);
                    close->SetBorderColourOff(frame);
                    close->SetTextColourOn(content);
                    close->SetTextColourOff(content);
                    close->SetCustomTextColours(content.getAlpha() != 0);
                    close->repaint();
                }
            }
            catch (const CException& e)
            {
                // Colours are a finishing touch: the toolbar has already been lent at this point,
                // so a failure here is logged without changing the result.
                CLog::GetInstance()->Log(kChannel, CLog::kError, "Error when loading color on slot ui ", e.what());
            }
            // Closed only after the piece has moved to the main GUI's container.
            toolbarFile->Close("");
        }
    }
    // The bottom toolbar's own part, and the slot's message area on the main bottom toolbar.
    SmartComponent* bottomFile = builder.GetComponent("bottomtoolbarfile");
    SmartComponent* bottomBg = builder.GetComponent("Toolbar_bottom_BG");
    SmartComponent* bottomContainer = main.GetComponent(SlotName("Slot ", slot, " Toolbar_bottom_Specific"));
    if (bottomFile != nullptr && bottomBg != nullptr && bottomContainer != nullptr)
    {
        if (SmartComponent* bottom = bottomBg->FindChild("Toolbar_bottom_Specific", false))
        {
            // The container is made one pixel narrower than the piece, 299 for a piece of 300, and
            // keeps its own height. The piece keeps its full size and its y position.
            bottomContainer->setSize(bottom->getWidth() - 1, bottomContainer->getHeight());
            Lend(*bottom, *bottomContainer, {0, bottom->getY(), bottom->getWidth(), bottom->getHeight()});
        }
        bottomFile->Close("");
        SmartComponent* messages = builder.GetComponent("Message Manager");
        SmartComponent* mainBottom = main.GetComponent("Toolbar_bottom_BG");
        if (messages != nullptr && mainBottom != nullptr)
        {
            // Unlike in Lend, only the JUCE parent changes: the smart child lists are not touched,
            // and CloseInstrumentView has no matching step to give this component back. The bounds
            // are saved first and applied again under the new parent.
            const juce::Rectangle<int> bounds = messages->getBounds();
            messages->setVisible(true);
            mainBottom->addChildComponent(messages);
            messages->setBounds(bounds);
        }
    }
    // The slot's settings panel in the main settings page.
    SmartComponent* settings = builder.GetComponent("Settings_Content");
    SmartComponent* fixed = settings != nullptr ? settings->FindChild("Settings_Content_Fixed", false) : nullptr;
    SmartComponent* settingsContainer = main.GetComponent(SlotName("Settings Slot ", slot, " Content"));
    if (fixed != nullptr && settingsContainer != nullptr)
        if (SmartComponent* panel = fixed->FindChild("settingsPanel", true))
        {
            settingsContainer->setSize(settingsContainer->getWidth(), settingsContainer->getHeight());
            Lend(*panel, *settingsContainer, {0, 0, panel->getWidth(), panel->getHeight()});
        }
    return result;
}

// Undoes OpenInstrumentView in a fixed order: lent pieces return, connections are cut, the builder
// goes, then the components. BuildSlotGui also calls it for a slot with no view open; the steps
// that need a builder are then skipped.
void BaseController::CloseInstrumentView(uint32_t slot)
{
    if (slot == 0 || slot >= kSlotCount)
        return;
    VeziVarozedOra::MessageThread::ScopedAccess access;
    // Cleared before the root view is checked, so the slot counts as having no view even without
    // an editor, and the next BuildSlotGui does not take the old name for a view still open.
    mSlotViewNames[slot].clear();
    if (!mRootView)
        return;
    ZirovUIBuilder* builder = mUIBuilders[slot].get();
    if (builder != nullptr && mUIBuilders[0])
    {
        ZirovUIBuilder& main = *mUIBuilders[0];
        // The pieces must leave the main GUI's containers before the builder and the view's
        // components are destroyed below. A piece that was never lent is not found in its
        // container and is skipped; one that returns keeps its current bounds.
        const auto giveBack = [&](const std::string& containerName, const char* pieceName, const char* ownerName) {
            SmartComponent* container = main.GetComponent(containerName);
            SmartComponent* owner = builder->GetComponent(ownerName);
            SmartComponent* piece = container != nullptr ? container->FindChild(pieceName, false) : nullptr;
            if (piece != nullptr && owner != nullptr)
                Lend(*piece, *owner, piece->getBounds());
        };
        giveBack(SlotName("Slot ", slot, " Toolbar_Specific"), "Toolbar_Specific", "toolbarfile");
        giveBack(SlotName("Slot ", slot, " Toolbar_bottom_Specific"), "Toolbar_bottom_Specific", "bottomtoolbarfile");
        giveBack(SlotName("Settings Slot ", slot, " Content"), "settingsPanel", "Settings_Content");
        // Connections from the root to what this builder made go with it.
        std::set<const VeziVarozedOra::DeclarativeUI::Slots*> made;
        // Collected as Slots pointers, the type in which a connection stores its destination, so
        // the comparison below is by address. This has to happen while the builder still exists,
        // since its maps supply the addresses.
        for (const auto& [name, component] : builder->mContext.mComponents)
            made.insert(component);
        for (const auto& [name, action] : builder->mContext.mActions)
            if (auto* slots = builder->GetSlotsOf(name))
                made.insert(slots);
        auto& connections = mRootView->GetConnections();
        for (auto it = connections.begin(); it != connections.end();)
        {
            if (made.count(it->first.mDestination) != 0)
            {
                // Disconnected while the entry still holds the connection. The erase then returns
                // the next entry, which is why the iterator advances by itself only when an entry
                // is kept.
                it->second.disconnect();
                it = connections.erase(it);
            }
            else
                ++it;
        }
    }
    if (SmartComponent* container = mRootView->FindChild(SlotName("Slot ", slot, " View"), true))
    {
        // Moved out first, so that mUIBuilders[slot] is already null while the builder is being
        // destroyed. The components follow afterwards, as in OpenInstrumentView.
        std::unique_ptr<ZirovUIBuilder> gone = std::move(mUIBuilders[slot]);
        gone.reset();
        container->DeleteAllSmartChildren();
    }
    // The closed view's pictures are let go of.
    VeziVarozedOra::VelmoraImageManager::GetInstance()->ReleaseUnusedImages();
    mGuiVisible[slot].exchange(false);
    const int32_t visible = mReservedIds.Get(ReservedIdTables::kReservedInternal, ReservedIdTables::Internal::kGUIVisible,
                                             slot);
    // The visible flag is cleared in any case, but no parameter edit is sent while the controller
    // is terminating.
    if (!mIsTerminating && visible != -1 && FindParameter(static_cast<uint32_t>(visible)) != nullptr)
        performEdit(ChangeSource::kSystem, static_cast<uint32_t>(visible), ParamValue::FromFloat(0.0f));
}

void BaseController::BuildGui(uint32_t slot)
{
    if (slot == 0 || slot > kSlotCount)
        return;
    // Slots count from 1 here and the preset's parts from 0, so slot 2 shows the instrument of
    // part 1. A slot beyond the preset's parts is ignored.
    const uint32_t part = slot - 1;
    if (!mPresetManager)
        return;
    const std::vector<VeziVarozedOra::PresetDataId>& parts = mPresetManager->GetCurrentPreset().mSlotIds;
    if (part >= parts.size())
        return;
    const uint32_t instrument = parts[part].mInstrumentId;
    // Without an editor there is no splash to wait for, and BuildSlotGui opens no view either,
    // because its view work depends on mRootView.
    if (!mRootView)
    {
        BuildSlotGui(slot);
        return;
    }
    // Checked first: a splash shown before the refusal would stay over the editor.
    if (mPresetManager->FindBrowserController() == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    mRootView->EmitCurrentSlotEdited(static_cast<int>(slot));
    mRootView->ShowSplash(std::string(InstrumentTable::GetInstrumentDisplayName(instrument)));
    // The splash paints before the build holds the message thread: the build follows from the
    // loop a moment later, never from a loop run here inside the caller (a host's call).
    mPendingGuiBuilds |= 1u << slot;
    // Several requests may gather in the mask before the timer fires, and repeated ones for a slot
    // merge into one bit. Without a listener there is no timer, so the build runs at once.
    if (mMessageListener)
        mMessageListener->StartBuildGuiTimer(kSplashPaintMs);
    else
        FinishPendingGuiBuilds();
}

void BaseController::FinishPendingGuiBuilds()
{
    // The mask is taken and cleared before any build, so a request made during a build is kept for
    // a later call. A mask of 6 builds slot 1 and then slot 2.
    const uint32_t pending = std::exchange(mPendingGuiBuilds, 0u);
    for (uint32_t slot = 1; slot <= kSlotCount; ++slot)
        if ((pending & (1u << slot)) != 0)
        {
            // Each slot has its own try, so one part that fails does not stop the next. The
            // exception skipped the end of BuildSlotGui, so the splash is taken down here instead.
            try
            {
                BuildSlotGui(slot);
            }
            catch (const std::exception& e)
            {
                CLog::GetInstance()->Log(kChannel, CLog::kError, "The view of part ", slot, " was not built: ", e.what());
                if (mRootView)
                    mRootView->ShowSplash("");
            }
        }
}

void BaseController::BuildSlotGui(uint32_t slot)
{
    // The preset may have changed while the build waited.
    const uint32_t part = slot - 1;
    const std::vector<VeziVarozedOra::PresetDataId>* parts =
        mPresetManager ? &mPresetManager->GetCurrentPreset().mSlotIds : nullptr;
    // Falls back to instrument 0 when the preset manager is gone or the preset now has fewer
    // parts.
    const uint32_t instrument = parts != nullptr && part < parts->size() ? (*parts)[part].mInstrumentId : 0;
    const std::string name = InstrumentTable::GetInstrumentNameById(instrument);
    bool failed = false;
    // A slot that already shows this instrument is not rebuilt; control goes straight to the
    // signals at the end.
    if (mRootView && slot < kSlotCount && mSlotViewNames[slot] != name)
    {
        CloseInstrumentView(slot);
        // With -1 there is no instrument to show: the old view stays closed and the part is
        // reported as not valid, yet failed remains false, so no build error is signalled.
        if (mDescriptors.GetInstrumentIndexForSlot(slot) != -1)
        {
            // The name is stored only after success. After a failure it stays empty, so the next
            // request for the same instrument tries again.
            if (OpenInstrumentView(slot, name, false))
                mSlotViewNames[slot] = name;
            else
            {
                CLog::GetInstance()->Log(kChannel, CLog::kError, "Building gui failed for ", name);
                CloseInstrumentView(slot);
                failed = true;
            }
        }
        mRootView->SetPartBuildValid(static_cast<int>(part), !failed && !mSlotViewNames[slot].empty());
    }
    if (mRootView)
    {
        // Runs after success, after failure and when nothing was rebuilt, since BuildGui has put
        // up a splash in each case. The signal for a failed build comes last, once the splash is
        // gone.
        mRootView->EmitSlotLoaded();
        mRootView->ShowSplash("");
        if (failed)
            mRootView->EmitCurrentGuiBuildInvalid();
    }
}
}
