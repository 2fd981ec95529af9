#pragma once
// The flight plan: file form (origin, destination, ways), the legs, segments and path computed
// from it, its guidance state and the accessors its readers build against. The way kinds are in
// zvnav_route_ways.h.
#include "foundation/zvpropertyinfo.h"

class zvnavigation;
struct zvnav_route_segment;
struct zvnav_route_path_element;

// One named point of the plan.
struct zvnav_route_leg
{
    ZV_DECLARE_RECORD_TYPE(zvnav_route_leg)
public:
    zvstring Identifier;
    uint64 Uid = 0;
    zvvector2d Location;
    zvvector2d Direction{1, 0};
    float64 NavaidFrequency = 0;
    uint64 NavaidUid = 0;
    float64 MinAltitude = 0;
    float64 MaxAltitude = 100000;
    float64 SpeedLimit = 1000;
    zvstring Kind;  // "start" or "track"
    float64 Distance = 0;
    int32 VerticalMode = 0;  // 1 climb (departure), -1 descent (approach)
    zvvector2d From;
    float64 DistanceToGo = 0;
    float64 PlannedAltitude = 0;
    float64 PlannedSpeed = 0;
    float64 PredictedTime = 0;  // UTC seconds of the day at which the leg is reached
    zvnav_route_leg* Previous = nullptr;

    // Appends the great-circle segments that lead from From to Location and numbers the whole
    // list by index.
    void MakeSegments(zvslist<zvnav_route_segment>& segments);
};

// One piece of great circle flown towards a leg.
struct zvnav_route_segment
{
    ZV_DECLARE_RECORD_TYPE(zvnav_route_segment)
public:
    zvnav_route_leg* Leg = nullptr;
    uint64 Uid = 0;
    zvvector2d Location;
    zvvector2d Direction;
    zvvector3d Position;
    zvvector3d PlaneNormal;
    zvvector2d From;
    float64 DistanceToGo = 0;  // along the route from the aircraft to this segment's end
    float64 Spare = 0;
    zvstring Kind;  // "start", "track" or "heading"
    zvstring Mode;  // "capture"
    int32 SpareMode = 0;
    int32 VerticalMode = 0;
    float64 NavaidFrequency = 0;
    uint64 NavaidUid = 0;
    float64 Length = 0;
    float64 MinAltitude = 0;
    float64 MaxAltitude = 0;
    float64 AltitudeFloor = 0;
    float64 AltitudeCeiling = 0;
    float64 SpeedLimit = 1000;
    float64 EntrySpeedLimit = 1000;
    float64 DescentLimitAltitude = 0;
    float64 DescentLimitDistance = 0;
    float64 SpeedTarget = 0;
    float64 SpeedTargetDistance = 0;
    float64 PlannedAltitude = 0;
    float64 PlannedSpeed = 0;
    uint64 SpareValues[3] = {};

    // Whether an aircraft at the earth-centred position, moving with velocity, captures this
    // segment; only "track" segments can be captured.
    bool IsInCaptureZone(const zvvector3d& position, const zvvector3d& velocity) const;
    // Appends the lines and turn arcs that lead from point (flying along direction) onto this
    // segment's track and to its end; point moves to the end of the last one. Parts of a turn
    // that begins on the previous segment belong to it.
    void BuildPathElements(zvslist<zvnav_route_path_element>& elements, zvvector2d& point,
                           const zvvector2d& direction, float64 radius, zvnav_route_segment* previous);
    // Where a turn of the given radius onto this segment's track begins on an element of the
    // segment before it; false when there is none.
    bool FindCapturePoint(const zvnav_route_path_element& element, float64 radius, zvvector2d& point) const;
};

// A straight piece or a turn arc of the flown path.
struct zvnav_route_path_element
{
    zvvector2d StartPoint;
    zvvector2d EndPoint;
    zvvector2d Centre;
    uint8 IsArc = 0;
    uint8 Clockwise = 0;  // the angle about the centre decreases from start to end
    zvnav_route_segment* Segment = nullptr;
    int32 Captured = 0;
    int32 VerticalMode = 0;
    float64 Length = 0;
    float64 EndAltitude = 0;
    float64 StartAltitude = 0;
    float64 Carried[2] = {};

    // Whether a point of the element's circle lies within its angular span.
    bool IsWithinArc(const zvvector2d& point) const;
    // Direction of travel at the end: along a line, tangent to an arc in its sense; the given
    // direction for a line of no length.
    zvvector2d EndDirection(const zvvector2d& otherwise) const;
    // Swept angle of an arc from its start to its end in its sense, in [0, 2 pi).
    float64 SweptAngle() const;
};
static_assert(sizeof(zvnav_route_path_element) == 14 * 8, "the path element is 14 eight-byte words");

