/*
 * Registers the reflected properties of route legs, segments, ways, the route and its config, and
 * implements way copying, the polymorphic Ways list property and the route's copy, move and
 * read-only accessors. The Ways property creates way objects through the way type's factory, by
 * type name or by id, and appends them to the route's pointer list. It also finds ways by
 * Identifier and deletes them all when the list is read again. Copying a route copies every list,
 * then the plain values, and then Retarget points every reference into the source's Legs, Segments
 * or DirectSegment at the same place in the copy. Moving only re-points references to the source's
 * DirectSegment and clears the source's guidance pointers.
 */
#include "navigation/zvnav_route.h"

#include "foundation/zvgeo.h"

#include <utility>

// ---- legs, segments, ways -----------------------------------------------------------------------

namespace
{
// Only Location and Identifier of a leg are registered; its other fields get no property here.
void RegisterLeg(zvtypeinfo& t)
{
    zvproperties<zvnav_route_leg>(t)
        .Variable("Location", &zvnav_route_leg::Location)
        .Variable("Identifier", &zvnav_route_leg::Identifier);
}

void RegisterSegment(zvtypeinfo& t)
{
    zvproperties<zvnav_route_segment>(t)
        .Variable("Location", &zvnav_route_segment::Location)
        .Variable("Uid", &zvnav_route_segment::Uid);
}

void RegisterWay(zvtypeinfo& t)
{
    zvproperties<zvnav_route_way>(t)
        .Variable("Identifier", &zvnav_route_way::Identifier)
        .Variable("Location", &zvnav_route_way::Location)
        .Variable("Uid", &zvnav_route_way::Uid);
}

void RegisterRoute(zvtypeinfo& t)
{
    zvproperties<zvnav_route>(t)
        .Variable("Origin", &zvnav_route::Origin)
        .Variable("Destination", &zvnav_route::Destination);
    // Ways holds pointers, so it cannot use Variable: a custom list property is added at the
    // member's byte offset, and its constructor adds the polymorphic flag to the 0 given here.
    t.AddProperty(new zvnav_route_way_list_property("Ways", 0, zvoffset_of(&zvnav_route::Ways)));
}

void RegisterConfig(zvtypeinfo& t)
{
    zvproperties<zvnavigation_config>(t).Variable("Route", &zvnavigation_config::Route);
}
}  // namespace

// The way is registered as a root type and the airport as a type derived from it with no
// properties of its own, so Reserved is not reflected.
ZV_REGISTER_RECORD_TYPE(zvnav_route_leg, RegisterLeg)
ZV_REGISTER_RECORD_TYPE(zvnav_route_segment, RegisterSegment)
ZV_REGISTER_ROOT_TYPE(zvnav_route_way, RegisterWay)
ZV_REGISTER_TYPE(zvnav_route_airport, zvnav_route_way, zv_no_properties)
ZV_REGISTER_RECORD_TYPE(zvnav_route, RegisterRoute)
ZV_REGISTER_RECORD_TYPE(zvnavigation_config, RegisterConfig)

zvnav_route_way::~zvnav_route_way() = default;

// Self-assignment returns at once; otherwise every field is copied, the two option lists through
// AssignConnectionList.
zvnav_route_way& zvnav_route_way::operator=(const zvnav_route_way& source)
{
    if (this == &source)
        return *this;
    Identifier = source.Identifier;
    Location = source.Location;
    Uid = source.Uid;
    AssignConnectionList(EntryOptions, source.EntryOptions);
    AssignConnectionList(ExitOptions, source.ExitOptions);
    ChosenEntry = source.ChosenEntry;
    ChosenExit = source.ChosenExit;
    Distance = source.Distance;
    return *this;
}

void zvnav_route_way::MakeLegs(zvslist<zvnav_route_leg>&) {}

void zvnav_route_way::AssignConnectionList(zvslist<zvnav_route_connection>& target,
                                           const zvslist<zvnav_route_connection>& source)
{
    // The list's own assignment keeps the storage when it is large enough and otherwise
    // reallocates exactly the source's count.
    target = source;
}

// Divides by the length of one map unit at this way's map row, Location.y; if that length were 2
// metres, 100 metres would give 50 map units.
float64 zvnav_route_way::ToMapUnits(float64 metres) const
{
    return metres / zvgeo::MapUnitLength(Location.y);
}

// ---- the Ways list property ---------------------------------------------------------------------

zvnav_route_way_list_property::zvnav_route_way_list_property(const zvstring_literal& n, uint32 f, int32 o)
    : zv2propertyinfo_list_base<zvnav_route_way*>(n, f | zv2propertyinfo::kPolymorphic, o)
{
}

zvstring zvnav_route_way_list_property::GetTypeName()
{
    return zvtype_name(zvnav_route_way::StaticTypeInfo(), "pointer_list_");
}

zvtypeinfo* zvnav_route_way_list_property::GetValueType()
{
    return zvnav_route_way::StaticTypeInfo();
}

zvstring zvnav_route_way_list_property::GetElementName(void* element)
{
    return static_cast<zvnav_route_way*>(element)->Identifier;
}

