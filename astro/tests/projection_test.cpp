#include "astro/projection.h"
#include "astro/vectors.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace nivora;

namespace {

constexpr float S = 320;

ProjectionSetup plainSetup() {
    ProjectionSetup setup;
    setup.chartScale = S;
    return setup;
}

// a(3) = -0.1: the polynomial turns at 104.56 degrees; the chart is stretched twice upward.
ProjectionSetup bentSetup() {
    ProjectionSetup setup = plainSetup();
    setup.coefficients[3] = -0.1;
    setup.domainDegrees = 104.56;
    setup.aspectYX = 2;
    setup.coefficients[0] = userProjectionNormalisation(setup);
    setup.edgeValue = userProjectionEdgeValue(setup);
    return setup;
}

struct Dir {
    double x, y, z;
};

// In the chart frame: lon about the vertical axis toward chart right, lat toward chart up.
Dir upright(double lonDeg, double latDeg) {
    const double lon = lonDeg / degreesPerRadian, lat = latDeg / degreesPerRadian;
    return {std::sin(lat), std::sin(lon) * std::cos(lat), std::cos(lon) * std::cos(lat)};
}

double angleBetween(const Dir& a, const Dir& b) {
    const double cx = a.y * b.z - a.z * b.y, cy = a.z * b.x - a.x * b.z, cz = a.x * b.y - a.y * b.x;
    return std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), a.x * b.x + a.y * b.y + a.z * b.z);
}

// The direction the inverse finds for the place (X, Y), where it images back there: what a
// polynomial that turns back may not.
std::optional<Dir> imagedBackAt(ProjectionKind prj, const ProjectionSetup& setup, double X, double Y) {
    Dir d{0, 0, 1};
    float ok = 0;
    INVDISP(d.x, d.y, d.z, prj, ok, X, Y, setup);
    double backX = 0, backY = 0;
    DISPXY(d.x, d.y, d.z, prj, backX, backY, setup);
    if (ok == 1 && std::hypot(backX - X, backY - Y) < 1)
        return d;
    return std::nullopt;
}

struct Kind {
    ProjectionKind prj;
    ProjectionSetup setup;
    double angleTolerance; // radians, direction -> offset -> direction (not kind 10)
    double pixelTolerance; // offset -> direction -> offset, and kind 10 both ways
    std::function<bool(double X, double Y)> inside;
};

std::vector<Kind> allKinds() {
    const double s = S;
    const double hammer = s / 1.0823922;
    const double exact = 1e-9;
    const double rounding = 1e-6;
    const ProjectionSetup bent = bentSetup();
    return {
        {1, plainSetup(), exact, rounding, [=](double X, double Y) { return std::hypot(X, Y) <= s; }},
        {2, plainSetup(), exact, rounding,
         [=](double X, double Y) { return std::hypot(X, Y) < s / std::sqrt(2.0); }},
        {3, plainSetup(), exact, rounding, [](double, double) { return true; }},
        {4, plainSetup(), exact, rounding, [=](double X, double) { return std::abs(X) <= s; }},
        {5, plainSetup(), exact, rounding, [=](double, double Y) { return std::abs(Y) <= s; }},
        {6, plainSetup(), exact, rounding, [](double, double) { return true; }},
        // The forward digit search leaves up to two pixels.
        {7, plainSetup(), 2 * pi / s, 2, [=](double X, double Y) { return X * X + 4 * Y * Y <= s * s; }},
        {8, plainSetup(), exact, rounding, [=](double X, double Y) { return std::hypot(X, Y) <= s / 2; }},
        {9, plainSetup(), exact, rounding,
         [=](double X, double Y) { return std::abs(Y) <= s / 2 && std::abs(X) <= s * std::cos(pi * Y / s); }},
        // Newton stops within 0.2 pixel of the radius, doubled upward; near the domain's edge the
        // polynomial is flat, so only the pixels are compared.
        {10, bent, 0, 0.4,
         [=](double X, double Y) { return std::hypot(X, Y / 2) / s < bent.edgeValue; }},
        {11, plainSetup(), exact, rounding,
         [=](double X, double Y) { return std::abs(X) <= s && std::abs(Y) <= s / 2; }},
        // The inverse stretch 0.8 is the single-precision inverse of 0.4, not the exact one.
        {12, plainSetup(), 1e-7, 1e-4,
         [=](double X, double Y) { return std::abs(X) <= s && std::abs(Y) * pi / s <= 2.30341253; }},
        {13, plainSetup(), exact, rounding,
         [=](double X, double Y) { return X * X + 4 * Y * Y <= hammer * hammer; }},
        {14, plainSetup(), exact, rounding,
         [=](double X, double Y) { return std::abs(X) <= s && std::abs(Y) <= s / pi; }},
        {15, plainSetup(), exact, rounding, [=](double X, double Y) { return X * X + 4 * Y * Y <= s * s; }},
    };
}

} // namespace

TEST(Projection, DirectionsComeBackThroughTheInverse) {
    for (const Kind& kind : allKinds()) {
        SCOPED_TRACE(testing::Message() << "projection " << int(kind.prj));
        int checked = 0;
        for (double lon = -179.3; lon < 180; lon += 7.9)
            for (double lat = -89.1; lat < 90; lat += 6.7) {
                const Dir d = upright(lon, lat);
                double X, Y;
                DISPXY(d.x, d.y, d.z, kind.prj, X, Y, kind.setup);
                ASSERT_TRUE(std::isfinite(X) && std::isfinite(Y));
                if (std::abs(X) >= poleImageValue || std::abs(Y) >= poleImageValue)
                    continue; // clamped or a pole: no way back
                Dir back{7, 7, 7};
                float ok = -1;
                INVDISP(back.x, back.y, back.z, kind.prj, ok, X, Y, kind.setup);
                SCOPED_TRACE(testing::Message() << "lon " << lon << " lat " << lat);
                ASSERT_EQ(ok, 1);
                EXPECT_NEAR(std::hypot(back.x, back.y, back.z), 1, 1e-12);
                if (kind.prj == 10) {
                    double X2, Y2;
                    DISPXY(back.x, back.y, back.z, kind.prj, X2, Y2, kind.setup);
                    EXPECT_NEAR(X2, X, kind.pixelTolerance);
                    EXPECT_NEAR(Y2, Y, kind.pixelTolerance);
                } else {
                    EXPECT_LE(angleBetween(d, back), kind.angleTolerance);
                }
                ++checked;
            }
        EXPECT_GT(checked, 100);
    }
}

TEST(Projection, OffsetsInsideTheMapComeBackAndOthersAreRefused) {
    for (const Kind& kind : allKinds()) {
        SCOPED_TRACE(testing::Message() << "projection " << int(kind.prj));
        int inside = 0, outside = 0;
        for (double X = -1.3 * S; X < 1.3 * S; X += 0.0731 * S)
            for (double Y = -1.3 * S; Y < 1.3 * S; Y += 0.0537 * S) {
                SCOPED_TRACE(testing::Message() << "X " << X << " Y " << Y);
                Dir d{7, 7, 7};
                float ok = -1;
                INVDISP(d.x, d.y, d.z, kind.prj, ok, X, Y, kind.setup);
                if (!kind.inside(X, Y)) {
                    EXPECT_EQ(ok, 0);
                    EXPECT_TRUE(d.x == 7 && d.y == 7 && d.z == 7) << "outputs touched";
                    ++outside;
                    continue;
                }
                ASSERT_EQ(ok, 1);
                EXPECT_NEAR(std::hypot(d.x, d.y, d.z), 1, 1e-12);
                double X2, Y2;
                DISPXY(d.x, d.y, d.z, kind.prj, X2, Y2, kind.setup);
                EXPECT_NEAR(X2, X, kind.pixelTolerance);
                EXPECT_NEAR(Y2, Y, kind.pixelTolerance);
                ++inside;
            }
        EXPECT_GT(inside, 50);
        if (kind.prj != 3 && kind.prj != 6) {
            EXPECT_GT(outside, 50);
        }
    }
}

TEST(Projection, LandmarkDirections) {
    const double s = S, h = S / 2;
    struct Case {
        ProjectionKind prj;
        Dir d;
        double X, Y;
    };
    const Dir centre{0, 0, 1}, up{1, 0, 0}, right{0, 1, 0}, behind{0, 0, -1};
    const Case cases[] = {
        {1, up, 0, h},   {2, up, 0, h},   {3, up, 0, h},   {8, up, 0, h},   {9, up, 0, h},
        {11, up, 0, h},  {5, up, 0, h},   {7, up, 0, h},   {13, up, 0, s / 2.1647844},
        {14, up, 0, s / pi}, {4, up, 0, 12000}, {12, up, 0, 12000}, {6, up, 16000, 16000},
        {15, up, 0, h},  {15, {-1, 0, 0}, 0, -h},
        {1, right, h, 0},  {2, right, h, 0},  {3, right, h, 0},  {4, right, h, 0},
        {7, right, h, 0},  {8, right, h, 0},  {9, right, h, 0},  {11, right, h, 0},
        {12, right, h, 0}, {13, right, h, 0}, {14, right, h, 0}, {15, right, h, 0},
        {5, right, 12000, 0}, {6, right, 16000, 16000},
        {1, behind, 0, s},  {2, behind, 0, s / std::sqrt(2.0)}, {8, behind, 16000, 16000},
        {15, behind, s, 0},
        {0, right, h, 0},   {16, right, h, 0}, // unknown kinds draw as the first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "projection " << int(c.prj) << " at " << c.d.x << ','
                                        << c.d.y << ',' << c.d.z);
        double X, Y;
        DISPXY(c.d.x, c.d.y, c.d.z, c.prj, X, Y, plainSetup());
        // The Mollweide search stops within its last step; the Hammer divisors have eight digits.
        const double tolerance = c.prj == 7 ? 2 : c.prj == 13 ? 1e-4 : 1e-9;
        EXPECT_NEAR(X, c.X, tolerance);
        EXPECT_NEAR(Y, c.Y, tolerance);
    }
    for (ProjectionKind prj = 1; prj <= 15; ++prj) {
        double X, Y;
        DISPXY(centre.x, centre.y, centre.z, prj, X, Y, plainSetup());
        EXPECT_NEAR(X, 0, prj == 7 ? 2 : 1e-9) << int(prj);
        EXPECT_NEAR(Y, 0, prj == 7 ? 2 : 1e-9) << int(prj);
        double x = 9, y = 9, z = 9;
        float ok = -1;
        INVDISP(x, y, z, prj, ok, 0, 0, plainSetup());
        EXPECT_EQ(ok, 1) << int(prj);
        EXPECT_NEAR(x, 0, 1e-12) << int(prj);
        EXPECT_NEAR(y, 0, 1e-12) << int(prj);
        EXPECT_NEAR(z, 1, 1e-12) << int(prj);
    }
}

TEST(Projection, ClampsKeepTheSign) {
    for (ProjectionKind prj : {ProjectionKind(3), ProjectionKind(6)})
        for (double lon = -179; lon < 180; lon += 2.3) {
            const Dir d = upright(lon, 1e-3);
            double X, Y;
            DISPXY(d.x, d.y, d.z, prj, X, Y, plainSetup());
            EXPECT_LE(std::abs(X), 16000);
            EXPECT_LE(std::abs(Y), 16000);
            if (prj == 3 && std::abs(X) == 16000) {
                EXPECT_EQ(X > 0, lon > 0);
            }
        }
    // Just inside the gnomonic horizon of a large chart the image is clamped with its sign.
    ProjectionSetup large = plainSetup();
    large.chartScale = 10000;
    double X, Y;
    DISPXY(0.6, -0.8, 0.06, 6, X, Y, large);
    EXPECT_EQ(X, -16000);
    EXPECT_EQ(Y, 16000);
    DISPXY(0.6, -0.8, 0.049, 6, X, Y, large);
    EXPECT_EQ(X, 16000);
    EXPECT_EQ(Y, 16000);
}

