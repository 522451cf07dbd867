/*
 * Builds test charts and draws each through a real Program, to check the program's culling against
 * a drawing with culling off. makeChart rebuilds a chart from a seed and an index alone: one of
 * eight families draws a scene aimed at something hard to cull. overWholeRange can then widen some
 * fields, and caps keep the full drawing affordable. gridChart and wholeGridChart map an index
 * onto fixed tables of projections, layouts, magnifications and option rows. Sweeper runs the
 * program in a temporary copy of the data folder: for each chart, setUp types values into
 * controls, aim points the view, and run clicks the draw button, hashes the picture and can redraw
 * with culling off to count differing pixels.
 */
#include "app/sweep/cull_sweep.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <time.h>
#include <unistd.h>

#include "app/program.h"
#include "astro/constants.h"
#include "astro/projection.h"
#include "astro/starlist.h"
#include "astro/vectors.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "render/bodymarks.h"
#include "render/culling.h"
#include "render/drawing.h"

namespace nivora::sweep {

namespace {

// Must follow the order of Family, because familyByName returns the position and makeChart casts
// it back.
constexpr std::array<const char*, int(Family::count)> familyNames = {
    "general", "moon-track", "far-observer", "fast-stars", "cell-edges", "data-file", "earth-lines", "discs"};

// The draws of one chart, from its seed and index alone.
class Draws {
public:
    // Both 32-bit halves of the seed and of the index feed the engine. A chart depends on nothing
    // but these two numbers, so it can be rebuilt alone from its seed and index.
    Draws(std::uint64_t seed, long index)
    {
        std::seed_seq seq{std::uint32_t(seed), std::uint32_t(seed >> 32), std::uint32_t(index),
                          std::uint32_t(std::uint64_t(index) >> 32)};
        engine_.seed(seq);
    }
    // Draws apart from the chart's own, for what is drawn over them.
    Draws(std::uint64_t seed, long index, std::uint32_t salt)
    {
        std::seed_seq seq{std::uint32_t(seed), std::uint32_t(seed >> 32), std::uint32_t(index),
                          std::uint32_t(std::uint64_t(index) >> 32), salt};
        engine_.seed(seq);
    }
    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(engine_); }
    // Needs lo and hi above zero. Each factor of ten is equally likely: for 0.2 to 1e9, values
    // near 1 are as likely as values near 1e8.
    double logUniform(double lo, double hi) { return std::exp(uniform(std::log(lo), std::log(hi))); }
    // Both ends are included.
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(engine_); }
    bool chance(double p) { return uniform(0, 1) < p; }
    template <class T, std::size_t N>
    T pick(const std::array<T, N>& items) { return items[std::size_t(between(0, int(N) - 1))]; }
    template <class T>
    const T& pick(const std::vector<T>& items) { return items[std::size_t(between(0, int(items.size()) - 1))]; }

private:
    std::mt19937_64 engine_;
};

// 0 turns the stars off (withoutEachPart treats a positive limit as stars shown).
constexpr std::array<float, 8> magnitudeLimits = {0, 2.5f, 4.5f, 5.5f, 6.5f, 7.5f, 8.5f, 9.5f};
// 0 means no grid; withoutEachPart counts a grid as shown when any step is non-zero.
constexpr std::array<int, 6> gridSteps = {0, 1, 90, 30, 10, 5};
constexpr std::array<int, 7> earthMinutes = {0, 300, 120, 60, 30, 15, 10};
constexpr std::array<float, 4> underHorizonDepths = {0, 0.01745f, 0.0349f, 1.1f};
constexpr std::array<int, 4> antisunModes = {0, 1, 2, 11};

// The smallest limit that shows a star of magnitude m.
float limitFor(float m)
{
    // Returns the first limit at or above m: 5.0 gives 5.5, and 9.8 gives the last limit, 9.5.
    for (const float limit : magnitudeLimits)
        if (limit >= m)
            return limit;
    return 9.5f;
}

// The stars the star families aim at, from the shipped lists: fast ones, and ones within a
// twentieth of a degree of a 5-degree line of right ascension or declination.
struct StarPick {
    double ra, dec, pmRa, pmDec;
    float magnitude;
};
struct StarPicks {
    std::vector<StarPick> fast, onEdges;
};
const StarPicks& starPicks()
{
    // Built once, on first use, from both shipped star lists. A star can land in both lists. Fast
    // means a total proper motion above 1000 in the catalogue's mas units. Near a line means
    // within 0.05 of a multiple of 5: a declination of 44.97 has remainder -0.03 and counts.
    static const StarPicks picks = [] {
        StarPicks p;
        const auto nearLine = [](double d) { return std::fabs(std::remainder(d, 5.0)) < 0.05; };
        for (const char* file : {"ALLSTAR5.txt", "ALLSTAR7.txt"}) {
            const StarList list = readStarList(std::filesystem::path(NIVORA_DATA_DIR) / file);
            for (const StarRecord& s : list.records) {
                const StarPick pick{s.raDegrees, s.decDegrees, s.pmRaMas, s.pmDecMas, s.magnitude};
                if (std::hypot(s.pmRaMas, s.pmDecMas) > 1000)
                    p.fast.push_back(pick);
                if (nearLine(s.raDegrees) || nearLine(s.decDegrees))
                    p.onEdges.push_back(pick);
            }
        }
        return p;
    }();
    return picks;
}

// The whole drawing takes every dot of a grid: the finer steps only where that stays a few
// hundred thousand, as the program's own limits on the grids allow.
int gridStepFor(Draws& d, double magnification)
{
    // Half of all draws give no grid. Above magnification 1000 only steps 0 and 1 remain; above
    // 100, steps 10 and 5 are left out. Example: magnification 500 draws from 0, 1, 90 and 30.
    if (d.chance(0.5))
        return 0;
    if (magnification > 1000)
        return d.between(0, 1);
    if (magnification > 100)
        return std::array<int, 4>{0, 1, 90, 30}[std::size_t(d.between(0, 3))];
    return d.pick(gridSteps);
}

// Days only run to 28, so every month and year gives a valid date.
void randomDate(Draws& d, Chart& c)
{
    c.year = d.between(1000, 3000);
    c.month = d.between(1, 12);
    c.day = d.between(1, 28);
    c.hour = d.between(0, 23);
    c.minute = d.between(0, 59);
    c.zoneHours = d.chance(0.5) ? 0 : d.between(-12, 12);
}

void randomObserver(Draws& d, Chart& c, double farChance)
{
    // Rounded to four decimals so the coordinate is a short number, like one a person types.
    c.observerLongitude = std::round(d.uniform(-180, 180) * 1e4) / 1e4;
    c.observerLatitude = d.chance(0.15) ? (d.chance(0.5) ? 90 : -90) : std::round(d.uniform(-90, 90) * 1e4) / 1e4;
    // The far case spans 10 km to 400 000 km in metres, spread log-uniformly. Otherwise 60% of
    // observers stand at 0 m.
    if (d.chance(farChance))
        c.observerMetres = std::round(d.logUniform(1e4, 4e8));
    else
        c.observerMetres = d.chance(0.6) ? 0 : std::round(d.uniform(0, 5000));
}

void randomLook(Draws& d, Chart& c)
{
    c.size = d.chance(0.8) ? d.between(100, 400) : d.between(400, 1000);
    c.layout = d.between(1, 3);
    c.projection = d.between(1, 15);
    // Projection 10 is the user projection (userTermsText describes terms only there). Its
    // parameters are also drawn at random for one chart in ten of the other projections.
    if (c.projection == 10 || d.chance(0.1)) {
        c.userAspect = d.chance(0.3) ? 1 : d.logUniform(0.3, 3);
        c.userRadiusDegrees = d.uniform(20, 180);
        c.userC2 = d.chance(0.5) ? 0 : d.uniform(-0.1, 0.2);
        c.userC3 = d.chance(0.5) ? 0 : d.uniform(-0.02, 0.05);
    }
    c.place = d.between(1, 4);
    c.vertical = d.between(1, 7);
    c.rotation = d.chance(0.8) ? 0 : std::round(d.uniform(-180, 180) * 100) / 100;
    c.underHorizonDepth = d.pick(underHorizonDepths);
    c.refraction = d.chance(0.8);
    c.aberration = d.chance(0.8);
    c.whiteBackground = d.chance(0.1);
}

