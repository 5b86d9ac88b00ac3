// kestrova_dialog_png: writes a PNG of the configuration dialog as the
// headless display draws it, with the default settings; with --about, the
// dialog with its about box over it.
//
//   kestrova_dialog_png [--about] OUTPUT.png
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "dialog_picture.h"

int main(int argc, char** argv) {
    bool about = false;
    std::string output;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--about") about = true;
        else if (argument.rfind("--", 0) != 0 && output.empty()) output = argument;
        else output.clear(), i = argc;
    }
    if (output.empty()) {
        std::fputs("usage: kestrova_dialog_png [--about] OUTPUT.png\n", stderr);
        return 2;
    }
    std::string directory = (std::filesystem::temp_directory_path() / "kestrova-dialog-XXXXXX").string();
    if (!mkdtemp(directory.data())) {
        std::perror("kestrova_dialog_png: a settings directory");
        return 1;
    }
    Picture picture = PictureOfDialog(directory, about);
    std::filesystem::remove_all(directory);
    std::string error;
    if (picture.pixels.empty() || !WritePng(output, picture, error)) {
        std::fprintf(stderr, "kestrova_dialog_png: %s\n",
                     picture.pixels.empty() ? "no dialog was shown" : error.c_str());
        return 1;
    }
    return 0;
}