TEST(Projection, PoleCaseKeepsTheOtherCoordinate) {
    // Beyond the single-precision 1.57079 the ordinate is the pole value; the abscissa is ordinary.
    const double lat = 1.5707950;
    const Dir d{std::sin(lat), std::cos(lat) * std::sin(0.5), std::cos(lat) * std::cos(0.5)};
    double X, Y;
    DISPXY(d.x, d.y, d.z, 4, X, Y, plainSetup());
    EXPECT_EQ(Y, 12000);
    EXPECT_NEAR(X, 0.5 / pi * S, 1e-9);
    DISPXY(-d.x, d.y, d.z, 12, X, Y, plainSetup());
    EXPECT_EQ(Y, -12000);
    DISPXY(d.y, d.x, d.z, 5, X, Y, plainSetup());
    EXPECT_EQ(X, 12000);
    EXPECT_NEAR(Y, 0.5 / pi * S, 1e-9);
}

TEST(Projection, UserProjectionDomainAndAspect) {
    const ProjectionSetup bent = bentSetup();
    // The displayed radius angle lands on the horizon circle.
    double X, Y;
    DISPXY(0, 1, 0, 10, X, Y, bent);
    EXPECT_NEAR(X, S / 2, 1e-9);
    DISPXY(1, 0, 0, 10, X, Y, bent);
    EXPECT_NEAR(Y, S, 1e-9); // twice as far upward

    const double edge = bent.domainDegrees / degreesPerRadian;
    for (double c : {edge, edge + 1e-6, 2.5, pi}) {
        DISPXY(std::sin(c), 0, std::cos(c), 10, X, Y, bent);
        EXPECT_EQ(X, 16000) << c;
        EXPECT_EQ(Y, 16000) << c;
    }
    DISPXY(std::sin(edge - 1e-6), 0, std::cos(edge - 1e-6), 10, X, Y, bent);
    EXPECT_NEAR(Y, bent.edgeValue * S * 2, 1e-3);

    // (0, 2r) and (r, 0) invert to the same distance from the centre, up and right.
    const double r = 0.3 * S;
    Dir a{}, b{};
    float okA, okB;
    INVDISP(a.x, a.y, a.z, 10, okA, 0, 2 * r, bent);
    INVDISP(b.x, b.y, b.z, 10, okB, r, 0, bent);
    ASSERT_EQ(okA, 1);
    ASSERT_EQ(okB, 1);
    EXPECT_NEAR(a.z, b.z, 1e-4);
    EXPECT_NEAR(a.y, 0, 1e-12);
    EXPECT_NEAR(b.x, 0, 1e-12);
    EXPECT_GT(a.x, 0);
    EXPECT_GT(b.y, 0);

    // The rim of the domain itself is outside.
    Dir c{5, 5, 5};
    float ok;
    INVDISP(c.x, c.y, c.z, 10, ok, bent.edgeValue * S, 0, bent);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(c.x, 5);
}

TEST(Projection, UserProjectionFirstRunIsTheEquidistantOne) {
    const ProjectionSetup setup = plainSetup();
    EXPECT_DOUBLE_EQ(userProjectionNormalisation(setup), setup.coefficients[0]);
    EXPECT_DOUBLE_EQ(userProjectionEdgeValue(setup), setup.edgeValue);
    for (double lon = -170; lon < 180; lon += 23)
        for (double lat = -80; lat < 90; lat += 17) {
            const Dir d = upright(lon, lat);
            double X1, Y1, X10, Y10;
            DISPXY(d.x, d.y, d.z, 1, X1, Y1, setup);
            DISPXY(d.x, d.y, d.z, 10, X10, Y10, setup);
            EXPECT_NEAR(X10, X1, 1e-9);
            EXPECT_NEAR(Y10, Y1, 1e-9);
        }
}

TEST(Projection, DegenerateUserProjectionStaysFinite) {
    ProjectionSetup setup = plainSetup();
    setup.radiusDegrees = 0; // no radius to normalise to
    EXPECT_EQ(userProjectionNormalisation(setup), 0);
    setup.coefficients[0] = 0;
    setup.edgeValue = userProjectionEdgeValue(setup);
    double X, Y;
    DISPXY(0, 1, 0, 10, X, Y, setup);
    EXPECT_EQ(X, 0);
    EXPECT_EQ(Y, 0);
    Dir d{5, 5, 5};
    float ok;
    INVDISP(d.x, d.y, d.z, 10, ok, 1, 1, setup);
    EXPECT_EQ(ok, 0);

    // A flattened chart keeps only its horizontal axis.
    setup = plainSetup();
    setup.aspectYX = 0;
    INVDISP(d.x, d.y, d.z, 10, ok, 10, 0, setup);
    EXPECT_EQ(ok, 1);
    INVDISP(d.x, d.y, d.z, 10, ok, 10, 1, setup);
    EXPECT_EQ(ok, 0);

    // termCount outside 1..9 reads no element outside the coefficients.
    setup = plainSetup();
    setup.termCount = 40;
    EXPECT_DOUBLE_EQ(userPolynomial(setup, 0.5), 0.5);
}

TEST(Projection, InverseEdgesOfTheDomains) {
    struct Case {
        ProjectionKind prj;
        double X, Y;
        float ok;
        Dir d; // expected when ok
    };
    const double s = S;
    const Case cases[] = {
        {1, s + 1, 0, 0, {}},
        {1, 0, s, 1, {0, 0, -1}},           // the antipode, on the rim
        {2, s / std::sqrt(2.0), 0, 0, {}},  // the rim of the equal-area disc is outside
        {8, 0, s / 2, 1, {1, 0, 0}},        // the limb is inside, with z = 0
        {4, s, 0, 1, {0, std::sin(pi), std::cos(pi)}},
        {4, s + 1, 0, 0, {}},
        {5, 0, s + 1, 0, {}},
        // Points where the formulas would divide by zero return the limiting directions.
        {7, 0, s / 2, 1, {1, 0, 0}},
        {7, 0, -s / 2, 1, {-1, 0, 0}},
        {9, 0, s / 2, 1, {1, 0, 0}},
        {9, 0, 1.6 * s, 0, {}},             // beyond the pole, where the cosine is positive again
        {13, 0, s / 2.1647844, 1, {1, 0, 0}},
        {13, s / 1.0823922, 0, 1, {0, std::sin(pi), std::cos(pi)}},
        {14, 0, s / pi, 1, {1, 0, 0}},
        {14, 0, -s / pi, 1, {-1, 0, 0}},
        {15, 0, s / 2, 1, {1, 0, 0}},
        {15, 0, -s / 2, 1, {-1, 0, 0}},
        {15, s, 0, 1, {0, 0, -1}},
        {11, 0, s / 2 + 1, 0, {}},
        {12, 0, 2.31 * s / pi, 0, {}},
        {0, s + 1, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "projection " << int(c.prj) << " at " << c.X << ',' << c.Y);
        Dir d{5, 5, 5};
        float ok = -1;
        INVDISP(d.x, d.y, d.z, c.prj, ok, c.X, c.Y, plainSetup());
        EXPECT_EQ(ok, c.ok);
        if (c.ok == 1) {
            EXPECT_NEAR(d.x, c.d.x, 1e-7);
            EXPECT_NEAR(d.y, c.d.y, 1e-7);
            EXPECT_NEAR(d.z, c.d.z, 1e-7);
        } else {
            EXPECT_EQ(d.x, 5);
        }
    }
    // Nothing can be read back from a chart without a scale.
    ProjectionSetup empty;
    Dir d{5, 5, 5};
    float ok = -1;
    INVDISP(d.x, d.y, d.z, 3, ok, 0, 0, empty);
    EXPECT_EQ(ok, 0);
}

// The rims of 1, 4, 5, 11, 12, 14 and 15 lie on whole offsets; they are inside at every scale, however
// the angles round.
TEST(Projection, RimsOnWholeOffsetsAreInsideAtEveryScale) {
    struct Case {
        ProjectionKind prj;
        double X, Y; // in units of the scale
        Dir d;
    };
    const Case cases[] = {
        {1, 0, 1, {0, 0, -1}},   {1, -1, 0, {0, 0, -1}},  {4, 1, 0, {0, 0, -1}},
        {4, -1, 0, {0, 0, -1}},  {5, 0, 1, {0, 0, -1}},   {11, 1, 0, {0, 0, -1}},
        {11, 0, 0.5, {1, 0, 0}}, {11, 0, -0.5, {-1, 0, 0}}, {15, 1, 0, {0, 0, -1}},
        {15, -1, 0, {0, 0, -1}}, {12, 1, 0, {0, 0, -1}},  {14, -1, 0, {0, 0, -1}},
    };
    for (float scale : {320.0f, 240.0f, 101.0f, 1000.0f, 4000.0f, 1234.5f}) {
        ProjectionSetup setup = plainSetup();
        setup.chartScale = scale;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "projection " << int(c.prj) << " at " << c.X << ','
                                            << c.Y << " scale " << scale);
            Dir d{5, 5, 5};
            float ok = -1;
            INVDISP(d.x, d.y, d.z, c.prj, ok, c.X * scale, c.Y * scale, setup);
            ASSERT_EQ(ok, 1);
            EXPECT_NEAR(d.x, c.d.x, 1e-7);
            EXPECT_NEAR(d.y, c.d.y, 1e-7);
            EXPECT_NEAR(d.z, c.d.z, 1e-7);
        }
    }
}

// How many of 3000 random directions beyond `reach`, at lengths 0.5 to 1.5, image within the
// rectangle; most lie just beyond the reach, where a bound that is too small shows first.
int imagesBeyondTheReach(ProjectionKind prj, const ProjectionSetup& setup, double halfWidth, double halfHeight,
                         double reach, std::mt19937& random) {
    std::uniform_real_distribution<double> unit(0, 1);
    int inside = 0;
    for (int k = 0; k < 3000; ++k) {
        const double angle = reach + (pi - reach) * std::pow(unit(random), 4);
        const double turn = 2 * pi * unit(random), length = 0.5 + unit(random);
        const Dir d{length * std::sin(angle) * std::cos(turn), length * std::sin(angle) * std::sin(turn),
                    length * std::cos(angle)};
        double X, Y;
        DISPXY(d.x, d.y, d.z, prj, X, Y, setup);
        inside += std::fabs(X) <= halfWidth && std::fabs(Y) <= halfHeight;
    }
    return inside;
}

// Directions beyond the reach never image inside the rectangle, at any length; the reach is a
// useful bound, not far above the angle of the rectangle's corner, wherever one is given.
TEST(Projection, NothingBeyondTheReachImagesInsideTheRectangle) {
    struct Rectangle {
        double halfWidth, halfHeight;
    };
    const Rectangle rectangles[] = {{192, 192}, {192, 288}, {600, 340}, {6000, 6000}};
    std::mt19937 random(24);
    for (int prj = 1; prj <= 15; ++prj)
        for (float scale : {320.0f, 3200.0f, 32000.0f, 320000.0f, 1e7f})
            for (const Rectangle& r : rectangles) {
                SCOPED_TRACE(testing::Message() << "projection " << prj << " scale " << scale << " rectangle "
                                                << r.halfWidth << " x " << r.halfHeight);
                ProjectionSetup setup = plainSetup();
                setup.chartScale = scale;
                const double reach = projectionReach(ProjectionKind(prj), setup, r.halfWidth, r.halfHeight);
                const double corner = pi * std::hypot(r.halfWidth, r.halfHeight) / scale;
                if (corner < 0.1) {
                    EXPECT_LT(reach, 4 * corner);
                }
                if (reach < pi) {
                    EXPECT_EQ(imagesBeyondTheReach(ProjectionKind(prj), setup, r.halfWidth, r.halfHeight, reach, random), 0);
                }
            }
}

