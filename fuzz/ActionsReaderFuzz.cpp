// The actions file reader on arbitrary files, then the actions it made at work: each of the
// parameters changes a few times, as a host or the GUI would change them.
#include "FuzzFolder.h"

#include "basictools/CException.h"
#include "basictools/Resources.h"
#include "wrapperlib/FakeParamManager.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/actions/ParamActionsReader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
using namespace Velmora::WrapperLib;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& folder = SolvaneFuzz::FuzzFolder("actions");
    const std::string path = folder + "/instrument_actions.xml";
    SolvaneFuzz::WriteInput(path, data, size);
    Velmora::Resources::GetInstance()->SetResourcesFolder(folder);

    // The parameter names the seed files use.
    SolvaneTest::FakeParamManager manager;
    const char* const floats[] = {"Cutoff", "CutoffMirror", "Attack", "Level", "Amount", "Depth"};
    const char* const lists[] = {"Mode", "Routing", "Switch1", "Switch2", "Shape", "Sel", "Filter Type"};
    std::vector<uint32_t> ids;
    uint32_t index = 0;
    for (const char* name : floats)
        ids.push_back(manager.AddFloat(ParamIds::MakeParamId(0, index++, true), name));
    for (const char* name : lists)
    {
        const uint32_t items = 2 + index % 3;
        ids.push_back(manager.AddFloat(ParamIds::MakeParamId(0, index++, true), name, items));
    }
    ids.push_back(manager.AddData(ParamIds::MakeParamId(0, index++, true), "Blob", 16));

    SlotParamActions actions;
    PolyLimiterSlots limiters;
    {
        ParamActionsReader reader(0, &manager, [&manager](const std::string& name) { return manager.Resolve(name); },
                                  actions);
        reader.SetPolyLimiters(&limiters);
        try
        {
            reader.ReadFile(path);
        }
        catch (const std::exception&)
        {
            // Refused files end here; what was made before the error stays and still runs.
        }
    }
    for (const float value : {0.0f, 0.37f, 1.0f, 0.5f})
    {
        for (const uint32_t id : ids)
        {
            if (manager.Descriptor(id).mDefaultValue.IsFloat())
            {
                try
                {
                    manager.Change(id, value, 0);
                }
                catch (const std::exception&)
                {
                    // An action may refuse a value; the fake manager throws for ids it lacks.
                }
            }
        }
    }
    return 0;
}
