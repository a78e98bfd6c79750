// Writes the band-limited step tables of the analog oscillator as a C++ source file.
//
//   solvane_steptable_gen <output.cpp>
//
// Run by the build (engine/CMakeLists.txt); the output is never edited or committed. Every value
// comes from the rules and design points below, in double precision, and is written as an exact
// hexadecimal float, so the tables are the same on every build.
//
// A table holds a unit step sampled P times per output sample; index H is the nominal position of
// the step, index H + k*P lies k samples later. The oscillator reads 16 taps, one per sample,
// around the step.
//
// T44s (saw, 44.1 kHz) follows a closed rule: the running sum of a Blackman-windowed sinc with
// its cutoff at 0.9375 of the Nyquist frequency, normalised to end at 1.
//
// T44p, T48 and T96 are designed shapes. Each is a shape-preserving piecewise cubic (monotone
// Hermite, Fritsch-Carlson slopes) through design points given in samples from the centre. That
// interpolant puts a local extremum exactly at every design point where the data turn, and
// nowhere else, so each overshoot, dip and ripple lands where its point says:
//   T44p: near 0 at the start, 0.5 crossed 0.27 sample after the centre, maximum 1.2494 at +1.46,
//         minimum -0.0774 at -0.8, ringing that decays towards the final value 1.0017;
//   T48:  ripple of +-0.006 before the step, 0.5 crossed 0.52 sample before the centre, peak
//         1.0245 at +2.47, then settling between 1.012 and 1.02 to end at 1.0155;
//   T96:  exactly 0 over the first three samples, 0.5 crossed 0.91 sample before the centre, a
//         rise over about four samples, settling between 1.012 and 1.014, and exactly 1 over the
//         last three samples.
// The points at whole samples -4..4 are the values that characterise each table.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace
{
struct Point
{
    double x; // samples from the centre
    double y;
};

struct TableSpec
{
    const char* name;
    int length;          // N
    int centre;          // H
    int phasesPerSample; // P
};

constexpr TableSpec kT44s{"T44s", 16384, 8192, 512};
constexpr TableSpec kT44p{"T44p", 16384, 8192, 512};
constexpr TableSpec kT48{"T48", 34950, 17475, 1024};
constexpr TableSpec kT96{"T96", 52688, 26344, 2048};

double Sinc(double x)
{
    if (x == 0.0)
        return 1.0;
    const double px = M_PI * x;
    return std::sin(px) / px;
}

double Blackman(double t)
{
    return 0.42 + 0.5 * std::cos(M_PI * t) + 0.08 * std::cos(2.0 * M_PI * t);
}

std::vector<double> RuleT44s()
{
    const TableSpec& s = kT44s;
    std::vector<double> h(s.length);
    for (int k = 0; k < s.length; ++k)
    {
        const double d = k - s.centre;
        h[k] = Sinc(0.9375 * d / s.phasesPerSample) * Blackman(d / s.centre);
    }
    double total = 0.0;
    for (double v : h)
        total += v;
    std::vector<double> table(s.length);
    double running = 0.0;
    for (int k = 0; k < s.length; ++k)
    {
        running += h[k];
        table[k] = running / total;
    }
    return table;
}

// Monotone piecewise cubic Hermite interpolation (Fritsch-Carlson); flat at both ends.
class MonotoneCubic
{
public:
    explicit MonotoneCubic(std::vector<Point> points) : mPoints(std::move(points))
    {
        const size_t n = mPoints.size();
        mSlopes.assign(n, 0.0);
        for (size_t i = 1; i + 1 < n; ++i)
        {
            const double h0 = mPoints[i].x - mPoints[i - 1].x;
            const double h1 = mPoints[i + 1].x - mPoints[i].x;
            const double d0 = (mPoints[i].y - mPoints[i - 1].y) / h0;
            const double d1 = (mPoints[i + 1].y - mPoints[i].y) / h1;
            if (d0 * d1 <= 0.0)
                continue;
            const double w0 = 2.0 * h1 + h0;
            const double w1 = h1 + 2.0 * h0;
            mSlopes[i] = (w0 + w1) / (w0 / d0 + w1 / d1);
        }
    }

    double operator()(double x) const
    {
        if (x <= mPoints.front().x)
            return mPoints.front().y;
        if (x >= mPoints.back().x)
            return mPoints.back().y;
        size_t lo = 0;
        size_t hi = mPoints.size() - 1;
        while (hi - lo > 1)
        {
            const size_t mid = (lo + hi) / 2;
            (mPoints[mid].x <= x ? lo : hi) = mid;
        }
        const double h = mPoints[hi].x - mPoints[lo].x;
        const double t = (x - mPoints[lo].x) / h;
        const double u = 1.0 - t;
        return (1.0 + 2.0 * t) * u * u * mPoints[lo].y + t * u * u * h * mSlopes[lo] +
               t * t * (3.0 - 2.0 * t) * mPoints[hi].y + t * t * (t - 1.0) * h * mSlopes[hi];
    }

private:
    std::vector<Point> mPoints;
    std::vector<double> mSlopes;
};

double FirstX(const TableSpec& s) { return -static_cast<double>(s.centre) / s.phasesPerSample; }
double LastX(const TableSpec& s) { return static_cast<double>(s.length - 1 - s.centre) / s.phasesPerSample; }

// Ringing that alternates around a level with a constant ratio of successive deviations, one
// extremum per whole sample from `from` (exclusive) outwards to `to` (inclusive).
void AddRinging(std::vector<Point>& points, double level, double deviation, double ratio, int from, int to)
{
    const int step = to > from ? 1 : -1;
    for (int x = from + step; x != to + step; x += step)
    {
        deviation = -deviation * ratio;
        points.push_back({static_cast<double>(x), level + deviation});
    }
}

std::vector<double> Sample(const TableSpec& s, std::vector<Point> points, int zeroHead = 0, int oneTail = 0)
{
    std::sort(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.x < b.x; });
    const MonotoneCubic curve(std::move(points));
    std::vector<double> table(s.length);
    for (int i = 0; i < s.length; ++i)
    {
        if (i < zeroHead)
            table[i] = 0.0;
        else if (i >= s.length - oneTail)
            table[i] = 1.0;
        else
            table[i] = curve(static_cast<double>(i - s.centre) / s.phasesPerSample);
    }
    return table;
}

