#pragma once
// The bundled sample aircraft "trainer": a two-seat low-wing trainer with a fixed tricycle gear and
// a red repaint (see sample_aircraft.h for the other samples).
#include "foundation/zvstring.h"

#include <string>

namespace sample_trainer
{
// The files of trainer/ in the order they are written (repaint files under "Red/").
extern const char* const kFiles[];
extern const int kFileCount;

// Writes <output>/trainer/ (scene, pictures, sounds, and the description files copied from
// text_folder), <output>/config.zvc with four output roots under <output>/ and their aircraft/
// folders. 0 when everything was written; 1 with a message on stderr otherwise.
int Write(const std::string& text_folder, const std::string& output);

// A path as the engine's text: the file system's names are UTF-8.
zvstring PathText(const std::string& path);

// Every file of trainer/ but the description texts, into the folder given (ending in '/').
bool WriteGenerated(const std::string& folder);

// The parts, each writing into the folder given (ending in '/'); false with a message on stderr.
bool WriteScene(const std::string& folder);
bool WritePictures(const std::string& folder);
bool WriteSounds(const std::string& folder);
}  // namespace sample_trainer