// A point where the flight may join or leave a way, with what a leg made there takes over.
struct zvnav_route_connection
{
    zvvector2d Location;
    zvvector2d Course{1, 0};
    zvvector2d AllowedDirection{1, 0};
    float64 MinimumCosine = -1;  // -1 accepts every direction
    float64 ExtraCost = 0;
    float64 MinAltitude = 0;
    float64 MaxAltitude = 100000;
    float64 SpeedLimit = 1000;
    float64 NavaidFrequency = 0;
    uint64 NavaidUid = 0;
};

// One item of a route's plan; the kinds say which options they offer and which legs they make.
class zvnav_route_way
{
    ZV_DECLARE_TYPE(zvnav_route_way)
public:
    zvnav_route_way() = default;
    zvnav_route_way(const zvnav_route_way&) = default;
    zvnav_route_way& operator=(const zvnav_route_way& source);
    virtual ~zvnav_route_way();

    virtual bool IsApproach() const { return false; }
    virtual bool IsDeparture() const { return false; }
    virtual bool IsWaypoint() const { return false; }
    virtual bool IsDefault() const { return false; }
    // Appends this way's legs for the chosen entry and exit.
    virtual void MakeLegs(zvslist<zvnav_route_leg>& legs);
    // Rebuilds the option lists that the kind offers.
    virtual void BuildConnections() {}
    virtual void ComputeDistance() { Distance = 0; }

    // Copy-assigns an option list; the target's storage grows to exactly the source's count.
    static void AssignConnectionList(zvslist<zvnav_route_connection>& target,
                                     const zvslist<zvnav_route_connection>& source);

    zvstring Identifier;
    zvvector2d Location;
    uint64 Uid = 0;
    zvslist<zvnav_route_connection> EntryOptions;
    zvslist<zvnav_route_connection> ExitOptions;
    uint32 ChosenEntry = 0;
    uint32 ChosenExit = 0;
    float64 Distance = 0;

protected:
    // Metres on the ground at this way's location in map units.
    float64 ToMapUnits(float64 metres) const;
};

// The kind of the route's embedded origin and destination.
class zvnav_route_airport : public zvnav_route_way
{
    ZV_DECLARE_TYPE(zvnav_route_airport)
public:
    int32 Reserved = 0;  // carried with the way for the route's users
};

// The Ways list: polymorphic, created by type name (text) or id (binary), found by Identifier.
// The route does not own its ways, so reading the list again only forgets the old pointers.
class zvnav_route_way_list_property final : public zv2propertyinfo_list_base<zvnav_route_way*>
{
public:
    zvnav_route_way_list_property(const zvstring_literal& n, uint32 f, int32 o);
    zvstring GetTypeName() override;
    zvtypeinfo* GetValueType() override;
    zvstring GetElementName(void* element) override;
    zvtypeinfo* GetElementType(void* element) override;
    bool IsCompound() const override { return true; }
    void WriteText(zvstring& text, void* object) override;
    zvtyped_pointer FindElement(void* object, const zvstring& element_name) override;
    zvtyped_pointer AppendNamed(void* object, const zvstring& type_name, const zvstring& element_name) override;
    zvtyped_pointer AppendById(void* object, uint64 type_id) override;
    zvtyped_pointer AppendByTypeName(void* object, const zvstring& type_name) override;
    // A file that names the list again replaces its ways: the earlier ones are deleted.
    void DeleteElements(void* object) override;

private:
    zvtyped_pointer Appended(void* object, zvtyped_pointer made);
};

class zvnav_route
{
    ZV_DECLARE_RECORD_TYPE(zvnav_route)
public:
    static constexpr float64 kDefaultCruiseAltitude = 10668;
    static constexpr float64 kDefaultCruiseSpeed = 144;
    static constexpr float64 kDefaultTerminalSpeed = 72;
    static constexpr float64 kDefaultClimbGradient = 0.08229;
    static constexpr float64 kDefaultDescentGradient = 0.04937;

    zvnav_route() = default;
    zvnav_route(const zvnav_route& source) { CopyConstruct(source); }
    zvnav_route(zvnav_route&& source) noexcept { MoveConstruct(source); }
    zvnav_route& operator=(const zvnav_route& source) { return Assign(source); }
    // The ways are not deleted: their owner does that (DeleteWays).
    ~zvnav_route() = default;

    // Copies share the ways; legs, segments and path elements are re-pointed into the copy's own
    // lists, so a copy stays valid after its source is gone.
    zvnav_route& Assign(const zvnav_route& source);
    // Takes over every list (the source's become empty) and copies the rest.
    void MoveConstruct(zvnav_route& source);

    // For the owner of the ways: deletes the file's ways and the generated ones in ExpandedWays.
    void DeleteWays();

