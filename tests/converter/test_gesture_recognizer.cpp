// The gesture recognizer through a log of its callbacks: taps, double taps, drags and swipes, the
// drag threshold, refused indices and two-touch gestures.
#include "converter/zvgesture_recognizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Exercises the gesture recognizer on its own by giving every callback slot a logger. Single-touch
// slots push the slot's name and a copy of the touch. Two-touch slots push the name and the pair,
// then answer with accept_pairs, which decides whether a candidate pair is kept. Tests feed
// TouchBegin, TouchMove and TouchEnd with explicit times, slot indices and canvas positions, then
// compare the ordered log and recorded values against the defaults pinned down first. Touches and
// pairs take ids from one shared counter, so ids show how many pairs were formed. Names given as
// digits are slots no test expects to log.
const char* const kNames[zvgesture_recognizer::kCallbackCount] = {
    "tap",        "double tap", "2",        "begin",     "move",     "end",          "6",           "swipe", "8",
    "hold move",  "hold end",   "drag begin", "drag move", "drag end", "pair begin", "pair move", "pair end"};

class GestureRecognizer : public testing::Test
{
protected:
    void SetUp() override { Reset(); }

    // A new recognizer with every callback logging; the log is emptied.
    void Reset()
    {
        // A new recognizer on each Reset, so ids and slots start over.
        holder = std::make_unique<zvgesture_recognizer>();
        log.clear();
        touches.clear();
        pairs.clear();
        // Slots below kTwoTouchBegin take single-touch callbacks and the rest take pair callbacks;
        // each setter refuses slots of the other kind.
        for (int32 k = 0; k < zvgesture_recognizer::kTwoTouchBegin; ++k)
            holder->SetCallback(k, [this, k](zvgesture_touch& touch) {
                log.push_back(kNames[k]);
                touches.push_back(touch);
                return true;
            });
        for (int32 k = zvgesture_recognizer::kTwoTouchBegin; k < zvgesture_recognizer::kCallbackCount; ++k)
            holder->SetTwoTouchCallback(k, [this, k](zvgesture_two_touch& pair) {
                log.push_back(kNames[k]);
                pairs.push_back(pair);
                // accept_pairs is read when the callback runs, so a test can set it before
                // touching.
                return accept_pairs;
            });
    }

    // A touch at (x, y) that stays, lifted after the given time.
    void Touch(float64 t, float32 x, float32 y, float64 held, float32 radius = 0.002f)
    {
        // Slot 0 with no movement, so the only gestures possible are tap and double tap.
        ASSERT_TRUE(recognizer().TouchBegin(t, 0, 0, x, y, radius));
        ASSERT_TRUE(recognizer().TouchEnd(t + held, 0, 0, x, y, 0, 0, radius));
    }

    std::unique_ptr<zvgesture_recognizer> holder;
    zvgesture_recognizer& recognizer() { return *holder; }
    std::vector<std::string> log;
    std::vector<zvgesture_touch> touches;
    std::vector<zvgesture_two_touch> pairs;
    bool accept_pairs = true;
};

using names = std::vector<std::string>;

TEST(GestureRecognizerDefaults, StartsClearedWithTheSettings)
{
    zvgesture_recognizer r;
    for (int32 k = 0; k < zvgesture_recognizer::kTouchCount; ++k)
    {
        // Idle slots hold the default radius 0.002 and id 0.
        EXPECT_EQ(r.Touch(k).radius, 0.002);
        EXPECT_EQ(r.Touch(k).active, 0);
        EXPECT_EQ(r.Touch(k).id, 0);
    }
    EXPECT_EQ(r.max_tap_duration, 0.99f);
    EXPECT_EQ(r.drag_threshold, 0.01f);
    EXPECT_EQ(r.max_swipe_duration, 1.0f);
    EXPECT_EQ(r.min_swipe_distance, 0.05f);
    // Ids start at 1, leaving 0 to mark a free slot.
    EXPECT_EQ(r.NextId(), 1);
    // The default callbacks answer false: no pair is recorded.
    EXPECT_TRUE(r.TouchBegin(0, 0, 0, 0.1f, 0.1f, 0.002f));
    EXPECT_TRUE(r.TouchBegin(0, 1, 0, 0.3f, 0.1f, 0.002f));
    EXPECT_EQ(r.Pairs().count, 0);
    // The touches took ids 1 and 2 and the candidate pair took 3, even though the default callback
    // refused the pair.
    EXPECT_EQ(r.NextId(), 4);
    // Slots of the wrong kind are refused.
    EXPECT_FALSE(r.SetCallback(14, [](zvgesture_touch&) { return true; }));
    EXPECT_FALSE(r.SetTwoTouchCallback(13, [](zvgesture_two_touch&) { return true; }));
}

