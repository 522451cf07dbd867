#include "render/disc_outline.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "astro/constants.h"
#include "astro/projection.h"
#include "render/geometry.h"
#include "render/pipeline.h"
#include "render/program_records.h"

namespace nivora {

namespace {

// How far a ring may stray from the true curve, in pixels.
constexpr double tolerance = 1.0 / 3;
// Halvings of a stretch of curve, and points of one disc, beyond which no more are made: only a
// tear the parts were not split at, or a scale past the digits of a double, asks for so many.
constexpr int deepest = 40;
constexpr std::size_t mostPoints = 200000;

// The directions u with u . n >= h: what one side of a cut keeps; r = sqrt(1 - h^2), the radius
// of its circle.
struct Cap {
    DirectionVector n;
    double h, r;
    double side(const DirectionVector& u) const { return dot(u, n) - h; }
};

// A circle on the sphere, h n + r (cos a e1 + sin a e2) as the angle a turns.
struct Circle {
    DirectionVector n, e1, e2;
    double h, r;

    Circle(const DirectionVector& axis, double cosine, double sine) : n(normalised(axis)), h(cosine), r(sine)
    {
        // Across the axis, from the coordinate axis least along it.
        const int least = std::fabs(n[0]) <= std::fabs(n[1]) && std::fabs(n[0]) <= std::fabs(n[2]) ? 0
                          : std::fabs(n[1]) <= std::fabs(n[2])                                     ? 1
                                                                                                   : 2;
        DirectionVector a{};
        a[std::size_t(least)] = 1;
        e1 = normalised(cross(n, a));
        e2 = cross(n, e1);
    }
    DirectionVector at(double a) const
    {
        const double c = std::cos(a) * r, s = std::sin(a) * r;
        return {h * n[0] + c * e1[0] + s * e2[0], h * n[1] + c * e1[1] + s * e2[1], h * n[2] + c * e1[2] + s * e2[2]};
    }
    double angleOf(const DirectionVector& p) const
    {
        const double a = std::atan2(dot(p, e2), dot(p, e1));
        return a < 0 ? a + 2 * pi : a;
    }
};

// Refraction as the pipeline applies it, between the true directions and the directions drawn
// (the refracted ones, of unit length): it lifts z alone, so the circles of constant z map onto
// each other.
class Lift {
public:
    explicit Lift(const PointPipeline& pipeline) : pipeline_(pipeline), on_(pipeline.refracts()) {}

    DirectionVector drawn(const DirectionVector& w) const { return on_ ? normalised(pipeline_.refract(w)) : w; }
    // The drawn z of the true z.
    double drawnZ(double z) const
    {
        const DirectionVector a = pipeline_.refract({std::sqrt(std::max(0.0, 1 - z * z)), 0, z});
        return a[2] / length(a);
    }
    // The true z whose drawn z is the least one not below `z`.
    double trueZ(double z) const
    {
        double below = -1, above = 1;
        for (int i = 0; i < 64 && below < above; ++i) {
            const double middle = (below + above) / 2;
            if (middle == below || middle == above)
                break;
            (drawnZ(middle) < z ? below : above) = middle;
        }
        return above;
    }
    DirectionVector trueOf(const DirectionVector& u) const
    {
        if (!on_)
            return u;
        const double z = trueZ(u[2]), across = std::hypot(u[0], u[1]);
        const double k = across > 0 ? std::sqrt(std::max(0.0, 1 - z * z)) / across : 0;
        return {u[0] * k, u[1] * k, z};
    }

private:
    const PointPipeline& pipeline_;
    bool on_;
};

// The bitmap pixel of a drawn direction in a box: the chart frame, mirrored for the second box,
// and the projection's traced image.
class BoxImage {
public:
    BoxImage(const ProgramRecords& records, const PointPipeline& pipeline, int box)
        : toChart_(records.drawn.sky.baseToChart), projection_(pipeline.projection()), box_(box)
    {
        const BoxCentres& b = pipeline.boxes();
        x0_ = b.x1 + box * b.secondBoxOffset;
        y0_ = b.y;
    }
    DirectionVector display(const DirectionVector& u) const
    {
        DirectionVector v = rotate(toChart_, u);
        return box_ == 1 ? DirectionVector{v[0], -v[1], -v[2]} : v;
    }
    // From a direction of the box's frame back to the drawn one.
    DirectionVector undisplay(DirectionVector v) const
    {
        if (box_ == 1)
            v = {v[0], -v[1], -v[2]};
        return rotateInverse(toChart_, v);
    }
    // The part on one side of a tear (+-1, 0 for none): directions on it, or a rounding beyond
    // it, are drawn on this side's edge of the map.
    void keepTo(double side) { side_ = side; }
    PolygonCorner pixel(const DirectionVector& u) const
    {
        const auto [X, Y] = projection_.tracedImage(display(u), side_);
        const auto bounded = [](double c) { return std::isfinite(c) ? std::clamp(c, -1E300, 1E300) : 1E300; };
        return {bounded(x0_ + X), bounded(y0_ - Y)};
    }
    int box() const { return box_; }

private:
    RotationMatrix toChart_;
    const Projection& projection_;
    int box_;
    double x0_, y0_;
    double side_ = 0;
};

// A disc on the sphere cut by caps: its boundary as arcs of the limb and of the caps' circles,
// each from one corner to the next, and the rings they close into.
class CutDisc {
public:
    CutDisc(const Lift& lift, const DirectionVector& centre, double s, std::vector<Cap> caps)
        : lift_(lift), limb_(centre, std::cos(s), std::sin(s)), chord_(2 * std::sin(s / 2)), caps_(std::move(caps))
    {
        for (const Cap& cap : caps_)
            circles_.emplace_back(cap.n, cap.h, cap.r);
        cuts_.resize(caps_.size() + 1);
        findCorners();
        keepArcs();
    }

