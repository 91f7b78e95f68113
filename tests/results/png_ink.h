// Counting the ink in a rendered picture: the tests look at plots and
// pages as a reader would, after rsvg-convert or a browser drew them.
#pragma once

#include <string>

namespace results {

// The pixels of an 8-bit RGB or RGBA PNG that are not white, in the columns
// from `from_x` on; -1 for a file it cannot read.
int NonWhitePixels(const std::string& png, unsigned from_x = 0);

}  // namespace results
