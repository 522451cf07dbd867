// The shape of a true-size disc: every pixel of the box is turned back into a direction and asked
// whether the body covers it there, after refraction and with the horizon's cut, and the drawing
// is held against that answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "astro/constants.h"
#include "astro/corrections.h"
#include "render/bodymarks.h"
#include "render/geometry.h"
#include "render/tests/sky_chart.h"

namespace nivora {
namespace {

using testing_support::number;
using testing_support::Place;
using testing_support::SkyChart;

const Place tokyo{"Tokyo", 139.77, 35.68, 0, 2025, 3, 20, 3.0};

constexpr int discColour = 14;

// Where the body lies: off the chart centre, by its longitude and latitude about chart up (as
// Mollweide's map counts them), or on the horizon's cut, its centre some semi-diameters under it.
struct ShapeCase {
    const char* what;
    int projection;
    double lonDegrees, latDegrees;   // chart places, when no cut
    double semiDiameterDegrees;
    double magnification;
    int dualBox = 0;
    bool secondBox = false;          // the place mirrored into the second box
    bool cut = false;                // centred on the body, which sits at the horizon's cut
    double belowCut = 0;             // semi-diameters, the centre under the cut (negative: above)
    bool refraction = false;
    bool filled = true;
};

double radians(double degrees) { return degrees / degreesPerRadian; }

DirectionVector chartPlace(double lon, double lat)
{
    return {std::sin(lat), std::cos(lat) * std::sin(lon), std::cos(lat) * std::cos(lon)};
}

struct ShapeChart : SkyChart {
    explicit ShapeChart(const ShapeCase& c) : SkyChart(tokyo, c.magnification), shape(c)
    {
        chartView.imageSize = 600;
        chartView.dualBox = std::uint8_t(c.dualBox);
        chartOptions.projectionKind = ProjectionKind(c.projection);
        chartOptions.sunDisplayMode = 0;
        chartOptions.moonDisplayMode = 0;
        chartOptions.antisunDisplayMode = 0;
        for (auto& m : planetSettings.planetDisplayMode)
            m = 0;
        chartOptions.refractionOn = c.refraction ? 1 : 0;
        // Away from the horizon nothing is cut; at it, exactly at the horizon.
        chartOptions.underHorizonDepth = c.cut ? 0.0f : 2.5f;
        if (c.projection == 10) {
            // A radius that grows faster than the angle, stretched upward.
            auto& p = userProjection;
            p.coefficients = {0, 1, 0, 0.15, 0, 0, 0, 0, 0, 0};
            p.termCount = 3;
            p.coefficients[0] = userProjectionNormalisation(p);
            p.edgeValue = userProjectionEdgeValue(p);
            p.aspectYX = 1.3;
        }
        makeBitmap();
    }

    // The true altitude's sine at which the pipeline's cut lies.
    double cutZ(const PointPipeline& pipeline) const
    {
        const double limit = -drawn.sky.horizonDipSine - double(chartOptions.underHorizonDepth);
        double below = -1, above = 1;
        for (int i = 0; i < 80; ++i) {
            const double z = (below + above) / 2;
            (pipeline.refract({std::sqrt(1 - z * z), 0, z})[2] < limit ? below : above) = z;
        }
        return above;
    }

    // Draws the chart, then the disc alone; the body's base direction is `base`.
    bool drawDisc()
    {
        set("EDIT12", "180");
        set("EDIT13", shape.cut ? "0" : "50");
        if (!draw())
            return false;
        const double s = radians(shape.semiDiameterDegrees);
        const PointPipeline pipeline(*this);
        if (shape.cut) {
            // Due south, the centre's true altitude the cut's less belowCut semi-diameters; the
            // chart centred on the centre as it appears.
            const double h = std::asin(cutZ(pipeline)) - shape.belowCut * s;
            base = {-std::cos(h), 0, std::sin(h)};
            const DirectionVector a = pipeline.refract(base);
            double lon, lat, r;
            ZENITH(a[0], a[1], a[2], lon, lat, r);
            set("EDIT12", number(lon * degreesPerRadian));
            set("EDIT13", number(lat * degreesPerRadian));
            if (!draw())
                return false;
        } else {
            DirectionVector c = chartPlace(radians(shape.lonDegrees), radians(shape.latDegrees));
            if (shape.secondBox)
                c = {c[0], -c[1], -c[2]};
            base = rotateInverse(drawn.sky.baseToChart, c);
        }
        chartBitmap.clear(0);
        const ApparentBody body = apparentFromBase(*this, base);
        drawSunMoonMark(*this, body, shape.filled ? 2 : 4, s, discColour);
        return true;
    }

