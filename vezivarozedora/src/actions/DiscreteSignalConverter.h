#pragma once

#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/Signals.h"
#include "vezivarozedora/src/DeclarativeUI/Slots.h"

#include <string>
#include <vector>

#include <rapidxml.hpp>

namespace Velmora::VeziVarozedOra
{
// An action that turns an index into one value of a table read from its "child" elements and
// emits it on the output signal of its type: "StringChanged", "ColorChanged", "IntChanged",
// "StringIntChanged" or "IntIntChanged". The index arrives on the slot "Convert" (or, for every
// row, "ConvertVoid"). An index outside the table emits nothing. Message thread only.
class DiscreteSignalConverter : public DeclarativeUI::Signals,
                                public DeclarativeUI::Slots,
                                public DeclarativeUI::ISmartComponentListener
{
public:
    enum DiscreteType
    {
        kString = 0,
        kColor = 1,
        kInt = 2,
        kStringInt = 3,
        kIntInt = 4,
    };

    // One row of the table; an ignored row keeps its index and converts to nothing.
    struct Value
    {
        std::string mText;
        std::string mColour; // AARRGGBB, upper case
        int mInt1 = 0;
        int mInt2 = 0;
        bool mIgnored = false;
    };

    DiscreteSignalConverter(const std::string& actionName, DiscreteType type, std::vector<Value> values);
    ~DiscreteSignalConverter() override;

    // Reads "type" and the rows of element; every error is a CException.
    static void GetTypeAndChildrenInfo(const rapidxml::xml_node<char>* element, const std::string& actionName,
                                       const XMLReadContext& context, DiscreteType& type, std::vector<Value>& values);
    // The output signal of a type; CException for a type outside the five.
    static const char* GetSignalName(int type);

    // Connects a source's signal to "Convert" (void() signals to "ConvertVoid"). An unknown
    // signal name throws; a signature other than void(int) gives false.
    virtual bool ConnectInput(DeclarativeUI::Signals* source, const std::string& signalName);
    // Connects the output signal of the type to the named slot of target.
    virtual bool ConnectOutput(DeclarativeUI::Slots* target, const std::string& slotName);

    void Convert(int index);
    DiscreteType GetType() const { return mType; }
    const std::vector<Value>& GetValues() const { return mValues; }

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}

protected:
    // The parameter-bound converter fills an empty table from its parameter.
    std::vector<Value>& GetMutableValues() { return mValues; }
    // A pair built from two rows (the parameter pair of the parameter-bound converter).
    void EmitIntInt(int first, int second) { mIntIntChanged(first, second); }

private:
    DiscreteType mType;
    std::vector<Value> mValues;
    bool mConverting = false;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int_int> mIntIntChanged;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_string_int> mStringIntChanged;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_string> mStringChanged;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_string> mColorChanged;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int> mIntChanged;
};
}
