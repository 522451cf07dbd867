/*
 * Reads series files of text items into sections of terms and node rotation blocks, evaluates them
 * at a day against the arguments PLTPARAM2 builds from the mean-element tables, and bounds how far
 * the resulting position can move over a span of days. The parsers read the sections in a fixed
 * order, each ending at a keyword. sumSeriesSection adds one section's terms, seriesPosition turns
 * the longitude, latitude and distance sections into a vector and applies the node blocks in file
 * order, and locateFromSeries takes that vector to the true ecliptic and a longitude, latitude and
 * distance. seriesMotion walks the same terms with absolute values and rates in place of values,
 * so its bound follows each step seriesPosition takes.
 */
#include "astro/series.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "astro/constants.h"
#include "astro/datafile.h"

namespace nivora {

namespace {

// Reads the numbers of the term opened by `opener`, or returns false when it opens none.
bool readTerm(ItemReader& reader, const std::string& opener, SeriesTerm& term) {
    // The opener decides the term's kind and how many trailing values follow its multipliers: one
    // for "mean", five for "MEAN" and for any item beginning with '#'. The match is
    // case-sensitive, so "Mean" opens nothing.
    std::size_t valueCount = 0;
    if (opener == "mean") {
        term.kind = SeriesTerm::Kind::mean;
        valueCount = 1;
    } else if (opener == "MEAN") {
        term.kind = SeriesTerm::Kind::MEAN;
        valueCount = 5;
    } else if (opener.starts_with('#')) {
        term.kind = SeriesTerm::Kind::periodic;
        valueCount = 5;
    } else {
        return false;
    }
    const std::string what = "the numbers of the term \"" + opener.substr(0, 40) + '"';
    // used lists, in rising order, the indices of the nonzero multipliers, so the sums can skip
    // the zero ones; for multipliers 0, 2, 0, 5 it holds 1 and 3 with usedCount 2.
    term.usedCount = 0;
    for (std::size_t i = 0; i < term.multipliers.size(); ++i) {
        term.multipliers[i] = reader.readNumber(what);
        if (term.multipliers[i] != 0)
            term.used[term.usedCount++] = static_cast<std::uint8_t>(i);
    }
    for (std::size_t i = 0; i < valueCount; ++i)
        term.values[i] = reader.readNumber(what);
    return true;
}

// True when ItemReader reads a number from the item without a DataFileError, so readSection does
// not take a stray number for a misspelt keyword.
bool isNumber(const std::string& item) {
    try {
        ItemReader(item, {}).readNumber();
        return true;
    } catch (const DataFileError&) {
        return false;
    }
}

// Reads terms until an item for which `isEnd` holds, and returns that item.
template <class IsEnd>
std::string readSection(ItemReader& reader, SeriesSection& section, IsEnd isEnd, std::string_view endName) {
    // A misspelt keyword is skipped like any other word; when the end never comes, that word is
    // the likeliest fault, so the error points there rather than at the last line.
    std::string firstSkippedWord;
    int firstSkippedLine = 0;
    // Each pass reads one item: the end keyword returns it, a term opener reads the term's
    // numbers, and anything else is passed over, numbers and empty items without note.
    for (;;) {
        std::string item;
        try {
            item = reader.readText(endName);
        } catch (const DataFileError&) {
            // With no skipped word, the reader's own end-of-file error is rethrown unchanged.
            if (firstSkippedWord.empty()) throw;
            throw DataFileError(reader.file(), firstSkippedLine,
                                std::string(endName) + " before the end of the file, found \"" +
                                    firstSkippedWord.substr(0, 40) + '"');
        }
        // The end test comes before readTerm, so an end keyword is never read as an opener.
        if (isEnd(item)) return item;
        SeriesTerm term;
        if (readTerm(reader, item, term)) {
            section.terms.push_back(term);
        } else if (firstSkippedWord.empty() && !item.empty() && !isNumber(item)) {
            firstSkippedWord = item;
            firstSkippedLine = reader.itemLineNumber();
        }
    }
}


bool isLatitude(const std::string& item) {
    return item == "latitude";
}

} // namespace

// c[0] + c[1] t + ... + c[6] t^6, summed from the constant upward; for c = {1, 2, 3, 0, 0, 0, 0}
// and t = 2 it gives 1 + 4 + 12 = 17.
double polynomial(const std::array<double, 7>& c, double t) {
    double sum = 0, power = 1;
    for (double ck : c) {
        sum += ck * power;
        power *= t;
    }
    return sum;
}

namespace {

// A mean element's powers of T in degrees, before its constant and the reduction to 0..360.
double unreducedElement(const std::array<double, 7>& row, double t) {
    // Starts at t^1, so row[0] is left out; the powers' sum is divided by 3600, while PLTPARAM2
    // adds row[0] undivided, times its c.
    double sum = 0, power = t;
    for (std::size_t k = 1; k <= 6; ++k) {
        sum += row[k] * power;
        power *= t;
    }
    return sum / 3600;
}

} // namespace

// v[0..2] are T, T^2 and T^3 for the amplitudes, and v[3..33] the 31 arguments a term's
// multipliers pair with: multiplier i takes v[3 + i].
void PLTPARAM2(const StartupTables& tables, DayNumber d, std::int16_t c, SeriesArguments& v) {
    const double t = JulianCenturies(d);
    v[0] = t;
    v[1] = t * t;
    v[2] = t * t * t;
    // v[3] = 100 T is the one argument left unreduced.
    v[3] = 100 * t;
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 3; ++j) {
            const auto& row = tables.meanElements[i][j];
            // Ten tables of three elements each fill v[4..33]; with c = 0 each element's constant
            // drops out.
            v[4 + 3 * i + j] = MD360(unreducedElement(row, t) + c * row[0]);
            // An infinite day may give non-finite arguments; only a finite one is checked.
            if (std::isfinite(d))
                requireFiniteResult(std::isfinite(v[4 + 3 * i + j]), tables.meanElementsFile, d, "mean elements");
        }
}