// The user projection's reach with polynomials that turn back, a domain cut short or left
// beyond the turn (as a settings file may hold it), the height stretched or squeezed to nothing,
// and a normalisation of either sign. Directions at `shown` from the centre image inside the
// rectangle, so the reach takes them in; `near`, when given, is an angle the reach keeps under.
TEST(Projection, TheUserProjectionsReachFollowsItsPolynomial) {
    struct Case {
        const char* name;
        double a0, a2, a3;
        double domainDegrees, aspect;
        double shown, near;
    };
    const double turnBack = 1 / (2 * (pi / 2 - 0.5 * pi * pi / 4));   // a0 of c - c^2 / 2, radius 90 degrees
    const Case cases[] = {
        {"plain", 1 / pi, 0, 0, 180, 1, 0, 0.0005},
        {"stretched upward", 1 / pi, 0, 0, 180, 4, 0, 0.0005},
        {"squeezed", 1 / pi, 0, 0, 180, 0.25, 0, 0.002},
        {"bent, cut at the turn", 0.3, 0, -0.1, 104.56, 2, 0, 0.002},
        {"back to the centre at 2 rad", turnBack, -0.5, 0, 180, 1, 2, pi},
        {"cut before the way back", turnBack, -0.5, 0, 57.29, 1, 0, 0.0005},
        {"mirrored", -1 / pi, 0, 0, 180, 1, 0, 0.0005},
        {"no height", 1 / pi, 0, 0, 170, 0, 170 / degreesPerRadian - 1E-6, pi},
    };
    std::mt19937 random(7);
    for (const Case& c : cases)
        for (float scale : {3200.0f, 1e7f, 1e11f}) {
            SCOPED_TRACE(testing::Message() << c.name << ", scale " << scale);
            ProjectionSetup setup = plainSetup();
            setup.chartScale = scale;
            setup.coefficients[0] = c.a0;
            setup.coefficients[2] = c.a2;
            setup.coefficients[3] = c.a3;
            setup.domainDegrees = c.domainDegrees;
            setup.aspectYX = c.aspect;
            const double reach = projectionReach(10, setup, 192, 192);
            EXPECT_GE(reach, c.shown);
            if (scale > 1e6f) {
                EXPECT_LT(reach, c.near);
            }
            EXPECT_EQ(imagesBeyondTheReach(10, setup, 192, 192, reach, random), 0);
            // The directions at `shown` do image inside: the case shows what it says.
            double X, Y;
            DISPXY(std::sin(c.shown), 0, std::cos(c.shown), 10, X, Y, setup);
            EXPECT_LE(std::hypot(X, Y), 192);
        }
}

// A user projection's setup: a0 and the coefficients a(2) on, over a domain, with an aspect.
ProjectionSetup userSetup(double a0, std::vector<double> higher, double domainDegrees, double aspect,
                          int terms = 9) {
    ProjectionSetup setup = plainSetup();
    setup.coefficients[0] = a0;
    for (std::size_t i = 0; i < higher.size(); ++i)
        setup.coefficients[i + 2] = higher[i];
    setup.domainDegrees = domainDegrees;
    setup.aspectYX = aspect;
    setup.termCount = std::int16_t(terms);
    return setup;
}

// The same for a rectangle off the chart centre, as the box lies when the horizon is put at its
// bottom: nothing farther from the cap's centre than its angle images inside, and where the
// rectangle is small beside the sphere the cap is small too, not the centre's reach over the
// whole offset. The user projection also with polynomials that turn back, toward the centre or
// past it to the other side, an aspect of either sign, and a normalisation of either sign.
TEST(Projection, NothingBeyondTheCapImagesInsideAnOffCentreRectangle) {
    struct Rectangle {
        double halfWidth, halfHeight, centreY;
    };
    // Beyond 12000 the rectangle may hold the marks of what cannot be shown, or lie off the image.
    const Rectangle rectangles[] = {{192, 96, 150},    {192, 96, -150},  {600, 150, 2500}, {600, 300, -7000},
                                    {60, 60, 11000},   {192, 192, 500},  {600, 300, 12100}, {600, 300, -12100},
                                    {600, 300, 61000},
                                    {192, 96, -250000}, {500, 250, 250}, {500, 250, 750}, {600, 600, 15932}};
    // `shrinks`: far enough off the centre, at the larger scales, the cap is well under the
    // centre's reach over the offset; in a projection that marks nothing also where the
    // rectangle holds the lines on which the others mark what they cannot show, and in the user
    // projection where it holds the line of its one mark but not the mark.
    struct Chart {
        const char* name;
        int prj;
        ProjectionSetup setup;
        bool shrinks;
    };
    std::vector<Chart> charts;
    for (int prj = 1; prj <= 15; ++prj)
        charts.push_back({"plain", prj, plainSetup(), true});
    const std::vector<Chart> userCharts = {
        {"bent, stretched upward", 10, bentSetup(), true},
        {"mirrored", 10, userSetup(-1 / pi, {}, 180, 1), true},
        {"turned over and stretched", 10, userSetup(1 / pi, {}, 180, -2.5), true},
        {"squeezed, turned over", 10, userSetup(0.4, {0.1}, 150, -0.3), true},
        {"turning back short of the centre", 10, userSetup(1 / pi, {0, -0.1}, 180, 0.5), true},
        {"five terms", 10, userSetup(0.25, {0.2, -0.3, 0, 0.05}, 180, 1.7), true},
        {"two terms of four", 10, userSetup(0.3, {0.1, 5, -3}, 180, 1, 2), true},
        {"back through the centre", 10, userSetup(1 / pi, {-1}, 180, 1), false},
        {"back through the centre, mirrored", 10, userSetup(-2, {-0.5}, 170, -1.3), false},
    };
    charts.insert(charts.end(), userCharts.begin(), userCharts.end());
    std::mt19937 random(37);
    std::uniform_real_distribution<double> unit(0, 1);
    for (const Chart& chart : charts)
        for (float scale : {320.0f, 3200.0f, 32000.0f, 320000.0f, 1e7f, 1e11f})
            for (const Rectangle& r : rectangles) {
                const ProjectionKind prj = ProjectionKind(chart.prj);
                SCOPED_TRACE(testing::Message() << "projection " << chart.prj << " " << chart.name << " scale "
                                                << scale << " rectangle " << r.halfWidth << " x " << r.halfHeight
                                                << " at " << r.centreY);
                ProjectionSetup setup = chart.setup;
                setup.chartScale = scale;
                const DirectionCap cap = rectangleCap(prj, setup, r.halfWidth, r.halfHeight, r.centreY);
                const Dir c{cap.centre[0], cap.centre[1], cap.centre[2]};
                ASSERT_NEAR(angleBetween(c, c), 0, 1e-12);
                const bool marksNothing = prj != 3 && prj != 4 && prj != 6 && prj != 8 && prj != 10 && prj != 12;
                if (chart.shrinks && scale >= 320000.0f &&
                    (std::fabs(r.centreY) < 11500 || (marksNothing && std::fabs(r.centreY) == 12100) ||
                     (prj == 10 && r.centreY == 15932))) {
                    const double corner = pi * std::hypot(r.halfWidth, r.halfHeight) / scale;
                    if (std::string(chart.name) == "plain") {
                        EXPECT_LT(cap.angle, 4 * corner);
                    }
                    if (std::fabs(r.centreY) >= 2500) {
                        EXPECT_LT(cap.angle, 0.75 * projectionReach(prj, setup, r.halfWidth,
                                                                    r.halfHeight + std::fabs(r.centreY)));
                    }
                }
                // The Mercator and Miller poles' line held, the cap takes in the pole and little else.
                if ((prj == 4 || prj == 12) && scale >= 32000.0f && std::fabs(r.centreY) == 12100) {
                    EXPECT_LT(cap.angle, 0.5 * projectionReach(prj, setup, r.halfWidth,
                                                               r.halfHeight + std::fabs(r.centreY)));
                }
                if (cap.angle >= pi)
                    continue;
                // Two unit vectors square to the centre and to each other.
                const Dir a = std::fabs(c.x) < 0.9 ? Dir{0, -c.z, c.y} : Dir{c.z, 0, -c.x};
                const double la = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
                const Dir e1{a.x / la, a.y / la, a.z / la};
                const Dir e2{c.y * e1.z - c.z * e1.y, c.z * e1.x - c.x * e1.z, c.x * e1.y - c.y * e1.x};
                int inside = 0;
                for (int k = 0; k < 3000; ++k) {
                    const double angle = cap.angle * (1 + 1E-7) + (pi - cap.angle) * std::pow(unit(random), 6);
                    const double turn = 2 * pi * unit(random), length = 0.5 + unit(random);
                    const double along = std::cos(angle), out1 = std::sin(angle) * std::cos(turn),
                                 out2 = std::sin(angle) * std::sin(turn);
                    const Dir d{length * (along * c.x + out1 * e1.x + out2 * e2.x),
                                length * (along * c.y + out1 * e1.y + out2 * e2.y),
                                length * (along * c.z + out1 * e1.z + out2 * e2.z)};
                    double X, Y;
                    DISPXY(d.x, d.y, d.z, prj, X, Y, setup);
                    inside += std::fabs(X) <= r.halfWidth && std::fabs(Y - r.centreY) <= r.halfHeight;
                }
                // The axes and a little off them, where the poles' and the rims' marks come from.
                for (int axis = 0; axis < 6; ++axis)
                    for (const double off : {0.0, 1e-6, -3e-5}) {
                        double e[3] = {off, 2 * off, -off};
                        e[axis % 3] = axis < 3 ? 1 : -1;
                        const Dir d{e[0], e[1], e[2]};
                        if (!(angleBetween(c, d) > cap.angle))
                            continue;
                        double X, Y;
                        DISPXY(d.x, d.y, d.z, prj, X, Y, setup);
                        inside += std::fabs(X) <= r.halfWidth && std::fabs(Y - r.centreY) <= r.halfHeight;
                    }
                EXPECT_EQ(inside, 0);
                // And every place of the rectangle comes from within the cap: the places the inverse
                // finds a direction of, which a polynomial that turns back may not image there.
                for (int k = 0; k < 300; ++k) {
                    const double X = r.halfWidth * (2 * unit(random) - 1), Y = r.centreY + r.halfHeight * (2 * unit(random) - 1);
                    if (const std::optional<Dir> d = imagedBackAt(prj, setup, X, Y)) {
                        EXPECT_LE(angleBetween(c, *d), cap.angle) << X << ", " << Y;
                    }
                }
            }
}

