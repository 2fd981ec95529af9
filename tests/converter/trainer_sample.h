#pragma once
// The trainer written by the sample generator below a folder of the test's own, the program folder
// with the generated config.zvc, and a model.zvc at a small texture size naming the targets, each
// with the repaint "Red"; with previews, preview pictures of its own, so that runs render none.
#include "converter/convert_settings.h"
#include "samples/sample_aircraft.h"
#include "samples/sample_support.h"

#include "convert_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>

namespace convert_test
{
struct trainer_sample
{
    // sub: a folder below the test's own that holds everything (ending in '/'), or nothing.
    trainer_sample(const std::string& name, std::initializer_list<const char*> targets, bool previews,
                   const std::string& sub = "")
    {
        namespace fs = std::filesystem;
        root = FreshFolder(name) + sub;
        fs::create_directories(root);
        EXPECT_EQ(sample_aircraft::Write(sample_aircraft::Trainer(), ZV_SAMPLE_TEXT_DIR, root), 0);
        source = root + "trainer/";
        program = root + "program/";
        fs::create_directories(program);
        fs::copy_file(root + "config.zvc", program + "config.zvc");
        convert_model_settings model;
        model.MaxTextureSize = 64;
        for (const char* target : targets)
        {
            convert_target_settings& entry = model.Targets.AppendNew();
            entry.Target = zvstring(target);
            entry.Repaints.Append(zvstring("Red"));
        }
        EXPECT_TRUE(sample_support::SaveSettings(source + "model.zvc", model));
        if (!previews)
            return;
        for (const char* item : {"", "Red/"})
        {
            WritePng(source + item + "preview_trainer", 64, 64, 3, [item](uint32 x, uint32 y, uint32 c) {
                return uint8(item[0] != 0 && c == 0 ? 220 : (x * 3 + y + c * 40) & 255);
            });
            // The trainer has a background: its picture over it belongs to a previewed item too.
            WriteBackgroundPicture(source + item, "trainer");
        }
    }
    std::string Target(const std::string& which) const { return root + which + "/aircraft/trainer/"; }

    std::string root, source, program;
};
}  // namespace convert_test
