#pragma once

// Writes the frame times gathered for --frame-times to their file; false (and
// a message) when that failed. Nothing to do without the option.
bool FinishFrameTimes();
