// kestrova_record: writes an animated GIF of the saver, run on the headless
// display for a given virtual time, screen size and random seed.
//
//   kestrova_record [--size WxH] [--seconds S] [--seed N] [--radius R]
//                   [--wash-interval N] [--black] [--opaque] [--density thick|normal|thin]
//                   [--uniform] OUTPUT.gif
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "recorder.h"

namespace {

int Usage() {
    std::fputs(
        "usage: kestrova_record [--size WxH] [--seconds S] [--seed N] [--radius R] [--wash-interval N]\n"
        "                       [--black] [--opaque] [--density thick|normal|thin] [--uniform] OUTPUT.gif\n",
        stderr);
    return 2;
}

}  // namespace

// Exit codes: 2 for a bad command line, 1 when the directory or the GIF cannot be made, 0 on
// success. Parsing stops at the first argument that is not accepted.
int main(int argc, char** argv) {
    RecordingOptions options;
    std::string output;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        // Null when the option is the last argument; the options that take a value test for this
        // before reading it.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        // Parses the next argument into a field of any numeric type and steps past it only on
        // success. Text left after the number is refused, so "10x" fails; a fraction is cut off
        // for an integer field, so "2.7" becomes 2.
        auto number = [&](auto& field) {
            if (!value) return false;
            char* end = nullptr;
            double parsed = std::strtod(value, &end);
            if (*end != '\0') return false;
            field = static_cast<std::remove_reference_t<decltype(field)>>(parsed);
            ++i;
            return true;
        };
        bool ok = true;
        if (option == "--size") {
            ok = value && std::sscanf(value, "%dx%d", &options.width, &options.height) == 2 && options.width > 0 &&
                 options.height > 0 && options.width <= 4096 && options.height <= 4096;
            ++i;
        } else if (option == "--seconds") {
            double seconds = 0;
            // The limits apply to seconds, before the conversion: 2.5 is accepted and stored as
            // 2500 ms.
            ok = number(seconds) && seconds > 0 && seconds <= 600;
            options.milliseconds = static_cast<uint32_t>(seconds * 1000);
        } else if (option == "--seed") {
            ok = number(options.seed);
        } else if (option == "--radius") {
            ok = number(options.averageRadius);
        } else if (option == "--wash-interval") {
            ok = number(options.washInterval);
        } else if (option == "--density") {
            ok = value != nullptr;
            if (ok) {
                std::string density = value;
                // An unknown word becomes -1, which the next line rejects, so the recorder gets
                // only 0, 1 or 2 from here.
                options.density = density == "thick" ? 0 : density == "normal" ? 1 : density == "thin" ? 2 : -1;
                ok = options.density >= 0;
                ++i;
            }
        } else if (option == "--black") {
            options.startOnDesktop = false;
        } else if (option == "--opaque") {
            options.transparentBursts = false;
        } else if (option == "--uniform") {
            // Searching from position 0 only makes rfind a prefix test. A second file name fails
            // the empty check and falls through to the error, as does an unknown option.
            options.uniformSpread = true;
        } else if (option.rfind("--", 0) != 0 && output.empty()) {
            output = option;
        } else {
            ok = false;
        }
        if (!ok) return Usage();
    }
    if (output.empty()) return Usage();

    std::string directory = (std::filesystem::temp_directory_path() / "kestrova-record-XXXXXX").string();
    // mkdtemp replaces the X's in place, so directory then holds the real, unique name.
    if (!mkdtemp(directory.data())) {
        std::perror("kestrova_record: a temporary Windows directory");
        return 1;
    }
    auto frames = RecordSaver(options, directory);
    // The settings are needed only during the run; the frames hold their own pixels, so the
    // directory goes before the GIF is written, whether or not that succeeds.
    std::filesystem::remove_all(directory);
    std::string error;
    if (!WriteGif(output, options.width, options.height, frames, error)) {
        std::fprintf(stderr, "kestrova_record: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s: %zu frames, %dx%d, %u ms, seed %u\n", output.c_str(), frames.size(), options.width, options.height,
                options.milliseconds, options.seed);
    return 0;
}
