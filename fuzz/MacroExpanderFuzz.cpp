// The macro expander of GUI and action documents on arbitrary documents: loops, conditions,
// scoped constants and replace arrays, nested as the input likes. Errors are expected; a crash,
// a hang or unbounded memory is not (the expander caps its repetitions).
#include "basictools/CException.h"
#include "basictools/XMLDocument.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace Velmora::VeziVarozedOra::DeclarativeUI;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    // The first byte chooses the expansion options.
    const std::uint32_t options = data[0] & (UIBuilderUtils::kNumericLoopVariables | UIBuilderUtils::kNoArray);
    try
    {
        XMLDocument document(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
        if (document.GetRootNode() == nullptr)
            return 0;
        XMLReadContext context;
        // Constants the seed documents declare for their replace arrays.
        context.mTextConstants = {{"ROW", "0"}, {"COL", "0"}, {"IDX", ""}, {"NAME", "x"}};
        context.mNumericConstants = {{"WIDTH", 300.0}, {"N", 4.0}};
        std::size_t seen = 0;
        UIBuilderUtils::ExpandArrayNodes(
            document.GetRootNode(), context, std::string(),
            [&](UIBuilderUtils::Node* node) {
                ++seen;
                // What a builder does with every element: read its attributes through the constants.
                for (const auto* attribute = node->first_attribute(); attribute; attribute = attribute->next_attribute())
                    (void)UIBuilderUtils::SubstituteConstants(attribute->value(), context.mTextConstants);
            },
            options);
    }
    catch (const Velmora::CException&)
    {
    }
    catch (const std::exception&)
    {
        // Number conversions of the expression reader.
    }
    return 0;
}
