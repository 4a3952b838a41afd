#pragma once
#include <string>

// A save file of the game's own writer with the given coins, for the server's
// test and load tool. Making a record touches the game's preferences, so the
// first call moves the data folder to a scratch folder removed at exit.
std::string SampleSave(int coins);
