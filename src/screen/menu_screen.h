// The menu screen drawn whole over whatever was shown: the background picture
// first, then the list and the legend over it. The selection loop draws the
// bar afterwards.
#pragma once

void RebuildMenuScreen();