// A rectangle off the centre that holds the Mercator or Miller pole line holds, at the larger
// scales, latitudes far from the pole as well as the pole itself, which the line marks: one cap
// takes in the whole arc between them, a cap each far less, and no direction outside all of them
// images inside.
TEST(Projection, ARectangleHoldingThePoleLineGetsThePoleACapOfItsOwn) {
    struct Rectangle {
        double halfWidth, halfHeight, centreY;
        int caps;   // how many rectangleCaps gives
    };
    const Rectangle rectangles[] = {{604, 604, 11726.7, 2}, {600, 300, -12100, 2}, {60, 60, 12000, 2},
                                    {600, 300, 2500, 1},    {604, 604, -11000, 1}};
    std::mt19937 random(41);
    std::uniform_real_distribution<double> unit(0, 1);
    for (const int prj : {4, 12})
        for (const float scale : {3200.0f, 392169.0f, 1e7f})
            for (const Rectangle& r : rectangles) {
                SCOPED_TRACE(testing::Message() << "projection " << prj << " scale " << scale << " rectangle "
                                                << r.halfWidth << " x " << r.halfHeight << " at " << r.centreY);
                ProjectionSetup setup = plainSetup();
                setup.chartScale = scale;
                const DirectionCaps caps = rectangleCaps(prj, setup, r.halfWidth, r.halfHeight, r.centreY);
                const DirectionCap hull = rectangleCap(prj, setup, r.halfWidth, r.halfHeight, r.centreY);
                ASSERT_EQ(caps.count, r.caps);
                double sum = 0;
                for (int i = 0; i < caps.count; ++i)
                    sum += caps.caps[std::size_t(i)].angle;
                if (caps.count == 1) {
                    EXPECT_EQ(sum, hull.angle);
                } else if (scale >= 392169.0f) {
                    EXPECT_LT(sum, hull.angle / 20);
                }
                const auto withinSome = [&](const Dir& d) {
                    for (int i = 0; i < caps.count; ++i) {
                        const DirectionCap& c = caps.caps[std::size_t(i)];
                        if (!(angleBetween({c.centre[0], c.centre[1], c.centre[2]}, d) > c.angle))
                            return true;
                    }
                    return false;
                };
                const auto inside = [&](const Dir& d) {
                    double X, Y;
                    DISPXY(d.x, d.y, d.z, prj, X, Y, setup);
                    return std::fabs(X) <= r.halfWidth && std::fabs(Y - r.centreY) <= r.halfHeight;
                };
                // Directions about each cap, most just past its edge, and about the poles, which
                // lie on the vertical axis.
                int strays = 0;
                for (int i = 0; i < caps.count; ++i) {
                    const DirectionCap& cap = caps.caps[std::size_t(i)];
                    const Dir c{cap.centre[0], cap.centre[1], cap.centre[2]};
                    const Dir a = std::fabs(c.x) < 0.9 ? Dir{0, -c.z, c.y} : Dir{c.z, 0, -c.x};
                    const double la = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
                    const Dir e1{a.x / la, a.y / la, a.z / la};
                    const Dir e2{c.y * e1.z - c.z * e1.y, c.z * e1.x - c.x * e1.z, c.x * e1.y - c.y * e1.x};
                    for (int k = 0; k < 3000; ++k) {
                        const double angle = std::min(pi, cap.angle * (1 + 1E-7 + 3 * std::pow(unit(random), 4)));
                        const double turn = 2 * pi * unit(random);
                        const double along = std::cos(angle), out1 = std::sin(angle) * std::cos(turn),
                                     out2 = std::sin(angle) * std::sin(turn);
                        const Dir d{along * c.x + out1 * e1.x + out2 * e2.x, along * c.y + out1 * e1.y + out2 * e2.y,
                                    along * c.z + out1 * e1.z + out2 * e2.z};
                        strays += !withinSome(d) && inside(d);
                    }
                }
                for (const double pole : {1.0, -1.0})
                    for (int k = 0; k < 2000; ++k) {
                        const double off = 1e-4 * std::pow(unit(random), 3), turn = 2 * pi * unit(random);
                        const Dir d{pole, off * std::cos(turn), off * std::sin(turn)};
                        strays += !withinSome(d) && inside(d);
                    }
                EXPECT_EQ(strays, 0);
                // Every place of the rectangle that the inverse finds a direction of comes from a cap.
                for (int k = 0; k < 300; ++k) {
                    const double X = r.halfWidth * (2 * unit(random) - 1),
                                 Y = r.centreY + r.halfHeight * (2 * unit(random) - 1);
                    if (const std::optional<Dir> d = imagedBackAt(prj, setup, X, Y)) {
                        EXPECT_TRUE(withinSome(*d)) << X << ", " << Y;
                    }
                }
            }
}

// Along a circle about the centre, the arcs passed over as lying beyond the sides hold no point
// whose image lies within them: sampled densely, and at the arcs' ends, where a bound too wide
// shows first. The azimuthal kinds at scales up to a float's largest and a user polynomial that
// turns back with a squeezed height; the others pass nothing over.
TEST(Projection, CircleArcsPassedOverLieBeyondTheSides) {
    struct Case {
        ProjectionKind prj;
        ProjectionSetup setup;
    };
    const Case cases[] = {
        {1, plainSetup()},
        {2, plainSetup()},
        {3, plainSetup()},
        {6, plainSetup()},
        {8, plainSetup()},
        {10, userSetup(1 / (2 * (pi / 2 - 0.5 * pi * pi / 4)), {-0.5}, 180, 1E-300)},
        {10, userSetup(-1 / pi, {0, 0.02}, 150, 3)},
        {7, plainSetup()},
        {11, plainSetup()},
    };
    const double halfWidth = 500;
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(0, 1);
    for (const Case& c : cases)
        for (float scale : {320.0f, 1e5f, 1e12f, 3e38f})
            for (double angle : {1E-30, 1E-9, 0.001, 0.3, 1.2, 1.5, 2.5}) {
                SCOPED_TRACE(testing::Message() << "projection " << int(c.prj) << " scale " << scale << " angle "
                                                << angle);
                ProjectionSetup setup = c.setup;
                setup.chartScale = scale;
                const Projection projection(c.prj, setup);
                int passedOver = 0;
                for (int i = 0; i < 40; ++i) {
                    const double from = 2 * pi * unit(random);
                    const double until = std::min(projection.circleBeyondWidthUntil(angle, from, halfWidth), 2 * pi);
                    if (!(until > from))
                        continue;
                    ++passedOver;
                    for (int k = 0; k <= 64; ++k) {
                        const double t = k < 60 ? from + (until - from) * k / 60
                                                : std::nextafter(until, from) - (until - from) * 1E-6 * (k - 60);
                        double X, Y;
                        projection.forward({std::cos(t) * std::sin(angle), std::sin(t) * std::sin(angle),
                                            std::cos(angle)},
                                           X, Y);
                        EXPECT_GE(std::fabs(X), halfWidth) << "at " << t << " of " << from << " to " << until;
                    }
                }
                const bool azimuthal = c.prj != 7 && c.prj != 11;
                if (!azimuthal || ((c.prj == 1 || c.prj == 2) && double(scale) * angle < 2 * halfWidth)) {
                    EXPECT_EQ(passedOver, 0);
                }
                // Nearer the centre than this the images round to the centre itself.
                if (azimuthal && angle >= 1E-9 && double(scale) * angle > 1E5 * halfWidth) {
                    EXPECT_GT(passedOver, 20);
                }
            }
}

namespace {
struct NamedSetup {
    const char* name;
    ProjectionKind kind;
    ProjectionSetup setup;
};
} // namespace

// A cap an azimuthal projection is said not to image into a rectangle has no direction that
// does, and one said to image into it whole none that does not: caps strewn about the
// rectangle's neighbourhood, each one sampled densely up to its rim. The user projection with
// aspects far from 1, a tiny radius, polynomials that turn back (past the centre too), a short
// domain and a rectangle that holds the stand-in for what the domain leaves out; the
// stereographic's images held at the stand-in, the orthographic's back marked off the chart.
TEST(Projection, NoDirectionOfACapSaidToMissARectangleImagesInsideIt) {
    const std::vector<NamedSetup> setups = {
        {"stretched a thousandfold", 10, userSetup(1 / pi, {}, 180, 1000)},
        {"squeezed a thousandfold", 10, userSetup(1 / pi, {}, 180, 0.001)},
        {"radius 0.01 degrees", 10, userSetup(1 / (2 * 0.01 / degreesPerRadian), {}, 180, 1)},
        {"turned over and stretched", 10, userSetup(1 / pi, {}, 180, -2.5)},
        {"mirrored", 10, userSetup(-1 / pi, {}, 180, 1)},
        {"turning back short of the centre", 10, userSetup(1 / pi, {0, -0.1}, 180, 0.5)},
        {"back through the centre", 10, userSetup(1 / pi, {-1}, 180, 1)},
        {"short domain, turned over", 10, userSetup(0.4, {0.1}, 100, -0.3)},
        {"five terms", 10, userSetup(0.25, {0.2, -0.3, 0, 0.05}, 180, 1.7)},
        {"azimuthal equidistant", 1, plainSetup()},
        {"azimuthal equal-area", 2, plainSetup()},
        {"stereographic", 3, plainSetup()},
        {"orthographic", 8, plainSetup()},
    };
    const PlaneRectangle rectangles[] = {{-500, 500, -500, 500},     {-500, 500, 100, 1100},
                                         {-20, 700, -3, 2},           {15000, 17000, 15000, 17000},
                                         {-500, 500, -250000, -249000}};
    std::mt19937 random(43);
    std::uniform_real_distribution<double> unit(0, 1);
    const auto turned = [](const Dir& c, double angle, double turn, double length) {
        const Dir a = std::fabs(c.x) < 0.9 ? Dir{0, -c.z, c.y} : Dir{c.z, 0, -c.x};
        const double la = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
        const Dir e1{a.x / la, a.y / la, a.z / la};
        const Dir e2{c.y * e1.z - c.z * e1.y, c.z * e1.x - c.x * e1.z, c.x * e1.y - c.y * e1.x};
        const double along = std::cos(angle), out1 = std::sin(angle) * std::cos(turn),
                     out2 = std::sin(angle) * std::sin(turn);
        return Dir{length * (along * c.x + out1 * e1.x + out2 * e2.x), length * (along * c.y + out1 * e1.y + out2 * e2.y),
                   length * (along * c.z + out1 * e1.z + out2 * e2.z)};
    };
    for (const auto& [name, kind, plain] : setups)
        for (float scale : {320.0f, 320000.0f, 1e11f})
            for (const PlaneRectangle& r : rectangles) {
                SCOPED_TRACE(testing::Message() << name << " scale " << scale << " rectangle " << r.X0 << ".." << r.X1
                                                << " x " << r.Y0 << ".." << r.Y1);
                ProjectionSetup setup = plain;
                setup.chartScale = scale;
                const Projection projection(kind, setup);
                const auto inside = [&](const Dir& d) {
                    double X, Y;
                    DISPXY(d.x, d.y, d.z, kind, X, Y, setup);
                    return r.X0 <= X && X <= r.X1 && r.Y0 <= Y && Y <= r.Y1;
                };
                for (int k = 0; k < 40; ++k) {
                    // Centred on what images near the rectangle where the inverse finds it.
                    const double w = r.X1 - r.X0, h = r.Y1 - r.Y0;
                    const double X = r.X0 + w * (4 * unit(random) - 1.5), Y = r.Y0 + h * (4 * unit(random) - 1.5);
                    Dir c = turned({0, 0, 1}, pi * unit(random), 2 * pi * unit(random), 1);
                    float ok = 0;
                    INVDISP(c.x, c.y, c.z, kind, ok, X, Y, setup);
                    const double length = 0.5 + unit(random), angle = 3 * std::pow(1E-8 / 3, unit(random));
                    c = {c.x * length, c.y * length, c.z * length};
                    const Projection::Meets meets = projection.capMeets({c.x, c.y, c.z}, angle, r);
                    if (meets != Projection::Meets::none && meets != Projection::Meets::all)
                        continue;
                    int met = inside(c);
                    const Dir u{c.x / length, c.y / length, c.z / length};
                    for (int n = 0; n < 500; ++n) {
                        const double out = n % 4 == 0 ? angle : angle * std::sqrt(unit(random));
                        met += inside(turned(u, out, 2 * pi * unit(random), 0.5 + unit(random)));
                    }
                    EXPECT_EQ(met, meets == Projection::Meets::all ? 501 : 0)
                        << "cap of " << angle << " about " << c.x << ", " << c.y << ", " << c.z;
                }
            }
    // A thousandfold stretch puts the box's directions in a thin strip of the circle that the box's
    // cap takes in: a small cap in the circle off the strip is told apart.
    ProjectionSetup setup = userSetup(1 / pi, {}, 180, 1000);
    setup.chartScale = 3200;
    const Projection projection(10, setup);
    const DirectionCap circle = projection.rectangleCap(500, 500, 0);
    Dir c{0, 0, 1};
    float ok = 0;
    INVDISP(c.x, c.y, c.z, 10, ok, 0, 100000, setup);
    ASSERT_EQ(ok, 1);
    EXPECT_LT(angleBetween(c, {circle.centre[0], circle.centre[1], circle.centre[2]}), circle.angle / 2);
    // Its image lies 100 pixels up before the stretch, as far as the centre's angle, 0.098.
    EXPECT_EQ(projection.capMeets({c.x, c.y, c.z}, 0.003, {-500, 500, -500, 500}), Projection::Meets::none);
    EXPECT_EQ(projection.capMeets({c.x, c.y, c.z}, 0.11, {-500, 500, -500, 500}), Projection::Meets::some);
}