zvtypeinfo* zvnav_route_way_list_property::GetElementType(void* element)
{
    return static_cast<zvnav_route_way*>(element)->GetTypeInfo();
}

void zvnav_route_way_list_property::WriteText(zvstring& text, void* object)
{
    WriteNoConversionPerElement(text, List(object).count);
}

zvtyped_pointer zvnav_route_way_list_property::FindElement(void* object, const zvstring& element_name)
{
    // An empty name finds nothing, even a way whose Identifier is empty; null entries are skipped,
    // and the first matching way wins when names repeat.
    if (element_name.IsEmpty())
        return {};
    for (zvnav_route_way* way : List(object))
        if (way && way->Identifier == element_name)
            return {way->GetTypeInfo(), way};
    return {};
}

zvtyped_pointer zvnav_route_way_list_property::AppendNamed(void* object, const zvstring& type_name,
                                                           const zvstring& element_name)
{
    // When the factory yields no object, Appended leaves the list unchanged and the empty result
    // skips the naming.
    const zvtyped_pointer made = Appended(object, zvnav_route_way::StaticTypeInfo()->CreateObjectByName(type_name));
    if (made.object)
        static_cast<zvnav_route_way*>(made.object)->Identifier = element_name;
    return made;
}

zvtyped_pointer zvnav_route_way_list_property::AppendById(void* object, uint64 type_id)
{
    return Appended(object, zvnav_route_way::StaticTypeInfo()->CreateObjectById(type_id));
}

zvtyped_pointer zvnav_route_way_list_property::AppendByTypeName(void* object, const zvstring& type_name)
{
    return Appended(object, zvnav_route_way::StaticTypeInfo()->CreateObjectByName(type_name));
}

void zvnav_route_way_list_property::DeleteElements(void* object)
{
    // Every stored pointer is deleted before the list is emptied, so no freed pointer stays in the
    // list.
    zvslist<zvnav_route_way*>& list = List(object);
    for (zvnav_route_way* way : list)
        delete way;
    list.Clear();
}

zvtyped_pointer zvnav_route_way_list_property::Appended(void* object, zvtyped_pointer made)
{
    // A failed creation returns an empty result and appends nothing, so this path never adds a
    // null entry.
    if (!made.object)
        return {};
    List(object).Append(static_cast<zvnav_route_way*>(made.object));
    return made;
}

// ---- the route ----------------------------------------------------------------------------------

namespace
{
// The same index in the target list when the pointer points into the source list.
template <typename T>
T* SameIndex(T* pointer, const zvslist<T>& from, zvslist<T>& to)
{
    // A null pointer or an empty source list leaves the pointer as it is, and so does a pointer
    // that lies outside the source's storage.
    if (!pointer || from.count == 0)
        return pointer;
    if (pointer >= from.items && pointer < from.items + from.count)
    {
        // With the source's items at A, a pointer A + 2 becomes to.items + 2 when the target has
        // at least 3 items and null when it has fewer.
        const int64 index = pointer - from.items;
        return index < to.count ? to.items + index : nullptr;
    }
    return pointer;
}
}  // namespace

template <typename R>
void zvnav_route::AssignLists(R&& source)
{
    Ways = std::forward<R>(source).Ways;
    ExpandedWays = std::forward<R>(source).ExpandedWays;
    Legs = std::forward<R>(source).Legs;
    Segments = std::forward<R>(source).Segments;
    Path = std::forward<R>(source).Path;
    PathScratch = std::forward<R>(source).PathScratch;
    SegmentPath = std::forward<R>(source).SegmentPath;
    SparePoints = std::forward<R>(source).SparePoints;
}

template <typename F>
void zvnav_route::RepointSegments(F repoint)
{
    for (zvslist<zvnav_route_path_element>* list : {&Path, &PathScratch, &SegmentPath})
        for (zvnav_route_path_element& element : *list)
            element.Segment = repoint(element.Segment);
    ActiveSegment = repoint(ActiveSegment);
    GuidanceSegment = repoint(GuidanceSegment);
}

void zvnav_route::CopyConstruct(const zvnav_route& source)
{
    // Order matters: CopyValues brings in the source's ActiveSegment, GuidanceSegment and
    // DirectSegment, which still point into the source, so Retarget must run last to move them and
    // the copied lists' pointers into this route.
    AssignLists(source);
    CopyValues(source);
    Retarget(source);
}

zvnav_route& zvnav_route::Assign(const zvnav_route& source)
{
    if (this == &source)
        return *this;
    CopyConstruct(source);
    return *this;
}

