// Random charts drawn by a started program with the culls on and again with them off
// (CullingOff), pixel against pixel. A chart is made from a seed and an index alone, so any one
// found to differ is drawn again from its line; the test runs a few hundred of a fixed seed, the
// tool (cull_sweep) as many as asked. Beside them a fixed grid of charts at size 1000 times the
// DRAW over every projection, layout, magnification and option (gridChart). Both come also over
// the whole range the fields take (wholeRange), apart, so that the charts of the first keep their
// seeds and indices.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace nivora {
class Program;
}

namespace nivora::sweep {

// What a chart is made to look at, each family with the settings it stresses.
enum class Family {
    general,      // anything: every projection, layout, option and magnification
    moonTrack,    // the Moon's track in its four modes, aimed at or near the Moon
    farObserver,  // observers up to 400,000 km up, at the poles, their track with parallax
    fastStars,    // stars of large proper motion at far dates, at the magnitude limit
    cellEdges,    // stars on the 5-degree cells' edges, close up
    dataFile,     // a data file's records on the cells' edges, marked by dots
    earthLines,   // the Earth's lines from a height, toward and away from the Earth
    discs,        // the Sun and the Moon at true size, close up, at rising and setting
    count
};
const char* familyName(Family f);
// -1 when no family has the name.
int familyByName(const std::string& name);

// Where a chart is turned before it is drawn, beside its own direction fields.
enum class Aim { none, moon, sun, star, record };

// Every setting of one chart, as the program's fields and records hold it.
struct Chart {
    std::uint64_t seed = 0;
    long index = 0;
    bool grid = false;       // the timing grid's chart `index`, not a random one
    Family family = Family::general;
    bool light = false;      // boxes up to 220 pixels and shorter tracks: the test's charts
    bool wholeRange = false; // fields over all they take (makeChart's `wholeRange`, wholeGridChart)

    int chartMode = 2;       // 2 sky, 3 star map, 4 Earth map (the RADIO105 mode)
    int displayFrame = 0;    // COMBO5, the map modes
    int year = 2008, month = 12, day = 31, hour = 23, minute = 59;
    int zoneHours = 9;
    double observerLongitude = 135, observerLatitude = 35, observerMetres = 0;
    double viewLongitude = 180, viewLatitude = 90;
    int viewFrame = 0;       // COMBO6
    double rotation = 0;     // EDIT64
    int size = 320;
    int layout = 1;          // 1 one box, 2 half Height, 3 Dual-Box
    double magnification = 1;

    int projection = 1;
    double userAspect = 1;   // the user projection's
    double userRadiusDegrees = 90;
    double userC2 = 0, userC3 = 0;
    // Typed into the "Minute Option" form and confirmed there, in place of the four above: the
    // radius, the aspect and the coefficients of R^2 to R^9.
    bool userByForm = false;
    std::array<double, 8> userTerms{};
    int place = 2;
    int vertical = 1;
    float underHorizonDepth = 0;
    float magnitudeLimit = 4.5f;
    int constellationLines = 0;
    int zenithStep = 0, equatorStep = 0, eclipticStep = 0;
    int zenithNumbers = 0, equatorNumbers = 0, eclipticNumbers = 0;
    int equatorEquinox = 1, eclipticEquinox = 1;
    int centreCoords = 0;
    int moonLine = 0;
    int earthMinutes = 0;
    double shellKm = 0;
    int sunMode = 1, moonMode = 1, antisunMode = 0;
    int refraction = 1, aberration = 1;
    int whiteBackground = 0;
    int planetMode = 0;      // every planet's display mode

    // The data file: records in columns 12 and 27, in COMBO3's frame, marked by dots.
    int recordFrame = 0;
    int recordRefraction = 0;
    std::vector<std::pair<double, double>> records;
    bool recordsShown = true;   // "Draw by File"