std::vector<double> DesignT44p()
{
    const TableSpec& s = kT44p;
    std::vector<Point> p = {
        {-4, 0.0162}, {-3, -0.0262}, {-2, 0.0393}, {-1, -0.0651}, {-0.8, -0.0774}, {0, 0.2514},
        {0.27, 0.5},  {1, 1.1262},   {1.46, 1.2494}, {2, 1.1428}, {3, 0.9877},   {4, 1.0295},
    };
    p.push_back({FirstX(s), 0.0});
    AddRinging(p, 0.0, 0.0162, 0.62, -4, -15);
    AddRinging(p, 1.0017, 1.0295 - 1.0017, 0.6, 4, 15);
    p.push_back({LastX(s), 1.0017});
    return Sample(s, std::move(p));
}

std::vector<double> DesignT48()
{
    const TableSpec& s = kT48;
    std::vector<Point> p = {
        {-4, -0.0137}, {-3, 0.0173}, {-2, -0.0342}, {-1, 0.1865}, {-0.52, 0.5}, {0, 0.8080},
        {1, 0.9645},   {2, 1.0087},  {2.47, 1.0245}, {3, 1.0117}, {4, 1.0138},
    };
    p.push_back({FirstX(s), 0.0});
    AddRinging(p, 0.0, -0.006, 1.0, -4, -17); // +-0.006, not decaying
    // settling around 1.0155, every swing inside [1.012, 1.02]
    AddRinging(p, 1.0155, 1.0155 - 1.0175, 0.8, 4, 17);
    p.push_back({LastX(s), 1.0155});
    return Sample(s, std::move(p));
}