TEST_F(GestureRecognizer, AShortStillTouchIsATapOnlyWhenQuick)
{
    // 0.98 is just under max_tap_duration 0.99 and 1.0 is over it, so the last case reports no tap
    // after its end.
    const struct
    {
        float64 held;
        names expected;
    } cases[] = {
        {0.1, {"begin", "move", "end", "tap"}},
        {0.98, {"begin", "move", "end", "tap"}},
        {1.0, {"begin", "move", "end"}},
    };
    for (const auto& c : cases)
    {
        log.clear();
        // Pushes the previous tap far into the past, so the earlier case's tap cannot combine with
        // this one into a double tap.
        recognizer().last_tap_time = -10;
        // Moves less than its radius: no drag, path 0.0015.
        ASSERT_TRUE(recognizer().TouchBegin(5.0, 2, 0, 0.5f, 0.5f, 0.002f));
        // The path of 0.0015 is below the radius 0.002, itself below the 0.01 threshold, so no
        // drag starts.
        ASSERT_TRUE(recognizer().TouchMove(5.0 + c.held / 2, 2, 0, 0.5015f, 0.5f, 0.0015f, 0, 0.002f));
        ASSERT_TRUE(recognizer().TouchEnd(5.0 + c.held, 2, 0, 0.5015f, 0.5f, 0, 0, 0.002f));
        EXPECT_EQ(log, c.expected) << c.held;
        // The slot is free again.
        EXPECT_EQ(recognizer().Touch(2).active, 0);
        EXPECT_EQ(recognizer().Touch(2).id, 0);
        EXPECT_EQ(recognizer().Touch(2).radius, 0.002);
        // Ending the touch resets the slot's fields, its position included.
        EXPECT_EQ(recognizer().Touch(2).x, 0.0f);
    }
}

TEST_F(GestureRecognizer, TwoTapsAtOnePlaceMakeADoubleTap)
{
    // The gap runs from one touch's begin to the next. A 0.4 gap at the same place gives a double
    // tap before the tap; a 0.6 gap or a shift of 0.003 does not.
    const struct
    {
        float64 gap;
        float32 second_x;
        names second;
    } cases[] = {
        {0.4, 0.5f, {"begin", "end", "double tap", "tap"}},
        {0.6, 0.5f, {"begin", "end", "tap"}},
        {0.4, 0.503f, {"begin", "end", "tap"}},
    };
    float64 t = 10;
    for (const auto& c : cases)
    {
        // Each case starts 10 later, so the previous case's taps are too old to pair with.
        Touch(t, 0.5f, 0.5f, 0.05);
        log.clear();
        Touch(t + c.gap, c.second_x, 0.5f, 0.05);
        EXPECT_EQ(log, c.second) << c.gap << " " << c.second_x;
        // last_tap_x and last_tap_time follow the newest tap even without a double tap; the time
        // is its lift, t + gap + 0.05.
        EXPECT_EQ(recognizer().last_tap_x, c.second_x);
        EXPECT_EQ(recognizer().last_tap_time, t + c.gap + 0.05);
        t += 10;
    }
}