void randomOverlays(Draws& d, Chart& c)
{
    // Reads c.magnification through gridStepFor, so it must be called after the magnification is
    // drawn.
    c.constellationLines = d.chance(0.4);
    c.zenithStep = gridStepFor(d, c.magnification);
    c.equatorStep = gridStepFor(d, c.magnification);
    c.eclipticStep = gridStepFor(d, c.magnification);
    c.zenithNumbers = d.chance(0.5);
    c.equatorNumbers = d.chance(0.5);
    c.eclipticNumbers = d.chance(0.5);
    c.equatorEquinox = d.between(1, 4);
    c.eclipticEquinox = d.between(1, 4);
    c.centreCoords = d.chance(0.7) ? 0 : d.between(1, 4);
    c.sunMode = d.between(0, 4);
    c.moonMode = d.between(0, 4);
    c.antisunMode = d.pick(antisunModes);
    c.planetMode = d.between(0, 2);
}

// A date, an observer (far up by `farChance`), a box and a magnification log-uniform in [lo, hi].
void scene(Draws& d, Chart& c, double farChance, double lo, double hi)
{
    randomDate(d, c);
    randomObserver(d, c, farChance);
    randomLook(d, c);
    c.magnification = d.logUniform(lo, hi);
}

// Aimed at a point, up to `spread` pixels off it each way.
void aimNear(Draws& d, Chart& c, Aim aim, double spread)
{
    // Offsets are in pixels; Sweeper::aim turns them into degrees at the chart's scale.
    c.aim = aim;
    c.offsetX = d.uniform(-spread, spread);
    c.offsetY = d.uniform(-spread, spread);
}

// Records of the data file within the chart's reach of a point, on or beside the cells' lines.
void recordsNear(Draws& d, Chart& c, double lon, double lat, int count)
{
    // The reach is 200 pixels' worth of degrees, capped at 10. Example: size 400 at magnification
    // 1 gives 90, cut to 10; at magnification 100 it gives 0.9.
    const double reach = std::min(10.0, 200 * 180 / (c.size * c.magnification));
    for (int k = 0; k < count; ++k) {
        double a = lon + d.uniform(-reach, reach), b = lat + d.uniform(-reach, reach);
        // Snaps to the nearest multiple of 5 plus a tiny or half-cell offset, so records sit on or
        // just beside the 5-degree cell lines.
        if (d.chance(0.6))
            a = 5 * std::round(a / 5) + d.pick(std::array<double, 5>{0, 1e-3, -1e-3, 1e-2, 2.5});
        if (d.chance(0.6))
            b = 5 * std::round(b / 5) + d.pick(std::array<double, 5>{0, 1e-3, -1e-3, 1e-2, 2e-4});
        // Latitude is clamped to the poles, because the snap can push it past ±90.
        c.records.emplace_back(std::remainder(a, 360.0) + (a < 0 ? 360 : 0), std::clamp(b, -90.0, 90.0));
    }
}

// 10^x for x uniform in [lo, hi]: every decade alike.
double decades(Draws& d, double lo, double hi) { return std::pow(10.0, d.uniform(lo, hi)); }

// Random sign, one draw.
double plusOrMinus(Draws& d, double v) { return d.chance(0.5) ? -v : v; }

// Salt for overWholeRange's own stream; changing it changes every whole-range random chart.
constexpr std::uint32_t wholeRangeDraws = 0x77686f6c;

// Some of the chart's fields anew over all they take, typed as a person types them. What the
// program refuses is drawn too, a little, so that a refusal that goes missing shows.
void overWholeRange(Chart& c)
{
    Draws d(c.seed, c.index, wholeRangeDraws);
    c.wholeRange = true;
    // Kept so the Earth-line cap below can restore the family's value.
    const double familyMagnification = c.magnification;
    if (d.chance(0.6)) {
        const double u = d.uniform(0, 1);
        // 55% large magnifications, 20% below 0.2, 25% picked edge values. typedValue then cuts
        // each to the 7 characters the field shows.
        const double m = u < 0.55   ? decades(d, 6, 38.53)
                         : u < 0.75 ? decades(d, -99, -0.7)
                                    : d.pick(std::array<double, 8>{3.4e38, 3.402e38, 3.41e38, 1e38, 1e-38, 1e-45,
                                                                   1e-99, 9.9e99});
        c.magnification = typedValue(m, 7);
    }
    if (d.chance(0.3))
        c.size = std::clamp(int(std::lround(decades(d, 2, 4))), 100, 9999);
    if (d.chance(0.6)) {
        const double u = d.uniform(0, 1);
        // Half log-uniform in magnitude with a random sign, 35% uniform, 15% picked edge values,
        // each typed in 6 characters.
        const double y = u < 0.5    ? plusOrMinus(d, decades(d, 5, std::log10(1.5e7)))
                         : u < 0.85 ? d.uniform(-16777216, 16777216)
                                    : d.pick(std::array<double, 6>{1.67e7, -1.6e7, 999999, -99999, 1.68e7, -1.7e7});
        c.year = int(typedValue(y, 6));
    }
    // Shell altitude is varied only when Earth lines are drawn, the only place it shows.
    if (c.earthMinutes != 0 && d.chance(0.5)) {
        const double u = d.uniform(0, 1);
        const double km = u < 0.6   ? decades(d, -3, 38.5)
                          : u < 0.8 ? -decades(d, -3, 38.5)
                                    : d.pick(std::array<double, 6>{-6378.137, -6356.752, -3.4e38, 3.4e38, 3.5e38, 0});
        c.shellKm = typedValue(km, 12);
    }
    // The whole drawing of the Earth lines close up takes minutes.
    if (c.earthMinutes != 0 && c.magnification > 1e6)
        c.magnification = familyMagnification;
    // Most user projections, and 5% of the others, are switched to projection 10 and given their
    // values through the form rather than directly.
    if ((c.projection == 10 || d.chance(0.05)) && d.chance(0.7)) {
        c.projection = 10;
        c.userByForm = true;
        c.userRadiusDegrees = d.chance(0.7) ? d.uniform(0.5, 180)
                                            : d.pick(std::array<double, 7>{1e-9, 0.01, 180, 360, 1e30, -5, 0});
        c.userAspect = d.chance(0.7) ? decades(d, -3, 3)
                                     : d.pick(std::array<double, 6>{1e-300, 1e-30, 1e30, 1e300, 0, -1});
        // Per term: 30% a small magnitude of either sign, 5% a huge one, and zero otherwise.
        for (double& term : c.userTerms) {
            const double u = d.uniform(0, 1);
            term = u < 0.3 ? plusOrMinus(d, decades(d, -6, 3)) : u < 0.35 ? plusOrMinus(d, decades(d, 3, 300)) : 0;
        }
        // Nor the Earth lines stretched past a thousand times.
        if (c.earthMinutes != 0 && (c.userAspect > 1e3 || (c.userAspect > 0 && c.userAspect < 1e-3)))
            c.userAspect = 1;
    }
}

