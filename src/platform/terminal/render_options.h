// What the renderer knows of the terminal it draws on.
#pragma once

struct RenderOptions {
    bool utf8 = true;        // code page 437 as UTF-8; otherwise the ASCII stand-in
    bool trueColor = false;  // the exact VGA palette as 24-bit colour
    // An erase (clear, scroll) fills with the background in force; otherwise
    // it leaves the terminal's own background, and every cell is written.
    bool erasePaints = true;
    bool brightSetsBold = false;  // SGR 90-97 also set bold until SGR 0 or 22 (the Linux console)
    // Where the erase paints: a run of blanks may go out as one erase of
    // characters (ECH), which leaves the cursor where it was.
    bool eraseCharacters = true;
};
