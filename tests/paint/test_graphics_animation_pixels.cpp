// A texture animation on the test display's driver: its render list names a rectangle kind over a
// two-picture strip, and the target is read back after a frame.
#include "paint/zvgraphics_animation.h"
#include "paint/zvgraphics_animation_kinds.h"
#include "renderer/zvcamera.h"
#include "renderer/zvxglshader.h"
#include "scene_data/zvtexture_types.h"
#include "paint_target.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{
constexpr uint32 kAnimationTargetSide = 64;

class AnimationPixels : public zvtest_gl_test
{
protected:
    void SetUp() override
    {
        // The painter's colour texture and font, as the program installs them.
        paint_target::PrepareTextures();
        zvtest_gl_test::SetUp();
    }

    // One inside-view frame of an animation whose list names the rectangle, read back.
    void Frame(float64 input)
    {
        Run([&] {
            zvxglshader::SetShaderFolder(zvstring(ZV_SHADER_DIR "/"));
            // A 64 x 32 strip: picture 0 red on the left, picture 1 green on the right.
            zvslist<uint8> strip;
            for (uint32 y = 0; y < 32; ++y)
                for (uint32 x = 0; x < 64; ++x)
                {
                    strip.Append(x < 32 ? 255 : 0);
                    strip.Append(x < 32 ? 0 : 255);
                    strip.Append(0);
                    strip.Append(255);
                }
            texture_animation_rectangle rectangle;
            rectangle.style.texture = zvtexture::Create2D(zvstring("strip"), zvtexture_types::type_rgba, 64, 32, &strip,
                                                          true, true, true, true, 0, true, true);
            rectangle.SourcePosition.Append({0, 0});
            rectangle.SourcePosition.Append({32, 0});
            rectangle.SourceSize = {32, 32};
            rectangle.SourceScale = {64, 32};
            rectangle.TargetScale = {64, 64};
            rectangle.TargetPosition = {16, 16};
            rectangle.TargetSize = {32, 32};
            rectangle.Input.SetConstant(input);

            zvgraphics_animation animation;
            animation.TextureName = zvstring("screen");
            animation.TargetSize = {kAnimationTargetSide, kAnimationTargetSide};
            animation.ClearColor = {0, 0, 1, 1};
            zvlink_context context;
            context.AddQualifiedResolver(0, [&](const zvstring& name) -> zvproperty_qualified {
                if (!(name == zvstring("dial.Render")))
                    return {};
                return {texture_animation_rectangle::StaticTypeInfo()->FindProperty(zvstring("Render")), &rectangle};
            });
            zv2propertyinfo* list = zvgraphics_animation::StaticTypeInfo()->FindProperty(zvstring("RenderList"));
            ASSERT_TRUE(list->Link(&animation, zvstring("dial.Render"), context, 0));
            ASSERT_EQ(animation.RenderList.count, 1);
            zvslist<graphics*> objects;
            animation.Link(zvstring(), objects);
            ASSERT_NE(animation.target.resource, nullptr);

            zvcamera camera;
            camera.inside_view = true;
            animation.PreRender(&camera, 0);
            pixels = zvtest_target_pixels(animation.target);
            ASSERT_EQ(pixels.size(), size_t(kAnimationTargetSide * kAnimationTargetSide * 3));
        });
    }

    // Red, green and blue of a pixel (rows bottom-up).
    std::array<int, 3> At(uint32 x, uint32 y) const
    {
        const uint8* p = pixels.data() + (size_t(y) * kAnimationTargetSide + x) * 3;
        return {p[0], p[1], p[2]};
    }

    std::vector<uint8> pixels;
};
}  // namespace

TEST_F(AnimationPixels, InputSelectsThePictureOverTheClearColour)
{
    struct picture_case
    {
        float64 input;
        std::array<int, 3> centre;
    } cases[] = {{0, {255, 0, 0}}, {1, {0, 255, 0}}};
    for (const picture_case& c : cases)
    {
        Frame(c.input);
        if (HasFatalFailure())
            return;
        for (const uint32 x : {24u, 32u, 40u})
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(At(x, 32)[k], c.centre[k], 2) << c.input << " at " << x << " channel " << k;
        // The clear colour where the rectangle does not reach.
        for (const uint32 corner : {2u, 61u})
            EXPECT_EQ(At(corner, corner), (std::array<int, 3>{0, 0, 255})) << c.input << " at " << corner;
    }
}
