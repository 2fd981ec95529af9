// Property files: entry points, detection of the form, and the text form with its reading,
// link and overlay passes and its writer.
#include "foundation/zv2file.h"

#include "foundation/zvlog.h"
#include "foundation/zvpropertyinfo.h"
#include "shared/system/windows/zvsysfile.h"

#include <cstring>

namespace
{
constexpr zvstring_literal kTag("zvfile_properties");

// The prepared text of a file and the scanners over it, prepared in place. Every scanner returns a
// position; the length of the text stands for "not found", so malformed text runs the scanners to
// the end. U is char16_t for decoded text, or char for a file of plain ASCII read as its bytes:
// both give the same units, and the bytes need no second copy of the text.
template <typename U>
class text_reader
{
public:
    text_reader(U* units, int64 count) : t(units), n(count)
    {
        // Carriage returns become newlines, tabs blanks; comments become blanks, values included.
        for (int64 i = 0; i < n; ++i)
        {
            if (units[i] == U('\r'))
                units[i] = U('\n');
            else if (units[i] == U('\t'))
                units[i] = U(' ');
        }
        for (int64 i = 0; i + 1 < n; ++i)
        {
            if (units[i] == U('/') && units[i + 1] == U('/'))
            {
                while (i < n && units[i] != U('\n'))
                    units[i++] = U(' ');
            }
        }
    }

    int64 Find(int64 from, char16_t c) const
    {
        for (int64 i = from < 0 ? 0 : from; i < n; ++i)
            if (t[i] == c)
                return i;
        return n;
    }

    // A bracket pair from position from on: the '[' and its ']'.
    struct bracket
    {
        int64 open;
        int64 close;
    };
    bracket Bracket(int64 from) const
    {
        const int64 open = Find(from, u'[');
        return {open, Find(open + 1, u']')};
    }
    zvstring Text(const bracket& b) const { return Text(b.open + 1, b.close); }
    zvstring Text(int64 first, int64 end) const
    {
        if (first >= n || end <= first)
            return zvstring();
        return zvstring(end - first, t + first);  // the narrow form takes the bytes as Latin-1
    }

    // The units Text would copy (up to a zero unit, as the string constructor stops there), left in
    // place: a value of a million numbers is read from the text itself.
    struct span
    {
        const U* units;
        int64 count;
    };
    span Units(const bracket& b) const
    {
        const int64 first = b.open + 1;
        if (first >= n || b.close <= first)
            return {t, 0};
        int64 count = 0;
        while (count < b.close - first && t[first + count] != 0)
            ++count;
        return {t + first, count};
    }
    void ReadValue(zv2propertyinfo* info, void* object, const bracket& b) const
    {
        const span value = Units(b);
        if constexpr (sizeof(U) == 1)
            info->ReadTextBytes(object, value.units, value.count);
        else
            info->ReadTextUnits(object, value.units, value.count);
    }

    // The three brackets of an item that starts with '<' at pos.
    struct head
    {
        bracket a, b, c;
    };
    head Head(int64 pos) const
    {
        head h;
        h.a = Bracket(pos + 1);
        h.b = Bracket(h.a.close + 1);
        h.c = Bracket(h.b.close + 1);
        return h;
    }

    // The third ']' after pos.
    int64 ThirdClose(int64 pos) const
    {
        int64 i = pos;
        for (int k = 0; k < 3; ++k)
            i = Find(i + 1, u']');
        return i;
    }

    // Skips a whole item starting with '<' at pos whose content lies at nesting depth: nested items
    // whole, bracketed text passed over, so '<' and '>' inside values do not count. Counts levels
    // instead of recursing, so no file can exhaust the stack here. Returns the position after its '>'.
    int64 SkipItem(int64 pos, int32 depth) const
    {
        if (depth > zv2file::kMaxDepth)
            return Fail(pos);
        int32 level = depth;
        int64 i = pos + 1;
        while (i < n)
        {
            if (t[i] == u'[')
                i = Find(i + 1, u']') + 1;
            else if (t[i] == u'<')
            {
                if (level == zv2file::kMaxDepth)
                    return Fail(i);
                ++level;
                ++i;
            }
            else if (t[i] == u'>')
            {
                ++i;
                if (level-- == depth)
                    return i;
            }
            else
                ++i;
        }
        return n;
    }

