#include "astro/projection.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "astro/vectors.h"

namespace nivora {

namespace {

// Single-precision literals widened to double.
constexpr double poleLatitudeLimit = double(1.57079f);
constexpr double gnomonicHorizon = double(0.05f);
constexpr double millerStretch = double(1.25f);
constexpr double millerSquash = double(0.4f);
constexpr double ln10 = double(2.3026f);

constexpr double hammerX = 1.0823922;
constexpr double hammerY = 2.1647844;

double clamped(double v) { return std::clamp(v, -offChartValue, offChartValue); }

int termsOf(const ProjectionSetup& setup) { return std::clamp<int>(setup.termCount, 1, 9); }

// 2 u + sin 2 u, which rises with u (its slope 4 cos^2 u).
double mollweideSide(double u) { return 2 * u + std::sin(2 * u); }

// The step of the search's k-th digit, 10^-k for k from 1 to 17.
double searchStep(int k) {
    static const std::array<double, 18> steps = [] {
        std::array<double, 18> p{};
        for (int i = 1; i < 18; ++i)
            p[std::size_t(i)] = std::pow(10.0, -i);
        return p;
    }();
    return steps[std::size_t(k)];
}

// The angle of the digit search's grid point t + (j + 1) s, formed as the search forms it.
double searchAngle(double t, int j, double s) {
    const double d = j * s;
    return (t + d + s - 0.5) * pi;
}

// The search's test of grid point t + (j + 1) s: the target lies below it when it is less than
// this.
double searchTest(double t, int j, double s) { return mollweideSide(searchAngle(t, j, s)); }

// A digit of the search at t, from its tests: the first j of 0..10 whose grid point lies past the
// root, the target under its test; 0 when none does.
int plainDigit(double target, double t, double s) {
    for (int j = 0; j <= 10; ++j)
        if (target < searchTest(t, j, s))
            return j;
    return 0;
}

// How far mollweideSide may be from 2 u + sin 2 u, with room to spare over sin's ulp and the sum's
// rounding.
constexpr double sideError = 4E-15;

// A lower bound of cos^2 u for |u| <= pi, the chords of cos under its arcs, at least the least
// over [a, b] when that holds no +-pi / 2.
double slopeFloor(double a, double b) {
    if ((a <= pi / 2 && pi / 2 <= b) || (a <= -pi / 2 && -pi / 2 <= b))
        return 0;
    const auto chord = [](double u) {
        const double c = 1 - std::fabs(u) * (2 / pi);
        return c * c;
    };
    return 4 * std::min(chord(a), chord(b));
}

// An interval [low, high] that holds the root of 2 u + sin 2 u = target: Newton's steps from a
// close start, then the side at the last one, r off the target, puts the root within h of it
// where the slope over u +- h exceeds (|r| + sideError) / h. Nothing when no h is found.
struct RootBracket {
    double low, high;
};
std::optional<RootBracket> mollweideRoot(double target) {
    // Near the poles 2 u + sin 2 u = pi - 4 e^3 / 3 + 4 e^5 / 15 for u = +-(pi / 2 - e); elsewhere
    // a fit of u in x = target / pi.
    const double x = target / pi, fromPole = 1 - std::fabs(x);
    double u;
    if (fromPole < 0.3) {
        const double e = std::cbrt(0.75 * pi * fromPole);
        u = std::copysign(pi / 2 - e - e * e * e / 15, target);
    } else {
        u = x * (pi / 4) * (1 + x * x * (0.114 + 0.15 * x * x));
    }
    double slope = 4;
    for (int i = 0; i < 8; ++i) {
        slope = 2 + 2 * std::cos(2 * u);
        if (!(slope > 0))
            break;
        const double step = (mollweideSide(u) - target) / slope;
        u = std::clamp(u - step, -pi / 2, pi / 2);
        if (std::fabs(step) < 1E-9)   // the next step would be under 1E-17
            break;
    }
    const double off = std::fabs(mollweideSide(u) - target) + sideError;
    double h = 3 * off / std::max(slope, 1E-6);
    for (int i = 0; i < 8 && h < 0.1; ++i, h *= 4)
        if (slopeFloor(u - h, u + h) * h > off)
            return RootBracket{u - h, u + h};
    return std::nullopt;
}

// A digit of the search at t read off the root that Newton's steps bracket (rootT its middle as
// a t), the search's own tests made only where the bracket leaves a test in doubt. perStep is
// 1 / s.
int bracketDigit(double target, const RootBracket& root, double rootT, double t, double s, double perStep) {
    // The first grid point past the root, and the one before it below: a grid point clear of the
    // bracket by more than sideError over the slope tests as the root says.
    const double guess = std::floor((rootT - t) * perStep);
    const int j = guess < 0 ? 0 : guess > 10 ? 11 : int(guess);
    bool sure = j <= 10;
    if (sure) {
        const double above = searchAngle(t, j, s);
        sure = above > root.high && (above - root.high) * slopeFloor(root.high, above) > sideError;
    }
    if (sure && j > 0) {
        const double below = searchAngle(t, j - 1, s);
        sure = below < root.low && (root.low - below) * slopeFloor(below, root.low) > sideError;
    }
    return sure ? j : plainDigit(target, t, s);
}

// The digits of Mollweide's search for a scale: enough for its last step to be about half a pixel.
// A tiny or empty scale still searches once; no chart needs more than 17 digits.
int mollweideDigits(double S) {
    const double levels = std::ceil(std::log(2 * S) / ln10);
    return levels >= 1 ? int(std::min(levels, 17.0)) : 1;
}

// The places the search's first five digits come to, each with the eleven tests made there and
// the cosine and sine of the angle each of its digits ends on: a place is worked out the first
// time the search comes to it, exactly as the search works its tests out, so every answer is the
// search's to the bit; after that a place costs a few comparisons instead of sines and Newton's
// steps. One per thread, kept for its later charts: at most 16,105 places, about 4.4 MB.
class SearchPlaces {
public:
    static constexpr int keptDigits = 5;

    struct Place {
        double tests[11];
        double ends[11][2];
        bool made = false;
        bool rising = false;   // the tests never fall from one to the next
    };

    // The place of the k-th digit (1-based) reached by the earlier digits' path `at`, t being
    // where they put the search.
    const Place& at(int k, std::size_t path, double t, double s) {
        std::vector<Place>& level = levels_[std::size_t(k - 1)];
        if (level.empty())
            level.resize(std::size_t(std::pow(11, k - 1)));
        Place& place = level[path];
        if (!place.made) {
            for (int j = 0; j <= 10; ++j) {
                place.tests[j] = searchTest(t, j, s);
                const double theta = (t + j * s - 0.5) * pi;
                place.ends[j][0] = std::cos(theta);
                place.ends[j][1] = std::sin(theta);
            }
            place.rising = std::is_sorted(std::begin(place.tests), std::end(place.tests));
            place.made = true;
        }
        return place;
    }