TEST_F(GestureRecognizer, AQuickMovementDragsAndEndsInASwipe)
{
    ASSERT_TRUE(recognizer().TouchBegin(1.0, 0, 0, 0.2f, 0.3f, 0.002f));
    for (int32 k = 1; k <= 3; ++k)
        ASSERT_TRUE(recognizer().TouchMove(1.0 + 0.1 * k, 0, 0, 0.2f + 0.02f * float32(k), 0.3f, 0.02f, 0, 0.002f));
    // Lifted 0.5 after the begin and 0.06 away: within the 1.0 swipe duration and past the 0.05
    // minimum distance.
    ASSERT_TRUE(recognizer().TouchEnd(1.5, 0, 0, 0.26f, 0.3f, 0, 0, 0.002f));
    EXPECT_EQ(log, (names{"begin", "move", "drag begin", "move", "drag move", "move", "drag move", "end", "swipe",
                          "drag end"}));
    // Swipe: delta is the whole movement; the moves saw their own delta, drag end the swipe's.
    const zvgesture_touch& swipe = touches[8];
    EXPECT_NEAR(swipe.dx, 0.06f, 1e-6);
    EXPECT_EQ(swipe.dy, 0.0f);
    EXPECT_NEAR(touches[1].dx, 0.02f, 1e-6);
    // A straight path, so the path length and the greatest distance from the start are both 0.06.
    EXPECT_NEAR(swipe.path_length, 0.06, 1e-6);
    EXPECT_NEAR(swipe.max_distance, 0.06, 1e-6);
    EXPECT_NEAR(swipe.duration, 0.5, 1e-12);
    EXPECT_EQ(swipe.dragging, 1);
}

TEST_F(GestureRecognizer, ASlowMovementIsNoSwipe)
{
    ASSERT_TRUE(recognizer().TouchBegin(1.0, 0, 0, 0.2f, 0.3f, 0.002f));
    ASSERT_TRUE(recognizer().TouchMove(1.5, 0, 0, 0.3f, 0.3f, 0.1f, 0, 0.002f));
    // The lift at 2.0 makes the duration 1.0, so no swipe is reported although the 0.1 distance is
    // enough. The single move gives drag begin but no drag move.
    ASSERT_TRUE(recognizer().TouchEnd(2.0, 0, 0, 0.3f, 0.3f, 0, 0, 0.002f));
    EXPECT_EQ(log, (names{"begin", "move", "drag begin", "end", "drag end"}));
}

TEST_F(GestureRecognizer, TheDragStartsBeyondTheSmallerOfThresholdAndRadius)
{
    const struct
    {
        // With radius 0.004 the radius is the smaller bound; with 0.05 the 0.01 threshold is. Each
        // pair of cases tests just above and just below that bound.
        float32 radius;
        float32 distance;
        bool drags;
    } cases[] = {
        {0.004f, 0.0041f, true},
        {0.004f, 0.0039f, false},
        {0.05f, 0.0101f, true},
        {0.05f, 0.0099f, false},
    };
    for (const auto& c : cases)
    {
        log.clear();
        ASSERT_TRUE(recognizer().TouchBegin(0, 3, 0, 0.5f, 0.5f, c.radius));
        ASSERT_TRUE(recognizer().TouchMove(0.1, 3, 0, 0.5f, 0.5f + c.distance, 0, c.distance, c.radius));
        // log.back() is the last callback of the move; without a drag it is the plain move.
        EXPECT_EQ(log.back() == "drag begin", c.drags) << c.radius << " " << c.distance;
        EXPECT_EQ(recognizer().Touch(3).dragging, c.drags ? 1 : 0);
        // Processed: the delta is back to 0.
        EXPECT_EQ(recognizer().Touch(3).dy, 0.0f);
        // The end frees slot 3 for the next case.
        ASSERT_TRUE(recognizer().TouchEnd(5, 3, 0, 0.5f, 0.5f + c.distance, 0, 0, c.radius));
    }
}

TEST_F(GestureRecognizer, IndicesOutsideTheSlotsAreRefused)
{
    for (const int32 index : {8, 9, -1})
    {
        EXPECT_FALSE(recognizer().TouchBegin(0, index, 0, 0.5f, 0.5f, 0.002f));
        EXPECT_FALSE(recognizer().TouchMove(0, index, 0, 0.6f, 0.5f, 0.1f, 0, 0.002f));
        EXPECT_FALSE(recognizer().TouchEnd(0, index, 0, 0.6f, 0.5f, 0, 0, 0.002f));
    }
    EXPECT_TRUE(log.empty());
    // Refused calls take no id.
    EXPECT_EQ(recognizer().NextId(), 1);
}