SeriesFile parseSeriesText(std::string text, const std::filesystem::path& file) {
    ItemReader reader(std::move(text), file);
    SeriesFile series;
    series.file = file;
    // The first item is read and dropped, whatever it holds.
    reader.readText("the first item");
    readSection(reader, series.longitude, isLatitude, "the item \"latitude\"");
    const std::string header = readSection(
        reader, series.latitude, [](const std::string& item) { return item.starts_with("dist"); },
        "an item beginning \"dist\"");
    // Any other item beginning "dist" also closes the latitude section, with a linear distance.
    series.logarithmicDistance = header == "dist-exp";
    series.divisor = reader.readNumber("the distance divisor");
    // Zero is refused because seriesPosition divides the distance sum by it.
    if (series.divisor == 0)
        throw DataFileError(file, reader.itemLineNumber(), "a distance divisor other than 0");
    std::string item = readSection(
        reader, series.distance,
        [](const std::string& item) { return item == "ascending-node" || item == "end"; },
        "the item \"ascending-node\" or \"end\"");
    // Each node block is 7 node coefficients, one label item that is not checked, and 7
    // inclination coefficients. The item read after a block is either "end" or, whatever its text,
    // the opener of the next block.
    while (item != "end") {
        NodeBlock block;
        const std::string what = "\"end\" or the 7 coefficients of the node after \"" + item.substr(0, 40) + '"';
        for (double& p : block.node)
            p = reader.readNumber(what);
        reader.readText("the label of the inclination");
        for (double& q : block.inclination)
            q = reader.readNumber("7 coefficients of the inclination");
        series.nodeBlocks.push_back(block);
        item = reader.readText("the item \"end\" or another node block");
    }
    return series;
}

SeriesFile parseSeriesFile(const std::filesystem::path& file) {
    return withinMemory(file, [&] { return parseSeriesText(readWholeFile(file), file); });
}