    // Skips the rest of an item from pos whose content lies at depth: nested items whole, then the
    // '>' that closes it.
    int64 SkipRest(int64 pos, int32 depth) const
    {
        return Items(pos, [this, depth](int64 i) { return SkipItem(i, depth + 1); });
    }

    // Too deep a nesting fails the whole load: the scanners then jump to the end of the text, so
    // every level unwinds at once.
    int64 Fail(int64 pos) const
    {
        if (!failed)
            zvlog::Print(true, kTag, "nesting too deep at offset %u\n", uint64(pos));
        failed = true;
        return n;
    }

    // Walks a body from pos: every '<' is handed to on_item, which returns where to go on; '>' ends
    // the body. Returns the position after that '>'.
    template <typename F>
    int64 Items(int64 pos, F&& on_item) const
    {
        int64 i = pos;
        while (i < n)
        {
            if (t[i] == u'<')
                i = on_item(i);
            else if (t[i] == u'>')
                return i + 1;
            else
                ++i;
        }
        return n;
    }

    const U* t;
    int64 n;
    mutable bool failed = false;
};

void LogMissing(const zvstring& name, zvtypeinfo* type, bool with_hash)
{
    if (with_hash)
        zvlog::Print(false, kTag, "WARNING:  property '%s' is not a member of type '%s'  hash=%u.\n", name,
                     type->name, name.Hash());
    else
        zvlog::Print(false, kTag, "WARNING:  property '%s' is not a member of type '%s'.\n", name, type->name);
}

// ---- reading pass ---------------------------------------------------------------------------------

template <typename U>
class reading_pass
{
public:
    explicit reading_pass(const text_reader<U>& r) : text(r) {}

    // Reads a body from pos at nesting depth with the current object; returns the position after
    // its '>'.
    int64 Body(int64 pos, zvtyped_pointer current, int32 depth) const
    {
        if (depth > zv2file::kMaxDepth)
            return text.Fail(pos);
        int64 i = pos;
        while (i < text.n)
        {
            const U c = text.t[i];
            if (c == u'<')
                i = LongItem(i, current, depth + 1);
            else if (c == u'[')
                i = ShortItem(i, current);
            else if (c == u'>')
                return i + 1;
            else
                ++i;
        }
        return text.n;
    }

private:
    // An item whose content (nested body, or list elements) lies at depth.
    int64 LongItem(int64 pos, zvtyped_pointer current, int32 depth) const
    {
        const typename text_reader<U>::head h = text.Head(pos);
        const zvstring name = text.Text(h.b);
        zv2propertyinfo* info = current.type->FindPropertyByHash(name.Hash());
        if (!info)
        {
            LogMissing(name, current.type, true);
            return text.SkipRest(h.c.close + 1, depth);
        }
        void* object = current.object;
        const int64 body = h.c.close + 2;
        if (!info->IsCompound())
        {
            if (!info->IsLink())
                text.ReadValue(info, object, h.c);
            return text.Find(h.c.close + 1, u'>') + 1;
        }
        if (depth > zv2file::kMaxDepth)
            return text.Fail(pos);
        if (info->IsList() && (info->flags & zv2propertyinfo::kPolymorphic))
            return PolymorphicList(body, info, object, depth);
        if (info->IsList() || info->IsArray())
            return ObjectList(body, info, object, depth);
        if (info->IsPointer())
        {
            if (info->flags & zv2propertyinfo::kPolymorphic)
            {
                const zvtyped_pointer made = info->CreatePointeeByName(object, text.Text(h.a));
                if (!made.object)
                    return text.SkipRest(h.c.close + 1, depth);
                return Body(body, made, depth);
            }
            const zvtyped_pointer made = info->CreatePointee(object);
            if (!made.object)
                return text.SkipRest(h.c.close + 1, depth);
            return Body(body, made, depth);
        }
        return Body(body, {info->GetValueType(), info->GetAddress(object)}, depth);
    }

    // The elements' bodies lie one level below the list.
    int64 PolymorphicList(int64 pos, zv2propertyinfo* info, void* object, int32 depth) const
    {
        info->DeleteElements(object);
        return text.Items(pos, [&](int64 i) {
            const typename text_reader<U>::bracket a = text.Bracket(i + 1);
            const int64 name_end = text.Find(a.close + 2, u']');
            const zvstring element_name = text.Text(a.close + 2, name_end);
            const int64 third = text.Find(name_end + 1, u']');
            if (depth + 1 > zv2file::kMaxDepth)
                return text.Fail(i);
            const zvtyped_pointer made = info->AppendNamed(object, text.Text(a), element_name);
            return made.object ? Body(third + 2, made, depth + 1) : text.SkipItem(i, depth + 1);
        });
    }