// Every direction of a cap images within the rectangle capImage() tells, its slack beside, or at
// the stand-in where it says some may; down to a scale of 0, where the rectangle is the centre.
TEST(Projection, EveryDirectionOfACapImagesWhereCapImageTells) {
    const std::vector<NamedSetup> setups = {
        {"stretched a thousandfold", 10, userSetup(1 / pi, {}, 180, 1000)},
        {"turned over and stretched", 10, userSetup(1 / pi, {}, 180, -2.5)},
        {"back through the centre", 10, userSetup(1 / pi, {-1}, 180, 1)},
        {"short domain, turned over", 10, userSetup(0.4, {0.1}, 100, -0.3)},
        {"five terms", 10, userSetup(0.25, {0.2, -0.3, 0, 0.05}, 180, 1.7)},
        {"azimuthal equidistant", 1, plainSetup()},
        {"azimuthal equal-area", 2, plainSetup()},
        {"orthographic", 8, plainSetup()},
    };
    std::mt19937 random(47);
    std::uniform_real_distribution<double> unit(0, 1);
    const auto direction = [&](const DirectionVector& c, double angle) {
        const DirectionVector e1 =
            normalised(cross(c, std::fabs(c[0]) < 0.9 ? DirectionVector{1, 0, 0} : DirectionVector{0, 1, 0}));
        const DirectionVector e2 = cross(normalised(c), e1);
        const double a = angle * std::sqrt(unit(random)), turn = 2 * pi * unit(random);
        return scaled(plus(scaled(normalised(c), std::cos(a)),
                           plus(scaled(e1, std::sin(a) * std::cos(turn)), scaled(e2, std::sin(a) * std::sin(turn)))),
                      0.5 + unit(random));
    };
    for (const auto& [name, kind, plain] : setups)
        for (const float scale : {0.0f, 1e-30f, 320.0f, 320000.0f}) {
            SCOPED_TRACE(testing::Message() << name << " scale " << scale);
            ProjectionSetup setup = plain;
            setup.chartScale = scale;
            const Projection projection(kind, setup);
            int standIns = 0, shown = 0;
            for (int k = 0; k < 60; ++k) {
                const double lat = std::asin(2 * unit(random) - 1), lon = pi * (2 * unit(random) - 1);
                const DirectionVector c = scaled(
                    DirectionVector{std::sin(lat), std::cos(lat) * std::sin(lon), std::cos(lat) * std::cos(lon)},
                    1E-3 + 1E4 * unit(random));
                const double angle = 2 * std::pow(unit(random), 3);
                const std::optional<Projection::CapImage> image = projection.capImage(c, angle);
                ASSERT_TRUE(image.has_value());
                if (scale == 0.0f && image->shown) {
                    EXPECT_EQ(image->shown->X0, 0);
                    EXPECT_EQ(image->shown->X1, 0);
                    EXPECT_EQ(image->shown->Y0, 0);
                    EXPECT_EQ(image->shown->Y1, 0);
                }
                for (int n = 0; n < 300; ++n) {
                    double X, Y;
                    projection.forward(direction(c, angle), X, Y);
                    const std::optional<PlaneRectangle>& r = image->shown;
                    // A held image may lie on the stand-in too.
                    if (r && r->X0 - r->slack <= X && X <= r->X1 + r->slack && r->Y0 - r->slack <= Y &&
                        Y <= r->Y1 + r->slack) {
                        ++shown;
                        continue;
                    }
                    ++standIns;
                    ASSERT_TRUE(X == offChartValue && Y == offChartValue && (image->standIn || !r))
                        << X << ", " << Y << " outside " << (r ? r->X0 : 0) << ".." << (r ? r->X1 : 0) << " x "
                        << (r ? r->Y0 : 0) << ".." << (r ? r->Y1 : 0) << ", cap of " << angle;
                }
            }
            EXPECT_GT(shown, 0);
            if (kind == 8 || std::string(name) == "short domain, turned over") {
                EXPECT_GT(standIns, 0);
            }
        }
    // The gnomonic's images are no sector: nothing told.
    EXPECT_FALSE(Projection(6, plainSetup()).capImage({0, 0, 1}, 0.1).has_value());
}

// A magnification beyond what a float holds leaves the scale infinite: every image is then
// infinite or not a number, the centre's and the axes' too, so nothing reaches a rectangle short
// of the marks and its cap shrinks to nothing; one that holds the marks still takes in all.
TEST(Projection, AnInfiniteScaleImagesNothingInsideARectangle) {
    struct Rectangle {
        double halfWidth, halfHeight, centreY;
    };
    const Rectangle rectangles[] = {{600, 600, 0}, {600, 300, 300}, {192, 96, -250}, {6000, 6000, 0}};
    std::mt19937 random(43);
    std::vector<ProjectionSetup> setups;
    for (int prj = 1; prj <= 15; ++prj)
        setups.push_back(prj == 10 ? bentSetup() : plainSetup());
    for (int prj = 1; prj <= 15; ++prj)
        for (const Rectangle& r : rectangles) {
            SCOPED_TRACE(testing::Message() << "projection " << prj << " rectangle " << r.halfWidth << " x "
                                            << r.halfHeight << " at " << r.centreY);
            ProjectionSetup setup = setups[std::size_t(prj - 1)];
            setup.chartScale = HUGE_VALF;
            const DirectionCap cap = rectangleCap(ProjectionKind(prj), setup, r.halfWidth, r.halfHeight, r.centreY);
            EXPECT_EQ(cap.angle, 0);
            if (r.centreY == 0) {
                EXPECT_EQ(imagesBeyondTheReach(ProjectionKind(prj), setup, r.halfWidth, r.halfHeight, 0, random), 0);
            }
            int inside = 0;
            for (const Dir& d : {Dir{0, 0, 1}, Dir{0, 0, -1}, Dir{1, 0, 0}, Dir{-1, 0, 0}, Dir{0, 1, 0},
                                 Dir{0, -1, 0}, Dir{1e-300, 0, 1}, Dir{0, 0, 0}}) {
                double X, Y;
                DISPXY(d.x, d.y, d.z, ProjectionKind(prj), X, Y, setup);
                inside += std::fabs(X) <= r.halfWidth && std::fabs(Y - r.centreY) <= r.halfHeight;
            }
            EXPECT_EQ(inside, 0);
        }
    ProjectionSetup setup = plainSetup();
    setup.chartScale = HUGE_VALF;
    EXPECT_EQ(rectangleCap(3, setup, 600, 300, 15900).angle, pi);
    EXPECT_EQ(projectionReach(4, setup, 600, 12500), pi);
}

// Whether a run of directions may image into a rectangle is "no" only where none does: caps about
// directions near the rectangle's places and anywhere, from a point to most of the sphere, each
// sampled densely (its rim too, and vectors of other lengths). The user projection stretched a
// thousand times either way, turned over, at the ends of its aspect's range, shrunk to a tiny
// radius, with no normalisation or a short domain; every other kind as drawn.
TEST(ProjectionRecord, ACapThatImagesIntoARectangleIsNeverRuledOut) {
    struct Chart {
        const char* name;
        int prj;
        ProjectionSetup setup;
    };
    std::vector<Chart> charts;
    for (int prj = 1; prj <= 15; ++prj)
        if (prj != 10)
            charts.push_back({"plain", prj, plainSetup()});
    const double tiny = 1 / (2 * 0.01 / degreesPerRadian);   // a radius of 0.01 degrees
    const std::vector<Chart> userCharts = {
        {"stretched upward", 10, userSetup(1 / pi, {}, 180, 1000)},
        {"squeezed", 10, userSetup(1 / pi, {}, 180, 0.001)},
        {"squeezed, turned over", 10, userSetup(1 / pi, {}, 180, -0.001)},
        {"bent, stretched upward", 10, userSetup(0.4, {0, -0.1}, 104.56, 1000)},
        {"mirrored, stretched", 10, userSetup(-1 / pi, {}, 180, -1000)},
        {"back through the centre, squeezed", 10, userSetup(2, {-0.5}, 170, 0.002)},
        {"aspect 1e-300", 10, userSetup(1 / pi, {}, 180, 1e-300)},
        {"aspect 1e300", 10, userSetup(1 / pi, {}, 180, 1e300)},
        {"radius 0.01 degrees", 10, userSetup(tiny, {}, 180, 1)},
        {"radius 0.01 degrees, squeezed", 10, userSetup(tiny, {}, 180, 0.001)},
        {"no normalisation", 10, userSetup(0, {}, 180, 0.001)},
        {"short domain", 10, userSetup(1 / pi, {}, 60, 1000)},
    };
    charts.insert(charts.end(), userCharts.begin(), userCharts.end());
    struct Rectangle {
        double halfWidth, halfHeight, centreY;
    };
    const Rectangle rectangles[] = {{500, 500, 0}, {500, 250, 250}, {60, 30, -400}, {600, 300, 15900}};
    const double spreads[] = {0, 1e-7, 1e-4, 0.01, 0.2, 1, 2.5};
    std::mt19937 random(47);
    std::uniform_real_distribution<double> unit(0, 1);
    const auto randomDir = [&] {
        const double z = 2 * unit(random) - 1, t = 2 * pi * unit(random), s = std::sqrt(1 - z * z);
        return Dir{s * std::cos(t), s * std::sin(t), z};
    };
    int met = 0, ruledOutInsideTheCap = 0;
    for (const Chart& chart : charts)
        for (const float scale : {320.0f, 320000.0f, 1e9f})
            for (const Rectangle& r : rectangles) {
                const ProjectionKind prj = ProjectionKind(chart.prj);
                ProjectionSetup setup = chart.setup;
                setup.chartScale = scale;
                const Projection projection(prj, setup);
                const DirectionCap reach = projection.rectangleCap(r.halfWidth, r.halfHeight, r.centreY);
                const auto inside = [&](const Dir& d) {
                    double X, Y;
                    DISPXY(d.x, d.y, d.z, prj, X, Y, setup);
                    return std::fabs(X) <= r.halfWidth && std::fabs(Y - r.centreY) <= r.halfHeight;
                };
                for (int k = 0; k < 40; ++k) {
                    // Half the caps about a place of the rectangle or a little outside it.
                    Dir c = randomDir();
                    if (k % 2 == 0) {
                        const double X = r.halfWidth * (2.4 * unit(random) - 1.2);
                        const double Y = r.centreY + r.halfHeight * (2.4 * unit(random) - 1.2);
                        float ok = 0;
                        Dir d{0, 0, 1};
                        INVDISP(d.x, d.y, d.z, prj, ok, X, Y, setup);
                        if (ok == 1)
                            c = d;
                    }
                    const double spread = spreads[std::size_t(k) % std::size(spreads)] * (0.5 + unit(random));
                    SCOPED_TRACE(testing::Message() << "projection " << chart.prj << " " << chart.name << " scale "
                                                    << scale << " rectangle " << r.halfWidth << " x " << r.halfHeight
                                                    << " at " << r.centreY << " cap " << c.x << ", " << c.y << ", "
                                                    << c.z << " spread " << spread);
                    const bool mayMeet = projection.capMayMeet({c.x, c.y, c.z}, spread, r.halfWidth, r.halfHeight,
                                                               r.centreY);
                    const bool stripMayMeet = reach.stripMayMeet({c.x, c.y, c.z}, spread);
                    // Two unit vectors square to the centre and to each other.
                    const Dir a = std::fabs(c.x) < 0.9 ? Dir{0, -c.z, c.y} : Dir{c.z, 0, -c.x};
                    const double la = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
                    const Dir e1{a.x / la, a.y / la, a.z / la};
                    const Dir e2{c.y * e1.z - c.z * e1.y, c.z * e1.x - c.x * e1.z, c.x * e1.y - c.y * e1.x};
                    bool images = inside(c);
                    for (int n = 0; n < 600 && !images; ++n) {
                        const double angle = spread * (n % 4 == 0 ? 1 : std::sqrt(unit(random)));
                        const double turn = 2 * pi * unit(random), length = 0.5 + unit(random);
                        const double along = std::cos(angle), out1 = std::sin(angle) * std::cos(turn),
                                     out2 = std::sin(angle) * std::sin(turn);
                        images = inside({length * (along * c.x + out1 * e1.x + out2 * e2.x),
                                         length * (along * c.y + out1 * e1.y + out2 * e2.y),
                                         length * (along * c.z + out1 * e1.z + out2 * e2.z)});
                    }
                    if (images) {
                        ++met;
                        EXPECT_TRUE(mayMeet);
                        EXPECT_TRUE(stripMayMeet);
                    }
                    const Dir rc{reach.centre[0], reach.centre[1], reach.centre[2]};
                    ruledOutInsideTheCap += prj == 10 && !stripMayMeet && angleBetween(rc, c) + spread < reach.angle;
                }
            }
    // The samples did meet rectangles, and the strips do rule out runs the caps hold.
    EXPECT_GT(met, 300);
    EXPECT_GT(ruledOutInsideTheCap, 50);
}

