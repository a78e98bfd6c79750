#pragma once

#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/Signals.h"
#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/Slots.h"
#include "vezivarozedora/src/Tutorials/Tutorial.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <rapidxml.hpp>

namespace Velmora::VeziVarozedOra
{
namespace DeclarativeUI
{
class UIBuilder;
struct ActionRequest;
}
namespace Preset
{
class IPresetManager;
}
class MultipleStepComponentAnimator;
class TutoFocusComponent;
class TutoListComponent;
class TutoTextDisplay;
class ZoomableComponent;

// The tutorial player ("tuto_action"): reads every tutorial file below the resources'
// "gui_xml/tutorials", fills the tutorial list, launches, steps and closes tutorials (preset,
// parameter values and signals at each step, undo recording off meanwhile), offers the
// first-start tour once and keeps the "Routing Help" entry matched to the host. Its widgets
// are found by name once the GUI is loaded; with the builder's tolerance flag it runs without
// them. Message thread only.
class TutorialAction : public DeclarativeUI::ISmartComponentListener,
                       public DeclarativeUI::IViewControlled,
                       public DeclarativeUI::Slots,
                       public DeclarativeUI::Signals
{
public:
    using Node = rapidxml::xml_node<char>;
    using CategoryGroup = std::pair<std::string, std::vector<std::string>>;

    struct Setup
    {
        std::string mName = "Tutorial";
        DeclarativeUI::UIBuilder* mBuilder = nullptr;     // not owned
        Preset::IPresetManager* mPresetManager = nullptr; // not owned, may be none
        // The action's own parameter first, then those the tutorials set.
        std::vector<int32_t> mParamIds = {0};
        std::vector<Tutorial> mTutorials = {};
        bool mHasCategories = false;
        std::string mTutorialsFolder = {};
        std::string mPresetsFolder = {};
        std::string mTitle = "Explore The Instrument";
    };

    explicit TutorialAction(Setup setup);
    // A player over the builder's widgets and actions, without tutorials (signals only).
    explicit TutorialAction(DeclarativeUI::UIBuilder* builder);
    ~TutorialAction() override;

    // The factory's row for "tuto_action". A tutorial file the reader refuses is logged and
    // left out; the other files are read.
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener> Create(const DeclarativeUI::ActionRequest& request);

    // ---- Playing ----
    // From the list: asks first (popup "MessagePopup") when the current preset is modified.
    void LaunchTuto(int32_t index);
    // Starts tutorial index at its first step; callers close the running one first.
    bool LoadTuto(int32_t index);
    // Always true; the widgets' focus list, zones and texts stay.
    bool CloseTuto();
    // Next (true) or Previous; past either end the tutorial closes. False when the step cannot
    // be shown (a missing widget, a preset or signal that fails).
    bool ChangeStep(bool forward);
    // The step's preset, parameter values and signals; false at the first failure.
    bool ExecuteAction(const TutoScreen& step);

    // Sends one step signal: its value, split at "|", converted to the destination slot's
    // argument types, through a connection made for this one emission. False (logged on "gui")
    // when the destination or slot is unknown, the value does not fit the slot or a number is
    // bad. No connection is left behind, also when the slot throws.
    bool SendPreSignal(const TutoSignal& signal);
    // Creates the internal signal "__Internal_PreAction" + kind word on first demand; false,
    // making nothing, for a name outside the eleven or one already made.
    bool CreateSignal(const std::string& name);
    bool RegisterSignals(const std::string& name) override { return CreateSignal(name); }
    using DeclarativeUI::IViewControlled::RegisterSignals;

    // ---- Tutorials ----
    // -1 when no tutorial has exactly that name; the first one otherwise.
    int32_t FindTutoIndex(const std::string& name) const;
    std::vector<std::string> GetTutoNames() const;
    std::vector<CategoryGroup> GetTutosByCategory() const { return GroupByCategory(mTutorials); }
    // Reads the tutorial files again and refills the list widget; the bound parameters stay.
    void ReloadTutos(DeclarativeUI::UIBuilder* builder);

    const std::vector<Tutorial>& GetTutorials() const { return mTutorials; }
    const std::vector<TutoScreen>& GetSteps() const { return mSteps; }
    const TutoScreen* GetCurrentStep() const { return mCurrentStep; }
    uint64_t GetCurrentStepNumber() const { return mCurrentStepNumber; }
    int32_t GetCurrentIndex() const { return mCurrentIndex; }
    bool IsTutorialLoaded() const { return mTutorialLoaded; }
    const std::string& GetTitle() const { return mTitle; }
    const std::string& GetHostName() const { return mHostName; }
    bool HasCategories() const { return mHasCategories; }
    const std::string& GetTutorialsFolder() const { return mTutorialsFolder; }
    const std::vector<MultipleStepComponentAnimator*>& GetAnimators() const { return mAnimators; }

    // ---- Hooks ----
    // Runs first when the player goes (with the builder that owns it), while the builder and its
    // components still exist: a window over them closes. One hook per owner.
    void SetGoingHook(const void* owner, std::function<void()> hook);
    void RemoveGoingHook(const void* owner);
    void onAllGUILoaded() override;
    // The host application parameter (the first binding) names the routing help.
    void UpdateViewFromModel(int32_t paramId) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* widget) override;

