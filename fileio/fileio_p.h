// Inside the file layer: whole reads and writes of open files and the names of new files,
// over the primitives of fileio_os.h, that the writer, the journal and the halves use.
#pragma once

#include "fileio_os.h"

#include <cstdint>
#include <string>

// A short random suffix for a new file's name; another one for each attempt.
std::string twUniqueSuffix(unsigned attempt);

// All `size` bytes at `offset`, or false.
bool twWriteAllAt(twos::Handle file, const char* data, std::int64_t size, std::int64_t offset);
// The whole of an open file, up to `limit` bytes; false past it or when it cannot be read.
bool twReadWhole(twos::Handle file, std::int64_t limit, std::string& bytes);