// Chart mode 2 (sky) 70%, 3 (star map) 20%, 4 (Earth map) 10%. The Earth map always gets view
// frame 0.
void general(Draws& d, Chart& c)
{
    const double mode = d.uniform(0, 1);
    c.chartMode = mode < 0.7 ? 2 : mode < 0.9 ? 3 : 4;
    c.displayFrame = d.between(0, 7);
    randomDate(d, c);
    randomObserver(d, c, 0.2);
    randomLook(d, c);
    c.viewFrame = c.chartMode == 4 ? 0 : d.between(0, 8);
    c.viewLongitude = std::round(d.uniform(0, 360) * 100) / 100;
    c.viewLatitude = std::round(d.uniform(-90, 90) * 100) / 100;
    c.magnification = d.logUniform(0.2, 1e9);
    // Below magnification 3, seven charts in ten keep the star limit at 6.5 or fainter-capped.
    c.magnitudeLimit = c.magnification < 3 && d.chance(0.7) ? std::min(d.pick(magnitudeLimits), 6.5f)
                                                            : d.pick(magnitudeLimits);
    randomOverlays(d, c);
    c.moonLine = d.chance(0.7) ? 0 : d.between(1, 4);
    c.earthMinutes = d.chance(0.7) ? 0 : d.pick(earthMinutes);
    c.shellKm = d.chance(0.8) ? 0 : std::round(d.logUniform(1, 1000));
    // Aiming at the Sun or Moon forces sky mode, since aim sets a horizontal view from the body's
    // apparent direction.
    if (d.chance(0.3)) {
        c.aim = d.chance(0.5) ? Aim::moon : Aim::sun;
        c.chartMode = 2;
    }
    // Records are scattered around the view centre, so some fall inside the box.
    if (d.chance(0.15)) {
        c.recordFrame = d.between(0, 9);
        c.recordRefraction = d.chance(0.5);
        recordsNear(d, c, c.viewLongitude, c.viewLatitude, d.between(1, 20));
    }
}

// Stars off and a Moon track always on, aimed within one box size of the Moon.
void moonTrack(Draws& d, Chart& c)
{
    scene(d, c, 0.2, 0.2, 1e6);
    c.magnitudeLimit = 0;
    c.moonLine = d.between(1, 4);
    aimNear(d, c, Aim::moon, c.size);
    if (d.chance(0.3))
        randomOverlays(d, c);
}

// farChance 1 puts every observer of this family between 10 km and 400 000 km up.
void farObserver(Draws& d, Chart& c)
{
    scene(d, c, 1, 0.2, 1e5);
    c.magnitudeLimit = d.chance(0.7) ? 0 : d.pick(magnitudeLimits);
    c.moonLine = d.chance(0.6) ? d.between(3, 4) : d.between(0, 2);
    c.earthMinutes = d.chance(0.4) ? d.pick(earthMinutes) : 0;
    if (d.chance(0.6)) {
        aimNear(d, c, Aim::moon, c.size);
    } else {
        c.viewLongitude = std::round(d.uniform(0, 360) * 100) / 100;
        c.viewLatitude = std::round(d.uniform(-90, 90) * 100) / 100;
    }
    if (d.chance(0.3))
        randomOverlays(d, c);
}

void setAimStar(Chart& c, const StarPick& s)
{
    c.aim = Aim::star;
    c.aimRa = s.ra;
    c.aimDec = s.dec;
    c.aimPmRa = s.pmRa;
    c.aimPmDec = s.pmDec;
}

// Seven times in ten, the limit is the smallest that still shows the aimed star.
void aimAtStar(Draws& d, Chart& c, const std::vector<StarPick>& stars)
{
    const StarPick& s = d.pick(stars);
    setAimStar(c, s);
    c.magnitudeLimit = d.chance(0.7) ? limitFor(s.magnitude) : d.pick(magnitudeLimits);
    aimNear(d, c, Aim::star, c.size / 2.0);
    c.chartMode = d.chance(0.5) ? 2 : 3;
    c.displayFrame = d.between(0, 7);
}

void fastStars(Draws& d, Chart& c)
{
    scene(d, c, 0.1, 0.5, 1e4);
    aimAtStar(d, c, starPicks().fast);
    if (d.chance(0.3))
        randomOverlays(d, c);
}

// Half the charts keep the year within a century of 2000, where proper motion barely moves the
// star off the line it was picked for.
void cellEdges(Draws& d, Chart& c)
{
    scene(d, c, 0.1, 3, 1e5);
    if (d.chance(0.5))
        c.year = d.between(1900, 2100);
    aimAtStar(d, c, starPicks().onEdges);
    if (d.chance(0.3))
        randomOverlays(d, c);
}

// The first record sits on a 5-degree lattice point (longitude 0–355, latitude -85–85) plus a tiny
// or half-cell offset. It is the record Aim::record aims at, with up to 30 more around it.
void dataFile(Draws& d, Chart& c)
{
    scene(d, c, 0.1, 0.5, 1e5);
    c.magnitudeLimit = d.chance(0.8) ? 0 : d.pick(magnitudeLimits);
    c.recordFrame = d.chance(0.5) ? 0 : d.between(1, 9);
    c.recordRefraction = d.chance(0.5);
    const double lon = 5 * d.between(0, 71) + d.pick(std::array<double, 4>{0, 2.5, 1e-3, 4.999});
    const double lat = 5 * d.between(-17, 17) + d.pick(std::array<double, 4>{0, 1e-3, 2e-4, -1e-3});
    c.records.emplace_back(lon, lat);
    recordsNear(d, c, lon, lat, d.between(0, 30));
    aimNear(d, c, Aim::record, c.size / 2.0);
    c.chartMode = d.chance(0.7) ? 2 : 3;
    c.displayFrame = d.between(0, 7);
    if (d.chance(0.3))
        randomOverlays(d, c);
}

// Earth lines are always on. An observer above the ground usually gets shell 0; the view looks
// below the horizon in 70% of charts.
void earthLines(Draws& d, Chart& c)
{
    scene(d, c, 0.8, 0.2, 1e4);
    c.magnitudeLimit = 0;
    c.earthMinutes = d.pick(std::array<int, 6>{300, 120, 60, 30, 15, 10});
    c.shellKm = c.observerMetres > 0 && d.chance(0.8) ? 0 : std::round(d.logUniform(1, 3000));
    c.underHorizonDepth = d.chance(0.6) ? 1.1f : d.pick(underHorizonDepths);
    c.viewFrame = 0;
    c.viewLongitude = std::round(d.uniform(0, 360) * 100) / 100;
    c.viewLatitude = std::round(d.uniform(-90, d.chance(0.7) ? 0 : 90) * 100) / 100;
    if (d.chance(0.3))
        randomOverlays(d, c);
}

// Draws the parts in the same order as scene, but with its own magnification range.
void discs(Draws& d, Chart& c)
{
    randomDate(d, c);
    randomObserver(d, c, 0.1);
    randomLook(d, c);
    if (d.chance(0.3))
        c.projection = d.pick(std::array<int, 2>{7, 10});
    c.magnification = d.logUniform(1, 1e6);
    c.magnitudeLimit = 0;
    // The third element is drawn when the array is built, before the pick. The draw order matters
    // for reproducing a chart.
    c.sunMode = d.pick(std::array<int, 3>{2, 4, d.between(0, 4)});
    c.moonMode = d.pick(std::array<int, 3>{2, 4, d.between(0, 4)});
    c.aim = d.chance(0.5) ? Aim::moon : Aim::sun;
    // Example: size 400 at magnification 100 gives 0.27/180 × 40000 = 60 pixels.
    const double disc = 0.27 / 180 * c.size * c.magnification;   // about a disc's radius in pixels
    // The disc term is capped at twice the size, so huge discs still leave the body's edge within
    // reach.
    c.offsetX = d.uniform(-1.5, 1.5) * std::min(disc, 2.0 * c.size) + d.uniform(-c.size / 2.0, c.size / 2.0);
    c.offsetY = d.uniform(-1.5, 1.5) * std::min(disc, 2.0 * c.size) + d.uniform(-c.size / 2.0, c.size / 2.0);
    c.underHorizonDepth = d.chance(0.7) ? 0 : d.pick(underHorizonDepths);
    if (d.chance(0.3))
        randomOverlays(d, c);
}

