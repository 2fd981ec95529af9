// Shader and include files: which form is read, and how include lines, comments, indentation and
// line ends come out of the expansion.
#include "renderer/zvxglshader.h"

#include "foundation/zv2file.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// A fresh shader folder of the test's own, made current for the test.
class ShaderFiles : public testing::Test
{
protected:
    // Each test gets its own folder, named after the test and emptied first, so files from an
    // earlier run cannot satisfy a load. It then becomes the shader folder, and the logged paths
    // show that include names are resolved against it.
    void SetUp() override
    {
        folder = std::string("shaders_") + testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        fs::remove_all(folder);
        fs::create_directories(folder);
        zvxglshader::SetShaderFolder(zvtest::FromUtf8(folder));
    }
    // Puts back the relative default that the ShaderFolder test expects, so later tests in the
    // same process do not see a removed test folder.
    void TearDown() override { zvxglshader::SetShaderFolder(zvstring("shader/")); }

    // Writes the plain text form under the exact name given, with its extension, inside the test
    // folder.
    void Write(const std::string& name, const std::string& text) { zvtest::WriteFile(folder + name, text); }
    // The property-file form, written by the system's own writer.
    void WriteProperty(const std::string& name, const std::string& text)
    {
        // The property form is made by saving a zvshader_file through SaveTextFile, so the loader
        // reads what the system's own writer produces and not a hand-made layout.
        zvshader_file file;
        file.shader_source = zvtest::FromUtf8(text);
        ASSERT_TRUE(zv2file::SaveTextFile(zvtest::FromUtf8(folder + name), zvshader_file::StaticTypeInfo(), &file));
    }
    std::string Expand(const std::string& source)
    {
        // The target starts with a marker character that the result drops again. The expected
        // outputs therefore show that ExpandIncludes appends to what the target already holds
        // rather than replacing it.
        zvstring target("=");
        // The flag set to true turns on include handling; the last step of the expansion test
        // covers the flag set to false.
        zvxglshader::ExpandIncludes(target, zvtest::FromUtf8(source), true);
        return zvtest::Narrow(target).substr(1);
    }

    // Relative to the working directory and ending in a slash, so file names can be appended
    // directly.
    std::string folder;
};

// A non-empty property file (.qsd) wins over the text file (.qsh) of the same name. An empty
// property file falls back to the text, and with only an empty text file the load fails, leaves
// the text empty and logs one not-found line.
TEST_F(ShaderFiles, PropertyFormComesFirstUnlessEmpty)
{
    struct form_case
    {
        const char* name;
        const char* property;  // null: no such file
        const char* text;
        bool loaded;
        const char* expected;
    };
    const form_case cases[] = {
        {"both forms", "from property", "from text", true, "from property"},
        {"empty property file", "", "from text", true, "from text"},
        {"text only", nullptr, "from text", true, "from text"},
        {"empty text only", nullptr, "", false, ""},
    };
    for (const form_case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Removes the property file left by the previous case, so the text-only cases really have
        // none.
        fs::remove(folder + "lit.qsd");
        // Non-empty property text goes through the property writer. An empty string writes a
        // zero-byte file, checking that an existing but empty property file does not win, and null
        // writes nothing at all.
        if (c.property && *c.property)
            WriteProperty("lit.qsd", c.property);
        else if (c.property)
            Write("lit.qsd", "");
        Write("lit.qsh", c.text);
        zvtest::log_capture log("shader_files_forms");
        zvstring text;
        EXPECT_EQ(zvxglshader::LoadShaderFile(zvtest::FromUtf8(folder + "lit.qsh"), text, false), c.loaded);
        EXPECT_EQ(zvtest::Narrow(text), c.expected);
        // Ties a failed load to exactly one not-found line and a successful one to none.
        EXPECT_EQ(log.Count("shader file not found"), c.loaded ? 0 : 1) << log.Text();
    }
}

// Include names use their own extensions: asking for shadow.qsi finds the property file
// shadow.qsm. Asking for shadow.qsh with the flag false does not find it, and logs one line.
TEST_F(ShaderFiles, IncludesUseTheirOwnExtensions)
{
    WriteProperty("shadow.qsm", "from property");
    zvstring text;
    EXPECT_TRUE(zvxglshader::LoadShaderFile(zvtest::FromUtf8(folder + "shadow.qsi"), text, true));
    EXPECT_EQ(zvtest::Narrow(text), "from property");
    // A shader of that name is not an include.
    zvtest::log_capture log("shader_files_missing");
    EXPECT_FALSE(zvxglshader::LoadShaderFile(zvtest::FromUtf8(folder + "shadow.qsh"), text, false));
    const std::vector<zvtest::log_line> lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u) << log.Text();
    EXPECT_EQ(lines[0].tag, "zvfile_properties");
    // The message quotes the requested path with the folder prefix, under the tag
    // zvfile_properties.
    EXPECT_EQ(lines[0].text, "ERROR:  (failed to load shader '" + folder + "shadow.qsh': shader file not found)");
}

