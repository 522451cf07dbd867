// The fifteen chart projections, their inverses, the domain of the user projection and the grid
// interval of a chart scale.
//
// Chart plane: X to the right, Y upward, in pixels from the projection centre; a caller plots at
// (cx + X, cy - Y). Directions are in the chart frame: z toward the chart centre, x toward chart up,
// y toward chart right.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "astro/constants.h"
#include "astro/vectors.h"

namespace nivora {

// 1 azimuthal equidistant, 2 azimuthal equal-area, 3 stereographic, 4 Mercator, 5 transverse
// Mercator, 6 gnomonic, 7 Mollweide, 8 orthographic, 9 sinusoidal, 10 user-defined azimuthal,
// 11 equirectangular, 12 Miller, 13 Hammer, 14 Lambert cylindrical equal-area, 15 Aitoff.
// Any other code draws as 1.
using ProjectionKind = std::uint8_t;

// Marks a direction a projection cannot show, and bounds the coordinates that grow without limit.
inline constexpr double offChartValue = 16000;
// The ordinate of the poles of the Mercator and Miller projections (abscissa of the transverse one).
inline constexpr double poleImageValue = 12000;

// What the projections read: the chart scale of the chart geometry and the user-defined azimuthal
// projection (kind 10). The option records hold the user projection through this type. The
// defaults are the first-run values.
struct ProjectionSetup {
    // Pixels per pi radians; single precision, filled by the chart geometry at every drawing.
    float chartScale = 0;
    // Element 0 the normalisation, element 1 = 1, elements 2..9 the user's coefficients of the
    // radius polynomial in the angular distance (radians).
    std::array<double, 10> coefficients{1 / pi, 1.0};
    std::int16_t termCount = 9;
    double domainDegrees = 180; // where the polynomial stops increasing
    double radiusDegrees = 90;  // the displayed radius angle
    double aspectYX = 1;        // factor on the vertical offset
    // coefficients[0] times the polynomial at the domain angle: the radius over chartScale where
    // the domain ends. Kept in step with userProjectionEdgeValue().
    double edgeValue = (1 / pi) * (180 / degreesPerRadian);
};

// P(c) = sum over i = 1..termCount of coefficients[i] c^i, c in radians (termCount kept to 1..9).
double userPolynomial(const ProjectionSetup& setup, double c);

// coefficients[0] that puts the displayed radius angle at chartScale / 2: 1 / (2 P(s)), s =
// radiusDegrees in radians. 0 when P(s) is not positive (a zero radius, or one past the domain),
// which shrinks the chart to its centre instead of producing infinities.
double userProjectionNormalisation(const ProjectionSetup& setup);

// coefficients[0] P(m), m = domainDegrees in radians: the edge of the user projection's domain.
double userProjectionEdgeValue(const ProjectionSetup& setup);

// Offset (X, Y) in pixels of the image of chart-frame direction (x, y, z). Always writes both.
// Off-chart directions give 16000 in both; the poles of the Mercator, Miller and transverse
// Mercator projections give +-12000 in one coordinate and the ordinary value in the other.
//
// It caches: Mollweide's projection (kind 7) keeps, per thread, the tests of its auxiliary
// angle's digit search at the places the search's first five digits come to, each made on the
// first call that comes to it and kept for the thread's life: at most 16,105 places, about
// 4.4 MB, and the way the last search went. They hold only what the search itself works out, so
// every answer is the one an uncached search gives, to the bit, and calls on other threads never
// meet them. Every other kind keeps nothing and allocates nothing.
void DISPXY(double x, double y, double z, ProjectionKind prj, double& X, double& Y,
            const ProjectionSetup& setup);

// Mollweide's projection (kind 7) of (x, y, z): DISPXY's X and Y to the bit, the longitude about
// the chart's vertical axis they are made of (ZENITH(z, y, x)'s), and the sine of the latitude
// about that axis to within 1E-15.
void mollweideProjection(double x, double y, double z, const ProjectionSetup& setup, double& X, double& Y,
                         double& lon, double& sine);

// Y of Mollweide's projection (kind 7) for the directions whose latitude about the chart's
// vertical axis has this sine (as std::sin gives it): DISPXY's Y of such a direction, to the bit.
// It rises with the sine, in steps of the auxiliary angle's search.
double mollweideOrdinate(double sine, const ProjectionSetup& setup);

// The angle in radians from the chart centre (0, 0, 1) beyond which no direction, of any length,
// has its image within |X| <= halfWidth and |Y| <= halfHeight: what lies farther out may be
// passed over without projecting it. pi where no smaller bound holds (a rectangle that takes in a
// projection's poles or rim).
double projectionReach(ProjectionKind prj, const ProjectionSetup& setup, double halfWidth, double halfHeight);

// Chart-frame directions within `angle` radians of the unit vector `centre`.
struct DirectionCap {
    std::array<double, 3> centre{0, 0, 1};
    double angle = pi;
    // Where the directions that image into the rectangle the cap was made for fill only a thin
    // strip of it (the user projection stretched far from the rectangle's shape): the user
    // projection and the rectangle, to ask of a run inside the cap, and the strip's width in
    // radians.
    struct Strip {
        ProjectionSetup setup;
        double halfWidth = 0, halfHeight = 0, centreY = 0;
        double width = 0;
    };
    std::optional<Strip> strip = std::nullopt;

