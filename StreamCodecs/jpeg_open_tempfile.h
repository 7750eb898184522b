#pragma once
#include <cstdio>

// A temporary file for the JPEG libraries' backing store, in place of the C
// library's: a new file of a unique name beginning "libjpeg_" in the user's
// temporary folder, opened for reading and writing without sharing and
// deleted when the stream is closed. Null on any failure (libjpeg reports
// that as its temporary-file error).
extern "C" FILE* jpeg_open_tempfile(void);
