/*
 * Static helpers assemble the GUI document as text, and a fixture writes it to a temporary file,
 * has the builder read it and hands back the cable manager. Tests can pass the standard document
 * or replace pieces of it first, since the same helpers yield the exact substrings to look for.
 * The fake generator is shared: it holds the parameters the manager works on, and the undo wrapper
 * notes into it. The constructor fills in parameters, preset manager and root before a document is
 * built.
 */
#pragma once

// A patch area built from a GUI document by the builder: a 400 x 300 "Patch" manager with
// three inputs (parameters 1 to 3, four values "None", "LFO", "Env", "Velocity", none-index
// 0) along the bottom and the four outputs along the top, the last three coloured, and the
// trailing "PresetLoading" parameter 9. Undo transactions and parameter writes land in one
// log, in the order they happen.
#include "FakeUndoSystem.h"
#include "ParamControllerFakes.h"
#include "common/FileBytes.h"
#include "common/TempDir.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/widgets/CableManager.h"

#include <string>
#include <vector>

namespace SolvaneTest
{
// Each override runs the base first and then notes the call. Only the name reaches the log, so the
// reverse and cancel flags cannot be checked there.
class LoggedUndo : public FakeUndoSystem
{
public:
    explicit LoggedUndo(FakeGenerator& generator) : mGenerator(generator) {}
    void BeginTransaction(const std::string& name, bool reverse) override
    {
        FakeUndoSystem::BeginTransaction(name, reverse);
        mGenerator.Note("undo-begin", 0, name);
    }
    void EndTransaction(bool cancel) override
    {
        FakeUndoSystem::EndTransaction(cancel);
        mGenerator.Note("undo-end", 0, "");
    }

private:
    // Held by reference, so the generator must outlive this object.
    FakeGenerator& mGenerator;
};

class LoggedUndoPresets : public Velmora::VeziVarozedOra::Preset::IPresetManager
{
public:
    explicit LoggedUndoPresets(FakeGenerator& generator) : mUndo(generator) {}
    // The pointer is to a member, valid only as long as this object lives.
    Velmora::WrapperLib::IUndoSystem* GetUndoSystem() override { return &mUndo; }
    LoggedUndo mUndo;
};

struct PatchArea
{
    static constexpr int kInputY = 240;
    static constexpr int kOutputY = 30;

