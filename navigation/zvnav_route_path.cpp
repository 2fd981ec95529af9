// The flown path of a route: lines and turn arcs through the segments, cut short where the turn
// onto the next segment begins; the point at a distance along it.
#include "navigation/zvnavigation.h"

#include "foundation/zvgeo.h"
#include "foundation/zvmath.h"
#include "navigation/zvnav_geometry.h"

#include <cmath>

using namespace zvnav_geometry;

namespace
{
constexpr float64 kStartRadius = 0.1;  // map units
constexpr float64 kMinimumTurnSpeed = 72.02222222222223;  // 140 kt
// BuildPath multiplies this by the squared turn speed and divides by metres per map unit, so the
// radius grows with the square of speed.
constexpr float64 kTurnRadiusFactor = 0.32123016036896307;  // metres per (m/s) squared
constexpr float64 kCaptureFactor = 1.7320520231213874;
// Map row whose scale turns the radius when the route has no owner: the equator.
constexpr float64 kEquatorRow = 32768;

zvnav_route_path_element Line(const zvvector2d& from, const zvvector2d& to, zvnav_route_segment* owner)
{
    zvnav_route_path_element element;
    element.StartPoint = from;
    element.EndPoint = to;
    element.Centre = to;
    element.Segment = owner;
    return element;
}

zvnav_route_path_element Arc(const zvvector2d& from, const zvvector2d& to, const zvvector2d& centre, bool clockwise,
                             zvnav_route_segment* owner)
{
    zvnav_route_path_element element;
    element.StartPoint = from;
    element.EndPoint = to;
    element.Centre = centre;
    element.IsArc = 1;
    element.Clockwise = clockwise ? 1 : 0;
    element.Segment = owner;
    return element;
}

float64 AngleAbout(const zvvector2d& centre, const zvvector2d& point)
{
    return zvmath::Atan2Positive(point.x - centre.x, point.y - centre.y);
}

// Where the line from a (outside) to b (inside) enters the circle about centre.
zvvector2d CircleEntry(const zvvector2d& a, const zvvector2d& b, const zvvector2d& centre, float64 radius)
{
    // Solves |a + t(b - a) - centre|² = radius² and takes the smaller root, the entry: with a =
    // (0, 0), b = (10, 0), centre (10, 0) and radius 3, t = 0.7 gives (7, 0). A missing line has
    // its discriminant clamped to 0, giving the point nearest the centre.
    const zvvector2d d = Sub(b, a);
    const zvvector2d f = Sub(a, centre);
    const float64 qa = Dot(d, d);
    const float64 qb = 2 * Dot(f, d);
    const float64 qc = Dot(f, f) - radius * radius;
    const float64 root = std::sqrt(std::max(qb * qb - 4 * qa * qc, 0.0));
    return Along(a, d, (-qb - root) / (2 * qa));
}
}  // namespace

// ---- path elements ------------------------------------------------------------------------------

float64 zvnav_route_path_element::SweptAngle() const
{
    const float64 start = AngleAbout(Centre, StartPoint);
    const float64 end = AngleAbout(Centre, EndPoint);
    // With start 1.0 and end 0.5, a clockwise arc sweeps 0.5 and a counter-clockwise one 2π - 0.5;
    // equal angles give 0, never a full circle.
    const float64 swept = Clockwise ? start - end : end - start;
    return swept < 0 ? swept + zvmath::kTwoPi : swept;
}

bool zvnav_route_path_element::IsWithinArc(const zvvector2d& point) const
{
    const zvvector2d to_point = Sub(point, Centre);
    const float64 sense = Clockwise ? -1.0 : 1.0;
    // Each cross product, signed by the arc's sense, tells whether the point is past the start and
    // not past the end; a span under half a turn needs both, a larger span only one.
    const bool after_start = sense * Cross(Sub(StartPoint, Centre), to_point) >= 0;
    const bool before_end = sense * Cross(to_point, Sub(EndPoint, Centre)) >= 0;
    if (SweptAngle() < zvmath::kTwoPi / 2)
        return after_start && before_end;
    return after_start || before_end;
}

