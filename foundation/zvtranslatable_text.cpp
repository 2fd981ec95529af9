#include "foundation/zvtranslatable_text.h"

zvtranslatable_text::zvtranslatable_text(const char* source_path, const char* module_tag, const char* key_name,
                                         const char* default_text)
    : text(default_text), source_file(source_path), module(module_tag), key(key_name)
{
    // Paths come from the build as written on either system: cut after the last separator.
    const int64 separator = source_file.FindLastOf(zvstring("\\/"));
    if (separator >= 0)
        source_file = source_file.MidFrom(separator + 1);
    GetList().Append(this);
}

zvtranslatable_text::~zvtranslatable_text()
{
    zvslist<zvtranslatable_text*>& texts = GetList();
    for (int64 i = 0; i < texts.count; ++i)
    {
        if (texts[i] == this)
        {
            for (int64 j = i + 1; j < texts.count; ++j)
                texts[j - 1] = texts[j];
            --texts.count;
            break;
        }
    }
}

zvslist<zvtranslatable_text*>& zvtranslatable_text::GetList()
{
    // Built by the first text's constructor, hence destroyed after every static text.
    static zvslist<zvtranslatable_text*> texts;
    return texts;
}
