#include "astro/corrections.h"

#include <cmath>
#include <random>

#include <erfa.h>
#include <gtest/gtest.h>

#include "astro/constants.h"
#include "astro/timescales.h"

using namespace nivora;

namespace {

constexpr double degree = 1 / degreesPerRadian;
constexpr double julianDateOfDayNumberZero = 2451543.5;

// The sine of the apparent altitude of a unit direction with true sine z: the refracted vector
// (x, y, z + delta) renormalised.
double refractedSine(double z, double k) {
    const double t = z + REFRACTCUL(z, k);
    return t / std::sqrt(1 - z * z + t * t);
}

} // namespace

TEST(ABERRATION, ConstantAtJ2000) {
    const double t = 0;
    const double e = 0.016709114 - double(4.2052E-5f) * t;
    const double p = double(102.9373f) / degreesPerRadian;
    double vx, vy;
    ABERRATION(1.5, 0, vx, vy);
    const double k = std::sqrt(1.47662502 / astronomicalUnit / (1 - e * e) / double(1.000001f));
    EXPECT_NEAR(k, 9.9365E-5, 5e-10);
    EXPECT_NEAR(k * 3600 * degreesPerRadian, 20.4955, 5e-5);
    EXPECT_DOUBLE_EQ(vx, -e * std::sin(p) * k);
    EXPECT_DOUBLE_EQ(vy, -(1 - e * std::cos(p)) * k);
}

// The Earth's heliocentric velocity over c from ERFA's ephemeris, in the mean ecliptic of date,
// against the Keplerian velocity for the Sun's longitude from the same ephemeris. They differ by
// the Earth's monthly motion about the Earth-Moon barycentre (12.6 m/s, 4.2E-8 of c, 0.009").
TEST(ABERRATION, AgreesWithErfaEarthVelocity) {
    for (double d : {-36524.0, -3000.0, 1.5, 100.0, 200.0, 300.0, 8000.0, 36525.0}) {
        SCOPED_TRACE(d);
        double heliocentric[2][3], barycentric[2][3], ecliptic[3][3];
        eraEpv00(julianDateOfDayNumberZero, d, heliocentric, barycentric);
        eraEcm06(julianDateOfDayNumberZero, d, ecliptic);
        double position[3], velocity[3];
        eraRxp(ecliptic, heliocentric[0], position);
        eraRxp(ecliptic, heliocentric[1], velocity);
        const double lsun = std::atan2(-position[1], -position[0]);
        double vx, vy;
        ABERRATION(d, lsun, vx, vy);
        EXPECT_NEAR(vx, velocity[0] / lightSpeedAuPerDay, 6e-8);
        EXPECT_NEAR(vy, velocity[1] / lightSpeedAuPerDay, 6e-8);
    }
}