zvvector2d zvnav_route_path_element::EndDirection(const zvvector2d& otherwise) const
{
    if (IsArc)
    {
        const zvvector2d radial = Unit(Sub(EndPoint, Centre));
        return Clockwise ? Right(radial) : Left(radial);
    }
    const zvvector2d along = Sub(EndPoint, StartPoint);
    return zvnav_geometry::Length(along) > 0 ? Unit(along) : otherwise;
}

// ---- turn geometry of one segment ---------------------------------------------------------------

void zvnav_route_segment::BuildPathElements(zvslist<zvnav_route_path_element>& elements, zvvector2d& point,
                                            const zvvector2d& direction, float64 radius,
                                            zvnav_route_segment* previous)
{
    // Only track segments add elements; other kinds leave point and the list unchanged.
    if (!(Kind == zvstring("track")))
        return;
    const zvvector2d& d = direction;
    const zvvector2d& s = Direction;
    const float64 r = radius;
    // Parts of a turn that begin on the previous segment are its own; the first has none before it.
    zvnav_route_segment* before = previous ? previous : this;
    // With unit directions, a dot above 0.99 means nearly straight on: no turn is built, and only
    // the run to Location below can follow.
    if (!(Dot(d, s) > 0.99))
    {
        const float64 cross = Cross(d, s);
        const bool left = cross > 0;
        // Towards the turn and away from it.
        const auto inward = [left](const zvvector2d& v) { return left ? Left(v) : Right(v); };
        const auto outward = [left](const zvvector2d& v) { return left ? Right(v) : Left(v); };
        const zvvector2d c = Along(point, inward(d), r);
        // q is the turn centre's offset from the track, positive on the inside of the turn; the
        // cases below compare it with r.
        const float64 q = Dot(Sub(c, Location), inward(s));
        // A reversal has no bisector: half-way through it the flight runs across.
        zvvector2d b = Unit(Add(d, s));
        if (zvnav_geometry::Length(b) == 0)
            b = inward(d);
        const auto halfway = [&](const zvvector2d& x) { return Along(x, outward(b), r); };
        const auto on_track = [&](const zvvector2d& x) { return Along(x, outward(s), r); };
        // The circle is clear of the track, so the flight goes straight first: run is the distance
        // along d over which the centre's offset changes by q - r at rate |cross|, so a
        // right-angle turn with q = 5r runs 4r.
        if (q > 1.01 * r && cross != 0)
        {
            const float64 run = (q - r) / std::fabs(cross);
            const zvvector2d p1 = Along(point, d, run);
            const zvvector2d c1 = Along(c, d, run);
            const zvvector2d middle = halfway(c1);
            const zvvector2d end = on_track(c1);
            // The turn is split at the bisector: the first half belongs to before and the second
            // to this segment.
            elements.Append(Line(point, p1, before));
            elements.Append(Arc(p1, middle, c1, !left, before));
            elements.Append(Arc(middle, end, c1, !left, this));
            point = end;
        }
        else if (q >= 0.99 * r)
        {
            // Within 1% of r the circle already touches the track, so the turn starts at point.
            const zvvector2d middle = halfway(c);
            const zvvector2d end = on_track(c);
            elements.Append(Arc(point, middle, c, !left, before));
            elements.Append(Arc(middle, end, c, !left, this));
            point = end;
        }
        else if (q >= -r)
        {
            // An S-turn: a second circle of the same radius touches the first and the track.
            const zvvector2d c2 =
                Along(Along(c, s, std::sqrt(std::max(4 * r * r - (q + r) * (q + r), 0.0))), outward(s), q + r);
            const zvvector2d middle = Scale(Add(c, c2), 0.5);
            const zvvector2d end = Along(c2, inward(s), r);
            elements.Append(Arc(point, middle, c, !left, this));
            elements.Append(Arc(middle, end, c2, left, this));
            point = end;
        }
        else
        {
            // Turn until heading straight at the track, run to R from it, turn onto it.
            const zvvector2d e1 = Along(c, s, r);
            const zvvector2d e2 = Along(e1, inward(s), -q - r);
            const zvvector2d c2 = Along(e2, s, r);
            const zvvector2d end = Along(c2, inward(s), r);
            elements.Append(Arc(point, e1, c, !left, this));
            elements.Append(Line(e1, e2, this));
            elements.Append(Arc(e2, end, c2, left, this));
            point = end;
        }
    }
    // The closing line is added only when point is not already past Location along the track; a
    // turn that overshoots the end is left as it is.
    if (Dot(Sub(point, Location), s) <= 0)
    {
        elements.Append(Line(point, Location, this));
        point = Location;
    }
}

