#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

#include <cstdlib>
#include <memory>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
UIBuilder::UIBuilder() = default;

UIBuilder::~UIBuilder() = default;

void UIBuilder::UpdateResolution()
{
    if (mRootComponent == nullptr)
        return;
    const juce::Point<int> at = mRootComponent->getScreenPosition();
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        if (display.totalArea.contains(at))
            mDisplayScale = static_cast<float>(display.scale);
}

void UIBuilder::OpenDebugWindow()
{
    if (mDebugWindow == nullptr)
        mDebugWindow = std::make_unique<juce::DocumentWindow>("GUI debug", juce::Colours::darkgrey,
                                                              juce::DocumentWindow::closeButton);
    mDebugWindow->setBounds(100, 100, 500, 500);
    mDebugWindow->setVisible(true);
}

void UIBuilder::CloseDebugWindow()
{
    mDebugWindow.reset();
}

IParameterController* UIBuilder::CreateParameterController(int32_t, SmartComponent*, IViewControlled*)
{
    return nullptr;
}

bool UIBuilder::RebindParameterController(IParameterController*, int32_t)
{
    return false;
}

const UIBuilder::Node* UIBuilder::SelectParamConstantNode(const std::string& name, Node* constantNode)
{
    const ParametersAttributes attributes = ParametersAttributes::ReadParameterAttributes(constantNode, name, mContext);
    std::unique_ptr<IParameterController> controller(CreateParameterController(attributes.mId, nullptr, nullptr));
    if (controller == nullptr)
        VELMORA_THROW("No parameter controller for constant " + name);
    const int count = controller->GetNbDiscreteValues();
    const int index = controller->GetDiscreteIndex();
    const std::string paramName = controller->GetName();
    controller.reset();

    const Node* selected = nullptr;
    int children = 0;
    for (const Node* child = constantNode->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        if (child->first_attribute("val") == nullptr)
            VELMORA_THROW(xml_tools::MissingAttributeMessage("val"));
        if (children == index)
            selected = child;
        ++children;
    }
    if (children != count)
        VELMORA_THROW("Number of values node of constant " + name +
                      " doesn't match with nb of discrete values of param " + paramName + " : " +
                      std::to_string(children) + " vs " + std::to_string(count) + " ");
    return selected;
}

double UIBuilder::EvaluateParamConstant(const std::string& name, Node* constantNode,
                                        const XMLReadContext::NumericConstants& variables)
{
    const Node* selected = SelectParamConstantNode(name, constantNode);
    if (selected == nullptr)
        return 0.0;
    return ArithmeticExpression::evaluate(xml_tools::AttributeValue(selected->first_attribute("val")), variables);
}

std::string UIBuilder::SelectParamConstantText(const std::string& name, Node* constantNode,
                                               const XMLReadContext::NumericConstants&)
{
    const Node* selected = SelectParamConstantNode(name, constantNode);
    return selected != nullptr ? xml_tools::AttributeValue(selected->first_attribute("val")) : std::string();
}

void UIBuilder::LogBuildTimes() const
{
    for (const auto* table : {&mComponentBuildTimes, &mActionBuildTimes})
        for (const auto& [name, microseconds] : *table)
            CLog::GetInstance()->Log("timing", CLog::kInfo, "[", name, "] BuildUI Loading time : ",
                                     microseconds / 1000, " ms.");
}

void UIBuilder::ReportParseError(const std::string& parserError) const
{
    if (parserError != "expected element name")
        return;
    CLog::GetInstance()->LogWithSource(
        "gui", CLog::kError, __FILE__, __LINE__, "Velmora::VeziVarozedOra::DeclarativeUI::UIBuilder::BuildUI",
        " Error parsing the XML document, you might have too many closing brackets ", mGuiXmlPath);
}

bool UIBuilder::ReadResolutionPercent(const std::string& name, int& percent) const
{
    char* end = nullptr;
    const long value = ParseIntAttribute(name.c_str(), &end);
    if (end != name.c_str() && value > 0 && value <= 100000 && std::string(end) == "%")
    {
        percent = static_cast<int>(value);
        return true;
    }
    CLog::GetInstance()->LogWithSource("gui", CLog::kError, __FILE__, __LINE__,
                                       "Velmora::VeziVarozedOra::DeclarativeUI::UIBuilder::UpdateRootCompSize",
                                       "Resolution ", name, " Invalid name, should be of type 90% ");
    return false;
}

long UIBuilder::ParseIntAttribute(const char* text, char** end) const
{
    return std::strtol(text, end, 10);
}
}
