#pragma once

#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterControllerGenerator.h"
#include "vezivarozedora/src/DeclarativeUI/IResolutionListener.h"
#include "vezivarozedora/src/DeclarativeUI/MidiAssignableTable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml.hpp>

namespace Velmora::WrapperLib
{
class ISamplesManager;
}

namespace Velmora::VeziVarozedOra
{
class IMidiAssignmentManager;
class MultiSampleMemory;
class SampleMissingPopup;
class ParamTooltipManager;
class TextTooltipManager;
}

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
class BaseView;
class IParameterController;
class ISmartComponentListener;
class Signals;
class Slots;
class SmartComponent;
class IViewControlled;
struct ParametersAttributes;

// The builder of one editor view from its GUI document: BuildUI reads the document's sections
// in a fixed order, makes every element of "components" into a widget through the widget
// factory (WidgetFactory, then the slider and custom hooks), attaches it under its parent and
// keeps it by name in the read context, then runs the finishing passes and reports the build
// times. The first error ends the build; BuildUI catches it, keeps its text and answers false.
// It makes the parameter controllers of the widgets it builds; the plug-in shell's builder
// supplies them and the parameter names, this one has neither. Message thread only.
class UIBuilder : public IParameterControllerGenerator
{
public:
    using Node = rapidxml::xml_node<char>;

    // Option bits (SetOptions).
    static constexpr int kOptionStrict = 1 << 1;
    static constexpr int kOptionRecordUsedComponents = 1 << 2;
    // The name the root component is kept under.
    static constexpr const char* kRootComponentName = "View Component";
    // The name the message area is kept under.
    static constexpr const char* kMessageAreaName = "Message Manager";

    // Without a MIDI assignment manager nothing is checked. Throws CException when the
    // manager's assignment tables are not 16 channels of 130 controllers.
    UIBuilder(Preset::IPresetManager* presetManager, IMidiAssignmentManager* midiAssignmentManager,
              SmartComponent* root, int slotIndex);
    UIBuilder();
    ~UIBuilder() override;
    UIBuilder(const UIBuilder&) = delete;
    UIBuilder& operator=(const UIBuilder&) = delete;

    // Empty when the last build succeeded.
    const std::string& GetErrorText() const { return mErrorText; }
    void SetErrorText(const std::string& text) { mErrorText = text; }
    const std::string& GetGuiXmlPath() const { return mGuiXmlPath; }
    void SetGuiXmlPath(const std::string& path) { mGuiXmlPath = path; }
    BaseView* GetBaseView() const { return mBaseView; }
    void SetBaseView(BaseView* view) { mBaseView = view; }
    SmartComponent* GetRootComponent() const { return mRootComponent; }
    // Also kept as "View Component" among the components.
    void SetRootComponent(SmartComponent* root);
    const std::string& GetSlotName() const { return mSlotName; }
    int GetSlotIndex() const { return mContext.mSlot; }
    IMidiAssignmentManager* GetMidiAssignmentManager() const { return mMidiAssignmentManager; }
    // For builders made without one (tools, tests); set before the build.
    void SetMidiAssignmentManager(IMidiAssignmentManager* manager) { mMidiAssignmentManager = manager; }
    // The widgets built so far that take part in MIDI learn.
    const MidiAssignableTable& GetMidiAssignables() const { return mMidiAssignables; }
    MidiAssignableTable& GetMidiAssignables() { return mMidiAssignables; }

    // Enters a bound widget in the table unless the table is none or the widget is there
    // already, and in the message area's parameter tooltips (none: no message area) unless its
    // element turns them off: every bound widget names its parameter under the pointer.
    static void RegisterMidiAssignable(SmartComponent* component, IViewControlled* view, MidiAssignableTable* table,
                                       const ParametersAttributes& record, ParamTooltipManager* tooltips);

    // Bit 1 strict parameter names, bit 2 record the used element names. The word also goes to
    // the root and every component built so far.
    void SetOptions(int options);
    int GetOptions() const { return mOptions; }

