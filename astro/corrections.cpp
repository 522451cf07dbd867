#include "astro/corrections.h"

#include <cmath>

#include "astro/constants.h"

namespace nivora {

namespace {

// The Earth's orbital eccentricity, e0 - e1 t - e2 t^2 in Julian centuries from J2000.
constexpr double eccentricityAtJ2000 = 0.016709114;
constexpr double eccentricityPerCentury = double(4.2052E-5f);
constexpr double eccentricityPerCenturySquared = double(1.26E-7f);

double earthOrbitEccentricity(double t) {
    const double t2 = t * t;
    return eccentricityAtJ2000 - eccentricityPerCentury * t - eccentricityPerCenturySquared * t2;
}

// The Earth's speed over light's at its mean distance; not a number where |e| >= 1.
double aberrationScale(double e) {
    return std::sqrt(1.47662502 / astronomicalUnit / (1 - e * e) / double(1.000001f));
}

} // namespace

void ABERRATION(DayNumber d, double lsun, double& vx, double& vy) {
    const double t = JulianCenturies(d), t2 = t * t;
    const double e = earthOrbitEccentricity(t);
    const double p = (double(102.9373f) + double(1.719597f) * t + double(0.0005f) * t2) / degreesPerRadian;
    const double k = aberrationScale(e);
    vx = (std::sin(lsun) - e * std::sin(p)) * k;
    vy = -(std::cos(lsun) - e * std::cos(p)) * k;
}

bool annualAberrationDefined(DayNumber d) {
    return std::isfinite(aberrationScale(earthOrbitEccentricity(JulianCenturies(d))));
}

YearRange annualAberrationYears() {
    // e > -1 between the roots of a t^2 + b t - (1 + c) (e never reaches +1). A Gregorian year
    // is 0.99998 of a Julian one, and Delta-T moves dynamical time up to 32 t^2 seconds on.
    const double a = eccentricityPerCenturySquared, b = eccentricityPerCentury, c = eccentricityAtJ2000;
    const double root = std::sqrt(b * b + 4 * a * (1 + c));
    const auto year = [](double t) {
        const double deltaTYears = 32 * t * t / 86400 / 365.2425;
        return 2000 + 100 * t * 365.25 / 365.2425 - deltaTYears;
    };
    const double first = year((-b - root) / (2 * a)), last = year((-b + root) / (2 * a));
    return {long(std::ceil(first)) + 1, long(std::floor(last)) - 1};
}

void INVABER(const DirectionVector& u, const DirectionVector& v, DirectionVector& w) {
    const double d = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
    const double q = d * d + 1 - v[0] * v[0] - v[1] * v[1] - v[2] * v[2];
    if (q < 0) {
        w = u;
        return;
    }
    const double s = d + std::sqrt(q);
    for (int i = 0; i < 3; ++i)
        w[i] = u[i] * s - v[i];
}

double REFRACTCUL(double z, double k) {
    const double u = (k + z) / (k + 1);
    if (u < -double(0.0349f)) return 0;
    if (u < double(0.22f))
        return double(refractionLowCoefficient) /
               std::pow(u + double(refractionLowOffset), double(refractionLowExponent));
    return double(refractionHighCoefficient) / u;
}

void INVREFRACT(double& z, double k, double& r) {
    r = 0;
    if (z == 1) return;
    // Below this the renderer added no refraction.
    const double cutOff = -double(0.0349f) * (1 + k) - k;
    if (z < double(0.001f) - double(0.0349f) * (1 + k) - k) return;
    double b = z, f;
    int n = 0;
    do {
        ++n;
        const double t = b + REFRACTCUL(b, k);
        f = t / std::sqrt(1 - b * b + t * t) - z;
        b -= f;
        if (b < cutOff) return;
    } while (std::fabs(f) > 1E-8 && n < 5000);
    const double cz = std::sqrt(1 - z * z), cb = std::sqrt(1 - b * b);
    r = std::atan((z * cb - cz * b) / (cz * cb + z * b));
    z = b;
}

} // namespace nivora