// The timing grid: every projection, at three layouts, eleven magnifications and one row of
// options each, at an hour when the Sun, the Moon and Deneb are up over the default observer.
struct GridLayout {
    const char* name;
    int layout, place;
    float underHorizonDepth;
};
// Half Height puts the horizon at the bottom, as its button does; Dual-Box shows the whole
// sphere under the horizon, as its button does.
constexpr std::array<GridLayout, 3> gridLayouts = {{
    {"one box", 1, 2, 0},
    {"half Height, horizon at the bottom", 2, 3, 0},
    {"Dual-Box", 3, 2, 1.1f},
}};
// The eleven values index the magnification digit of gridPlace.
constexpr std::array<double, 11> gridMagnifications = {1, 2, 3, 5, 10, 15, 100, 1000, 1e4, 1e5, 1e6};
// Grid projections are numbered 0–14 here and stored as 1–15 in the chart.
constexpr int gridProjections = 15;

// Bright, slow, a vertex of the constellation lines, in the Milky Way, and near the zenith at the
// grid's hour.
constexpr StarPick deneb{310.3580, 45.2803, 2.0, 1.9, 1.25f};

// View frame and the centre's longitude and latitude as the COMBO6 frame reads them.
void look(Chart& c, int frame, double lon, double lat)
{
    c.viewFrame = frame;
    c.viewLongitude = lon;
    c.viewLatitude = lat;
}

// Records beside one in the horizontal frame, on and off the cells' lines, the view on the first.
void gridRecords(Chart& c)
{
    // Seeded with 0 and the index, so a grid chart's records depend on its index alone. The first
    // record is the one Aim::record aims at.
    Draws d(0, c.index);
    c.records.emplace_back(120.001, 25);
    recordsNear(d, c, 120, 25, 20);
}

// Observer straight above a crossing of the Earth lines (the default place lies on 10' lines),
// looking down: a crossing stays in the box at any magnification.
void earthLinesFrom(Chart& c, double km)
{
    // Looking at longitude 180, latitude -90 in frame 0 points straight down. The altitude in km
    // becomes metres.
    c.earthMinutes = 10;
    c.observerMetres = km * 1000;
    c.underHorizonDepth = 1.1f;
    look(c, 0, 180, -90);
}

struct GridRow {
    const char* name;
    void (*set)(Chart& c);
};
// A row's position is its row digit in every grid index. Moving or inserting a row changes the
// indices, and the reproduce commands, of all later rows.
const std::array<GridRow, 15> gridRows = {{
    {"horizontal grid every 5 degrees, numbered",
     [](Chart& c) {
         c.zenithStep = 5;
         c.zenithNumbers = 1;
         look(c, 0, 180, 10);
     }},
    {"equatorial and ecliptic grids every 10 degrees, numbered",
     [](Chart& c) {
         c.equatorStep = c.eclipticStep = 10;
         c.equatorNumbers = c.eclipticNumbers = 1;
         look(c, 1, 330, 30);
     }},
    // Over the first-run grids; the index steps through the four kinds at every projection.
    {"coordinates from the centre",
     [](Chart& c) {
         c.zenithStep = 90;
         c.equatorStep = c.eclipticStep = 1;
         // Consecutive indices cycle the kind: index 0 gives 1 and index 3 gives 4.
         c.centreCoords = 1 + int(c.index % 4);
         look(c, 0, 180, 45);
     }},
    {"constellation lines, aimed at Deneb",
     [](Chart& c) {
         c.constellationLines = 1;
         setAimStar(c, deneb);
     }},
    {"stars to 9.5, aimed at Deneb",
     [](Chart& c) {
         c.magnitudeLimit = 9.5f;
         setAimStar(c, deneb);
     }},
    // On the Sun's limb (16'17" that day), where the disc meets the sky at any magnification.
    {"Sun, Moon and planets at true size, aimed at the Sun's limb",
     [](Chart& c) {
         c.sunMode = c.moonMode = 2;
         c.antisunMode = 1;
         c.planetMode = 2;
         c.aim = Aim::sun;
         // Example: size 1000 at magnification 10 puts the aim 0.2715/180 × 10000 ≈ 15 pixels
         // right of the Sun's centre.
         c.offsetX = 0.2715 / 180 * c.size * c.magnification;
     }},
    {"Moon's track without parallax, aimed at the Moon",
     [](Chart& c) {
         c.moonLine = 2;
         c.aim = Aim::moon;
     }},
    {"Moon's track with parallax, aimed at the Moon",
     [](Chart& c) {
         c.moonLine = 3;
         c.aim = Aim::moon;
     }},
    {"Earth lines from 400 km, facing the Earth", [](Chart& c) { earthLinesFrom(c, 400); }},
    {"Earth lines from 3600 km, facing the Earth", [](Chart& c) { earthLinesFrom(c, 3600); }},
    {"Earth lines from 36000 km, facing the Earth", [](Chart& c) { earthLinesFrom(c, 36000); }},
    {"Earth lines 400 km up from the ground, at the zenith",
     [](Chart& c) {
         c.earthMinutes = 10;
         c.shellKm = 400;
         look(c, 0, 180, 90);
     }},
    {"data file, aimed at a record",
     [](Chart& c) {
         gridRecords(c);
         c.aim = Aim::record;
     }},
    {"refraction and aberration, stars to 6.5, lines and horizon, at the horizon",
     [](Chart& c) {
         c.refraction = c.aberration = 1;
         c.magnitudeLimit = 6.5f;
         c.constellationLines = 1;
         c.zenithStep = 1;
         look(c, 0, 180, 0);
     }},
    {"everything on, aimed at the Moon",
     [](Chart& c) {
         c.zenithStep = c.equatorStep = c.eclipticStep = 10;
         c.zenithNumbers = c.equatorNumbers = c.eclipticNumbers = 1;
         c.centreCoords = 4;
         c.constellationLines = 1;
         c.magnitudeLimit = 9.5f;
         c.sunMode = c.moonMode = 2;
         c.antisunMode = 11;
         c.planetMode = 2;
         c.moonLine = 4;
         c.earthMinutes = 10;
         c.shellKm = 400;
         gridRecords(c);
         c.refraction = c.aberration = 1;
         c.underHorizonDepth = 1.1f;
         c.aim = Aim::moon;
     }},
}};

struct GridPlace {
    int projection, layout, magnification, row;
};
// The projection varies fastest, then the magnification, the layout and the row: a shard of -j
// takes every projection, and a new row only adds indices at the end.
GridPlace gridPlace(long index)
{
    // Mixed-radix digits. Example: index 200 gives projection 200 % 15 = 5 and then 13;
    // magnification 13 % 11 = 2 (value 3) and then 1; layout 1 (half Height); row 0.
    GridPlace g;
    g.projection = int(index % gridProjections);
    index /= gridProjections;
    g.magnification = int(index % long(gridMagnifications.size()));
    index /= long(gridMagnifications.size());
    g.layout = int(index % long(gridLayouts.size()));
    g.row = int(index / long(gridLayouts.size()));
    return g;
}

// Nine significant digits, used both for the text typed into fields and for reports, so a report
// shows what was typed.
std::string number(double v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

// The COMBO6 frame that holds a COMBO3 frame's coordinates; Zenithal(South=0) counts azimuth
// from the other side.
int viewFrameOfRecords(int recordFrame) { return recordFrame <= 1 ? 0 : recordFrame - 1; }

} // namespace

const char* familyName(Family f) { return familyNames[std::size_t(f)]; }

// Returns -1 for an unknown name; any other result can be passed to makeChart as `only`.
int familyByName(const std::string& name)
{
    for (std::size_t k = 0; k < familyNames.size(); ++k)
        if (name == familyNames[k])
            return int(k);
    return -1;
}