bool zvnav_route_segment::FindCapturePoint(const zvnav_route_path_element& element, float64 radius,
                                           zvvector2d& point) const
{
    if (!(Kind == zvstring("track")))
        return false;
    const zvvector2d& s = Direction;
    const float64 r = radius;
    if (!element.IsArc)
    {
        const zvvector2d a = element.StartPoint;
        const float64 l = Distance(element.EndPoint, a);
        const zvvector2d u = Unit(Sub(element.EndPoint, a));
        const float64 across = Cross(u, s);
        // A line parallel to the track never meets the shifted track.
        if (across == 0)
            return false;
        // x is how far from the track a turn of radius r, starting along u, ends tangent to it: r
        // for a right-angle line, near 0 for a line nearly along the track. The track is shifted
        // by x towards the line's start.
        const float64 x = (1 - Dot(s, u)) * r;
        const bool a_on_left = Dot(Sub(a, Location), Left(s)) > 0;
        const zvvector2d shifted = Along(Location, a_on_left ? Left(s) : Right(s), x);
        // k is the distance along the line to the shifted track; a crossing at or behind the start
        // is taken 1% in, and one past the end gives no capture.
        const float64 k = Cross(Sub(shifted, a), s) / across;
        if (k <= 0)
            point = Along(a, u, 0.01 * l);
        else if (k < l)
            point = Along(a, u, k);
        else
            return false;
        return true;
    }
    const zvvector2d m = element.Centre;
    const float64 ra = Distance(element.StartPoint, m);
    const float64 l = Dot(Sub(m, Location), Left(s));
    // A clockwise arc meets circles R left of the track, a counter-clockwise one circles R right.
    const float64 lateral = element.Clockwise ? l - r : l + r;
    // A capture circle touches the arc's circle from outside, so its centre is ra + r from m and
    // lateral right of the track; g is the squared along-track offset meeting both, and none
    // exists unless g is positive.
    const float64 g = (ra + r) * (ra + r) - lateral * lateral;
    if (!(g > 0))
        return false;
    // The forward solution is tried first; the touching point lies ra/(ra + r) of the way from m
    // to q and must be on the arc's span and no more than r/2 behind From.
    for (const float64 along : {std::sqrt(g), -std::sqrt(g)})
    {
        const zvvector2d q = Along(Along(m, s, along), Right(s), lateral);
        const zvvector2d candidate = Along(m, Sub(q, m), ra / (ra + r));
        if (Dot(Sub(candidate, From), s) > -r / 2 && element.IsWithinArc(candidate))
        {
            point = candidate;
            return true;
        }
    }
    return false;
}

// ---- the path -----------------------------------------------------------------------------------

