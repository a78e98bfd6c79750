#pragma once

#include <string>

namespace SolvaneTest
{
// The editor's shared "MessagePopup" as a document lays it out: title, message and three
// buttons, at (50, 50), 300 x 150, hidden until opened.
inline std::string MessagePopupDocument()
{
    const std::string p = "MessagePopup";
    std::string text = "<message-popup title=\"" + p + "\" x=\"50\" y=\"50\" w=\"300\" h=\"150\" bg-color=\"FF2A2A30\" "
                       "hide=\"1\">"
                       "<button title=\"" + p + " Title\" x=\"0\" y=\"0\" w=\"300\" h=\"30\" monostable=\"1\" "
                       "bg-color=\"FF3A3A44\" text-color=\"FFFFFFFF\"/>"
                       "<label title=\"" + p + " Message\" x=\"10\" y=\"35\" w=\"280\" h=\"40\" text-multiline=\"1\" "
                       "text-color=\"FFE0E0E0\"/>";
    for (int i = 1; i <= 3; ++i)
        text += "<button title=\"" + p + " Buttons " + std::to_string(i) + "\" x=\"" + std::to_string(300 - 90 * i) +
                "\" y=\"115\" w=\"80\" h=\"25\" monostable=\"1\" bg-color=\"FF4A5A8A\" text-color=\"FFFFFFFF\"/>";
    return text + "</message-popup>";
}
}
