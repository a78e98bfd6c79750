#pragma once

#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/DeclarativeUI/Signals.h"
#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/Tutorials/Tutorial.h"

#include <cstdint>
#include <memory>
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
}

// The tutorial player. So far its reading of the tutorial files, the naming and grouping the
// tutorial list shows, and the sending of a step's signals to the GUI's slots; the player
// itself (launching, steps, closing) comes on top.
class TutorialAction : public DeclarativeUI::Signals
{
public:
    // The builder gives the widgets and actions signals are sent to; not owned.
    explicit TutorialAction(DeclarativeUI::UIBuilder* builder);
    ~TutorialAction() override;

    // Sends one step signal: its value, split at "|", converted to the destination slot's
    // argument types, through a connection made for this one emission. False (logged on "gui")
    // when the destination or slot is unknown, the value does not fit the slot or a number is
    // bad. No connection is left behind, also when the slot throws.
    bool SendPreSignal(const TutoSignal& signal);
    // Creates the internal signal "__Internal_PreAction" + kind word on first demand.
    bool CreateSignal(const std::string& name);
    bool RegisterSignals(const std::string& name) override { return CreateSignal(name); }

    using Node = rapidxml::xml_node<char>;
    using CategoryGroup = std::pair<std::string, std::vector<std::string>>;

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

    // The category of a file without one, when no file before it had one.
    static constexpr const char* kDefaultCategory = "Main Panel";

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

    DeclarativeUI::UIBuilder* mBuilder;
    // One per signature kind, made when a send first needs it.
    PreSignals mPreSignals;
};
}