    // Jacks stand 80 apart: input 3 is at x 200, its centre at (210, 250). The extra text follows
    // the last attribute directly, so it must begin with a space.
    static std::string Input(int i, const std::string& extra = "")
    {
        return "<cableinput title=\"Patch In " + std::to_string(i) + "\" param=\"" + std::to_string(i) + "\" x=\"" +
               std::to_string(40 + 80 * (i - 1)) + "\" y=\"" + std::to_string(kInputY) +
               "\" w=\"20\" h=\"20\" bg-color=\"0xFF303030\" border-color=\"0xFFFFFF00\" border-thickness=\"2\" none-index=\"0\"" + extra +
               "/>";
    }
    // Outputs stand 100 apart: output 3 is at x 240, its centre at (250, 40). An empty colour
    // leaves the cable-color attribute out altogether.
    static std::string Output(int j, const std::string& target, const std::string& colour,
                              const std::string& element = "cableoutput")
    {
        return "<" + element + " title=\"Patch Out " + std::to_string(j) + "\" out-target=\"" + target + "\" x=\"" +
               std::to_string(40 + 100 * (j - 1)) + "\" y=\"" + std::to_string(kOutputY) +
               "\" w=\"20\" h=\"20\" bg-color=\"0xFF505050\" border-color=\"0xFFFFFF00\" border-thickness=\"2\"" +
               (colour.empty() ? std::string() : " cable-color=\"" + colour + "\"") + "/>";
    }
    // Output targets must be value names of the parameters; they follow the order None, LFO, Env,
    // Velocity, so output j stands for value index j - 1.
    static std::string Jacks()
    {
        return Input(1) + Input(2, " bypass-index=\"3\"") + Input(3) + Output(1, "None", "") +
               Output(2, "LFO", "0xFFE04040") + Output(3, "Env", "0xFF40C040") + Output(4, "Velocity", "0xFF4060E0");
    }
    // PresetLoading has to stay last, as the manager rejects an additional parameter anywhere
    // else.
    static std::string Params(bool presetLoading = true)
    {
        return "<multiple_params param=\"1\"/><multiple_params param=\"2\"/><multiple_params param=\"3\"/>" +
               std::string(presetLoading ? "<multiple_params param=\"9\" title=\"PresetLoading\"/>" : "");
    }
    // Input orders count inputs from 0, output orders count values, so "3" is Velocity. The
    // doubled underscore in "1__2" is deliberate: it must read as one separator, giving LFO and
    // Env.
    static std::string Menus()
    {
        return "<input-submenu title=\"Voices\" display-order=\"0_1\"/><input-submenu title=\"Global\" "
               "display-order=\"2\"/><output-submenu title=\"Modulators\" display-order=\"1__2\"/>"
               "<output-submenu title=\"Keys\" display-order=\"3\"/>";
    }
    static std::string Document(const std::string& managerAttributes, const std::string& children)
    {
        return "<rootnode><components x=\"0\" y=\"0\" w=\"400\" h=\"300\" bg-color=\"0xFF181C24\">"
               "<cablemanager title=\"Patch\" x=\"0\" y=\"0\" w=\"400\" h=\"300\" " +
               managerAttributes + ">" + children + "</cablemanager></components></rootnode>";
    }
    // Extra manager attributes need a leading space here too.
    static std::string Standard(const std::string& extra = "")
    {
        return Document("nb-inputs=\"3\" nb-outputs=\"4\" none-index=\"0\"" + extra, Params() + Menus() + Jacks());
    }

    PatchArea() : presets(generator), builder(generator)
    {
        builder.mPresetManager = &presets;
        builder.SetRootComponent(&root);
        for (int id = 1; id <= 3; ++id)
        {
            FakeParam& p = generator.mParams[id];
            // This assignment replaces the whole parameter, so the names and the echo flag are set
            // after it.
            p = FakeParam(0.0f, 4, 0.0, "Dest " + std::to_string(id));
            p.mValueNames = {"None", "LFO", "Env", "Velocity"};
            p.mEchoToView = true;
        }
        generator.mParams[9] = FakeParam(0.0f, 2, 0.0, "Loading");
    }

    // Builds the document; the manager, or null with the builder's error.
    Velmora::VeziVarozedOra::CableManager* Build(const std::string& document)
    {
        const std::string path = (temp / "Patch_gui.xml").string();
        WriteBytes(path, document);
        // On failure the member manager keeps its earlier value; only the returned pointer tells
        // of the error.
        if (!builder.BuildUI(path, "", false))
            return nullptr;
        manager = dynamic_cast<Velmora::VeziVarozedOra::CableManager*>(builder.GetComponent("Patch"));
        return manager;
    }
    // Takes the name without the manager's title: "In 1" finds "Patch In 1".
    Velmora::VeziVarozedOra::DeclarativeUI::SmartComponent* Jack(const std::string& name) const
    {
        return builder.GetComponent("Patch " + name);
    }
    // Normalized value of index v of a four-valued parameter.
    static float Value(int v) { return static_cast<float>(v) / 3.0f; }

    // Declaration order matters: presets and builder are constructed from the generator, so it
    // comes before them and is destroyed after them.
    TempDir temp;
    FakeGenerator generator;
    LoggedUndoPresets presets;
    Velmora::VeziVarozedOra::DeclarativeUI::SmartComponent root{"View Component"};
    FakeBuilder builder;
    Velmora::VeziVarozedOra::CableManager* manager = nullptr;
};
}
