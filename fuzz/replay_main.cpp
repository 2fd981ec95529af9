// Replays inputs through a fuzz target without libFuzzer: every regular file of the folders (sorted by
// name) and files on the command line, once each. The name is printed first, so a crash names its input.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i)
    {
        const fs::path given = argv[i];
        std::error_code error;
        if (fs::is_directory(given, error))
        {
            for (const fs::directory_entry& entry : fs::recursive_directory_iterator(given, error))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
        }
        else if (fs::is_regular_file(given, error))
            files.push_back(given);
        // A folder that does not exist (no regression files for this target yet) is not an error.
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files)
    {
        std::printf("%s\n", file.c_str());
        std::fflush(stdout);
        std::ifstream in(file, std::ios::binary);
        if (!in)
        {
            std::fprintf(stderr, "cannot read %s\n", file.c_str());
            return 1;
        }
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        LLVMFuzzerTestOneInput(bytes.empty() ? nullptr : bytes.data(), bytes.size());
    }
    std::printf("%zu inputs replayed\n", files.size());
    return 0;
}