    // The last search's way down the kept digits: after digit k, where it put the search, its
    // path and the targets [low, high) known to take the same digits so far (none where a place
    // on the way did not rise). Neighbouring targets mostly share its first digits.
    struct Step {
        double low = HUGE_VAL, high = -HUGE_VAL, t = 0;
        std::size_t path = 0;
        const Place* place = nullptr;
        int digit = 0;
    };
    std::array<Step, keptDigits + 1> lastWay{Step{-HUGE_VAL, HUGE_VAL, 0, 0, nullptr, 0}};

private:
    std::array<std::vector<Place>, keptDigits> levels_;
};

SearchPlaces& searchPlaces() {
    thread_local SearchPlaces places;
    return places;
}

// Mollweide's auxiliary angle: solves 2 theta + sin 2 theta = target = pi sin(latitude) by an
// n-digit decimal search on t = theta / pi + 1/2, the k-th digit the first j of 0..10 whose grid
// point t + (j + 1) 10^-k tests above the target (0 when none does). The first five digits are
// taken from the places kept, the later ones read off Newton's bracket of the root. Gives cos
// theta and sin theta; true when every target within `margin` of this one is known to end on the
// same angle, which only the kept places can tell, and then into `range` (where given) the targets
// [low, high) known to end on it.
bool mollweideSearch(double target, int n, double margin, double& cosTheta, double& sinTheta,
                     double (*range)[2] = nullptr) {
    SearchPlaces& places = searchPlaces();
    // Take up the last search's way below the last kept digit this target is known to share.
    int shared = std::min(n, SearchPlaces::keptDigits);
    while (shared > 0 && !(!(target < places.lastWay[shared].low) && target < places.lastWay[shared].high))
        --shared;
    const SearchPlaces::Step& from = places.lastWay[std::size_t(shared)];
    double t = from.t, perStep = 1, low = from.low, high = from.high;
    for (int k = 1; k <= shared; ++k)
        perStep *= 10;
    bool known = true;
    std::size_t path = from.path;
    const SearchPlaces::Place* last = from.place;
    std::optional<RootBracket> root;
    double rootT = 0;
    int j = from.digit;
    for (int k = shared + 1; k <= n; ++k) {
        const double s = searchStep(k);
        perStep *= 10;
        if (k <= SearchPlaces::keptDigits) {
            // Just below the digits shared, the last search came through this same place: the
            // count of the tests the target is not under is mostly a step or two from its digit.
            // Its digit 0 may stand for a count of 11.
            const SearchPlaces::Step& before = places.lastWay[std::size_t(k)];
            const bool near = k == shared + 1 && before.place && before.place->rising && before.digit > 0 &&
                              before.path / 11 == path;
            const SearchPlaces::Place& place = near ? *before.place : places.at(k, path, t, s);
            j = 0;
            if (near) {
                j = before.digit;
                while (j <= 10 && place.tests[j] <= target)
                    ++j;
                while (j > 0 && !(place.tests[j - 1] <= target))
                    --j;
                if (j > 0)
                    low = std::max(low, place.tests[j - 1]);
                if (j <= 10)
                    high = std::min(high, place.tests[j]);
            } else if (place.rising) {
                // The first test the target is under is the count of those it is not under, and
                // the targets between the two tests about it take the same digit.
                for (const double test : place.tests)
                    j += test <= target;
                if (j > 0)
                    low = std::max(low, place.tests[j - 1]);
                if (j <= 10)
                    high = std::min(high, place.tests[j]);
            } else {
                while (j <= 10 && !(target < place.tests[j]))
                    ++j;
                known = false;
            }
            if (j > 10)
                j = 0;
            path = path * 11 + std::size_t(j);
            last = &place;
            places.lastWay[std::size_t(k)] = known ? SearchPlaces::Step{low, high, t + j * s, path, last, j}
                                                   : SearchPlaces::Step{};
        } else {
            if (k == SearchPlaces::keptDigits + 1) {
                root = mollweideRoot(target);
                rootT = root ? (root->low + root->high) / 2 / pi + 0.5 : 0;
            }
            j = root ? bracketDigit(target, *root, rootT, t, s, perStep) : plainDigit(target, t, s);
            last = nullptr;
            known = false;
        }
        t += j * s;
    }
    if (last) {
        cosTheta = last->ends[j][0];
        sinTheta = last->ends[j][1];
    } else {
        const double theta = (t - 0.5) * pi;
        cosTheta = std::cos(theta);
        sinTheta = std::sin(theta);
    }
    if (range)
        (*range)[0] = low, (*range)[1] = high;
    return known && !(target - margin < low) && target + margin < high;
}

// The digits of the search at scale S, remembered for the last scale asked.
int mollweideDigitsAt(double S) {
    thread_local double lastScale = std::numeric_limits<double>::quiet_NaN();
    thread_local int lastDigits = 1;
    if (!(S == lastScale)) {
        lastScale = S;
        lastDigits = mollweideDigits(S);
    }
    return lastDigits;
}

// cos theta and sin theta of Mollweide's auxiliary angle for the target pi sin(latitude) at scale
// S, as the digit search gives them.
void mollweideAngle(double target, double S, double& cosTheta, double& sinTheta) {
    mollweideSearch(target, mollweideDigitsAt(S), 0, cosTheta, sinTheta);
}

// The growing coordinate of the Mercator (or Miller) projection; +-12000 at and near the poles,
// where the logarithm is not evaluated, unless `formula` asks for Miller's, which reaches its
// poles.
double mercatorOrdinate(double lat, double S, bool miller, bool formula = false) {
    if (miller && formula)
        return millerStretch * std::log(std::tan(millerSquash * lat + pi / 4)) / pi * S;
    if (lat > poleLatitudeLimit)
        return poleImageValue;
    if (lat < -poleLatitudeLimit)
        return -poleImageValue;
    if (miller)
        return millerStretch * std::log(std::tan(millerSquash * lat + pi / 4)) / pi * S;
    return std::log(std::tan(lat / 2 + pi / 4)) / pi * S;
}

} // namespace

double userPolynomial(const ProjectionSetup& setup, double c) {
    double sum = 0;
    double power = 1;
    for (int i = 1; i <= termsOf(setup); ++i) {
        power *= c;
        sum += setup.coefficients[i] * power;
    }
    return sum;
}

double userProjectionNormalisation(const ProjectionSetup& setup) {
    const double p = userPolynomial(setup, setup.radiusDegrees / degreesPerRadian);
    return p > 0 && std::isfinite(p) ? 1 / (2 * p) : 0;
}

double userProjectionEdgeValue(const ProjectionSetup& setup) {
    return setup.coefficients[0] * userPolynomial(setup, setup.domainDegrees / degreesPerRadian);
}

Projection::Projection(ProjectionKind kind, const ProjectionSetup& setup)
    : kind_(kind < 1 || kind > 15 ? ProjectionKind(1) : kind), setup_(&setup) {}

void DISPXY(double x, double y, double z, ProjectionKind prj, double& X, double& Y,
            const ProjectionSetup& setup) {
    Projection(prj, setup).forward({x, y, z}, X, Y);
}

void Projection::forward(const DirectionVector& v, double& X, double& Y) const {
    double lon, sine;
    forward(v, X, Y, lon, sine);
}

void Projection::forward(const DirectionVector& v, double& X, double& Y, double& lonOut, double& sineOut) const {
    image(v, X, Y, lonOut, sineOut, false);
}

void Projection::image(const DirectionVector& v, double& X, double& Y, double& lonOut, double& sineOut,
                       bool traced) const {
    const ProjectionSetup& setup = *setup_;
    const double S = setup.chartScale;
    const double x = v[0], y = v[1], z = v[2];
    const ProjectionKind prj = kind_;
    double lon, lat, r;
    switch (prj) {
    case 1:
    case 2:
    case 3:
    case 10: {
        double A, h;
        ZENITH(x, y, z, A, h, r);
        double f; // distance from the centre over S
        if (prj == 1) {
            f = (pi / 2 - h) / pi;
        } else if (prj == 2) {
            f = std::sin(pi / 4 - h / 2) / std::sqrt(2.0);
        } else if (prj == 3) {
            f = std::tan(pi / 4 - h / 2) / 2;
        } else {
            const double c = pi / 2 - h;
            if (c >= setup.domainDegrees / degreesPerRadian) {
                X = Y = offChartValue;
                return;
            }
            f = setup.coefficients[0] * userPolynomial(setup, c);
        }
        X = std::sin(A) * f * S;
        Y = std::cos(A) * f * S;
        if (prj == 3) {
            X = clamped(X);
            Y = clamped(Y);
        } else if (prj == 10) {
            Y *= setup.aspectYX;
        }
        return;
    }
    case 4:
    case 12:
        ZENITH(z, y, x, lon, lat, r);
        X = lon / pi * S;
        Y = mercatorOrdinate(lat, S, prj == 12, traced);
        return;
    case 5:
        ZENITH(z, x, y, lon, lat, r);
        Y = lon / pi * S;
        X = mercatorOrdinate(lat, S, false);
        return;
    case 6:
        if (z < gnomonicHorizon) {
            X = Y = offChartValue;
            return;
        }
        X = clamped(y / z / (2 * std::sqrt(3.0)) * S);
        Y = clamped(x / z / (2 * std::sqrt(3.0)) * S);
        return;
    case 7:
        mollweideProjection(x, y, z, setup, X, Y, lonOut, sineOut);
        return;
    case 8:
        r = std::sqrt(x * x + y * y + z * z);
        if (z < 0 || r == 0) { // a zero vector has no image
            X = Y = offChartValue;
            return;
        }
        X = clamped(y / r / 2 * S);
        Y = clamped(x / r / 2 * S);
        return;
    case 9:
        ZENITH(z, y, x, lon, lat, r);
        X = lon * std::cos(lat) / pi * S;
        Y = lat / pi * S;
        return;
    case 11:
        ZENITH(z, y, x, lon, lat, r);
        X = lon / pi * S;
        Y = lat / pi * S;
        return;
    case 13: {
        ZENITH(z, y, x, lon, lat, r);
        const double D = std::sqrt(1 + std::cos(lat) * std::cos(lon / 2));
        X = std::cos(lat) * std::sin(lon / 2) / D * S / hammerX;
        Y = std::sin(lat) / D * S / hammerY;
        return;
    }
    case 14:
        ZENITH(z, y, x, lon, lat, r);
        X = lon / pi * S;
        Y = std::sin(lat) / pi * S;
        return;
    case 15: {
        const double rho = std::sqrt(y * y + z * z);
        if (rho == 0) { // straight up or down: the limits of the formulas below
            X = 0;
            Y = x < 0 ? -S / 2 : S / 2;
            return;
        }
        // The direction with its longitude about the vertical axis halved. Traced, from the
        // longitude itself: near the seam the cosine's half-angle form keeps no digit of y.
        const double half = traced ? std::atan2(y, z) / 2 : 0;
        const double w = traced ? rho * std::cos(half) : rho * std::sqrt((z / rho + 1) / 2);
        const double u = traced ? rho * std::sin(half) : w == 0 ? rho : (y * rho / 2) / w;
        double A, h;
        ZENITH(x, u, w, A, h, r);
        X = 2 * std::sin(A) * (pi / 2 - h) / pi * S;
        Y = std::cos(A) * (pi / 2 - h) / pi * S;
        return;
    }
    }
}

void mollweideProjection(double x, double y, double z, const ProjectionSetup& setup, double& X, double& Y,
                         double& lon, double& sine) {
    const double S = setup.chartScale;
    double cosTheta, sinTheta;
    // The latitude about the vertical axis, of ZENITH(z, y, x), enters only through its sine:
    // x over the length, within 3E-15 of pi sin(latitude) once times pi. Where every target that
    // near ends on one angle of the search that is the angle, the latitude left unworked.
    const double r = std::sqrt(z * z + y * y + x * x);
    const int n = mollweideDigitsAt(S);
    if (n <= SearchPlaces::keptDigits && (z != 0 || y != 0) && r > 0 && std::isfinite(r)) {
        lon = zenithLongitude(z, y);
        sine = x / r;
        if (mollweideSearch(pi * sine, n, 1E-14, cosTheta, sinTheta)) {
            X = cosTheta * lon / pi * S;
            Y = sinTheta / 2 * S;
            return;
        }
    }
    double lat, length;
    ZENITH(z, y, x, lon, lat, length);
    sine = std::sin(lat);
    mollweideAngle(pi * sine, S, cosTheta, sinTheta);
    X = cosTheta * lon / pi * S;
    Y = sinTheta / 2 * S;
}

double mollweideOrdinate(double sine, const ProjectionSetup& setup) {
    const double S = setup.chartScale;
    double cosTheta, sinTheta;
    mollweideAngle(pi * sine, S, cosTheta, sinTheta);
    return sinTheta / 2 * S;
}

namespace {

double haversine(double a) { return std::pow(std::sin(a / 2), 2); }

// The farthest a direction can lie from the centre when its longitude about the chart's vertical
// axis is within lon and its latitude within lat (cos angle = cos lat cos lon).
double lonLatReach(double lon, double lat) {
    // hav angle = hav lat + cos lat hav lon, which keeps the smallest angles that cos loses.
    if (lon < pi / 2 && lat < pi / 2)
        return 2 * std::asin(std::sqrt(haversine(lat) + std::cos(lat) * haversine(lon)));
    return std::min(pi, lon + lat);
}

double asinAtMost(double v) { return v >= 1 ? pi / 2 : std::asin(v); }

// Spans of the angle c from the centre, in radians.
struct Span {
    double from, to;
};

// The user projection's f = a0 P(c), which puts a direction at angle c from the centre at radius
// |f| S, over a span of c: its value at the middle less and more the most f can change across the
// half span and its rounding.
class UserRadius {
public:
    explicit UserRadius(const ProjectionSetup& setup)
        : setup_(setup), a0_(std::fabs(setup.coefficients[0])), terms_(termsOf(setup)) {}

