#pragma once
// The switch of the simulated full disk (fulldisk.c): a process started under that library finds
// it by this name (dlsym) and points it at a folder, or at none (a null folder).

#define NELBO_FILL_FOLDER "nelbo_fill_folder"
typedef void (*NelboFillFolder)(const char* folder);