    // Whether a direction within `spread` of unit vector u may image into the rectangle: the
    // strip's answer, true without one (the cap itself is for the caller to test).
    bool stripMayMeet(const DirectionVector& u, double spread) const;
};

// A cap that takes in every direction, of any length, whose image lies within |X| <= halfWidth and
// |Y - centreY| <= halfHeight: a rectangle off the chart centre, as the place of the direction
// point puts the box. With centreY 0 the chart centre and projectionReach().
DirectionCap rectangleCap(ProjectionKind prj, const ProjectionSetup& setup, double halfWidth, double halfHeight,
                          double centreY);

// Caps whose union takes in what rectangleCap's one cap does. A rectangle that holds the
// Mercator or Miller projection's pole line holds two places far apart at the larger scales: its
// own latitudes and the pole, which that line marks; they get a cap each.
struct DirectionCaps {
    std::array<DirectionCap, 3> caps{};
    int count = 1;
};
DirectionCaps rectangleCaps(ProjectionKind prj, const ProjectionSetup& setup, double halfWidth, double halfHeight,
                            double centreY);

// Unit direction (x, y, z) whose image lies at the offset (X, Y): ok = 1, or ok = 0 for a point
// outside the part of the plane the projection fills, leaving x, y and z as they were. The
// stereographic and gnomonic projections accept every offset. A chart scale that is not positive
// leaves every offset invalid.
void INVDISP(double& x, double& y, double& z, ProjectionKind prj, float& ok, double X, double Y,
             const ProjectionSetup& setup);

// The partial derivatives of a projection's image, pixels per radian, along two unit directions
// square to a direction: `across` turns about the chart centre (from chart up toward chart
// right), `out` leads away from the centre. At the centre itself `across` is chart right and
// `out` chart up; at its opposite both are undefined and every derivative is 0.
struct LocalScales {
    double dXacross = 0, dYacross = 0, dXout = 0, dYout = 0;
    // The pixels per radian of a small circle's image of the same area.
    double mean() const { return std::sqrt(std::fabs(dXacross * dYout - dYacross * dXout)); }
};

// A rectangle of the chart plane, offsets in pixels (Y upward).
struct PlaneRectangle {
    double X0, X1, Y0, Y1;
    double slack = 0;   // how far past its edges an image may still lie
};

// One of the fifteen projections (or the user's) at the chart scale of its setup: what a drawing
// asks of a projection. Its image, the inverse, how far the image of a rectangle reaches on the
// sphere, where the image tears and its local scales. A pass asks these instead of testing the
// kind; the kind itself is for the option records and the panel's legend.
//
// It holds the kind and a reference to the setup, which must outlive it; its images are DISPXY's,
// with DISPXY's cache (see there), and its inverse INVDISP's.
class Projection {
public:
    // A kind outside 1..15 is the azimuthal equidistant projection, as DISPXY draws it.
    Projection(ProjectionKind kind, const ProjectionSetup& setup);

    ProjectionKind kind() const { return kind_; }
    const ProjectionSetup& setup() const { return *setup_; }
    double scale() const { return double(setup_->chartScale); }

