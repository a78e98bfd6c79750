#pragma once

#include "basictools/XMLReadContext.h"
#include "basictools/xml_tools.h"
#include "wrapperlib/src/actions/IParamAction.h"
#include "wrapperlib/src/actions/PolyLimiter.h"
#include "wrapperlib/src/actions/SlotParamActions.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Velmora::WrapperLib
{
class IParamManager;
class InstrumentParamDescProxy;

// Reads one slot's actions file (the instrument name + "_actions.xml"): the children of its
// rootnode, macro-expanded, each made into an action by the factory table and kept in the
// slot's list; xmlfile_actions pulls in another actions file found through the resources.
class ParamActionsReader
{
public:
    ParamActionsReader(uint32_t slot, IParamManager* controller, ParamNameResolver resolver,
                       SlotParamActions& actions);

    // Where poly_limiter elements go: the limiter of the slot its slot_id names, unless that
    // slot has one already. Without it, a limiter is checked and dropped.
    void SetPolyLimiters(PolyLimiterSlots* limiters) { mPolyLimiters = limiters; }
    // The folder the reading context hands the factories (the resources folder).
    void SetBaseFolder(std::string folder) { mBaseFolder = std::move(folder); }
    // The instrument id of the slot, which decides whether a samples manager may be made.
    void SetInstrumentId(int32_t instrumentId) { mInstrumentId = instrumentId; }
    // The context the factories were given: base folder and slot set by ReadFile.
    const XMLReadContext& GetContext() const { return mContext; }

    // An empty path reads nothing; a slot above 2 is logged and reads nothing. Any failure is
    // logged on "description" ("[XML] Error on parse file <path> : <what>") and thrown again;
    // the actions made before it stay in the slot's list.
    void ReadFile(const std::string& path);

    // Expands the element's children and hands each to ReadAction.
    void ReadActionsNode(xml_tools::Node* element);
    // One element: an action of the factory table, a polyphony limiter, the engine cache, the
    // slot's samples manager or an included file; anything else throws "Unknown action: <name>".
    void ReadAction(xml_tools::Node* element);

    // Names of the slot's description -> their ids in that slot (0xFFFFFFFF when absent).
    static ParamNameResolver MakeSlotNameResolver(const InstrumentParamDescProxy& proxy, uint32_t slot);

    static constexpr uint32_t kSlotCount = 3;

private:
    void ReadIncludedFile(xml_tools::Node* element);

    uint32_t mSlot;
    IParamManager* mController; // not owned
    ParamNameResolver mResolver;
    SlotParamActions& mActions;
    PolyLimiterSlots* mPolyLimiters = nullptr; // not owned
    std::string mBaseFolder;
    int32_t mInstrumentId = -1; // none told: a samples manager is refused
    XMLReadContext mContext;
    std::vector<std::string> mOpenFiles; // included files being read, to refuse a cycle
};
}
