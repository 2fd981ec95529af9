/*
 * Registers the sound base type with one property, Name, and gives its virtual methods empty
 * bodies: no message is taken and Query reports false. The model world's sound hooks forward to
 * those virtual methods, set the aircraft link and delete the object.
 */
#include "avionics/cockpit/zvsound.h"

#include "simulation/modelmanager/zvmodel_world.h"

namespace
{
void RegisterSound(zvtypeinfo& type) { zvproperties<zvsound>(type).Variable("Name", &zvsound::Name); }
}  // namespace

ZV_REGISTER_ROOT_TYPE(zvsound, RegisterSound)

zvsound::~zvsound() = default;
bool zvsound::ReceiveMessage(const zvmessagepump_iterator&) { return false; }
void zvsound::LoadSounds(const zvstring&, const zvstring&) {}
void zvsound::Update(const uint8*, float64) {}
void zvsound::Release() {}
bool zvsound::Query() { return false; }

// ---- the model manager's view ----

zvtypeinfo* zvmodel_world::SoundType() { return zvsound::StaticTypeInfo(); }
// Returned by reference, so it stays valid only while the sound lives; DeleteSound ends that.
const zvstring& zvmodel_world::SoundName(const zvsound* sound) { return sound->Name; }

bool zvmodel_world::SoundReceiveMessage(zvsound* sound, const zvmessagepump_iterator& message)
{
    return sound->ReceiveMessage(message);
}

void zvmodel_world::LoadSounds(zvsound* sound, const zvstring& first_folder, const zvstring& second_folder)
{
    sound->LoadSounds(first_folder, second_folder);
}

void zvmodel_world::SetSoundAircraft(zvsound* sound, aircraft* element) { sound->aircraft_link = element; }
void zvmodel_world::DeleteSound(zvsound* sound) { delete sound; }
