// The editor side of the controller: createView, the GUI description of slot 0 with its root
// view and per-slot builders, the version check, the host's editor notifications and the
// editor settings of the reserved parameters, and the warnings the editor shows.
#include "wrapperlib/src/VST3/BaseController.h"

#include "basictools/CLog.h"
#include "basictools/CTiming.h"
#include "basictools/Resources.h"
#include "platform/ModulePath.h"
#include "vezivarozedora/src/MessageThread.h"
#include "vezivarozedora/src/Preset/InstrumentVariations.h"
#include "vezivarozedora/src/VLookAndFeel.h"
#include "vezivarozedora/src/VelmoraImageManager.h"
#include "vezivarozedora/src/dialogs/MessagePopup.h"
#include "vezivarozedora/src/dialogs/SampleMissingPopup.h"
#include "wrapperlib/src/Controller/HostDetection.h"
#include "wrapperlib/src/GUI/ZirovBaseView.h"
#include "wrapperlib/src/GUI/ZirovUIBuilder.h"
#include "wrapperlib/src/GUI/ZirovViewComp.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Preset/PresetManager.h"
#include "wrapperlib/src/VST3/NKSColorUpdaterTimer.h"
#include "wrapperlib/src/actions/SamplesManager.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace Velmora::WrapperLib
{
using namespace Steinberg;

namespace
{
// The macros refresh their labels and ignore part-tab changes while the GUI is built.
class MacroReapplyScope
{
public:
    // Only the scope that switches the mode on switches it off. createView holds a scope while
    // LoadGuiDescription opens its own; the inner one finds the mode already set, drops its
    // pointer and leaves the ending to the outer one.
    explicit MacroReapplyScope(ParamMappingMgr* macros) : mMacros(macros)
    {
        if (mMacros != nullptr && !mMacros->IsReapplyMode())
            mMacros->SetReapplyMode(true);
        else
            mMacros = nullptr;
    }
    ~MacroReapplyScope()
    {
        if (mMacros != nullptr)
            mMacros->SetReapplyMode(false);
    }
    // A copy would end the mode a second time, possibly while the first scope still needs it.
    MacroReapplyScope(const MacroReapplyScope&) = delete;
    MacroReapplyScope& operator=(const MacroReapplyScope&) = delete;

private:
    // Null when there are no macros or when an enclosing scope already holds the mode; the
    // destructor then does nothing.
    ParamMappingMgr* mMacros;
};

// The item index a normalized value stands for among n items.
std::size_t ItemIndex(float value, std::size_t n)
{
    // With no items the upper clamp bound would be -1, below the lower one, which std::clamp does
    // not allow.
    if (n == 0)
        return 0;
    // With 4 items, 0.5 gives 2 and 0.99 gives 3. 1.0 gives 4, one past the end, and the clamp
    // brings it back to 3.
    const auto index = static_cast<long long>(static_cast<double>(n) * static_cast<double>(value));
    return static_cast<std::size_t>(std::clamp<long long>(index, 0, static_cast<long long>(n) - 1));
}

// A name given at construction wins. Otherwise the name comes from the module's own file:
// "/plugins/Foo.vst3" becomes "Foo_gui.xml".
std::string GuiFileName(const std::string& fromConstruction)
{
    if (!fromConstruction.empty())
        return fromConstruction;
    // A static object has an address inside this module, so the lookup concerns the plug-in binary
    // and not the host's executable.
    static const int kHere = 0;
    std::string module = Platform::ModulePath::OfAddress(&kHere);
    const std::size_t slash = module.find_last_of("/\\");
    if (slash != std::string::npos)
        module = module.substr(slash + 1);
    // Only the last extension goes: "Foo.1.vst3" keeps "Foo.1". A name without a dot stays whole.
    const std::size_t dot = module.find_last_of('.');
    if (dot != std::string::npos)
        module = module.substr(0, dot);
    return module + "_gui.xml";
}
}

std::string BaseController::VersionMismatchMessage(const std::string& resourcesVersion)
{
    return std::string("The instrument version (") + kBuildVersion + ") does not match its resources version (" +
           resourcesVersion + ").\n\nTo resolve this issue:\n" +
           "- Open the Velmora Software Center and go to 'My Preferences > 'Folders'\n" +
           "- Make sure the VST paths matches the plugin folder defined in your DAW.\n" +
           "- Reinstall the instrument from the Velmora Software Center with the 'Reinstall' button.";
}

// Frees the builders of all slots, last slot first, and then the root. Views and raw pointers into
// either must be detached before, as CreateViewComp does.
void BaseController::DestroyGui()
{
    VeziVarozedOra::MessageThread::ScopedAccess access;
    // The builders hold the components built into the root: they go first.
    for (auto it = mUIBuilders.rbegin(); it != mUIBuilders.rend(); ++it)
        it->reset();
    mRootView.reset();
}

void BaseController::CreateViewComp()
{
    // An open view outlives the rebuild, so it lets go of the old root and builder before they are
    // destroyed. LoadGuiDescription gives it the new ones once the build is done.
    if (mPlugView != nullptr)
    {
        mPlugView->SetViewComp(nullptr);
        mPlugView->SetUIBuilder(nullptr);
    }
    DestroyGui();
    mRootView = std::make_unique<ZirovViewComp>(ZirovViewComp::kComponentName);
}

// The returned pointer stays owned by mUIBuilders. It is valid until the next call for the same
// slot or until DestroyGui. A slot out of range gives null.
ZirovUIBuilder* BaseController::CreateUIBuilder(uint32_t slot, const std::string&, ZirovViewComp* root)
{
    if (slot >= kSlotCount)
        return nullptr;
    // The old builder goes before the new one is constructed, so two builders of one slot never
    // exist together.
    mUIBuilders[slot].reset();
    auto builder = std::make_unique<ZirovUIBuilder>(this, &mDescriptors, mParamMappingMgr.get(), slot,
                                                    mPresetManager.get(), &mMidiConfig, root);
    // Sample loaders of the slot's document load through the slot's own samples manager.
    builder->SetSamplesManager(mSlots[slot].mActions.mSamplesManager.get());
    mUIBuilders[slot] = std::move(builder);
    return mUIBuilders[slot].get();
}

// Replaces the whole GUI: old tree out, new root and slot 0 builder in, document built, version
// compared, then an open view is connected again. The result is what BuildUI returned; a version
// mismatch does not change it. It runs both for a first createView, when mPlugView is still null,
// and as the callback handed to the view.
bool BaseController::LoadGuiDescription(bool keepImages)
{
    VeziVarozedOra::MessageThread::ScopedAccess access;
    MacroReapplyScope reapplying(mParamMappingMgr.get());
    CreateViewComp();
    ZirovUIBuilder* builder = CreateUIBuilder(0, {}, mRootView.get());
    builder->SetNKSHosted(RunsInNKSHost());

    const std::string name = GuiFileName(mGUIXML);
    std::string path;
    std::string folder;
    // A missing file is logged but does not end the load: the build runs with an empty path, and
    // the root and builder exist afterwards either way, which createView relies on.
    if (Resources::GetInstance()->FindFile(name, folder))
        path = folder + name;
    else
        CLog::GetInstance()->Log("description", CLog::kError, "[XML] File not found ", name);

    // A rebuild that keeps its pictures reuses the decoded ones and records the elements it used
    // (a developer's rebuild); otherwise every picture is read from its file again.
    VeziVarozedOra::VelmoraImageManager& images = *VeziVarozedOra::VelmoraImageManager::GetInstance();
    images.SetReloadMode(keepImages);
    if (!keepImages)
        images.ClearCache();
    builder->SetOptions(keepImages ? kBuildModeKeepImages : kBuildMode);
    builder->SetStandaloneHost(IsStandaloneHost());
    builder->SetHostFamily(mHostFamily);
    bool built = false;
    {
        // The inner block ends the timing with the build, so the version check and the wiring
        // below are not counted.
        CTiming timing("Build GUI");
        built = builder->BuildUI(path, "", true);
    }
    // The descriptor is asked only when slot 0 has an instrument; without one the version compared
    // below is an empty string.
    const std::string resourcesVersion =
        mDescriptors.GetInstrumentIndexForSlot(0) >= 0 ? mDescriptors.GetInstrumentParamDesc(0).GetVersionText()
                                                       : std::string();
    // A mismatch does not stop the editor. The text is logged and left with the builder, where
    // GetGuiBuildMessage reads it.
    if (resourcesVersion != kBuildVersion)
    {
        const std::string message = VersionMismatchMessage(resourcesVersion);
        CLog::GetInstance()->Log("init", CLog::kError, message);
        builder->SetErrorText(message);
    }
    images.SetReloadMode(false);
    images.ClearCache();
    // The document may keep JUCE's own look for the JUCE components of the editor.
    VeziVarozedOra::VLookAndFeel* look = VeziVarozedOra::VLookAndFeel::GetInstance();
    // For JUCE, a null default look means its own built-in one.
    juce::LookAndFeel* wanted = look->KeepsJuceComponentsLook() ? nullptr : look;
    // True only when the default must change: JUCE's look is wanted while ours is set, or ours is
    // wanted while it is not. Setting it again needlessly would send a look change through every
    // desktop component.
    if ((wanted == nullptr) == (&juce::LookAndFeel::getDefaultLookAndFeel() == look))
        juce::LookAndFeel::setDefaultLookAndFeel(wanted);

    // Taken only when the GUI is replaced under an open view. On a first load createView makes
    // these connections itself after constructing the view.
    if (mPlugView != nullptr)
    {
        mPlugView->SetUIBuilder(builder);
        mPlugView->SetViewComp(mRootView.get());
        mPlugView->SetGuiLoaded(built);
        mRootView->SetBaseView(mPlugView);
        // The new controls know nothing of the current values yet, so slot 0's parameters are
        // announced again.
        NotifySlotParameters(0, ChangeSource::kSystem);
        mPlugView->setBounds(0, 0, mPlugView->getWidth(), mPlugView->getHeight());
    }
    mRootView->EmitGuiLoaded();
    ConnectSamplesManagersToGui();
    return built;
}

// The one popup of slot 0's builder serves the samples managers of all slots. Null while no GUI is
// built; the pointer is not owned and dies with that builder.
VeziVarozedOra::SampleMissingPopup* BaseController::GetSlotListenerHub() const
{
    if (!mRootView || !mUIBuilders[0])
        return nullptr;
    return mUIBuilders[0]->GetSampleMissingPopup();
}

// Has to run after each build, since the popup and the sample views are new. Slots without a
// samples manager are skipped, and a missing popup does not prevent the replay.
void BaseController::ConnectSamplesManagersToGui()
{
    VeziVarozedOra::SampleMissingPopup* hub = GetSlotListenerHub();
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
    {
        SamplesManager* samples = mSlots[slot].mActions.mSamplesManager.get();
        if (samples == nullptr)
            continue;
        if (hub != nullptr)
            hub->AddSource(samples);
        // The sample views built just now show what the slot holds.
        try
        {
            // Caught per slot, so one slot that fails to replay does not keep the later ones from
            // being shown.
            samples->ReplaySamplesToListeners();
        }
        catch (const std::exception& e)
        {
            CLog::GetInstance()->Log("gui", CLog::kError, "samples of slot ", slot, " not shown: ", e.what());
        }
    }
}

// The counterpart of the AddSource call for a single slot. A slot out of range, a slot without a
// manager or a missing GUI makes it do nothing.
void BaseController::DisconnectSamplesManagerFromGui(uint32_t slot)
{
    SamplesManager* samples = slot < kSlotCount ? mSlots[slot].mActions.mSamplesManager.get() : nullptr;
    if (samples == nullptr)
        return;
    if (VeziVarozedOra::SampleMissingPopup* hub = GetSlotListenerHub())
        hub->RemoveSource(samples);
}

// False means either that no editor is open or that the view's rebuild reported failure.
// mRebuildingGui is set exactly while the view rebuilds.
bool BaseController::RebuildEditorView()
{
    if (mPlugView == nullptr)
        return false;
    mRebuildingGui = true;
    bool rebuilt = false;
    try
    {
        rebuilt = mPlugView->RebuildGui();
    }
    catch (...)
    {
        // The exception goes on to the caller, but the flag must not stay set after it.
        mRebuildingGui = false;
        throw;
    }
    mRebuildingGui = false;
    return rebuilt;
}

// A slot without a builder throws instead of returning an empty text, so the caller can tell "no
// GUI" from "no error".
std::string BaseController::GetGuiBuildMessage(uint32_t slot) const
{
    if (slot >= kSlotCount || !mUIBuilders[slot])
        throw std::runtime_error("No UI builder available for this slot idx: " + std::to_string(slot));
    return mUIBuilders[slot]->GetErrorText();
}

tresult PLUGIN_API BaseController::openAboutBox(TBool onlyCheck)
{
    // The host calls this across the plug-in interface, so a failure is logged here and not thrown
    // at it. With onlyCheck set the host only asks whether there is an about box, and nothing
    // opens.
    try
    {
        VeziVarozedOra::MessageThread::ScopedAccess access;
        if (!onlyCheck && mPlugView != nullptr)
            mPlugView->OpenAboutBox();
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance()->Log("gui", CLog::kError, "about box not opened: ", e.what());
    }
    return kResultOk;
}

// Does two things with the same normalized value: it edits the internal "Variations" parameter,
// and it writes the matching variant index into the current preset's id. The second part is left
// out when the instrument kind has no variation names or there is no preset manager.
void BaseController::SetVariation(float x)
{
    const std::size_t internals = mDescriptors.GetInternalParamCount(0);
    for (std::size_t i = 0; i < internals; ++i)
    {
        // An internal parameter's id is its index with the internal bit set.
        const uint32_t id = InternalParamIds::kInternalBit | static_cast<uint32_t>(i);
        if (mDescriptors.GetDescriptor(id).mName != "Variations")
            continue;
        if (FindParameter(id) != nullptr)
            performEdit(ChangeSource::kSystem, id, ParamValue::FromFloat(x));
    }
    const VeziVarozedOra::Preset::InstrumentVariation* row =
        VeziVarozedOra::Preset::InstrumentVariations::Find(static_cast<uint32_t>(kOwnInstrumentKind));
    // The check for empty names also keeps size() - 1 below from wrapping around.
    if (row == nullptr || row->variationNames.empty() || !mPresetManager)
        return;
    VeziVarozedOra::PresetDataId identity = mPresetManager->GetCurrentPreset().mId;
    // Scales by the last index, not by the count as ItemIndex does, and cuts the fraction. With 5
    // names, 0.5 gives 2, 0.74 gives 2 and only 1.0 gives 4. x has to lie between 0 and 1 for the
    // index to match a name.
    identity.mVariantIndex = static_cast<int32_t>(x * static_cast<float>(row->variationNames.size() - 1));
    mPresetManager->SetCurrentPresetId(identity, static_cast<uint32_t>(kOwnInstrumentKind));
}

// Answers only a request for the "editor" view type, and only after initialize. Builds or reuses
// the GUI, wraps it in a view, applies the size and then shows pending warnings. The host holds
// the result by VST3 reference counting, which is why mPlugView is a plain pointer that
// editorDestroyed clears.
IPlugView* PLUGIN_API BaseController::createView(FIDString name)
{
    if (name == nullptr || std::strcmp(name, Vst::ViewType::kEditor) != 0 || !mIsInitialized)
        return nullptr;
    // Set until the first try block is left. Both handlers fall through to the line that clears
    // it, so a failed creation does not leave it on.
    mCreatingEditor = true;
    CLog::GetInstance()->Log("init", CLog::kNotice, "In :", "BaseController::createView");
    try
    {
        VeziVarozedOra::MessageThread::ScopedAccess access;
        MacroReapplyScope reapplying(mParamMappingMgr.get());
        CTiming timing("Create View");
        bool built = true;
        // editorDestroyed leaves the root and builders alive, so reopening the editor skips the
        // build and goes straight to a new view.
        if (!mRootView || !mUIBuilders[0])
            built = LoadGuiDescription(false);
        // Never an empty window: a document that gave no size still shows its error screen.
        if (mRootView->getWidth() <= 0 || mRootView->getHeight() <= 0)
            mRootView->setSize(ZirovBaseView::kDefaultWidth, ZirovBaseView::kDefaultHeight);
        const ViewRect rect(0, 0, mRootView->getWidth(), mRootView->getHeight());
        auto* view = new ZirovBaseView(this, &rect, mUIBuilders[0].get(), mRootView.get(), built);
        view->SetEditorCalls({[this](bool visible) { SetGuiVisible(visible); },
                              [this] { return LoadGuiDescription(false); }});
        // Stored before the sizing below, because the size change and the parameter notifications
        // reach the view through it. It also means that an exception after this point still
        // returns the view to the host.
        mPlugView = view;
        mRootView->SetBaseView(view);
        if (!built)
            view->SetGuiLoaded(false);

        // The editor opens at the stored size, else at the largest that fits the screen.
        const Preferences& preferences = mSlots[0].mPreferences;
        std::optional<float> stored;
        // The loop does not stop at the first match, so the last "GUI Size" entry counts. The GUI
        // values are consulted only when there is no such entry.
        for (const Preferences::ParamEntry& entry : preferences.GetParamValues())
            if (entry.mName == "GUI Size")
                stored = entry.mValue;
        if (!stored)
            if (const auto found = preferences.GuiValues().find("GUI Size"); found != preferences.GuiValues().end())
                stored = found->second;
        // The id tables answer -1 for a reserved parameter that is absent. It is tested before the
        // cast, which would otherwise turn it into a huge id.
        const int32_t guiSize = mReservedIds.GetGeneral(ReservedIdTables::General::kGUISize);
        if (stored && guiSize != -1)
        {
            const ParamValue value = ParamValue::FromFloat(*stored);
            performEdit(ChangeSource::kSystem, static_cast<uint32_t>(guiSize), value);
            // The preferences may have set it already at initialize: an unchanged value tells
            // nobody, so the size is applied here.
            HandleEditorSettingChange(static_cast<uint32_t>(guiSize), &value, ChangeSource::kSystem);
        }
        // The stored size stands while it fits the screen; on a smaller one (a laptop, another
        // machine) the largest size that fits is taken instead.
        const juce::Displays::Display* display =
            juce::Desktop::getInstance().getDisplays().getDisplayForRect(mRootView->getScreenBounds());
        // Comes after the stored size has been applied, since the fit is judged against it. If no
        // display is found, the size is left as it is. userArea leaves out the space taken by task
        // bars and docks.
        if (display != nullptr)
            mUIBuilders[0]->SelectResolutionForScreen(display->userArea.getWidth(), display->userArea.getHeight(),
                                                      static_cast<float>(display->scale));
        NotifySlotParameters(0, ChangeSource::kSystem);
        mRootView->FitBaseViewToSize();
        // The size may have changed since the view was constructed, so the rectangle the host will
        // read is set again from the root.
        view->setRect(ViewRect(0, 0, mRootView->getWidth(), mRootView->getHeight()));

        if (RunsInNKSHost())
        {
            // Assigning the new timer destroys any earlier one, so at most one runs per
            // controller.
            mNKSColorUpdater = std::make_unique<NKSColorUpdaterTimer>(*this);
            mNKSColorUpdater->startTimer(NKSColorUpdaterTimer::kPeriodMilliseconds);
        }
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance()->Log("internal", CLog::kError, "exception caught when creating view :", e.what());
    }
    catch (...)
    {
        CLog::GetInstance()->Log("internal", CLog::kError, "non std exception caught when creating view");
    }
    mCreatingEditor = false;
    // Null here means that creation failed before a view was stored.
    if (mPlugView == nullptr)
    {
        CLog::GetInstance()->Log("gui", CLog::kError, "gui not loaded");
        return nullptr;
    }
    CLog::GetInstance()->Log("init", CLog::kNotice, "Out :", "BaseController::createView");
    // The view already exists, so a failure in this block costs the remaining steps but not the
    // editor.
    try
    {
        if (!mSampleRateWarningArmed.load())
            ShowSampleRateWarning();
        ShowDataFolderProblem();
        const int32_t hostType = mReservedIds.GetInternal(ReservedIdTables::Internal::kPluginHostType);
        if (hostType != -1)
            performEdit(ChangeSource::kSystem, static_cast<uint32_t>(hostType),
                        ParamValue::FromFloat(static_cast<float>(HostDetection::DetectHostKind()) / 47.0f));
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance()->Log("internal", CLog::kError, "exception caught when creating view :", e.what());
    }
    return mPlugView;
}

void BaseController::editorAttached(Vst::EditorView*)
{
    CLog::GetInstance()->Log("init", CLog::kNotice, "In :", "BaseController::editorAttached");
    SetGuiVisible(true);
}

void BaseController::editorRemoved(Vst::EditorView*)
{
    CLog::GetInstance()->Log("exit", CLog::kNotice, "In :", "BaseController::editorRemoved");
    SetGuiVisible(false);
    // A drag the closing editor never ended holds no destination's gesture nor the host's read.
    LetGoControllerGestures();
}

// Only forgets the view; the root and builders stay for the next createView. A null editor is
// taken to mean the current one.
void BaseController::editorDestroyed(Vst::EditorView* editor)
{
    CLog* log = CLog::GetInstance();
    log->Log("exit", CLog::kNotice, "In :", "BaseController::editorDestroyed");
    if (editor == nullptr)
        log->Log("gui", CLog::kError, "inView is null");
    if (mPlugView == nullptr)
    {
        log->Log("gui", CLog::kError, "mPlugView already destroyed and null");
        return;
    }
    if (editor == nullptr)
        log->Log("gui", CLog::kWarning, "mPlugView != null but inView == null -> we delete mPlugView anyway");
    else if (editor != static_cast<Vst::EditorView*>(mPlugView))
        return;
    mPlugView = nullptr;
    // The root outlives the view and would otherwise keep pointing at it.
    if (mRootView && mRootView->GetBaseView() != nullptr)
    {
        VeziVarozedOra::MessageThread::ScopedAccess access;
        mRootView->SetBaseView(nullptr);
    }
    log->Log("exit", CLog::kNotice, "Out :", "BaseController::editorDestroyed");
}

// The flags are stored even before initialize, but the parameters are published only after it.
// Slot 0 is always covered; the selected part follows when it is another slot with its own
// builder.
void BaseController::SetGuiVisible(bool visible)
{
    mGuiVisible[0].exchange(visible);
    if (!mIsInitialized)
        return;
    const auto set = [this, visible](uint32_t slot) {
        const int32_t id = mReservedIds.Get(ReservedIdTables::kReservedInternal,
                                            ReservedIdTables::Internal::kGUIVisible, slot);
        if (id != -1 && FindParameter(static_cast<uint32_t>(id)) != nullptr)
            performEdit(ChangeSource::kSystem, static_cast<uint32_t>(id), ParamValue::FromFloat(visible ? 1.0f : 0.0f));
    };
    set(0);
    const uint32_t part = mPresetManager ? mPresetManager->GetSelectedPart() : 0;
    if (part != 0 && part < kSlotCount && mUIBuilders[part])
    {
        mGuiVisible[part].exchange(visible);
        set(part);
    }
}

// Applies changes of the three reserved settings: size, anti-aliasing and frame limit. Changes
// from sources other than the system or a listener are ignored, as are null and non-float values.
void BaseController::HandleEditorSettingChange(uint32_t id, const ParamValue* value, uint32_t source)
{
    // The editor's own controls (a "GUI Size" combo box) edit with their controller's source.
    if ((source != ChangeSource::kSystem && source < ChangeSource::kFirstListener) || value == nullptr ||
        !value->IsFloat())
        return;
    // An absent setting must not match by accident: cast to unsigned, -1 would equal the id
    // 0xFFFFFFFF.
    const auto is = [this, id](uint32_t role) {
        const int32_t reserved = mReservedIds.GetGeneral(role);
        return reserved != -1 && static_cast<uint32_t>(reserved) == id;
    };
    const float x = value->GetFloat();
    if (is(ReservedIdTables::General::kGUISize))
    {
        ZirovUIBuilder* builder = mUIBuilders[0].get();
        const std::vector<std::string>& names = mDescriptors.GetDescriptor(id).GetItemList().GetItemTexts();
        if (builder == nullptr || names.empty())
            return;
        // With three sizes, 0.5 gives index 1, the middle one.
        const std::string& name = names[ItemIndex(x, names.size())];
        // The builder's own write of the parameter, while it applies a size, comes back here.
        if (source != ChangeSource::kSystem && name == builder->mContext.mCurrentResolution)
            return;
        VeziVarozedOra::MessageThread::ScopedAccess access;
        builder->SetResolution(name);
        // The new resolution must be in place first, as the host window is then matched to it.
        if (mPlugView != nullptr)
            mPlugView->SyncHostWindowSize(true);
    }
    else if (is(ReservedIdTables::General::kAntiAliasing))
    {
        if (mRootView)
            mRootView->SetAntiAliasing(x >= 0.5f);
    }
    else if (is(ReservedIdTables::General::kFrameLimiter))
    {
        const std::size_t n = mDescriptors.GetDescriptor(id).GetItemList().GetItemCount();
        // The item's index itself is the limit. Index 0 is raised to 1, so the first two items act
        // alike.
        if (mRootView && n > 0)
            mRootView->SetFrameLimit(static_cast<int>(std::max<std::size_t>(ItemIndex(x, n), 1)));
    }
}

void BaseController::ShowSampleRateWarning()
{
    DisarmSampleRateWarning();
    // Without an editor the next one opened shows it; the host re-reads the latency in any case.
    if (mUIBuilders[0] && mRootView)
    {
        constexpr const char* kPopup = "MessagePopup";
        // Null both when no child has this name and when the child is of another type. The
        // exception then also skips the latency notice below.
        auto* popup = dynamic_cast<VeziVarozedOra::MessagePopup*>(mRootView->FindChild(kPopup, true));
        if (popup == nullptr)
            throw std::runtime_error(std::string("Mandatory component ") + kPopup + " not found");
        const std::string message =
            "This audio engine doesn't support sample rates higher than 96kHz. The sound can be degraded.";
        popup->Reset();
        popup->SetTitle("Warning");
        popup->SetMessage(message);
        popup->FitToMessage(message);
        popup->SetButton(0, "Ok", [] {}, true);
        popup->Open("");
    }
    // Done with or without an open editor; a host that has set no handler gets no notice.
    if (Steinberg::Vst::IComponentHandler* handler = getComponentHandler())
        handler->restartComponent(Steinberg::Vst::kLatencyChanged);
}

void BaseController::ShowDataFolderProblem()
{
    // Called at each createView, yet the message appears once: the flag lets later calls return
    // here.
    if (mDataFolderProblem.empty() || mDataFolderProblemShown || !mUIBuilders[0] || !mRootView)
        return;
    auto* popup = dynamic_cast<VeziVarozedOra::MessagePopup*>(mRootView->FindChild("MessagePopup", true));
    if (popup == nullptr)
        return;
    // Set only after the popup was found, so a GUI without one leaves the message pending for a
    // later editor.
    mDataFolderProblemShown = true;
    // The sample rate warning uses the same popup, so its earlier contents are reset before the
    // new text goes in.
    popup->Reset();
    popup->SetTitle("Warning");
    popup->SetMessage(mDataFolderProblem);
    popup->FitToMessage(mDataFolderProblem);
    popup->SetButton(0, "Ok", [] {}, true);
    popup->Open("");
}
}