    // What the shell tells the builder of its host before a build, for the widgets: the maker's
    // standalone application, and the host's family code (the toolbar's menu names the zoom keys
    // for family 1).
    void SetStandaloneHost(bool on) { mStandaloneHost = on; }
    bool IsStandaloneHost() const { return mStandaloneHost; }
    void SetHostFamily(int32_t family) { mHostFamily = family; }
    int32_t GetHostFamily() const { return mHostFamily; }

    // Builds the document at path under the root component. slotName is the instrument of a
    // further engine slot ("" for the main view); registerResources puts the document's
    // resources folder(s) at the head of the resource search list. True when every section
    // built; otherwise GetErrorText says why. Components attached before an error stay.
    virtual bool BuildUI(const std::string& path, const std::string& slotName, bool registerResources);

    // Lookups among what the build made; none when absent.
    SmartComponent* GetComponent(const std::string& name) const;
    ISmartComponentListener* GetAction(const std::string& name) const;
    // The "layout" and "animated-layout" actions, in the order they were built.
    const std::vector<ISmartComponentListener*>& GetLayoutActions() const { return mLayoutActions; }
    // The slots of the component of that name, else of the action (which must have slots).
    Slots* GetSlotsOf(const std::string& name) const;
    // The component an attribute names (string constants applied). No attribute: none, or the
    // missing-attribute error when required; an unknown name throws.
    SmartComponent* GetComponentFromAttribute(const rapidxml::xml_attribute<char>* attribute,
                                              const std::string& attributeName, const std::string& elementName,
                                              bool required) const;

    // The widget factory: the registered row of the element name, else the slider hook, else
    // the custom hook; none when nobody knows the name.
    std::unique_ptr<SmartComponent> CreateComponent(Node* element, const std::string& elementName,
                                                    const std::string& componentName, bool& children);
    // Adds a built component as the parent's last child, reads its common attributes and keeps
    // it by name. On an error the component is neither attached nor kept.
    SmartComponent* AttachComponent(SmartComponent* parent, std::unique_ptr<SmartComponent> component, Node* element);
    // The component tree under an element; the macro elements among its children are
    // expanded first. Nested "components" add to the same parent, "params" are skipped.
    virtual bool BuildChildNodes(Node* element, SmartComponent* parent, int depth);
    virtual void BuildComponentNode(Node* element, SmartComponent* parent, int depth);
    // The used element names of this build, written beside the document when recording.
    void RecordUsedComponents();

    // Re-reads the scale of the display that shows the root.
    virtual void UpdateResolution();
    float GetDisplayScale() const { return mDisplayScale; }

    // The developer window: opened at (100, 100, 500, 500), kept until closed.
    void OpenDebugWindow();
    void CloseDebugWindow();
    juce::DocumentWindow* GetDebugWindow() const { return mDebugWindow.get(); }

    // A developer mode is on when "<program data>/Velmora/<mode>mode.txt" opens for reading.
    static bool ReadModeFile(const std::string& mode);
    // Moves the debug listener (debug flags follow it) or the builder-wide listener onto every
    // component registered now; the same listener again changes nothing.
    void SetDebugListener(ISmartComponentListener* listener);
    ISmartComponentListener* GetDebugListener() const { return mDebugListener; }
    void SetGlobalComponentListener(ISmartComponentListener* listener);
    ISmartComponentListener* GetGlobalComponentListener() const { return mGlobalListener; }
    // The "AboutPanel" and "searchbar" components; a missing one is logged.
    void OpenAboutBox();
    void FocusSearchBar();

    // ---- Samples ----
    // The samples manager of the builder's slot, which sample loaders load through; none (not
    // owned) for an instrument without samples.
    void SetSamplesManager(WrapperLib::ISamplesManager* manager) { mSamplesManager = manager; }
    WrapperLib::ISamplesManager* GetSamplesManager() const { return mSamplesManager; }