std::vector<double> DesignT96()
{
    const TableSpec& s = kT96;
    const int edge = 3 * s.phasesPerSample; // three samples' worth at each end
    std::vector<Point> p = {
        {-4, 0.0054}, {-3, -0.0083}, {-2, 0.0409}, {-1, 0.4601}, {-0.91, 0.5},
        {0, 0.7694},  {1, 0.8838},   {2, 0.9613},  {3, 0.9786},  {4, 1.0045},
        {5, 1.0125},  {6, 1.0137},   {7, 1.0128},  {8, 1.0134},  {9, 1.0130},
    };
    AddRinging(p, 0.0, 0.0054, 0.64, -4, -9);
    p.push_back({static_cast<double>(edge - s.centre) / s.phasesPerSample, 0.0});
    p.push_back({static_cast<double>(s.length - edge - 1 - s.centre) / s.phasesPerSample, 1.0131});
    return Sample(s, std::move(p), edge, edge);
}

void WriteArray(std::string& out, const TableSpec& s, const std::vector<double>& values)
{
    out += "alignas(64) const float k";
    out += s.name;
    out += "Values[" + std::to_string(s.length) + "] = {\n";
    char buffer[64];
    for (int i = 0; i < s.length; ++i)
    {
        std::snprintf(buffer, sizeof buffer, "%af,%s", static_cast<double>(static_cast<float>(values[i])),
                      (i % 6 == 5 || i + 1 == s.length) ? "\n" : " ");
        out += buffer;
    }
    out += "};\n\n";
}

// Taps one sample apart in the table lie P entries apart. The same values regrouped by phase: row r
// holds entries r, r + P, r + 2P, ... so that the taps of one step are side by side in memory.
int RowLength(const TableSpec& s)
{
    return (s.length + s.phasesPerSample - 1) / s.phasesPerSample;
}

int PhaseShift(const TableSpec& s)
{
    int shift = 0;
    while ((1 << shift) < s.phasesPerSample)
        ++shift;
    return (1 << shift) == s.phasesPerSample ? shift : -1;
}

void WriteRows(std::string& out, const TableSpec& s, const std::vector<double>& values)
{
    const int rowLength = RowLength(s);
    const int size = rowLength * s.phasesPerSample;
    out += "alignas(64) const float k";
    out += s.name;
    out += "Rows[" + std::to_string(size) + "] = {\n";
    char buffer[64];
    for (int i = 0; i < size; ++i)
    {
        const int index = i % rowLength * s.phasesPerSample + i / rowLength;
        const double v = index < s.length ? values[static_cast<std::size_t>(index)] : 0.0;
        std::snprintf(buffer, sizeof buffer, "%af,%s", static_cast<double>(static_cast<float>(v)),
                      (i % 6 == 5 || i + 1 == size) ? "\n" : " ");
        out += buffer;
    }
    out += "};\n\n";
}

void WriteTable(std::string& out, const TableSpec& s)
{
    char buffer[300];
    std::snprintf(buffer, sizeof buffer, "const StepTable StepTables::%s{k%sValues, %d, %d, %d, k%sRows, %d, %d};\n",
                  s.name, s.name, s.length, s.centre, s.phasesPerSample, s.name, RowLength(s), PhaseShift(s));
    out += buffer;
}
}

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <output.cpp>\n", argv[0]);
        return 2;
    }
    const std::string target = argv[1];

    std::string out;
    out += "// Generated by engine/gen/StepTableGenerator.cpp at build time. Do not edit.\n\n";
    out += "#include \"engine/src/osc/StepTable.h\"\n\nnamespace Velmora::Processor\n{\nnamespace\n{\n";
    const std::pair<const TableSpec*, std::vector<double>> tables[] = {
        {&kT44s, RuleT44s()}, {&kT44p, DesignT44p()}, {&kT48, DesignT48()}, {&kT96, DesignT96()}};
    for (const auto& [spec, values] : tables)
    {
        WriteArray(out, *spec, values);
        WriteRows(out, *spec, values);
    }
    out += "}\n\n";
    for (const TableSpec* s : {&kT44s, &kT44p, &kT48, &kT96})
        WriteTable(out, *s);
    out += "}\n";

    // Written beside the target and renamed, so a failed run never leaves half a table.
    const std::string temporary = target + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr)
    {
        std::perror(temporary.c_str());
        return 1;
    }
    const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    if (std::fclose(file) != 0 || !written || std::rename(temporary.c_str(), target.c_str()) != 0)
    {
        std::perror(target.c_str());
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}
