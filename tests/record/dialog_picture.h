// Pictures of the configuration dialog as the headless display draws it,
// and PNG files of them.
#ifndef KESTROVA_TESTS_DIALOG_PICTURE_H
#define KESTROVA_TESTS_DIALOG_PICTURE_H

#include <cstdint>
#include <string>
#include <vector>

// COLORREF pixels, row by row.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

// The dialog as it opens with the settings of settingsDirectory's
// control.ini (the defaults without one), cut out of the screen; with
// about, the screen part that holds the dialog and the about box over it.
Picture PictureOfDialog(const std::string& settingsDirectory, bool about);

// Writes a picture as an 8-bit RGB PNG; false with a message when the file
// cannot be written.
bool WritePng(const std::string& path, const Picture& picture, std::string& error);

#endif