    // ---- Sample memories ----
    // The first memory made from "multi_sample_memory" whose index is the element's required
    // "memory-index"; none when no memory has it.
    MultiSampleMemory* FindMultiSampleMemory(const Node* element) const;
    // Made in creation order; kept for the editor's lifetime.
    const std::vector<std::shared_ptr<MultiSampleMemory>>& GetMultiSampleMemories() const { return mSampleMemories; }

    // ---- Resolutions ----
    // Applies a listed resolution: the parameter, the image size folder, the root's size and
    // scale, then the listeners. An unlisted name is logged and gives the last size.
    virtual void SetResolution(const std::string& name);
    virtual void UpdateRootCompSize();
    virtual void UpdateImageSizeFolder();
    bool SelectNextResolution();
    bool SelectPreviousResolution();
    // The listed resolution whose size is nearest to width x height, applied unless it is the
    // current one; true when it changed.
    bool SelectResolutionNearest(int width, int height);
    // The first size when the editor opens: the stored one if it fits the work area, else the
    // largest that fits.
    void SelectResolutionForScreen(int availableWidth, int availableHeight, float displayScale);
    void AddResolutionListener(IResolutionListener* listener) { mResolutionListeners.push_back(listener); }
    void RemoveResolutionListener(IResolutionListener* listener) { mResolutionListeners.remove(listener); }
    // The display scale UpdateImageSizeFolder uses; by default that of the display that shows
    // the root, none when no display contains it.
    virtual bool GetRootDisplayScale(double& scale) const;

    // ---- Actions and connections ----
    // The action factory: the registered row of the element name, else CreateCustomAction.
    std::unique_ptr<ISmartComponentListener> CreateAction(Node* element, const std::string& elementName,
                                                          const std::string& actionName);
    bool Connect(Node* element);
    bool MultiConnect(Node* element);
    // The pages of a tabbed group from the element's "controller" children, then the first
    // page its "default" child names, then the parameter check under the strict option.
    // Nothing for an action that is no tabbed group (the tabbed groups' rows read them).
    void ReadTabbedGroupPages(ISmartComponentListener* action, Node* element, const std::string& actionName);
    // The signals or slots a name stands for: the component of that name, else the action's;
    // none when neither has them.
    Signals* FindSignalSource(const std::string& name) const;
    Slots* FindSlotTarget(const std::string& name) const;
    static bool IsMainViewOnlySource(const std::string& name);
    // Under tolerance the tutorial player accepts missing tutorial widgets and a "tuto_action"
    // without a parameter (documents and tools that show a part of the editor).
    void SetTolerant(bool on) { mTolerant = on; }
    bool IsTolerant() const { return mTolerant; }
    // Owned by the builder; none when no "tuto_action" made one.
    ISmartComponentListener* GetTutorialAction() const { return mTutorialAction; }
    // The last "tuto_zones_selection" made (the tutorial editor's zone tool); none when none is
    // left.
    SmartComponent* GetZoneSelection() const;
    void SetZoneSelection(SmartComponent* selection);
    // The last "sample-missing-popup" made, which the plug-in shell hands the samples managers;
    // none when none is left.
    SampleMissingPopup* GetSampleMissingPopup() const;
    // The popup and the component it is, whose deletion the builder watches.
    void SetSampleMissingPopup(SampleMissingPopup* popup, juce::Component* component);

    // ---- Styles and sub-documents ----
    void AddPredefinedStyle(Node* element);
    void BuildPredefinedStylesArray(Node* element);
    void LoadPredefinedStylesFile(Node* element);
    void RemovePredefinedStyle(Node* element);
    // Another document's "constants" and "resolutions".
    void LoadConstantsFile(Node* element);
    // The value of a "param" driven constant.
    double GetDoubleConstantFromParam(Node* element, const std::string& name);
    std::string GetStringConstantFromParam(Node* element, const std::string& name);