    // A point of curve c (0 the limb, i + 1 the circle of cap i) at angle a, drawn.
    DirectionVector point(int c, double a) const
    {
        return c == 0 ? lift_.drawn(limb_.at(a)) : circles_[std::size_t(c - 1)].at(a);
    }

    struct Arc {
        int curve;
        double from, to;         // angles, to > from
        int first = -1, last = -1;   // corners, -1 for a whole circle
    };
    const std::vector<Arc>& arcs() const { return arcs_; }
    const DirectionVector& corner(int i) const { return corners_[std::size_t(i)]; }

private:
    bool inDisc(const DirectionVector& u) const
    {
        return length(minus(lift_.trueOf(u), limb_.n)) <= chord_;
    }
    bool keeps(const DirectionVector& u, int except) const
    {
        for (std::size_t i = 0; i < caps_.size(); ++i)
            if (int(i) + 1 != except && caps_[i].side(u) < 0)
                return false;
        return true;
    }
    void addCorner(const DirectionVector& u, int c1, double a1, int c2, double a2)
    {
        const int id = int(corners_.size());
        corners_.push_back(u);
        cuts_[std::size_t(c1)].push_back({a1, id});
        cuts_[std::size_t(c2)].push_back({a2, id});
    }

    void findCorners()
    {
        // Where the limb crosses a cap's circle: between samples of the limb on both sides of it.
        constexpr int samples = 256;
        for (std::size_t i = 0; i < caps_.size(); ++i) {
            const Cap& cap = caps_[i];
            const auto side = [&](double a) { return cap.side(point(0, a)) >= 0; };
            bool before = side(0);
            for (int k = 1; k <= samples; ++k) {
                const double a1 = 2 * pi * k / samples;
                const bool after = side(a1);
                if (after != before) {
                    double low = 2 * pi * (k - 1) / samples, high = a1;
                    for (int n = 0; n < 64; ++n) {
                        const double middle = (low + high) / 2;
                        if (middle == low || middle == high)
                            break;
                        (side(middle) == before ? low : high) = middle;
                    }
                    const DirectionVector u = point(0, high);
                    addCorner(u, 0, high, int(i) + 1, circles_[i].angleOf(u));
                }
                before = after;
            }
        }
        // Where two caps' circles cross: u . n1 = h1, u . n2 = h2, |u| = 1.
        for (std::size_t i = 0; i < caps_.size(); ++i)
            for (std::size_t j = i + 1; j < caps_.size(); ++j) {
                const Circle &p = circles_[i], &q = circles_[j];
                const double c = dot(p.n, q.n), d = 1 - c * c;
                if (!(d > 1E-24))
                    continue;
                const double a = (p.h - q.h * c) / d, b = (q.h - p.h * c) / d;
                const DirectionVector base = plus(scaled(p.n, a), scaled(q.n, b));
                const DirectionVector across = cross(p.n, q.n);
                const double t2 = (1 - dot(base, base)) / dot(across, across);
                if (!(t2 > 0))
                    continue;
                for (const double t : {std::sqrt(t2), -std::sqrt(t2)}) {
                    const DirectionVector u = plus(base, scaled(across, t));
                    addCorner(u, int(i) + 1, p.angleOf(u), int(j) + 1, q.angleOf(u));
                }
            }
    }

    // An arc is the region's boundary where a point within it lies inside the disc and every
    // other cap.
    bool bounds(int c, double a) const
    {
        const DirectionVector u = point(c, a);
        return keeps(u, c) && (c == 0 || inDisc(u));
    }