    int64 ObjectList(int64 pos, zv2propertyinfo* info, void* object, int32 depth) const
    {
        const bool array = info->IsArray();
        if (!array)
            info->DeleteElements(object);
        int64 index = 0;
        return text.Items(pos, [&](int64 i) {
            if (depth + 1 > zv2file::kMaxDepth)
                return text.Fail(i);
            void* element = array ? info->GetElement(object, index++) : info->AppendDefault(object);
            if (!element)
                return text.SkipItem(i, depth + 1);
            return Body(text.ThirdClose(i) + 2, {info->GetValueType(), element}, depth + 1);
        });
    }

    int64 ShortItem(int64 pos, zvtyped_pointer current) const
    {
        const int64 name_end = text.Find(pos + 1, u']');
        const zvstring name = text.Text(pos + 1, name_end);
        const typename text_reader<U>::bracket value = text.Bracket(name_end + 1);
        zv2propertyinfo* info = current.type->FindPropertyByHash(name.Hash());
        if (!info)
            LogMissing(name, current.type, false);
        else if (!info->IsCompound() && !info->IsLink())
            text.ReadValue(info, current.object, value);
        return value.close + 1;
    }

    const text_reader<U>& text;
};

// ---- link and overlay passes ----------------------------------------------------------------------

// Walks bodies by '<' and '>' alone (short items are not visited) and either links the link kinds
// (link pass) or reads the plain values into the existing tree (overlay pass).
template <typename U>
class walking_pass
{
public:
    walking_pass(const text_reader<U>& r, zvlink_context* c) : text(r), context(c) {}

    // A body at nesting depth.
    int64 Body(int64 pos, zvtyped_pointer current, uint64 tag, int32 depth) const
    {
        if (depth > zv2file::kMaxDepth)
            return text.Fail(pos);
        return text.Items(pos, [&](int64 i) { return Item(i, current, tag, depth + 1); });
    }

private:
    bool Linking() const { return context != nullptr; }

    // An item whose content lies at depth.
    int64 Item(int64 pos, zvtyped_pointer current, uint64 tag, int32 depth) const
    {
        const typename text_reader<U>::head h = text.Head(pos);
        const zvstring name = text.Text(h.b);
        zv2propertyinfo* info = current.type->FindPropertyByHash(name.Hash());
        if (!info)
        {
            zvlog::Print(false, kTag, "property |%s| not found in this context |%s|\n", name, current.type->name);
            if (Linking())
                context->error = true;
            return text.SkipRest(h.c.close + 1, depth);
        }
        void* object = current.object;
        const int64 body = h.c.close + 2;
        if (!info->IsCompound())
        {
            // Only link names are copied out; plain values are read in place or passed over.
            if (Linking() && info->IsLink())
            {
                const zvstring value = text.Text(h.c);
                if (!info->Link(object, value, *context, tag))
                    zvlog::Print(true, kTag, "cannot link '%s'\n", value);
            }
            else if (!Linking() && !info->IsLink())
                text.ReadValue(info, object, h.c);
            return text.Find(h.c.close + 1, u'>') + 1;
        }
        if (depth > zv2file::kMaxDepth)
            return text.Fail(pos);
        if (info->IsList() && (info->flags & zv2propertyinfo::kPolymorphic))
            return PolymorphicList(body, info, object, info->name.hash, depth);
        if (info->IsList() || info->IsArray())
            return ObjectList(body, info, object, tag, depth);
        void* address = info->GetAddress(object);
        if (!address)
            return text.SkipRest(h.c.close + 1, depth);
        zvtypeinfo* type = info->IsPointer() && (info->flags & zv2propertyinfo::kPolymorphic)
                               ? info->GetElementType(address)
                               : info->GetValueType();
        return Body(body, {type, address}, tag, depth);
    }

