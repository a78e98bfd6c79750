#include "vezivarozedora/src/DeclarativeUI/FlexKeywords.h"

namespace Velmora::VeziVarozedOra::FlexKeywords
{
// The numbers follow juce::FlexBox's enumerations in declaration order; "space-evenly" (5) is
// beyond JUCE's justify-content values and is laid out by the container itself.
const KeywordTable kJustifyContent = {
    {"flex-start", 0}, {"flex-end", 1}, {"center", 2}, {"space-between", 3}, {"space-around", 4}, {"space-evenly", 5},
};
const KeywordTable kAlignContent = {
    {"stretch", 0}, {"flex-start", 1}, {"flex-end", 2}, {"center", 3}, {"space-between", 4}, {"space-around", 5},
};
const KeywordTable kAlignItemsValues = {
    {"stretch", 0},
    {"flex-start", 1},
    {"flex-end", 2},
    {"center", 3},
};
const KeywordTable kWrapValues = {
    {"no-wrap", 0},
    {"wrap", 1},
    {"wrapReverse", 2},
};
// The numbers follow juce::FlexItem::AlignSelf in declaration order.
const KeywordTable kAlignSelfValues = {
    {"auto-align", 0}, {"flex-start", 1}, {"flex-end", 2}, {"center", 3}, {"stretch", 4},
};
}