// Mollweide's places as its auxiliary angle's plain decimal digit search gives them, every digit
// tried in turn: what a chart has always drawn, to the bit.
void digitSearchMollweide(double x, double y, double z, double S, double& X, double& Y) {
    double lon, lat, r;
    ZENITH(z, y, x, lon, lat, r);
    const double target = pi * std::sin(lat);
    const double levels = std::ceil(std::log(2 * S) / double(2.3026f));
    const int n = levels >= 1 ? int(std::min(levels, 17.0)) : 1;
    double t = 0;
    for (int k = 1; k <= n; ++k) {
        const double s = std::pow(10.0, -k);
        for (int j = 0; j <= 10; ++j) {
            const double d = j * s;
            const double u = (t + d + s - 0.5) * pi;
            if (target < 2 * u + std::sin(2 * u)) {
                t += d;
                break;
            }
        }
    }
    const double theta = (t - 0.5) * pi;
    X = std::cos(theta) * lon / pi * S;
    Y = std::sin(theta) / 2 * S;
}

// Mollweide's auxiliary angle of a latitude to full precision: Newton's steps on
// 2 theta + sin 2 theta = pi sin(latitude), from the latitude itself, then halving near the poles.
double exactMollweideTheta(double latitude) {
    const double target = pi * std::sin(latitude);
    double low = -pi / 2, high = pi / 2, theta = latitude;
    for (int i = 0; i < 100; ++i) {
        const double f = 2 * theta + std::sin(2 * theta) - target;
        (f < 0 ? low : high) = theta;
        const double slope = 2 + 2 * std::cos(2 * theta);
        double next = slope > 0 ? theta - f / slope : (low + high) / 2;
        if (!(next > low && next < high))
            next = (low + high) / 2;
        if (next == theta)
            break;
        theta = next;
    }
    return theta;
}

// Mollweide's places are the digit search's to the bit, however the angle is found: over a dense
// table of latitudes, the poles and the equator closely approached, at every scale a chart has.
TEST(Projection, MollweidePlacesAreTheDigitSearchsToTheBit) {
    std::vector<double> latitudes;
    for (int i = -20000; i <= 20000; ++i)
        latitudes.push_back(i * (pi / 2) / 20000);
    for (double e = 0.1; e > 1e-17; e /= 3)
        for (const double lat : {pi / 2 - e, -pi / 2 + e, e, -e})
            latitudes.push_back(lat);
    std::mt19937 random(72);
    std::uniform_real_distribution<double> any(-pi / 2, pi / 2);
    for (int i = 0; i < 20000; ++i)
        latitudes.push_back(any(random));
    for (const float scale : {0.04f, 1.0f, 96.0f, 320.0f, 1000.0f, 5000.0f, 36000.0f, 1e6f, 3.6e6f, 1e8f, 2.3e11f,
                              1e14f, 1e17f}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        ProjectionSetup setup = plainSetup();
        setup.chartScale = scale;
        int differ = 0;
        for (const double lat : latitudes) {
            const double x = std::sin(lat), y = 0.3 * std::cos(lat), z = -0.9 * std::cos(lat);
            double X, Y, expectedX, expectedY;
            DISPXY(x, y, z, 7, X, Y, setup);
            digitSearchMollweide(x, y, z, scale, expectedX, expectedY);
            if (X != expectedX || Y != expectedY) {
                if (++differ <= 3)
                    ADD_FAILURE() << "latitude " << lat << ": " << X << ", " << Y << " for " << expectedX << ", "
                                  << expectedY;
            }
        }
        EXPECT_EQ(differ, 0);
    }
}

// Where the search's last digit changes, a place that the sine of its latitude only nearly tells
// is the digit search's too: found by halving between two latitudes of other places, then tried
// a few ulps either side, at other longitudes and lengths of the direction.
TEST(Projection, MollweidePlacesAtTheSearchsStepsAreItsToTheBit) {
    std::mt19937 random(73);
    std::uniform_real_distribution<double> anyLatitude(-1.5, 1.5), anyLongitude(-pi, pi), anyLength(0.2, 5e4);
    for (const float scale : {320.0f, 5000.0f, 36000.0f}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        ProjectionSetup setup = plainSetup();
        setup.chartScale = scale;
        const auto place = [&](double lat, double lon, double size, double& X, double& Y, double& expectedX,
                               double& expectedY) {
            const double x = size * std::sin(lat), y = size * std::cos(lat) * std::sin(lon),
                         z = size * std::cos(lat) * std::cos(lon);
            DISPXY(x, y, z, 7, X, Y, setup);
            digitSearchMollweide(x, y, z, scale, expectedX, expectedY);
        };
        int steps = 0;
        for (int trial = 0; trial < 200; ++trial) {
            double low = anyLatitude(random), high = low + 0.01, X, Y, lowY, highY, ex, ey;
            place(low, 0, 1, X, lowY, ex, ey);
            place(high, 0, 1, X, highY, ex, ey);
            if (lowY == highY)
                continue;
            while (std::nextafter(low, high) < high) {
                const double middle = low + (high - low) / 2;
                if (middle <= low || middle >= high)
                    break;
                double middleY;
                place(middle, 0, 1, X, middleY, ex, ey);
                (middleY == lowY ? low : high) = middle;
            }
            ++steps;
            double lat = low;
            for (int k = 0; k < 20; ++k)
                lat = std::nextafter(lat, -HUGE_VAL);
            for (int k = 0; k < 40; ++k, lat = std::nextafter(lat, HUGE_VAL))
                for (int n = 0; n < 4; ++n) {
                    double expectedX, expectedY;
                    place(lat, anyLongitude(random), anyLength(random), X, Y, expectedX, expectedY);
                    ASSERT_EQ(X, expectedX) << lat;
                    ASSERT_EQ(Y, expectedY) << lat;
                }
        }
        EXPECT_GT(steps, 50);
    }
}

// The bounds of Mollweide's places take Y from the sine of a latitude alone: it is DISPXY's Y of a
// direction of that latitude, whatever its longitude, and it never falls as the sine rises. The
// sine a place comes with is the latitude's to within 1E-15.
TEST(Projection, MollweidesOrdinateIsItsPlacesY) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> anyLongitude(-pi, pi);
    for (const float scale : {96.0f, 5000.0f, 36000.0f, 3.6e6f}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        ProjectionSetup setup = plainSetup();
        setup.chartScale = scale;
        double previous = -HUGE_VAL;
        for (int i = -20000; i <= 20000; ++i) {
            const double latitude = i * (pi / 2) / 20000, longitude = anyLongitude(random);
            const double x = std::sin(latitude), y = std::cos(latitude) * std::sin(longitude),
                         z = std::cos(latitude) * std::cos(longitude);
            double X, Y, placedX, placedY, lon, sine, zenithLon, zenithLat, r;
            digitSearchMollweide(x, y, z, scale, X, Y);
            Projection(7, setup).forward({x, y, z}, placedX, placedY, lon, sine);
            ZENITH(z, y, x, zenithLon, zenithLat, r);
            ASSERT_EQ(placedX, X) << latitude;
            ASSERT_EQ(placedY, Y) << latitude;
            // And the search's angle lies within its last step, pi / 2 S, of the true one.
            const double theta = exactMollweideTheta(latitude);
            ASSERT_NEAR(Y, std::sin(theta) / 2 * scale, pi / 4 + 1E-9 * scale) << latitude;
            ASSERT_EQ(lon, zenithLon) << latitude;
            ASSERT_NEAR(sine, std::sin(zenithLat), 1E-15) << latitude;
            ASSERT_EQ(mollweideOrdinate(std::sin(zenithLat), setup), Y) << latitude;
            const double ordinate = mollweideOrdinate(std::sin(latitude), setup);
            ASSERT_GE(ordinate, previous) << latitude;
            previous = ordinate;
        }
    }
}

namespace {

DirectionVector anyDirection(std::mt19937& random) {
    std::normal_distribution<double> normal;
    DirectionVector v{normal(random), normal(random), normal(random)};
    normalise(v);
    return v;
}

double angleOf(const DirectionVector& a, const DirectionVector& b) {
    return std::atan2(length(cross(a, b)), dot(a, b));
}

} // namespace

// The angle to a tear is the least angle to the points where the image tears, found by walking
// them; and two neighbours either side of such a point land far apart, so the tear is real.
TEST(ProjectionRecord, TearDistanceIsTheAngleToWhereTheImageTears) {
    using Tear = Projection::Tear;
    struct Case {
        ProjectionKind kind;
        Tear tear;
    };
    const Case cases[] = {{1, Tear::opposite}, {2, Tear::opposite}, {3, Tear::opposite},  {10, Tear::opposite},
                          {4, Tear::backSeam}, {7, Tear::backSeam}, {9, Tear::backSeam},  {11, Tear::backSeam},
                          {12, Tear::backSeam}, {13, Tear::backSeam}, {14, Tear::backSeam}, {15, Tear::backSeam},
                          {5, Tear::sideSeam}, {6, Tear::rim},      {8, Tear::rim},       {0, Tear::opposite}};
    const ProjectionSetup setup = plainSetup();
    std::mt19937 random(42);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "projection " << int(c.kind));
        const Projection projection(c.kind, setup);
        ASSERT_EQ(projection.tear(), c.tear);
        // The tear's points, and the way across it at each.
        std::vector<std::pair<DirectionVector, DirectionVector>> tearPoints;
        if (c.tear == Tear::opposite)
            tearPoints.push_back({{0, 0, -1}, {0, 1, 0}});
        for (int i = -2000; i <= 2000 && (c.tear == Tear::backSeam || c.tear == Tear::sideSeam); ++i) {
            const double t = i * (pi / 2) / 2000;
            tearPoints.push_back(c.tear == Tear::backSeam
                                     ? std::pair<DirectionVector, DirectionVector>{{std::sin(t), 0, -std::cos(t)}, {0, 1, 0}}
                                     : std::pair<DirectionVector, DirectionVector>{{0, std::sin(t), -std::cos(t)}, {1, 0, 0}});
        }
        for (int k = 0; k < 300; ++k) {
            const DirectionVector v = anyDirection(random);
            double nearest = HUGE_VAL;
            for (const auto& point : tearPoints)
                nearest = std::min(nearest, angleOf(v, point.first));
            const double told = projection.tearDistance(scaled(v, 0.3 + k));
            if (nearest == HUGE_VAL) {
                EXPECT_EQ(told, HUGE_VAL);
            } else {
                EXPECT_NEAR(told, nearest, 1E-3);
            }
        }
        for (std::size_t i = 1; i < tearPoints.size(); i += 97) {
            const auto& [point, across] = tearPoints[i];
            if (std::fabs(point[0]) > 0.99)
                continue;   // near a pole both sides meet
            double X0, Y0, X1, Y1;
            projection.forward(plus(point, scaled(across, 1E-7)), X0, Y0);
            projection.forward(minus(point, scaled(across, 1E-7)), X1, Y1);
            EXPECT_GT(std::hypot(X1 - X0, Y1 - Y0), S / 8) << point[0];
        }
    }
}