    // Whether the body covers what a pixel of a box shows.
    bool covered(int box, double px, double py) const
    {
        const BoxCentres b = boxCentres(chartView, chartLayout, drawn.geometry.directionOffset);
        DirectionVector v{};
        float ok = 0;
        INVDISP(v[0], v[1], v[2], chartOptions.projectionKind, ok, px - b.x1 - box * b.secondBoxOffset, b.y - py,
                userProjection);
        if (ok == 0)
            return false;
        // Past a map's edge the inverse may run on round the sphere: a pixel the direction's
        // own image does not come back to shows nothing.
        double X, Y;
        DISPXY(v[0], v[1], v[2], chartOptions.projectionKind, X, Y, userProjection);
        if (std::hypot(X - (px - b.x1 - box * b.secondBoxOffset), Y - (b.y - py)) > 2)
            return false;
        if (box == 1)
            v = {v[0], -v[1], -v[2]};
        // A Dual-Box chart shows its chart frame's two halves, one in each box.
        if (chartView.dualBox == 1 && (box == 0 ? v[2] < 0 : v[2] >= 0))
            return false;
        DirectionVector w = normalised(rotateInverse(drawn.sky.baseToChart, v));
        if (chartOptions.refractionOn == 1) {
            double z = w[2], r;
            const double apparent = z;
            INVREFRACT(z, drawn.sky.horizonDipSine, r);
            const double k = std::sqrt(std::max(0.0, 1 - z * z) / std::max(1E-300, 1 - apparent * apparent));
            w = {w[0] * k, w[1] * k, z};
        }
        if (PointPipeline(*this).belowHorizon(PointPipeline(*this).refract(w)))
            return false;
        return std::acos(std::clamp(dot(w, base), -1.0, 1.0)) <= radians(shape.semiDiameterDegrees);
    }

    ShapeCase shape;
    DirectionVector base{};
};

struct Tally {
    long long image = 0, wrong = 0, drawn = 0;
    long long stray = 0;   // drawn more than two pixels from the image's edge
    double share() const { return image > 0 ? double(wrong) / double(image) : drawn > 0 ? 1 : 0; }
};

Tally tally(const ShapeChart& chart)
{
    Tally t;
    const BoxCentres b = boxCentres(chart.chartView, chart.chartLayout, chart.drawn.geometry.directionOffset);
    for (int box = 0; box <= chart.chartView.dualBox; ++box) {
        const PixelArea area = boxArea(b, box);
        const int width = area.right - area.left;
        std::vector<char> covered(std::size_t(width) * std::size_t(area.bottom - area.top));
        const auto at = [&](int x, int y) -> char& {
            return covered[std::size_t(y - area.top) * std::size_t(width) + std::size_t(x - area.left)];
        };
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) {
                const bool drawn = chart.chartBitmap.hasColour(x, y, discColour);
                at(x, y) = chart.covered(box, x, y);
                t.image += at(x, y);
                t.drawn += drawn;
                t.wrong += drawn != bool(at(x, y));
            }
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) {
                if (!chart.chartBitmap.hasColour(x, y, discColour))
                    continue;
                bool in = false, out = false;
                for (int j = std::max(area.top, y - 2); j < std::min(area.bottom, y + 3); ++j)
                    for (int i = std::max(area.left, x - 2); i < std::min(area.right, x + 3); ++i)
                        (at(i, j) ? in : out) = true;
                t.stray += !(in && out);
            }
    }
    return t;
}

