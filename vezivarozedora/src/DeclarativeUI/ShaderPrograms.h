#pragma once

#include <array>
#include <string>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
// One shader program of the GUI: its name and its GLSL sources (the OpenGL 2 compatibility
// language). Entry 0 is never compiled: choosing it switches programs off.
struct ShaderProgramSource
{
    std::string mName;
    std::string mVertex;
    std::string mFragment;
};

// The six programs, by the index the render context asks for: 1 and 2 a bloom blur along x
// and y (uniforms texture0, width or height, blurSize, bloom), 3 a texture copy (texture0), 4
// and 5 a normalised Gaussian along x and y (sourceTexture, sigma, glowMultiplier, width or
// height).
const std::array<ShaderProgramSource, 6>& GetShaderPrograms();
}
