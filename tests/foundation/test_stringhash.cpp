/*
 * Checks the string hash: literals are hashed at compile time to fixed values, and run-time
 * zvstring::Hash agrees with literal hashes, the empty string included. Each code unit contributes
 * its low byte, sign-extended, and AppendKnownName turns the hash of a known control name back
 * into its text.
 */
#include "foundation/zvstring.h"
#include "foundation/zvstringhash.h"

#include <gtest/gtest.h>

TEST(Hash, KnownValues)
{
    // Because it sits in a static_assert, the literal's hash is shown to be a constant expression.
    static_assert(zvstring_literal("Dummy").hash == 0xe765e0fdbe9eb881ull, "hashed when built");
    EXPECT_EQ(zvstring_literal("float64").hash, 0xdfb866e0a8b260c5ull);
    EXPECT_EQ(zvstring_literal("Dummy").length, 5u);
}

TEST(Hash, RunTimeStringsHashLikeLiterals)
{
    EXPECT_EQ(zvstring("float64").Hash(), zvstring_literal("float64").hash);
    EXPECT_EQ(zvstring().Hash(), zvstring_literal("").hash);
    const char text[] = "made at run time";
    EXPECT_EQ(zvstring_literal(text, 16).hash, zvstring(text).Hash());
}

TEST(Hash, BytesAboveAsciiAreSignExtended)
{
    const uint64 literal = zvstring_literal("\xE9").hash;
    EXPECT_EQ(zvstring(u"\u00E9").Hash(), literal);
    // XOR with the sign-extended byte -23, then the terminating zero.
    uint64 expected = (0xcbf29ce484222325ull ^ 0xFFFFFFFFFFFFFFE9ull) * 0x100000001b3ull;
    // The terminating zero XORs in nothing, so it only adds one more multiply.
    expected = expected * 0x100000001b3ull;
    EXPECT_EQ(literal, expected);
    EXPECT_EQ(zvstring(u"\u01E9").Hash(), literal);  // a unit above 255 hashes like its low byte
}

TEST(Hash, KnownNamesAppendTheirText)
{
    zvstring out("x:");
    zvstringhash::AppendKnownName(out, zvstringhash{zvstring_literal("Gear").hash});
    EXPECT_EQ(out, zvstring("x:Gear"));
    for (const char* name : {"Dummy", "Camera-Look-Horizontal", "Game-MovingMap", "4x", "4+"})
    {
        zvstring s;
        zvstringhash::AppendKnownName(s, zvstringhash{zvstring(name).Hash()});
        EXPECT_EQ(s, zvstring(name));
    }
    // A hash with no known name appends nothing.
    zvstring unchanged("keep");
    zvstringhash::AppendKnownName(unchanged, zvstringhash{zvstring_literal("NotAControl").hash});
    EXPECT_EQ(unchanged, zvstring("keep"));
}