// The local scales are the images' derivatives, as differences of the images at the chart scale
// tell them (Mollweide's at a scale where its search finds every digit), and show the projections'
// known properties: the conformal ones scale alike every way, the equal-area ones keep the
// centre's area, the azimuthal equidistant one S / pi along the radius.
TEST(ProjectionRecord, LocalScalesAreTheImagesDerivatives) {
    struct Case {
        ProjectionKind kind;
        ProjectionSetup setup;
        bool conformal, equalArea, equidistant;
    };
    const Case cases[] = {
        {1, plainSetup(), false, false, true},   {2, plainSetup(), false, true, false},
        {3, plainSetup(), true, false, false},   {4, plainSetup(), true, false, false},
        {5, plainSetup(), true, false, false},   {6, plainSetup(), false, false, false},
        {7, plainSetup(), false, true, false},   {8, plainSetup(), false, false, false},
        {9, plainSetup(), false, true, false},   {10, plainSetup(), false, false, true},
        {10, bentSetup(), false, false, false},  {11, plainSetup(), false, false, false},
        {12, plainSetup(), false, false, false}, {13, plainSetup(), false, true, false},
        {14, plainSetup(), false, true, false},  {15, plainSetup(), false, false, false},
    };
    std::mt19937 random(43);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "projection " << int(c.kind) << " aspect " << c.setup.aspectYX);
        const Projection projection(c.kind, c.setup);
        ProjectionSetup fine = c.setup;
        fine.chartScale = 1E12f;
        const double fineFactor = double(c.setup.chartScale) / double(fine.chartScale);
        const LocalScales centre = projection.localScales({0, 0, 1});
        const double centreArea = centre.dXacross * centre.dYout - centre.dYacross * centre.dXout;
        int tried = 0;
        for (int k = 0; k < 400; ++k) {
            const DirectionVector v = anyDirection(random);
            // Clear of the tears, the rims and the poles, where differences are no derivatives.
            if (projection.tearDistance(v) < 0.1 || std::fabs(v[0]) > 0.97 || std::fabs(v[1]) > 0.97 ||
                (c.kind == 6 && v[2] < 0.3) || (c.kind == 8 && v[2] < 0.1) || (c.kind == 10 && v[2] < -0.2))
                continue;
            ++tried;
            const LocalScales j = projection.localScales(scaled(v, 2.5));
            const double q = std::hypot(v[0], v[1]);
            const DirectionVector across{-v[1] / q, v[0] / q, 0}, out{v[2] * v[0] / q, v[2] * v[1] / q, -q};
            const double d = 1E-4;
            const auto difference = [&](const DirectionVector& e, double& dX, double& dY) {
                double X0, Y0, X1, Y1;
                const DirectionVector a = plus(scaled(v, std::cos(d)), scaled(e, std::sin(d)));
                const DirectionVector b = minus(scaled(v, std::cos(d)), scaled(e, std::sin(d)));
                if (c.kind == 7) {
                    DISPXY(a[0], a[1], a[2], 7, X1, Y1, fine);
                    DISPXY(b[0], b[1], b[2], 7, X0, Y0, fine);
                    X1 *= fineFactor, Y1 *= fineFactor, X0 *= fineFactor, Y0 *= fineFactor;
                } else {
                    DISPXY(a[0], a[1], a[2], c.kind, X1, Y1, c.setup);
                    DISPXY(b[0], b[1], b[2], c.kind, X0, Y0, c.setup);
                }
                dX = (X1 - X0) / (2 * d);
                dY = (Y1 - Y0) / (2 * d);
            };
            double dXa, dYa, dXo, dYo;
            difference(across, dXa, dYa);
            difference(out, dXo, dYo);
            const double size = std::max({std::fabs(dXa), std::fabs(dYa), std::fabs(dXo), std::fabs(dYo)});
            const double tolerance = 1E-5 * size;
            ASSERT_NEAR(j.dXacross, dXa, tolerance) << v[0] << ' ' << v[1] << ' ' << v[2];
            ASSERT_NEAR(j.dYacross, dYa, tolerance) << v[0] << ' ' << v[1] << ' ' << v[2];
            ASSERT_NEAR(j.dXout, dXo, tolerance) << v[0] << ' ' << v[1] << ' ' << v[2];
            ASSERT_NEAR(j.dYout, dYo, tolerance) << v[0] << ' ' << v[1] << ' ' << v[2];
            const double area = j.dXacross * j.dYout - j.dYacross * j.dXout;
            if (c.conformal) {
                EXPECT_NEAR(std::hypot(j.dXacross, j.dYacross), std::hypot(j.dXout, j.dYout), 1E-6 * size);
                EXPECT_NEAR(j.dXacross * j.dXout + j.dYacross * j.dYout, 0, 1E-6 * size * size);
            }
            if (c.equalArea) {
                EXPECT_NEAR(std::fabs(area), std::fabs(centreArea), 1E-6 * std::fabs(centreArea));
            }
            if (c.equidistant) {
                EXPECT_NEAR(std::hypot(j.dXout, j.dYout), S / pi, 1E-6 * S);
            }
            // The true-size marks' own measure, a tenth of a degree wide, is the same scale.
            const double perDegree = c.kind == 7 ? Projection(7, fine).pixelsPerDegree(v) * fineFactor
                                                 : projection.pixelsPerDegree(v);
            EXPECT_NEAR(perDegree, j.mean() / degreesPerRadian, 0.01 * j.mean() / degreesPerRadian);
        }
        EXPECT_GT(tried, 50);
        // Opposite the centre, nothing to measure.
        const LocalScales none = projection.localScales({0, 0, -1});
        if (projection.tear() == Projection::Tear::opposite) {
            EXPECT_EQ(none.mean(), 0);
        }
    }
}

// Where Mollweide's image of a spread of longitudes and latitudes' sines is told, it is the
// image of every direction in the spread: Y to the bit and X within the spread told, at the
// spread's edges too, where a step of the search may lie. Spreads about as wide as the search's
// steps are told as often as not; at a scale whose search is too fine to keep, none is. A step told
// for one spread holds for another where it says it does.
TEST(ProjectionRecord, MollweideImagesNearADirectionHoldForEveryDirectionNearIt) {
    std::mt19937 random(45);
    std::uniform_real_distribution<double> unit(0, 1);
    for (const float scale : {96.0f, 1000.0f, 10000.0f, 36000.0f, 1e6f}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        ProjectionSetup setup = plainSetup();
        setup.chartScale = scale;
        const Projection projection(7, setup);
        int told = 0, untold = 0, heldNear = 0;
        for (int k = 0; k < 2000; ++k) {
            const double lat = std::asin(1.98 * unit(random) - 0.99), lon = pi * (1.98 * unit(random) - 0.99);
            const double lonSpread = std::pow(10, -9 + 6 * unit(random));
            const double sineSpread = std::pow(10, -6 + 6 * unit(random)) / double(scale);
            // A place off the middle of the spread, as a chord gives it.
            const double lonAt = lon + lonSpread * (unit(random) - 0.5);
            const double sineAt = std::sin(lat) + sineSpread * (unit(random) - 0.5);
            const std::optional<Projection::SteppedImage> image =
                projection.mollweideImageNear(lonAt, lonSpread, sineAt, sineSpread);
            if (!image) {
                ++untold;
                continue;
            }
            ++told;
            for (int n = 0; n < 20; ++n) {
                // The spread's corners, then anywhere in it.
                const double u = n < 4 ? n % 2 : unit(random), w = n < 4 ? n / 2 : unit(random);
                const double lonHere = lonAt + 0.999 * lonSpread * (2 * u - 1);
                const double sine = sineAt + 0.999 * sineSpread * (2 * w - 1), cosine = std::sqrt(1 - sine * sine);
                const double size = std::pow(10, 4 * unit(random) - 2);
                double X, Y;
                projection.forward(
                    {size * sine, size * cosine * std::sin(lonHere), size * cosine * std::cos(lonHere)}, X, Y);
                ASSERT_EQ(Y, image->Y) << lat << ' ' << lon << ' ' << n;
                ASSERT_LE(std::fabs(X - image->X), image->xSpread) << lat << ' ' << lon << ' ' << n;
            }
            // The step told holds, where it says so, for a spread about another sine nearby.
            const std::optional<Projection::MollweideStep> step = projection.mollweideStepNear(sineAt, sineSpread);
            ASSERT_TRUE(step);
            const double near = sineAt + sineSpread * 6 * (unit(random) - 0.5);
            if (!step->holds(near, sineSpread))
                continue;
            ++heldNear;
            for (const double sine : {near - 0.999 * sineSpread, near, near + 0.999 * sineSpread}) {
                const double cosine = std::sqrt(1 - sine * sine);
                double X, Y;
                projection.forward({sine, cosine * std::sin(lonAt), cosine * std::cos(lonAt)}, X, Y);
                ASSERT_EQ(Y, projection.mollweideImageAt(*step, lonAt, 0).Y) << lat << ' ' << sine;
            }
        }
        if (scale > 5e4f) {
            EXPECT_EQ(told, 0);
        } else {
            EXPECT_GT(told, 300);
            EXPECT_GT(untold, 100);
            EXPECT_GT(heldNear, 30);
        }
    }
    // Of another projection nothing is told.
    ProjectionSetup setup = plainSetup();
    setup.chartScale = 1000;
    EXPECT_FALSE(Projection(9, setup).mollweideImageNear(0.1, 0, 0.2, 0));
}

// Mollweide's rectangles hold the images of the directions they are made for: of a range of
// latitudes' sines and longitudes, and of a cap, at scales whose searches step coarsely and finely.
TEST(ProjectionRecord, MollweideRectanglesHoldTheirDirectionsImages) {
    std::mt19937 random(44);
    std::uniform_real_distribution<double> unit(0, 1);
    for (const float scale : {96.0f, 1000.0f, 36000.0f, 1e7f}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        ProjectionSetup setup = plainSetup();
        setup.chartScale = scale;
        const Projection projection(7, setup);
        int caps = 0;
        const auto inside = [](const PlaneRectangle& r, double X, double Y) {
            return X >= r.X0 - r.slack && X <= r.X1 + r.slack && Y >= r.Y0 - r.slack && Y <= r.Y1 + r.slack;
        };
        for (int k = 0; k < 200; ++k) {
            const double sine0 = 2 * unit(random) - 1, sine1 = sine0 + (1 - sine0) * std::pow(unit(random), 3);
            const double lon0 = pi * (2 * unit(random) - 1), lon1 = lon0 + (pi - lon0) * std::pow(unit(random), 3);
            const std::optional<PlaneRectangle> r = projection.mollweideRectangle(sine0, sine1, lon0, lon1);
            // Nothing is told of a rectangle that reaches the stand-ins' lines.
            ASSERT_EQ(bool(r), std::fabs(mollweideOrdinate(sine0, setup)) < poleImageValue &&
                                   std::fabs(mollweideOrdinate(sine1, setup)) < poleImageValue);
            for (int n = 0; n < 50 && r; ++n) {
                const double lat = std::asin(sine0 + (sine1 - sine0) * unit(random));
                const double lon = lon0 + (lon1 - lon0) * unit(random);
                double X, Y;
                projection.forward({std::sin(lat), std::cos(lat) * std::sin(lon), std::cos(lat) * std::cos(lon)}, X, Y);
                ASSERT_TRUE(inside(*r, X, Y)) << lat << ' ' << lon;
            }
            // Caps whose images keep within the stand-ins' lines.
            const double within = std::min(0.3, 2000 / double(scale));
            const double cLat = within * (2 * unit(random) - 1), cLon = pi * (2 * unit(random) - 1);
            const DirectionVector c{std::sin(cLat), std::cos(cLat) * std::sin(cLon), std::cos(cLat) * std::cos(cLon)};
            const double angle = within * std::pow(unit(random), 2);
            const std::optional<PlaneRectangle> cap = projection.mollweideRectangle(scaled(c, 7), angle);
            if (!cap)
                continue;
            ++caps;
            const DirectionVector e1 = normalised(cross(c, std::fabs(c[0]) < 0.9 ? DirectionVector{1, 0, 0}
                                                                                 : DirectionVector{0, 1, 0}));
            const DirectionVector e2 = cross(c, e1);
            for (int n = 0; n < 50; ++n) {
                const double a = angle * unit(random), turn = 2 * pi * unit(random);
                const DirectionVector v =
                    plus(scaled(c, std::cos(a)), plus(scaled(e1, std::sin(a) * std::cos(turn)), scaled(e2, std::sin(a) * std::sin(turn))));
                double X, Y;
                projection.forward(v, X, Y);
                ASSERT_TRUE(inside(*cap, X, Y)) << a << ' ' << turn;
            }
        }
        EXPECT_GT(caps, 50);
    }
}