    // Without a plug-in shell there is no parameter to control: no controller, no rebinding.
    IParameterController* CreateParameterController(int32_t paramId, SmartComponent* owner,
                                                    IViewControlled* view) override;
    bool RebindParameterController(IParameterController* controller, int32_t paramId) override;
    Preset::IPresetManager* GetPresetManager() override { return mPresetManager; }

    // The "val" of the child at the named parameter's current discrete index, evaluated over
    // the variables. Throws when a child has no "val" or the children do not match the
    // parameter's item count.
    double EvaluateParamConstant(const std::string& name, Node* constantNode,
                                 const XMLReadContext::NumericConstants& variables);
    // The same, the raw text.
    std::string SelectParamConstantText(const std::string& name, Node* constantNode,
                                        const XMLReadContext::NumericConstants& variables);

    // One "timing" line per entry of both tables (name -> microseconds), in name order.
    void LogBuildTimes() const;
    // The hint for a document with one closing bracket too many, before its parse error goes on.
    void ReportParseError(const std::string& parserError) const;
    // The percentage a resolution name such as "90%" stands for; an error is logged for any
    // other name.
    bool ReadResolutionPercent(const std::string& name, int& percent) const;

    // The parameter lookup of the read context: here the name read as a decimal integer
    // (std::invalid_argument when it does not begin with one); the shell's builder looks names
    // up among the instrument's parameters and answers -1 for unknown ones.
    virtual int32_t ParseIntAttribute(const std::string& componentName, const std::string& paramName, bool& internal);

    // The reading context of the build.
    XMLReadContext mContext;
    MidiAssignableTable mMidiAssignables;
    std::map<std::string, int64_t> mComponentBuildTimes;
    std::map<std::string, int64_t> mActionBuildTimes;
    int64_t mConstantsLoadingTime = 0;

protected:
    // Hooks of the widget factory for names its table does not know. The slider hook makes
    // "slider" and the slider view names through the builder's hooks (the table claims those
    // names first, the same way); no custom components here.
    virtual bool CreateSlider(std::unique_ptr<SmartComponent>& component, Node* element, const std::string& elementName,
                              const std::string& componentName);
    virtual std::unique_ptr<SmartComponent> CreateCustomComponent(Node* element, const std::string& componentName);

    // The sections around the components.
    virtual bool BuildConstantsAndMacrosNode(Node* element, bool withPredefined);
    virtual bool BuildResolutionsNode(Node* element);
    virtual bool BuildPredefinedStylesNode(Node* element);
    virtual bool BuildSharedComponentsNode(Node* element);
    virtual bool BuildActionsNode(Node* element);
    // An "xmlfile_component" element: a sub-document built at that place.
    virtual void BuildXMLFileComponentNode(SmartComponent* parent, int depth, Node* element);
    // Shared components and actions the base builder does not know: accepted and ignored /
    // none.
    virtual bool BuildCustomSharedComponent(Node* element);
    // The message area of a "messagemanager" element, made through the builder's hooks; without
    // them none, and the element is skipped with a warning.
    virtual std::unique_ptr<SmartComponent> CreateMessageArea(Node* element);
    virtual std::unique_ptr<ISmartComponentListener> CreateCustomAction(Node* element, const std::string& actionName);

    // PW, PH, PXB, PXE, PYB, PYE and FILL back to 0.
    void ResetParentConstants();

private:
    bool BuildDocument(const std::string& path);
    // A "multi_sample_memory" element: its memory joins the list.
    void BuildMultiSampleMemory(Node* element);
    // A "messagemanager" element: false when there is no message area to make.
    bool BuildMessageArea(Node* element);
    // Deletes the message area and the tooltip managers made by the shared components.
    void ReleaseSharedComponents();
    void RegisterResourceFolders(const std::string& path);
    void ReportBuildTimes() const;
    void FinishBuild();

    // The child selected by the parameter; null when the index lies beyond the children.
    const Node* SelectParamConstantNode(const std::string& name, Node* constantNode);

