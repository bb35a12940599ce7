// The bottom four rows: the keys of the list and the chart of the fifteen
// colour codes, each code shown in the colour it selects.
#pragma once

// Leaves the cursor behind column 71 of row 25 and colour 15 on 0 current.
void DrawLegend();
// Where MENU.ZEL may only be read: for NOTICE_SECONDS the Ctrl+Enter line
// says so instead of what the key does, then the legend is whole again. Keys
// and clicks meanwhile wait, and then act as ever.
void ShowReadOnlyNotice();