void zvnav_route::CopyValues(const zvnav_route& source)
{
    // Owner is shared; DirectSegment is copied by value, so its Leg still points at the source's
    // legs until Retarget.
    Owner = source.Owner;
    Origin = source.Origin;
    Destination = source.Destination;
    ActiveSegment = source.ActiveSegment;
    GuidanceSegment = source.GuidanceSegment;
    RebuildPending = source.RebuildPending;
    DirectSegment = source.DirectSegment;
    SpareText1 = source.SpareText1;
    SpareText2 = source.SpareText2;
    SparePair = source.SparePair;
    PlannedCruiseAltitude = source.PlannedCruiseAltitude;
    TotalDistance = source.TotalDistance;
    PathLength = source.PathLength;
    RemainingDistance = source.RemainingDistance;
    GuidanceDistance = source.GuidanceDistance;
    NominalDistance = source.NominalDistance;
    TopOfClimbDistance = source.TopOfClimbDistance;
    TopOfDescentDistance = source.TopOfDescentDistance;
    CruiseAltitude = source.CruiseAltitude;
    CruiseSpeed = source.CruiseSpeed;
    TerminalSpeed = source.TerminalSpeed;
    ClimbGradient = source.ClimbGradient;
    DescentGradient = source.DescentGradient;
    CrossTrackDistance = source.CrossTrackDistance;
}

void zvnav_route::Retarget(const zvnav_route& source)
{
    // Previous and each segment's Leg point into Legs, so each moves to the same index here; a
    // pointer past the copy's legs becomes null.
    for (zvnav_route_leg& leg : Legs)
        leg.Previous = SameIndex(leg.Previous, source.Legs, Legs);
    for (zvnav_route_segment& s : Segments)
        s.Leg = SameIndex(s.Leg, source.Legs, Legs);
    DirectSegment.Leg = SameIndex(DirectSegment.Leg, source.Legs, Legs);
    RepointSegments([&](zvnav_route_segment* pointer) {
        // A pointer at the source's DirectSegment goes to this route's DirectSegment; any other
        // goes to the same index in Segments, or stays as it is when it lies outside the source's
        // segments.
        return pointer == &source.DirectSegment ? &DirectSegment : SameIndex(pointer, source.Segments, Segments);
    });
}

void zvnav_route::MoveConstruct(zvnav_route& source)
{
    if (this == &source)
        return;
    AssignLists(std::move(source));
    // CopyValues reads only non-list members, which the moves above leave untouched in the source.
    CopyValues(source);
    // The lists moved with their storage; only pointers at the source's own direct segment move.
    RepointSegments([&](zvnav_route_segment* pointer) {
        return pointer == &source.DirectSegment ? &DirectSegment : pointer;
    });
    // The source's segment pointers would now point into this route's lists.
    source.ActiveSegment = nullptr;
    source.GuidanceSegment = nullptr;
    source.DirectSegment.Leg = nullptr;
}

void zvnav_route::DeleteWays()
{
    // ExpandedWays is walked first because it calls IsDefault on its pointers, and any of them
    // also held in Ways would be freed by the loop that follows; only default ways are deleted
    // from it.
    for (zvnav_route_way* way : ExpandedWays)
        if (way && way->IsDefault())
            delete way;
    ExpandedWays.Clear();
    for (zvnav_route_way* way : Ways)
        delete way;
    Ways.Clear();
}

zvstring zvnav_route::GetFirstLegName() const
{
    return Legs.count ? Legs.items[0].Identifier : zvstring();
}

zvstring zvnav_route::GetLastLegName() const
{
    return Legs.count ? Legs.items[Legs.count - 1].Identifier : zvstring();
}

void zvnav_route::GetLastLegLocation(zvvector2d& out) const
{
    out = Legs.count ? Legs.items[Legs.count - 1].Location : zvvector2d{0, 0};
}

void zvnav_route::GetLastLegDirection(zvvector2d& out) const
{
    out = Legs.count ? Legs.items[Legs.count - 1].Direction : zvvector2d{1, 0};
}

float64 zvnav_route::GetLastLegNavaidFrequency() const
{
    return Legs.count ? Legs.items[Legs.count - 1].NavaidFrequency : 0.0;
}

void zvnav_route::GetLastWayLocation(zvvector2d& out) const
{
    const zvnav_route_way* last = Ways.count ? Ways.items[Ways.count - 1] : nullptr;
    out = last ? last->Location : zvvector2d{0, 0};
}

bool zvnav_route::HasApproach() const
{
    for (const zvnav_route_way* way : Ways)
        if (way && way->IsApproach())
            return true;
    return false;
}

const zvnav_route_leg* zvnav_route::GuidanceLeg() const
{
    // Falls back to DirectSegment when nothing guides, so the result is the leg of whichever
    // segment applies and may still be null.
    return (GuidanceSegment ? GuidanceSegment : &DirectSegment)->Leg;
}

zvstring zvnav_route::GetActiveLegName() const
{
    // ActiveSegment only gates the read; the leg returned belongs to the guidance segment, not to
    // the active one.
    const zvnav_route_leg* leg = ActiveSegment ? GuidanceLeg() : nullptr;
    return leg ? leg->Identifier : zvstring();
}

void zvnav_route::GetActiveLegLocation(zvvector2d& out) const
{
    const zvnav_route_leg* leg = ActiveSegment ? GuidanceLeg() : nullptr;
    out = leg ? leg->Location : zvvector2d{0, 0};
}

float64 zvnav_route::GetActiveLegDistance() const
{
    const zvnav_route_leg* leg = GuidanceLeg();
    return leg ? leg->DistanceToGo : 0.0;
}
