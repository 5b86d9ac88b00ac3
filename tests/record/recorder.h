// Recordings of the saver: the program runs on the headless display for a
// stretch of virtual time, at the drawing costs measured under Wine, and
// every 100 ms of that time the screen becomes a frame of an animated GIF.
// The same options give the same file, byte for byte.
#ifndef KESTROVA_TESTS_RECORDER_H
#define KESTROVA_TESTS_RECORDER_H

#include <cstdint>
#include <string>
#include <vector>

#include "settings/settings.h"

// A record's density choice as the painter tests it: 0 thick, 1 normal, 2 thin.
inline int DensityOf(const SaverSettingsRecord& settings) {
    return settings.densityThick ? 0 : settings.densityNormal ? 1 : 2;
}

struct RecordingOptions {
    int width = 400;
    int height = 300;
    uint32_t milliseconds = 10000;
    unsigned int seed = 1;
    // Settings as the configuration dialog stores them, at first the
    // defaults of the settings record.
    int averageRadius = SaverSettingsRecord{}.averageRadius;
    int washInterval = SaverSettingsRecord{}.washInterval;
    bool startOnDesktop = SaverSettingsRecord{}.startOnDesktop != 0;  // else black
    bool transparentBursts = SaverSettingsRecord{}.transparentBursts != 0;
    int density = DensityOf(SaverSettingsRecord{});  // 0 thick, 1 normal, 2 thin
    bool uniformSpread = SaverSettingsRecord{}.uniformSpread != 0;
};

// One frame: COLORREF pixels, row by row, and the virtual time it was taken at.
struct RecordedFrame {
    uint32_t time = 0;
    std::vector<uint32_t> pixels;
};

// Runs the saver and returns its frames; settingsDirectory is where its
// control.ini is written (the platform's Windows directory for the run).
std::vector<RecordedFrame> RecordSaver(const RecordingOptions& options, const std::string& settingsDirectory);

// The desktop that a desktop start shows: a plain ground with a window on it.
std::vector<uint32_t> RecordingDesktop(int width, int height);

// Writes the frames as an animated GIF that loops, 100 ms a frame, in a
// fixed palette of 252 colours; only what changed goes into each frame.
// Returns false with a message when the file cannot be written.
bool WriteGif(const std::string& path, int width, int height, const std::vector<RecordedFrame>& frames,
              std::string& error);

#endif