    struct Bounds {
        double least, most;
    };
    Bounds over(const Span& span) const {
        const double middle = (span.from + span.to) / 2, half = (span.to - span.from) / 2;
        const double f = setup_.coefficients[0] * userPolynomial(setup_, middle);
        const double slope = steepest(span.to) * half, rounding = 1E-13 * magnitude(span.to);
        return {f - slope - rounding, f + slope + rounding};
    }

private:
    // The steepest |f'| and the largest sum of |terms| of f for c up to `to`.
    double steepest(double to) const {
        double slope = 0, power = 1;
        for (int i = 1; i <= terms_; ++i) {
            slope += i * std::fabs(setup_.coefficients[i]) * power;
            power *= to;
        }
        return a0_ * slope;
    }
    double magnitude(double to) const {
        double sum = 0, power = 1;
        for (int i = 1; i <= terms_; ++i) {
            power *= to;
            sum += std::fabs(setup_.coefficients[i]) * power;
        }
        return a0_ * sum;
    }

    const ProjectionSetup& setup_;
    double a0_;
    int terms_;
};

// Halves [0, edge] down from its far end (or up from its near end), passing over the spans
// `passOver` accepts: the first span not passed over that is too short to halve, or nothing when
// all are. A search that runs long stops at the span it has come to, everything before it passed
// over.
template <class PassOver>
std::optional<Span> firstSpanKept(double edge, bool farFirst, PassOver passOver) {
    Span spans[128];
    int open = 0;
    spans[open++] = {0, edge};
    int budget = 20000;
    while (open > 0) {
        const Span span = spans[--open];
        if (passOver(span))
            continue;
        const double middle = (span.from + span.to) / 2, half = (span.to - span.from) / 2;
        if (half <= 1E-11 * span.to || --budget == 0 || open + 2 > 128)
            return span;
        const Span nearer{span.from, middle}, farther{middle, span.to};
        spans[open++] = farFirst ? nearer : farther;
        spans[open++] = farFirst ? farther : nearer;
    }
    return std::nullopt;
}

// Only where |f| <= R = hypot(w, h / |aspect|) / S can a direction of the user projection lie
// within the rectangle, and nowhere from the domain's edge on: the farthest span of c where |f|
// may be that small bounds the reach.
double userProjectionReach(const ProjectionSetup& setup, double w, double h) {
    const double S = setup.chartScale;
    const double edge = std::clamp(setup.domainDegrees / degreesPerRadian, 0.0, pi);
    const double aspect = std::fabs(setup.aspectYX);
    if (!(edge > 0))
        return 0;
    if (!(aspect > 0) || !std::isfinite(aspect))
        return edge;
    const double R = std::hypot(w, h / aspect) / S;
    const UserRadius f(setup);
    const std::optional<Span> farthest = firstSpanKept(edge, true, [&](const Span& span) {
        const UserRadius::Bounds b = f.over(span);
        return b.least > R || b.most < -R;
    });
    return farthest ? farthest->to : 0;
}

// The images of the azimuthal kinds, and the user projection's with its height divided by the
// aspect, lie at radius |f(c)| S at the azimuth of their direction, c its angle from the centre,
// up to the domain's `edge` (from there on at the stand-in). A cap's directions lie at angles
// [c0, c1] from the centre and, where the cap holds neither the centre nor its opposite, within
// asin(sin angle / sin cc) of the azimuth of its centre, cc from the centre; so their images lie
// in the sector of those azimuths between the least and the most |f| S over [c0, c1] (turned
// half round where f < 0) that `radius`(c0, c1) bounds. `clamp`: each offset is held within the
// stand-in. `past`: how many pixels past the rectangle the images' rounding may put them, beside
// what grows with them.
// Where the images of a cap's directions lie, as the sector bounds them: [lowX, highX] by [lowY,
// highY] for those short of the edge (a box), with `pastEdge` where some lie at or past it and
// have the stand-in; `none` where every one does; `unbounded` where held images may lie anywhere
// within the stand-ins; `invalid` where the scale, the aspect or the cap give nothing to bound,
// `untold` where the bounds are not finite. A scale of 0 puts every image at the centre.
struct SectorBox {
    enum class Kind { invalid, none, unbounded, untold, box } kind = Kind::invalid;
    bool pastEdge = false;
    double lowX = 0, highX = 0, lowY = 0, highY = 0;
};

template <class Radius>
SectorBox sectorBox(double S, double aspect, double edge, bool clamp, const Radius& radius, const DirectionVector& c,
                    double angle)
{
    SectorBox out;
    const double centreAngle = std::atan2(std::hypot(c[0], c[1]), c[2]);
    if (!(S >= 0) || !std::isfinite(S) || !(aspect != 0) || !std::isfinite(aspect) || !(angle >= 0) ||
        !std::isfinite(centreAngle))
        return out;
    const double spread = angle * (1 + 1E-9) + 1E-12;
    const double c0 = std::max(0.0, centreAngle - spread), c1 = std::min(pi, centreAngle + spread);
    out.pastEdge = c1 >= edge;
    out.kind = SectorBox::Kind::none;
    if (c0 >= edge)
        return out;
    const auto [least, most] = radius(c0, std::min(c1, edge));
    out.kind = SectorBox::Kind::unbounded;
    if (clamp && most == HUGE_VAL)
        return out;
    out.kind = SectorBox::Kind::untold;
    if (!std::isfinite(least) || !std::isfinite(most))
        return out;
    double azimuth = std::atan2(c[1], c[0]), half = pi;
    if (c0 > 0 && c1 < pi)
        half = std::asin(std::min(1.0, std::sin(spread) / std::sin(centreAngle))) * (1 + 1E-9) + 1E-12;
    // Radii [near, far] of the sector, the whole disc where f may take either sign.
    double near = least, far = most;
    if (most <= 0)
        near = -most, far = -least, azimuth += pi;
    else if (least < 0)
        near = 0, far = std::max(-least, most), half = pi;
    // X = sin A f S, Y = cos A f S times the aspect: the sector's box is that of its corners and
    // of its far arc's points on the axes.
    double lowX = HUGE_VAL, highX = -HUGE_VAL, lowU = HUGE_VAL, highU = -HUGE_VAL;
    const auto take = [&](double radius, double a) {
        const double x = radius * std::sin(a), u = radius * std::cos(a);
        lowX = std::min(lowX, x), highX = std::max(highX, x), lowU = std::min(lowU, u), highU = std::max(highU, u);
    };
    if (half >= pi) {
        lowX = lowU = -far, highX = highU = far;
    } else {
        for (const double radius : {near, far})
            for (const double a : {azimuth - half, azimuth + half})
                take(radius, a);
        for (double k = std::ceil((azimuth - half) / (pi / 2)); k * (pi / 2) <= azimuth + half; ++k)
            take(far, k * (pi / 2));
    }
    // The images' own rounding, which grows with them.
    const double rounding = 1E-12 * far * S * std::max(1.0, std::fabs(aspect));
    if (!std::isfinite(rounding))
        return out;
    lowX = lowX * S - rounding, highX = highX * S + rounding;
    double lowY = std::min(lowU * aspect, highU * aspect) * S - rounding,
           highY = std::max(lowU * aspect, highU * aspect) * S + rounding;
    // Holding each offset keeps it within what the held bounds give.
    if (clamp)
        lowX = clamped(lowX), highX = clamped(highX), lowY = clamped(lowY), highY = clamped(highY);
    out.kind = SectorBox::Kind::box;
    out.lowX = lowX, out.highX = highX, out.lowY = lowY, out.highY = highY;
    return out;
}

template <class Radius>
Projection::Meets sectorCapMeets(double S, double aspect, double edge, bool clamp, double past, const Radius& radius,
                                 const DirectionVector& c, double angle, const PlaneRectangle& r)
{
    using Meets = Projection::Meets;
    using Kind = SectorBox::Kind;
    if (!(S > 0))
        return Meets::untold;
    const SectorBox b = sectorBox(S, aspect, edge, clamp, radius, c, angle);
    if (b.kind == Kind::invalid)
        return Meets::untold;
    const double X0 = r.X0 - r.slack - past, X1 = r.X1 + r.slack + past, Y0 = r.Y0 - r.slack - past,
                 Y1 = r.Y1 + r.slack + past;
    const auto holds = [](double low, double high, double v) { return low <= v && v <= high; };
    if (b.pastEdge && holds(X0, X1, offChartValue) && holds(Y0, Y1, offChartValue))
        return Meets::some;
    if (b.kind == Kind::none)
        return Meets::none;
    // Held images without a bound lie anywhere within the stand-ins.
    if (b.kind == Kind::unbounded) {
        if (-offChartValue > X1 || offChartValue < X0 || -offChartValue > Y1 || offChartValue < Y0)
            return Meets::none;
        return r.X0 <= -offChartValue && offChartValue <= r.X1 && r.Y0 <= -offChartValue && offChartValue <= r.Y1
                   ? Meets::all
                   : Meets::some;
    }
    if (b.kind == Kind::untold)
        return Meets::untold;
    if (b.lowX > X1 || b.highX < X0 || b.lowY > Y1 || b.highY < Y0)
        return Meets::none;
    return !b.pastEdge && r.X0 <= b.lowX && b.highX <= r.X1 && r.Y0 <= b.lowY && b.highY <= r.Y1 ? Meets::all
                                                                                                : Meets::some;
}

// The least and the most of the user projection's f over angles [c0, c1] from the centre.
auto userRadii(const UserRadius& f)
{
    return [&f](double c0, double c1) {
        const UserRadius::Bounds b = f.over(Span{c0, c1});
        return std::pair{b.least, b.most};
    };
}

Projection::Meets userCapMeets(const ProjectionSetup& setup, const DirectionVector& c, double angle,
                               const PlaneRectangle& r)
{
    const double edge = std::clamp(setup.domainDegrees / degreesPerRadian, 0.0, pi);
    const UserRadius f(setup);
    // A few pixels for the rounding of the images, as rectangleCap() allows.
    return sectorCapMeets(double(setup.chartScale), setup.aspectYX, edge, false, 4, userRadii(f), c, angle, r);
}

// The other azimuthal kinds' radii rise with the angle from the centre (the orthographic's up to
// the rim, `edge`, past which it marks every direction off the chart); `clamp` where each offset
// is held within the stand-in. The gnomonic's images are no sector.
struct AzimuthalRadius {
    double (*f)(double);
    double edge;
    bool clamp;
    auto radii() const
    {
        return [g = f](double c0, double c1) { return std::pair{g(c0), g(c1)}; };
    }
};

std::optional<AzimuthalRadius> azimuthalRadius(ProjectionKind kind)
{
    switch (kind) {
    case 1: return AzimuthalRadius{[](double a) { return a / pi; }, HUGE_VAL, false};
    case 2: return AzimuthalRadius{[](double a) { return std::sin(a / 2) / std::sqrt(2.0); }, HUGE_VAL, false};
    // Near the opposite the stereographic's images are past any picture and held at the
    // stand-ins; the tangent of its half angle, which the images take from the rounded pi, no
    // longer rises there.
    case 3: return AzimuthalRadius{[](double a) { return a < 3 ? std::tan(a / 2) / 2 : HUGE_VAL; }, HUGE_VAL, true};
    case 8: return AzimuthalRadius{[](double a) { return std::sin(a) / 2; }, pi / 2, true};
    default: return std::nullopt;
    }
}

} // namespace

// Each case turns the rectangle into a bound on the angle by a lower bound of the image's size:
// the radius of the azimuthal projections grows with the angle; the others bound the longitude
// and latitude about the vertical axis, whose sum bounds the angle. The images the projections
// mark off the chart (16000, 12000) lie beyond any rectangle given here.
double projectionReach(ProjectionKind prj, const ProjectionSetup& setup, double halfWidth, double halfHeight) {
    const double S = setup.chartScale;
    // A few pixels more for the rounding of the images, and the Mollweide search's half pixel.
    const double w = halfWidth + 4, h = halfHeight + 4;
    if (!(S > 0) || !(w < poleImageValue && h < poleImageValue))
        return pi;
    // A scale beyond what a float holds makes every image infinite or not a number, but for the
    // marks on the lines +-12000 and +-16000, which lie outside such a rectangle.
    if (std::isinf(S))
        return 0;
    if (prj < 1 || prj > 15)
        prj = 1;
    const double R = std::hypot(w, h) / S;   // the largest radius over S
    double reach = pi;
    switch (prj) {
    case 1: reach = pi * R; break;
    case 2: reach = R * std::sqrt(2.0) < 1 ? 2 * std::asin(R * std::sqrt(2.0)) : pi; break;
    case 3: reach = 2 * std::atan(2 * R); break;
    case 6: reach = std::atan(2 * std::sqrt(3.0) * R); break;
    case 8: reach = asinAtMost(2 * R); break;
    case 10: reach = userProjectionReach(setup, w, h); break;
    // |Y| of the Mercator and Miller projections is at least lat / pi S.
    case 4:
    case 11:
    case 12: reach = lonLatReach(pi * w / S, pi * h / S); break;
    case 5: reach = lonLatReach(pi * h / S, pi * w / S); break;
    case 14: reach = lonLatReach(pi * w / S, asinAtMost(pi * h / S)); break;
    case 9: {
        const double lat = pi * h / S;
        if (lat < pi / 2)
            reach = lonLatReach(std::min(pi, pi * w / (S * std::cos(lat))), lat);
        break;
    }
    case 7: {
        // Y = sin t / 2 S, X = cos t lon / pi S, with 2 t + sin 2 t = pi sin lat; the search
        // puts t within pi / 2 S of the root.
        const double t = asinAtMost(2 * h / S);
        const double tTrue = t + pi / S;
        if (tTrue < pi / 2)
            reach = lonLatReach(std::min(pi, pi * w / (S * std::cos(t))),
                                asinAtMost((2 * tTrue + std::sin(2 * tTrue)) / pi));
        break;
    }
    case 13: {
        // The divisor D of both coordinates lies between 1 and sqrt 2.
        const double lat = asinAtMost(std::sqrt(2.0) * hammerY * h / S);
        if (lat < pi / 2)
            reach = lonLatReach(2 * asinAtMost(std::sqrt(2.0) * hammerX * w / (S * std::cos(lat))), lat);
        break;
    }
    case 15:
        // (X / 2, Y) is the azimuthal equidistant image of the direction with its longitude
        // halved, which lies at least half as far from the centre.
        reach = std::min(pi, 2 * pi * std::hypot(w / 2, h) / S);
        break;
    }
    return std::min(pi, reach * (1 + 1E-9));
}

namespace {

// Directions whose latitude and longitude about an axis lie in ranges: about the chart centre
// (z, longitude from x toward y), chart up (x, longitude from z toward y) or chart right (y,
// longitude from z toward x). A range of longitude may run past +-pi, a turn being a turn.
enum class Axis { centre, up, right };
struct LatLonBox {
    Axis axis;
    double lat0, lat1, lon0, lon1;
};

DirectionVector onAxis(Axis axis, double lat, double lon)
{
    const double e = std::cos(lat) * std::cos(lon), n = std::cos(lat) * std::sin(lon), p = std::sin(lat);
    switch (axis) {
    case Axis::centre: return {e, n, p};
    case Axis::up: return {p, n, e};
    case Axis::right: return {n, p, e};
    }
    return {0, 0, 1};
}

// The cap about the box's middle direction: hav d = hav dlat + cos lat cos lat' hav dlon.
DirectionCap boxCap(const LatLonBox& b)
{
    const double lat0 = std::clamp(b.lat0, -pi / 2, pi / 2), lat1 = std::clamp(b.lat1, -pi / 2, pi / 2);
    const double lat = (lat0 + lat1) / 2, lon = (b.lon0 + b.lon1) / 2;
    const double widest = lat0 <= 0 && lat1 >= 0 ? 1 : std::max(std::cos(lat0), std::cos(lat1));
    const double h = haversine((lat1 - lat0) / 2) + std::cos(lat) * widest * haversine(std::min(pi, (b.lon1 - b.lon0) / 2));
    const double angle = 2 * std::asin(std::sqrt(std::min(1.0, h)));
    return {onAxis(b.axis, lat, lon), std::min(pi, angle * (1 + 1E-9) + 1E-12)};
}

// The latitudes and longitudes about chart up of the directions within a cap (up axis frame
// given), doubled in longitude: the Aitoff and Hammer projections are azimuthal ones of the
// direction with its longitude halved.
LatLonBox doubledLongitudes(const DirectionCap& c)
{
    const DirectionVector& d = c.centre;
    const double lat = std::atan2(d[0], std::hypot(d[1], d[2])), lon = std::atan2(d[1], d[2]);
    LatLonBox b{Axis::up, lat - c.angle, lat + c.angle, -pi, pi};
    if (std::fabs(lat) + c.angle < pi / 2) {
        const double spread = std::asin(std::min(1.0, std::sin(c.angle) / std::cos(lat)));
        b.lon0 = 2 * (lon - spread), b.lon1 = 2 * (lon + spread);
    }
    return b;
}

// The nearest and farthest points of the rectangle [X0, X1] x [Y0, Y1] from the origin.
struct RectangleRadii {
    double nearest, farthest;
};
RectangleRadii radiiOf(double X0, double X1, double Y0, double Y1)
{
    const double nearX = X0 > 0 ? X0 : X1 < 0 ? -X1 : 0, nearY = Y0 > 0 ? Y0 : Y1 < 0 ? -Y1 : 0;
    const double farX = std::max(std::fabs(X0), std::fabs(X1)), farY = std::max(std::fabs(Y0), std::fabs(Y1));
    return {std::hypot(nearX, nearY), std::hypot(farX, farY)};
}

// The directions c0 to c1 from the centre whose azimuth, from x (Y) toward y (X), points into the
// rectangle [X0, X1] x [Y0, Y1].
LatLonBox azimuthalBox(double X0, double X1, double Y0, double Y1, double c0, double c1)
{
    LatLonBox b{Axis::centre, pi / 2 - c1, pi / 2 - c0, -pi, pi};
    if (X0 > 0 || X1 < 0 || Y0 > 0 || Y1 < 0) {
        // About the rectangle's middle's azimuth.
        const double middle = std::atan2((X0 + X1) / 2, (Y0 + Y1) / 2);
        double low = 0, high = 0;
        for (const double X : {X0, X1})
            for (const double Y : {Y0, Y1}) {
                const double a = std::remainder(std::atan2(X, Y) - middle, 2 * pi);
                low = std::min(low, a), high = std::max(high, a);
            }
        b.lon0 = middle + low, b.lon1 = middle + high;
    }
    return b;
}

// The directions whose azimuthal image lies in [X0, X1] x [Y0, Y1], its radius over S an
// increasing function of the angle from the centre whose inverse is `angleOf`.
template <class AngleOf>
LatLonBox azimuthalBox(double X0, double X1, double Y0, double Y1, double S, AngleOf angleOf)
{
    const RectangleRadii r = radiiOf(X0, X1, Y0, Y1);
    return azimuthalBox(X0, X1, Y0, Y1, angleOf(r.nearest / S), angleOf(r.farthest / S));
}

// The user projection's image with its height divided by the aspect is azimuthal, at radius |f| S:
// only angles c where |f| lies between the rectangle's nearest and farthest radii image inside
// it. Where f keeps one sign over them the azimuths are the rectangle's, turned half round for a
// negative f; nothing where it may not, or the rectangle holds the centre.
std::optional<LatLonBox> userBox(const ProjectionSetup& setup, double X0, double X1, double Y0, double Y1)
{
    const double S = setup.chartScale, aspect = setup.aspectYX;
    const double edge = std::clamp(setup.domainDegrees / degreesPerRadian, 0.0, pi);
    if (!(edge > 0) || !(aspect != 0) || !std::isfinite(aspect))
        return std::nullopt;
    // A negative aspect turns the rectangle over.
    const double U0 = (aspect > 0 ? Y0 : Y1) / aspect, U1 = (aspect > 0 ? Y1 : Y0) / aspect;
    const RectangleRadii r = radiiOf(X0, X1, U0, U1);
    const double nearest = r.nearest / S, farthest = r.farthest / S;
    if (!(nearest > 0) || !std::isfinite(farthest))
        return std::nullopt;
    const UserRadius f(setup);
    const auto outside = [&](const UserRadius::Bounds& b) {
        return b.least > farthest || b.most < -farthest || (b.most < nearest && b.least > -nearest);
    };
    const auto passOutside = [&](const Span& span) { return outside(f.over(span)); };
    const std::optional<Span> last = firstSpanKept(edge, true, passOutside);
    const std::optional<Span> first = firstSpanKept(edge, false, passOutside);
    if (!first || !last)
        return std::nullopt;
    const auto keeps = [&](double sign) {
        return !firstSpanKept(edge, true, [&](const Span& span) {
            const UserRadius::Bounds b = f.over(span);
            return outside(b) || (sign > 0 ? b.least > 0 : b.most < 0);
        });
    };
    if (keeps(1))
        return azimuthalBox(X0, X1, U0, U1, first->from, last->to);
    if (keeps(-1))
        return azimuthalBox(-X1, -X0, -U1, -U0, first->from, last->to);
    return std::nullopt;
}


// Longitudes lon = pi X / (S k) for X in [X0, X1] and k, positive, in [k0, k1]: at the corners.
void dividedLongitudes(LatLonBox& b, double X0, double X1, double S, double k0, double k1)
{
    if (!(k0 > 0)) {
        b.lon0 = -pi, b.lon1 = pi;
        return;
    }
    b.lon0 = pi, b.lon1 = -pi;
    for (const double X : {X0, X1})
        for (const double k : {k0, k1}) {
            b.lon0 = std::min(b.lon0, pi * X / (S * k));
            b.lon1 = std::max(b.lon1, pi * X / (S * k));
        }
}

double mercatorLatitude(double ordinate, double S, bool miller)
{
    if (miller)
        return (std::atan(std::exp(ordinate * pi / (S * millerStretch))) - pi / 4) / millerSquash;
    return 2 * std::atan(std::exp(ordinate * pi / S)) - pi / 2;
}

double asinClamped(double v) { return std::asin(std::clamp(v, -1.0, 1.0)); }

} // namespace

namespace {

// Each projection's rectangle is turned into ranges of latitude and longitude about one of the
// chart's axes, conservatively, and those into a cap about their middle: rectangleCap, or with
// `polesApart` rectangleCaps.
DirectionCaps capsOfRectangle(ProjectionKind prj, const ProjectionSetup& setup, double halfWidth, double halfHeight,
                              double centreY, bool polesApart)
{
    const DirectionCap centred{{0, 0, 1}, projectionReach(prj, setup, halfWidth, halfHeight + std::fabs(centreY))};
    const double S = setup.chartScale;
    // The same few pixels for the rounding of the images as projectionReach.
    const double X1 = halfWidth + 4, X0 = -X1, Y0 = centreY - halfHeight - 4, Y1 = centreY + halfHeight + 4;
    // The stereographic, gnomonic and orthographic projections mark what they cannot show, or
    // cut it off, on the lines +-16000; the user projection at the one point (16000, 16000) and
    // nothing on the lines; the Mercator and Miller projections their poles on the lines
    // +-12000, so that a rectangle holding one of those takes in its pole, and the transverse one
    // on the columns +-12000. The others mark nothing.
    const auto holdsMark = [&](double mark) { return Y0 <= mark && mark <= Y1; };
    const bool marksOffChart = prj == 10 ? X0 <= offChartValue && offChartValue <= X1 && holdsMark(offChartValue)
                                         : (prj == 3 || prj == 6 || prj == 8) &&
                                               (holdsMark(-offChartValue) || holdsMark(offChartValue));
    if (centreY == 0 || !(S > 0) || !std::isfinite(S) || !(X1 < poleImageValue) || marksOffChart)
        return {{centred}};
    if (prj < 1 || prj > 15)
        prj = 1;
    LatLonBox b{Axis::up, -pi / 2, pi / 2, -pi, pi};
    LatLonBox poles[2] = {};
    int poleCount = 0;
    switch (prj) {
    case 1: b = azimuthalBox(X0, X1, Y0, Y1, S, [](double f) { return std::min(pi, pi * f); }); break;
    case 2:
        b = azimuthalBox(X0, X1, Y0, Y1, S, [](double f) { return 2 * std::asin(std::min(1.0, f * std::sqrt(2.0))); });
        break;
    case 3: b = azimuthalBox(X0, X1, Y0, Y1, S, [](double f) { return 2 * std::atan(2 * f); }); break;
    case 6: b = azimuthalBox(X0, X1, Y0, Y1, S, [](double f) { return std::atan(2 * std::sqrt(3.0) * f); }); break;
    case 8: b = azimuthalBox(X0, X1, Y0, Y1, S, [](double f) { return std::asin(std::min(1.0, 2 * f)); }); break;
    case 10: {
        const std::optional<LatLonBox> user = userBox(setup, X0, X1, Y0, Y1);
        if (!user)
            return {{centred}};
        b = *user;
        break;
    }
    case 4:
    case 11:
    case 12:
    case 14: {
        const auto lat = [&](double Y) {
            return prj == 11 ? pi * Y / S : prj == 14 ? asinClamped(pi * Y / S) : mercatorLatitude(Y, S, prj == 12);
        };
        b = {Axis::up, lat(Y0), lat(Y1), pi * X0 / S, pi * X1 / S};
        // Every latitude past the pole's limit is marked on the pole's line.
        if ((prj == 4 || prj == 12) && holdsMark(poleImageValue)) {
            if (polesApart)
                poles[poleCount++] = {Axis::up, poleLatitudeLimit, pi / 2, b.lon0, b.lon1};
            else
                b.lat0 = std::min(b.lat0, poleLatitudeLimit), b.lat1 = pi / 2;
        }
        if ((prj == 4 || prj == 12) && holdsMark(-poleImageValue)) {
            if (polesApart)
                poles[poleCount++] = {Axis::up, -pi / 2, -poleLatitudeLimit, b.lon0, b.lon1};
            else
                b.lat0 = -pi / 2, b.lat1 = std::max(b.lat1, -poleLatitudeLimit);
        }
        break;
    }
    case 5: b = {Axis::right, mercatorLatitude(X0, S, false), mercatorLatitude(X1, S, false), pi * Y0 / S, pi * Y1 / S}; break;
    case 9: {
        b.lat0 = std::max(-pi / 2, pi * Y0 / S), b.lat1 = std::min(pi / 2, pi * Y1 / S);
        const double widest = b.lat0 <= 0 && b.lat1 >= 0 ? 1 : std::max(std::cos(b.lat0), std::cos(b.lat1));
        dividedLongitudes(b, X0, X1, S, std::min(std::cos(b.lat0), std::cos(b.lat1)), widest);
        break;
    }
    case 7: {
        // Y = sin t / 2 S and X = cos t lon / pi S with t the search's angle, which lies below
        // the root of 2 t + sin 2 t = pi sin lat by less than pi / 2 S (a tenth of pi at most).
        const double t0 = asinClamped(2 * Y0 / S), t1 = asinClamped(2 * Y1 / S);
        const double above = std::min(t1 + pi * std::max(1 / S, 1E-16), pi / 2);
        b.lat0 = asinClamped((2 * t0 + std::sin(2 * t0)) / pi);
        b.lat1 = asinClamped((2 * above + std::sin(2 * above)) / pi);
        const double widest = t0 <= 0 && t1 >= 0 ? 1 : std::max(std::cos(t0), std::cos(t1));
        dividedLongitudes(b, X0, X1, S, std::min(std::cos(t0), std::cos(t1)), widest);
        break;
    }
    case 13: {
        // (X hx / 2, Y hx) is the azimuthal equal-area image of the half-longitude direction.
        const LatLonBox half = azimuthalBox(X0 * hammerX / 2, X1 * hammerX / 2, Y0 * hammerX, Y1 * hammerX, S,
                                            [](double f) { return 2 * std::asin(std::min(1.0, f * std::sqrt(2.0))); });
        b = doubledLongitudes(boxCap(half));
        break;
    }
    case 15: {
        // (X / 2, Y) is the azimuthal equidistant image of the half-longitude direction.
        const LatLonBox half =
            azimuthalBox(X0 / 2, X1 / 2, Y0, Y1, S, [](double f) { return std::min(pi, pi * f); });
        b = doubledLongitudes(boxCap(half));
        break;
    }
    }
    const DirectionCap cap = boxCap(b);
    if (!(cap.angle < centred.angle))
        return {{centred}};
    DirectionCaps caps{{cap}};
    for (int i = 0; i < poleCount; ++i)
        caps.caps[std::size_t(caps.count++)] = boxCap(poles[i]);
    return caps;
}

} // namespace

DirectionCap rectangleCap(ProjectionKind prj, const ProjectionSetup& setup, double halfWidth, double halfHeight,
                          double centreY)
{
    return capsOfRectangle(prj, setup, halfWidth, halfHeight, centreY, false).caps[0];
}

DirectionCaps rectangleCaps(ProjectionKind prj, const ProjectionSetup& setup, double halfWidth, double halfHeight,
                            double centreY)
{
    return capsOfRectangle(prj, setup, halfWidth, halfHeight, centreY, true);
}

} // namespace nivora

