// The gesture menu as a program module: pointer events scaled into the canvas, recognized
// gestures handed to its tree, and a fresh screen each time it is opened.
#include "converter/zvgesture_menu.h"

#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Drives a gesture menu through the module registry. SetUp shuts the registry down, clears the
// counters and logs, registers the test menu and a plain second module, then opens the menu and
// runs one frame. The test menu puts one area under the tree root and logs the name and touch of
// each tap, double tap, swipe and drag it is offered. Tests can then check which gestures reach
// the tree and in what canvas coordinates. The construction and deletion counters show whether
// leaving and coming back builds a new menu.
int g_built = 0;
int g_menus_deleted = 0;
std::vector<std::string> g_log;
std::vector<zvgesture_touch> g_touches;

// A screen with one area over the whole canvas that logs every gesture the tree offers it.
class test_menu : public zvgesture_menu
{
public:
    explicit test_menu(const zvstring& name) : zvgesture_menu(name, nullptr)
    {
        // Counts each construction, so a menu rebuilt on return shows up as a count of two.
        ++g_built;
        // A unit square at the origin, which holds every pointer position the tests send once y is
        // scaled by 0.75.
        area = new zvgui_element(0, 0, 1, 1);
        tree.AppendChild(tree.Root(), area);
        // Only these six slots get a handler, so any other gesture the tree offers goes unlogged.
        const struct
        {
            int32 slot;
            const char* name;
        } logged[] = {
            {zvgui_element::kTap, "tap"},
            {zvgui_element::kDoubleTap, "double tap"},
            {zvgui_element::kSwipe, "swipe"},
            {zvgui_element::kDragBegin, "drag begin"},
            {zvgui_element::kDragMove, "drag move"},
            {zvgui_element::kDragEnd, "drag end"},
        };
        for (const auto& entry : logged)
        {
            // Copied into a string captured by value, so each handler carries its own label.
            const std::string what = entry.name;
            area->SetHandler(entry.slot, [what](const zvgui_event& event) {
                g_log.push_back(what);
                g_touches.push_back(event.touch);
                // Answering true consumes the gesture, so nothing behind the area is offered it.
                return true;
            });
        }
    }
    // Lets the tests see the registry delete the menu when another module is shown.
    ~test_menu() override { ++g_menus_deleted; }
    void Paint(const zvprogram_viewport&, zvrenderer_common_uniforms*) override {}

    // The tree owns the area once it is appended; the pointer is kept so tests can change its
    // state.
    zvgui_element* area = nullptr;
};

// A second module with nothing to paint, used as somewhere to leave the menu for.
class other_module : public zvprogram_module
{
public:
    using zvprogram_module::zvprogram_module;
    void Paint(const zvprogram_viewport&, zvrenderer_common_uniforms*) override {}
};

class GestureMenu : public testing::Test
{
protected:
    void SetUp() override
    {
        // Clears anything an earlier test left registered or open, so each test starts with one
        // fresh menu.
        zvprogram_modules::Shutdown();
        g_built = g_menus_deleted = 0;
        g_log.clear();
        g_touches.clear();
        // The factory builds a new menu on every call, which is what lets a return build a second
        // one.
        zvprogram_modules::Register(zvstring("menu_test"), [] { return new test_menu(zvstring("menu_test")); });
        zvprogram_modules::Register(zvstring("other"), [] { return new other_module(zvstring("other")); });
        Show("menu_test");
    }
    void TearDown() override { zvprogram_modules::Shutdown(); }

    // Opens the module in an 800 x 600 target (clamped aspect 0.75).
    void Show(const char* name)
    {
        zvprogram_modules::Open(zvstring(name));
        // 800 by 600 gives the clamped aspect 600 / 800 = 0.75, and t moves on by the 0.02 step so
        // later pointer times follow it.
        zvprogram_modules::Frame(t += 0.02, 0.02, 800, 600);
    }

    // Current() returns the base type; the cast is only right while the test menu is the open
    // module.
    test_menu* Menu() { return static_cast<test_menu*>(zvprogram_modules::Current()); }

    float64 t = 1.0;
};

TEST_F(GestureMenu, IsDeletedWhenLeftAndConnectsOnlyItsGestures)
{
    ASSERT_NE(Menu(), nullptr);
    // The menu is marked to be deleted when left, which ComingBackBuildsTheMenuAnew sees as one
    // deletion.
    EXPECT_EQ(Menu()->delete_when_left, 1);
    EXPECT_EQ(zvtest::Narrow(Menu()->name), "menu_test");
    // The menu was constructed with a null painter, so its tree has none.
    EXPECT_EQ(Menu()->tree.painter, nullptr);
    // Touch begin is not connected: the recognizer's default answer stays.
    test_menu* menu = Menu();
    menu->PointerBegin(t, 0, 0, 0.5f, 0.5f, 0.002f);
    // A begin alone produces none of the six logged gestures.
    EXPECT_TRUE(g_log.empty());
}