void zvnav_route::BuildPath()
{
    Path.Clear();
    PathLength = 0;
    if (Segments.count == 0)
        return;
    zvvector2d point = Segments[0].Location;
    zvvector2d direction = Segments[0].Direction;
    float64 radius = kStartRadius;
    // Metres per map unit are taken once, at the owner's map row or at the equator without an
    // owner, and are used for every radius.
    const float64 metres_per_unit = zvgeo::MapUnitLength(Owner ? Owner->map_position.y : kEquatorRow);
    zvnav_route_segment* previous = nullptr;
    for (int64 i = 0; i < Segments.count; ++i)
    {
        zvnav_route_segment& segment = Segments[i];
        SegmentPath.Clear();
        // radius still holds the previous segment's value, so the turn onto segment i uses segment
        // i - 1's speed, and the first turn uses kStartRadius.
        segment.BuildPathElements(SegmentPath, point, direction, radius, previous);

        // Speed grows with planned altitude, doubling at 15000: PlannedSpeed 100 at
        // PlannedAltitude 15000 gives v = 200, and v never falls below kMinimumTurnSpeed. The
        // radius in map units is clamped to [0.1, 1000].
        const float64 v = std::max(segment.PlannedSpeed * (1 + segment.PlannedAltitude / 15000), kMinimumTurnSpeed);
        radius = std::clamp(v * v * kTurnRadiusFactor / metres_per_unit, 0.1, 1000.0);
        const float64 h = radius * kCaptureFactor;
        const zvnav_route_segment* next = i + 1 < Segments.count ? &Segments[i + 1] : nullptr;
        const bool capture = next && segment.Mode == zvstring("capture");
        for (zvnav_route_path_element element : SegmentPath)
        {
            element.VerticalMode = segment.VerticalMode;
            bool captured = false;
            if (capture)
            {
                zvnav_route_path_element probe = element;
                // A line crossing into the circle of size h about the segment end is probed only
                // from its entry point, so the capture search starts within h.
                if (!probe.IsArc && Distance(probe.StartPoint, segment.Location) > h &&
                    Distance(probe.EndPoint, segment.Location) < h)
                    probe.StartPoint = CircleEntry(probe.StartPoint, probe.EndPoint, segment.Location, h);
                zvvector2d at;
                // A capture point farther than 1.01 h from the segment end is ignored, and the
                // element is kept whole.
                if (next->FindCapturePoint(probe, radius, at) && Distance(at, segment.Location) <= 1.01 * h)
                {
                    element.EndPoint = at;
                    if (!element.IsArc)
                        element.Centre = at;
                    element.Captured = 1;
                    captured = true;
                }
            }
            Path.Append(element);
            point = element.EndPoint;
            direction = element.EndDirection(direction);
            // After a capture, the rest of this segment's elements are dropped, and the next
            // segment starts at the capture point in the element's end direction.
            if (captured)
                break;
        }
        // The path keeps pointers into Segments, so they stay valid only while Segments keeps its
        // storage.
        previous = &segment;
    }
    SegmentPath.Clear();

    for (zvnav_route_path_element& element : Path)
    {
        // An arc's length is its swept angle × radius in map units × metres per unit at the row of
        // its centre; a line's is the great-circle distance between its ends.
        if (element.IsArc)
            element.Length = element.SweptAngle() * Distance(element.StartPoint, element.Centre) *
                             zvgeo::MapUnitLength(element.Centre.y);
        else
            element.Length = GreatCircleDistance(element.StartPoint, element.EndPoint);
        PathLength += element.Length;
    }
}

void zvnav_route::GetPathPointAtDistance(float64 distance, zvvector2d& out) const
{
    // a is the target's distance before the path's end, and elements are summed from the end until
    // they pass it: a last element of 200 with RemainingDistance 250 and distance 100 gives a =
    // 150 and f = 0.25.
    const float64 a = std::max(RemainingDistance - distance, 0.0);
    float64 sum = 0;
    for (int64 i = Path.count - 1; i >= 0; --i)
    {
        const zvnav_route_path_element& element = Path[i];
        sum += element.Length;
        if (!(a < sum))
            continue;
        const float64 f = element.Length > 0 ? (sum - a) / element.Length : 0.0;
        if (!element.IsArc)
        {
            out = Along(element.StartPoint, Sub(element.EndPoint, element.StartPoint), f);
            return;
        }
        const float64 start = AngleAbout(element.Centre, element.StartPoint);
        const float64 angle = start + (element.Clockwise ? -1.0 : 1.0) * f * element.SweptAngle();
        const float64 r = Distance(element.StartPoint, element.Centre);
        out = {element.Centre.x + r * std::cos(angle), element.Centre.y + r * std::sin(angle)};
        return;
    }
    out = {0, 0};
}
