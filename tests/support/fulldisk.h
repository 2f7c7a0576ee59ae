#pragma once
// The switch of the simulated full disk (fulldisk.c): a process started under that library finds
// it by this name (dlsym) and points it at a folder, or at none (a null folder), with the bytes
// that are still to be had there (0: none).

#define NELBO_FILL_FOLDER "nelbo_fill_folder"
typedef void (*NelboFillFolder)(const char* folder, long long room);

// Its other switch: whether a write without room seems taken, to be refused as its file closes.
#define NELBO_REFUSE_LATE "nelbo_refuse_late"
typedef void (*NelboRefuseLate)(int late);