// A cap the gnomonic projection says cannot meet a rectangle holds no direction, of any length,
// whose image lies in it; off the centre it says so of caps the rectangle's own cap takes in, its
// centre given at any length.
TEST(ProjectionRecord, NoDirectionOfACapThatCannotMeetARectangleImagesInIt) {
    // `wedge`: at the small scales far enough off the centre that the rectangle's cap takes in
    // directions well wide of it.
    struct Rectangle {
        double halfWidth, halfHeight, centreY;
        bool wedge;
    };
    const Rectangle rectangles[] = {
        {500, 500, 0, false}, {500, 250, 750, true}, {500, 250, -1500, true}, {60, 600, 9000, false}, {1, 1, 3, false}};
    std::mt19937 random(45);
    std::uniform_real_distribution<double> unit(0, 1);
    for (const float scale : {320.0f, 1000.0f, 32000.0f, 1e7f})
        for (const Rectangle& r : rectangles) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << " rectangle " << r.halfWidth << " x "
                                            << r.halfHeight << " at " << r.centreY);
            ProjectionSetup setup = plainSetup();
            setup.chartScale = scale;
            const Projection projection(6, setup);
            const DirectionCap reach = projection.rectangleCap(r.halfWidth, r.halfHeight, r.centreY);
            int refused = 0, refusedInReach = 0;
            for (int k = 0; k < 400; ++k) {
                // Centres anywhere, more of them near the rectangle's cap; angles from a hair to wide.
                const double lat = std::asin(2 * unit(random) - 1), lon = pi * (2 * unit(random) - 1);
                DirectionVector c{std::sin(lat), std::cos(lat) * std::sin(lon), std::cos(lat) * std::cos(lon)};
                if (k % 2 == 0)
                    c = normalised(plus(c, scaled(reach.centre, 1 + 2 * unit(random))));
                const double angle = 1.5 * std::pow(unit(random), 3);
                const PlaneRectangle plane{-r.halfWidth, r.halfWidth, r.centreY - r.halfHeight,
                                           r.centreY + r.halfHeight};
                if (projection.capMayMeet(c, angle, r.halfWidth, r.halfHeight, r.centreY) &&
                    projection.planesMayMeet(scaled(c, 0.01 + 4E4 * unit(random)), angle, r.halfWidth,
                                             r.halfHeight, r.centreY) &&
                    projection.capMeets(scaled(c, 0.01 + 4E4 * unit(random)), angle, plane) !=
                        Projection::Meets::none)
                    continue;
                ++refused;
                refusedInReach += std::acos(std::clamp(dot(c, reach.centre), -1.0, 1.0)) < reach.angle;
                const DirectionVector e1 = normalised(cross(c, std::fabs(c[0]) < 0.9 ? DirectionVector{1, 0, 0}
                                                                                     : DirectionVector{0, 1, 0}));
                const DirectionVector e2 = cross(c, e1);
                for (int n = 0; n < 200; ++n) {
                    // The rim as often as the inside.
                    const double a = angle * (n % 2 == 0 ? 1 : unit(random)), turn = 2 * pi * unit(random);
                    const DirectionVector v = scaled(
                        plus(scaled(c, std::cos(a)),
                             plus(scaled(e1, std::sin(a) * std::cos(turn)), scaled(e2, std::sin(a) * std::sin(turn)))),
                        0.001 + 1E5 * unit(random));
                    double X, Y;
                    projection.forward(v, X, Y);
                    ASSERT_FALSE(std::fabs(X) <= r.halfWidth && std::fabs(Y - r.centreY) <= r.halfHeight)
                        << X << ", " << Y << " from " << a << " " << turn;
                }
            }
            EXPECT_GT(refused, 20);
            if (r.wedge && scale <= 1000.0f) {
                EXPECT_GT(refusedInReach, 0);
            }
        }
}

// The orthographic projection shows the front hemisphere alone: a cap wholly behind the eye is
// told to miss a rectangle, of any size and at any scale, unless the rectangle holds the stand-in
// that such directions image at; a cap that reaches the rim by a hair is not where the rim images
// inside it.
TEST(ProjectionRecord, TheOrthographicTellsACapBehindTheEyeMissesTheRectangle) {
    const PlaneRectangle rectangles[] = {{-500, 500, -500, 500}, {-20, 700, 9000, 9400}, {15000, 17000, 15000, 17000}};
    std::mt19937 random(47);
    std::uniform_real_distribution<double> unit(0, 1);
    for (const float scale : {1e-30f, 320.0f, 1e7f})
        for (const PlaneRectangle& r : rectangles) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << " rectangle " << r.X0 << ".." << r.X1 << " x "
                                            << r.Y0 << ".." << r.Y1);
            ProjectionSetup setup = plainSetup();
            setup.chartScale = scale;
            const Projection projection(8, setup);
            const bool holdsStandIn = r.X1 >= offChartValue;
            int refused = 0;
            for (int k = 0; k < 400; ++k) {
                // Centres behind the eye, the cap's rim often within a hair of the front.
                const double elevation = -pi / 2 * std::pow(unit(random), 2), turn = 2 * pi * unit(random);
                const DirectionVector c{std::cos(elevation) * std::cos(turn), std::cos(elevation) * std::sin(turn),
                                        std::sin(elevation)};
                const double angle = k % 3 == 0 ? -elevation * (1 - 1E-9 * unit(random)) : -elevation * unit(random);
                if (projection.capMeets(scaled(c, 1E-3 + 1E30 * unit(random)), angle, r) != Projection::Meets::none)
                    continue;
                ++refused;
                const DirectionVector e1 = normalised(cross(c, std::fabs(c[0]) < 0.9 ? DirectionVector{1, 0, 0}
                                                                                     : DirectionVector{0, 1, 0}));
                const DirectionVector e2 = cross(c, e1);
                for (int n = 0; n < 100; ++n) {
                    const double a = angle * (n % 2 == 0 ? 1 : unit(random)), t = 2 * pi * unit(random);
                    const DirectionVector v =
                        plus(scaled(c, std::cos(a)), plus(scaled(e1, std::sin(a) * std::cos(t)), scaled(e2, std::sin(a) * std::sin(t))));
                    double X, Y;
                    projection.forward(v, X, Y);
                    ASSERT_FALSE(r.X0 <= X && X <= r.X1 && r.Y0 <= Y && Y <= r.Y1) << X << ", " << Y;
                }
            }
            if (holdsStandIn) {
                EXPECT_EQ(refused, 0);
            } else {
                EXPECT_GT(refused, 100);
            }
            // Reaching the rim, or with room for a rounding of it, the cap may show where the rim
            // images inside the rectangle.
            if (scale < 1000 && r.X0 == -500) {
                for (const double angle : {0.1, 0.1 * (1 - 1E-13)})
                    EXPECT_NE(projection.capMeets({std::cos(0.1), 0, -std::sin(0.1)}, angle, r),
                              Projection::Meets::none);
            }
        }
}

// A far image is the image wherever that is not one of the stand-ins, else the image at a unit
// scale grown to the chart's; nothing for a direction the projection has no image of.
TEST(ProjectionRecord, FarImagesLieWhereTheImagesGrow) {
    struct Case {
        ProjectionKind kind;
        DirectionVector v;
        bool imaged;
    };
    const Case cases[] = {
        {3, {0.6, 0.8, -0.999}, true},       // stereographic, far behind: held at 16000 at this scale
        {6, {0.2, 0.3, 0.06}, true},         // gnomonic near its horizon
        {6, {0.2, 0.3, 0.01}, false},        // beyond it
        {8, {0.6, 0.8, -0.1}, false},        // orthographic, behind
        {4, {1, 0, 0}, false},               // Mercator's pole: held at every scale
        {1, {0.1, 0.2, 0.97}, true},         // never held
    };
    ProjectionSetup setup = plainSetup();
    setup.chartScale = 3e7f;
    ProjectionSetup unit = setup;
    unit.chartScale = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "projection " << int(c.kind));
        const Projection projection(c.kind, setup);
        const std::optional<std::array<double, 2>> far = projection.farImage(c.v);
        ASSERT_EQ(bool(far), c.imaged);
        if (!far)
            continue;
        double X, Y;
        Projection(c.kind, unit).forward(c.v, X, Y);
        EXPECT_NEAR((*far)[0], X * 3e7, 1E-9 * 3e7 * std::hypot(X, Y));
        EXPECT_NEAR((*far)[1], Y * 3e7, 1E-9 * 3e7 * std::hypot(X, Y));
        EXPECT_FALSE(Projection::heldImage((*far)[0], (*far)[1]));
    }
}

// A traced image is the formulas' at any scale: where the forward image holds nothing it is the
// forward one (Mollweide's to its search's half pixel), the poles whose image is a line of the map
// lie on the line the rim draws there, and a direction on the seam goes to the side asked for.
TEST(ProjectionRecord, TracedImagesAreTheFormulasToThePoleLinesAndEitherSideOfTheSeam) {
    const ProjectionSetup setup = plainSetup();
    std::mt19937 random(7);
    for (ProjectionKind kind = 1; kind <= 15; ++kind) {
        SCOPED_TRACE(testing::Message() << "projection " << int(kind));
        const Projection projection(kind, setup);
        for (int k = 0; k < 300; ++k) {
            const DirectionVector v = anyDirection(random);
            double X, Y;
            projection.forward(v, X, Y);
            if (Projection::heldImage(X, Y))
                continue;
            const auto [tX, tY] = projection.tracedImage(v);
            const double within = projection.imageSteps() ? 1 : 1E-9 * S;
            EXPECT_NEAR(tX, X, within);
            EXPECT_NEAR(tY, Y, within);
        }
        const double poleLine = projection.rim().poles;
        if (poleLine > 0) {
            EXPECT_NEAR(projection.tracedImage({1, 0, 0})[1], poleLine, 1E-3 * S);
            EXPECT_NEAR(projection.tracedImage({-1, 0, 0})[1], -poleLine, 1E-3 * S);
        }
        const DirectionVector seam = projection.seamNormal();
        if (length(seam) == 0)
            continue;
        // Behind the centre on the seam, off its poles: each side's image lies out on that side.
        const DirectionVector pole = cross(seam, {0, 0, 1});
        const DirectionVector onSeam = plus(scaled(pole, 0.3), DirectionVector{0, 0, -std::sqrt(1 - 0.09)});
        for (const double side : {1.0, -1.0}) {
            const auto image = projection.tracedImage(onSeam, side);
            const double out = seam[1] != 0 ? image[0] : image[1];
            EXPECT_GT(side * out, S / 8) << side;
        }
    }
}

TEST(ProjectionDomain, ScanOfTheSlope) {
    struct Case {
        CoefficientTexts texts;
        float degrees;
    };
    const Case cases[] = {
        {{"", "", "", "", "", "", "", ""}, 180},
        {{"0", "-0.1", "", "", "", "", "", ""}, 104.56f},       // turns at 1.8257 rad, found as 1.825
        {{"-7", "", "", "", "", "", "", ""}, 4.07f},            // slope already negative at 0.1 rad
        {{"  0", " -.1x", "junk", "", "", "", "", ""}, 104.56f}, // texts read as field numbers
        {{"", "", "", "", "", "", "", "1"}, 180},               // c^9 only steepens it
        {{"", "", "", "", "", "", "", "-1E300"}, 0},           // falls at once: the domain is empty
    };
    for (const Case& c : cases) {
        float lim = -1;
        PLJDOM(c.texts, lim);
        EXPECT_FLOAT_EQ(lim, c.degrees) << c.texts[0] << '|' << c.texts[1] << '|' << c.texts[7];
    }
}

TEST(ProjectionDomain, GridIntervalOfTheScale) {
    struct Case {
        float scale, minutes;
    };
    const Case cases[] = {
        {0, 5400},      {143.9f, 5400}, {144, 2700},   {320, 1800},   {719.9f, 900},
        {720, 600},     {1440, 300},    {12959, 60},   {12960, 30},   {43200, 10},
        {107999, 5},    {108000, 4},    {1e9f, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SCALEDIV(c.scale), c.minutes) << c.scale;
}