// Tries 9 significant digits down to 1: first the %g text, then an exponent written with "E", no
// "+" and no leading zeros. The first text that fits the width is parsed back. Example: 123456789
// at width 7 fails down to 4 digits, where "1.235E8" fits and gives 1.235e8. At 1 digit the
// exponent text is returned even if it is too wide.
double typedValue(double value, int width)
{
    char text[64];
    for (int digits = 9; digits >= 1; --digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (int(std::strlen(text)) <= width)
            return std::strtod(text, nullptr);
        // The exponent as a person types it: "1.2E20", no "+" and no leading zeros.
        std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
        const std::string full = text;
        const std::size_t e = full.find('e');
        const std::string typed = full.substr(0, e) + "E" + std::to_string(std::stoi(full.substr(e + 1)));
        if (int(typed.size()) <= width || digits == 1)
            return std::strtod(typed.c_str(), nullptr);
    }
    return value;
}

// The family draw is always consumed, so forcing a family does not shift the stream. Rerunning
// with the drawn family's name rebuilds the same chart.
Chart makeChart(std::uint64_t seed, long index, int only, bool light, bool wholeRange)
{
    Draws d(seed, index);
    Chart c;
    c.seed = seed;
    c.index = index;
    c.light = light;
    const int drawn = d.between(0, int(Family::count) - 1);
    c.family = Family(only >= 0 ? only : drawn);
    switch (c.family) {
    case Family::general: general(d, c); break;
    case Family::moonTrack: moonTrack(d, c); break;
    case Family::farObserver: farObserver(d, c); break;
    case Family::fastStars: fastStars(d, c); break;
    case Family::cellEdges: cellEdges(d, c); break;
    case Family::dataFile: dataFile(d, c); break;
    case Family::earthLines: earthLines(d, c); break;
    case Family::discs: discs(d, c); break;
    case Family::count: break;
    }
    // Runs on its own salted stream after the family's draws; the caps below still apply to its
    // values.
    if (wholeRange)
        overWholeRange(c);
    // The whole drawing computes the track's every point, 30 days of size x magnification / 50:
    // kept to about a second.
    if (light)
        c.size = 100 + c.size % 120;
    const double trackReach = light ? 2e4 : 1e5;
    // Example: size 500 at magnification 1000 gives 5e5, above 1e5. Moon families then draw a
    // magnification of 200 × (0.01–1); other families lose the track.
    if (c.moonLine != 0 && c.size * c.magnification > trackReach) {
        if (c.family == Family::moonTrack || c.family == Family::farObserver)
            c.magnification = trackReach / c.size * d.uniform(0.01, 1);
        else
            c.moonLine = 0;
    }
    // The grids, a step finer than the program's own choice, cost the whole drawing its dots.
    if (c.magnification > 1000) {
        c.zenithStep = std::min(c.zenithStep, 1);
        c.equatorStep = std::min(c.equatorStep, 1);
        c.eclipticStep = std::min(c.eclipticStep, 1);
    }
    return c;
}

long gridSize()
{
    // 15 rows × 3 layouts × 11 magnifications × 15 projections = 7425 charts.
    return long(gridRows.size() * gridLayouts.size() * gridMagnifications.size()) * gridProjections;
}

namespace {

// A grid chart: the row's options at a projection (0-14), a layout (0-2) and a magnification.
Chart gridChartAt(long index, int projection, int layout, double magnification, int row, int size = 1000)
{
    Chart c;
    c.index = index;
    c.grid = true;
    c.size = size;
    c.year = 2009, c.month = 1, c.day = 1, c.hour = 14, c.minute = 0;
    c.projection = 1 + projection;
    c.magnification = magnification;
    const GridLayout& l = gridLayouts[std::size_t(layout)];
    c.layout = l.layout;
    c.place = l.place;
    c.underHorizonDepth = l.underHorizonDepth;
    // Everything off but what the row turns on.
    c.magnitudeLimit = 0;
    c.sunMode = c.moonMode = 0;
    c.refraction = c.aberration = 0;
    // Applied last, so a row's settings override the layout and the resets above.
    gridRows[std::size_t(row)].set(c);
    return c;
}

// One setting of the grid over the rest of the fields' range, as typed.
struct WholeSetting {
    // The kind tells which field `value` sets. Only userTerms uses radius, aspect and terms.
    enum Kind { magnification, year, linesAltitude, userTerms, size } kind;
    double value = 0;             // the magnification, year, altitude (km) or size
    double atMagnification = 1;   // of the year's, the altitude's, the terms' and the size's charts
    double radius = 90, aspect = 1;
    std::array<double, 8> terms{};

    // Starts from the field the setting changes, then the magnification it is drawn at. The
    // magnification kind names only its value.
    std::string label() const
    {
        const std::string at = ", magnification " + number(atMagnification);
        switch (kind) {
        case Kind::magnification: return "magnification " + number(value);
        case Kind::year: return "year " + number(value) + at;
        case Kind::linesAltitude: return "Earth lines' altitude " + number(value) + " km" + at;
        case Kind::size: return "size " + number(value) + at;
        case Kind::userTerms: break;
        }
        std::string text = "user projection radius " + number(radius) + " aspect " + number(aspect) + " terms";
        for (const double t : terms)
            text += " " + number(t);
        return text + at;
    }
};

WholeSetting terms(double radius, double aspect, std::array<double, 8> terms, double magnification)
{
    WholeSetting s{WholeSetting::userTerms};
    s.radius = radius;
    s.aspect = aspect;
    s.terms = terms;
    s.atMagnification = magnification;
    return s;
}

// In the order of their indices: a new setting goes at the end.
const std::vector<WholeSetting>& wholeSettings()
{
    static const std::vector<WholeSetting> settings = [] {
        using K = WholeSetting::Kind;
        std::vector<WholeSetting> list;
        // The last but two holds the largest a float does; the last but one is refused.
        for (const double m : {1e7, 1e9, 1e12, 1e15, 1e20, 1e30, 3.4e38, 3.41e38, 0.01, 1e-99})
            list.push_back({K::magnification, m});
        // As six characters type them; the last is beyond the limit and refused.
        for (const double y : {-1.6e7, -1.5e7, -99999.0, 1e5, 999999.0, 1.5e7, 1.67e7, 1.68e7})
            list.push_back({K::year, y, 100});
        for (const double km : {-3.4e38, -6378.0, -100.0, 1e-3, 1e4, 1e6, 1e9, 3.4e38})
            list.push_back({K::linesAltitude, km, 10});
        for (const double m : {1.0, 1e6}) {
            list.push_back(terms(180, 1, {1}, m));
            list.push_back(terms(90, 1e-3, {}, m));
            list.push_back(terms(90, 1e3, {}, m));
            list.push_back(terms(30, 1, {-0.5}, m));
            list.push_back(terms(90, 1, {0, 0, 0, 0, 0, 0, 0, 1e6}, m));
            list.push_back(terms(0.01, 1, {}, m));
            list.push_back(terms(90, 1, {0, -1e300}, m));
        }
        for (const auto& [size, m] : std::initializer_list<std::pair<double, double>>{{100, 1}, {4000, 1000}, {9999, 1}})
            list.push_back({K::size, size, m});
        return list;
    }();
    return settings;
}

struct WholePlace {
    int setting, projection, layout, row;
};

// The magnification setting replaces the grid's magnification; other kinds draw at their
// atMagnification. Only the size kind changes the default size of 1000.
Chart wholeChartAt(long index, const WholePlace& w)
{
    const WholeSetting& s = wholeSettings()[std::size_t(w.setting)];
    using K = WholeSetting::Kind;
    const double magnification = s.kind == K::magnification ? s.value : s.atMagnification;
    Chart c = gridChartAt(index, w.projection, w.layout, magnification, w.row, s.kind == K::size ? int(s.value) : 1000);
    c.wholeRange = true;
    switch (s.kind) {
    case K::year: c.year = int(s.value); break;
    case K::linesAltitude: c.shellKm = s.value; break;
    case K::userTerms:
        c.userByForm = true;
        c.userRadiusDegrees = s.radius;
        c.userAspect = s.aspect;
        c.userTerms = s.terms;
        break;
    case K::magnification:
    case K::size: break;
    }
    return c;
}

// Every setting at every place where it changes the chart: the altitude on the rows with Earth
// lines, the terms at the user projection.
const std::vector<WholePlace>& wholePlaces()
{
    // Settings outermost, then rows, layouts and projections. Altitude settings are kept only on
    // rows whose built chart draws Earth lines: five rows, 225 charts each. Term settings are kept
    // only at projection index 9, which is projection 10.
    static const std::vector<WholePlace> places = [] {
        std::vector<WholePlace> list;
        for (int s = 0; s < int(wholeSettings().size()); ++s)
            for (int row = 0; row < int(gridRows.size()); ++row)
                for (int layout = 0; layout < int(gridLayouts.size()); ++layout)
                    for (int projection = 0; projection < gridProjections; ++projection) {
                        const WholePlace w{s, projection, layout, row};
                        const WholeSetting::Kind kind = wholeSettings()[std::size_t(s)].kind;
                        // Builds a throwaway chart only to see whether the row turns the Earth
                        // lines on.
                        if (kind == WholeSetting::linesAltitude && wholeChartAt(0, w).earthMinutes == 0)
                            continue;
                        if (kind == WholeSetting::userTerms && projection != 9)
                            continue;
                        list.push_back(w);
                    }
        return list;
    }();
    return places;
}

} // namespace