// A disc of a thousand pixels or more is its true image to within 6 % of them, and nothing is
// drawn where no part of the body shows.
TEST(DiscShape, ADiscIsTheBodysImage)
{
    constexpr bool none = false;
    const ShapeCase cases[] = {
        {"Mollweide, centre", 7, 0, 0, 6, 1},
        {"Mollweide, equator 60", 7, 60, 0, 6, 1},
        {"Mollweide (90, 30)", 7, 90, 30, 6, 1},
        {"Mollweide (135, 45)", 7, 135, 45, 6, 0.8},
        {"Mollweide (160, 75)", 7, 160, 75, 6, 1},
        {"Mollweide across the seam", 7, 180, 20, 15, 0.4},
        {"Aitoff (120, 40)", 15, 120, 40, 8, 1},
        {"Aitoff across the seam", 15, 180, 20, 15, 0.4},
        {"sinusoidal (100, 50)", 9, 100, 50, 6, 1},
        {"Mercator across the seam", 4, 179, 30, 15, 0.4},
        // Discs over a pole, whose image is a line: at infinity, or the map's top edge.
        {"Mercator over the pole", 4, 30, 80, 15, 0.4},
        {"Miller over the pole", 12, 30, 80, 15, 0.4},
        {"equirectangular over the pole", 11, 30, 80, 15, 0.4},
        {"Lambert cylindrical over the pole", 14, 30, 80, 15, 0.4},
        {"transverse Mercator over the pole", 5, 80, 10, 15, 0.4},
        {"azimuthal equidistant 60 off", 1, 60, 0, 5, 1},
        {"azimuthal equidistant 85 off", 1, 85, 0, 5, 1},
        {"user projection 60 off", 10, 0, 60, 5, 1},
        {"user projection 85 off", 10, 85, 0, 5, 1},
        {"equal-area 85 off", 2, 85, 0, 5, 1},
        {"stereographic 60 off", 3, 60, 0, 5, 1},
        {"gnomonic 48 off", 6, 30, 40, 4, 1},
        {"orthographic over the rim", 8, 82, 0, 14, 0.8},
        {"Dual-Box, second box 50 off", 1, 30, 40, 6, 0.8, 1, true},
        {"Dual-Box, on the boundary", 1, 90, 20, 6, 0.8, 1},
        {"Dual-Box, Mollweide on the boundary", 7, 90, 30, 7, 0.8, 1, true},
        {"Dual-Box outline, on the boundary", 1, 90, 20, 6, 0.8, 1, false, false, 0, false, false},
        {"centre 0.1 below the cut", 1, 0, 0, 0.27, 80, 0, none, true, 0.1},
        {"centre 0.1 above the cut", 1, 0, 0, 0.27, 80, 0, none, true, -0.1},
        {"centre 0.9 below the cut", 1, 0, 0, 0.27, 80, 0, none, true, 0.9},
        {"centre 1.1 below the cut", 1, 0, 0, 0.27, 80, 0, none, true, 1.1},
        {"refraction, centre 0.1 below the cut", 1, 0, 0, 0.27, 80, 0, none, true, 0.1, true},
        {"refraction, centre 0.6 below the cut", 1, 0, 0, 0.27, 80, 0, none, true, 0.6, true},
        {"refraction, centre 2 above the cut", 1, 0, 0, 0.27, 80, 0, none, true, -2, true},
        {"refraction, centre 1.2 below the cut", 1, 0, 0, 0.27, 80, 0, none, true, 1.2, true},
        {"box inside the Moon", 1, 0, 0, 0.27, 1e7, 0, none, true, -2, true},
        {"box under the cut inside the Moon", 1, 0, 0, 0.27, 3e4, 0, none, true, 0.9, true},
        {"box outside the Moon", 1, 0.28, 0, 0.27, 1e7, 0},
        {"outline, centre 0.5 below the cut", 1, 0, 0, 0.27, 80, 0, none, true, 0.5, false, false},
    };
    const bool print = std::getenv("NIVORA_SHAPE_TABLE") != nullptr;
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.what);
        ShapeChart chart(c);
        ASSERT_TRUE(chart.drawDisc());
        const Tally t = tally(chart);
        if (print)
            std::printf("%-42s %9lld true px %9lld drawn %7.1f %% wrong\n", c.what, t.image, t.drawn,
                        100 * t.share());
        if (!c.filled) {
            // An outline runs along the limb, and only there.
            EXPECT_EQ(t.stray, 0) << "of " << t.drawn << " pixels drawn";
            if (t.image >= 1000) {
                EXPECT_GT(t.drawn, 0);
            }
            continue;
        }
        if (t.image == 0) {
            EXPECT_EQ(t.drawn, 0) << "drawn where nothing of the body shows";
        } else if (t.image >= 1000) {
            EXPECT_LE(t.share(), 0.06) << t.wrong << " of " << t.image << " pixels wrong";
        }
    }
}

} // namespace
} // namespace nivora
