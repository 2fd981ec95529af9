#pragma once
// The bundled sample aircraft "helicopter" (see sample_aircraft.h).
#include <string>

namespace sample_helicopter
{
// Every file of helicopter/ but the description texts, into the folder given (ending in '/'); false with a
// message on stderr.
bool WriteGenerated(const std::string& folder);
}  // namespace sample_helicopter