TEST_F(GestureRecognizer, MovesAndEndsWithoutABeginAreIgnored)
{
    // Slot 4 never began: the calls still answer true, but they log nothing and leave the slot
    // untouched.
    EXPECT_TRUE(recognizer().TouchMove(0.1, 4, 0, 0.5f, 0.5f, 0.1f, 0, 0.002f));
    EXPECT_TRUE(recognizer().TouchEnd(0.2, 4, 0, 0.5f, 0.5f, 0, 0, 0.002f));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(recognizer().Touch(4).path_length, 0.0);
}

TEST_F(GestureRecognizer, AnAcceptedPairReportsScaleAndCentre)
{
    ASSERT_TRUE(recognizer().TouchBegin(0, 0, 0, 0.0f, 0.2f, 0.002f));
    ASSERT_TRUE(recognizer().TouchBegin(0, 1, 0, 0.09f, 0.2f, 0.002f));
    // The second begin forms a pair with the active first touch and offers it to pair begin.
    EXPECT_EQ(log, (names{"begin", "begin", "pair begin"}));
    EXPECT_EQ(recognizer().Touch(0).id, 1);
    EXPECT_EQ(recognizer().Touch(1).id, 2);
    ASSERT_EQ(recognizer().Pairs().count, 1);
    EXPECT_EQ(recognizer().Pairs()[0].id, 3);
    // The pair lists the newer touch first.
    EXPECT_EQ(recognizer().Pairs()[0].first, &recognizer().Touch(1));
    EXPECT_EQ(recognizer().Pairs()[0].second, &recognizer().Touch(0));

    // After the move d = (0.1, 0), moved by (0.01, 0): ten per cent further apart.
    log.clear();
    // Slot 1 moves from 0.09 to 0.1. The log holds three callbacks, with pair move second.
    ASSERT_TRUE(recognizer().TouchMove(0.1, 1, 0, 0.1f, 0.2f, 0.01f, 0, 0.002f));
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1], "pair move");
    const zvgesture_two_touch& moved = pairs.back();
    EXPECT_NEAR(moved.scale, 1.1f, 1e-5);
    // The centre is the midpoint (0 + 0.1) / 2 = 0.05; it moved by half of the touch's 0.01,
    // giving 0.005.
    EXPECT_NEAR(moved.centre_x, 0.05f, 1e-6);
    EXPECT_NEAR(moved.centre_y, 0.2f, 1e-6);
    EXPECT_NEAR(moved.centre_dx, 0.005f, 1e-6);
    EXPECT_EQ(moved.centre_dy, 0.0f);

}

TEST_F(GestureRecognizer, EndingEitherTouchEndsThePair)
{
    for (const int32 ending : {0, 1})
    {
        SCOPED_TRACE(ending);
        Reset();
        ASSERT_TRUE(recognizer().TouchBegin(0, 0, 0, 0.0f, 0.2f, 0.002f));
        ASSERT_TRUE(recognizer().TouchBegin(0, 1, 0, 0.09f, 0.2f, 0.002f));
        log.clear();
        // The ended touch's end is logged before pair end.
        ASSERT_TRUE(recognizer().TouchEnd(2, ending, 0, 0.3f, 0.3f, 0, 0, 0.002f));
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log[0], "end");
        EXPECT_EQ(log[1], "pair end");
        // The pair that ends is the one formed with id 3.
        EXPECT_EQ(pairs.back().id, 3);
        EXPECT_EQ(recognizer().Pairs().count, 0);
        // The other touch moves on alone.
        log.clear();
        // A still move by the remaining touch brings no pair callbacks, because the pair is gone.
        ASSERT_TRUE(recognizer().TouchMove(2.1, 1 - ending, 0, 0.5f, 0.5f, 0.0f, 0.0f, 0.002f));
        EXPECT_EQ(std::count(log.begin(), log.end(), "pair move"), 0);
    }
}

