#pragma once
// The bundled sample aircraft "airliner" (see sample_aircraft.h).
#include <string>

namespace sample_airliner
{
// Every file of airliner/ but the description texts, into the folder given (ending in '/'); false with a
// message on stderr.
bool WriteGenerated(const std::string& folder);
}  // namespace sample_airliner