// The velocity has a value exactly where annualAberrationDefined says so, and the years it names
// hold it on their first and last days in dynamical time; a year beyond them does not.
TEST(ABERRATION, DefinedWhileTheEarthOrbitIsAnEllipse) {
    const YearRange years = annualAberrationYears();
    EXPECT_GT(years.first, -300000);
    EXPECT_LT(years.first, -299000);
    EXPECT_GT(years.last, 269000);
    EXPECT_LT(years.last, 270000);
    const StartupTables parabola; // no measured rows: Delta-T from the parabola
    struct Case {
        long year;
        int month, day;
        bool defined;
    };
    const Case cases[] = {
        {2000, 0, 1, true},
        {-99999, 0, 1, true},
        {100000, 11, 31, true},
        {years.first, 0, 1, true},
        {years.last, 11, 31, true},
        {years.first - 2, 0, 1, false},
        {years.last + 2, 11, 31, false},
        {-16777216, 0, 1, false},
        {16777216, 11, 31, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        const DayNumber d = ET2UTC(parabola, dayNumberOfDate(int(c.year), c.month, c.day));
        EXPECT_EQ(annualAberrationDefined(d), c.defined);
        double vx, vy;
        ABERRATION(d, 0.7, vx, vy);
        EXPECT_EQ(std::isfinite(vx) && std::isfinite(vy), c.defined);
    }
}

TEST(INVABER, ZeroVelocityAndNoSolution) {
    const DirectionVector u = unitVector(0.4, -0.2);
    DirectionVector w;
    INVABER(u, {0, 0, 0}, w);
    EXPECT_EQ(w, u);
    INVABER({1, 0, 0}, {0, 2, 0}, w); // no unit w with w + v along u
    EXPECT_EQ(w, (DirectionVector{1, 0, 0}));
}

TEST(INVABER, UndoesAberration) {
    std::mt19937 random(3);
    std::uniform_real_distribution<double> angle(-pi, pi), component(-1e-4, 1e-4);
    for (int i = 0; i < 200; ++i) {
        const DirectionVector w = unitVector(angle(random), std::asin(angle(random) / pi));
        const DirectionVector v = {component(random), component(random), component(random)};
        DirectionVector u = {w[0] + v[0], w[1] + v[1], w[2] + v[2]};
        const double n = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
        for (double& c : u)
            c /= n;
        DirectionVector back;
        INVABER(u, v, back);
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(back[j], w[j], 1e-15);
    }
}

TEST(REFRACTCUL, LawsAndCutOff) {
    const double low = double(refractionLowCoefficient), high = double(refractionHighCoefficient);
    struct Case {
        double z, k, delta, tolerance;
    };
    const Case cases[] = {
        {0, 0, 0.0083, 1e-9},          // the horizon, to single precision
        {-0.001, 0.001, 0.0083, 1e-9}, // the dipped horizon: u = 0
        {-0.05, 0, 0, 0},              // beyond the cut-off
        {-double(0.0349f), 0, low / std::pow(double(0.073f) - double(0.0349f), double(1.37284f)), 0},
        {0.5, 0, high / 0.5, 0},
        {1, 0, high, 0},
        {0.2199999, 0, 0.0012317, 1e-7},     // the low law just below 0.22
        {double(0.22f), 0, 0.0012848, 1e-7}, // the high law from 0.22 on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.z << ", " << c.k);
        EXPECT_NEAR(REFRACTCUL(c.z, c.k), c.delta, c.tolerance);
    }
    EXPECT_EQ(REFRACTCUL(-double(0.0349f) - 1e-12, 0), 0);
}

TEST(INVREFRACT, LeavesTheZenithAndTheDeepSkyAlone) {
    struct Case {
        double z, k;
    };
    for (const Case& c : {Case{1, 0}, Case{-0.05, 0}, Case{-0.2, 0.01}, Case{1, 0.01}}) {
        SCOPED_TRACE(testing::Message() << c.z << ", " << c.k);
        double z = c.z, r = 9;
        INVREFRACT(z, c.k, r);
        EXPECT_EQ(z, c.z);
        EXPECT_EQ(r, 0);
    }
}

TEST(INVREFRACT, UndoesRefraction) {
    for (double k : {0.0, 0.001, 0.02}) {
        for (double h = -2.5; h <= 89.9; h += 0.1) {
            const double z = std::sin(h * degree);
            const double u = (k + z) / (k + 1);
            if (u < -0.0349 || (u > 0.2195 && u < 0.2205))
                continue; // no refraction there, or too close to where the laws do not join
            SCOPED_TRACE(testing::Message() << "k " << k << ", h " << h);
            const double apparent = refractedSine(z, k);
            double back = apparent, r;
            INVREFRACT(back, k, r);
            // The iteration stops when the refracted sine is within 1E-8; where refraction falls
            // steeply near the horizon that leaves the true sine a few times less certain.
            EXPECT_NEAR(refractedSine(back, k), apparent, 1e-8);
            EXPECT_NEAR(back, z, h > 5 ? 1e-8 : 5e-8);
            EXPECT_NEAR(r, std::asin(apparent) - std::asin(back), 1e-12);
        }
    }
}

TEST(INVREFRACT, TenDegrees) {
    const double z = std::sin(10 * degree), apparent = refractedSine(z, 0);
    double back = apparent, r;
    INVREFRACT(back, 0, r);
    EXPECT_NEAR(back, z, 1e-8);
    EXPECT_NEAR(r, std::asin(apparent) - 10 * degree, 1e-8);
    EXPECT_NEAR(r * degreesPerRadian * 60, 5.3, 0.1); // about 5.3 arc minutes
}

// Apparent sines between the two laws at u = 0.22 have no true altitude: the inversion gives up
// after its step limit with a value at the seam, and the result does not refract back to the input.
TEST(INVREFRACT, GapWhereTheLawsDoNotJoin) {
    const double below = refractedSine(0.2199999, 0), above = refractedSine(double(0.22f), 0);
    ASSERT_GT(above - below, 4e-5);
    double z = (below + above) / 2, r;
    const double apparent = z;
    INVREFRACT(z, 0, r);
    EXPECT_NEAR(z, 0.22, 1e-4);
    EXPECT_GT(std::fabs(refractedSine(z, 0) - apparent), 1e-8);
    EXPECT_TRUE(std::isfinite(r));
    EXPECT_GT(r, 0);
}