TEST_F(GestureRecognizer, EndingATouchKeepsTheOtherPairsInOrder)
{
    ASSERT_TRUE(recognizer().TouchBegin(0, 0, 0, 0.1f, 0.1f, 0.002f));   // id 1
    ASSERT_TRUE(recognizer().TouchBegin(0, 1, 0, 0.2f, 0.1f, 0.002f));   // id 2, pair 3
    ASSERT_TRUE(recognizer().TouchBegin(0, 2, 0, 0.3f, 0.1f, 0.002f));   // id 4, pairs 5 and 6
    ASSERT_TRUE(recognizer().TouchBegin(0, 5, 0, 0.4f, 0.1f, 0.002f));   // id 7, pairs 8, 9, 10
    // Four touches make 4 × 3 / 2 = 6 pairs, each new touch pairing with every active one.
    ASSERT_EQ(recognizer().Pairs().count, 6);
    // Ending touch id 2 drops pairs 3, 6 and 9, which contain it; pairs 5, 8 and 10 remain in
    // their order.
    ASSERT_TRUE(recognizer().TouchEnd(0.5, 1, 0, 0.2f, 0.1f, 0, 0, 0.002f));
    std::vector<int32> left;
    for (const zvgesture_two_touch& pair : recognizer().Pairs())
        left.push_back(pair.id);
    EXPECT_EQ(left, (std::vector<int32>{5, 8, 10}));
    // Ending takes no id, so the counter stays at 11.
    EXPECT_EQ(recognizer().NextId(), 11);
}

TEST_F(GestureRecognizer, ARefusedPairIsNeverReported)
{
    // Every pair callback now answers false, so pair begin refuses each candidate.
    accept_pairs = false;
    ASSERT_TRUE(recognizer().TouchBegin(0, 0, 0, 0.0f, 0.2f, 0.002f));
    ASSERT_TRUE(recognizer().TouchBegin(0, 1, 0, 0.09f, 0.2f, 0.002f));
    EXPECT_EQ(recognizer().Pairs().count, 0);
    log.clear();
    ASSERT_TRUE(recognizer().TouchMove(0.1, 1, 0, 0.1f, 0.2f, 0.01f, 0, 0.002f));
    ASSERT_TRUE(recognizer().TouchEnd(0.2, 0, 0, 0.0f, 0.2f, 0, 0, 0.002f));
    // After the clear, neither pair move nor pair end appears for the refused pair.
    for (const std::string& name : log)
        EXPECT_EQ(name.rfind("pair", 0), std::string::npos) << name;
    // The candidate still took an id.
    ASSERT_TRUE(recognizer().TouchBegin(1, 2, 0, 0.5f, 0.5f, 0.002f));
    // Ids 1, 2 and the refused candidate's 3 are taken, so the next touch gets 4.
    EXPECT_EQ(recognizer().Touch(2).id, 4);
}

TEST_F(GestureRecognizer, ABeginOnAnActiveSlotEndsItsPairs)
{
    ASSERT_TRUE(recognizer().TouchBegin(0, 0, 0, 0.0f, 0.2f, 0.002f));
    ASSERT_TRUE(recognizer().TouchBegin(0, 1, 0, 0.09f, 0.2f, 0.002f));
    ASSERT_EQ(recognizer().Pairs().count, 1);
    log.clear();
    // Slot 1 begins again while still active. Its pair ends first, then the slot restarts as a new
    // touch with id 4 and pairs again with slot 0.
    ASSERT_TRUE(recognizer().TouchBegin(1, 1, 0, 0.5f, 0.2f, 0.002f));
    EXPECT_EQ(log, (names{"pair end", "begin", "pair begin"}));
    ASSERT_EQ(recognizer().Pairs().count, 1);
    // The new pair lists the restarted touch first, as the newer one.
    EXPECT_EQ(recognizer().Pairs()[0].first->id, 4);
}
}  // namespace
