#include "simulation/systems/zvd_monitoring.h"

#include "simulation/modelmanager/zvmodel_world.h"

#include <new>

namespace
{
// The Channels list: channels appended with their defaults; a text form only sets how many there
// are (one per token), and a binary block only empties the list.
class channel_list_property final : public zv2propertyinfo_list_base<zvd_monitoring_channel>
{
public:
    using zv2propertyinfo_list_base::zv2propertyinfo_list_base;
    zvstring GetTypeName() override { return zvtype_name(zvd_monitoring_channel::StaticTypeInfo(), "list_"); }
    zvtypeinfo* GetValueType() override { return zvd_monitoring_channel::StaticTypeInfo(); }
    zvtypeinfo* GetElementType(void*) override { return zvd_monitoring_channel::StaticTypeInfo(); }
    void* AppendDefault(void* object) override { return &zvd_monitoring::AddChannel(List(object)); }
    bool IsCompound() const override { return true; }
    void ReadText(void* object, const zvstring& text) override
    {
        zvslist<zvd_monitoring_channel>& channels = List(object);
        const zvslist<zvstring> tokens = zvstring::Tokenize(text);
        channels.Clear();
        for (int64 i = 0; i < tokens.count; ++i)
            zvd_monitoring::AddChannel(channels);
    }
    void ReadBinary(const uint8*, uint64, uint64, void* object) override { List(object).Clear(); }
};

void RegisterChannel(zvtypeinfo& type)
{
    zvproperties<zvd_monitoring_channel>(type)
        .Variable("Name", &zvd_monitoring_channel::Name)
        .Variable("Input", &zvd_monitoring_channel::Input);
}

void RegisterMonitoring(zvtypeinfo& type)
{
    type.AddProperty(new channel_list_property("Channels", 0, zvoffset_of(&zvd_monitoring::Channels)));
}
}  // namespace

ZV_REGISTER_RECORD_TYPE(zvd_monitoring_channel, RegisterChannel)
ZV_REGISTER_TYPE(zvd_monitoring, zvuniverse, RegisterMonitoring)

zvd_monitoring::zvd_monitoring() : zvuniverse(0, 0, 0) {}

zvd_monitoring_channel& zvd_monitoring::AddChannel(zvslist<zvd_monitoring_channel>& channels)
{
    return channels.AppendNew();
}

void zvd_monitoring::Update(float64)
{
    for (zvd_monitoring_channel& channel : Channels)
    {
        const float64 v = channel.Input.Get();
        channel.Value = v;
        // NaN never replaces the minimum and always replaces the maximum.
        if (v < channel.Minimum)
            channel.Minimum = v;
        if (!(channel.Maximum > v))
            channel.Maximum = v;
        const zvvector2d entry{channel.Minimum, channel.Maximum};
        if (channel.History.count >= zvd_monitoring_channel::kHistorySize)
        {
            // Full: a ring whose position points at the oldest entry.
            channel.History[channel.HistoryPosition] = entry;
            ++channel.HistoryPosition;
            if (channel.HistoryPosition >= uint32(zvd_monitoring_channel::kHistorySize))
                channel.HistoryPosition = 0;
        }
        else
        {
            try
            {
                channel.History.Append(entry);
            }
            catch (const std::bad_alloc&)
            {
                // A history that cannot grow misses this sample; the display shows a gap, the
                // simulation goes on.
            }
            const uint32 filled = uint32(channel.History.count);
            channel.HistoryPosition = filled > uint32(zvd_monitoring_channel::kHistorySize) - 1 ? 0 : filled;
        }
        channel.Minimum = 1e12;
        channel.Maximum = -1e12;
    }
}

// ---- the model manager's view ----

zvd_monitoring* zvmodel_world::CreateMonitoring()
{
    void* block = zvmemory::Allocate(sizeof(zvd_monitoring), "zvmodelmanager::Monitoring", true);
    if (!block)
        throw std::bad_alloc();
    return ::new (block) zvd_monitoring();
}

void zvmodel_world::DeleteMonitoring(zvd_monitoring* element) { delete element; }
zvuniverse* zvmodel_world::MonitoringElement(zvd_monitoring* element) { return element; }
