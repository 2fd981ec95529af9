#pragma once
// Every screen of a gallery state description painted through GL with the inputs the description
// binds: each text with letters or digits leaves its ink (faded texts and bare marks are passed
// over, as in the gallery's whole check), and the texts a test names are among those looked at.
#include "display_gl.h"
#include "gallery_inputs.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

namespace gallery_gl
{
inline std::string Narrow(const zvstring& text)
{
    std::string narrow;
    for (int64 i = 0; i < text.Length(); ++i)
        narrow.push_back(char(text[i]));
    return narrow;
}

// Not faded and with a letter or a digit.
inline bool Checked(const display_gl::placed_text& t)
{
    bool letters = false;
    for (int64 i = 0; i < t.text.Length(); ++i)
        letters = letters || (t.text[i] < 128 && std::isalnum(int(t.text[i])));
    return !t.styled && letters;
}

template <typename D>
void ExpectStateTextPixels(const display_gl::runner& run, const std::string& path, const float32 (&veil)[4],
                           size_t screen_count, std::initializer_list<const char*> required)
{
    const std::vector<gallery_inputs::screen> screens = gallery_inputs::Screens(path);
    EXPECT_EQ(screens.size(), screen_count) << path;
    std::set<std::string> looked_at;
    for (const gallery_inputs::screen& screen : screens)
    {
        SCOPED_TRACE(screen.name);
        D display;
        gallery_inputs::Bind(display, screen);
        std::vector<display_gl::placed_text> texts;
        const display_gl::screen_pixels pixels = display_gl::PaintScreen(run, display, &texts);
        ASSERT_FALSE(pixels.Empty());
        for (const display_gl::placed_text& t : texts)
            if (Checked(t) && !t.covered)
                looked_at.insert(Narrow(t.text));
        if (std::any_of(texts.begin(), texts.end(), Checked))
            display_gl::ExpectTextPixels(pixels, texts, veil, 60, Checked);
    }
    for (const char* text : required)
        EXPECT_TRUE(looked_at.count(text)) << "\"" << text << "\" is not painted";
}
}  // namespace gallery_gl
