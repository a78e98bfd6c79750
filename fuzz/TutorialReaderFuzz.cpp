// The tutorial reader on an arbitrary file, read beside a valid tutorial: whatever the input
// holds, reading ends normally, and the valid file is always kept with its two steps. Then the
// editor's step record on every screen of the input: read, written back, read again, where
// only standard exceptions may end it.
#include "FuzzFolder.h"

#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/Tutorials/TutorialAction.h"
#include "vezivarozedora/src/Tutorials/tutoeditor/TutoStep.h"

#include "basictools/xml_tools.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using namespace Velmora::VeziVarozedOra;

constexpr const char* kValid = "<rootnode><set><multiple_params param=\"3\" title=\"x:0.5\"/></set>"
                               "<screen cond=\"next\" title=\"One\"/><screen cond=\"next\"/></rootnode>";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& folder = SolvaneFuzz::FuzzFolder("tutorials");
    SolvaneFuzz::EmptyFolder(folder);
    SolvaneFuzz::WriteInput(folder + "/00_Input.xml", data, size);
    std::ofstream(folder + "/99_Valid.xml") << kValid;

    XMLReadContext context;
    context.mTextConstants["$NAME"] = "Constant";
    context.mNumericConstants["SIZE"] = 10.0;
    context.mParamLookup = [](const std::string&, const std::string& name, bool&) {
        return DeclarativeUI::ParametersAttributes::ParseParamId(name);
    };
    std::vector<TutoFile> files;
    std::vector<Tutorial> tutorials;
    std::vector<int32_t> paramIds;
    bool hasCategories = false;
    TutorialAction::ListTutoFiles(folder, files);
    TutorialAction::GetTutosAndParams(files, tutorials, hasCategories, paramIds, context, folder);
    if (tutorials.empty() || tutorials.back().mName != "99_Valid" || tutorials.back().mScreens.size() != 2)
        std::abort();
    for (const auto& group : TutorialAction::GroupByCategory(tutorials))
        for (const std::string& name : group.second)
            (void)TutorialAction::GetTutoTitle(name);

    xml_tools::Document document;
    std::string buffer;
    try
    {
        if (xml_tools::Node* root = xml_tools::GetRootNode(folder + "/00_Input.xml", document, buffer))
        {
            int id = 0;
            for (xml_tools::Node* screen = root->first_node("screen"); screen != nullptr;
                 screen = screen->next_sibling("screen"))
            {
                TutoEditor::TutoStep step = TutoEditor::TutoStep::FromElement(id++, screen, nullptr);
                step.WriteToElement(document);
                const TutoEditor::TutoStep again = TutoEditor::TutoStep::FromElement(step.mId, screen, nullptr);
                if (again.mSignals != step.mSignals || again.mTexts.size() != step.mTexts.size())
                    std::abort();
            }
        }
    }
    catch (const std::exception&)
    {
        // Parse errors and the step reader's refusals.
    }
    return 0;
}