    // DISPXY of chart-frame vector v (of any length).
    void forward(const DirectionVector& v, double& X, double& Y) const;
    // The same place, and for an image that steps (imageSteps()) the longitude about the chart's
    // vertical axis it is made of and the sine of the latitude about that axis (to within 1E-15);
    // elsewhere lon and sine are left as they were.
    void forward(const DirectionVector& v, double& X, double& Y, double& lon, double& sine) const;
    // INVDISP: the unit direction of an offset, or nothing outside the part of the plane the
    // projection fills.
    std::optional<DirectionVector> inverse(double X, double Y) const;
    // Whether an image is one of the stand-ins for what cannot be shown (16000, or 12000 at the
    // poles of the Mercator kinds), not where the direction lies.
    static bool heldImage(double X, double Y);
    // forward(), also where the projection holds the image at a stand-in: the offsets of a point
    // however far off the picture (the images grow with the chart scale). Nothing where v has no
    // image at all.
    std::optional<std::array<double, 2>> farImage(const DirectionVector& v) const;

    // The offsets of chart direction v (of any length) as the formulas give them to every digit,
    // however far off the picture: the images at a unit scale, where the directions that have an
    // image are held only near the opposite of the stereographic projection's centre and at the
    // Mercator projections' poles (which lie at infinity), Miller's poles on their lines, Aitoff's
    // images on the side of its seam their direction lies, and Mollweide's angle solved to every
    // digit a double holds; scaled to the chart's. For tracing
    // a curve whose image must not bend where the forward images step or stop. With
    // `side` +-1, a direction on the seam, or a rounding past it, is imaged on the edge of the map
    // toward +-seamNormal(). A direction without an image gives a stand-in times the scale.
    std::array<double, 2> tracedImage(DirectionVector v, double side = 0) const;

    // projectionReach() and rectangleCap() of this projection.
    double reach(double halfWidth, double halfHeight) const;
    // The circle of directions `angle` radians from the centre, at azimuths t from chart up toward
    // chart right (x = cos t sin angle, y = sin t sin angle, z = cos angle): the azimuth up to
    // which, from `azimuth` on, every point's image lies at |X| >= halfWidth, the rounding of
    // the images allowed for; `azimuth` itself where that point's may lie nearer. The azimuthal
    // kinds image such a circle as an ellipse, X = radius sin t; the others know nothing here.
    double circleBeyondWidthUntil(double angle, double azimuth, double halfWidth) const;
    // The member's cap also carries the strip where the user projection's image of the
    // rectangle's directions is far thinner than the cap.
    DirectionCap rectangleCap(double halfWidth, double halfHeight, double centreY) const;
    // Whether some direction within `spread` radians of unit vector u may have its image within
    // |X| <= halfWidth and |Y - centreY| <= halfHeight: false only where none can, the images'
    // rounding allowed for. The user projection bounds the image of such a cap by an annular
    // sector, the gnomonic by planesMayMeet(); the others answer from rectangleCap().
    bool capMayMeet(const DirectionVector& u, double spread, double halfWidth, double halfHeight,
                    double centreY) const;
    // The gnomonic's part of capMayMeet(), for chart direction c of any length: its images of great
    // circles are lines, so a rectangle off the centre takes in a wedge of directions between four
    // planes through the eye, not the cap about it. True wherever c's cap reaches inside all of
    // them, and in every other projection.
    bool planesMayMeet(const DirectionVector& c, double angle, double halfWidth, double halfHeight,
                       double centreY) const;
    // How much of the image of the directions within `angle` radians of chart direction c (of any
    // length) lies within the rectangle r, or r.slack and the images' rounding past it: none (told
    // only where none can), some, all, or untold. The azimuthal kinds bound the image of the cap
    // by an annular sector, so the user projection's image of a rectangle far taller or wider
    // than its aspect makes it, a thin strip of rectangleCap()'s circle, is told apart, and so is
    // a small cap near the rim that the circle takes in; the orthographic tells none of a cap
    // wholly behind the eye at any scale, 0 too, its images all the stand-in; the gnomonic tells
    // none where planesMayMeet() does; the other kinds leave it untold.
    enum class Meets { none, some, all, untold };
    Meets capMeets(const DirectionVector& c, double angle, const PlaneRectangle& r) const;
    DirectionCaps rectangleCaps(double halfWidth, double halfHeight, double centreY) const;
    // Where the images of the directions within `angle` radians of chart direction c (of any
    // length) lie: the rectangle, with the images' rounding as its slack, that holds those the
    // projection shows (none where it shows none of them), and whether some of them may have the
    // stand-in (offChartValue, offChartValue) instead. Told by the kinds capMeets() bounds by a
    // sector, at any scale: at a scale of 0 every image shown is the centre. Nothing elsewhere.
    struct CapImage {
        std::optional<PlaneRectangle> shown;
        bool standIn = false;
    };
    std::optional<CapImage> capImage(const DirectionVector& c, double angle) const;

