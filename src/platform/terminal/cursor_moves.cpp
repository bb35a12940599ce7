/*
 * Picks the shortest byte string that takes the cursor to a target cell. The absolute move works
 * from any start and is the first best; the others replace it only when strictly shorter, so a tie
 * keeps the earlier one. A start coordinate of 0 rules out the moves that depend on it.
 */
#include "platform/terminal/cursor_moves.h"

#include "platform/terminal/escape_writer.h"

namespace {

std::string Then(std::string_view first, const std::string& second) {
    std::string bytes(first);
    bytes += second;
    return bytes;
}

}  // namespace

CursorMove CheapestMove(int fromRow, int fromColumn, int row, int column, const std::function<int()>& rewriteCost) {
    if (fromRow == row && fromColumn == column) return {};
    std::string best = ShortCursorTo(row, column);
    auto consider = [&best](const std::string& candidate) {
        if (candidate.size() < best.size()) best = candidate;
    };
    if (fromRow == row) {
        consider(ColumnTo(column));
        // Column 1 stops at the carriage return, since terminals read CSI 0 C as one step.
        consider(column == 1 ? std::string("\r") : Then("\r", Forward(column - 1)));
        if (fromColumn > 0 && column > fromColumn) {
            consider(Forward(column - fromColumn));
            const int cost = rewriteCost();
            // From column 10 to 12 in row 5, Forward(2) takes 4 bytes, so rewriting wins at 3 or
            // fewer.
            if (cost >= 0 && static_cast<size_t>(cost) < best.size()) return CursorMove{{}, true};
        }
        if (fromColumn > 0 && column < fromColumn) consider(Back(fromColumn - column));
    } else if (fromRow > 0) {
        if (row == fromRow + 1) {
            consider(column == 1 ? std::string("\r\n") : Then("\r\n", Forward(column - 1)));
            consider(Then("\r\n", ColumnTo(column)));
        }
        if (fromColumn == column) {
            const int rows = row > fromRow ? row - fromRow : fromRow - row;
            consider(row > fromRow ? Down(rows) : Up(rows));
        }
    }
    return CursorMove{best, false};
}