Chart gridChart(long index)
{
    // Indices outside the grid throw instead of wrapping onto another chart.
    if (index < 0 || index >= gridSize())
        throw std::out_of_range("no grid chart " + std::to_string(index));
    const GridPlace g = gridPlace(index);
    return gridChartAt(index, g.projection, g.layout, gridMagnifications[std::size_t(g.magnification)], g.row);
}

long wholeGridSize() { return long(wholePlaces().size()); }

Chart wholeGridChart(long index)
{
    if (index < 0 || index >= wholeGridSize())
        throw std::out_of_range("no whole-range grid chart " + std::to_string(index));
    return wholeChartAt(index, wholePlaces()[std::size_t(index)]);
}

std::string gridLabel(const Chart& c)
{
    if (c.wholeRange) {
        // wholeRange selects which table the index belongs to. The at() throws for an index
        // outside the whole grid.
        const WholePlace& w = wholePlaces().at(std::size_t(c.index));
        return "projection " + std::to_string(w.projection + 1) + ", " + gridLayouts[std::size_t(w.layout)].name +
               ", " + wholeSettings()[std::size_t(w.setting)].label() + ", " + gridRows[std::size_t(w.row)].name;
    }
    const GridPlace g = gridPlace(c.index);
    return "projection " + std::to_string(g.projection + 1) + ", " + gridLayouts[std::size_t(g.layout)].name +
           ", magnification " + number(gridMagnifications[std::size_t(g.magnification)]) + ", " +
           gridRows[std::size_t(g.row)].name;
}

namespace {

// Empty except for projection 10. Random charts show their c2 and c3; form-given charts show the
// eight terms.
std::string userTermsText(const Chart& c)
{
    if (c.projection != 10)
        return "";
    if (!c.userByForm)
        return " aspect " + number(c.userAspect) + " radius " + number(c.userRadiusDegrees) + " c2 " +
               number(c.userC2) + " c3 " + number(c.userC3);
    std::string text = " by the form: radius " + number(c.userRadiusDegrees) + " aspect " + number(c.userAspect) + " terms";
    for (const double term : c.userTerms)
        text += " " + number(term);
    return text;
}

} // namespace

// The name tables are indexed by chart mode 2–4, layout 1–3 and the Aim order. snprintf truncates
// anything beyond the 1600-character buffer.
std::string describe(const Chart& c)
{
    static const char* modes[] = {"", "", "sky", "star map", "Earth map"};
    static const char* layouts[] = {"", "one box", "half Height", "Dual-Box"};
    static const char* aims[] = {"", " aimed at the Moon", " aimed at the Sun", " aimed at a star", " aimed at a record"};
    char text[1600];
    std::snprintf(
        text, sizeof text,
        "%s, %s, size %d, magnification %.9g, projection %d%s, view %s/%s (COMBO6 %d%s)%s offset %.1f/%.1f, "
        "rotation %g, place %d, vertical %d, observer %s/%s at %s m, zone %d, %04d-%02d-%02d %02d:%02d, limit %.1f, "
        "lines %d, grids %d/%d/%d numbers %d%d%d equinox %d/%d, centre %d, track %d, Earth lines %d' shell %g km, "
        "under horizon %g, Sun %d Moon %d antisun %d planets %d, refraction %d aberration %d, white %d, %zu records "
        "(COMBO3 %d, refraction %d)",
        modes[c.chartMode], layouts[c.layout], c.size, c.magnification, c.projection,
        userTermsText(c).c_str(),
        number(c.viewLongitude).c_str(), number(c.viewLatitude).c_str(), c.viewFrame,
        c.chartMode != 2 ? (", COMBO5 " + std::to_string(c.displayFrame)).c_str() : "", aims[int(c.aim)],
        c.offsetX, c.offsetY, c.rotation, c.place, c.vertical, number(c.observerLongitude).c_str(),
        number(c.observerLatitude).c_str(), number(c.observerMetres).c_str(), c.zoneHours, c.year, c.month, c.day,
        c.hour, c.minute, c.magnitudeLimit, c.constellationLines, c.zenithStep, c.equatorStep, c.eclipticStep,
        c.zenithNumbers, c.equatorNumbers, c.eclipticNumbers, c.equatorEquinox, c.eclipticEquinox, c.centreCoords,
        c.moonLine, c.earthMinutes, c.shellKm, c.underHorizonDepth, c.sunMode, c.moonMode, c.antisunMode,
        c.planetMode, c.refraction, c.aberration, c.whiteBackground, c.records.size(), c.recordFrame,
        c.recordRefraction);
    return c.grid ? gridLabel(c) + ": " + text : text;
}

// One copy per part the chart shows, each with that part alone removed and named. Parts already
// off give no copy.
std::vector<std::pair<const char*, Chart>> withoutEachPart(const Chart& c)
{
    std::vector<std::pair<const char*, Chart>> parts;
    const auto without = [&](const char* name, bool present, auto change) {
        if (!present)
            return;
        Chart v = c;
        change(v);
        parts.emplace_back(name, v);
    };
    without("the Moon's track", c.moonLine != 0, [](Chart& v) { v.moonLine = 0; });
    without("the Earth lines", c.earthMinutes != 0, [](Chart& v) { v.earthMinutes = 0; });
    without("the data file", !c.records.empty() && c.recordsShown, [](Chart& v) { v.recordsShown = false; });
    without("the stars", c.magnitudeLimit > 0, [](Chart& v) { v.magnitudeLimit = 0; });
    without("the constellation lines", c.constellationLines != 0, [](Chart& v) { v.constellationLines = 0; });
    without("the grids", c.zenithStep + c.equatorStep + c.eclipticStep != 0,
            [](Chart& v) { v.zenithStep = v.equatorStep = v.eclipticStep = 0; });
    without("the centre's coordinates", c.centreCoords != 0, [](Chart& v) { v.centreCoords = 0; });
    without("the Sun's and the Moon's marks", c.sunMode != 0 || c.moonMode != 0 || c.antisunMode != 0,
            [](Chart& v) { v.sunMode = v.moonMode = v.antisunMode = 0; });
    without("the planets", c.planetMode != 0, [](Chart& v) { v.planetMode = 0; });
    // Not parts but places and layouts whose reach some culls judge apart.
    without("the horizon at the bottom (centred instead)", c.place == 3, [](Chart& v) { v.place = 2; });
    without("half Height (one box instead)", c.layout == 2, [](Chart& v) { v.layout = 1; });
    return parts;
}

