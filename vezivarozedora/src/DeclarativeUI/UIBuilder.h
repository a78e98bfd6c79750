#pragma once

#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterControllerGenerator.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <rapidxml.hpp>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
class BaseView;
class SmartComponent;

// The builder of the GUI from its XML document, as far as the root views and the parameter-bound
// views use it so far: the outcome of the last build (error text, document path, the root it
// filled), the link back to the base view, the resolution update, the developer window, the
// constants that follow a parameter's discrete value, the build-time report, the hint on a broken
// document and the resolution name check. It makes the parameter controllers of the widgets it
// builds; the plug-in shell's builder supplies them, this one has none. Reading the document is
// not here yet. Message thread only.
class UIBuilder : public IParameterControllerGenerator
{
public:
    using Node = rapidxml::xml_node<char>;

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
    void SetRootComponent(SmartComponent* root) { mRootComponent = root; }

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
    Preset::IPresetManager* GetPresetManager() override { return nullptr; }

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

    // Reads a decimal integer; end gets the first character after it.
    virtual long ParseIntAttribute(const char* text, char** end) const;

    // The reading context of the build.
    XMLReadContext mContext;
    std::map<std::string, int64_t> mComponentBuildTimes;
    std::map<std::string, int64_t> mActionBuildTimes;

private:
    // The child selected by the parameter; null when the index lies beyond the children.
    const Node* SelectParamConstantNode(const std::string& name, Node* constantNode);

    std::string mErrorText;
    std::string mGuiXmlPath;
    BaseView* mBaseView = nullptr;
    SmartComponent* mRootComponent = nullptr;
    float mDisplayScale = 1.0f;
    std::unique_ptr<juce::DocumentWindow> mDebugWindow;
};
}
