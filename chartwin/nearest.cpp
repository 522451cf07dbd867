/*
 * Lists the catalogue entries nearest a clicked point and finds the constellation line for it.
 * findNearest runs a Scan over the overlay data file, the drawn bodies, a faint star list and a
 * bright star list. Each candidate whose cosine with the point exceeds the click's search cosine
 * goes through insertNearest into a list held in descending cosine order, up to nearestMax. Scan
 * reads the point's frames from pointedPosition, so the click must have stored them first.
 * makeSearchBox and insideSearchBox give an RA/Dec window that skips many far entries before any
 * dot product.
 */
#include "chartwin/nearest.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "astro/constants.h"
#include "astro/corrections.h"
#include "astro/datafile.h"
#include "chartwin/data_file_stream.h"
#include "platform/files.h"
#include "render/drawing_fields.h"
#include "render/pipeline.h"
#include "render/stars.h"

namespace nivora {

namespace {

// Every field the scan needs must have a column and a width.
bool describesRows(const OverlaySettings& s) {
    // Unlike the keyword search, the minutes fields are needed only when a unit above 1 reads
    // them, and search fields only when they are on.
    if (!s.longitude.readable() || !s.latitude.readable())
        return false;
    if (s.longitudeUnit > 1 && !s.longitudeMinutes.readable())
        return false;
    if (s.latitudeUnit > 1 && !s.latitudeMinutes.readable())
        return false;
    for (const SearchField& f : s.searchFields)
        if (f.on && !f.field.readable())
            return false;
    return true;
}

class Scan {
public:
    // The members are references into p and the click, so a Scan must not outlive them;
    // findNearest builds one and runs it at once. max_ is kept within 1..capacity.
    Scan(ChartWindowRecords& p, const ClickPoint& click, NearestSearch& out)
        : p_(p), click_(click), out_(out), frames_(p.pointedPosition), sky_(p.drawn.sky),
          drawn_(p.drawn.settings), max_(std::clamp<int>(p.searchLimits.nearestMax, 1, NearestList::capacity)) {}

    void run() {
        const int frame = p_.minuteOptions.sunDataFrame;
        // A sun data frame of 5 looks up only the constellation. Measuring an angle in any other
        // frame lists bright stars only.
        if (frame != 5 && !click_.measureAngle) {
            // The first box uses the readout frame's RA and Dec and the second uses ICRF; both
            // take radians and hold degrees.
            boxes_[0] = makeSearchBox(click_.pointRa, click_.pointDec);
            boxes_[1] = makeSearchBox(click_.pointRaIcrf, click_.pointDecIcrf);
            dataFile();
            // The Earth map's points are places on the Earth, not in the sky.
            if (drawn_.drawnEarthMap != 1)
                bodies();
            if (drawn_.drawnMagnitudeLimit >= 6)
                faintList();
        }
        brightList(frame == 5);
    }

private:
    void insert(double x, std::string text) {
        // A new entry goes ahead of equal cosines, so later insertions win ties; the order of the
        // scans in run matters only then.
        if (x > click_.searchCosine)
            insertNearest(out_.list, max_, x, std::move(text));
    }

    std::string fileName(int kind) const {
        // Bit 0 of the drawn Earth-map setting picks one of two sets of file names, and kind
        // indexes within that set.
        return p_.dataFileSettings.dataFiles[drawn_.drawnEarthMap & 1][std::size_t(kind)];
    }

    std::shared_ptr<const StarList> starList(int kind) {
        try {
            return p_.starLists.list(p_.file(fileName(kind)));
        } catch (const DataFileError& error) {
            p_.ui.alert(error.what());
            return nullptr;
        }
    }

    void dataFile() {
        OverlaySettings& s = out_.overlay;
        // The settings are stored in the result even when the scan stops early below.
        s = readOverlaySettings(p_.ui);
        if (!s.searchByClick || s.dataFilePath.empty())
            return;
        if (const std::string fault = overlaySearchFieldFault(p_.ui, 0); !fault.empty()) {
            p_.ui.alert(fault);
            return;
        }
        if (!describesRows(s))
            return;
        const auto path = p_.file(s.dataFilePath);
        if (!dataFileFound(path))
            return;
        std::string why;
        const auto lines = readLines(path, &why);
        if (!lines) {
            p_.ui.alert(why);
            return;
        }
        // The readout pads every field to its width: no wider than the file's lines nor than the
        // readout shows. The coordinates are read from the whole fields.
        std::size_t longest = 0;
        for (const std::string& line : *lines)
            longest = std::max(longest, line.size());
        keepFieldsWithin(s, int(longest));
        const OverlaySettings values = s;
        keepFieldsShown(s);
        try {
            scanDataFile(*lines, values);
        } catch (const std::bad_alloc&) {
            // Entries inserted before memory ran out stay in the list.
            p_.ui.alert(DataFileError(path, 0, std::string(outOfMemoryText)).what());
        }
    }

