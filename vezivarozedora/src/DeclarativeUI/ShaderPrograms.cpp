/*
 * Assembles the GUI's GLSL sources into one fixed table. The two blur generators paste a size
 * uniform's name and a sampling expression into a shared body, giving one fragment shader per
 * axis, so a two-dimensional blur needs both passes.
 */
#include "vezivarozedora/src/DeclarativeUI/ShaderPrograms.h"

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
namespace
{
const char* const kPassThrough = R"(
void main()
{
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = gl_ProjectionMatrix * gl_ModelViewMatrix * gl_Vertex;
}
)";

// The offset of step i along the axis, as a texture coordinate vector.
std::string BloomBlur(const char* size, const char* offset)
{
    // A blurSize of 16 gives min(11.2, 12.57), so 11 steps of 16/11 texels on each side, and t is
    // bloom/23 for the 23 samples. Above a radius of about 20 the square root takes over and the
    // steps grow more slowly than the radius.
    return std::string(R"(
uniform sampler2D texture0;
uniform float )") + size + R"(;
uniform float blurSize;
uniform float bloom;

void main()
{
    const float pi = 3.141592653589793;
    float e = 1.0 / )" + size + R"(;
    float radius = max(blurSize, 0.0);
    float steps = floor(min(radius * 0.7, sqrt(radius) * pi));
    float r = radius / steps;
    float t = bloom / (2.0 * steps + 1.0);
    vec2 uv = gl_TexCoord[0].xy;
    vec4 sum = texture2D(texture0, uv) * t;
    for (float i = 1.0; i <= steps; i += 1.0)
    {
        float v = (cos(i / (steps + 1.0) / pi) + 1.0) * 0.5;
        vec2 d = )" + offset + R"(;
        sum += texture2D(texture0, uv + d) * v * t;
        sum += texture2D(texture0, uv - d) * v * t;
    }
    gl_FragColor = sum;
}
)";
}

std::string GaussianBlur(const char* size, const char* texel)
{
    // A sigma of 3 samples from -6 to 6, 13 texels. Dividing by the summed weights makes up for
    // the cut-off tails, so glowMultiplier alone scales the brightness.
    return std::string(R"(
uniform sampler2D sourceTexture;
uniform float sigma;
uniform float glowMultiplier;
uniform float )") + size + R"(;

float weight(float d)
{
    float g = 1.0 / (sigma * sigma * 2.0 * 3.14159);
    return g * exp(-(d * d) / (2.0 * sigma * sigma));
}

void main()
{
    vec2 uv = gl_TexCoord[0].xy;
    float k = 2.0 * floor(sigma);
    vec4 colour = vec4(0.0);
    float total = 0.0;
    for (float i = -k; i <= k; i += 1.0)
    {
        float w = weight(i);
        colour += texture2D(sourceTexture, )" + texel + R"() * w;
        total += w;
    }
    gl_FragColor = glowMultiplier * colour / total;
}
)";
}

const char* const kTextureCopy = R"(
uniform sampler2D texture0;

void main()
{
    gl_FragColor = texture2D(texture0, gl_TexCoord[0].xy);
}
)";
}

const std::array<ShaderProgramSource, 6>& GetShaderPrograms()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::array<ShaderProgramSource, 6> programs = {{
        {"Default Useless Shader", "nothing", "nothing"},
        {"Blur Shader X", kPassThrough, BloomBlur("width", "vec2(i * e * r, 0.0)")},
        {"Blur Shader Y", kPassThrough, BloomBlur("height", "vec2(0.0, i * e * r)")},
        {"Texture Shader", kPassThrough, kTextureCopy},
        {"Convo Blur X", kPassThrough, GaussianBlur("width", "uv + vec2(i / width, 0.0)")},
        {"Convo Blur Y", kPassThrough, GaussianBlur("height", "uv - vec2(0.0, i / height)")},
    }};
    return programs;
}
}
