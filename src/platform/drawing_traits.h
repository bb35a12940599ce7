// What a terminal does with the bytes drawn on it: the facts that its profile
// (platform/terminal/terminal_profile.h) tells and the renderer goes by. Each
// is false for a terminal of which nothing is known.
#pragma once

struct DrawingTraits {
    bool trueColor = false;  // the VGA palette goes out as 24-bit colour
    // An erase (clear, scroll) fills with the background in force, in the
    // colours sent; otherwise it leaves the terminal's own background, and
    // every cell is written.
    bool erasePaints = false;
    bool brightSetsBold = false;  // SGR 90-97 also set bold, which stays until SGR 0 or 22 (the Linux console)
    // Where the erase paints: a run of blanks may go out as one erase of
    // characters (ECH), which blanks the cells in the background in force as
    // the erase does and leaves the cursor where it was.
    bool eraseCharacters = false;
};