// The same layout without the distance part and node blocks: longitude terms up to "latitude",
// then obliquity terms up to "end".
NutationSeriesFile parseNutationText(std::string text, const std::filesystem::path& file) {
    ItemReader reader(std::move(text), file);
    NutationSeriesFile nutation;
    reader.readText("the first item");
    readSection(reader, nutation.longitude, isLatitude, "the item \"latitude\"");
    readSection(
        reader, nutation.obliquity, [](const std::string& item) { return item == "end"; },
        "the item \"end\"");
    return nutation;
}

NutationSeriesFile parseNutationFile(const std::filesystem::path& file) {
    return withinMemory(file, [&] { return parseNutationText(readWholeFile(file), file); });
}

// For an angle section, the products, in degrees, are scaled by 3600, so the sum is in arc
// seconds; a distance section uses them as they are.
double sumSeriesSection(const SeriesSection& section, const SeriesArguments& v, bool angleSection) {
    const double factor = angleSection ? 3600 : 1;
    const double t = v[0], t2 = v[1], t3 = v[2];
    double sum = 0;
    for (const SeriesTerm& term : section.terms) {
        double product = 0;
        // A negative usedCount takes all 31 multipliers; readTerm always leaves it at 0 or more.
        if (term.usedCount < 0) {
            for (int i = 0; i < 31; ++i)
                product += term.multipliers[i] * v[3 + i];
        } else {
            for (int k = 0; k < term.usedCount; ++k)
                product += term.multipliers[term.used[k]] * v[3 + term.used[k]];
        }
        const auto& x = term.values;
        switch (term.kind) {
        case SeriesTerm::Kind::mean:
            sum += factor * product + x[0];
            break;
        case SeriesTerm::Kind::MEAN:
            // MEAN adds its constant scaled like the product, and a cubic in T in the sum's own
            // unit.
            sum += factor * product + factor * x[0] + x[1] + x[2] * t + x[3] * t2 + x[4] * t3;
            break;
        case SeriesTerm::Kind::periodic:
            // A periodic term's amplitude is a cubic in T; its phase is the product plus x[0], in
            // degrees, reduced before the conversion to radians.
            sum += (x[1] + x[2] * t + x[3] * t2 + x[4] * t3) *
                   std::cos(MD360(product + x[0]) / degreesPerRadian);
            break;
        }
    }
    return sum;
}

DirectionVector seriesPosition(const SeriesFile& series, const SeriesArguments& v) {
    // Only the longitude is reduced to 0..360 degrees; the latitude is used as summed.
    const double lon = MD360(sumSeriesSection(series.longitude, v, true) / 3600) / degreesPerRadian;
    const double lat = sumSeriesSection(series.latitude, v, true) / 3600 / degreesPerRadian;
    double r = sumSeriesSection(series.distance, v, false) / series.divisor;
    // With "dist-exp", the divided sum is a base-10 logarithm: a sum of 0.5 gives about 3.162.
    if (series.logarithmicDistance) r = std::pow(10.0, r);
    DirectionVector w = {r * std::cos(lat) * std::cos(lon), r * std::cos(lat) * std::sin(lon),
                         r * std::sin(lat)};
    const double t = v[0];
    // Each block turns the vector about x by its inclination, then about z by its node, both
    // polynomials in arc seconds; each block applies to the previous block's result.
    for (const NodeBlock& block : series.nodeBlocks) {
        const double n = polynomial(block.node, t) / 3600 / degreesPerRadian;
        const double i = polynomial(block.inclination, t) / 3600 / degreesPerRadian;
        const DirectionVector u = {w[0], std::cos(i) * w[1] - std::sin(i) * w[2],
                                   std::sin(i) * w[1] + std::cos(i) * w[2]};
        w = {std::cos(n) * u[0] - std::sin(n) * u[1], std::sin(n) * u[0] + std::cos(n) * u[1], u[2]};
    }
    return w;
}

