#pragma once
// Blowfish in electronic code book mode over a byte list, keyed by a text; halves are read little-endian.
#include "foundation/zvslist.h"
#include "foundation/zvstring.h"
#include "foundation/zvtypes.h"

class zvedc
{
public:
    // Pads data with zero bytes to a multiple of 8 and enciphers it in place.
    // An empty key leaves the data as it is (no padding either): callers never encipher without a key.
    static void Encipher(zvslist<uint8>& data, const zvstring& key);
    // Deciphers data in place; a length that is not a multiple of 8 is logged and refused (data untouched).
    // An empty key leaves the data as it is and still reports the size check.
    static bool Decipher(zvslist<uint8>& data, const zvstring& key);
};
