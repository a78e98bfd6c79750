#pragma once

// A large GUI document for timing the build: 30 panels of 49 labels each (1,500 components),
// half of the labels written out and half made by a for loop, each placed under the previous
// one by an expression, as real documents do.
#include <string>

namespace SolvaneTest
{
inline constexpr int kGeneratedPanels = 30;
inline constexpr int kGeneratedLabelsPerPanel = 49;
inline constexpr int kGeneratedComponents = kGeneratedPanels * (kGeneratedLabelsPerPanel + 1);
static_assert(kGeneratedComponents == 1500);

inline std::string GeneratedGuiDocument()
{
    std::string xml = "<rootnode><components x=\"0\" y=\"0\" w=\"1500\" h=\"1000\">";
    for (int p = 0; p < kGeneratedPanels; ++p)
    {
        const std::string panel = std::to_string(p);
        xml += "<smartcomponent title=\"panel" + panel + "\" x=\"(" + panel + "%6)*250\" y=\"(" + panel +
               "\\6)*200\" w=\"250\" h=\"200\" bg-color=\"0xFF202830\">";
        const int written = kGeneratedLabelsPerPanel / 2;
        for (int l = 0; l < written; ++l)
            xml += "<label title=\"p" + panel + "_l" + std::to_string(l) +
                   "\" x=\"2\" y=\"PYE+1\" w=\"PW-4\" h=\"3\" bg-color=\"0xFF80A0C0\"/>";
        xml += "<for src=\"K\" from=\"" + std::to_string(written) + "\" to=\"" +
               std::to_string(kGeneratedLabelsPerPanel - 1) + "\"><label title=\"p" + panel +
               "_lK\" x=\"2\" y=\"PYE+1\" w=\"PW-4\" h=\"3\"/></for>";
        xml += "</smartcomponent>";
    }
    return xml + "</components></rootnode>";
}
}