namespace {

constexpr double epsilon = std::numeric_limits<double>::epsilon();

// Sum of |c_k| T^k (k from `from`) and of k |c_k| T^(k-1): the largest value and rate a
// polynomial's terms of those powers reach for |t| <= T.
struct PolynomialBound {
    double magnitude = 0;
    double rate = 0;
};
// For c = {5, 2, 3, 0, 0, 0, 0}, T = 2 and from 0: rate = 2 + 2·3·2 = 14 and magnitude = 5 + 2·2 +
// 3·4 = 21. The loop starts at k = 1, so from 0 and from 1 differ only by |c[0]|.
PolynomialBound polynomialBound(const std::array<double, 7>& c, double T, int from) {
    PolynomialBound b;
    double power = 1; // T^(k-1)
    for (int k = 1; k <= 6; ++k) {
        if (k >= from) {
            b.rate += k * std::fabs(c[std::size_t(k)]) * power;
            b.magnitude += std::fabs(c[std::size_t(k)]) * power * T;
        }
        power *= T;
    }
    if (from == 0)
        b.magnitude += std::fabs(c[0]);
    return b;
}

// An argument of the series' products (v(3) ... v(33)) over a span: its rate in degrees a
// century, the rounding of its value, the largest value it takes and how often it may turn
// past 360 degrees.
struct ArgumentSpan {
    double rate = 0;
    double rounding = 0;
    double largest = 0;
    double turns = 0;
};

// A section's sum over the span, in its own unit: its rate a century, what lies beyond the rate,
// and the largest value its terms reach.
struct SectionMotion {
    double rate = 0;
    double beyond = 0;
    double magnitude = 0;
};

// Each term's arguments are combined into a phase rate, a rounding, a largest value and jumps of
// whole turns, then bounded in the same form sumSeriesSection evaluates for the term's kind.
SectionMotion sectionMotion(const SeriesSection& section, const std::array<ArgumentSpan, 31>& arguments, double T,
                            bool angleSection) {
    const double factor = angleSection ? 3600 : 1;
    SectionMotion m;
    for (const SeriesTerm& term : section.terms) {
        double phaseRate = 0, rounding = 0, largest = 0, fractionalJumps = 0, jumps = 0;
        const auto add = [&](int i) {
            const double multiplier = std::fabs(term.multipliers[std::size_t(i)]);
            if (multiplier == 0)
                return;
            const ArgumentSpan& a = arguments[std::size_t(i)];
            phaseRate += multiplier * a.rate;
            rounding += multiplier * a.rounding;
            largest += multiplier * a.largest;
            // A whole multiple of a turn moves no cosine, and no angle.
            const double jump = multiplier * 360 * a.turns;
            jumps += jump;
            // A whole multiplier makes a whole turn of its argument into whole turns of the phase;
            // a fractional one leaves a real jump.
            if (multiplier != std::floor(multiplier))
                fractionalJumps += jump;
        };
        if (term.usedCount < 0)
            for (int i = 0; i < 31; ++i)
                add(i);
        else
            for (int k = 0; k < term.usedCount; ++k)
                add(term.used[std::size_t(k)]);
        const auto& x = term.values;
        rounding += 8 * epsilon * (largest + std::fabs(x[0]));
        const double amplitude = std::fabs(x[1]) + std::fabs(x[2]) * T + std::fabs(x[3]) * T * T +
                                 std::fabs(x[4]) * T * T * T;
        const double amplitudeRate = std::fabs(x[2]) + 2 * std::fabs(x[3]) * T + 3 * std::fabs(x[4]) * T * T;
        switch (term.kind) {
        case SeriesTerm::Kind::mean:
            m.rate += factor * phaseRate;
            // An angle is unmoved by whole turns, so an angle section counts only fractional
            // jumps; a distance section counts every jump, since its product is used unreduced.
            m.beyond += factor * ((angleSection ? fractionalJumps : jumps) + 2 * rounding);
            m.magnitude += factor * largest + std::fabs(x[0]);
            break;
        case SeriesTerm::Kind::MEAN:
            m.rate += factor * phaseRate + amplitudeRate;
            m.beyond += factor * ((angleSection ? fractionalJumps : jumps) + 2 * rounding) + 16 * epsilon * amplitude;
            m.magnitude += factor * (largest + std::fabs(x[0])) + amplitude;
            break;
        case SeriesTerm::Kind::periodic:
            // |cos a - cos b| <= |a - b| for the smooth part, and <= 2 across a jump.
            m.rate += amplitudeRate + amplitude * phaseRate / degreesPerRadian;
            // The jumps and rounding are in degrees and converted to radians; a cosine changes by
            // at most 2 however large they are.
            m.beyond += amplitude * std::min(2.0, (fractionalJumps + 2 * rounding) / degreesPerRadian) +
                        16 * epsilon * amplitude;
            m.magnitude += amplitude;
            break;
        }
    }
    // Allowance for the rounding of the section's running sum, growing with the number of terms.
    m.beyond += 2 * (double(section.terms.size()) + 8) * epsilon * m.magnitude;
    return m;
}

} // namespace