    int64 PolymorphicList(int64 pos, zv2propertyinfo* info, void* object, uint64 tag, int32 depth) const
    {
        return text.Items(pos, [&](int64 i) {
            if (depth + 1 > zv2file::kMaxDepth)
                return text.Fail(i);
            const typename text_reader<U>::bracket a = text.Bracket(i + 1);
            const int64 name_end = text.Find(a.close + 2, u']');
            const zvtyped_pointer found = info->FindElement(object, text.Text(a.close + 2, name_end));
            return found.object ? Body(name_end + 2, found, tag, depth + 1) : text.SkipItem(i, depth + 1);
        });
    }

    // Elements are matched by position.
    int64 ObjectList(int64 pos, zv2propertyinfo* info, void* object, uint64 tag, int32 depth) const
    {
        const bool array = info->IsArray();
        int64 index = 0;
        return text.Items(pos, [&](int64 i) {
            if (depth + 1 > zv2file::kMaxDepth)
                return text.Fail(i);
            const int64 k = index++;
            void* element = array || k < info->GetCount(object) ? info->GetElement(object, k) : nullptr;
            return element ? Body(i + 1, {info->GetValueType(), element}, tag, depth + 1)
                           : text.SkipItem(i, depth + 1);
        });
    }

    const text_reader<U>& text;
    zvlink_context* context;  // null in the overlay pass
};

// Position of the root body's first character, or -1 when the text has no root after its header.
struct root_position
{
    int64 after_open = -1;  // just after the root's '<'
    int64 body = -1;
};

template <typename U>
root_position FindRoot(const text_reader<U>& text)
{
    int64 pos = 0;
    for (int k = 0; k < 3; ++k)
        pos = text.Bracket(pos).close + 1;
    const int64 open = text.Find(pos, u'<');
    if (open >= text.n)
        return {};
    return {open + 1, text.ThirdClose(open) + 2};
}


// ---- writer ---------------------------------------------------------------------------------------

void WriteProperties(zvstring& out, zvtypeinfo* type, void* object, const zvstring& indent);

void WriteElement(zvstring& out, zvtypeinfo* type, const zvstring& name, int64 index, void* element,
                  const zvstring& indent)
{
    const zvstring inner = indent + zvstring("    ");
    out += inner;
    out += zvstring_literal("<[");
    out += zvstring(type->name);
    out += zvstring_literal("][");
    out += name;
    out += zvstring_literal("][");
    out += zvstring::FromInt64(index, 0, 10);
    out += zvstring_literal("]\n");
    WriteProperties(out, type, element, inner + zvstring("    "));
    out += inner;
    out += zvstring_literal(">\n");
}

void WriteProperty(zvstring& out, zv2propertyinfo* info, void* object, const zvstring& indent)
{
    if (info->IsFunction())
        return;
    const bool container = info->IsList() || info->IsArray();
    const bool compound = info->IsCompound();
    void* address = compound && !container ? info->GetAddress(object) : nullptr;
    if (compound && !container && !address)
        return;
    const bool polymorphic_pointer = info->IsPointer() && (info->flags & zv2propertyinfo::kPolymorphic);

    out += indent;
    out += zvstring_literal("<[");
    out += polymorphic_pointer ? zvstring(info->GetElementType(address)->name) : info->GetTypeName();
    out += zvstring_literal("][");
    out += zvstring(info->name);
    out += zvstring_literal("][");
    if (!compound)
    {
        info->WriteText(out, object);
        out += zvstring_literal("]>\n");
        return;
    }
    out += zvstring_literal("]\n");
    if (container)
    {
        const bool polymorphic = info->flags & zv2propertyinfo::kPolymorphic;
        const int64 count = info->GetCount(object);
        for (int64 i = 0; i < count; ++i)
        {
            void* element = info->GetElement(object, i);
            if (!element)
                continue;
            if (polymorphic)
                WriteElement(out, info->GetElementType(element), info->GetElementName(element), i, element, indent);
            else
                WriteElement(out, info->GetValueType(), zvstring("element"), i, element, indent);
        }
    }
    else
    {
        zvtypeinfo* type = polymorphic_pointer ? info->GetElementType(address) : info->GetValueType();
        WriteProperties(out, type, address, indent + zvstring("    "));
    }
    out += indent;
    out += zvstring_literal(">\n");
}

// Base types first (each base's own bases first), then the type's own properties in order.
void WriteProperties(zvstring& out, zvtypeinfo* type, void* object, const zvstring& indent)
{
    for (zvtypeinfo* base : type->bases)
        WriteProperties(out, base, object, indent);
    for (zv2propertyinfo* info : type->properties)
        WriteProperty(out, info, object, indent);
}

// Bytes that are their own units: ASCII without a zero byte (which would end a value early).
bool IsPlainAscii(const zvslist<uint8>& bytes)
{
    bool plain = true;
    for (int64 i = 0; i < bytes.count; ++i)
        plain &= bytes.items[i] - 1u < 0x7Fu;
    return plain;
}

bool StartsWithTextHeader(const zvslist<uint8>& bytes)
{
    static const char header[] = "<[file][";
    const uint8* data = bytes.items;
    if (bytes.count >= 8 && std::memcmp(data, header, 8) == 0)
        return true;
    return bytes.count >= 11 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF &&
           std::memcmp(data + 3, header, 8) == 0;
}
}  // namespace