TEST_F(ShaderFiles, ExpansionDropsIndentationCommentsAndEmptyLines)
{
    // The second line is blank-indented to show that indentation is stripped from included text as
    // well.
    Write("a.qsi", "A1\n  A2");
    // b.qsi includes a.qsi between its own lines, which shows depth-first order in the nested
    // case.
    Write("b.qsi", "B1\n#include \"a.qsi\"\nB2");
    struct expand_case
    {
        const char* name;
        std::string source;
        std::string expected;
    };
    // Only spaces before #include make it a directive, and a tab keeps the line as text. The
    // directive needs a blank before its quote. Whole-line comments and empty lines vanish, but
    // trailing comments stay. CR and CRLF become LF, and every output line ends in LF.
    const expand_case cases[] = {
        {"blank-indented include", "x\n   #include \"a.qsi\"\ny", "x\nA1\nA2\ny\n"},
        {"tab-indented include is text", "\t#include \"a.qsi\"", "\t#include \"a.qsi\"\n"},
        {"no blank after include", "#include\"a.qsi\"", "#include\"a.qsi\"\n"},
        {"comments and empty lines", "// head\n\n   // indented\ncode; // tail\n\n\nmore", "code; // tail\nmore\n"},
        {"carriage returns", "one\r\ntwo\rthree", "one\ntwo\nthree\n"},
        {"nested depth first", "s\n#include \"b.qsi\"\ne", "s\nB1\nA1\nA2\nB2\ne\n"},
        {"rest of an include line dropped", "#include \"a.qsi\" trailing words\nz", "A1\nA2\nz\n"},
        {"include without quotes dropped", "#include a.qsi\nz", "z\n"},
        // A source that ends in blanks or line ends gives one more line feed.
        {"trailing line end", "z   \n   ", "z   \n\n"},
        {"text stops at a zero", std::string("a\n\0b", 4), "a\n\n"},
    };
    for (const expand_case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Expand(c.source), c.expected);
    }
    // Without the include flag include lines are plain text.
    zvstring target;
    // Indentation is still stripped with the flag off; only the handling of the directive depends
    // on the flag.
    zvxglshader::ExpandIncludes(target, zvstring("  #include \"a.qsi\""), false);
    EXPECT_EQ(zvtest::Narrow(target), "#include \"a.qsi\"\n");
}

// A missing include gives two log lines, the loader's not-found error and then an include error,
// both naming folder plus gone.qsi. Expansion goes on with the next line.
TEST_F(ShaderFiles, MissingIncludeIsReportedAndTheRestGoesOn)
{
    zvtest::log_capture log("shader_files_missing_include");
    EXPECT_EQ(Expand("a\n#include \"gone.qsi\"\nb"), "a\nb\n");
    const std::vector<zvtest::log_line> lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u) << log.Text();
    EXPECT_EQ(lines[0].text, "ERROR:  (failed to load shader '" + folder + "gone.qsi': shader file not found)");
    EXPECT_EQ(lines[1].tag, "zvfile_properties");
    EXPECT_EQ(lines[1].text, "ERROR:  (error load shader include '" + folder + "gone.qsi')");
}

// A file already on the current expansion path is refused at each directive that names it. Each
// refusal logs one cycle line, and the nesting limit is never reached.
TEST_F(ShaderFiles, AnIncludeAlreadyBeingExpandedIsRefusedAsACycle)
{
    // A 4000-character line in front of the cycles checks that it still comes out whole and only
    // once.
    const std::string long_line(4000, 'x');
    struct cycle_case
    {
        const char* what;
        std::string self;  // the text of self.qsi
        std::string expected;
        int cycles;
    };
    // In the three-times case the last directive spells SELF.qsi, and a count of three means that
    // a name differing only in case is refused as the same file.
    const cycle_case cases[] = {
        {"once", "s\n#include \"self.qsi\"", "top\ns\nend\n", 1},
        {"twice", "s\n#include \"self.qsi\"\n#include \"self.qsi\"", "top\ns\nend\n", 2},
        {"three times", "s\n#include \"self.qsi\"\n#include \"self.qsi\"\n#include \"SELF.qsi\"", "top\ns\nend\n", 3},
        {"twice with a long line", long_line + "\n#include \"self.qsi\"\n#include \"self.qsi\"",
         "top\n" + long_line + "\nend\n", 2},
    };
    for (const cycle_case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Write("self.qsi", c.self);
        zvtest::log_capture log(std::string("shader_files_cycle_") + c.what);
        // The text of self.qsi appears once, from the top-level include; every directive inside it
        // is refused.
        EXPECT_EQ(Expand("top\n#include \"self.qsi\"\nend"), c.expected);
        EXPECT_EQ(log.Count("(shader include cycle '" + folder + "self.qsi')") +
                      log.Count("(shader include cycle '" + folder + "SELF.qsi')"),
                  c.cycles)
            << log.Text();
        EXPECT_EQ(log.Count("nesting too deep"), 0) << log.Text();
    }
}