// Returns a per-day rate and an allowance beyond it. Both are infinite when either end is not
// finite, or when the bound comes out NaN or negative.
SeriesMotion seriesMotion(const StartupTables& tables, const SeriesFile& series, DayNumber first, DayNumber last) {
    constexpr double infinite = std::numeric_limits<double>::infinity();
    if (!std::isfinite(first) || !std::isfinite(last))
        return {infinite, infinite};
    // The centuries as PLTPARAM2 rounds them, and the rates at the span's largest |T|.
    const double T0 = std::max(std::fabs(JulianCenturies(first)), std::fabs(JulianCenturies(last)));
    // The span is widened at each end by the rounding JulianCenturies may make; T is the largest
    // |T| over it, where every rate is taken.
    const double ta = JulianCenturies(std::min(first, last)) - 4 * epsilon * T0;
    const double tb = JulianCenturies(std::max(first, last)) + 4 * epsilon * T0;
    const double T = std::max(std::fabs(ta), std::fabs(tb));
    const double half = (tb - ta) / 2;

    std::array<ArgumentSpan, 31> arguments{};
    // Argument 0 is v[3] = 100 T: 100 degrees a century, never reduced, so it makes no turns.
    arguments[0] = {100, 4 * epsilon * 100 * T, 100 * T, 0}; // v(3) = 100 T, never reduced
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 3; ++j) {
            const auto& row = tables.meanElements[std::size_t(i)][std::size_t(j)];
            const PolynomialBound b = polynomialBound(row, T, 1);
            ArgumentSpan& a = arguments[std::size_t(1 + 3 * i + j)];
            a.rate = b.rate / 3600;
            // Mean elements are reduced to 0..360, so their largest value is 360 and their
            // rounding is that of the unreduced value plus a turn.
            a.rounding = 16 * epsilon * (b.magnitude / 3600 + 360);
            a.largest = 360;
            // The turns past 360 degrees the element's unreduced value may make over the span:
            // it lies within the chord between the ends' values and its bend, and its own
            // rounding (not that of the reduced value).
            double bend = 0, power = 1;
            for (int k = 2; k <= 6; ++k) {
                bend += k * (k - 1) * std::fabs(row[std::size_t(k)]) * power;
                power *= T;
            }
            // Over a span of length 2 half, a function strays from its chord by at most half^2 / 2
            // times its largest second derivative; bend bounds that derivative in arc seconds,
            // hence the 3600.
            const double reach = bend / 3600 * half * half / 2 + 32 * epsilon * b.magnitude / 3600;
            const double ua = unreducedElement(row, ta), ub = unreducedElement(row, tb);
            // Counts the multiples of 360 crossed between the lower and upper values, each widened
            // by reach; for ua = 350, ub = 370 and reach 0 this is 1 - 0 = 1.
            a.turns = std::floor((std::max(ua, ub) + reach) / 360) - std::floor((std::min(ua, ub) - reach) / 360);
        }

    const SectionMotion lon = sectionMotion(series.longitude, arguments, T, true);
    const SectionMotion lat = sectionMotion(series.latitude, arguments, T, true);
    const SectionMotion dist = sectionMotion(series.distance, arguments, T, false);
    const double arcsecond = 1 / (3600 * degreesPerRadian);
    // The direction moves by no more than its two angles do, and by 2 at the most.
    const double angleRate = (lon.rate + lat.rate) * arcsecond;
    // Two unit directions are at most 2 apart, so the angle allowance is capped there.
    const double angleBeyond =
        std::min(2.0, (lon.beyond + lat.beyond + 8 * epsilon * (lon.magnitude + lat.magnitude)) * arcsecond);
    const double divisor = std::fabs(series.divisor);
    double radius = dist.magnitude / divisor;
    double radiusRate = dist.rate / divisor;
    double radiusBeyond = (dist.beyond + 8 * epsilon * dist.magnitude) / divisor;
    // For a logarithmic distance, the radius becomes 10 to its bound and the rate follows d(10^r)
    // = ln 10 · 10^r dr.
    if (series.logarithmicDistance) {
        radius = std::pow(10.0, radius);
        radiusRate *= std::log(10.0) * radius;
        radiusBeyond = radiusBeyond * std::log(10.0) * radius + 8 * epsilon * radius;
    }
    // The position changes by the radius's change plus the radius times the angle's change.
    double perCentury = radiusRate + radius * angleRate;
    double beyond = radiusBeyond + radius * angleBeyond + 16 * epsilon * radius;
    // Each node block adds its node and inclination rates times the radius.
    for (const NodeBlock& block : series.nodeBlocks) {
        const PolynomialBound node = polynomialBound(block.node, T, 0);
        const PolynomialBound inclination = polynomialBound(block.inclination, T, 0);
        perCentury += radius * (node.rate + inclination.rate) * arcsecond;
        beyond += radius * (16 * epsilon * (node.magnitude + inclination.magnitude) * arcsecond + 16 * epsilon);
    }
    // Two instants' centuries lie within their days' apart by their rounding.
    beyond += perCentury * 16 * epsilon * T;
    // 36525 days per Julian century.
    SeriesMotion motion{perCentury / 36525, beyond};
    // A NaN fails both tests, so it also gives infinities.
    if (!(motion.perDay >= 0) || !(motion.beyond >= 0))
        return {infinite, infinite};
    return motion;
}

