// The monitoring element: registration, its channel list and its default channels.
#include "simulation/modelmanager/zvmodel_world.h"
#include "simulation/systems/zvd_monitoring.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
void ExpectDefaultChannel(const zvd_monitoring_channel& channel)
{
    EXPECT_TRUE(channel.Name.IsEmpty());
    EXPECT_EQ(channel.Value, 0.0);
    EXPECT_TRUE(channel.Input.IsUnconnected());
    EXPECT_EQ(channel.Input.Get(), 0.0);
    EXPECT_EQ(channel.History.count, 0);
    EXPECT_EQ(channel.HistoryPosition, 0u);
    EXPECT_EQ(channel.Minimum, 1e12);
    EXPECT_EQ(channel.Maximum, -1e12);
}

TEST(Monitoring, AddChannelAppendsADefaultChannel)
{
    zvd_monitoring monitoring;
    EXPECT_EQ(monitoring.flag, 0);
    EXPECT_EQ(monitoring.ny, 0);
    zvd_monitoring_channel& first = zvd_monitoring::AddChannel(monitoring.Channels);
    first.Name = "rpm";
    zvd_monitoring_channel& second = zvd_monitoring::AddChannel(monitoring.Channels);
    ASSERT_EQ(monitoring.Channels.count, 2);
    EXPECT_EQ(&second, &monitoring.Channels[1]);
    ExpectDefaultChannel(second);
    EXPECT_EQ(monitoring.Channels[0].Name, zvstring("rpm"));
}

TEST(Monitoring, ChannelsPropertyReadsOneDefaultChannelPerToken)
{
    zvtypeinfo* type = zvd_monitoring::StaticTypeInfo();
    ASSERT_EQ(type->properties.count, 1);
    zv2propertyinfo* channels = type->FindProperty("Channels");
    ASSERT_NE(channels, nullptr);
    EXPECT_EQ(channels->GetTypeName(), zvstring("list_zvd_monitoring_channel"));
    EXPECT_NE(type->FindProperty("Name"), nullptr);  // from the element base

    zvd_monitoring monitoring;
    zvd_monitoring::AddChannel(monitoring.Channels).Name = "old";
    channels->ReadText(&monitoring, "alpha  beta gamma");
    ASSERT_EQ(monitoring.Channels.count, 3);
    for (const zvd_monitoring_channel& channel : monitoring.Channels)
        ExpectDefaultChannel(channel);

    void* appended = channels->AppendDefault(&monitoring);
    ASSERT_EQ(monitoring.Channels.count, 4);
    EXPECT_EQ(appended, &monitoring.Channels[3]);

    channels->ReadBinary(nullptr, 0, 0, &monitoring);
    EXPECT_EQ(monitoring.Channels.count, 0);

    zvtypeinfo* channel_type = zvd_monitoring_channel::StaticTypeInfo();
    ASSERT_EQ(channel_type->properties.count, 2);
    EXPECT_EQ(zvstring(channel_type->properties[0]->name), zvstring("Name"));
    EXPECT_EQ(zvstring(channel_type->properties[1]->name), zvstring("Input"));
    EXPECT_TRUE(channel_type->properties[1]->flags & zv2propertyinfo::kLinked);
}

TEST(Monitoring, IsCreatedByNameAndByTheModelManagersHook)
{
    const zvtyped_pointer made = zvuniverse::StaticTypeInfo()->CreateObjectByName("zvd_monitoring");
    ASSERT_NE(made.object, nullptr);
    EXPECT_EQ(made.type, zvd_monitoring::StaticTypeInfo());
    std::unique_ptr<zvuniverse> element(static_cast<zvuniverse*>(made.object));
    EXPECT_EQ(element->flag, 0);

    zvd_monitoring* hooked = zvmodel_world::CreateMonitoring();
    EXPECT_EQ(hooked->flag, 0);
    EXPECT_EQ(hooked->Channels.count, 0);
    EXPECT_EQ(zvmodel_world::MonitoringElement(hooked)->GetTypeInfo(), zvd_monitoring::StaticTypeInfo());
    zvmodel_world::DeleteMonitoring(hooked);
}
}  // namespace