    // "Ableton Live 11 Suite" is "Ableton Live"; likewise "Cakewalk" and "Steinberg Cubase";
    // other names stay whole.
    static std::string NormalizeHostName(const std::string& name);

    // ---- Reading ----
    // Appends every ".xml" file below folder (subfolders too) whose path is not listed yet. A
    // missing folder, or a path that is no folder, adds nothing and says nothing.
    static void ListTutoFiles(const std::string& folder, std::vector<TutoFile>& files);

    // Sorts files by name, then path, and reads each into a Tutorial; the valid ones are
    // appended to tutorials. hasCategories tells whether any file holds a "category"; paramIds
    // gets the parameters of every "set" in reading order. Constants and parameter names come
    // from the builder's read context; a screen's preset must exist below presetsFolder or as
    // written. Every problem is logged on "gui" ("Tutorials - ...") and drops only its file.
    static void GetTutosAndParams(std::vector<TutoFile>& files, std::vector<Tutorial>& tutorials,
                                  bool& hasCategories, std::vector<int32_t>& paramIds, XMLReadContext& context,
                                  const std::string& presetsFolder);

    // One "set" element into the screen that follows it: its parameter values and signals.
    // Builder errors (a signal without "dest" or "slot") are thrown.
    static void ReadSetNode(Node* element, std::vector<int32_t>& paramIds, XMLReadContext& context, TutoScreen& screen);

    // The title the list shows for a tutorial name: "01_Intro_Part" is "Intro", "Filter_Basics"
    // is "Filter". A name that starts with a number and has nothing after it stays whole.
    static std::string GetTutoTitle(const std::string& name);

    // The tutorials' names grouped by category, groups in order of first appearance.
    static std::vector<CategoryGroup> GroupByCategory(const std::vector<Tutorial>& tutorials);

    // Whether an image path of a tutorial stays inside the tutorial images folder: relative,
    // no ".." piece ("\" read as "/").
    static bool IsInsideFolderPath(const std::string& path);

    // The category of a file without one, when no file before it had one.
    static constexpr const char* kDefaultCategory = "Main Panel";
    static constexpr const char* kRoutingHelp = "Routing Help";

private:
    template <std::size_t... K>
    static auto MakePreSignals(std::index_sequence<K...>)
        -> std::tuple<std::unique_ptr<DeclarativeUI::SignalOf<static_cast<DeclarativeUI::SignalType>(K)>>...>;
    using PreSignals = decltype(MakePreSignals(std::make_index_sequence<DeclarativeUI::kSignalTypeCount>()));

    template <DeclarativeUI::SignalType K, typename... Args>
    void EmitPreSignal(Args&&... args)
    {
        (*std::get<K>(mPreSignals))(std::forward<Args>(args)...);
    }
    template <std::size_t K>
    bool CreateSignalOfKind(const std::string& name);

    bool IsTolerant() const;
    template <typename T>
    T* FindWidget(const std::string& name) const;
    void BindWidgets();
    void OfferFirstStart();
    void SetAnimatorsStill(bool still);
    void ShowStep();
    void PlaceTextBox();

    std::vector<std::pair<const void*, std::function<void()>>> mGoingHooks;
    std::vector<Tutorial> mTutorials;
    bool mTutorialLoaded = false;
    std::string mTitle;
    std::vector<TutoScreen> mSteps;
    const TutoScreen* mCurrentStep = nullptr;
    uint64_t mCurrentStepNumber = 0;
    int32_t mCurrentIndex = -1;
    // Counts loads and closes, so a step's signals can tell the tutorial changed under them.
    uint64_t mTutorialChanges = 0;
    DeclarativeUI::UIBuilder* mBuilder; // not owned
    // The widgets, none until the GUI is loaded (or when missing under tolerance); not owned.
    TutoFocusComponent* mFocus = nullptr;
    DeclarativeUI::SmartComponent* mMainPanel = nullptr;
    // The text box's place in the document, unscaled; kept the first time a step moves it.
    bool mMainPanelHomeKnown = false;
    double mMainPanelHomeX = 0.0;
    double mMainPanelHomeY = 0.0;
    TutoListComponent* mList = nullptr;
    TutoTextDisplay* mTextDisplay = nullptr;
    DeclarativeUI::SmartComponent* mTitleWidget = nullptr;
    ZoomableComponent* mTextViewport = nullptr;
    std::vector<MultipleStepComponentAnimator*> mAnimators; // not owned
    Preset::IPresetManager* mPresetManager;                 // not owned
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int> mTutoLaunched;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mTutoLaunchedVoid;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mTutoClosedVoid;
    // The tour and its step, as the preset strip shows them; empty once the tour closes.
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_string> mTutoStepShown;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mTutoHelpLaunched;
    // One per signature kind, made when a send first needs it.
    PreSignals mPreSignals;
    std::string mTutorialsFolder;
    std::string mPresetsFolder;
    std::string mHostName;
    bool mHasCategories = false;
    bool mGuiLoaded = false;
};
}
