/*
 * Builds the sky frames a search uses, and puts them into the window records only once every check
 * and data read has passed. SEARCHCNST checks the observation fields, then the year field, and
 * alerts on the first fault it finds. If both pass, it calls setUpSearchSky with local values.
 * That function sets up the frames at single precision and reads the Sun's place from the series
 * file to get the annual aberration vector. It rotates that vector to the true equator and narrows
 * it, then sets the base matrices.
 */
#include "chartwin/search_sky.h"

#include <algorithm>

#include "astro/corrections.h"
#include "astro/datafile.h"
#include "astro/precession.h"
#include "astro/seriescache.h"
#include "options/observation_input.h"
#include "render/drawing_fields.h"
#include "render/orientation.h"

namespace nivora {

namespace {

// Through a volatile float: GCC 12's vectoriser at -O2 drops the narrowing of a pair of
// components otherwise.
DirectionVector heldSingle(DirectionVector v)
{
    // Each component is rounded to the nearest float and widened back, so the vector carries no
    // more than the Single precision the frames were set up with.
    for (double& x : v) {
        volatile float narrowed = float(x);
        x = narrowed;
    }
    return v;
}

} // namespace

SkyFrameTimes setUpSearchSky(SkyFrames& sky, std::uint8_t& displayFrameIndex,
                             const ObservationInput& input, std::uint8_t chartMode,
                             const StartupTables& tables, SeriesFileCache& cache,
                             const std::filesystem::path& folder)
{
    const SkyFrameTimes times = setUpSkyFrames(sky, input, chartMode, tables,
                                               folder / std::string(nutationFileName),
                                               PlacePrecision::Single);
    // Out-of-range frame numbers are pinned to the ends, so 9 gives 7 and -1 gives 0.
    displayFrameIndex = std::uint8_t(std::clamp(input.displayFrame(), 0, 7));

    // The Sun's true-ecliptic longitude of the search's own date: its own precession matrix
    // goes to the series, the drawing's stays as the drawing left it.
    const SeriesFrames frames{sky.j2000EclipticToTrueEcliptic, {}, {}};
    double sunLongitude = 0, sunLatitude = 0, sunDistance = 0;
    PLTLOC0(tables, frames, cache, folder / "prmsun2.plt", times.dayNumberTT, 0, 0, sunLongitude,
            sunLatitude, sunDistance);
    double vx = 0, vy = 0;
    ABERRATION(times.dayNumberTT, sunLongitude, vx, vy);
    // ABERRATION gives only two ecliptic components, so the z component is 0 before the rotation
    // to the true equator.
    sky.annualAberrationEcliptic = {vx, vy, 0};
    sky.annualAberrationEquatorial =
        heldSingle(rotate(sky.trueEclipticToTrueEquator, sky.annualAberrationEcliptic));

    setBaseMatrices(sky, chartMode, displayFrameIndex, tables);
    return times;
}

bool SEARCHCNST(ChartWindowRecords& p)
{
    // The year field is checked only when the sky-frames check found nothing, so only one alert is
    // ever shown.
    std::string fault = ObservationInput(p.ui).skyFramesFault(p.chartView.chartMode == skyChartMode);
    if (fault.empty())
        fault = yearFieldFault(p);
    if (!fault.empty()) {
        p.ui.alert(fault);
        return false;
    }
    // The frames are built in locals, so a DataFileError leaves p.searchSky and
    // p.searchDisplayFrameIndex as the last successful search left them.
    SkyFrames sky;
    std::uint8_t displayFrameIndex = 0;
    try {
        setUpSearchSky(sky, displayFrameIndex, ObservationInput(p.ui), p.chartView.chartMode,
                       p.tables, p.seriesCache, p.folder);
    } catch (const DataFileError& error) {
        p.ui.alert(error.what());
        return false;
    }
    p.searchSky = sky;
    p.searchDisplayFrameIndex = displayFrameIndex;
    return true;
}

} // namespace nivora