// Cycles are judged against the current chain, not against the files seen so far. The top-level a
// gives a then b, with b's include of a refused. The top-level b then gives b then a, with a's
// include of b refused. That yields a, b, b, a and one cycle line per file.
TEST_F(ShaderFiles, IncludesThatIncludeEachOtherAreACycleToo)
{
    Write("a.qsi", "a\n#include \"b.qsi\"");
    Write("b.qsi", "b\n#include \"a.qsi\"");
    zvtest::log_capture log("shader_files_mutual");
    EXPECT_EQ(Expand("#include \"a.qsi\"\n#include \"b.qsi\""), "a\nb\nb\na\n");
    EXPECT_EQ(log.Count("(shader include cycle '" + folder + "a.qsi')"), 1) << log.Text();
    EXPECT_EQ(log.Count("(shader include cycle '" + folder + "b.qsi')"), 1) << log.Text();
}

TEST_F(ShaderFiles, ASixteenDeepChainOfIncludesAssemblesAndTheSeventeenthIsTooDeep)
{
    // c1 includes c2, ..., c16 includes c17.
    for (int k = 1; k <= 17; ++k)
        Write("c" + std::to_string(k) + ".qsi",
              "c" + std::to_string(k) + (k < 17 ? "\n#include \"c" + std::to_string(k + 1) + ".qsi\"" : ""));
    // The expected result for both runs: c1 to c16, one line each.
    std::string chain;
    for (int k = 1; k <= 16; ++k)
        chain += "c" + std::to_string(k) + "\n";
    {
        zvtest::log_capture log("shader_files_chain");
        // c16 is rewritten without its include, so this run ends exactly at sixteen levels and
        // logs nothing.
        Write("c16.qsi", "c16");
        EXPECT_EQ(Expand("#include \"c1.qsi\""), chain);
        EXPECT_EQ(log.Lines().size(), 0u) << log.Text();
    }
    // Puts back c16's include of c17, one level past the limit. The output stays the same sixteen
    // lines, with one too-deep line naming c17.qsi.
    Write("c16.qsi", "c16\n#include \"c17.qsi\"");
    zvtest::log_capture log("shader_files_too_deep");
    EXPECT_EQ(Expand("#include \"c1.qsi\""), chain);
    EXPECT_EQ(log.Count("(shader include nesting too deep '" + folder + "c17.qsi')"), 1) << log.Text();
}

TEST_F(ShaderFiles, ExpansionStopsAtItsBoundAndReportsTheInclude)
{
    // d0 includes d1 twice, d1 includes d2 twice, ...: 2^15 copies of a 4000-character line,
    // far beyond the bound, all of distinct files and within the nesting depth.
    const std::string long_line(4000, 'y');
    // Each of d0 to d14 includes the next file twice, doubling the copies of d15 at every level.
    for (int k = 0; k < 15; ++k)
        Write("d" + std::to_string(k) + ".qsi", "#include \"d" + std::to_string(k + 1) + ".qsi\"\n#include \"d" +
                                                    std::to_string(k + 1) + ".qsi\"");
    Write("d15.qsi", long_line);
    zvtest::log_capture log("shader_files_bound");
    const std::string expanded = Expand("top\n#include \"d0.qsi\"\nend");
    // The output stays within 4 MiB. The missing "end" shows that expansion stops altogether
    // rather than skipping one include.
    EXPECT_LE(expanded.size(), size_t(4) << 20);
    EXPECT_EQ(expanded.find("end"), std::string::npos);
    EXPECT_EQ(log.Count("(shader include text too long '" + folder + "d15.qsi')"), 1) << log.Text();
    // The error is reported both at the file that crossed the bound (d15.qsi) and at the top-level
    // include (d0.qsi).
    EXPECT_EQ(log.Count("(error load shader include '" + folder + "d0.qsi')"), 1) << log.Text();

    // Tiny files multiply their loads instead of their text: the same bound holds.
    Write("d15.qsi", "z");
    zvtest::log_capture loads("shader_files_bound_loads");
    // Even with a one-character leaf the expansion is cut before "end", with a single too-long
    // line.
    EXPECT_EQ(Expand("top\n#include \"d0.qsi\"\nend").find("end"), std::string::npos);
    EXPECT_EQ(loads.Count("(shader include text too long '"), 1) << loads.Text();
}

// AppendInclude adds the expanded file after the target's text, ending in a line feed. For a
// missing file it leaves the target unchanged and logs one include error.
TEST_F(ShaderFiles, AppendIncludeExpandsOrReports)
{
    Write("a.qsi", "A1");
    zvstring target("x\n");
    zvxglshader::AppendInclude(zvtest::FromUtf8(folder + "a.qsi"), target);
    EXPECT_EQ(zvtest::Narrow(target), "x\nA1\n");
    zvtest::log_capture log("shader_files_append");
    zvxglshader::AppendInclude(zvtest::FromUtf8(folder + "none.qsi"), target);
    EXPECT_EQ(zvtest::Narrow(target), "x\nA1\n");
    EXPECT_EQ(log.Count("(error load shader include '" + folder + "none.qsi')"), 1) << log.Text();
}

// Runs outside the fixture, so it sees the folder that TearDown restores.
TEST(ShaderFolder, DefaultsToTheRelativeFolder)
{
    EXPECT_EQ(zvtest::Narrow(zvxglshader::GetShaderFolder()), "shader/");
}
}  // namespace