    void scanDataFile(const std::vector<std::string>& lines, const OverlaySettings& values) {
        const OverlaySettings& s = out_.overlay;
        const bool observerChart = drawn_.drawnChartMode < mapChartMode;
        // A correction is put into a file place only when the file marks it and the chart draws it
        // on an observer chart, so the place is compared the way frame 0 was drawn.
        const bool diurnal = s.dataDiurnalAberration && drawn_.drawnDiurnalAberration == 1 && observerChart;
        const bool refraction = s.dataRefraction && drawn_.drawnRefraction == 1 && observerChart;
        for (const std::string& line : lines) {
            const DataLine kind = classifyDataLine(line, s);
            if (kind == DataLine::End)
                break;
            if (kind == DataLine::Comment)
                continue;
            const double lon = firstCoordinate(line, values);
            const double lat = secondCoordinate(line, values);
            double x;
            if (s.frameClass == 1 || s.frameClass == 4) {
                const double turn = s.frameClass == 4 ? pi : 0;
                // The class 4 longitude is turned by pi, as in fileSearchFrames. These classes are
                // compared with frame 0 and have no box filter.
                DirectionVector u = unitVector(lon / degreesPerRadian - turn, lat / degreesPerRadian);
                if (diurnal) {
                    u[1] += sky_.diurnalAberration[1];
                    normalise(u);
                }
                if (refraction) {
                    u[2] += REFRACTCUL(u[2], sky_.horizonDipSine);
                    normalise(u);
                }
                x = dot(u, frames_[0]);
            } else if (s.frameClass == 2) {
                // Places in class 2 are filtered by box first: variant 3 uses the ICRF box and the
                // others use the readout-frame box. Variants 0 to 3 are then compared with frames
                // 1 to 4, and ecliptic places below with frames 5 to 8.
                if (!insideSearchBox(boxes_[s.frameVariant == 3 ? 1 : 0], lon, lat))
                    continue;
                x = dot(unitVector(lon / degreesPerRadian, lat / degreesPerRadian),
                        frames_[std::size_t(s.frameVariant + 1)]);
            } else {
                x = dot(unitVector(lon / degreesPerRadian, lat / degreesPerRadian),
                        frames_[std::size_t(s.frameVariant + 5)]);
            }
            // The cosine is tested here as well as in insert, so no text is built for a point
            // outside the radius.
            if (!(x > click_.searchCosine))
                continue;
            // The first character marks the source in the readout: # for the data file, P for
            // bodies, ! for the faint list and a space for the bright list.
            std::string text = "#" + firstCoordinateLabel(line, s) + secondCoordinateLabel(line, s);
            // Rows 2, 3 and 4 come before row 1.
            for (int k : {1, 2, 3, 0}) {
                const SearchField& f = s.searchFields[std::size_t(k)];
                if (f.on)
                    text += f.title + paddedField(line, f.field);
            }
            insert(x, std::move(text));
        }
    }

    // Every body at its place without aberration against the point's.
    void bodies() {
        for (int i = 0; i <= neptuneBody; ++i) {
            const auto& b = p_.drawn.bodies.bodyPositions[std::size_t(i)];
            // A fourth component that is not positive, NaN included, means the body has no
            // position to compare.
            if (!(b[3] > 0))
                continue;
            const DirectionVector place =
                annualAberrationPlace({b[0], b[1], b[2]}, sky_.annualAberrationEcliptic, !annualAberrationApplies(i), false);
            insert(dot(place, frames_[6]), "P" + std::to_string(i));
        }
    }

    DirectionVector starDirection(const StarRecord& r) const {
        return starVector(r, r.raDegrees / degreesPerRadian, r.decDegrees / degreesPerRadian, sky_.julianCenturies);
    }

    void keepHeader(const StarList& list, int index) {
        out_.starFieldTitles[std::size_t(index)] = list.titles;
        // Index 0 holds the bright list's header and index 1 the faint list's; the offset is the
        // last record's shift, or 0 for an empty list.
        out_.properMotionOffset[std::size_t(index)] = list.records.empty() ? 0 : list.records.back().shift;
    }

    void faintList() {
        const auto list = starList(secondStarList);
        if (!list)
            return;
        keepHeader(*list, 1);
        const float limit = drawn_.drawnMagnitudeLimit;
        for (const StarRecord& r : list->records) {
            // Stars at or fainter than the drawn limit are skipped, as are stars outside the ICRF
            // box; the rest are compared with frame 4.
            if (limit <= r.magnitude)
                continue;
            if (!insideSearchBox(boxes_[1], r.raDegrees, r.decDegrees))
                continue;
            const double x = dot(starDirection(r), frames_[4]);
            if (x > click_.searchCosine)
                insert(x, "!" + std::string(list->line(r)));
        }
    }

    void brightList(bool constellationOnly) {
        std::string bestKey;
        // Starting at 0 means a star more than 90 degrees from the point is never taken as
        // nearest, and records keyed "xxx" never count.
        double bestCosine = 0;
        if (const auto list = starList(firstStarList)) {
            keepHeader(*list, 0);
            const float limit = drawn_.drawnMagnitudeLimit;
            for (const StarRecord& r : list->records) {
                const double x = dot(starDirection(r), frames_[4]);
                const std::string_view key = list->key(r);
                if (key != "xxx" && x > bestCosine) {
                    bestCosine = x;
                    bestKey = std::string(key);
                }
                // The constellation search covers every record; only the listing obeys the
                // constellation-only switch and the magnitude limit.
                if (constellationOnly || limit <= r.magnitude)
                    continue;
                if (x > click_.searchCosine)
                    insert(x, " " + std::string(list->line(r)));
            }
        }
        // With no list or no keyed star, the key is empty and so is the constellation line.
        out_.pointConstellation = constellationLine(bestKey);
    }