    void keepArcs()
    {
        for (int c = 0; c < int(cuts_.size()); ++c) {
            auto& cuts = cuts_[std::size_t(c)];
            std::sort(cuts.begin(), cuts.end());
            if (cuts.empty()) {
                if (bounds(c, 0))
                    arcs_.push_back({c, 0, 2 * pi});
                continue;
            }
            for (std::size_t k = 0; k < cuts.size(); ++k) {
                const auto& [from, first] = cuts[k];
                const auto& [next, last] = cuts[(k + 1) % cuts.size()];
                const double to = k + 1 < cuts.size() ? next : next + 2 * pi;
                if (to - from > 0 && bounds(c, (from + to) / 2))
                    arcs_.push_back({c, from, to, first, last});
            }
        }
    }

    const Lift& lift_;
    Circle limb_;   // of the true directions
    double chord_;
    std::vector<Cap> caps_;
    std::vector<Circle> circles_;
    std::vector<std::vector<std::pair<double, int>>> cuts_;   // per curve: angle, corner
    std::vector<DirectionVector> corners_;
    std::vector<Arc> arcs_;
};

// The pixels along an arc, refined where they could reach the box's area until no stretch strays
// more than the tolerance from the curve.
class Tracer {
public:
    Tracer(const CutDisc& disc, const BoxImage& image, const PixelArea& area, std::size_t& budget)
        : disc_(disc), image_(image), area_(area), budget_(budget)
    {
    }

    // The stretches between the arc's ends run from one multiple of a 64th of a turn to the next,
    // so that an arc is traced as the same stretch of its whole circle is.
    PolygonRing trace(const CutDisc::Arc& arc) const
    {
        const auto end = [&](int corner, double a) {
            return image_.pixel(corner >= 0 ? disc_.corner(corner) : disc_.point(arc.curve, a));
        };
        constexpr double step = 2 * pi / 64;
        PolygonRing points{end(arc.first, arc.from)};
        double a0 = arc.from;
        PolygonCorner p = points.back();
        for (double k = std::floor(arc.from / step) + 1;; ++k) {
            const bool last = !(k * step < arc.to);
            const double a1 = last ? arc.to : k * step;
            const PolygonCorner q = last ? end(arc.last, arc.to) : image_.pixel(disc_.point(arc.curve, a1));
            refine(arc.curve, a0, a1, p, q, 0, points);
            if (last)
                break;
            a0 = a1;
            p = q;
        }
        return points;
    }

private:
    // Whether the stretch from p to q, its middle m straying d, may come near the area.
    bool nearArea(const PolygonCorner& p, const PolygonCorner& q, const PolygonCorner& m, double d) const
    {
        const double margin = 2 * d + 2;
        const double left = std::min({p.x, q.x, m.x}) - margin, right = std::max({p.x, q.x, m.x}) + margin;
        const double top = std::min({p.y, q.y, m.y}) - margin, bottom = std::max({p.y, q.y, m.y}) + margin;
        return right >= area_.left - 0.5 && left <= area_.right - 0.5 && bottom >= area_.top - 0.5 &&
               top <= area_.bottom - 0.5;
    }

    void refine(int curve, double a0, double a1, const PolygonCorner& p, const PolygonCorner& q, int depth,
                PolygonRing& out) const
    {
        const double middle = (a0 + a1) / 2;
        const PolygonCorner m = image_.pixel(disc_.point(curve, middle));
        const double dx = q.x - p.x, dy = q.y - p.y, l2 = dx * dx + dy * dy;
        const double t = l2 > 0 ? std::clamp(((m.x - p.x) * dx + (m.y - p.y) * dy) / l2, 0.0, 1.0) : 0;
        const double stray = std::hypot(m.x - p.x - t * dx, m.y - p.y - t * dy);
        if (stray > tolerance && depth < deepest && budget_ > 0 && nearArea(p, q, m, stray)) {
            --budget_;
            refine(curve, a0, middle, p, m, depth + 1, out);
            refine(curve, middle, a1, m, q, depth + 1, out);
            return;
        }
        out.push_back(q);
    }