    // Connects signalName of source to slotName of target through SignalConnector.
    static bool ConnectNamed(Signals* source, const std::string& signalName, Slots* target,
                             const std::string& slotName);
    // The cached controller of the resolution parameter; none without one.
    IParameterController* GetResolutionController();
    // The index of the current resolution, -1 when unlisted.
    int FindCurrentResolution() const;
    // Moves a listener across every registered component; the debug flags go with it when asked.
    void MoveListener(ISmartComponentListener*& current, ISmartComponentListener* listener, bool debugFlags);

    // A document kept alive with its text while its elements are in use.
    struct OwnedDocument
    {
        rapidxml::xml_document<char> mDocument;
        std::string mText;
    };
    OwnedDocument& NewDocument();
    // Documents that include one another (or themselves) would recurse without end: the
    // nesting of sub-documents is bounded.
    static constexpr int kMaxSubDocumentDepth = 32;
    // And their number per build, against documents that include one another many times over.
    static constexpr int kMaxSubDocuments = 4096;
    int mSubDocumentCount = 0;
    int mSubDocumentDepth = 0;
    // Counts one level of sub-document while it is read; throws beyond the bound.
    class SubDocumentScope
    {
    public:
        SubDocumentScope(UIBuilder& builder, const std::string& path);
        ~SubDocumentScope() { --mBuilder.mSubDocumentDepth; }
        SubDocumentScope(const SubDocumentScope&) = delete;
        SubDocumentScope& operator=(const SubDocumentScope&) = delete;

    private:
        UIBuilder& mBuilder;
    };

    std::string mErrorText;
    std::string mGuiXmlPath;
    std::string mSlotName;
    int mOptions = 0;
    bool mStandaloneHost = false;
    int32_t mHostFamily = 0;
    bool mTolerant = false;
    Preset::IPresetManager* mPresetManager = nullptr;
    IMidiAssignmentManager* mMidiAssignmentManager = nullptr;
    BaseView* mBaseView = nullptr;
    SmartComponent* mRootComponent = nullptr;
    float mDisplayScale = 1.0f;
    std::unique_ptr<juce::DocumentWindow> mDebugWindow;
    ISmartComponentListener* mDebugListener = nullptr;
    ISmartComponentListener* mGlobalListener = nullptr;

    std::unique_ptr<IParameterController> mResolutionController;
    std::list<IResolutionListener*> mResolutionListeners;
    bool mSettingResolution = false;
    bool mSizeFolderSwitching = true;

    // The shared components: the message area (kept out of the component tree until the
    // components are built when it names a parent) and the tooltip managers over it.
    std::unique_ptr<SmartComponent> mMessageArea;
    std::string mMessageAreaParent;
    // Made by the builder's hooks, which know their classes.
    std::shared_ptr<ParamTooltipManager> mParamTooltipManager;
    std::shared_ptr<TextTooltipManager> mTextTooltipManager;

    std::vector<std::shared_ptr<MultiSampleMemory>> mSampleMemories;
    // The "memory-index" of each memory, in the same order.
    std::vector<int> mSampleMemoryIndices;
    WrapperLib::ISamplesManager* mSamplesManager = nullptr; // not owned

    // Actions by creation order; deleted in reverse at destruction.
    std::vector<std::unique_ptr<ISmartComponentListener>> mOwnedActions;
    std::vector<ISmartComponentListener*> mLayoutActions; // owned above
    ISmartComponentListener* mTutorialAction = nullptr;
    juce::Component::SafePointer<juce::Component> mZoneSelection;
    juce::Component::SafePointer<juce::Component> mSampleMissingPopup;
    SampleMissingPopup* mSampleMissingPopupView = nullptr; // valid while mSampleMissingPopup is
    // Sub-documents of "predef-xml-file" and the clones of styles, "for" and "array" elements.
    std::vector<std::unique_ptr<OwnedDocument>> mDocuments;

    // Resolution listeners that may outlive the builder (or go first) leave its list through this.
    JUCE_DECLARE_WEAK_REFERENCEABLE(UIBuilder)
};
}
