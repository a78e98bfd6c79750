#pragma once

#include <rapidxml.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
class SmartComponent;
}

namespace Velmora::VeziVarozedOra::TutoEditor
{
// The only slots the editor assigns to a step's buttons.
enum class SignalSlotKind : int32_t
{
    SwitchOn = 1,
    SwitchOff = 2,
};

struct TutoText
{
    std::string mText;
    int32_t mStyle = 2;
};

// An integer rectangle of the editor, in displayed (scaled) pixels.
struct TutoStepZone
{
    int mX = 0;
    int mY = 0;
    int mW = 0;
    int mH = 0;
};

// The tutorial editor's record of one "screen" element of an open tutorial document. It edits
// its element in place: what the editor does not know (other attributes and children, "set"
// and "category" elements) is left as it is. Zones are kept scaled by the zone overlay's render
// scale. Reading errors are standard exceptions.
class TutoStep
{
public:
    using Node = rapidxml::xml_node<char>;
    using Document = rapidxml::xml_document<char>;

    // Reads a "screen" element; a legacy "text" attribute is taken out of the element and
    // becomes the first text. Throws std::out_of_range for a style or slot word it does not
    // know, std::invalid_argument / std::out_of_range for a zone number that is no int.
    static TutoStep FromElement(int id, Node* element, const DeclarativeUI::SmartComponent* zoneOverlay);
    // A new step with its new "screen" element, allocated in document; the caller inserts it.
    static TutoStep NewStep(int id, Document& document, const DeclarativeUI::SmartComponent* zoneOverlay);

    void SetPreset(const std::string& path, Document& document);
    // Writes the step back into its element; strings are allocated in document.
    void WriteToElement(Document& document);

    static const std::string& SlotName(SignalSlotKind kind);
    // Throws std::out_of_range for any other word than "SwitchOn" and "SwitchOff".
    static SignalSlotKind SlotKind(const std::string& name);

    int mId = 0;
    std::vector<std::string> mComponents;
    std::vector<std::string> mListeners;
    std::map<std::string, SignalSlotKind> mSignals;
    Node* mElement = nullptr;
    std::vector<TutoText> mTexts;
    const DeclarativeUI::SmartComponent* mZoneOverlay = nullptr;
    std::vector<TutoStepZone> mZones;
    std::string mTitle;
    std::string mPreset;

private:
    // 1 without an overlay.
    double RenderScale() const;
};
}