// CPU time of the whole process, so draw times leave out time spent waiting.
double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1E-9;
}

// --time is added only for random charts; grid charts are rebuilt from --grid and the index alone.
std::string reproduceCommand(const Chart& c, bool timed)
{
    const std::string wide = c.wholeRange ? " --whole-range" : "";
    if (c.grid)
        return "build/app/sweep/cull_sweep --grid" + wide + " --index " + std::to_string(c.index);
    return "build/app/sweep/cull_sweep --seed " + std::to_string(c.seed) + " --family " + familyName(c.family) + " --index " +
           std::to_string(c.index) + (c.light ? " --light" : "") + wide + (timed ? " --time" : "");
}

Sweeper::Sweeper()
{
    ensureApplication();
    // The process id and the object's address make the folder distinct for each sweeper.
    const auto folder =
        std::filesystem::temp_directory_path() / ("nivora-cull-sweep-" + std::to_string(::getpid()) + "-" +
                                                  std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(folder);
    for (const auto& entry : std::filesystem::directory_iterator(NIVORA_DATA_DIR)) {
        if (!entry.is_regular_file())
            continue;
        const auto copy = folder / entry.path().filename();
        std::filesystem::copy_file(entry.path(), copy, std::filesystem::copy_options::overwrite_existing);
        // Saved long ago, as a user's files are: the caches trust their time stamps.
        std::filesystem::last_write_time(copy, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    }
    // The program runs in the copied folder, so files written during the sweep never touch the
    // shipped data.
    program_ = std::make_unique<Program>(folder);
    // Scripted dialogs record alerts instead of showing them; run reads them back through
    // alerts().
    program_->ui.setDialogs(std::make_unique<ScriptedDialogs>());
    program_->start();
    const char* files[] = {"mercury.plt", "venus.plt", "mars.plt", "jupiter.plt", "saturn.plt", "uranus.plt", "neptune.plt"};
    for (int k = 0; k < 7; ++k)
        program_->planetSettings.planetOrbitFile[std::size_t(k)] = files[k];
}

Sweeper::~Sweeper()
{
    // The path is copied before the program is destroyed. Removal errors are ignored so
    // destruction cannot throw.
    const auto folder = program_->folder;
    program_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// Clicks the mode and layout radios first, then types every field, then replaces the option and
// user projection records wholesale. The form and the data file come last. Nothing is drawn here.
void Sweeper::setUp(const Chart& c)
{
    Program& p = *program_;
    Ui& ui = p.ui;
    ui.userClick(c.chartMode == 2 ? "RADIO2" : c.chartMode == 3 ? "RADIO3" : "RADIO105");
    ui.userClick(c.layout == 1 ? "RADIO27" : c.layout == 2 ? "RADIO28" : "RADIO29");
    const auto set = [&](const char* name, const std::string& text) { ui.control(name).setText(text); };
    if (c.chartMode != 2)
        ui.control("COMBO5").setIndex(c.displayFrame);
    set("EDIT2", number(c.observerLongitude));
    set("EDIT3", number(c.observerLatitude));
    set("EDIT43", number(c.observerMetres));
    // Both zone fields get the same whole-hour zone, with a sign and minutes "00".
    for (const char* zone : {"EDIT4", "EDIT6"})
        set(zone, (c.zoneHours < 0 ? "-" : "+") + std::to_string(std::abs(c.zoneHours)));
    for (const char* zone : {"EDIT5", "EDIT7"})
        set(zone, "00");
    set("EDIT8", std::to_string(c.year));
    ui.control("COMBO1").setIndex(c.month - 1);
    set("EDIT9", std::to_string(c.day));
    set("EDIT10", std::to_string(c.hour));
    set("EDIT11", std::to_string(c.minute));
    ui.control("COMBO6").setIndex(c.viewFrame);
    set("EDIT12", number(c.viewLongitude));
    set("EDIT13", number(c.viewLatitude));
    set("EDIT64", number(c.rotation));
    set("EDIT1", std::to_string(c.size));
    set("EDIT75", number(c.magnification));
    set("EDIT77", number(c.shellKm));

    ChartOptions& o = p.chartOptions;
    // Reset first so that nothing from the previous chart carries over.
    o = ChartOptions{};
    o.whiteBackground = std::uint8_t(c.whiteBackground);
    o.magnitudeLimit = c.magnitudeLimit;
    o.constellationLines = std::uint8_t(c.constellationLines);
    o.zenithGridStep = std::uint8_t(c.zenithStep);
    o.zenithGridNumbers = std::uint8_t(c.zenithNumbers);
    o.equatorGridStep = std::uint8_t(c.equatorStep);
    o.equatorGridNumbers = std::uint8_t(c.equatorNumbers);
    o.equatorGridEquinox = std::uint8_t(c.equatorEquinox);
    o.eclipticGridStep = std::uint8_t(c.eclipticStep);
    o.eclipticGridNumbers = std::uint8_t(c.eclipticNumbers);
    o.eclipticGridEquinox = std::uint8_t(c.eclipticEquinox);
    o.moonLineMode = std::uint8_t(c.moonLine);
    o.earthGridMinutes = std::int16_t(c.earthMinutes);
    o.centerCoordsMode = std::uint8_t(c.centreCoords);
    o.refractionOn = std::uint8_t(c.refraction);
    o.diurnalAberrationOn = std::uint8_t(c.aberration);
    o.projectionKind = ProjectionKind(c.projection);
    o.directionPointPlace = std::uint8_t(c.place);
    o.underHorizonDepth = c.underHorizonDepth;
    o.verticalDirection = std::uint8_t(c.vertical);
    o.sunDisplayMode = std::uint8_t(c.sunMode);
    o.antisunDisplayMode = std::uint8_t(c.antisunMode);
    o.moonDisplayMode = std::uint8_t(c.moonMode);
    for (auto& mode : p.planetSettings.planetDisplayMode)
        mode = std::int16_t(c.planetMode);

    UserProjection& u = p.userProjection;
    u = UserProjection{};
    u.coefficients[2] = c.userC2;
    u.coefficients[3] = c.userC3;
    // The term count is the highest of c2 and c3 that is non-zero; 1 when both are zero.
    u.termCount = c.userC3 != 0 ? 3 : c.userC2 != 0 ? 2 : 1;
    u.radiusDegrees = c.userRadiusDegrees;
    u.aspectYX = c.userAspect;
    // Normalisation needs radius, aspect and terms already set, and the edge value needs the
    // normalisation, so this order is required.
    u.coefficients[0] = userProjectionNormalisation(u);
    u.edgeValue = userProjectionEdgeValue(u);
    if (c.userByForm) {
        // The form's OK takes the star sizes too: they stay as every other chart has them.
        const MinuteOptions kept = p.minuteOptions;
        set("EDIT65", number(c.userRadiusDegrees));
        set("EDIT66", number(c.userAspect));
        for (std::size_t k = 0; k < c.userTerms.size(); ++k)
            set(("EDIT" + std::to_string(67 + k)).c_str(), number(c.userTerms[k]));
        // The form's OK can refuse the typed values with an alert, which run checks next.
        ui.userClick("BUTTON16");
        p.minuteOptions = kept;
    }

    // The data file, under a name of its own: the overlay's reader keeps what it read by name.
    const bool withRecords = !c.records.empty();
    ui.control("CHECK4").setValue(withRecords && c.recordsShown);
    if (withRecords) {
        const std::string name = "records-" + std::to_string(c.seed) + "-" + std::to_string(c.index) + ".txt";
        std::ofstream out(p.folder / name);
        char line[80];
        for (const auto& [lon, lat] : c.records) {
            std::snprintf(line, sizeof line, "r          %-12.6f   %.6f", lon, lat);
            out << line << '\n';
        }
        set("EDIT54", name);
        set("EDIT20", "12");
        set("EDIT21", "12");
        set("EDIT22", "27");
        set("EDIT23", "12");
        ui.form("FORM4").setGroupCode("longitudeUnit", 1);
        ui.form("FORM4").setGroupCode("latitudeUnit", 1);
        ui.form("FORM4").setGroupCode("markShape", 4);
        ui.control("COMBO3").setIndex(c.recordFrame);
        ui.control("CHECK5").setValue(c.recordRefraction);
    }
}

// Leaves the view fields as setUp typed them when there is no aim; otherwise sets COMBO6, EDIT12
// and EDIT13 to the target, moved by the chart's pixel offsets.
void Sweeper::aim(const Chart& c)
{
    Program& p = *program_;
    Ui& ui = p.ui;
    double lon = 0, lat = 0;
    switch (c.aim) {
    case Aim::none:
        return;
    case Aim::moon:
    case Aim::sun: {
        // A first drawing, at magnification 1 and with nothing costly, places the body.
        const ChartOptions kept = p.chartOptions;
        const int check = ui.control("CHECK4").value();
        p.chartOptions.magnitudeLimit = 0;
        p.chartOptions.constellationLines = p.chartOptions.moonLineMode = 0;
        p.chartOptions.zenithGridStep = p.chartOptions.equatorGridStep = p.chartOptions.eclipticGridStep = 0;
        p.chartOptions.earthGridMinutes = 0;
        ui.control("CHECK4").setValue(0);
        ui.control("EDIT75").setText("1");
        ui.userClick("BUTTON1");
        p.chartOptions = kept;
        ui.control("CHECK4").setValue(check);
        ui.control("EDIT75").setText(number(c.magnification));
        const DirectionVector w = apparentBody(p, c.aim == Aim::moon ? moonBody : sunBody).apparent;
        double r;
        // The body's apparent vector becomes horizontal longitude and latitude in radians, then
        // degrees.
        ZENITH(w[0], w[1], w[2], lon, lat, r);
        lon *= degreesPerRadian;
        lat *= degreesPerRadian;
        ui.control("COMBO6").setIndex(0);
        break;
    }
    case Aim::star: {
        // Years from 2000 at mid-month. Proper motion goes from mas per year to degrees by
        // dividing by 3.6e6, and the right ascension part is divided by cos(dec), floored near the
        // poles. Example: 1000 mas/yr over 10 years moves the star by 0.0028 degrees.
        const double years = c.year - 2000 + (c.month - 0.5) / 12;
        lat = c.aimDec + c.aimPmDec * years / 3.6e6;
        lon = c.aimRa + c.aimPmRa * years / 3.6e6 / std::max(1e-3, std::cos(c.aimDec / degreesPerRadian));
        ui.control("COMBO6").setIndex(icrfEquatorialDirection);
        break;
    }
    case Aim::record:
        lon = c.records.front().first + (c.recordFrame == 1 ? 180 : 0);
        lat = c.records.front().second;
        ui.control("COMBO6").setIndex(viewFrameOfRecords(c.recordFrame));
        break;
    }
    // Example: size 400 at magnification 10 gives 0.045 degrees per pixel, so a 100-pixel offset
    // is 4.5 degrees.
    const double degreesPerPixel = 180 / (c.size * c.magnification);
    lat = std::clamp(lat + c.offsetY * degreesPerPixel, -90.0, 90.0);
    lon += c.offsetX * degreesPerPixel / std::max(1e-3, std::cos(lat / degreesPerRadian));
    // Wraps into [0, 360): -10 becomes 350.
    lon = std::fmod(std::fmod(lon, 360.0) + 360, 360.0);
    ui.control("EDIT12").setText(number(lon));
    ui.control("EDIT13").setText(number(lat));
}

Outcome Sweeper::run(const Chart& c, bool compare)
{
    Program& p = *program_;
    // Valid because the constructor installed ScriptedDialogs.
    auto* dialogs = static_cast<ScriptedDialogs*>(&p.ui.dialogs());
    const std::size_t alertsBefore = dialogs->alerts().size();
    setUp(c);
    // Deletes the chart's records file on every return path below. The path is cleared when there
    // are no records, so nothing is removed.
    struct Removed {
        std::filesystem::path file;
        ~Removed()
        {
            std::error_code ignored;
            std::filesystem::remove(file, ignored);
        }
    } records{p.folder / p.ui.control("EDIT54").text()};
    if (c.records.empty())
        records.file.clear();
    Outcome out;
    // A form's OK refused what was typed into it: no chart of it.
    if (dialogs->alerts().size() > alertsBefore) {
        out.alert = dialogs->alerts().back();
        return out;
    }
    aim(c);
    const double t0 = processCpuSeconds();
    p.ui.userClick("BUTTON1");
    out.drawSeconds = processCpuSeconds() - t0;
    auto alerts = dialogs->alerts();
    // A direction under the horizon is refused unless everything under it is shown: shown then.
    if (alerts.size() > alertsBefore && alerts.back().find("under the Horizen") != std::string::npos &&
        p.chartOptions.underHorizonDepth < 1) {
        p.chartOptions.underHorizonDepth = 1.1f;
        const double t = processCpuSeconds();
        p.ui.userClick("BUTTON1");
        out.drawSeconds = processCpuSeconds() - t;
        out.view = "depth raised to 1.1, ";
        const std::size_t refused = alerts.size();
        alerts = dialogs->alerts();
        if (alerts.size() == refused)
            alerts.resize(alertsBefore);
    }
    out.view += p.ui.control("EDIT12").text() + "/" + p.ui.control("EDIT13").text() + " (COMBO6 " +
                std::to_string(p.ui.control("COMBO6").index()) + ")";
    if (alerts.size() > alertsBefore) {
        out.alert = alerts.back();
        return out;
    }
    // With no alert, the chart may still not have been drawn; that case returns without a
    // checksum.
    out.drawn = p.drawn.chartDrawn;
    if (!out.drawn)
        return out;
    // A copy, because the reference drawing below draws into the same bitmap.
    const QImage culled = p.chartBitmap.image().copy();
    // FNV-1a: two builds' pictures of a chart compared through their sums.
    out.checksum = 14695981039346656037ull;
    for (int y = 0; y < culled.height(); ++y) {
        const uchar* row = culled.constScanLine(y);
        // Hashes width × 4 bytes of each row, so row padding never enters the sum.
        for (int k = 0; k < culled.width() * 4; ++k)
            out.checksum = (out.checksum ^ row[k]) * 1099511628211ull;
    }
    if (!compare)
        return out;
    {
        // Culling is off only within this block. The background is cleared just as for a chart
        // with the same white setting.
        const CullingOff whole;
        p.chartBitmap.clear(p.chartOptions.whiteBackground * 15);
        const double t1 = processCpuSeconds();
        DRAWINGIMG(p);
        out.wholeSeconds = processCpuSeconds() - t1;
    }
    const QImage& drawn = p.chartBitmap.image();
    if (culled == drawn)
        return out;
    // The top-left pixel of the full drawing gives the background. onlyWhole counts pixels the
    // full drawing painted but the culled picture left as background.
    const QRgb background = drawn.pixel(0, 0);
    // Starting the minimums at the width and height lets any differing pixel lower them.
    out.x0 = drawn.width();
    out.y0 = drawn.height();
    for (int y = 0; y < drawn.height(); ++y) {
        const QRgb* a = reinterpret_cast<const QRgb*>(culled.constScanLine(y));
        const QRgb* b = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
        for (int x = 0; x < drawn.width(); ++x)
            if (a[x] != b[x]) {
                ++out.differing;
                out.onlyWhole += a[x] == background;
                out.x0 = std::min(out.x0, x);
                out.y0 = std::min(out.y0, y);
                out.x1 = std::max(out.x1, x);
                out.y1 = std::max(out.y1, y);
            }
    }
    return out;
}

} // namespace nivora::sweep
