// The painter's state and operations: the saver window's device context, the
// snapshot of the starting screen, the timer, and the counters of the tick.
#ifndef KESTROVA_CANVAS_H
#define KESTROVA_CANVAS_H

#include <windows.h>

#include <vector>

struct SaverCanvasRecord {
    UINT_PTR timerId;
    HDC snapshotDC;
    HBITMAP snapshotBitmap;
    HGDIOBJ previousBitmap;
    INT firstTick;
    INT width;
    INT height;
    INT burstCounter;
    INT densityFactor;
    HDC windowDC;
};

extern SaverCanvasRecord SaverCanvas;

// True when mouse or keyboard input waits in the thread's queue; nothing is removed.
BOOL InputPending();

// One burst of dots; ends early when input waits.
void PaintBurst();

// Pours the starting screen back down; FALSE when it stopped for input.
BOOL RunWash();
// The wash's per-column tables, sized to the client width while the canvas
// lives, so that a wash allocates nothing: speed in 1/256 row per step,
// progress below the last whole restored row, and rows restored so far.
extern std::vector<INT> columnSpeed;
extern std::vector<INT> columnFraction;
extern std::vector<INT> columnFilled;
void AllocateWashTables(INT width);
void FreeWashTables();

#endif
