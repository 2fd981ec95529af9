#pragma once
// The spherical earth: earth-centred positions, local east-north-up frames, the 16-bit map
// projection and the global frame that converts between local and global coordinates.
#include "foundation/zvmath_types.h"

// Earth-centred axes: z to the north pole, x to latitude 0 / longitude 0, y to longitude 90 east.
// Angles are radians; map coordinates run 0..65536 with (32768, 32768) at latitude 0, longitude 0.
class zvgeo
{
public:
    static constexpr float64 kEarthRadius = 6371005.0;

    // Map units per radian of longitude: 65536 / (2 pi).
    static constexpr float64 kMapUnitsPerRadian = 10430.378350470453;
    // Latitude compression k of the map's tangent stretch.
    static constexpr float64 kMapLatitudeFactor = 0.7420192964070961;
    // 2 tan(k pi / 2): the stretched latitude range over the whole map.
    static constexpr float64 kMapLatitudeSpan = 4.6622447408288;
    // 65536 / kMapLatitudeSpan.
    static constexpr float64 kMapUnitsPerLatitudeSpan = 14056.748120938362;
    // 1 / k.
    static constexpr float64 kMapInverseLatitudeFactor = 1.3476738473541896;
    // Metres of one map unit along the equator: 2 pi R / 65536.
    static constexpr float64 kMapUnitLengthAtEquator = 610.81245434521;

    // The global frame: rotation G and origin o. Constant for the whole run (identity and zero).
    static const zvmatrix3d& GlobalRotation();
    static const zvvector3d& GlobalOrigin();

    // Height above the sphere.
    static float64 Altitude(const zvvector3d& p);
    // The point of the sphere straight below (or above) p.
    static zvvector3d ProjectToSurface(const zvvector3d& p);
    // Unit vectors of the local horizontal plane; undefined on the polar axis.
    static zvvector3d EastVector(const zvvector3d& p);
    static zvvector3d NorthVector(const zvvector3d& p);
    // Columns east, north, up.
    static zvmatrix3d LocalFrame(const zvvector3d& p);
    // Angle of direction d in the horizontal plane at p, from east towards north, in [0, 2 pi).
    static float64 DirectionAngle(const zvvector3d& p, const zvvector3d& d);

    static zvvector3d LonLatToPosition(float64 longitude, float64 latitude);
    // Position at altitude h above the map point.
    static zvvector3d MapToPosition(const zvvector2d& m, float64 h);
    // Longitude in (-pi, pi], so x lies in (0, 65536].
    static zvvector2d PositionToMap(const zvvector3d& p);
    // The longitude is not wrapped.
    static zvvector2d LonLatToMap(float64 longitude, float64 latitude);
    // Its inverse: (longitude, latitude) in radians of a map point.
    static zvvector2d MapToLonLat(const zvvector2d& map);
    // Ground length in metres of one map unit in x on the map row y.
    static float64 MapUnitLength(float64 map_y);

    // G v and G^T v.
    static zvvector3d RotateToGlobal(const zvvector3d& v);
    static zvvector3d RotateToLocal(const zvvector3d& v);
    // G M and G^T M.
    static zvmatrix3d RotateMatrixToGlobal(const zvmatrix3d& m);
    static zvmatrix3d RotateMatrixToLocal(const zvmatrix3d& m);
    static zvquaterniond RotateQuaternionToGlobal(const zvquaterniond& q);
    // G p + o and G^T (p - o).
    static zvvector3d LocalToGlobal(const zvvector3d& p);
    static zvvector3d GlobalToLocal(const zvvector3d& p);
};
