#pragma once
// The bundled sample aircraft: a trainer, a light helicopter and a twin-jet airliner. Each source
// folder is written by code, byte for byte the same on every run, so that conversions of it can
// be compared between builds and machines.
#include <string>
#include <vector>

namespace sample_aircraft
{
struct definition
{
    const char* name;
    // The files of <name>/ in the order they are written (repaint files below their folder).
    std::vector<const char*> files;
    // Writes every file of the folder except the description texts into the folder given
    // (ending in '/'); false with a message on stderr.
    bool (*write)(const std::string& folder);
};

const definition& Trainer();
const definition& Helicopter();
const definition& Airliner();
// All three, trainer first.
const std::vector<const definition*>& All();

// Writes <output>/<name>/ (its generated files and the description files <name>.zvc, <name>.zvd
// and <name>_clean.zvd copied from text_folder), only the files whose bytes changed, and
// <output>/config.zvc with four output roots under <output>/ and their aircraft/ folders.
// 0 when everything was written; 1 with a message on stderr otherwise.
int Write(const definition& sample, const std::string& text_folder, const std::string& output);
// Every sample and the configuration.
int WriteAll(const std::string& text_folder, const std::string& output);
}  // namespace sample_aircraft
