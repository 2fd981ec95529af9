#pragma once
// A user-facing message with its default wording, registered (normally as a static object) in
// one process-wide list together with its source file name, module tag and key.
#include "foundation/zvslist.h"
#include "foundation/zvstring.h"

class zvtranslatable_text
{
public:
    zvstring text;         // default wording
    zvstring source_file;  // file name without folders
    zvstring module;
    zvstring key;

    // All narrow (Latin-1) texts; the record lists itself.
    zvtranslatable_text(const char* source_path, const char* module_tag, const char* key_name,
                        const char* default_text);
    // Removes the first listing of this record.
    ~zvtranslatable_text();

    zvtranslatable_text(const zvtranslatable_text&) = delete;
    zvtranslatable_text& operator=(const zvtranslatable_text&) = delete;

    static zvslist<zvtranslatable_text*>& GetList();
};