    const CutDisc& disc_;
    const BoxImage& image_;
    PixelArea area_;
    std::size_t& budget_;
};

// Closes the arcs into rings, corner to corner.
std::vector<PolygonRing> closeRings(const CutDisc& disc, const std::vector<PolygonRing>& traced)
{
    const auto& arcs = disc.arcs();
    std::vector<PolygonRing> rings;
    std::multimap<int, std::size_t> atCorner;
    for (std::size_t i = 0; i < arcs.size(); ++i)
        if (arcs[i].first >= 0) {
            atCorner.insert({arcs[i].first, i});
            atCorner.insert({arcs[i].last, i});
        }
    std::vector<bool> used(arcs.size(), false);
    for (std::size_t start = 0; start < arcs.size(); ++start) {
        if (used[start])
            continue;
        used[start] = true;
        PolygonRing ring = traced[start];
        if (arcs[start].first >= 0) {
            int corner = arcs[start].last;
            while (corner != arcs[start].first) {
                std::size_t next = arcs.size();
                for (auto [it, end] = atCorner.equal_range(corner); it != end; ++it)
                    if (!used[it->second])
                        next = it->second;
                if (next == arcs.size())
                    break;
                used[next] = true;
                const PolygonRing& t = traced[next];
                if (arcs[next].first == corner) {
                    ring.insert(ring.end(), t.begin() + 1, t.end());
                    corner = arcs[next].last;
                } else {
                    ring.insert(ring.end(), t.rbegin() + 1, t.rend());
                    corner = arcs[next].first;
                }
            }
        }
        if (ring.size() > 1 && ring.front().x == ring.back().x && ring.front().y == ring.back().y)
            ring.pop_back();
        rings.push_back(std::move(ring));
    }
    return rings;
}

} // namespace

std::vector<DiscPart> discParts(const ProgramRecords& records, const ApparentBody& body, double s)
{
    std::vector<DiscPart> parts;
    if (!(s > 0) || !std::isfinite(s))
        return parts;
    const PointPipeline pipeline(records);
    const Lift lift(pipeline);
    const DirectionVector centre = normalised(body.base);
    const double S = records.userProjection.chartScale;
    if (!(S > 0) || !std::isfinite(S) || !(length(centre) > 0))
        return parts;
    const Projection& projection = pipeline.projection();
    const SkyFrames& sky = records.drawn.sky;
    std::vector<Cap> shared;
    if (pipeline.chartMode() == skyChartMode && !pipeline.dualBox()) {
        // The horizon's cut: a circle of constant z among the true directions and the drawn.
        const double limit = -sky.horizonDipSine - double(records.chartOptions.underHorizonDepth);
        if (limit > -1) {
            double below = -1, above = 1;
            for (int i = 0; i < 64; ++i) {
                const double z = (below + above) / 2;
                (pipeline.refract({std::sqrt(1 - z * z), 0, z})[2] < limit ? below : above) = z;
            }
            const double h = lift.drawnZ(above);
            shared.push_back({{0, 0, 1}, h, std::sqrt(std::max(0.0, 1 - h * h))});
        }
    }
    std::size_t budget = mostPoints;
    for (int box = 0; box <= (pipeline.dualBox() ? 1 : 0); ++box) {
        BoxImage image(records, pipeline, box);
        std::vector<Cap> caps = shared;
        const DirectionVector forward = image.undisplay({0, 0, 1});
        if (pipeline.dualBox())
            caps.push_back({forward, 0, 1});
        if (const double shown = projection.shownAngle(); shown < pi)
            caps.push_back({forward, std::cos(shown), std::sin(shown)});
        // A disc that reaches a tear is drawn as the two parts on either side of it.
        std::vector<std::pair<std::vector<Cap>, double>> sides{{caps, 0}};
        const DirectionVector seam = projection.seamNormal();
        if (length(seam) > 0 && projection.tearDistance(image.display(lift.drawn(centre))) < 2 * s + 1E-9) {
            const DirectionVector across = image.undisplay(seam);
            sides.assign(2, {caps, 1});
            sides[0].first.push_back({across, 0, 1});
            sides[1].first.push_back({scaled(across, -1), 0, 1});
            sides[1].second = -1;
        }
        const PixelArea area = boxArea(pipeline.boxes(), box);
        for (const auto& [side, sign] : sides) {
            image.keepTo(sign);
            const CutDisc disc(lift, centre, s, side);
            if (disc.arcs().empty())
                continue;
            const Tracer tracer(disc, image, area, budget);
            std::vector<PolygonRing> traced;
            DiscPart part;
            part.box = box;
            for (const CutDisc::Arc& arc : disc.arcs()) {
                traced.push_back(tracer.trace(arc));
                if (arc.curve == 0)
                    part.limb.push_back(traced.back());
            }
            part.rings = closeRings(disc, traced);
            part.left = part.top = HUGE_VAL;
            part.right = part.bottom = -HUGE_VAL;
            for (const PolygonRing& ring : part.rings)
                for (const PolygonCorner& p : ring) {
                    part.left = std::min(part.left, p.x), part.right = std::max(part.right, p.x);
                    part.top = std::min(part.top, p.y), part.bottom = std::max(part.bottom, p.y);
                }
            parts.push_back(std::move(part));
        }
    }
    return parts;
}

} // namespace nivora