TEST_F(GestureMenu, PointerYIsScaledByTheClampedAspect)
{
    ASSERT_FLOAT_EQ(zvprogram_modules::ClampedAspect(), 0.75f);
    test_menu* menu = Menu();
    // A pointer y of 1.0 times 0.75 becomes 0.75 in the canvas, while x passes through unchanged.
    menu->PointerBegin(t, 0, 0, 0.5f, 1.0f, 0.002f);
    EXPECT_FLOAT_EQ(menu->recognizer.Touch(0).y, 0.75f);
    EXPECT_FLOAT_EQ(menu->recognizer.Touch(0).x, 0.5f);
    // Lifted 0.1 later without moving, well under the 0.99 tap limit, so exactly one tap reaches
    // the area.
    menu->PointerEnd(t + 0.1, 0, 0, 0.5f, 1.0f, 0, 0, 0.002f);
    ASSERT_EQ(g_log, std::vector<std::string>{"tap"});
    EXPECT_FLOAT_EQ(g_touches[0].y, 0.75f);
}

TEST_F(GestureMenu, ADragReachesTheTreeInCanvasUnits)
{
    test_menu* menu = Menu();
    menu->PointerBegin(t, 1, 0, 0.2f, 0.4f, 0.002f);
    // The first move of 0.1 scales to 0.075 and starts the drag: drag begin at y 0.5 × 0.75 =
    // 0.375 with dy 0.075.
    menu->PointerMove(t + 0.1, 1, 0, 0.2f, 0.5f, 0, 0.1f, 0.002f);
    // The second move gives the drag move at y 0.6 × 0.75 = 0.45.
    menu->PointerMove(t + 0.2, 1, 0, 0.2f, 0.6f, 0, 0.1f, 0.002f);
    // Lifted 0.3 after the begin and 0.2 × 0.75 = 0.15 away: within the swipe duration and past
    // the 0.05 minimum distance, so a swipe comes before drag end.
    menu->PointerEnd(t + 0.3, 1, 0, 0.2f, 0.6f, 0, 0, 0.002f);
    EXPECT_EQ(g_log, (std::vector<std::string>{"drag begin", "drag move", "swipe", "drag end"}));
    ASSERT_EQ(g_touches.size(), 4u);
    EXPECT_FLOAT_EQ(g_touches[0].y, 0.375f);
    EXPECT_FLOAT_EQ(g_touches[0].dy, 0.075f);
    EXPECT_FLOAT_EQ(g_touches[1].y, 0.45f);
    // The swipe's delta is the whole movement in canvas units.
    EXPECT_NEAR(g_touches[2].dy, 0.15f, 1e-6);
    // The end frees slot 1 again.
    EXPECT_EQ(menu->recognizer.Touch(1).active, 0);
}

TEST_F(GestureMenu, ComingBackBuildsTheMenuAnew)
{
    test_menu* first = Menu();
    // Only the first instance is hidden; an active area after the return proves a new menu was
    // built.
    first->area->state = zvgui_element::kHidden;
    // Showing another module deletes the menu, because it is marked to be deleted when left.
    Show("other");
    EXPECT_EQ(g_menus_deleted, 1);
    // Back returns to the menu, and the factory builds a second instance.
    zvprogram_modules::Back();
    zvprogram_modules::Frame(t += 0.02, 0.02, 800, 600);
    ASSERT_NE(Menu(), nullptr);
    EXPECT_EQ(zvtest::Narrow(Menu()->name), "menu_test");
    EXPECT_EQ(g_built, 2);
    EXPECT_EQ(Menu()->area->state, zvgui_element::kActive);
}

TEST_F(GestureMenu, TheBackActionReturnsToThePreviousModule)
{
    Show("other");
    Show("menu_test");
    ASSERT_EQ(g_built, 2);
    // From the second menu instance, BackAction leads back to "other" once a frame has run.
    Menu()->BackAction();
    zvprogram_modules::Frame(t += 0.02, 0.02, 800, 600);
    ASSERT_NE(zvprogram_modules::Current(), nullptr);
    EXPECT_EQ(zvtest::Narrow(zvprogram_modules::Current()->name), "other");
}
}  // namespace
