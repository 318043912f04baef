// Linux calls the game's file code uses that emscripten's C library does not have. Included
// into every file of the browser build (and only there).
#pragma once
#ifdef __cplusplus
extern "C" {
#endif

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif
// renameat with flags; RENAME_NOREPLACE refuses with EEXIST when the new name is taken. The page
// runs one thread, so the check and the rename cannot be told apart from one call.
int renameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, unsigned int flags);

#ifdef __cplusplus
}
#endif