    // Where the image tears apart.
    enum class Tear {
        rim,          // what lies past the rim goes off the chart: no tear (gnomonic, orthographic)
        opposite,     // the centre's opposite, spread over a circle or sent to infinity (azimuthal)
        backSeam,     // the half meridian behind the centre about chart up, its ends the poles
        sideSeam,     // the same about chart right (transverse Mercator)
    };
    Tear tear() const;
    // The angle from chart direction c (of any length) to the tear; HUGE_VAL where there is none.
    double tearDistance(const DirectionVector& c) const;
    // The unit normal of the seam's plane (the tear is the half of its great circle behind the
    // centre, z < 0): chart right for the back seam, chart up for the side seam; zero where the
    // image tears otherwise or not at all.
    DirectionVector seamNormal() const;
    // The directions the image shows: those within this angle of the centre, short of where the
    // formulas give out. The centre's opposite, which the azimuthal kinds spread over their rim or
    // send past any picture, is kept out; pi where the image takes in the whole sphere.
    double shownAngle() const;
    // Whether the poles of the back seam (chart x = +-1) are each one point of the picture, not
    // stretched into a line or sent off it: the image of the sphere is then an oval that meets
    // the seam only at the poles (Mollweide, sinusoidal, Hammer, Aitoff).
    bool polesArePoints() const;
    // The front hemisphere alone is shown (z >= 0): orthographic.
    bool frontOnly() const { return kind_ == 8; }
    // Shows nothing farther than 87 degrees from the centre, and only near it well: gnomonic.
    bool centralOnly() const { return kind_ == 6; }

    // Whether offset (X, Y) lies on the image of the front hemisphere (z >= 0) as a Dual-Box box
    // of width `size` takes it: the circle of diameter `size` for the azimuthal kinds that show it
    // whole and the ovals, the sinusoidal projection's own outline, and anywhere for the others.
    bool onFrontHemisphere(double X, double Y, double size) const;

    // The rim of the image of the whole sphere as the chart's outline draws it, at the chart scale.
    struct Rim {
        enum class Shape {
            none,      // no rim, or none drawn (stereographic, gnomonic, the user's)
            oval,      // the ellipse about the centre `size` wide each way, `aspect` times that high
            sides,     // the lines X = +-size, where the longitude wraps (cylindrical)
            ends,      // the lines Y = +-size (transverse Mercator)
            sinusoid,  // X = +-size cos(pi Y / size) (sinusoidal)
        };
        Shape shape = Shape::none;
        double size = 0;
        float aspect = 1;
        // Drawn only below this magnification, and only where the whole sphere is drawn; the sides
        // and ends only where the box reaches them.
        float below = 0;
        bool wholeSphere = true;
        // The cylindrical kinds' poles: the lines Y = +-poles, drawn below `polesBelow`.
        double poles = 0;
        float polesBelow = 0;
    };
    Rim rim() const;
    // The rim of the front hemisphere's image in a box of the Dual-Box layout of width `size`:
    // the circle of that diameter, the lines X = +-S / 2 of the cylindrical kinds, or the image of
    // the chart's z = 0 traced (the ovals other than Mollweide's); none for the others.
    enum class HemisphereRim { none, circle, sides, traced };
    HemisphereRim hemisphereRim() const;
    // How far the image's own coordinates run from the centre along the chart's horizontal and
    // vertical axes, in degrees: to a pole or the rim (90) where one lies on that axis, to the
    // edge of the domain in the user projection, half round (180) elsewhere.
    struct AxisReach {
        double horizontal, vertical;
    };
    AxisReach axisReach() const;