    std::string constellationLine(const std::string& key) {
        if (key.empty())
            return key;
        const auto path = p_.file(fileName(constellationList));
        std::string why;
        const auto lines = readLines(path, &why);
        if (!lines) {
            p_.ui.alert(why);
            return key;
        }
        for (const std::string& line : *lines)
            if (std::string_view(line).substr(0, 3) == key)
                return line;
        return key;
    }

    ChartWindowRecords& p_;
    const ClickPoint& click_;
    NearestSearch& out_;
    const PointedFrames& frames_;
    const SkyFrames& sky_;
    const DrawnSettings& drawn_;
    const int max_;
    // run fills these before either scan that reads them.
    std::array<SearchBox, 2> boxes_{};
};

} // namespace

void insertNearest(NearestList& list, int nearestMax, double cosine, std::string text) {
    nearestMax = std::clamp(nearestMax, 1, NearestList::capacity);
    int& n = list.nearestCount;
    // The list is held in descending cosine order, so its last entry is the farthest. When the
    // list is full, a farther candidate is dropped, and an equal one replaces the last entry.
    if (n == nearestMax && list.nearestCosines[std::size_t(nearestMax - 1)] > cosine)
        return;
    if (n < nearestMax)
        ++n;
    // The new entry takes the last slot, overwriting the farthest when full, then moves up past
    // each entry whose cosine is not greater. For example, a full list [0.9, 0.8, 0.7] with max 3
    // and a new 0.85: it overwrites 0.7, swaps past 0.8 and stops below 0.9.
    list.nearestCosines[std::size_t(n - 1)] = cosine;
    list.nearestTexts[std::size_t(n - 1)] = std::move(text);
    // The unsigned index stops at 1, so j - 1 never drops below 0.
    for (std::size_t j = std::size_t(n - 1); j >= 1; --j) {
        if (list.nearestCosines[j - 1] > list.nearestCosines[j])
            break;
        std::swap(list.nearestCosines[j - 1], list.nearestCosines[j]);
        std::swap(list.nearestTexts[j - 1], list.nearestTexts[j]);
    }
}

SearchBox makeSearchBox(double ra, double dec) {
    SearchBox b;
    // The box spans 3 degrees of Dec on each side and 3/c degrees of RA, where c is the cosine of
    // |dec| + 3 degrees, so the RA span widens toward the poles. At Dec 0, c ≈ 0.9986, and RA 90
    // degrees gives about 87.0 to 93.0.
    const double c = std::cos(std::fabs(dec) + 3 / degreesPerRadian);
    const double raDeg = ra * degreesPerRadian, decDeg = dec * degreesPerRadian;
    const double capLimit = double(1.4486f), edge = double(0.054f);
    // Beyond the cap limit the box becomes a cap, covering any RA: every Dec above decLow for kind
    // 3, or below decHigh for kind 4.
    if (dec > capLimit) {
        b.kind = 3;
        b.decLow = float(decDeg - 3);
    } else if (dec < -capLimit) {
        b.kind = 4;
        b.decHigh = float(decDeg + 3);
    } else if (ra < edge / c || ra > 2 * pi - edge / c) {
        b.kind = 2;
        b.decLow = float(decDeg - 3);
        b.decHigh = float(decDeg + 3);
        if (ra < edge / c) {
            b.raLow = float(360 + raDeg - 3 / c);
            b.raHigh = float(raDeg + 3 / c);
        } else {
            b.raLow = float(raDeg - 3 / c);
            b.raHigh = float(raDeg - 360 + 3 / c);
        }
    } else {
        b.kind = 1;
        b.decLow = float(decDeg - 3);
        b.decHigh = float(decDeg + 3);
        b.raLow = float(raDeg - 3 / c);
        b.raHigh = float(raDeg + 3 / c);
    }
    return b;
}

bool insideSearchBox(const SearchBox& b, double ra, double dec) {
    switch (b.kind) {
    case 1:
        // The bounds are inclusive.
        return !(ra > b.raHigh || ra < b.raLow || dec < b.decLow || dec > b.decHigh);
    case 2:
        // A wrapped box excludes only RA strictly between raHigh and raLow.
        return !((ra > b.raHigh && ra < b.raLow) || dec < b.decLow || dec > b.decHigh);
    case 3:
        return !(dec < b.decLow);
    default:
        // Any kind other than 1 to 3 takes the kind 4 test.
        return !(dec > b.decHigh);
    }
}

NearestSearch findNearest(ChartWindowRecords& p, const ClickPoint& click) {
    NearestSearch out;
    Scan(p, click, out).run();
    return out;
}

} // namespace nivora