void zvfile_properties::LogError(const zvstring_literal& format, const zvstring& argument)
{
    zvlog::Print(true, kTag, format, argument);
}

zvstring zv2file::WriteText(zvtypeinfo* type, void* object)
{
    zvstring out;
    out.Reserve(32768);
    out += zvstring_literal("<[file][][]\n    <[");
    out += zvstring(type->name);
    out += zvstring_literal("][][]\n");
    WriteProperties(out, type, object, zvstring("        "));
    out += zvstring_literal("    >\n>\n");
    return out;
}

bool zv2file::SaveTextFile(const zvstring& file_name, zvtypeinfo* type, void* object)
{
    return zvsysfile::WriteTextFile(file_name, WriteText(type, object));
}

namespace
{
// Reads a text the reader may prepare in place: the file's text is then held once.
template <typename U>
bool ReadPrepared(U* units, int64 count, zvtyped_pointer root, zvlink_context& context)
{
    const text_reader<U> text(units, count);
    const root_position at = FindRoot(text);
    if (at.body < 0)
        return true;
    reading_pass<U>(text).Body(at.body, root, 1);
    if (text.failed)
        return false;
    if (context.resolvers.HasItems())
    {
        context.CallOnLoaded();
        walking_pass<U>(text, &context).Body(at.after_open, root, 0, 1);
    }
    return !text.failed;
}
}  // namespace

bool zv2file::ReadText(const zvstring& source, zvtyped_pointer root, zvlink_context& context)
{
    zvstring prepared(source);
    return ReadPrepared(prepared.Data(), prepared.Length(), root, context);
}

bool zv2file::LoadFile(zvslist<uint8>& bytes, const zvstring& file_name, zvtyped_pointer root, const zvstring& key)
{
    zvlink_context context;
    return LoadFile(bytes, file_name, root, key, context);
}

bool zv2file::LoadFile(zvslist<uint8>& bytes, const zvstring& file_name, zvtyped_pointer root, const zvstring& key,
                       zvlink_context& context)
{
    if (zvsysfile::ReadFileRange(file_name, bytes, 0, 0) < 1)
    {
        zvfile_properties::LogError("(zv2file::LoadFile failed. error loading file '%s')\n", file_name);
        return false;
    }
    if (bytes.count < 12)
        return false;
    if (StartsWithTextHeader(bytes))
    {
        // A plain ASCII file is read in the work buffer itself; anything else is decoded first.
        if (IsPlainAscii(bytes))
            return ReadPrepared(reinterpret_cast<char*>(bytes.items), bytes.count, root, context);
        zvstring text;
        zvsysfile::DecodeText(bytes.items, uint64(bytes.count), text);
        return ReadPrepared(text.Data(), text.Length(), root, context);
    }
    uint64 first = 0;
    std::memcpy(&first, bytes.items, 8);
    if (first == zvtypeinfo::kCompressedFileId)
        return LoadCompressed(bytes, file_name, root, key);
    return ReadBinary(bytes, root);
}

bool zv2file::LoadTextFile(zvslist<uint8>& /*bytes*/, const zvstring& file_name, zvtyped_pointer root)
{
    zvstring prepared;
    if (zvsysfile::ReadTextFile(file_name, prepared) < 1)
        return false;
    const text_reader<char16_t> text(prepared.Data(), prepared.Length());
    const root_position at = FindRoot(text);
    if (at.body < 0)
        return true;
    walking_pass<char16_t>(text, nullptr).Body(at.after_open, root, 0, 1);
    return !text.failed;
}