void locateFromSeries(const StartupTables& tables, const SeriesFrames& frames, const SeriesFile& series,
                      DayNumber d, std::int16_t geo, std::int16_t aber, double& lon, double& lat,
                      double& dist) {
    SeriesArguments v;
    // c = 0, so the mean elements' constants stay out of the arguments.
    PLTPARAM2(tables, d, 0, v);
    // The series vector is taken to the true ecliptic before the sun's vector is added.
    DirectionVector u = rotate(frames.j2000EclipticToTrueEcliptic, seriesPosition(series, v));
    if (geo == 1)
        for (int i = 0; i < 3; ++i)
            u[i] += frames.sunVector[i];
    dist = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    // dist is measured before aberration; the aberrated vector is the unit direction plus the
    // aberration vector, and a zero vector is left as it is.
    if (aber == 1 && dist > 0)
        for (int i = 0; i < 3; ++i)
            u[i] = u[i] / dist + frames.annualAberrationEcliptic[i];
    double r;
    // ZENITH's r is discarded, so dist remains the length before aberration.
    ZENITH(u[0], u[1], u[2], lon, lat, r);
    if (std::isfinite(d))
        requireFiniteResult(std::isfinite(lon) && std::isfinite(lat) && std::isfinite(dist), series.file, d, "terms");
}

void PLTLOC0(const StartupTables& tables, const SeriesFrames& frames, const std::filesystem::path& file,
             DayNumber d, std::int16_t geo, std::int16_t aber, double& lon, double& lat, double& dist) {
    // The file is read and parsed again on every call.
    locateFromSeries(tables, frames, parseSeriesFile(file), d, geo, aber, lon, lat, dist);
}

} // namespace nivora