    Aim aim = Aim::none;
    double aimRa = 0, aimDec = 0, aimPmRa = 0, aimPmDec = 0;   // a star's catalogue place and motion
    double offsetX = 0, offsetY = 0;                          // pixels from the aimed point
};

// The chart of a seed and index; `only` >= 0 forces its family. A light chart keeps the whole
// drawing to a fraction of a second. `wholeRange` takes the family's chart and draws, by draws
// of their own, some of its fields anew over all the field takes as typed: the magnification
// (seven characters, 1E-99 to 3.4E+38 and beyond what a float holds), the size (100 to 9999),
// the year (six characters, to +-1.67E7 and beyond the limit), the altitude of the Earth lines
// and the user projection's terms (through its form). Whatever the whole drawing cannot finish,
// it leaves at the family's values: the Earth lines beyond magnification 1E6 or stretched by
// the user projection's aspect beyond a thousand.
Chart makeChart(std::uint64_t seed, long index, int only = -1, bool light = false, bool wholeRange = false);

// The value a field holds when `value` is typed into it in at most `width` characters: as many
// digits as fit, in plain or exponent form ("1.2E+20", "-1.6E7").
double typedValue(double value, int width);

// The timing grid, gridSize() charts at size 1000: each of the 15 projections at three layouts
// (one box; half Height with the horizon at the bottom; Dual-Box), magnifications 1, 2, 3, 5,
// 10, 15, 100, 1000, 1e4, 1e5 and 1e6, and one row of options on a chart with everything else off:
// the grids of each kind (numbered; the coordinates from the centre), the constellation lines,
// stars to 9.5, the Sun, the Moon and the planets, the Moon's track with and without parallax,
// the Earth lines from 400, 3600 and 36000 km facing the Earth and from the ground, a data file,
// refraction and aberration, and everything at once. Each is aimed where its option shows at any
// magnification: at Deneb, the Sun, the Moon, a record, or a crossing of the Earth lines. A
// chart is made from its index alone; indices of the existing rows never move. Throws
// std::out_of_range outside [0, gridSize()).
long gridSize();
Chart gridChart(long index);

// The grid over the rest of the fields' range: the same projections, layouts and rows, each at
// one of these in turn, where it changes the chart: magnifications 1E7 to 3.4E+38 and down to
// 1E-99; years from -1.6E7 to 1.67E7; the Earth lines' altitude from -3.4E+38 to 3.4E+38 on
// the rows with Earth lines; the user projection's terms at projection 10; sizes 100, 4000 and
// 9999 (at magnifications 1, 1000 and 1). A new setting only adds indices at the end. Throws
// std::out_of_range outside [0, wholeGridSize()).
long wholeGridSize();
Chart wholeGridChart(long index);

// The grid chart's projection, layout, magnification (or whole-range setting) and option row,
// in words.
std::string gridLabel(const Chart& c);

// One line: the settings, enough to set the chart up by hand (a grid chart's label first).
std::string describe(const Chart& c);
// The chart without each of its parts in turn (the track, the Earth lines, the data file, the
// stars ...), named: a difference that goes with one part points at its cull.
std::vector<std::pair<const char*, Chart>> withoutEachPart(const Chart& c);

// The tool's command line that draws this chart alone; `timed` as the timing draws it, at size
// 1000 for a random chart.
std::string reproduceCommand(const Chart& c, bool timed = false);

// The CPU time the process has taken, seconds, all its threads together.
double processCpuSeconds();

struct Outcome {
    bool drawn = false;        // false when the program refused it (an alert)
    std::string alert;
    long differing = 0;        // pixels the two drawings disagree on
    long onlyWhole = 0;        // of them, pixels the culled drawing left at the background
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;   // their bounding box
    std::uint64_t checksum = 0;   // of the culled picture's pixels
    // CPU seconds of the process, which a busy machine does not stretch as it does the clock's.
    double drawSeconds = 0;    // the culled DRAW
    double wholeSeconds = 0;   // the drawing without culls
    // The direction fields as drawn (an aim sets them) and whether the depth under the horizon
    // was raised to 1.1 after the program refused a direction under the horizon.
    std::string view;
};

// A program started in a folder of its own with the shipped data, drawing charts one by one.
class Sweeper {
public:
    Sweeper();
    ~Sweeper();
    Sweeper(const Sweeper&) = delete;
    Sweeper& operator=(const Sweeper&) = delete;

    // Sets the chart up and DRAWs it; with `compare` draws it again whole and compares.
    Outcome run(const Chart& c, bool compare = true);

    Program& program() { return *program_; }

private:
    void setUp(const Chart& c);
    void aim(const Chart& c);
    std::unique_ptr<Program> program_;
};

} // namespace nivora::sweep
