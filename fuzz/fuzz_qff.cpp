// Bitmap fonts (.qff) through the renderer's font loader, both ways it is called: by the painter,
// which takes the image into its alpha atlas (two regions, eight levels) and then measures and draws
// text with the glyphs, and on its own, making its texture and material on the null renderer.
#include "paint/zvpaint.h"
#include "renderer/zvrenderer_font.h"
#include "zvfuzz_renderer.h"
#include "zvfuzz_support.h"

#include <filesystem>

namespace
{
struct painter_state
{
    zvpaint* painter = nullptr;
    zvslist<uint8>* atlas = nullptr;
};

// One painter per process, never destroyed; made before any input exists, so it holds no font.
const painter_state& Painter()
{
    static const painter_state made = [] {
        zvfuzz::Folder();
        std::filesystem::create_directories(zvfuzz::Folder() + "/texture");
        zvfuzz::UseNullRenderer();
        painter_state state;
        state.painter = new zvpaint(zvstring("en"), false);
        auto* renderer = dynamic_cast<recording_renderer*>(zvrenderer::Current());
        zvrenderer_viewport record;
        record.width = 1024;
        record.height = 512;
        record.aspect = 0.5f;
        state.painter->BeginTarget(&renderer->view_block, record);
        state.atlas = new zvslist<uint8>();
        zvpaint::BuildAlphaShapes(*state.atlas);
        return state;
    }();
    return made;
}

// Every printable unit, colour escapes, a line break and units past any small glyph table.
const zvstring& Sample()
{
    static const zvstring text = [] {
        zvstring made;
        for (char16_t c = 32; c < 127; ++c)
            made.AppendChar(c);
        for (const char16_t c : {u'#', u'1', u'#', u'#', u'\n', u'\u00e9', u'\u4e2d', u'\uffff', u'#'})
            made.AppendChar(c);
        return made;
    }();
    return text;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const painter_state& state = Painter();
    const std::string path = zvfuzz::WriteTemp("texture/input.qff", data, size);
    if (path.empty())
        return 0;
    const zvstring file(path.c_str());
    zvpaint& painter = *state.painter;
    constexpr int32 half = zvpaint::kAtlasSize / 2;
    painter.fonts.Clear();
    // The display font's region and the head-up font's, as the painter places them.
    painter.LoadFont(file, *state.atlas, half, 0, 1.0f, half, half);
    painter.LoadFont(file, *state.atlas, 0, half, 0.8f, half / 2, half);
    painter.TextWidth(Sample(), 0.05f);
    painter.Text(0.1f, 0.1f, Sample(), 0.05f, 0x11);
    painter.style.SetFont(1);
    painter.TextLines(0.1f, 0.3f, Sample(), 0.04f, 0);
    painter.style.SetFont(0);
    painter.Flush();

    {
        zvrenderer_font font;
        font.Load(file, true);
    }
    zvfuzz::ForgetRendererCalls();
    return 0;
}