    // The Jacobian of the image at chart direction v (of any length), from the projection's own
    // formulas with its auxiliary angles solved exactly; undefined within 1E-5 rad of a tear.
    LocalScales localScales(const DirectionVector& v) const;
    // Pixels per degree at chart direction p, as the true-size marks have always been measured:
    // the area of the images of two neighbours a tenth of a degree away. 0 opposite the centre.
    double pixelsPerDegree(const DirectionVector& p) const;
    // How much taller than wide the image of a small circle at chart direction p is, as the
    // true-size discs have always measured it: the user projection's aspect, Mollweide's meridian
    // over its parallel scale, 1 in the others.
    double heightToWidth(const DirectionVector& p) const;

    // Whether the images step rather than bend: Mollweide's auxiliary angle is found to about
    // half a pixel, while the longitude and the latitude's sine its places are made of bend.
    bool imageSteps() const { return kind_ == 7; }
    // Mollweide: the rectangle that the directions whose latitudes about the chart's vertical
    // axis have sines in [sine0, sine1] and whose longitudes lie in [lon0, lon1] fall in, widened by
    // what the cosine taken back from Y may lose. Nothing where an edge is a stand-in.
    std::optional<PlaneRectangle> mollweideRectangle(double sine0, double sine1, double lon0, double lon1) const;
    // Mollweide: the same for the directions within `angle` radians of chart direction c.
    std::optional<PlaneRectangle> mollweideRectangle(const DirectionVector& c, double angle) const;
    // Mollweide: the image of every direction whose longitude about the chart's vertical axis lies
    // within lonSpread of lon and the sine of whose latitude about that axis (as forward() gives
    // it) lies within sineSpread of sine, where the search tells that they all take one auxiliary
    // angle: forward()'s Y of each of them to the bit, and an X from which forward()'s lies within
    // xSpread. Nothing where they may not, or where the search is too fine to tell.
    struct SteppedImage {
        double X, Y, xSpread;
    };
    std::optional<SteppedImage> mollweideImageNear(double lon, double lonSpread, double sine, double sineSpread) const;
    // Mollweide: the one auxiliary angle that the search is told to take for every latitude's sine
    // within sineSpread of sine, with the targets pi sin(latitude) [low, high) known to take it;
    // nothing where it may not. Its images, mollweideImageAt(), are mollweideImageNear()'s for
    // every sine it holds for: neighbouring directions mostly take the same angle.
    struct MollweideStep {
        double cosTheta = 0, sinTheta = 0, low = 0, high = 0;
        // How far from pi times a sine the search must be known to end on one angle for every
        // sine within `spread` of it: forward() searches for pi x / |v|, within 3E-15 of pi
        // sin(latitude), which its other way takes; room for both and for pi times the sine's
        // rounding.
        static double margin(double spread) { return pi * spread * (1 + 1E-12) + 1E-14; }
        bool holds(double sine, double sineSpread) const
        {
            const double target = pi * sine, m = margin(sineSpread);
            return !(target - m < low) && target + m < high;
        }
    };
    std::optional<MollweideStep> mollweideStepNear(double sine, double sineSpread) const;
    SteppedImage mollweideImageAt(const MollweideStep& step, double lon, double lonSpread) const
    {
        const double S = scale(), X = step.cosTheta * lon / pi * S;
        // The longitude's spread, and the products' rounding of either X.
        return SteppedImage{X, step.sinTheta / 2 * S,
                            std::fabs(step.cosTheta) * lonSpread / pi * S * (1 + 1E-12) + std::fabs(X) * 1E-15};
    }

private:
    // forward(), or with `traced` tracedImage()'s formulas: Miller's poles on their lines, and
    // Aitoff's halved longitude from the longitude, which keeps its side of the seam.
    void image(const DirectionVector& v, double& X, double& Y, double& lon, double& sine, bool traced) const;

    ProjectionKind kind_;
    const ProjectionSetup* setup_;
};

// The eight coefficient texts of the "Minute Option" form: element i shows a(i + 2).
using CoefficientTexts = std::array<std::string, 8>;

// Angle from the centre, in degrees to 0.01, up to which the user polynomial shown by the texts
// keeps increasing; 180 when it increases all the way to pi. The derivative is scanned in single
// precision at steps of 0.1, 0.01 and 0.001 radians.
void PLJDOM(const CoefficientTexts& coefficientEdits, float& lim);

// Spacing in arc minutes of the "Coordinates from the Center" grid for a chart scale in pixels per
// pi radians: 36 to 72 pixels between neighbouring lines for scales from 144 to 108000.
float SCALEDIV(float scale);

} // namespace nivora
