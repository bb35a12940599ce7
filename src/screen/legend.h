// The bottom four rows: the keys of the list and the chart of the fifteen
// colour codes, each code shown in the colour it selects.
#pragma once

// Leaves the cursor behind column 71 of row 25 and colour 15 on 0 current.
void DrawLegend();
