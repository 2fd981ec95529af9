/*
 * Converts between earth-centred positions on a sphere of radius kEarthRadius, longitude and
 * latitude, and 0..65536 map coordinates, and builds local east-north-up frames at a position.
 * Helpers in the anonymous namespace do the vector algebra and the sphere and map formulas, and
 * the public members combine them. The global-frame conversions all go through kGlobalRotation and
 * kGlobalOrigin, which are identity and zero, so for finite input they give back the same
 * coordinates.
 */
#include "foundation/zvgeo.h"

#include <cmath>

#include "foundation/zvmath.h"

namespace
{
// Nothing changes the global frame; it exists so that callers keep local and global apart.
constexpr zvmatrix3d kGlobalRotation = zvmatrix3d::Identity();
constexpr zvvector3d kGlobalOrigin{};

float64 Length(const zvvector3d& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

float64 Dot(const zvvector3d& a, const zvvector3d& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

zvvector3d Cross(const zvvector3d& a, const zvvector3d& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

zvvector3d Multiply(const zvmatrix3d& m, const zvvector3d& v)
{
    return {m(0, 0) * v.x + m(0, 1) * v.y + m(0, 2) * v.z,
            m(1, 0) * v.x + m(1, 1) * v.y + m(1, 2) * v.z,
            m(2, 0) * v.x + m(2, 1) * v.y + m(2, 2) * v.z};
}

// Computes m^T v without building the transpose; for a rotation this undoes Multiply.
zvvector3d MultiplyTransposed(const zvmatrix3d& m, const zvvector3d& v)
{
    return {m(0, 0) * v.x + m(1, 0) * v.y + m(2, 0) * v.z,
            m(0, 1) * v.x + m(1, 1) * v.y + m(2, 1) * v.z,
            m(0, 2) * v.x + m(1, 2) * v.y + m(2, 2) * v.z};
}

zvmatrix3d Transposed(const zvmatrix3d& m)
{
    zvmatrix3d t;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            t(row, column) = m(column, row);
    return t;
}

// x points to longitude 0 on the equator and z to the pole, e.g. longitude pi/2, latitude 0 gives
// (0, radius, 0).
zvvector3d PointOnSphere(float64 radius, float64 longitude, float64 latitude)
{
    const float64 cos_lat = std::cos(latitude);
    return {radius * (cos_lat * std::cos(longitude)), radius * (cos_lat * std::sin(longitude)),
            radius * std::sin(latitude)};
}

float64 MapXToLongitude(float64 x)
{
    // x 0 gives -pi, 32768 gives 0 and 65536 gives pi; same result as (x - 32768) /
    // kMapUnitsPerRadian.
    return (x / 65536.0 - 0.5) * zvmath::kTwoPi;
}

float64 MapYToLatitude(float64 y)
{
    // Maps y to t in [-span/2, span/2] and undoes the tangent stretch. At y 65536, t = tan(k
    // pi/2), atan gives k pi/2 and times 1/k gives pi/2, so the map edges are the poles.
    return std::atan((y / 65536.0 - 0.5) * zvgeo::kMapLatitudeSpan) * zvgeo::kMapInverseLatitudeFactor;
}
}  // namespace

const zvmatrix3d& zvgeo::GlobalRotation()
{
    return kGlobalRotation;
}

const zvvector3d& zvgeo::GlobalOrigin()
{
    return kGlobalOrigin;
}

float64 zvgeo::Altitude(const zvvector3d& p)
{
    // Negative inside the sphere; the origin gives -kEarthRadius.
    return Length(p) - kEarthRadius;
}

zvvector3d zvgeo::ProjectToSurface(const zvvector3d& p)
{
    const float64 length = Length(p);
    const float64 excess = length - kEarthRadius;
    // Moves p by its excess along its own direction, i.e. scales it to length R: p = (2R, 0, 0)
    // gives excess R and x = 2R - R. p must not be the origin, since length divides.
    return {p.x - p.x / length * excess, p.y - p.y / length * excess, p.z - p.z / length * excess};
}

zvvector3d zvgeo::EastVector(const zvvector3d& p)
{
    const float64 horizontal = std::sqrt(p.x * p.x + p.y * p.y);
    // Unit (0, 0, 1) x p in the horizontal plane. p = (R, 0, 0) gives (0, 1, 0); on the polar axis
    // horizontal is 0.
    return {-p.y / horizontal, p.x / horizontal, 0.0};
}

zvvector3d zvgeo::NorthVector(const zvvector3d& p)
{
    // |p|^2 z minus (p.z) p: the z axis with its part along p removed. p = (R, 0, 0) gives (0, 0,
    // R^2), normalised to (0, 0, 1).
    return zvmath::Normalize3({-p.x * p.z, -p.y * p.z, p.x * p.x + p.y * p.y});
}

zvmatrix3d zvgeo::LocalFrame(const zvvector3d& p)
{
    const zvvector3d east = EastVector(p);
    const zvvector3d up = zvmath::Normalize3(p);
    // Taken as up x east so the three columns are orthonormal and right-handed (east x north =
    // up); at (R, 0, 0) this is (0, 0, 1), same as NorthVector.
    const zvvector3d north = zvmath::Normalize3(Cross(up, east));
    zvmatrix3d frame;
    const zvvector3d columns[3] = {east, north, up};
    for (int column = 0; column < 3; ++column)
    {
        frame(0, column) = columns[column].x;
        frame(1, column) = columns[column].y;
        frame(2, column) = columns[column].z;
    }
    return frame;
}

float64 zvgeo::DirectionAngle(const zvvector3d& p, const zvvector3d& d)
{
    // Uses only the components of d along east and north; a vertical part of d is ignored. The two
    // checks then shift the result by one turn into [0, 2 pi].
    float64 angle = zvmath::Atan2Positive(Dot(d, EastVector(p)), Dot(d, NorthVector(p)));
    if (angle < 0.0)
        angle += zvmath::kTwoPi;
    if (angle > zvmath::kTwoPi)
        angle -= zvmath::kTwoPi;
    return angle;
}

zvvector3d zvgeo::LonLatToPosition(float64 longitude, float64 latitude)
{
    return PointOnSphere(kEarthRadius, longitude, latitude);
}

zvvector3d zvgeo::MapToPosition(const zvvector2d& m, float64 h)
{
    return PointOnSphere(kEarthRadius + h, MapXToLongitude(m.x), MapYToLatitude(m.y));
}

zvvector2d zvgeo::PositionToMap(const zvvector3d& p)
{
    const zvvector3d u = zvmath::Normalize3(p);
    // u is unit, so asin gives latitude in [-pi/2, pi/2].
    const float64 latitude = std::asin(u.z);
    float64 longitude = zvmath::Atan2Positive(u.x, u.y);
    // Half-open (-pi, pi]: the antimeridian itself stays at the east edge of the map.
    if (longitude > zvmath::kPi)
        longitude -= zvmath::kTwoPi;
    return LonLatToMap(longitude, latitude);
}

zvvector2d zvgeo::LonLatToMap(float64 longitude, float64 latitude)
{
    // Longitude 0, latitude 0 gives (32768, 32768); latitude pi/2 gives tan(k pi/2) times
    // 65536/span = 32768 above centre, so y 65536.
    return {longitude * kMapUnitsPerRadian + 32768.0,
            std::tan(latitude * kMapLatitudeFactor) * kMapUnitsPerLatitudeSpan + 32768.0};
}

zvvector2d zvgeo::MapToLonLat(const zvvector2d& map)
{
    return {(map.x - 32768.0) / kMapUnitsPerRadian,
            std::atan((map.y - 32768.0) / kMapUnitsPerLatitudeSpan) / kMapLatitudeFactor};
}

float64 zvgeo::MapUnitLength(float64 map_y)
{
    // Circles of latitude shrink by cos(latitude): y 32768 gives about 610.8 m, and lengths fall
    // towards 0 at the map edges.
    return std::cos(MapYToLatitude(map_y)) * kMapUnitLengthAtEquator;
}

zvvector3d zvgeo::RotateToGlobal(const zvvector3d& v)
{
    return Multiply(kGlobalRotation, v);
}

zvvector3d zvgeo::RotateToLocal(const zvvector3d& v)
{
    return MultiplyTransposed(kGlobalRotation, v);
}

zvmatrix3d zvgeo::RotateMatrixToGlobal(const zvmatrix3d& m)
{
    zvmatrix3d result;
    zvmath::MultiplyMatrix3(kGlobalRotation, result, m);
    return result;
}

zvmatrix3d zvgeo::RotateMatrixToLocal(const zvmatrix3d& m)
{
    zvmatrix3d result;
    // Uses the transpose as the inverse, so the local direction undoes RotateMatrixToGlobal.
    zvmath::MultiplyMatrix3(Transposed(kGlobalRotation), result, m);
    return result;
}

zvquaterniond zvgeo::RotateQuaternionToGlobal(const zvquaterniond& q)
{
    // Goes through a matrix, so the quaternion returned is whatever MatrixToQuaternion gives,
    // possibly with the other sign.
    return zvmath::MatrixToQuaternion(RotateMatrixToGlobal(zvmath::QuaternionToMatrix(q)));
}

zvvector3d zvgeo::LocalToGlobal(const zvvector3d& p)
{
    const zvvector3d rotated = Multiply(kGlobalRotation, p);
    // Rotates first and then shifts; GlobalToLocal does the reverse, shift and then transposed
    // rotation, which is the exact inverse only because G is orthogonal.
    return {rotated.x + kGlobalOrigin.x, rotated.y + kGlobalOrigin.y, rotated.z + kGlobalOrigin.z};
}

zvvector3d zvgeo::GlobalToLocal(const zvvector3d& p)
{
    return MultiplyTransposed(kGlobalRotation, {p.x - kGlobalOrigin.x, p.y - kGlobalOrigin.y, p.z - kGlobalOrigin.z});
}