namespace nivora {

double Projection::reach(double halfWidth, double halfHeight) const {
    return projectionReach(kind_, *setup_, halfWidth, halfHeight);
}

double Projection::circleBeyondWidthUntil(double angle, double azimuth, double halfWidth) const {
    const double S = setup_->chartScale;
    if (!(S > 0) || !std::isfinite(S) || !(halfWidth >= 0 && halfWidth < offChartValue) || !(angle >= 0))
        return azimuth;
    const ProjectionKind kind = kind_ < 1 || kind_ > 15 ? 1 : kind_;
    // Directions held at 16000 lie beyond any such width. The caller's z is cos(angle).
    if ((kind == 6 && std::cos(angle) < gnomonicHorizon) || (kind == 8 && std::cos(angle) < 0) ||
        (kind == 10 && angle >= setup_->domainDegrees / degreesPerRadian + 1E-12))
        return HUGE_VAL;
    // The circle's radius over S.
    auto radius = [&](double c) {
        switch (kind) {
        case 1: return c / pi;
        case 2: return std::sin(c / 2) / std::sqrt(2.0);
        case 3: return std::tan(c / 2) / 2;
        case 6: return std::tan(c) / (2 * std::sqrt(3.0));
        case 8: return std::sin(c) / 2;
        case 10: return setup_->coefficients[0] * userPolynomial(*setup_, c);
        default: return std::nan("");
        }
    };
    const double f = radius(angle);
    // The images take the angle back from the direction, to within a few parts in 1E16 of a
    // radian, and its azimuth likewise: allow fifty times that.
    constexpr double slack = 1E-14;
    const double spread = std::max(std::fabs(radius(angle + slack) - f), std::fabs(radius(std::max(0.0, angle - slack)) - f));
    const double width = std::fabs(f) * S;
    const double c = (halfWidth + 1 + (spread + std::fabs(f) * 1E-12) * S) / width;
    if (!(c < 1) || !std::isfinite(width))
        return azimuth;
    const double a = std::asin(c) + 1E-9; // |sin t| <= c within a of the multiples of pi
    const double turns = std::floor(azimuth / pi);
    const double within = azimuth - turns * pi;
    if (within <= a || within >= pi - a)
        return azimuth;
    return (turns + 1) * pi - a;
}

DirectionCap Projection::rectangleCap(double halfWidth, double halfHeight, double centreY) const {
    DirectionCap cap = nivora::rectangleCap(kind_, *setup_, halfWidth, halfHeight, centreY);
    // The user projection's image with its height divided by the aspect is azimuthal: the
    // rectangle's directions fill a strip of the cap as thin as the rectangle is there, and a
    // strip under a quarter as wide as long is worth its own test.
    const double aspect = std::fabs(setup_->aspectYX);
    const double across = halfWidth + 4, up = (halfHeight + 4) / aspect;
    const double narrow = std::min(across, up), broad = std::hypot(across, up);
    if (kind_ == 10 && cap.angle > 0 && narrow < broad / 4 && std::isfinite(broad))
        cap.strip = DirectionCap::Strip{*setup_, halfWidth, halfHeight, centreY, cap.angle * narrow / broad};
    return cap;
}

namespace {

bool userCapMayMeet(const ProjectionSetup& setup, const DirectionVector& u, double spread, double halfWidth,
                    double halfHeight, double centreY) {
    const PlaneRectangle r{-halfWidth, halfWidth, centreY - halfHeight, centreY + halfHeight};
    return userCapMeets(setup, u, spread, r) != Projection::Meets::none;
}

// The gnomonic's images of great circles are lines, so the directions whose images lie within
// X0..X1, Y0..Y1 are those in front (z > 0; the rest is marked off the chart) between four planes
// through the eye, X0 <= k y / z <= X1 and Y0 <= k x / z <= Y1: a wedge, which a rectangle off
// the centre takes in far more tightly than its cap. False only where the cap within `angle` of
// chart direction c (of any length) lies wholly behind one of the planes.
bool gnomonicPlanesMayMeet(double S, const DirectionVector& c, double angle, double X0, double X1, double Y0,
                           double Y1) {
    const double r = length(c);
    if (!(S > 0) || !std::isfinite(S) || !(r > 0) || !std::isfinite(r) ||
        !(std::max({std::fabs(X0), std::fabs(X1), std::fabs(Y0), std::fabs(Y1)}) < offChartValue))
        return true;
    const double k = S / (2 * std::sqrt(3.0));
    const DirectionVector sides[5] = {{0, 0, 1}, {0, k, -X0}, {0, -k, X1}, {k, 0, -Y0}, {-k, 0, Y1}};
    const double margin = angle * (1 + 1E-9) + 1E-12;
    for (const DirectionVector& n : sides)
        if (std::atan2(length(cross(c, n)), dot(c, n)) - margin > pi / 2)
            return false;
    return true;
}

} // namespace

bool Projection::planesMayMeet(const DirectionVector& c, double angle, double halfWidth, double halfHeight,
                               double centreY) const {
    // The same few pixels for the rounding of the images as rectangleCap.
    return kind_ != 6 || gnomonicPlanesMayMeet(setup_->chartScale, c, angle, -halfWidth - 4, halfWidth + 4,
                                               centreY - halfHeight - 4, centreY + halfHeight + 4);
}

bool Projection::capMayMeet(const DirectionVector& u, double spread, double halfWidth, double halfHeight,
                            double centreY) const {
    if (kind_ == 10 && !userCapMayMeet(*setup_, u, spread, halfWidth, halfHeight, centreY))
        return false;
    if (!planesMayMeet(u, spread, halfWidth, halfHeight, centreY))
        return false;
    const DirectionCap cap = nivora::rectangleCap(kind_, *setup_, halfWidth, halfHeight, centreY);
    const double apart = std::atan2(length(cross(u, cap.centre)), dot(u, cap.centre));
    return !(apart - spread * (1 + 1E-9) > cap.angle);
}

bool DirectionCap::stripMayMeet(const DirectionVector& u, double spread) const {
    return !strip || userCapMayMeet(strip->setup, u, spread, strip->halfWidth, strip->halfHeight, strip->centreY);
}

Projection::Meets Projection::capMeets(const DirectionVector& c, double angle, const PlaneRectangle& r) const {
    if (kind_ == 10)
        return userCapMeets(*setup_, c, angle, r);
    if (frontOnly()) {
        // Behind the eye every direction has the one stand-in image, whatever the scale: 0 too,
        // where the sector below tells nothing.
        const double distance = length(c);
        const double past = r.slack + 4;
        const bool holdsStandIn = r.X0 - past <= offChartValue && offChartValue <= r.X1 + past &&
                                  r.Y0 - past <= offChartValue && offChartValue <= r.Y1 + past;
        if (distance > 0 && !holdsStandIn &&
            std::asin(std::clamp(c[2] / distance, -1.0, 1.0)) + angle * (1 + 1E-9) + 1E-12 < 0)
            return Meets::none;
    }
    // The other azimuthal kinds' images are rounded only as they grow: a thousandth of a pixel is
    // room enough.
    if (const std::optional<AzimuthalRadius> a = azimuthalRadius(kind_))
        return sectorCapMeets(setup_->chartScale, 1, a->edge, a->clamp, 1E-3, a->radii(), c, angle, r);
    if (kind_ == 6) {
        const double past = r.slack + 4;
        return gnomonicPlanesMayMeet(setup_->chartScale, c, angle, r.X0 - past, r.X1 + past, r.Y0 - past, r.Y1 + past)
                   ? Meets::untold
                   : Meets::none;
    }
    return Meets::untold;
}

std::optional<Projection::CapImage> Projection::capImage(const DirectionVector& c, double angle) const {
    const auto image = [&](double aspect, double edge, bool clamp, const auto& radii) -> std::optional<CapImage> {
        const SectorBox b = sectorBox(setup_->chartScale, aspect, edge, clamp, radii, c, angle);
        if (b.kind == SectorBox::Kind::none)
            return CapImage{std::nullopt, true};
        if (b.kind != SectorBox::Kind::box)
            return std::nullopt;
        // The rounding that grows with the images is in the box; a thousandth of a pixel beside.
        return CapImage{PlaneRectangle{b.lowX, b.highX, b.lowY, b.highY, 1E-3}, b.pastEdge};
    };
    if (kind_ == 10) {
        const UserRadius f(*setup_);
        return image(setup_->aspectYX, std::clamp(setup_->domainDegrees / degreesPerRadian, 0.0, pi), false,
                     userRadii(f));
    }
    if (const std::optional<AzimuthalRadius> a = azimuthalRadius(kind_))
        return image(1, a->edge, a->clamp, a->radii());
    return std::nullopt;
}

DirectionCaps Projection::rectangleCaps(double halfWidth, double halfHeight, double centreY) const {
    const DirectionCaps caps = nivora::rectangleCaps(kind_, *setup_, halfWidth, halfHeight, centreY);
    // One cap is the member's, with its strip where it has one.
    return caps.count > 1 ? caps : DirectionCaps{{rectangleCap(halfWidth, halfHeight, centreY)}};
}

Projection::Tear Projection::tear() const {
    switch (kind_) {
    case 6:
    case 8:
        return Tear::rim;
    case 5:
        return Tear::sideSeam;
    case 4:
    case 7:
    case 9:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
        return Tear::backSeam;
    default:
        return Tear::opposite;
    }
}

double Projection::tearDistance(const DirectionVector& c) const {
    const Tear t = tear();
    if (t == Tear::rim)
        return HUGE_VAL;
    if (t == Tear::opposite)
        return std::atan2(std::hypot(c[0], c[1]), -c[2]);
    // The seam: across = 0, ahead <= 0; the poles on the axis.
    const bool side = t == Tear::sideSeam;
    const double ahead = c[2], across = side ? c[0] : c[1], axis = side ? c[1] : c[0];
    if (ahead <= 0)
        return std::atan2(std::fabs(across), std::hypot(ahead, axis));
    return std::atan2(std::hypot(ahead, across), std::fabs(axis));
}

DirectionVector Projection::seamNormal() const {
    switch (tear()) {
    case Tear::backSeam: return {0, 1, 0};
    case Tear::sideSeam: return {1, 0, 0};
    default: return {0, 0, 0};
    }
}

double Projection::shownAngle() const {
    // A hair inside the edge: a direction on it may round to the side without an image.
    constexpr double hair = 1E-9;
    // The point opposite the centre is left out by a little more: its neighbours lie at the rim,
    // or for the stereographic projection out where its images grow past any picture.
    constexpr double opposite = pi - 1E-6;
    switch (kind_) {
    case 1:
    case 2:
    case 3: return opposite;
    case 6: return std::acos(gnomonicHorizon) - hair;
    case 8: return pi / 2 - hair;
    case 10: return std::min(opposite, setup_->domainDegrees / degreesPerRadian - hair);
    default: return pi;
    }
}

bool Projection::polesArePoints() const { return kind_ == 7 || kind_ == 9 || kind_ == 13 || kind_ == 15; }

bool Projection::onFrontHemisphere(double X, double Y, double size) const {
    switch (kind_) {
    case 1: case 2: case 3: case 7: case 8: case 10: case 13: case 15:
        return !(X * X + Y * Y > size * size / 4);
    case 9:
        return !(std::fabs(X) > std::cos(Y / size * pi) * size / 2);
    default:
        return true;
    }
}

Projection::Rim Projection::rim() const {
    using Shape = Rim::Shape;
    const double S = scale();
    Rim r;
    switch (kind_) {
    case 1: r = {Shape::oval, S, 1, 1.7f}; break;
    case 2: r = {Shape::oval, S / std::sqrt(2.0), 1, 1.7f}; break;
    case 7: r = {Shape::oval, S, 0.5f, 1.3f}; break;
    case 8: r = {Shape::oval, S / 2, 1, 1.6f, false}; break;
    case 13: r = {Shape::oval, S / hammerX, 0.5f, 1.4f}; break;
    case 15: r = {Shape::oval, S, 0.5f, 1.3f}; break;
    case 9: r = {Shape::sinusoid, S, 1, 1.6f}; break;
    case 4: r = {Shape::sides, S}; break;
    case 5: r = {Shape::ends, S}; break;
    case 11: r = {Shape::sides, S, 1, 0, true, S / 2, 1.25f}; break;
    case 12: r = {Shape::sides, S, 1, 0, true, double(0.7332f) * S, 1.25f}; break;
    case 14: r = {Shape::sides, S, 1, 0, true, S / pi, 1.8f}; break;
    default: break;
    }
    return r;
}

Projection::HemisphereRim Projection::hemisphereRim() const {
    switch (kind_) {
    case 1: case 2: case 3: case 7: case 8: return HemisphereRim::circle;
    case 4: case 11: case 12: case 14: return HemisphereRim::sides;
    case 9: case 13: case 15: return HemisphereRim::traced;
    default: return HemisphereRim::none;
    }
}

Projection::AxisReach Projection::axisReach() const {
    switch (kind_) {
    case 5: return {90, 180};
    case 8: return {90, 90};
    case 10: return {setup_->domainDegrees, setup_->domainDegrees};
    case 4: case 7: case 9: case 11: case 12: case 13: case 14: case 15: return {180, 90};
    default: return {180, 180};
    }
}

bool Projection::heldImage(double X, double Y) {
    const auto held = [](double c) { return std::fabs(c) == offChartValue || std::fabs(c) == poleImageValue; };
    return held(X) || held(Y);
}

namespace {

ProjectionSetup withScale(const ProjectionSetup& setup, float scale) {
    ProjectionSetup other = setup;
    other.chartScale = scale;
    return other;
}

// The local scale as the projection's images give it; `bounded` tells whether one of them was
// held.
double measuredScale(const Projection& projection, DirectionVector p, bool& bounded) {
    double X, Y;
    projection.forward(p, X, Y);
    bounded = Projection::heldImage(X, Y);
    const double l = length(p);
    if (!(l > 0))
        return 0;
    for (double& c : p)
        c /= l;
    DirectionVector p1, p2;
    if (p[2] >= 1) {
        const double s = std::sin(pi / 1800), c = std::cos(pi / 1800);
        p1 = {s, 0, c};
        p2 = {0, s, c};
    } else {
        if (p[2] < 0 && !(1 - p[2] * p[2] > 0))
            return 0;
        // The distance from the axis, not sqrt(1 - z^2): near the centre that difference keeps
        // only a few bits, and a body the chart is centred on sits there.
        const double q = std::hypot(p[0], p[1]);
        if (!(q > 0))
            return 0;
        const double d = 1 / degreesPerRadian / 10;
        p1 = {p[0] - p[1] / q * d, p[1] + p[0] / q * d, p[2]};
        p2 = {p[0] - p[2] * p[0] / q * d, p[1] - p[2] * p[1] / q * d, p[2] + q * d};
    }
    double X1, Y1, X2, Y2;
    projection.forward(p1, X1, Y1);
    projection.forward(p2, X2, Y2);
    bounded = bounded || Projection::heldImage(X1, Y1) || Projection::heldImage(X2, Y2);
    X1 -= X, Y1 -= Y, X2 -= X, Y2 -= Y;
    const double scale = std::sqrt(std::fabs(X1 * Y2 - X2 * Y1)) * 10;
    return std::isfinite(scale) ? scale : 0;
}

// Mollweide's auxiliary angle to full precision: the root Newton's steps bracket, or halving
// where they cannot (at the poles, where the slope vanishes).
double mollweideExactTheta(double target) {
    if (const std::optional<RootBracket> root = mollweideRoot(target))
        return (root->low + root->high) / 2;
    double low = -pi / 2, high = pi / 2;
    for (int i = 0; i < 200; ++i) {
        const double middle = (low + high) / 2;
        if (!(low < middle && middle < high))
            break;
        (mollweideSide(middle) < target ? low : high) = middle;
    }
    return (low + high) / 2;
}

} // namespace

std::optional<std::array<double, 2>> Projection::farImage(const DirectionVector& v) const {
    double X, Y;
    forward(v, X, Y);
    if (!heldImage(X, Y))
        return std::array<double, 2>{X, Y};
    const ProjectionSetup unit = withScale(*setup_, 1);
    Projection(kind_, unit).forward(v, X, Y);
    if (heldImage(X, Y))
        return std::nullopt;
    return std::array<double, 2>{X * scale(), Y * scale()};
}

std::array<double, 2> Projection::tracedImage(DirectionVector v, double side) const {
    const DirectionVector seam = seamNormal();
    if (side != 0 && v[2] < 0 && side * dot(v, seam) < 1E-9)
        for (std::size_t i = 0; i < 3; ++i)
            if (seam[i] != 0)
                v[i] = side * 1E-9;
    // At a unit scale only the directions without an image reach a stand-in; Mollweide's angle is
    // solved to as many digits as the scale asks, so there at one that asks them all.
    const ProjectionSetup traced = withScale(*setup_, imageSteps() ? std::max(setup_->chartScale, 0x1p40f) : 1);
    const double k = scale() / double(traced.chartScale);
    double X, Y, lon, sine;
    Projection(kind_, traced).image(v, X, Y, lon, sine, true);
    return {X * k, Y * k};
}

double Projection::pixelsPerDegree(const DirectionVector& p) const {
    bool bounded;
    const double measured = measuredScale(*this, p, bounded);
    if (!bounded)
        return measured;
    // At a large chart scale the neighbours a tenth of a degree away lie beyond the bound; the
    // images grow with the chart scale, so measure at a unit one (unless the point has no image).
    const ProjectionSetup unit = withScale(*setup_, 1);
    const double unitMeasured = measuredScale(Projection(kind_, unit), p, bounded);
    return bounded ? measured : unitMeasured * scale();
}

double Projection::heightToWidth(const DirectionVector& direction) const {
    if (kind_ == 10)
        return setup_->aspectYX > 0 ? setup_->aspectYX : 1;
    DirectionVector p = direction;
    const double l = length(p);
    if (kind_ != 7 || !(l > 0))
        return 1;
    for (double& c : p)
        c /= l;
    // Mollweide's own longitude and latitude (its pole the chart's x axis), each stepped a
    // tenth of a degree toward the centre.
    double lon, lat, r;
    ZENITH(p[2], p[1], p[0], lon, lat, r);
    if (!(std::cos(lat) > 1E-6))
        return 1;
    // Its auxiliary angle is solved to as many digits as the chart scale asks: measured at a
    // scale that asks for them all.
    const ProjectionSetup fine = withScale(*setup_, 1E12f);
    const Projection fineProjection(kind_, fine);
    const auto image = [&](double lo, double la, double& X, double& Y) {
        fineProjection.forward({std::sin(la), std::cos(la) * std::sin(lo), std::cos(la) * std::cos(lo)}, X, Y);
    };
    const double d = 1 / degreesPerRadian / 10;
    double X, Y, X1, Y1, X2, Y2;
    image(lon, lat, X, Y);
    image(lon > 0 ? lon - d : lon + d, lat, X1, Y1);
    image(lon, lat > 0 ? lat - d : lat + d, X2, Y2);
    const double k = std::hypot(X1 - X, Y1 - Y) / std::cos(lat), h = std::hypot(X2 - X, Y2 - Y);
    const double q = h / k;
    return std::isfinite(q) && q > 0 ? q : 1;
}

LocalScales Projection::localScales(const DirectionVector& direction) const {
    const double l = length(direction);
    if (!(l > 0))
        return {};
    const DirectionVector v = scaled(direction, 1 / l);
    const double q = std::hypot(v[0], v[1]);
    DirectionVector across{0, 1, 0}, out{1, 0, 0};
    if (q > 0) {
        across = {-v[1] / q, v[0] / q, 0};
        out = {v[2] * v[0] / q, v[2] * v[1] / q, -q};
    } else if (v[2] < 0) {
        return {};
    }
    // The image at unit scale, Mollweide's auxiliary angle solved exactly.
    const ProjectionSetup unit = withScale(*setup_, 1);
    const Projection unitProjection(kind_, unit);
    bool held = false;
    const auto image = [&](const DirectionVector& d, double& X, double& Y) {
        if (kind_ == 7) {
            double lon, lat, r;
            ZENITH(d[2], d[1], d[0], lon, lat, r);
            const double theta = mollweideExactTheta(pi * std::sin(lat));
            X = std::cos(theta) * lon / pi;
            Y = std::sin(theta) / 2;
            return;
        }
        unitProjection.forward(d, X, Y);
        held = held || heldImage(X, Y);
    };
    constexpr double h = 1E-5;
    const double c = std::cos(h), s = std::sin(h);
    const auto derivative = [&](const DirectionVector& e, double& dX, double& dY) {
        double X1, Y1, X0, Y0;
        image(plus(scaled(v, c), scaled(e, s)), X1, Y1);
        image(minus(scaled(v, c), scaled(e, s)), X0, Y0);
        dX = (X1 - X0) / (2 * h) * scale();
        dY = (Y1 - Y0) / (2 * h) * scale();
    };
    LocalScales j;
    derivative(across, j.dXacross, j.dYacross);
    derivative(out, j.dXout, j.dYout);
    if (held || !std::isfinite(j.dXacross + j.dYacross + j.dXout + j.dYout))
        return {};
    return j;
}

std::optional<PlaneRectangle> Projection::mollweideRectangle(double sine0, double sine1, double lon0,
                                                             double lon1) const {
    const double Y0 = mollweideOrdinate(sine0, *setup_), Y1 = mollweideOrdinate(sine1, *setup_);
    // Beyond the chart plane's stand-ins nothing is told.
    if (!(std::fabs(Y0) < poleImageValue && std::fabs(Y1) < poleImageValue))
        return std::nullopt;
    const double S = scale();
    const double thetaSine0 = 2 * Y0 / S, thetaSine1 = 2 * Y1 / S;
    const auto cosine = [](double sine) { return std::sqrt(std::max(0.0, (1 - sine) * (1 + sine))); };
    const double most = thetaSine0 <= 0 && thetaSine1 >= 0 ? 1 : std::max(cosine(thetaSine0), cosine(thetaSine1));
    const double least = std::min(cosine(thetaSine0), cosine(thetaSine1));
    PlaneRectangle r{HUGE_VAL, -HUGE_VAL, Y0, Y1};
    for (const double k : {least, most})
        for (const double lon : {lon0, lon1}) {
            r.X0 = std::min(r.X0, k * lon / pi * S);
            r.X1 = std::max(r.X1, k * lon / pi * S);
        }
    // The cosine taken back from Y near the poles, where it keeps few digits.
    r.slack = S * 1E-7;
    return r;
}

std::optional<Projection::MollweideStep> Projection::mollweideStepNear(double sine, double sineSpread) const {
    const int n = mollweideDigitsAt(scale());
    if (kind_ != 7 || n > SearchPlaces::keptDigits || !(sineSpread >= 0))
        return std::nullopt;
    MollweideStep step;
    double range[2];
    if (!mollweideSearch(pi * sine, n, MollweideStep::margin(sineSpread), step.cosTheta, step.sinTheta, &range))
        return std::nullopt;
    step.low = range[0], step.high = range[1];
    return step;
}

std::optional<Projection::SteppedImage> Projection::mollweideImageNear(double lon, double lonSpread, double sine,
                                                                       double sineSpread) const {
    if (!(lonSpread >= 0))
        return std::nullopt;
    const std::optional<MollweideStep> step = mollweideStepNear(sine, sineSpread);
    if (!step)
        return std::nullopt;
    return mollweideImageAt(*step, lon, lonSpread);
}

std::optional<PlaneRectangle> Projection::mollweideRectangle(const DirectionVector& c, double angle) const {
    // Y rises with the latitude about the chart's vertical axis, and X is the longitude times the
    // cosine of the angle that Y gives: the directions within an angle of c fall in the rectangle
    // their extremes of latitude and longitude span.
    const double lat = std::atan2(c[0], std::hypot(c[2], c[1])), lon = std::atan2(c[1], c[2]);
    const double lat0 = std::max(lat - angle, -pi / 2), lat1 = std::min(lat + angle, pi / 2);
    double lon0 = -pi, lon1 = pi;
    if (std::fabs(lat) + angle < pi / 2) {
        const double spread = std::asin(std::min(1.0, std::sin(angle) / std::cos(lat)));
        if (lon - spread > -pi && lon + spread < pi)
            lon0 = lon - spread, lon1 = lon + spread;
    }
    // Their sines, less and more than std::sin may stray.
    const double sine0 = lat0 <= -pi / 2 ? -1 : std::sin(lat0) - 1E-15;
    const double sine1 = lat1 >= pi / 2 ? 1 : std::sin(lat1) + 1E-15;
    return mollweideRectangle(sine0, sine1, lon0, lon1);
}

} // namespace nivora
