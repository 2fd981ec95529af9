/*
 * Registers the animation record types with the property system so property files can create, read
 * and write them. Each Register function names the stored members of one record: frames, bones and
 * sequences that hold frame lists, and the animation that holds both. ZV_REGISTER_RECORD_TYPE at
 * the end hooks each function to its type. A sequence's list of geometry names goes through a
 * local property class that writes quoted tokens as text and string records as binary.
 */
#include "scene_data/zvanimation.h"

#include "foundation/zvpropertyinfo.h"

#include <cstring>

namespace
{
// A list of texts: quoted tokens in the text form, string records one after another in the binary form.
class zv2propertyinfo_member_zvslist_string final : public zv2propertyinfo_list_base<zvstring>
{
public:
    using zv2propertyinfo_list_base<zvstring>::zv2propertyinfo_list_base;
    zvstring GetTypeName() override { return zvtype_name(zvtypeinfo::OfString(), "list_"); }
    zvtypeinfo* GetValueType() override { return zvtypeinfo::OfString(); }
    zvtypeinfo* GetElementType(void*) override { return zvtypeinfo::OfString(); }
    void* AppendDefault(void* object) override { return &List(object).AppendNew(); }
    // Each item is written in double quotes followed by a space, so a list of a and b becomes "a"
    // "b" with a trailing space; the item text is appended as it is.
    void WriteText(zvstring& text, void* object) override
    {
        for (const zvstring& item : List(object))
        {
            text += '"';
            text += item;
            text += zvstring_literal("\" ");
        }
    }
    void ReadText(void* object, const zvstring& text) override
    {
        zvslist<zvstring>& list = List(object);
        // Reading replaces the whole list, and each token Tokenize returns becomes one item.
        list.Clear();
        for (zvstring& token : zvstring::Tokenize(text))
            list.Append(std::move(token));
    }
    void WriteBinary(zvslist<uint8>& bytes, void* object) override
    {
        for (const zvstring& item : List(object))
            zvvalue_codec<zvstring>::WriteBinary(bytes, item);
    }
    void ReadBinary(const uint8* buffer, uint64 position, uint64 length, void* object) override
    {
        zvslist<zvstring>& list = List(object);
        list.Clear();
        const uint8* data = buffer + position;
        uint64 at = 0;
        // A record is an 8-byte header whose low 32 bits count the characters, then the characters
        // padded to a multiple of 8: 5 characters take 8 + 8 = 16 bytes. The loop ends when fewer
        // than 8 bytes remain or the next padded body would not fit.
        while (length - at >= 8)
        {
            uint64 count = 0;
            std::memcpy(&count, data + at, 8);
            zvvalue_codec<zvstring>::ReadBinary(data + at, length - at, list.AppendNew());
            const uint64 characters = count & 0xFFFFFFFFu;
            const uint64 padded = characters + ((8 - (characters & 7)) & 7);
            if (padded > length - at - 8)
                break;
            at += 8 + padded;
        }
    }
};

void RegisterFrame(zvtypeinfo& type)
{
    zvproperties<zvxgl_animation_frame>(type)
        .Variable("time", &zvxgl_animation_frame::time)
        .Variable("position", &zvxgl_animation_frame::position)
        .Variable("orientation", &zvxgl_animation_frame::orientation);
}

void RegisterAnimation(zvtypeinfo& type)
{
    zvproperties<zvxgl_animation>(type)
        .Variable("duration", &zvxgl_animation::duration)
        .List("bone_list", &zvxgl_animation::bone_list)
        .List("sequence_list", &zvxgl_animation::sequence_list);
}

void RegisterBone(zvtypeinfo& type)
{
    zvproperties<zvxgl_animation_bone>(type)
        .Variable("id", &zvxgl_animation_bone::id)
        .Variable("base_position", &zvxgl_animation_bone::base_position)
        .List("frame_data_list", &zvxgl_animation_bone::frame_data_list);
}

void RegisterSequence(zvtypeinfo& type)
{
    // geometry_name_list goes through the local string-list property, and user_list is not
    // registered, so it is never stored.
    type.AddProperty(new zv2propertyinfo_member_zvslist_string(
        "geometry_name_list", 0, zvoffset_of(&zvxgl_animation_sequence::geometry_name_list)));
    zvproperties<zvxgl_animation_sequence>(type)
        .Variable("geometry_name", &zvxgl_animation_sequence::geometry_name)
        .List("frame_data_list", &zvxgl_animation_sequence::frame_data_list);
}
}  // namespace

ZV_REGISTER_RECORD_TYPE(zvxgl_animation_frame, RegisterFrame)
ZV_REGISTER_RECORD_TYPE(zvxgl_animation, RegisterAnimation)
ZV_REGISTER_RECORD_TYPE(zvxgl_animation_bone, RegisterBone)
ZV_REGISTER_RECORD_TYPE(zvxgl_animation_sequence, RegisterSequence)
