// The cheapest way to move the terminal's cursor: of the moves that get there
// from where it stands, the one with the fewest bytes.
#pragma once

#include <functional>
#include <string>

struct CursorMove {
    std::string bytes;     // the escape or control bytes, when !rewrite
    bool rewrite = false;  // writing the cells on the way again is cheaper
};

// From fromRow, fromColumn (0: not known) to row, column. rewriteCost: the
// bytes of writing the cells from the cursor up to `column` again, -1 when
// they cannot be; asked only for a move forward along the row.
CursorMove CheapestMove(int fromRow, int fromColumn, int row, int column, const std::function<int()>& rewriteCost);
