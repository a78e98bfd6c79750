#pragma once

#include "DescriptionTestSupport.h"
#include "FakeParamManager.h"

#include "basictools/XMLReadContext.h"
#include "wrapperlib/src/actions/IParamAction.h"

#include <memory>
#include <string>

namespace SolvaneTest
{
// The resolver the plug-in object hands an action: names of the fake's parameters.
inline ParamNameResolver ResolverOf(const FakeParamManager& manager)
{
    return [&manager](const std::string& name) { return manager.Resolve(name); };
}

// One action element parsed for a Create call, with its read context.
struct ActionElement
{
    explicit ActionElement(const std::string& text) : snippet(text) {}
    xml_tools::Node* Root() const { return snippet.Root(); }
    XmlSnippet snippet;
    XMLReadContext context;
};

// An action made from the element the way the actions file reader makes it, with the fake's
// names and the element's context.
template <typename Action>
std::unique_ptr<Action> CreateAction(ActionElement& element, FakeParamManager& manager,
                                     const std::string& elementName)
{
    const ParamNameResolver resolver = ResolverOf(manager);
    return Action::Create({element.Root(), elementName, resolver, &manager, element.context});
}

inline FakeParamManager::Call Perform(uint32_t source, uint32_t id, float value)
{
    return {FakeParamManager::Call::Perform, source, id, value, {}};
}

inline FakeParamManager::Call Begin(uint32_t source, uint32_t id)
{
    return {FakeParamManager::Call::Begin, source, id, 0.f, {}};
}

inline FakeParamManager::Call End(uint32_t source, uint32_t id)
{
    return {FakeParamManager::Call::End, source, id, 0.f, {}};
}

// Prints a call when an expectation fails.
inline void PrintTo(const FakeParamManager::Call& call, std::ostream* os)
{
    static const char* kKinds[] = {"Begin", "Perform", "End"};
    *os << kKinds[call.kind] << "(source " << call.source << ", id " << call.id << ", " << call.value;
    if (!call.data.empty())
        *os << ", " << call.data.size() << " bytes";
    *os << ")";
}
}
