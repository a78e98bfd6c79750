#include "vezivarozedora/src/Tutorials/tutoeditor/TutoStep.h"

#include "basictools/StringSplit.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "basictools/TextNumbers.h"
#include "vezivarozedora/src/Tutorials/Tutorial.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

namespace Velmora::VeziVarozedOra::TutoEditor
{
namespace
{
// What std::unordered_map::at says elsewhere for a missing key.
constexpr const char* kUnknownKey = "invalid unordered_map<K, T> key";

std::string JoinNames(const std::vector<std::string>& names)
{
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : ";") + names[i];
    return text;
}

const char* Keep(TutoStep::Document& document, const std::string& text)
{
    return document.allocate_string(text.c_str(), text.size() + 1);
}

rapidxml::xml_attribute<char>* FindAttribute(const TutoStep::Node* node, std::string_view name)
{
    return node->first_attribute(name.data(), name.size());
}

void RemoveAttribute(TutoStep::Node* node, std::string_view name)
{
    while (auto* attribute = FindAttribute(node, name))
        node->remove_attribute(attribute);
}

void RemoveChildren(TutoStep::Node* node, std::string_view name)
{
    for (TutoStep::Node* child = node->first_node(); child != nullptr;)
    {
        TutoStep::Node* next = child->next_sibling();
        if (child->type() == rapidxml::node_element && xml_tools::IsNamed(child, name))
            node->remove_node(child);
        child = next;
    }
}

void AppendAttribute(TutoStep::Document& document, TutoStep::Node* node, const char* name, const std::string& value)
{
    node->append_attribute(document.allocate_attribute(name, Keep(document, value)));
}

// Sets a present attribute (also to an empty text); creates a missing one only for a non-empty
// text, before "text" when there is one.
void WriteNameList(TutoStep::Document& document, TutoStep::Node* node, const char* name, const std::string& value)
{
    if (auto* attribute = FindAttribute(node, name))
    {
        attribute->value(Keep(document, value));
        return;
    }
    if (value.empty())
        return;
    auto* attribute = document.allocate_attribute(name, Keep(document, value));
    if (auto* text = FindAttribute(node, "text"))
        node->insert_attribute(text, attribute);
    else
        node->append_attribute(attribute);
}

int32_t StyleNumber(const std::string& word)
{
    if (const auto number = FindTutoTextStyle(word))
        return *number;
    throw std::out_of_range(kUnknownKey);
}

const std::string& StyleWord(int32_t style)
{
    static const std::vector<std::string> words(kTutoTextStyleWords.begin(), kTutoTextStyleWords.end());
    if (style < 0 || static_cast<std::size_t>(style) >= words.size())
        throw std::out_of_range(kUnknownKey);
    return words[static_cast<std::size_t>(style)];
}
}

const std::string& TutoStep::SlotName(SignalSlotKind kind)
{
    static const std::string on = "SwitchOn";
    static const std::string off = "SwitchOff";
    return kind == SignalSlotKind::SwitchOn ? on : off;
}

SignalSlotKind TutoStep::SlotKind(const std::string& name)
{
    static const std::unordered_map<std::string, SignalSlotKind> kinds = {{"SwitchOn", SignalSlotKind::SwitchOn},
                                                                          {"SwitchOff", SignalSlotKind::SwitchOff}};
    const auto found = kinds.find(name);
    if (found == kinds.end())
        throw std::out_of_range(kUnknownKey);
    return found->second;
}

double TutoStep::RenderScale() const
{
    const double scale = mZoneOverlay != nullptr ? static_cast<double>(mZoneOverlay->GetRenderScale()) : 1.0;
    // A scale that cannot be inverted leaves coordinates as they are.
    return std::isfinite(scale) && scale > 0.0 ? scale : 1.0;
}

