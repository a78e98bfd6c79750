#pragma once

#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterControllerGenerator.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <rapidxml.hpp>

namespace Velmora::VeziVarozedOra
{
class IMidiAssignmentManager;
}

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
class BaseView;
class ISmartComponentListener;
class Slots;
class SmartComponent;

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

    // Bit 1 strict parameter names, bit 2 record the used element names. The word also goes to
    // the root and every component built so far.
    void SetOptions(int options);
    int GetOptions() const { return mOptions; }

    // Builds the document at path under the root component. slotName is the instrument of a
    // further engine slot ("" for the main view); registerResources puts the document's
    // resources folder(s) at the head of the resource search list. True when every section
    // built; otherwise GetErrorText says why. Components attached before an error stay.
    virtual bool BuildUI(const std::string& path, const std::string& slotName, bool registerResources);

    // Lookups among what the build made; none when absent.
    SmartComponent* GetComponent(const std::string& name) const;
    ISmartComponentListener* GetAction(const std::string& name) const;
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
    std::map<std::string, int64_t> mComponentBuildTimes;
    std::map<std::string, int64_t> mActionBuildTimes;
    int64_t mConstantsLoadingTime = 0;

protected:
    // Hooks of the widget factory for names its table does not know. No slider views and no
    // custom components here.
    virtual bool CreateSlider(std::unique_ptr<SmartComponent>& component, Node* element, const std::string& elementName,
                              const std::string& componentName);
    virtual std::unique_ptr<SmartComponent> CreateCustomComponent(Node* element, const std::string& componentName);

    // The sections around the components. This builder does not read them yet: a present
    // section is logged as skipped and counts as built.
    virtual bool BuildConstantsAndMacrosNode(Node* element, bool withPredefined);
    virtual bool BuildResolutionsNode(Node* element);
    virtual bool BuildPredefinedStylesNode(Node* element);
    virtual bool BuildSharedComponentsNode(Node* element);
    virtual bool BuildActionsNode(Node* element);
    // An "xmlfile_component" element; refused here.
    virtual void BuildXMLFileComponentNode(SmartComponent* parent, int depth, Node* element);

    // PW, PH, PXB, PXE, PYB, PYE and FILL back to 0.
    void ResetParentConstants();

private:
    bool BuildDocument(const std::string& path);
    void RegisterResourceFolders(const std::string& path);
    void ReportBuildTimes() const;
    void FinishBuild();

    // The child selected by the parameter; null when the index lies beyond the children.
    const Node* SelectParamConstantNode(const std::string& name, Node* constantNode);

    std::string mErrorText;
    std::string mGuiXmlPath;
    std::string mSlotName;
    int mOptions = 0;
    Preset::IPresetManager* mPresetManager = nullptr;
    IMidiAssignmentManager* mMidiAssignmentManager = nullptr;
    BaseView* mBaseView = nullptr;
    SmartComponent* mRootComponent = nullptr;
    float mDisplayScale = 1.0f;
    std::unique_ptr<juce::DocumentWindow> mDebugWindow;
};
}