    zvslist<zvnav_route_leg>& GetLegs() { return Legs; }
    const zvslist<zvnav_route_leg>& GetLegs() const { return Legs; }
    zvslist<zvnav_route_path_element>& GetPath() { return Path; }
    const zvslist<zvnav_route_path_element>& GetPath() const { return Path; }
    zvstring GetOriginIdentifier() const { return Origin.Identifier; }
    zvstring GetDestinationIdentifier() const { return Destination.Identifier; }
    zvstring GetFirstLegName() const;
    zvstring GetLastLegName() const;
    void GetLastLegLocation(zvvector2d& out) const;
    void GetLastLegDirection(zvvector2d& out) const;
    float64 GetLastLegNavaidFrequency() const;
    void GetLastWayLocation(zvvector2d& out) const;
    // Never null: the direct segment stands in for a missing one.
    zvnav_route_segment* GetActiveSegment() { return ActiveSegment ? ActiveSegment : &DirectSegment; }
    zvnav_route_segment* GetGuidanceSegment() { return GuidanceSegment ? GuidanceSegment : &DirectSegment; }
    // Rebuilds legs, segments, path and profile from the ways; a route without an owner has no
    // pool of default ways and stays as it is.
    void Rebuild();
    // Gives the generated default ways of the last build back to the owner's pool.
    void ReleaseDefaultWays();
    // Lines and arcs through every segment, with their lengths and PathLength.
    void BuildPath();
    // Cruise altitude, tops of climb and descent, and every segment's bounds, targets and plan.
    void ComputeProfile();
    // Splits the path at the profile points and gives every element its altitudes.
    void SplitPath();
    // The map point at the given distance ahead of the remaining distance along the path; (0, 0)
    // on an empty path.
    void GetPathPointAtDistance(float64 distance, zvvector2d& out) const;
    // Time of day at which the guidance leg is reached.
    float64 GetActiveLegEta() const;
    // Magnetic course from the guidance leg's From to its Location, in [0, 2 pi].
    float64 GetActiveLegMagneticCourse() const;
    // Null when no segment guides.
    zvnav_route_segment* GetGuidanceSegmentPointer() const { return GuidanceSegment; }
    bool HasActiveSegment() const { return ActiveSegment != nullptr; }
    bool IsActiveSegmentUid(uint64 uid) const { return ActiveSegment && ActiveSegment->Uid == uid; }
    bool IsEmpty() const { return Ways.count == 0; }
    bool HasApproach() const;
    float64 GetGuidanceDistance() const { return GuidanceDistance; }
    float64 GetCruiseAltitude() const { return PlannedCruiseAltitude; }
    float64 GetCrossTrackDistance() const { return CrossTrackDistance; }
    // The leg that guidance leads to, read only while a segment is active.
    zvstring GetActiveLegName() const;
    void GetActiveLegLocation(zvvector2d& out) const;
    // The guidance leg's distance to go, active segment or not.
    float64 GetActiveLegDistance() const;

    zvnavigation* Owner = nullptr;
    zvnav_route_airport Origin;
    zvnav_route_airport Destination;
    zvslist<zvnav_route_way*> Ways;
    zvslist<zvnav_route_way*> ExpandedWays;
    zvslist<zvnav_route_leg> Legs;
    zvslist<zvnav_route_segment> Segments;
    zvslist<zvnav_route_path_element> Path;
    zvslist<zvnav_route_path_element> PathScratch;
    zvslist<zvnav_route_path_element> SegmentPath;
    zvnav_route_segment* ActiveSegment = nullptr;
    zvnav_route_segment* GuidanceSegment = nullptr;
    uint8 RebuildPending = 0;
    zvnav_route_segment DirectSegment;
    // Carried with the route; nothing here reads them.
    zvslist<zvvector2d> SparePoints;
    zvstring SpareText1;
    zvstring SpareText2;
    zvvector2d SparePair;
    float64 PlannedCruiseAltitude = 0;
    float64 TotalDistance = 0;
    float64 PathLength = 0;
    float64 RemainingDistance = 0;
    float64 GuidanceDistance = 0;
    float64 NominalDistance = 0;
    float64 TopOfClimbDistance = 0;
    float64 TopOfDescentDistance = 0;
    float64 CruiseAltitude = kDefaultCruiseAltitude;
    float64 CruiseSpeed = kDefaultCruiseSpeed;
    float64 TerminalSpeed = kDefaultTerminalSpeed;
    float64 ClimbGradient = kDefaultClimbGradient;
    float64 DescentGradient = kDefaultDescentGradient;
    // Guidance state that the route's user sets.
    float64 CrossTrackDistance = 0;

private:
    // Picks the cheapest allowed exit and entry pair between every two consecutive ways.
    void ChooseConnections();
    void BuildExpandedWays();
    template <typename R>
    void AssignLists(R&& source);
    // Applies repoint to every segment pointer of the path lists and the guidance state.
    template <typename F>
    void RepointSegments(F repoint);
    void CopyConstruct(const zvnav_route& source);
    void CopyValues(const zvnav_route& source);
    // Points every internal pointer that refers into the source's lists at the same index here.
    void Retarget(const zvnav_route& source);
    const zvnav_route_leg* GuidanceLeg() const;
};

// The root of a route file.
struct zvnavigation_config
{
    ZV_DECLARE_RECORD_TYPE(zvnavigation_config)
public:
    zvnav_route Route;
};