TutoStep TutoStep::FromElement(int id, Node* element, const DeclarativeUI::SmartComponent* zoneOverlay)
{
    TutoStep step;
    step.mId = id;
    step.mElement = element;
    step.mZoneOverlay = zoneOverlay;
    step.mListeners =
        StringSplit::Split(xml_tools::OptionalAttribute(element, "listeners").value_or(""), ';', StringSplit::kSkipEmpty);
    step.mComponents =
        StringSplit::Split(xml_tools::OptionalAttribute(element, "components").value_or(""), ';', StringSplit::kSkipEmpty);
    if (const auto focus = xml_tools::OptionalAttribute(element, "focus"))
    {
        const auto cond = xml_tools::OptionalAttribute(element, "cond");
        std::vector<std::string>* target = !cond ? &step.mComponents : (cond->empty() ? nullptr : &step.mListeners);
        if (target != nullptr)
            for (std::string& name : StringSplit::Split(*focus, ';', StringSplit::kSkipEmpty))
                target->push_back(std::move(name));
    }
    if (const auto text = xml_tools::OptionalAttribute(element, "text"))
    {
        step.mTexts.push_back({*text, static_cast<int32_t>(TutoTextStyle::Body)});
        RemoveAttribute(element, "text");
    }
    step.mTitle = xml_tools::OptionalAttribute(element, "title").value_or("");
    step.mPreset = xml_tools::OptionalAttribute(element, "preset").value_or("");

    const double scale = step.RenderScale();
    xml_tools::ForEachChildElement(element, [&](Node* child) {
        if (xml_tools::IsNamed(child, "body"))
        {
            const auto style = xml_tools::OptionalAttribute(child, "style");
            if (!style)
                return;
            const int32_t number = StyleNumber(*style);
            const char* attribute = number == static_cast<int32_t>(TutoTextStyle::Image) ? "path" : "text";
            if (const auto value = xml_tools::OptionalAttribute(child, attribute))
                step.mTexts.push_back({*value, number});
        }
        else if (xml_tools::IsNamed(child, "zone"))
        {
            const auto x = xml_tools::OptionalAttribute(child, "x");
            const auto y = xml_tools::OptionalAttribute(child, "y");
            const auto w = xml_tools::OptionalAttribute(child, "w");
            const auto h = xml_tools::OptionalAttribute(child, "h");
            if (!x || !y || !w || !h)
                return;
            const double left = StringToInt(*x);
            const double top = StringToInt(*y);
            const double right = left + StringToInt(*w);
            const double bottom = top + StringToInt(*h);
            // The smallest integer rectangle holding the scaled one.
            const double l = std::floor(left * scale);
            const double t = std::floor(top * scale);
            const double r = std::ceil(right * scale);
            const double b = std::ceil(bottom * scale);
            step.mZones.push_back({DeclarativeUI::UIBuilderUtils::TruncateToInt(l), DeclarativeUI::UIBuilderUtils::TruncateToInt(t),
                                   DeclarativeUI::UIBuilderUtils::TruncateToInt(r - l),
                                   DeclarativeUI::UIBuilderUtils::TruncateToInt(b - t)});
        }
        else if (xml_tools::IsNamed(child, "signal"))
        {
            const auto dest = xml_tools::OptionalAttribute(child, "dest");
            const auto slot = xml_tools::OptionalAttribute(child, "slot");
            if (dest && slot)
                step.mSignals[*dest] = SlotKind(*slot);
        }
    });
    return step;
}

TutoStep TutoStep::NewStep(int id, Document& document, const DeclarativeUI::SmartComponent* zoneOverlay)
{
    TutoStep step;
    step.mId = id;
    step.mZoneOverlay = zoneOverlay;
    step.mTitle = "No Title";
    step.mElement = document.allocate_node(rapidxml::node_element, "screen");
    AppendAttribute(document, step.mElement, "cond", "next");
    AppendAttribute(document, step.mElement, "components", "");
    AppendAttribute(document, step.mElement, "title", step.mTitle);
    return step;
}

void TutoStep::SetPreset(const std::string& path, Document& document)
{
    mPreset = path;
    if (mElement == nullptr)
        return;
    if (auto* attribute = FindAttribute(mElement, "preset"))
        attribute->value(Keep(document, path));
    else if (!path.empty())
        AppendAttribute(document, mElement, "preset", path);
}

void TutoStep::WriteToElement(Document& document)
{
    if (mElement == nullptr)
        return;
    RemoveAttribute(mElement, "focus");
    WriteNameList(document, mElement, "components", JoinNames(mComponents));
    WriteNameList(document, mElement, "listeners", JoinNames(mListeners));

    RemoveChildren(mElement, "signal");
    for (const auto& [dest, kind] : mSignals)
    {
        Node* signal = document.allocate_node(rapidxml::node_element, "signal");
        AppendAttribute(document, signal, "dest", dest);
        AppendAttribute(document, signal, "slot", SlotName(kind));
        AppendAttribute(document, signal, "value", "1");
        mElement->append_node(signal);
    }

    RemoveChildren(mElement, "body");
    for (const TutoText& text : mTexts)
    {
        Node* body = document.allocate_node(rapidxml::node_element, "body");
        AppendAttribute(document, body, text.mStyle == static_cast<int32_t>(TutoTextStyle::Image) ? "path" : "text",
                        text.mText);
        AppendAttribute(document, body, "style", StyleWord(text.mStyle));
        mElement->append_node(body);
    }

    RemoveChildren(mElement, "zone");
    const double inverse = 1.0 / RenderScale();
    for (const TutoStepZone& zone : mZones)
    {
        Node* node = document.allocate_node(rapidxml::node_element, "zone");
        AppendAttribute(document, node, "x", std::to_string(static_cast<long long>(std::trunc(zone.mX * inverse))));
        AppendAttribute(document, node, "y", std::to_string(static_cast<long long>(std::trunc(zone.mY * inverse))));
        AppendAttribute(document, node, "w", std::to_string(static_cast<long long>(std::trunc(zone.mW * inverse))));
        AppendAttribute(document, node, "h", std::to_string(static_cast<long long>(std::trunc(zone.mH * inverse))));
        mElement->append_node(node);
    }
}
}
